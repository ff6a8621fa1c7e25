#include <gtest/gtest.h>

#include <limits>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikQuery/AccountData.hpp"
#include "ZorvikQuery/PageDTO.hpp"

namespace {

using namespace zorvikquery;

template <typename T> T decode(const std::string& json) { return platform::JSONDecoder().decode<T>(json); }

TEST(PageMetadata, NumberOfPages) {
    constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t total, per;
        std::optional<std::int64_t> pages;
    };
    const Case cases[] = {
        {101, 50, 3}, {100, 50, 2}, {0, 50, 0}, {1, 1, 1}, {7, 0, std::nullopt}, {7, -2, std::nullopt},
        {maximum, 1, std::nullopt}, // 2^63 after rounding to double: not representable
        {maximum, 2, std::int64_t{4611686018427387904}},
    };
    for (const auto& c : cases)
        EXPECT_EQ((PageMetadata{1, c.per, c.total}.numberOfPages()), c.pages) << c.total << "/" << c.per;
}

TEST(PageDTO, CodesItemsAndMetadata) {
    const auto page = decode<PageDTO<std::string>>(R"({"items":["a","b"],"metadata":{"page":2,"per":2,"total":5}})");
    EXPECT_EQ(page.items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(page.metadata, (PageMetadata{2, 2, 5}));
    EXPECT_EQ(platform::JSONEncoder().encode(page), R"({"items":["a","b"],"metadata":{"page":2,"per":2,"total":5}})");
    EXPECT_TRUE(decode<PageDTO<std::string>>(R"({"items":[],"metadata":{"page":1,"per":1,"total":0}})").items.empty());
    EXPECT_THROW(decode<PageDTO<std::string>>(R"({"items":["a"]})"), platform::DecodingError);
}

TEST(RegistrationTokenDTO, TokenIsOptional) {
    RegistrationTokenDTO record{platform::Date::fromTimeIntervalSince1970(1700000000.0),
                                zorvikmodels::ZorvikPermissions{zorvikmodels::ZorvikPermissionsOption::yktReadPermission,
                                                                zorvikmodels::ZorvikPermissionsOption::zorvikUpdatePermission},
                                true, std::nullopt};
    const auto json = nlohmann::json::parse(platform::JSONEncoder().encode(record));
    EXPECT_FALSE(json.contains("token"));
    EXPECT_EQ(json["validUntil"], 1700000000000);
    EXPECT_EQ(json["permissions"]["rawValue"], 5);
    const auto decoded = decode<RegistrationTokenDTO>(
        R"({"validUntil":1700000000000,"permissions":{"rawValue":1,"descriptions":["zorvikDropPermission"]},"superuser":false,"token":null})");
    EXPECT_EQ(decoded.token, std::nullopt);
    EXPECT_EQ(decoded.permissions.rawValue, 16u);
    EXPECT_THROW(decode<RegistrationTokenDTO>(R"({"validUntil":0,"permissions":{"rawValue":1}})"), platform::DecodingError);
}

TEST(AccountData, CodedFormAndDefaultPort) {
    const auto id = *platform::UUID::fromString("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    const AccountData account(id, "anna", "localhost", 9000);
    EXPECT_EQ(platform::JSONEncoder().encode(account),
              R"({"host":"localhost","id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9","port":9000,"user":"anna"})");
    const auto restored = decode<std::shared_ptr<AccountData>>(platform::JSONEncoder().encode(account));
    EXPECT_EQ(*restored, account);
    EXPECT_EQ(restored->port(), 9000);
    const auto withoutPort =
        decode<std::shared_ptr<AccountData>>(R"({"id":"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9","user":"u","host":"h"})");
    EXPECT_EQ(withoutPort->port(), 8080);
    EXPECT_EQ(withoutPort->databaseType(), ZorvikQueryDatabase::zorvikDB);
    EXPECT_EQ(decode<std::shared_ptr<AccountData>>(R"({"id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9","user":"u","host":"h","port":null})")
                  ->port(),
              8080);
    for (const char* json : {R"({"user":"u","host":"h"})", R"({"id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9","host":"h"})",
                             R"({"id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9","user":"u"})"})
        EXPECT_THROW(decode<std::shared_ptr<AccountData>>(json), platform::DecodingError) << json;
}

TEST(AccountData, EqualityDescriptionAndChangeNotices) {
    const platform::UUID id;
    AccountData a(id, "", "example.org", 1);
    const AccountData b(id, "", "example.org", 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.description(), "@example.org");
    EXPECT_NE(a, AccountData(platform::UUID(), "", "example.org", 1));

    std::vector<std::string> seenHosts;
    auto subscription = a.objectWillChange.sink([&](const std::monostate&) { seenHosts.push_back(a.host()); });
    a.setHost("new.example.org");
    a.setUser("ben");
    EXPECT_EQ(seenHosts, (std::vector<std::string>{"example.org", "new.example.org"})); // told before the change
    EXPECT_EQ(a.description(), "ben@new.example.org");
    EXPECT_NE(a, b);
}

TEST(AccessToken, ReadsATokenReply) {
    const auto token = AccessToken::fromData(
        platform::dataFromString(R"({"accessToken":"abc","expiresAt":1700000000000,"issuer":"zorvik"})"));
    EXPECT_EQ(token.token, "abc");
    EXPECT_EQ(token.expiresAt->iso8601(), "2023-11-14T22:13:20Z");
    EXPECT_EQ(token.issuer, "zorvik");
    EXPECT_EQ(token.databasePassword, std::nullopt);
    EXPECT_THROW(AccessToken::fromData(platform::dataFromString(R"({"accessToken":"abc","expiresAt":1})")),
                 platform::DecodingError);
}

TEST(ZorvikLocked, ReadsAndWritesThroughTheSharedQueue) {
    ZorvikLocked<int> box(1);
    box.modify([](int& value) { value += 41; });
    EXPECT_EQ(box.value(), 42);
    EXPECT_EQ(detail::zorvikLockQueue().label(), "ZorvikQuery.value.lock.queue");
}

} // namespace
