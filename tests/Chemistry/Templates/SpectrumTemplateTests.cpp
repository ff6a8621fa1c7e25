/*
 * Exercises spectrum templates without saving them: construction and copying, filling from
 * built-in formula sets, queries over their items, version migration and lookups in lists of
 * shared templates. Items hold just the UUID of a line type, and the queries resolve it at the
 * time of the call, which is why random UUIDs still give usable answers here. The registered line
 * types are static state shared by the tests, so the fixture empties them when it is destroyed.
 */
#include <gtest/gtest.h>

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"

namespace chemistry {
namespace {

class SpectrumTemplateTest : public ::testing::Test, protected testing::CatalogKindFixture<SpectrumTemplate> {
protected:
    // The registry belongs to TemplateType and not to the fixture, so entries set by one test
    // would otherwise still be there in the next.
    ~SpectrumTemplateTest() override { TemplateType::setLineTypes({}); }
};

// Builds an item bound to a bare UUID; nothing checks that a line type exists for it, which the
// query test uses on purpose.
TemplateType itemFor(const platform::UUID& lineTypeUUID, LineShapeModel model = LineShapeModel::none) {
    TemplateType item;
    item.lineTypeUUID = lineTypeUUID;
    item.lineShapeModel = model;
    return item;
}

TEST_F(SpectrumTemplateTest, NewTemplateAndCopies) {
    SpectrumTemplate fresh;
    EXPECT_EQ(fresh.name(), "Untitled");
    EXPECT_EQ(fresh.version(), 3.4f);
    EXPECT_EQ(fresh.revision(), 0);
    EXPECT_TRUE(fresh.identifier().empty());
    EXPECT_TRUE(fresh.catalogItems().empty());
    EXPECT_EQ(fresh.notes(), std::nullopt);
    EXPECT_EQ(fresh.createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(fresh.id(), fresh.uuid());

    SpectrumTemplate other(std::nullopt, "Dust", "DUST", 3.2f, 7, platform::Date(100.0), "me", "idl", "elsewhere",
                           true, true, "notes", {TemplateType()});
    other.setSource(CatalogSource::archive);
    // Copying a template onto itself must leave it intact, so the name is checked before the real
    // copy replaces everything.
    fresh.copy(fresh);
    EXPECT_EQ(fresh.name(), "Untitled");
    fresh.copy(other);
    // copy() takes over the identity too: afterwards both objects carry the same UUID.
    EXPECT_EQ(fresh.uuid(), other.uuid());
    EXPECT_EQ(fresh.source(), CatalogSource::archive) << "the copy takes the source";
    EXPECT_EQ(fresh.nameIDL(), "idl");
    EXPECT_EQ(fresh.notes(), "notes");
    EXPECT_EQ(fresh.createdOn(), "elsewhere");
    EXPECT_TRUE(fresh.isDefault());
    EXPECT_EQ(fresh.catalogItems().size(), 1u);

    // With keep false the copy gets a new UUID, with true it shares the original's. In both cases
    // the source becomes the database although the original is marked as archive, unlike copy()
    // above, which carries the source over.
    for (const bool keep : {false, true}) {
        const auto copied = SpectrumTemplate::copying(other, keep);
        EXPECT_EQ(copied->uuid() == other.uuid(), keep);
        EXPECT_EQ(copied->name(), "Dust");
        EXPECT_EQ(copied->identifier(), "DUST");
        EXPECT_EQ(copied->createdOn(), "elsewhere");
        EXPECT_EQ(copied->catalogItems().size(), 1u);
        EXPECT_EQ(copied->source(), CatalogSource::dataBase);
    }
}

TEST_F(SpectrumTemplateTest, BuiltInSetsAppendTheirFormulasInOrder) {
    struct Case {
        const char* set;
        std::size_t items;
        const char* first;
        const char* last;
    };
    // The names are matched exactly, and the first and last formulas pin the order as well as the
    // count.
    for (const auto& c : {Case{"Ice", 19, "(H!L2!NO)H", "(H!L2!NO)!L4!NRh"}, Case{"Robust", 9, "H", "Rh"},
                          Case{"Silicate", 12, "H", "RhSi"}, Case{"Silicate_Ice", 16, "H", "RhSi"}}) {
        const auto formulas = SpectrumTemplate::builtInFormulas(c.set);
        // An unknown set gives no value, so this must stop the test before the optional is
        // dereferenced.
        ASSERT_TRUE(formulas) << c.set;
        EXPECT_EQ(formulas->size(), c.items);
        EXPECT_EQ(formulas->front(), c.first);
        EXPECT_EQ(formulas->back(), c.last);
    }

    SpectrumTemplate silicate;
    silicate.setNameIDL("old");
    const auto uuid = silicate.uuid();
    // Filling from a set resets the name, clears the IDL name and assigns an identifier, but keeps
    // the UUID, so references to the template by UUID stay valid.
    silicate.makeDefault("Silicate");
    const auto items = silicate.catalogItems();
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(silicate.name(), "Default");
    EXPECT_EQ(silicate.nameIDL(), std::nullopt);
    EXPECT_FALSE(silicate.identifier().empty());
    EXPECT_EQ(silicate.version(), 3.4f);
    EXPECT_EQ(silicate.uuid(), uuid);
    for (const auto& item : items) {
        EXPECT_EQ(item.detectionProbability, 1.0);
        EXPECT_EQ(item.controlParameter, ControlParameter::none);
        EXPECT_EQ(item.thresholdModel, ThresholdModel::fermi);
        EXPECT_TRUE(item.controlParameterThresholds.empty());
        EXPECT_FALSE(item.canTrigger || item.privateAccess || item.isDefault);
        EXPECT_EQ(item.massMargin, 0.5);
        EXPECT_EQ(item.lineShapeModel, LineShapeModel::none);
        EXPECT_EQ(item.createdOn, "0a:1b:2c:3d:4e:5f");
    }
    // Two formulas of one set must be bound to different line types, not to one shared entry.
    EXPECT_NE(items[0].lineTypeUUID, items[1].lineTypeUUID);

    SpectrumTemplate robust;
    robust.makeDefault("Robust");
    const auto firstIdentifier = robust.identifier();
    // makeDefault appends to the items already there: 9 from the first call and 9 from the second
    // make 18. The identifier is renewed by each call.
    robust.makeDefault("Robust");
    EXPECT_EQ(robust.catalogItems().size(), 18u);
    EXPECT_NE(robust.identifier(), firstIdentifier);

    SpectrumTemplate unknown;
    unknown.setVersion(3.0f);
    // Set names are case-sensitive, so "ice" matches nothing and adds no items. The name,
    // identifier and version are still updated, here from 3.0 to 3.4.
    unknown.makeDefault("ice");
    EXPECT_TRUE(unknown.catalogItems().empty());
    EXPECT_EQ(unknown.name(), "Default");
    EXPECT_FALSE(unknown.identifier().empty());
    EXPECT_EQ(unknown.version(), 3.4f);
}

TEST_F(SpectrumTemplateTest, ItemQueriesGoThroughTheResolvedLineTypes) {
    // Line types that cannot be found resolve to the stand-in line type.
    const auto standIn = LineType::defaultLineType().uuid;
    SpectrumTemplate empty;
    EXPECT_FALSE(empty.hasLineType(standIn));
    EXPECT_EQ(empty.triggerLineTypes(customunits::IonType::cation), std::nullopt);

    SpectrumTemplate spectrumTemplate;
    spectrumTemplate.setCatalogItems({itemFor(platform::UUID::random(), LineShapeModel::gs),
                                      itemFor(platform::UUID::random(), LineShapeModel::emg)});
    EXPECT_TRUE(spectrumTemplate.hasLineType(standIn));
    // The UUID asked for is compared with that of the resolved line type, so an unknown one does
    // not match by falling back itself.
    EXPECT_FALSE(spectrumTemplate.hasLineType(platform::UUID::random()));
    EXPECT_EQ(spectrumTemplate.lineShapeModel(std::optional(standIn)), LineShapeModel::gs) << "the first match";
    EXPECT_EQ(spectrumTemplate.lineShapeModel(std::optional<platform::UUID>()), std::nullopt);
    EXPECT_EQ(spectrumTemplate.lineShapeModel(std::optional(LineType::defaultLineType())), LineShapeModel::gs);
    EXPECT_EQ(spectrumTemplate.lineShapeModel(std::optional<LineType>()), std::nullopt);
    EXPECT_EQ(spectrumTemplate.triggerLineTypes(customunits::IonType::cation), std::nullopt)
        << "none can trigger: none, not an empty list";

    // This is a copy of the items; the change to canTrigger takes effect only once the list is set
    // again.
    auto items = spectrumTemplate.catalogItems();
    items[1].canTrigger = true;
    spectrumTemplate.setCatalogItems(items);
    const auto triggers = spectrumTemplate.triggerLineTypes(LineType::defaultLineType().ionType);
    ASSERT_TRUE(triggers);
    EXPECT_EQ(triggers->size(), 1u);
}

TEST_F(SpectrumTemplateTest, MigrationOfOlderVersions) {
    struct Case {
        float version;
        float after;
        bool cleared;
    };
    // Version 3.2 is raised to 3.4 and drops the registered line types; 3.3 is left at 3.3 and
    // keeps them, so migration does not simply raise everything to the current version.
    for (const auto& c : {Case{3.2f, 3.4f, true}, Case{3.3f, 3.3f, false}, Case{3.4f, 3.4f, false}}) {
        // Registered afresh in each round, because the 3.2 round empties the registry and the
        // later rounds must show that theirs is kept.
        TemplateType::setLineTypes({{platform::UUID::random(), LineType()}});
        SpectrumTemplate spectrumTemplate;
        spectrumTemplate.setVersion(c.version);
        spectrumTemplate.migrateVersion();
        EXPECT_EQ(spectrumTemplate.version(), c.after) << c.version;
        EXPECT_EQ(TemplateType::lineTypes().empty(), c.cleared) << c.version;
    }
}

TEST_F(SpectrumTemplateTest, TemplatesInAListByUUID) {
    std::vector<std::shared_ptr<SpectrumTemplate>> list{std::make_shared<SpectrumTemplate>(),
                                                        std::make_shared<SpectrumTemplate>()};
    const auto second = list[1]->uuid();
    EXPECT_EQ(catalogWithUUID(list, second), list[1]);
    EXPECT_EQ(catalogWithUUID(list, std::nullopt), nullptr);
    // The replacement keeps the UUID, so the entry can still be found under it afterwards.
    const auto replacement = SpectrumTemplate::copying(*list[1], true);
    replaceCatalog(list, second, replacement);
    EXPECT_EQ(list[1], replacement);
    // A UUID that is not in the list changes nothing: the new template is neither appended nor put
    // in another's place.
    replaceCatalog(list, platform::UUID::random(), std::make_shared<SpectrumTemplate>());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], replacement);
}

TEST_F(SpectrumTemplateTest, KindConstants) {
    EXPECT_EQ(SpectrumTemplate::typeName, "SpectrumTemplate");
    EXPECT_EQ(SpectrumTemplate::displayName, "Spectrum Template");
    EXPECT_EQ(SpectrumTemplate::defaultCatalogName, "Default");
    EXPECT_EQ(SpectrumTemplate::defaultUUID().uuidString(), "4B954B51-E49D-4A3B-A55D-8C95E60F88DA");
    EXPECT_EQ(SpectrumTemplate::templateUUID4().uuidString(), "FAAF6D5C-3BDC-49B4-82A4-91CB367AADB2");
    EXPECT_EQ(SpectrumTemplate::willChangeNotification(), "com.Tolvo.Chemistry.SpectrumTemplate.willChange");
    EXPECT_EQ(SpectrumTemplate::didChangeNotification(), "com.Tolvo.Chemistry.SpectrumTemplate.didChange");
    EXPECT_EQ(spectrumTemplateCodingKey(std::int64_t{11}), SpectrumTemplateCodingKeys::notes);
    EXPECT_EQ(spectrumTemplateCodingKey(std::int64_t{12}), SpectrumTemplateCodingKeys::isDefault);
    // Integer keys end at 12, and text keys are case-sensitive; an unknown key gives no value and
    // does not throw.
    EXPECT_EQ(spectrumTemplateCodingKey(std::int64_t{13}), std::nullopt);
    EXPECT_EQ(spectrumTemplateCodingKey("Notes"), std::nullopt);
}

} // namespace
} // namespace chemistry
