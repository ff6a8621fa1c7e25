/*
 * Checks the basic value types: bytes as Base64, unique identifiers, and dates with their calendar
 * arithmetic. Most tests run a table of known pairs, often in both directions, followed by texts
 * that the readers must refuse. The identifier tests go further and draw from several threads and
 * from a forked child, since random bytes are taken in batches that must not be shared.
 */
#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace {

using platform::Data;
using platform::Date;
using platform::UUID;

TEST(Base64, EncodesAndDecodesStandardVectors) {
    // Lengths 0 to 6 cover each possible remainder of a division by three: one byte left over
    // gives two padding signs, two give one, none gives none.
    const std::pair<const char*, const char*> table[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : table) {
        EXPECT_EQ(platform::base64Encode(platform::dataFromString(plain)), encoded);
        EXPECT_EQ(platform::base64Decode(encoded), platform::dataFromString(plain)) << encoded;
    }
    // These bytes give both "/" and "+", the two signs in which the standard alphabet differs from
    // the one for web addresses.
    const Data binary{0x00, 0xFF, 0xFE, 0x3E, 0x3F};
    EXPECT_EQ(platform::base64Encode(binary), "AP/+Pj8=");
    EXPECT_EQ(platform::base64Decode("AP/+Pj8="), binary);
}

TEST(Base64, RejectsMalformedText) {
    // Among them are missing or misplaced padding, text after the padding, line breaks and spaces,
    // and the "-" and "_" of the other alphabet. Nothing is skipped or repaired; one wrong
    // character refuses the whole text.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm-_", "=Zg=", "Zg=a"})
        EXPECT_FALSE(platform::base64Decode(text).has_value()) << text;
}

