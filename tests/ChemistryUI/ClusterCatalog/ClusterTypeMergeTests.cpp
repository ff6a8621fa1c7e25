/*
 * Runs the same edits through a catalog table row and the editor dialog's model and expects both
 * to agree on what counts as a change and on the resulting cluster type. Two further tests cover
 * the texts a row derives from its cluster type and the change reports of the editor's form model.
 * Each test loads or constructs its model first and then edits it, since a change is judged
 * against what the model already holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClusterCatalogFixture.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableRow.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogModel.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorViewModel.hpp"

namespace chemistryui {
namespace {

using chemistry::ClusterType;

class ClusterTypeMergeTest : public ::testing::Test, public testing::ClusterCatalogFixture {};

// The row's update and the editor dialog's merge take over the same fields by the same rule.
TEST_F(ClusterTypeMergeTest, RowsAndTheDialogTakeOverOnlyRealChanges) {
    const auto base = methanolH; // hydrogen ion, methanol cluster, water molecule
    // One edit and its expected outcome: edit alters a copy of the start value, changes says
    // whether that must count as a difference, and check inspects the merged result. The same
    // check runs on the row and on the dialog, so it may only test what holds for both. Some
    // lambdas capture base by reference, so base has to outlive the table.
    struct Case {
        const char* what;
        std::function<void(ClusterType&)> edit;
        bool changes;
        std::function<void(const ClusterType&)> check;
    };
    const std::vector<Case> cases{
        {"colour only", [](ClusterType& c) { c.color = platform::PlatformColor::sRGB(1, 0, 0, 1); }, true,
         [](const ClusterType& r) { EXPECT_EQ(r.color, platform::PlatformColor::sRGB(1, 0, 0, 1)); }},
        {"equal but another uuid", [](ClusterType& c) { c.uuid = platform::UUID::random(); }, false,
         [&](const ClusterType& r) { EXPECT_EQ(r.uuid, base.uuid); }},
        {"unresolvable ion: the built-in hydrogen, equal to the stored one",
         [](ClusterType& c) { c.ionUUID = platform::UUID::random(); }, false,
         [&](const ClusterType& r) { EXPECT_EQ(r.ionUUID, base.ionUUID); }},
        {"unresolvable cluster: the built-in water replaces ammonia",
         [](ClusterType& c) { c.clusterUUID = platform::UUID::random(); }, true,
         [](const ClusterType& r) { EXPECT_EQ(r.clusterUUID, chemistry::LineType::water().uuid); }},
        {"unresolvable molecule counts as none: the molecule goes",
         [](ClusterType& c) { c.moleculeUUID = platform::UUID::random(); }, true,
         [](const ClusterType& r) { EXPECT_FALSE(r.moleculeUUID); }},
        {"another ion", [&](ClusterType& c) { c.ionUUID = sodium.uuid; }, true,
         [&](const ClusterType& r) { EXPECT_EQ(r.ionUUID, sodium.uuid); }},
        {"name and group", [](ClusterType& c) { c.name = "X", c.group = "G"; }, true,
         [](const ClusterType& r) { EXPECT_EQ(r.name + r.group, "XG"); }},
        {"provenance is not editable", [](ClusterType& c) { c.createdOn = "x", c.clusterId = 7, c.isDefault = true; },
         false, [](const ClusterType& r) { EXPECT_EQ(r.clusterId, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = base;
        // The case is picked by the word "ammonia" in its label, so rewording that label would
        // drop this step. It gives the case the ammonia cluster its label speaks of; the random
        // cluster uuid then resolves to water, which differs from ammonia and counts as a change.
        if (std::string(c.what).find("ammonia") != std::string::npos) start.clusterUUID = ammonia.uuid;
        auto edited = start;
        c.edit(edited);

        ClusterTypeCatalogTableRow row(start);
        int fired = 0;
        auto token = row.objectWillChange.sink([&](bool) { ++fired; });
        // The return value and the notification must agree: a real change returns true and fires
        // once, and an edit without a difference returns false and fires nothing.
        EXPECT_EQ(row.update(edited), c.changes);
        EXPECT_EQ(fired, c.changes ? 1 : 0);
        c.check(row.clusterType);

        ClusterTypeEditorDialogModel dialog;
        dialog.load(start);
        dialog.update(edited);
        EXPECT_EQ(dialog.didChange.value(), c.changes);
        c.check(dialog.clusterType);
        // Merging the dialog's own value back in has no difference. The flag must stay true after
        // a real change as well as false after none, so it records any change since loading and
        // not just the last update.
        dialog.update(dialog.clusterType);
        EXPECT_EQ(dialog.didChange.value(), c.changes) << "a merge without a difference keeps the flag";
    }
}

TEST_F(ClusterTypeMergeTest, RowTextsFollowTheLineTypes) {
    ClusterTypeCatalogTableRow row(waterH);
    EXPECT_EQ(row.id(), waterH.uuid);
    EXPECT_EQ(row.moleculeName(), "");
    EXPECT_EQ(row.ionName(), hydrogen.name());
    EXPECT_EQ(row.clusterName(), water.name());
    EXPECT_TRUE(row.hasID(waterH.uuid));
    EXPECT_FALSE(row.hasID(std::nullopt));
    // Assigning the public field directly, without update, must be enough: id and molecule name
    // then follow the new type. The molecule name goes from empty for waterH to water's name for
    // methanolH.
    row.clusterType = methanolH;
    EXPECT_EQ(row.id(), methanolH.uuid);
    EXPECT_EQ(row.moleculeName(), water.name());
}

// The subscription is made before the first load, so a report sent while the fields are being
// filled would land in reports and fail the empty check.
TEST_F(ClusterTypeMergeTest, TheFormReportsEachRealEditOnceAndNothingOnLoading) {
    ClusterTypeEditorViewModel model;
    std::vector<ClusterType> reports;
    auto token = model.clusterTypeDidChangeSubject.sink([&](const ClusterType& type) { reports.push_back(type); });
    model.load(waterH);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(model.name.value(), "WxH");

    model.name.send("WxH2");
    // Going back to the loaded name is still an edit, because each value is compared with the one
    // before it: WxH to WxH2 to WxH gives two reports.
    model.name.send("WxH");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].name, "WxH2");
    EXPECT_EQ(reports[1].name, "WxH");

    const auto red = platform::PlatformColor::sRGB(1, 0, 0, 1);
    model.color.send(red);
    // Sending the same colour again must add nothing, so the count goes from two to three and not
    // to four.
    model.color.send(red);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].color, red);
    EXPECT_EQ(reports[2].uuid, waterH.uuid);

    // A new load drops the old subscriptions and reports nothing itself.
    model.load(methanolH);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(model.moleculeName(), water.name());
    // Exactly one more report is expected, from three to four; a subscription left over from the
    // first load could add a second one.
    model.name.send("M");
    EXPECT_EQ(reports.size(), 4u);
}

} // namespace
} // namespace chemistryui
