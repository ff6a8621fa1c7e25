#include <gtest/gtest.h>

#include <string>

#include "CompositionCatalogFixture.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Statement.hpp"

// Two composition catalog windows on one catalog: each shows the store's types and writes only
// what its editor changed, in either order.

namespace chemistryui {
namespace {

using chemistry::CompositionType;

class CompositionCatalogSharedTypesTest : public ::testing::Test, public testing::CompositionCatalogFixture {
protected:
    std::shared_ptr<CompositionTypeCatalogViewModel> window() {
        auto m = model();
        m->load(stored(*rocks));
        return m;
    }
    /// The editor's Save with one field changed: the refusal it answers with ("" when written).
    static std::string edit(CompositionTypeCatalogViewModel& m, const CompositionType& shown,
                            const std::function<void(CompositionType&)>& change) {
        auto request = m.editDialog(m.row(shown.uuid)->compositionType);
        auto edited = request.compositionType;
        change(edited);
        const auto refused = request.saveAction(edited);
        return refused ? refused->title + ": " + refused->message.value_or("") : "";
    }
    CompositionType storedType(const CompositionType& type) const {
        return *chemistry::compositionType(*db.database, type.uuid);
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
};

TEST_F(CompositionCatalogSharedTypesTest, EachWindowWritesOnlyItsOwnFieldsInEitherOrder) {
    for (const bool firstWindowFirst : {true, false}) {
        SCOPED_TRACE(firstWindowFirst ? "window 1 first" : "window 2 first");
        auto one = window();
        auto two = window();
        auto& first = firstWindowFirst ? *one : *two;
        auto& second = firstWindowFirst ? *two : *one;
        const auto density = storedType(silicate).density + 1.0f;
        const auto name = storedType(organic).name + " 2";
        EXPECT_EQ(edit(first, silicate, [&](CompositionType& t) { t.density = density; }), "");
        EXPECT_TRUE(first.save());
        EXPECT_EQ(edit(second, organic, [&](CompositionType& t) { t.name = name; }), "");
        EXPECT_TRUE(second.save());
        EXPECT_EQ(storedType(silicate).density, density) << "the stale copy is not written back";
        EXPECT_EQ(storedType(organic).name, name);
        executor->runUntilIdle();
        for (const auto* m : {one.get(), two.get()}) {
            EXPECT_EQ(m->row(silicate.uuid)->compositionType.density, density) << "both windows follow the store";
            EXPECT_EQ(m->row(organic.uuid)->compositionType.name, name);
        }
    }
}

TEST_F(CompositionCatalogSharedTypesTest, TheSameFieldEditedInBothWindowsIsRefusedByName) {
    auto one = window();
    auto two = window();
    auto staleEditor = two->editDialog(two->row(ice.uuid)->compositionType);
    EXPECT_EQ(edit(*one, ice, [](CompositionType& t) { t.typeDescription = "water ice"; }), "");
    auto typed = staleEditor.compositionType;
    typed.typeDescription = "ice grains";
    const auto refused = staleEditor.saveAction(typed);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.value_or("").find("(Description)"), std::string::npos) << refused->message.value_or("");
    EXPECT_EQ(storedType(ice).typeDescription, "water ice");
    // Saving the catalog afterwards keeps the stored type as it is.
    EXPECT_TRUE(two->save());
    EXPECT_EQ(storedType(ice).typeDescription, "water ice");
}

} // namespace
} // namespace chemistryui
