/*
 * Saves reference libraries through the database fixture, then loads one by UUID, lists them all
 * and deletes one. The rows come from the library's own save, so writing and reading are checked
 * against each other.
 */
#include <gtest/gtest.h>

#include "../Catalogs/RecordDatabaseFixture.hpp"

namespace chemistry {
namespace {

class ReferenceLibraryDatabaseTest : public testing::RecordDatabaseTest {
protected:
    static std::shared_ptr<ReferenceLibrary> saved(const std::string& name, std::vector<Reference> references) {
        auto library = std::make_shared<ReferenceLibrary>();
        library->setName(name);
        library->setReferences(std::move(references));
        library->save("me", false);
        return library;
    }
};

TEST_F(ReferenceLibraryDatabaseTest, SavedLibrariesLoadListAndDelete) {
    Reference book;
    book.type = ReferenceType::book;
    book.title = "Cosmic dust";
    book.url = "https://example.org/dust";
    Reference thesis;
    thesis.type = ReferenceType::phdthesis;
    thesis.school = "Heidelberg";
    const auto gamma = saved("gamma", {book, thesis});
    const auto alpha = saved("Alpha", {});
    // Saved in the order gamma, Alpha, beta, so the sorted list expected below cannot come from
    // the order of insertion.
    const auto beta = saved("beta", {thesis});

    const auto loaded = ReferenceLibrary::withUUID(gamma->uuid());
    EXPECT_EQ(loaded->name(), "gamma");
    ASSERT_EQ(loaded->references().size(), 2u);
    // The references must come back in the order they were set: book first, thesis second.
    EXPECT_EQ(loaded->references()[0].id, book.id);
    EXPECT_EQ(loaded->references()[0].url, book.url);
    EXPECT_EQ(loaded->references()[1].school, "Heidelberg");
    EXPECT_EQ(ReferenceLibrary::catalogList(),
              (CatalogList{{"Alpha", alpha->uuid()}, {"beta", beta->uuid()}, {"gamma", gamma->uuid()}}));

    ReferenceLibrary::delete_(alpha, false);
    EXPECT_EQ(ReferenceLibrary::catalogList().size(), 2u);
    // A deleted library must be reported by an exception of this kind; ADD_FAILURE catches the
    // case where the load returns normally.
    try {
        ReferenceLibrary::withUUID(alpha->uuid());
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveIsUndefined);
    }
}

} // namespace
} // namespace chemistry
