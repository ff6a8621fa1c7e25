/*
 * Writes JSON text to a temporary file, loads it as credits and compares both the result and the
 * captured log. A well-formed file gives three lists without a log line, a malformed one gives no
 * credits at all and one error line, and a path that cannot be read gives no credits silently. The
 * last test loads the resource that comes with the application, so a mistake in that file shows up
 * here too.
 */
#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/About/Credits.hpp"

namespace velorametrics {
namespace {

class CreditsFile : public ::testing::Test {
protected:
    std::optional<Credits> load(std::string_view json) {
        // The name is the same on each call, so a later load in the same test replaces the earlier
        // file.
        const auto file = folder.path / "Credits.json";
        platform::writeFileAtomically(file, json);
        return Credits::load(file);
    }
    testsupport::TemporaryFolder folder;
    testsupport::LogCapture log{"edu.Marnwick.Vexa.Tolvo.Velorametrics", "CreditsView"};
};

TEST_F(CreditsFile, ReadsTheThreeListsInTheirOrder) {
    const auto credits = load(R"({"project": [{"name": "Ada", "url": "https://example.org/ada"}, {"name": "Bo"}],
                                  "contributors": [],
                                  "testers": [{"name": "Cy", "url": null}, {"name": "Di", "extra": 1}],
                                  "version": 3})");
    ASSERT_TRUE(credits);
    // An absent "url" (Bo) and a null one (Cy) both come out as an empty optional. The unknown
    // keys "extra" and "version" are skipped, and the empty log below shows that they are not
    // worth a message.
    EXPECT_EQ(credits->project, (std::vector<Credits::Contributor>{{"Ada", "https://example.org/ada"}, {"Bo", {}}}));
    EXPECT_TRUE(credits->contributors.empty());
    EXPECT_EQ(credits->testers, (std::vector<Credits::Contributor>{{"Cy", {}}, {"Di", {}}}));
    EXPECT_TRUE(log.entries().empty());
    // Written back: a person's "url" only when present.
    EXPECT_EQ(platform::JSONEncoder().encode(Credits{{{"Bo", {}}}, {}, {{"Cy", "https://c"}}}),
              R"({"contributors":[],"project":[{"name":"Bo"}],"testers":[{"name":"Cy","url":"https://c"}]})");
}

TEST_F(CreditsFile, ABadFileIsUnreadableAsAWholeWithOneLogLine) {
    const char* bad[]{
        R"({"project": [], "testers": []})",                                 // contributors missing
        R"({"project": [{"url": "https://x"}], "contributors": [], "testers": []})", // a name missing
        R"({"project": [{"name": 7}], "contributors": [], "testers": []})",  // a name of the wrong kind
        R"({"project": [], "contributors": [], "testers": {}})",             // not an array
        R"({"project": [)",                                                  // no JSON
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        // Empties the capture first, so that the count of one below belongs to this text alone.
        log.take();
        EXPECT_FALSE(load(json));
        const auto entries = log.take();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(entries[0].starts_with("error|"));
    }
    // A missing or unreadable file is not reported.
    EXPECT_FALSE(Credits::load(folder.path / "none.json"));
    // The folder itself exists but cannot be read as a file, unlike the path before it, which does
    // not exist.
    EXPECT_FALSE(Credits::load(folder.path));
    EXPECT_FALSE(Credits::load(std::nullopt));
    EXPECT_TRUE(log.take().empty());
}

TEST(CreditsResource, TheShippedFileDecodes) {
    const auto file = Credits::resource();
    ASSERT_TRUE(file);
    const auto credits = Credits::load(file);
    ASSERT_TRUE(credits);
    EXPECT_FALSE(credits->project.empty());
}

} // namespace
} // namespace velorametrics
