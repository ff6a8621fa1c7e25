/*
 * Builds the line table's context menu, the navigator's context menu and the line database action
 * on top of fakes, then finds items by their text, triggers them and checks what came out at the
 * other end. The line menu tests share a table of two rows. Its selection, resolution and
 * instrument have to be set before a menu is built, because the item list is settled while
 * building. Effects show up in two places: sheet handlers fill the fixture's vectors, while
 * commands to the table land in the fake's own call list.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "FakeLineTable.hpp"
#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Views/DocumentWindow/NavigatorContextMenu.hpp"
#include "Velorametrics/Views/LineTable/LineDatabaseButton.hpp"
#include "Velorametrics/Views/LineTable/LineTableContextMenu.hpp"

namespace velorametrics {
namespace {

using velorametrics::testing::FakeLineTable;

// Separators become "—", so one vector comparison covers the items, their order and their
// grouping.
std::vector<std::string> texts(const QMenu& menu) {
    std::vector<std::string> result;
    for (const auto* action : menu.actions()) result.push_back(action->isSeparator() ? "—" : action->text().toStdString());
    return result;
}

// Matches the whole text, trailing space included, and returns null when no item has it. Tests
// that expect an item dereference the result directly; tests that expect its absence compare with
// null.
QAction* item(const QMenu& menu, const QString& text) {
    for (auto* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Carbon (row 0) has a stored line type and keeps the default source; oxygen (row 1) has source
// data and no line type. The two rows differ on just the points that decide which items appear.
class LineTableMenu : public ::testing::Test {
protected:
    // The Qt application has to exist before the first QMenu, so it is requested here and not in
    // each test.
    LineTableMenu() {
        testsupport::qtApplication();
        Line carbon;
        carbon.molecule = "C";
        carbon.lineTypeUUID = storedType;
        Line oxygen;
        oxygen.molecule = "O";
        oxygen.source = LineDataSource::data;
        table->rows = {carbon, oxygen};
    }
    // Builds a menu as if opened on the row with this id, or on empty space for nullopt. No parent
    // is passed, so the unique_ptr alone owns the menu. The handlers capture the fixture and
    // record the molecule of the row they are given.
    std::unique_ptr<QMenu> menu(const std::optional<platform::UUID>& rowID) {
        LineTableMenuSheets sheets{[this](const LineTableRow& row) { edited.push_back(row.line.molecule); },
                                   [this](const LineTableRow& row) { resolutions.push_back(row.line.molecule); }};
        return std::unique_ptr<QMenu>(makeLineTableContextMenu(
            table, rowID, sheets, nullptr, [this](const std::optional<platform::UUID>& uuid) {
                // Stands for a database that cannot be read; the look-up otherwise knows exactly
                // one type, the one carbon carries.
                if (databaseFails) throw std::runtime_error("locked");
                return uuid == storedType;
            }));
    }
    // The reference points into the table's rows, so it is good only until they change. Passing it
    // to menu() makes an optional with its own copy of the id.
    const platform::UUID& id(std::size_t row) const { return table->rows[row].id; }

    platform::UUID storedType = platform::UUID::random();
    bool databaseFails = false;
    std::shared_ptr<FakeLineTable> table = std::make_shared<FakeLineTable>();
    std::vector<std::string> edited, resolutions;
};

TEST_F(LineTableMenu, ItemsFollowTheRowAndTheSelection) {
    // The clicked row and the selected row are separate indexes into the fixture's rows, since
    // some items follow the one and some the other. A missing resolution means there are no
    // spectrometer settings.
    struct Case {
        const char* name;
        std::optional<std::size_t> row, selected;
        std::optional<ResolutionType> resolution;
        Instrument instrument;
        std::vector<std::string> items;
    };
    // "Set Mass Resolution" needs a clicked row, the user instrument and detector limited
    // resolution together: the second case has all of these, and the next three each break one
    // condition. "Update Shape" depends on the selection, so it appears in the last case, where
    // row 1 is selected although no row was clicked.
    const Case cases[] = {
        {"stored type, selected row of source unknown", 0, 0, ResolutionType::spectrometerLimited, Instrument::nesk,
         {"Ignore C", "Edit C", "Add C Isotopologues", "—", "Align Cluster Type", "—", "Data Source"}},
        {"no type; selection of source data; user instrument, detector limited", 1, 1, ResolutionType::detectorLimited,
         Instrument::user,
         {"Ignore O", "Edit O", "Set Mass Resolution at O", "—", "Align Cluster Type", "Update Shape", "—",
          "Data Source"}},
        {"user instrument but spectrometer limited", 1, std::nullopt, ResolutionType::spectrometerLimited,
         Instrument::user, {"Ignore O", "Edit O", "—", "Align Cluster Type", "—", "Data Source"}},
        {"detector limited but another instrument", 1, std::nullopt, ResolutionType::detectorLimited, Instrument::kevu,
         {"Ignore O", "Edit O", "—", "Align Cluster Type", "—", "Data Source"}},
        {"no spectrometer settings", 1, std::nullopt, std::nullopt, Instrument::user,
         {"Ignore O", "Edit O", "—", "Align Cluster Type", "—", "Data Source"}},
        {"empty table space", std::nullopt, 1, std::nullopt, Instrument::nesk,
         {"Ignore ", "Edit ", "—", "Align Cluster Type", "Update Shape", "—", "Data Source"}},
    };
    for (const auto& c : cases) {
        table->selected = c.selected ? std::optional(id(*c.selected)) : std::nullopt;
        table->resolution = c.resolution;
        table->shownInstrument = c.instrument;
        const auto shown = menu(c.row ? std::optional(id(*c.row)) : std::nullopt);
        EXPECT_EQ(texts(*shown), c.items) << c.name;
    }
    databaseFails = true; // a failing look-up hides the isotopologue item, unreported
    // The first case showed this item for the same row, so its absence here comes from the
    // throwing look-up.
    EXPECT_EQ(item(*menu(id(0)), "Add C Isotopologues"), nullptr);
}

// Clicking row 0 while row 1 is selected makes the two targets distinguishable. The selected row's
// source is what brings "Update Shape" into a menu opened on carbon.
TEST_F(LineTableMenu, ClickedRowItemsActOnTheClickedRowOthersOnTheSelection) {
    table->selected = id(1);
    table->resolution = ResolutionType::detectorLimited;
    table->shownInstrument = Instrument::user;
    auto shown = menu(id(0));
    auto* ignore = item(*shown, "Ignore C");
    ASSERT_TRUE(ignore && ignore->isCheckable());
    EXPECT_FALSE(ignore->isChecked());
    ignore->trigger();
    EXPECT_TRUE(table->rows[0].isIgnored);
    // The check mark is read from a newly built menu, which takes it from the row's current state.
    EXPECT_TRUE(item(*menu(id(0)), "Ignore C")->isChecked());

    item(*shown, "Edit C")->trigger();
    item(*shown, "Set Mass Resolution at C")->trigger();
    item(*shown, "Add C Isotopologues")->trigger();
    item(*shown, "Align Cluster Type")->trigger();
    item(*shown, "Update Shape")->trigger();
    EXPECT_EQ(edited, std::vector<std::string>{"C"});
    EXPECT_EQ(resolutions, std::vector<std::string>{"C"});
    // Editing and mass resolution go to the sheet handlers and so leave no entry here. The ignore
    // and isotopologue calls carry the clicked row's id, while "align" and "update" name no row.
    EXPECT_EQ(table->calls, (std::vector<std::string>{"ignore " + id(0).uuidString(), "isotopologues " + id(0).uuidString(),
                                                      "align", "update"}));

    // The row is looked up when the item runs: a row gone meanwhile opens nothing.
    auto stale = menu(id(0));
    // After the erase, the id held by the open menu matches no row. The count below stays at the
    // one edit made earlier.
    table->rows.erase(table->rows.begin());
    item(*stale, "Edit C")->trigger();
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(LineTableMenu, EmptyTableSpaceOpensNothingAndTheToggleFindsNoRow) {
    auto shown = menu(std::nullopt);
    item(*shown, "Edit ")->trigger();
    EXPECT_TRUE(edited.empty());
    item(*shown, "Ignore ")->trigger();
    // The toggle still reaches the table, but without a row id, so neither row changes its flag.
    EXPECT_EQ(table->calls, std::vector<std::string>{"ignore none"});
    EXPECT_FALSE(table->rows[0].isIgnored || table->rows[1].isIgnored);
}

// The menu is opened on row 1 while row 0 is selected: the picker must read and write row 0.
TEST_F(LineTableMenu, DataSourcePickerShowsAndSetsTheSelectedRowsSource) {
    table->selected = id(0);
    auto shown = menu(id(1));
    // The submenu belongs to the menu it hangs in, so `shown` has to stay alive while `sources` is
    // used.
    auto* sources = item(*shown, "Data Source")->menu();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(texts(*sources), (std::vector<std::string>{"Unknown", "Data", "Computed", "Fitted", "Predicted"}));
    EXPECT_TRUE(item(*sources, "Unknown")->isChecked());
    EXPECT_EQ(item(*shown, "Update Shape"), nullptr);
    item(*sources, "Data")->trigger();
    EXPECT_EQ(table->rows[0].source, LineDataSource::data);
    EXPECT_EQ(table->rows[1].source, LineDataSource::data) << "the clicked row is not the selected one";
    auto next = menu(id(1));
    EXPECT_NE(item(*next, "Update Shape"), nullptr) << "shown the next time the menu opens";
    EXPECT_TRUE(item(*item(*next, "Data Source")->menu(), "Data")->isChecked());

    table->selected.reset(); // no selection: "Unknown", and the picker changes nothing
    auto none = menu(id(1));
    EXPECT_TRUE(item(*item(*none, "Data Source")->menu(), "Unknown")->isChecked());
    item(*item(*none, "Data Source")->menu(), "Fitted")->trigger();
    // The row under the click keeps its source even though "Fitted" was triggered with nothing
    // selected.
    EXPECT_EQ(table->rows[1].source, LineDataSource::data);
    table->selected = id(0);
    testsupport::writeScreenshot(*menu(id(0)), "line-table-context-menu");
}

// Resolves ids against a plain list; a missing id and an unknown id both give null. New spectra go
// to the end, so the first one added is at index 0.
class FakeNavigator : public NavigatorMenuActions {
public:
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    std::shared_ptr<const Spectrum> spectrum(const std::optional<platform::UUID>& id) const override {
        for (const auto& spectrum : spectra)
            if (id && spectrum->id() == *id) return spectrum;
        return nullptr;
    }
    void addEmptySpectrum() override { spectra.push_back(Spectrum::makeUntitled()); }
};

TEST(NavigatorMenu, ItemsActOnTheSpectrumTheMenuWasOpenedOn) {
    testsupport::qtApplication();
    auto navigator = std::make_shared<FakeNavigator>();
    std::vector<std::shared_ptr<const Spectrum>> removed, editorRequests;
    std::vector<std::shared_ptr<const Project>> imports;
    std::shared_ptr<const Project> current;
    // The handlers capture the local vectors by reference, which is why those are declared before
    // any menu. The project is supplied through a function, and `current` starts out null.
    const auto menu = [&](const std::optional<platform::UUID>& id) {
        NavigatorMenuHandlers handlers{[&](const auto& spectrum) { removed.push_back(spectrum); },
                                       [&](const auto& spectrum) { editorRequests.push_back(spectrum); },
                                       [&] { return current; },
                                       [&](const auto& project) { imports.push_back(project); }};
        return std::unique_ptr<QMenu>(makeNavigatorContextMenu(navigator, id, handlers, nullptr));
    };

    // Empty list space: nothing removed, the editor request cleared, the import without project.
    auto empty = menu(std::nullopt);
    EXPECT_EQ(texts(*empty), (std::vector<std::string>{"Add Empty", "Add...", "Remove...", "—", "Edit..."}));
    for (const auto* action : empty->actions()) EXPECT_TRUE(action->isEnabled());
    item(*empty, "Remove...")->trigger();
    item(*empty, "Edit...")->trigger();
    item(*empty, "Add...")->trigger();
    EXPECT_TRUE(removed.empty());
    // A vector holding one null differs from an empty one: the handler did run, once, with no
    // spectrum. "Remove..." in contrast never reached its handler.
    EXPECT_EQ(editorRequests, std::vector<std::shared_ptr<const Spectrum>>{nullptr});
    EXPECT_EQ(imports, std::vector<std::shared_ptr<const Project>>{nullptr});

    item(*empty, "Add Empty")->trigger(); // works without any spectrum
    ASSERT_EQ(navigator->spectra.size(), 1u);
    EXPECT_EQ(navigator->spectra[0]->name, "Untitled");

    current = Project::makeNew();
    auto onSpectrum = menu(navigator->spectra[0]->id());
    item(*onSpectrum, "Remove...")->trigger();
    item(*onSpectrum, "Edit...")->trigger();
    item(*onSpectrum, "Add...")->trigger();
    // Shared pointers compare by address, so this demands the navigator's own object and not an
    // equal copy. It also shows that the earlier menu added nothing to `removed`.
    EXPECT_EQ(removed, navigator->spectra);
    EXPECT_EQ(editorRequests.back(), navigator->spectra[0]);
    EXPECT_EQ(imports.back(), current);
}

TEST(LineDatabaseButton, PostsTheIntentThatOpensTheLineTypesDatabaseWindow) {
    testsupport::qtApplication();
    AppIntentService service;
    std::vector<std::shared_ptr<const AppIntent>> posted;
    // The published value can be empty, so it is tested before its intent is read.
    auto subscription = service.handledIntent.sink([&](const auto& handled) {
        if (handled) posted.push_back(handled->intent);
    });
    QObject owner;
    auto* action = makeLineDatabaseAction(&owner, service);
    EXPECT_EQ(action->text(), "Line Database...");
    action->trigger();
    action->trigger();
    // Two triggers give two posts: the action can be used again and does not merge repeated
    // requests.
    ASSERT_EQ(posted.size(), 2u);
    // The cast yields null for any other kind of intent, and the assertion then stops the test
    // before the fields are read.
    const auto* intent = dynamic_cast<const OpenLineTypesDatabaseIntent*>(posted[0].get());
    ASSERT_NE(intent, nullptr);
    EXPECT_EQ(intent->window, AppWindows::lineDatabaseView);
    EXPECT_EQ(intent->title(), "Open Line Types Database");
}

} // namespace
} // namespace velorametrics
