/*
 * Pins the texts the intents show and exchange: raw values, case order, display titles, window
 * labels and entity descriptions. One template walks an enumeration and compares each case with a
 * table row, so adding, moving or renaming a case means changing its table here. Window labels are
 * also read through an installed translator, which is shared state and has to be taken out again.
 * The entity test covers the conversion from model objects and the queries, which return no
 * results.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/LocalizedString.hpp"
#include "Velorametrics/Core/Intents/IntentEntities.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

/// Raw values in declaration order and titles of one enumeration.
template <class E> void expectCases(std::string_view typeName, const std::vector<std::pair<std::string, std::string>>& cases) {
    // Names the enumeration in a failure message, as the same lines run for several of them.
    SCOPED_TRACE(std::string(typeName));
    EXPECT_EQ(IntentEnumerationTitles<E>::typeDisplayName, typeName);
    const auto all = platform::allCases<E>();
    // A fatal check, since the loop indexes both lists by the same i. It leaves this helper only;
    // the calling test goes on with the next enumeration.
    ASSERT_EQ(all.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(platform::description(all[i]), cases[i].first);
        EXPECT_EQ(platform::enumFromText<E>(cases[i].first), all[i]);
        EXPECT_EQ(displayTitle(all[i]), cases[i].second);
        // Construction is case-sensitive.
        std::string shouted = cases[i].first;
        // Relies on raw values that begin with a lower-case letter: "h5Data" becomes "H5Data",
        // which must not be found. A raw value starting with a capital or a digit would stay
        // unchanged and fail here.
        shouted[0] = static_cast<char>(std::toupper(shouted[0]));
        EXPECT_FALSE(platform::enumFromText<E>(shouted)) << shouted;
    }
}

TEST(IntentEnumerations, RawValuesOrderAndTitles) {
    expectCases<ProjectSource>("Project Data Source", {{"h5Data", "H5 Data"}});
    expectCases<StatisticsViewer>("Statistics", {{"clusterSequence", "Cluster Sequence"},
                                                 {"moleculeSequence", "Molecule Sequence"},
                                                 {"compositionSpeedDependence", "Composition Speed Dependence"},
                                                 {"lineAreaSpeedDependence", "Line Area Speed Dependence"},
                                                 {"moleculeSpeedDependence", "Molecule Speed Dependence"}});
    expectCases<CatalogType>("Catalog Type", {{"lineTypesCatalog", "Line Types Catalog"},
                                              {"compositionTypesCatalog", "Composition Types Catalog"},
                                              {"clusterTypesCatalog", "Cluster Types Catalog"},
                                              {"instrumentsCatalog", "Instruments"},
                                              {"targetsCatalog", "Targets"},
                                              {"materialsCatalog", "Materials"},
                                              {"spectrumTemplate", "Spectrum Template"}});
    expectCases<WindowType>("Window Type", {{"about", "Velorametrics Kevu"},
                                            {"settings", "Settings"},
                                            {"whatsNew", "What's New"},
                                            {"releaseNotes", "Release Notes"},
                                            {"lineDatebase", "Line Database"}});
    EXPECT_FALSE(platform::enumFromText<WindowType>("lineDatabase")) << "the raw value keeps its spelling";
}

TEST(IntentEnumerations, WindowLabelsComeFromTheIntentsTableWithTheirDefaults) {
    // A label is a different text from the display title: settings is titled "Settings" but
    // labelled "Settings...".
    const std::pair<WindowType, std::string> defaults[]{{WindowType::about, "About Velorametrics"},
                                                        {WindowType::settings, "Settings..."},
                                                        {WindowType::whatsNew, "What's New..."},
                                                        {WindowType::releaseNotes, "Release Notes..."},
                                                        {WindowType::lineDatebase, "Line Database..."}};
    for (const auto& [type, text] : defaults) EXPECT_EQ(label(type), text);

    // A translation of one key, looked up each time in the table "Intents".
    std::vector<std::string> asked;
    // The translator is installed for the whole process and holds a reference to the local list,
    // so it must be removed before this test ends. An absent result makes the label fall back on
    // its default text.
    platform::installStringTranslator(
        [&](std::string_view table, std::string_view key, std::string_view) -> std::optional<std::string> {
            asked.push_back(std::string(table) + "/" + std::string(key));
            if (key == "OpenWindowIntent.settings.label") return "Einstellungen...";
            return std::nullopt;
        });
    EXPECT_EQ(label(WindowType::settings), "Einstellungen...");
    EXPECT_EQ(label(WindowType::lineDatebase), "Line Database...");
    platform::installStringTranslator(nullptr);
    // One entry for each label() call made while the translator was in place. The key is built
    // from the raw value, as in "OpenWindowIntent.lineDatebase.label", so renaming a raw value
    // also moves its translation.
    EXPECT_EQ(asked, (std::vector<std::string>{"Intents/OpenWindowIntent.settings.label",
                                               "Intents/OpenWindowIntent.lineDatebase.label"}));
    // The default is back once the translator is gone, so a translated label must not be cached.
    EXPECT_EQ(label(WindowType::settings), "Settings...");
}

TEST(IntentEntities, EntitiesDescribeThemselvesAndQueriesFindNothing) {
    // Given in lower case on purpose: the description below has to print it in upper case.
    const auto id = platform::UUID::fromString("6a3e2450-645e-4746-b6c2-e7e0aa7a9d14").value();
    auto project = std::make_shared<Project>();
    project->id = id;
    project->projectName = "Water";
    const auto entity = ProjectEntity::of(project);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->description(), "Water (6A3E2450-645E-4746-B6C2-E7E0AA7A9D14)");
    EXPECT_FALSE(ProjectEntity::of(nullptr));

    auto spectrum = Spectrum::makeUntitled();
    spectrum->name = "Impact 7";
    const auto spectrumEntity = SpectrumEntity::of(spectrum);
    ASSERT_TRUE(spectrumEntity);
    EXPECT_EQ(spectrumEntity->description(), "Impact 7 (" + spectrum->id().uuidString() + ")");
    EXPECT_FALSE(SpectrumEntity::of(nullptr));

    // A blank stays in the file name and is percent-encoded in the identity.
    const auto file = URLEntity::of(std::filesystem::path("/data/run 7/my file%.h5"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->file, "my file%.h5");
    // The percent sign is encoded as well, so "my file%.h5" ends the identity as
    // "my%20file%25.h5", while the file member keeps the plain last path component.
    EXPECT_EQ(file->id(), "/data/run%207/my%20file%25.h5");
    EXPECT_FALSE(URLEntity::of(std::nullopt));
    EXPECT_EQ(URLEntity::typeDisplayName, "Event Type");

    // Even the id of an entity made above finds nothing: the queries don't look at existing
    // projects or files.
    EXPECT_TRUE(ProjectQuery().entities({id}).empty());
    EXPECT_TRUE(SpectrumQuery().suggestedEntities().empty());
    EXPECT_TRUE(CatalogQuery().results().empty());
    EXPECT_FALSE(CatalogQuery().defaultResult());
    EXPECT_TRUE(ImportFileTypeQuery().entities({file->id()}).empty());
}

} // namespace
} // namespace velorametrics