TEST(UUID, ParsesEitherCaseAndWritesUpperCase) {
    const auto lower = UUID::fromString("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    const auto upper = UUID::fromString("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(lower->bytes()[0], 0x3F);
    // Bytes are kept in the order of the text, so the first pair of digits is byte 0 and the last
    // pair is byte 15.
    EXPECT_EQ(lower->bytes()[15], 0x01);
}

TEST(UUID, RejectsMalformedText) {
    // Besides wrong lengths and foreign characters, the last entry has the right length and the
    // right number of dashes, but its first dash is one place too early.
    for (const char* text : {"", "3F2504E0-4F89-11D3-9A0C-0305E82C330", "3F2504E0-4F89-11D3-9A0C-0305E82C33011",
                             "3F2504E04F8911D39A0C0305E82C3301", "3F2504E0-4F89-11D3-9A0C_0305E82C3301",
                             "3F2504E0-4F89-11D3-9A0G-0305E82C3301", "{3F2504E0-4F89-11D3-9A0C-0305E82C33}",
                             "3F2504E-04F89-11D3-9A0C-0305E82C3301"})
        EXPECT_FALSE(UUID::fromString(text).has_value()) << text;
}

TEST(UUID, RandomIdentifiersAreVersion4DistinctAndHashable) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        const UUID uuid = UUID::random();
        // The high half of byte 6 holds the version, 4 for random ones, and the top two bits of
        // byte 8 hold the variant, binary 10. The other bits are random.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_EQ(UUID::fromString(uuid.uuidString()), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// Identifiers are drawn from batches of random bytes: neither another thread nor a forked
// child may be handed the same ones.
TEST(UUID, RandomIdentifiersDifferAcrossThreadsAndForks) {
    std::vector<std::vector<UUID>> drawn(4);
    {
        // The threads are joined when this block ends, so the lists are complete before they are
        // read. Each thread appends to its own list and the outer vector does not grow, so no lock
        // is needed.
        std::vector<std::jthread> threads;
        for (auto& list : drawn)
            threads.emplace_back([&list] {
                for (int i = 0; i < 300; ++i) list.push_back(UUID::random());
            });
    }
    std::unordered_set<UUID> seen;
    for (const auto& list : drawn) seen.insert(list.begin(), list.end());
    // Four threads with 300 each: a single identifier handed out twice would make the set smaller
    // than 1200.
    EXPECT_EQ(seen.size(), 1200u);

    (void)UUID::random(); // a batch is open in this thread
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits a copy of the parent's memory, open batch included. It must notice
        // the fork and draw new bytes instead of using up the copy.
        const auto bytes = UUID::random().bytes();
        const bool written = write(channel[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        // Leaves at once, without running the exit handlers and flushing the buffers the child
        // inherited from the test program.
        _exit(written ? 0 : 1);
    }
    UUID::Bytes fromChild{};
    const auto received = read(channel[0], fromChild.data(), fromChild.size());
    int status = 0;
    waitpid(child, &status, 0);
    close(channel[0]);
    close(channel[1]);
    ASSERT_EQ(received, static_cast<ssize_t>(fromChild.size()));
    // If the batch were shared, this draw, the parent's first since the fork, would give the very
    // bytes the child has sent.
    EXPECT_NE(UUID(fromChild), UUID::random());
}

TEST(UUID, OrdersByBytes) {
    const auto a = *UUID::fromString("00000000-0000-0000-0000-0000000000FF");
    const auto b = *UUID::fromString("00000000-0000-0000-0000-000000000100");
    const auto c = *UUID::fromString("10000000-0000-0000-0000-000000000000");
    // The first difference decides: byte 14 is 00 here and 01 there, so the FF in the last byte
    // does not count.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(a, c);
}

TEST(Date, ConvertsBetweenReferenceDateAndUnixTime) {
    // The reference date is 2001-01-01 in UTC, 11323 days after 1970-01-01, and 11323 * 86400 =
    // 978307200.
    EXPECT_EQ(Date(0).timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(Date::fromTimeIntervalSince1970(0).timeIntervalSinceReferenceDate(), -978307200.0);
    EXPECT_EQ(Date::fromTimeIntervalSince1970(1.5e9 + 0.25).timeIntervalSince1970(), 1.5e9 + 0.25);
    const Date now = Date::now();
    EXPECT_GT(now, Date::fromTimeIntervalSince1970(1.7e9));
    EXPECT_LT(Date(1), Date(2));
}

TEST(Date, WritesISO8601) {
    const std::pair<double, const char*> table[] = {
        {0, "2001-01-01T00:00:00Z"},
        {-978307200.0, "1970-01-01T00:00:00Z"},
        {-0.5, "2000-12-31T23:59:59Z"}, // rounds down, also before the reference date
        {604672215.75, "2020-02-29T12:30:15Z"},
        {-31622401.0, "1999-12-31T23:59:59Z"},
    };
    for (const auto& [seconds, text] : table) EXPECT_EQ(Date(seconds).iso8601(), text) << seconds;
}

TEST(Date, ReadsISO8601WithZonesAndFractions) {
    const std::pair<const char*, double> table[] = {
        {"2001-01-01T00:00:00Z", 0},
        {"2020-02-29T12:30:15Z", 604672215},
        {"2020-02-29T12:30:15.25Z", 604672215.25},
        {"2001-01-01T01:00:00+01:00", 0},
        {"2001-01-01T01:00:00+0100", 0},
        {"2000-12-31T22:30:00-01:30", 0},
        {"2001-01-01T02:00:00+02", 0},
    };
    for (const auto& [text, seconds] : table) {
        const auto date = Date::fromISO8601(text);
        ASSERT_TRUE(date) << text;
        EXPECT_DOUBLE_EQ(date->timeIntervalSinceReferenceDate(), seconds) << text;
    }
    // Refused are, among others, a missing time or zone, days that do not exist such as 29
    // February 2019, hour 24, and a decimal point without digits.
    for (const char* text : {"", "2001-01-01", "2001-01-01T00:00:00", "2001-13-01T00:00:00Z",
                             "2019-02-29T00:00:00Z", "2001-01-01T24:00:00Z", "2001-01-01T00:00:00Zx",
                             "2001-01-01 00:00:00Z", "2001-01-01T00:00:00.Z"})
        EXPECT_FALSE(Date::fromISO8601(text).has_value()) << text;
}

TEST(Date, CivilDatesAndDayCountsConvertBothWays) {
    // One day written both ways: as a count of days from 1970-01-01, negative before it, and as
    // year, month and day.
    struct Case {
        std::int64_t days, year;
        unsigned month, day;
    };
    // 1970-01-01 itself, the day before, the reference date, a leap day, the first day of year 0
    // and the last of year -1 (1 BC and 2 BC), a century that is not a leap year.
    const Case cases[] = {{0, 1970, 1, 1},        {-1, 1969, 12, 31},     {11323, 2001, 1, 1}, {11016, 2000, 2, 29},
                          {-719528, 0, 1, 1},     {-719529, -1, 12, 31}, {47541, 2100, 3, 1}};
    for (const auto& c : cases) {
        const auto civil = platform::civilFromDays(c.days);
        EXPECT_EQ(civil.year, c.year) << c.days;
        EXPECT_EQ(civil.month, c.month) << c.days;
        EXPECT_EQ(civil.day, c.day) << c.days;
        EXPECT_EQ(platform::daysFromCivil(c.year, c.month, c.day), c.days);
    }
    // About 2190 years either side of 1970. The step of 997 days shares no factor with 7, 365 or
    // 366, so the samples fall on ever different days of the year.
    for (std::int64_t days = -800'000; days <= 800'000; days += 997) {
        const auto civil = platform::civilFromDays(days);
        ASSERT_EQ(platform::daysFromCivil(civil.year, civil.month, civil.day), days);
    }
}

} // namespace
