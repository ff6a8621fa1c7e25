// Database files built to hurt their reader, made here with an ordinary connection, and what the
// untrusted connection makes of them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../TemporaryFolder.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/UntrustedDatabase.hpp"

namespace referencedatabase {
namespace {

namespace fs = std::filesystem;

/// The layout the checks expect: two tables, one of them optional.
const ExpectedSchema& layout() {
    // "Item" must exist with both columns, while "Extra" may be absent. The files made below also
    // have a "note" column and an index that are not listed here, and are still accepted.
    static const ExpectedSchema schema{{{"Item", {"uuid", "name"}}}, {"Extra"}};
    return schema;
}

// Every test follows one path: make() writes a file through an ordinary connection, and refusal()
// opens it through the untrusted one, checks its schema and reads "Item" to the end. Whichever
// stage objects, the result is a single string to compare.
class UntrustedDatabase : public ::testing::Test {
protected:
    /// A file with the expected layout and a few rows, changed by `change`.
    fs::path make(const std::function<void(Connection&)>& change = {}) {
        // The counter gives each file its own name, so one test can make several without reopening
        // an earlier one.
        const auto path = folder.path / ("made-" + std::to_string(++made) + ".sqlite");
        auto c = openConnection(path);
        execute(*c, "CREATE TABLE \"Item\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, \"note\" TEXT)");
        execute(*c, "CREATE INDEX \"ItemName\" ON \"Item\" (\"name\")");
        execute(*c, "INSERT INTO \"Item\" VALUES ('a', 'first', NULL), ('b', 'second', NULL)");
        // Runs after the expected layout and rows are in place, so a case states just its
        // difference. The default is an empty function, which would throw if called.
        if (change) change(*c);
        return path;
    }

    /// The reason the file is refused for, or "" when it is accepted and reads whole.
    std::string refusal(const fs::path& path, const UntrustedLimits& limits = {}) {
        try {
            // Opening and the schema check report by throwing UntrustedDatabaseError, caught at
            // the end. Any other exception from them escapes and fails the test.
            auto connection = openUntrustedConnection(path, limits);
            checkUntrustedSchema(*connection, layout());
            try {
                // Selecting every column makes the read meet oversized values in "note" as well,
                // which the layout doesn't mention.
                Statement all(*connection, "SELECT * FROM \"Item\"");
                while (all.step()) {
                }
            } catch (const std::exception& error) {
                // Turned into words while the connection is still open, since the explanation is
                // asked of the connection as well as of the error.
                return untrustedReadFailure(*connection, error);
            }
            return "";
        } catch (const UntrustedDatabaseError& error) {
            return error.what();
        }
    }

