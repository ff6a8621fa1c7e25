// A window's list changes put onto the list as stored now.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"

namespace {

// Checks the merging of three versions of one list: as the window read it, as the window has it
// now, and as it is stored now. The fixture turns short letter strings into members and the merged
// result back into a string, so each case reads as a row of text. One letter keeps one UUID
// throughout a test, which is how the merge recognises the same member in different lists. The
// first test covers membership and order, the second covers edited values.
struct Member {
    platform::UUID uuid;
    std::string value;
};

// Lists are written as letters, one member per letter; a member's value is its letter unless an
// edit gives it another ("b*").
class CatalogMergeTest : public ::testing::Test {
protected:
    // The star belongs to the letter before it and makes no member of its own: "ab*c" gives three
    // members with the values a, b* and c. An edited member keeps the UUID of its plain letter.
    std::vector<Member> list(const std::string& letters) {
        std::vector<Member> result;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const auto letter = letters[i];
            if (letter == '*') continue;
            const bool edited = i + 1 < letters.size() && letters[i + 1] == '*';
            result.push_back({uuid(letter), std::string(1, letter) + (edited ? "*" : "")});
        }
        return result;
    }
    std::vector<platform::UUID> uuids(const std::string& letters) {
        std::vector<platform::UUID> result;
        for (const auto& member : list(letters)) result.push_back(member.uuid);
        return result;
    }
    // Reverses list() by joining the values, so a wrong order, a lost member or a wrong value
    // shows up directly in the compared strings.
    static std::string text(const std::vector<Member>& members) {
        std::string result;
        for (const auto& member : members) result += member.value;
        return result;
    }
    // Creates a random UUID the first time a letter appears and returns the stored one afterwards.
    // Without the map, "a" in two lists would be two unrelated members.
    platform::UUID uuid(char letter) {
        const auto found = uuids_.find(letter);
        if (found != uuids_.end()) return found->second;
        return uuids_.emplace(letter, platform::UUID::random()).first->second;
    }

private:
    std::map<char, platform::UUID> uuids_;
};

TEST_F(CatalogMergeTest, OnlyTheWindowsOwnChangesReachTheStoredList) {
    struct Case {
        const char* what;
        const char* read;
        const char* window;
        const char* stored;
        const char* merged;
    };
    // In the case abc, abxc, ac the new x followed b, which is gone from the stored list, so x
    // goes after a and gives axc. When the window reorders abc to cab, the d stored meanwhile
    // still follows at the end: cabd.
    for (const auto& c : {
             Case{"nothing changed anywhere", "abc", "abc", "abc", "abc"},
             Case{"the window removed one", "abc", "ac", "abc", "ac"},
             Case{"another removed one the window still lists", "abc", "abc", "ac", "ac"},
             Case{"another removed one, the window another", "abc", "ab", "ac", "a"},
             Case{"another added one", "abc", "abc", "abcd", "abcd"},
             Case{"the window added one after its member before", "abc", "abxc", "abc", "abxc"},
             Case{"the window added one first", "abc", "xabc", "abc", "xabc"},
             Case{"both added the same one", "abc", "abcx", "abcx", "abcx"},
             Case{"the window added after a member another removed", "abc", "abxc", "ac", "axc"},
             Case{"the window listed one twice", "abc", "abbc", "abc", "abbc"},
             Case{"the window removed one of two", "abbc", "abc", "abbc", "abc"},
             Case{"the window reordered", "abc", "cab", "abcd", "cabd"},
             Case{"the window reordered, another removed one", "abc", "cba", "ac", "ca"},
         }) {
        SCOPED_TRACE(c.what);
        // The merge takes its arguments in the order stored, window, read, the reverse of the
        // columns in Case. The read list is passed as UUIDs alone, since values play no part in
        // what was added or removed.
        EXPECT_EQ(text(chemistry::detail::mergedMembers(list(c.stored), list(c.window), uuids(c.read))), c.merged);
    }
}

TEST_F(CatalogMergeTest, OwnMembersTakeTheWindowsValueOnlyWhereTheWindowChangedThem) {
    struct Case {
        const char* what;
        const char* read;
        const char* window;
        const char* stored;
        const char* merged;
    };
    // Compares values and leaves UUIDs out, so a member whose value differs between the read list
    // and the window's list counts as edited by the window.
    const auto same = [](const Member& a, const Member& b) { return a.value == b.value; };
    // With read abc, window a*bc and stored ab*c, the window's a differs from what it read and
    // wins, while its b is unchanged and gives way to the stored b*, giving a*b*c. An edit doesn't
    // bring back a member that is no longer stored.
    for (const auto& c : {
             Case{"the window edited one", "abc", "ab*c", "abc", "ab*c"},
             Case{"another edited one", "abc", "abc", "ab*c", "ab*c"},
             Case{"each edited another", "abc", "a*bc", "ab*c", "a*b*c"},
             Case{"the window edited one another removed", "abc", "ab*c", "ac", "ac"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(chemistry::detail::mergedOwnMembers(list(c.stored), list(c.window), list(c.read), same)),
                  c.merged);
    }
}

} // namespace
