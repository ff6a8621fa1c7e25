/*
 * Checks which entries the maintenance menu offers and what happens when they are chosen, without
 * opening a window. A recording fake takes the model's place, and maintenanceMenu turns it, a
 * clicked row that may be null and two editor callbacks into a plain list of entries. The first
 * test flattens that list to strings and compares it for several rows and selection sizes. The
 * second runs the actions and compares the fake's log with the expected calls, so the order in
 * which the test runs them matters.
 */
#include <gtest/gtest.h>

#include "ChemistryUI/Maintenance/LineTypeMaintenanceMenu.hpp"
#include "Platform/Collections/OrderedSet.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using Entry = MaintenanceMenuEntry;

/// Stands for the maintenance model: labels and state set by the test, every call recorded.
struct FakeModel {
    std::string edit = "Edit", remove = "Delete Types", update = "Update Types";
    // Starts empty, so a menu built from an untouched fake has no Merge Types entry; the tests
    // send two or more ids to get one.
    platform::Published<platform::OrderedSet<platform::UUID>> selectedRowIDs{platform::OrderedSet<platform::UUID>()};
    std::vector<chemistry::ClusterType> clusterTypes;
    std::vector<LineType> candidates;
    // The answer mergeTypes gives; an empty value stands for a refused merge.
    std::optional<LineType> merged;
    std::vector<std::string> calls;

    // An absent type is logged as "none", which lets the log tell a call made without a clicked
    // row from one that received a type.
    static std::string text(const std::optional<LineType>& t) { return t ? t->formula() : std::string("none"); }
    std::string editLabel() const { return edit; }
    std::string deleteLabel() const { return remove; }
    std::string updateLabel() const { return update; }
    void resetShortName() { calls.push_back("resetShortName"); }
    void resetPhysicalProperties() { calls.push_back("resetPhysicalProperties"); }
    void assignCategory(chemistry::MoleculeCategory c) { calls.push_back("assignCategory " + std::string(platform::description(c))); }
    void recomputeMass(const std::optional<LineType>& t) { calls.push_back("recomputeMass " + text(t)); }
    void recomputeAbundance(const std::optional<LineType>& t) { calls.push_back("recomputeAbundance " + text(t)); }
    void resetClusterIon() { calls.push_back("resetClusterIon"); }
    void assignClusterType(const chemistry::ClusterType& k) { calls.push_back("assignClusterType " + k.name); }
    void assignClusterLength(std::int64_t n) { calls.push_back("assignClusterLength " + std::to_string(n)); }
    void verifyIsotopologues(const std::optional<LineType>& t) { calls.push_back("verifyIsotopologues " + text(t)); }
    void assignMainIsotopologue(const LineType& t) { calls.push_back("assignMainIsotopologue " + t.formula()); }
    void showMainIsotopologue(const LineType& t) { calls.push_back("showMainIsotopologue " + t.formula()); }
    // Ignores the type asked about and logs nothing, so a lookup made while the menu is built
    // cannot disturb the expected calls.
    std::vector<LineType> mainIsotopologueCandidates(const LineType&) const { return candidates; }
    // Logs the type passed in, not the one handed back. The two may differ: below, ³⁹K goes in and
    // ⁴¹K comes out.
    std::optional<LineType> mergeTypes(const std::optional<LineType>& t) {
        calls.push_back("mergeTypes " + text(t));
        return merged;
    }
    void askToDeleteTypes() { calls.push_back("askToDeleteTypes"); }
    void updateSelectedType() { calls.push_back("updateSelectedType"); }
};

// Flattens the top level only: a divider becomes "---", a submenu such as Assign Category becomes
// "[Assign Category]", and other entries keep their label. To check the contents of a submenu,
// pass its items in a separate call.
std::vector<std::string> labels(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& e : entries)
        result.push_back(e.kind == Entry::Kind::divider ? "---" : e.kind == Entry::Kind::submenu ? "[" + e.label + "]" : e.label);
    return result;
}

// Returns a reference into the caller's vector, so the result must not outlive it; the first match
// wins. A miss records a failure without ending the test, and the static fallback gives the
// returned reference an object that survives the call.
const Entry& entry(const std::vector<Entry>& entries, const std::string& label) {
    for (const auto& e : entries)
        if (e.label == label) return e;
    static const Entry none;
    ADD_FAILURE() << "no entry " << label;
    return none;
}

// Builds a cation row with no callback. Leaving out the second argument keeps the
// main-isotopologue flag undecided, which is a third state beside true and false.
LineTypeRowPointer row(const char* markup, std::optional<bool> main = std::nullopt) {
    auto type = LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation);
    type.isMainIsotopologue = main;
    return std::make_shared<LineTypeTableRow>(type, nullptr);
}