    testsupport::TemporaryFolder folder;
    int made = 0;
};

TEST_F(UntrustedDatabase, AFileOfTheExpectedLayoutIsReadAndCannotBeWritten) {
    // Adds the optional table, so this also covers a file that has everything the layout names.
    const auto path = make([](Connection& c) { execute(c, "CREATE TABLE \"Extra\" (\"x\" INTEGER)"); });
    EXPECT_EQ(refusal(path), "");
    auto connection = openUntrustedConnection(path);
    EXPECT_THROW(execute(*connection, "DELETE FROM \"Item\""), std::exception);
    EXPECT_THROW(execute(*connection, "ATTACH DATABASE ':memory:' AS other"), std::exception);
}

TEST_F(UntrustedDatabase, HostileSchemasAreRefusedWithTheirReason) {
    const struct {
        const char* name;
        std::function<void(Connection&)> change;
        const char* reason;
    } cases[]{
        {"recursive view",
         [](Connection& c) {
             // The recursion has no end, so reading this view would never finish. It bears the
             // permitted name "Extra", so a check of names alone would let it through.
             execute(c, "CREATE VIEW \"Extra\" AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                        "SELECT i FROM n");
         },
         "it holds the view \"Extra\""},
        {"trigger",
         [](Connection& c) {
             execute(c, "CREATE TRIGGER \"spy\" AFTER INSERT ON \"Item\" BEGIN DELETE FROM \"Item\"; END");
         },
         "it holds the trigger \"spy\""},
        {"unrelated table", [](Connection& c) { execute(c, "CREATE TABLE \"Photos\" (\"x\" BLOB)"); },
         "it holds the table \"Photos\", which is no table of a reference database"},
        {"name that is no text",
         [](Connection& c) { execute(c, "CREATE TABLE \"\xff\x01\" (\"x\" BLOB)"); },
         "it holds the table \"\\xff\\x01\", which is no table of a reference database"},
        {"virtual table", [](Connection& c) { execute(c, "CREATE VIRTUAL TABLE \"Extra\" USING fts4(x)"); },
         "it holds the virtual table \"Extra\""},
        {"generated column",
         [](Connection& c) {
             // "Extra" is again a permitted name; the refusal has to come from looking at its
             // columns.
             execute(c, "CREATE TABLE \"Extra\" (\"x\" TEXT, \"y\" TEXT GENERATED ALWAYS AS (x || x) VIRTUAL)");
         },
         "the table \"Extra\" has the generated column \"y\""},
        {"missing column",
         [](Connection& c) {
             // SQLite will not drop a column that an index uses, so the index goes first.
             execute(c, "DROP INDEX \"ItemName\"");
             execute(c, "ALTER TABLE \"Item\" DROP COLUMN \"name\"");
         },
         "the table \"Item\" lacks the column \"name\""},
        {"missing table", [](Connection& c) { execute(c, "DROP TABLE \"Item\""); }, "it lacks the table \"Item\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, not a part of it. For the name that is no text, that
        // includes its bytes written out as visible escapes.
        EXPECT_EQ(refusal(make(c.change)), c.reason);
    }
}

TEST_F(UntrustedDatabase, SizesRowsAndWorkAreBounded) {
    const auto many = make([](Connection& c) {
        // The LIMIT ends the recursion. With the two rows from make() the table has 5002, and the
        // 'u' prefix keeps the new keys clear of 'a' and 'b'.
        execute(c, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 5000) "
                   "INSERT INTO \"Item\" SELECT 'u' || i, 'n' || i, NULL FROM n");
    });
    // The precision repeats the character, giving both rows a note of 100000 bytes.
    const auto huge = make([](Connection& c) { execute(c, "UPDATE \"Item\" SET \"note\" = printf('%.*c', 100000, 'x')"); });
    // Each limits object narrows one bound and leaves the others at their defaults, so the reason
    // shows which bound was met.
    UntrustedLimits rows;
    rows.maximumRows = 1000;
    EXPECT_EQ(refusal(many, rows), "the table \"Item\" has more than the 1000 rows allowed");
    UntrustedLimits steps;
    steps.maximumSteps = 20'000;
    EXPECT_EQ(refusal(many, steps), "reading it takes more work than the 20000 steps allowed");
    UntrustedLimits bytes;
    bytes.maximumFileSize = 4096;
    // The message also gives the file's actual size, which depends on how SQLite lays out its
    // pages, so just the fixed part is looked for.
    EXPECT_NE(refusal(many, bytes).find("bytes, more than the 4096 allowed"), std::string::npos);
    UntrustedLimits values;
    values.maximumValueSize = 50'000;
    EXPECT_EQ(refusal(huge, values), "it holds a value larger than the 50000 bytes allowed");
    // The same file passes under the default limits, which shows that the narrowed value size
    // alone caused the refusal above.
    EXPECT_EQ(refusal(huge), "");
}

TEST_F(UntrustedDatabase, DamagedAndForeignFilesAreRefused) {
    EXPECT_EQ(refusal(folder.write("page.sqlite", "<html><body>Not Found</body></html>")), "it is no SQLite database");
    EXPECT_EQ(refusal(folder.path / "absent.sqlite"), "the file \"absent.sqlite\" does not exist");
    std::filesystem::create_directory(folder.path / "folder.sqlite");
    EXPECT_EQ(refusal(folder.path / "folder.sqlite"), "\"folder.sqlite\" is a folder, not a file");
    // With a trailing slash the path's last component is empty, yet the message must still name
    // the folder.
    EXPECT_EQ(refusal(folder.path / "folder.sqlite/"), "\"folder.sqlite\" is a folder, not a file");
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that opened it
    // before checking its kind could hang here.
    ASSERT_EQ(::mkfifo((folder.path / "pipe.sqlite").c_str(), 0600), 0);
    EXPECT_EQ(refusal(folder.path / "pipe.sqlite"), "\"pipe.sqlite\" is no regular file");

    // Three pages of the table overwritten: the quick check finds it.
    const auto damaged = make([](Connection& c) {
        execute(c, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 2000) "
                   "INSERT INTO \"Item\" SELECT 'u' || i, 'n' || i, NULL FROM n");
    });
    {
        // Opening for both reading and writing keeps the existing contents; output alone would
        // truncate the file.
        std::fstream file(damaged, std::ios::binary | std::ios::in | std::ios::out);
        std::string noise(3 * 4096, '\0');
        // A fixed pattern, so each run damages the file alike: the bytes start 3, 10, 17 and wrap
        // past 255.
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7 + 3);
        // Skips the first 8192 bytes, so the SQLite header stays whole and the file isn't refused
        // as no database at all.
        file.seekp(2 * 4096);
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    const auto reason = refusal(damaged);
    // Just the opening words are checked, as the rest may depend on what the damage hit.
    EXPECT_TRUE(reason.starts_with("it is damaged")) << reason;
}

} // namespace
} // namespace referencedatabase