TEST(LineTypeMaintenanceMenuTest, ShowsItsEntriesByTheClickedRowAndTheSelection) {
    const std::vector<std::string> head{"Edit", "Reset Short Name", "Reset Physical Properties", "[Assign Category]", "---",
                                        "Recompute Mass"};
    const std::vector<std::string> cluster{"---", "Reset Cluster Ion", "[Assign Cluster Ion]", "[Assign Cluster Length]",
                                           "---", "Verify Isotopologues"};
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<std::string> tail{"---", "Delete Types", "Update Types"};
    struct Case {
        const char* name;
        LineTypeRowPointer clicked;
        std::size_t selected;
        std::vector<std::string> expected;
    };
    // Two things vary here. Merge Types appears with 2 or 3 selected rows but not with 0 or 1. The
    // row decides the rest: ²³Na as main gains Recompute Abundance and an Assign entry naming it,
    // while a row that is not main or undecided gets Show Main Isotopologue instead. The last row
    // has an isotope atom too, yet with multiplicity 21 it is expected without Recompute
    // Abundance.
    const std::vector<Case> cases = {
        {"no clicked row", nullptr, 0, join({head, cluster, tail})},
        {"no clicked row, two selected", nullptr, 2,
         join({head, cluster, {"---", "Merge Types", "Delete Types", "Update Types"}})},
        {"main, an isotope atom", row("!U23!NNa", true), 1,
         join({head, {"Recompute Abundance"}, cluster, {"Assign ²³Na as Main Isotopologue", "[Assign Main Isotopologue]"},
               tail})},
        {"not main, no isotope atom", row("Na", false), 3,
         join({head, cluster, {"Show Main Isotopologue", "[Assign Main Isotopologue]", "---", "Merge Types",
                               "Delete Types", "Update Types"}})},
        {"undecided, multiplicity 21", row("!U12!NC!L21!N"), 0,
         join({head, cluster, {"Show Main Isotopologue", "[Assign Main Isotopologue]"}, tail})},
    };
    for (const auto& c : cases) {
        FakeModel model;
        platform::OrderedSet<platform::UUID> selection;
        // The ids are random and belong to no row, so the outcome rests on how many are selected,
        // not on whether the clicked row is among them.
        for (std::size_t i = 0; i < c.selected; ++i) selection.append(platform::UUID::random());
        model.selectedRowIDs.send(selection);
        // Empty editors are enough because labels are compared and no action runs.
        EXPECT_EQ(labels(maintenanceMenu(model, c.clicked, {})), c.expected) << c.name;
    }
}

TEST(LineTypeMaintenanceMenuTest, EachEntryCallsItsOperation) {
    FakeModel model;
    // Labels that differ from the fake's defaults prove that the menu takes these three texts from
    // the model.
    model.edit = "Edit K";
    model.remove = "Delete K";
    model.update = "Update K";
    chemistry::ClusterType water;
    water.name = "Water";
    model.clusterTypes = {water};
    const auto clicked = row("!U39!NK", true);
    const auto other = row("!U41!NK", true);
    model.candidates = {other->lineType()};
    // A different isotope from the clicked one, so the log shows whether the editor receives the
    // merge result or the clicked type.
    model.merged = other->lineType();
    // Two ids are needed for Merge Types to be present.
    model.selectedRowIDs.send(platform::OrderedSet<platform::UUID>{platform::UUID::random(), platform::UUID::random()});
    std::vector<std::string> opened;
    const MaintenanceEditors editors{[&](const LineType& t) { opened.push_back("edit " + t.formula()); },
                                     [&](const LineType& t) { opened.push_back("merged " + t.formula()); }};
    const auto entries = maintenanceMenu(model, clicked, editors);

    // This order fixes the first ten logged calls. Edit K is run as well but leaves no trace in
    // the model's log, since it goes to the editor callback.
    for (const auto* label : {"Edit K", "Reset Short Name", "Reset Physical Properties", "Recompute Mass",
                              "Recompute Abundance", "Reset Cluster Ion", "Verify Isotopologues",
                              "Assign ³⁹K as Main Isotopologue", "Merge Types", "Delete K", "Update K"})
        entry(entries, label).action();
    const auto& categories = entry(entries, "Assign Category").items;
    // Stops the test on a wrong count, because front() and back() below need a non-empty list.
    ASSERT_EQ(categories.size(), platform::allCases<chemistry::MoleculeCategory>().size());
    EXPECT_EQ(categories.front().label, std::string(platform::description(chemistry::MoleculeCategory::undefined)));
    categories.back().action();
    ASSERT_EQ(entry(entries, "Assign Cluster Ion").items.size(), 1u);
    entry(entries, "Assign Cluster Ion").items[0].action();
    const auto& lengths = entry(entries, "Assign Cluster Length").items;
    EXPECT_EQ(labels(lengths), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Index 8 holds the label "9", and the log must show the length 9, not the index.
    lengths[8].action();
    ASSERT_EQ(entry(entries, "Assign Main Isotopologue").items.size(), 1u);
    EXPECT_EQ(entry(entries, "Assign Main Isotopologue").items[0].label, "⁴¹K");
    entry(entries, "Assign Main Isotopologue").items[0].action();

    EXPECT_EQ(model.calls,
              (std::vector<std::string>{"resetShortName", "resetPhysicalProperties", "recomputeMass ³⁹K",
                                        "recomputeAbundance ³⁹K", "resetClusterIon", "verifyIsotopologues ³⁹K",
                                        "assignMainIsotopologue ³⁹K", "mergeTypes ³⁹K", "askToDeleteTypes",
                                        "updateSelectedType",
                                        "assignCategory " + categories.back().label, "assignClusterType Water",
                                        "assignClusterLength 9", "assignMainIsotopologue ⁴¹K"}));
    // Edit passes on the clicked ³⁹K, whereas the merge editor gets the ⁴¹K that mergeTypes
    // returned.
    EXPECT_EQ(opened, (std::vector<std::string>{"edit ³⁹K", "merged ⁴¹K"}));

    // Without a clicked row "Edit" opens nothing and the row actions get none; a refused merge
    // opens no editor.
    model.calls.clear();
    opened.clear();
    model.merged = std::nullopt;
    const auto bare = maintenanceMenu(model, nullptr, editors);
    entry(bare, "Edit K").action();
    entry(bare, "Recompute Mass").action();
    entry(bare, "Merge Types").action();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(model.calls, (std::vector<std::string>{"recomputeMass none", "mergeTypes none"}));
    // A fresh fake has no cluster types, so the submenu has nothing to list.
    FakeModel empty;
    EXPECT_TRUE(entry(maintenanceMenu(empty, clicked, {}), "Assign Cluster Ion").items.empty())
        << "an empty submenu is still shown";
}

} // namespace
} // namespace chemistryui
