#include <gtest/gtest.h>

#include "QueryTestSupport.hpp"

#include <cmath>
#include <limits>

#include "LogCapture.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "ZorvikQuery/ZorvikRequestBuilder.hpp"

namespace {

using namespace zorvikquery;
using querytests::failureKind;
using K = ZorvikQueryError::Kind;
using Builder = ZorvikRequestBuilder<QueryRoute>;
using T = ZorvikQueryTable;
using Op = ZorvikQueryOperator;


/// Spacecraft clock: seconds since 2021-06-01, plus a fraction of a tick.
class FakeSpice : public ZorvikQuerySpice {
public:
    explicit FakeSpice(double offset = 0.0) : offset_(offset) {}
    std::optional<double> sclk(platform::Date date) const override {
        return date.timeIntervalSince1970() - 1622505600.0 + offset_;
    }

private:
    double offset_;
};

Builder builder(ZorvikQueryDatabase database = ZorvikQueryDatabase::zorvikDB, std::string host = "localhost",
                std::shared_ptr<const ZorvikQuerySpice> spice = std::make_shared<FakeSpice>()) {
    return Builder(database, std::move(host), 9000, "anna", querytests::loopbackDefaults(), std::move(spice));
}


const char* const uuidText = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
platform::UUID sampleUUID() { return *platform::UUID::fromString(uuidText); }

TEST(TokenRequest, BasicAuthorizationToTheTokenRoute) {
    auto b = builder();
    b.databasePassword("p").databaseUser("u").timeInterval(5);
    const auto request = b.tokenRequest();
    EXPECT_EQ(request.url, "http://127.0.0.1:9000/api/user/token");
    EXPECT_EQ(request.httpMethod, "GET");
    EXPECT_EQ(request.headers, (decltype(request.headers){{"authorization", "Basic dTpw"}}));
    EXPECT_EQ(request.timeoutInterval, 60.0);
    EXPECT_FALSE(request.httpBody);
    // The token route has one path for both databases.
    EXPECT_EQ(builder(ZorvikQueryDatabase::yktDB).databasePassword("p").tokenRequest().url, request.url);
}

TEST(TokenRequest, AnEmptyPasswordIsSent) {
    EXPECT_EQ(builder().databasePassword("").tokenRequest().value("Authorization"),
              "Basic " + platform::base64Encode(platform::dataFromString("anna:")));
}

TEST(TokenRequest, MissingCredentialsAndServers) {
    testsupport::LogCapture log("ZorvikQuery", "ZorvikRequestBuilder");
    EXPECT_EQ(failureKind([] {
                  Builder(ZorvikQueryDatabase::zorvikDB, "localhost", 1, std::nullopt, querytests::loopbackDefaults(), nullptr)
                      .tokenRequest();
              }),
              K::undefinedUser);
    EXPECT_EQ(failureKind([] { builder().tokenRequest(); }), K::undefinedPassword);
    EXPECT_EQ(failureKind([] { builder(ZorvikQueryDatabase::zorvikDB, "bad host").databasePassword("p").tokenRequest(); }),
              K::invalidServerURL);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error|No user provided.", "error|No password provided.",
                                                    "error|Invalid server URL!"}));
}

TEST(TokenRequest, CredentialsThatAreNoTextNeverReachTheLogOrTheError) {
    testsupport::LogCapture log("ZorvikQuery", "ZorvikRequestBuilder");
    try {
        builder().databasePassword("secret\xFF").tokenRequest();
        FAIL() << "built";
    } catch (const ZorvikQueryError& error) {
        EXPECT_EQ(error.kind(), K::failedBase64Encoding);
        EXPECT_EQ(error.text(), "anna:************");
    }
    for (const auto& line : log.messages()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(DataRequest, TheTokenRouteWinsOverEverything) {
    auto b = builder();
    b.databasePassword("p").content(std::vector<int>{1}).uuid(sampleUUID()).filter(ZorvikQueryRelation::and_, {}, {});
    const auto request = b.request(QueryRoute::token);
    EXPECT_EQ(request.value("authorization"), "Basic " + platform::base64Encode(platform::dataFromString("anna:p")));
    EXPECT_EQ(request.httpMethod, "GET");
}

TEST(DataRequest, StatisticsHaveNoQuery) {
    auto b = builder();
    b.token("t").page(2).per(50).uuid(sampleUUID());
    const auto request = b.request(QueryRoute::getStatistics);
    EXPECT_EQ(request.url, "http://127.0.0.1:9000/api/zorvik/getStatistics");
    EXPECT_EQ(request.headers, (decltype(request.headers){{"accept", "application/json"}, {"authorization", "Bearer t"}}));
    EXPECT_EQ(request.timeoutInterval, 600.0);
}

TEST(DataRequest, ContentMakesAPost) {
    struct Body {
        platform::Date when;
        void encode(platform::Encoder& encoder) const { encoder.container().encode("when", when); }
    };
    auto b = builder();
    b.token("t").timeInterval(5).page(1).per(2).filter(ZorvikQueryRelation::and_, {}, {});
    b.content(Body{platform::Date::fromTimeIntervalSince1970(1700000000.5)});
    const auto request = b.request(QueryRoute::insertEvent);
    EXPECT_EQ(request.url, "http://127.0.0.1:9000/api/zorvik/events/insertEvent");
    EXPECT_EQ(request.httpMethod, "POST");
    EXPECT_EQ(request.headers,
              (decltype(request.headers){{"content-type", "application/json"}, {"authorization", "Bearer t"}}));
    EXPECT_EQ(request.timeoutInterval, 5.0);
    ASSERT_TRUE(request.httpBody);
    EXPECT_EQ(std::string(request.httpBody->begin(), request.httpBody->end()), R"({"when":1700000000500})");
}

TEST(DataRequest, ContentThatCannotBeEncodedKeepsTheOldBody) {
    auto b = builder();
    b.token("t").content(std::vector<double>{1.0});
    EXPECT_EQ(failureKind([&] { b.content(std::vector<double>{std::nan("")}); }), K::failedJSONEncoding);
    const auto body = *b.request(QueryRoute::insertEvent).httpBody;
    EXPECT_EQ(std::string(body.begin(), body.end()), "[1.0]");
}

TEST(DataRequest, QueryItemsFollowThePagingItems) {
    struct Case {
        std::function<void(Builder&)> configure;
        std::string query;
    };
    const std::string uuids = "%5B%220A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9%22%5D";
    const Case cases[] = {
        {[](Builder& b) { b.page(2).per(50).uuid(sampleUUID()); }, std::string("?page=2&per=50&uuid=") + uuidText},
        {[](Builder& b) { b.page(2).uuid(sampleUUID()); }, std::string("?uuid=") + uuidText},
        {[](Builder& b) { b.queryItems({}); }, ""},
        {[](Builder& b) { b.page(1).per(5).queryItems({{"a", "b"}}).id(7); }, "?page=1&per=5&a=b"},
        {[](Builder& b) { b.uuids({sampleUUID()}).uuid(sampleUUID()); }, std::string("?uuid=") + uuidText},
        {[](Builder& b) { b.uuids({sampleUUID()}).index(3); }, "?uuids=" + uuids + "&index=3"},
        {[](Builder& b) { b.uuids({sampleUUID()}).index(3).index(std::nullopt); }, "?uuids=" + uuids},
        {[](Builder& b) { b.id(-7); }, "?id=-7"},
    };
    for (const auto& c : cases) {
        auto b = builder();
        b.token("t");
        c.configure(b);
        EXPECT_EQ(b.request(QueryRoute::getEvent).url, "http://127.0.0.1:9000/api/zorvik/events/getEvent" + c.query);
    }
}

TEST(DataRequest, AFilterTravelsAsJSON) {
    auto b = builder();
    b.token("t").filter(ZorvikQueryRelation::or_, {{T::event, "eventTime", Op::greaterThan, "x y"}}, {});
    const std::string json =
        R"({"constraints":[{"field":"eventTime","operator":2,"table":2,"value":"x y"}],"relation":1,"subFilters":[]})";
    EXPECT_EQ(b.request(QueryRoute::queryEvents).url,
              "http://127.0.0.1:9000/api/zorvik/events/queryEvents?filter=" + percentEncoded(json));
}

TEST(DataRequest, MissingPiecesAndTheirOrder) {
    testsupport::LogCapture log("ZorvikQuery", "ZorvikRequestBuilder");
    EXPECT_EQ(failureKind([] { builder().token("t").request(QueryRoute::getEvent); }), K::invalidData);
    EXPECT_EQ(failureKind([] { builder().id(1).request(QueryRoute::getEvent); }), K::undefinedAccessToken);
    // A GET checks the URL first, a POST the token.
    EXPECT_EQ(failureKind([] { builder(ZorvikQueryDatabase::zorvikDB, "a/b").id(1).request(QueryRoute::getEvent); }),
              K::invalidServerURL);
    EXPECT_EQ(failureKind([] {
                  builder(ZorvikQueryDatabase::zorvikDB, "a/b").content(1).request(QueryRoute::insertEvent);
              }),
              K::undefinedAccessToken);
    EXPECT_EQ(failureKind([] { builder().token("t").id(1).request(QueryRoute::getHKs); }), K::undefinedRoute);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"error|Insufficient data for building request.", "error|Undefined server access token.",
                                        "error|Invalid server URL!", "error|Undefined server access token."}));
}

ZorvikQueryConstraint eventTime(Op op, const char* value) { return {T::event, "eventTime", op, value}; }

TEST(TimeRange, JulianDaysForTheSecondService) {
    auto b = builder(ZorvikQueryDatabase::yktDB);
    b.token("t").timeIsJD(true).page(1).per(10);
    b.filter(ZorvikQueryRelation::and_,
             {eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00Z"), eventTime(Op::lessThan, "2021-06-02T12:00:00Z"),
              {T::event, "other", Op::lessThan, "garbage"}},
             {});
    EXPECT_EQ(b.request(QueryRoute::getEvents).url,
              "http://127.0.0.1:9000/api/ykt/getEvents?page=1&per=10&startJD=2459366.5&endJD=2459368.0");
}

TEST(TimeRange, SpacecraftClockRoundedHalfAwayFromZero) {
    const std::pair<double, std::string> cases[] = {{12.5, "startsclk=13&endsclk=86413"}, {-12.5, "startsclk=-13&endsclk=86388"}};
    for (const auto& [offset, query] : cases) {
        auto b = builder(ZorvikQueryDatabase::yktDB, "localhost", std::make_shared<FakeSpice>(offset));
        b.token("t").filter(ZorvikQueryRelation::and_,
                            {eventTime(Op::greaterThan, "2021-06-01T00:00:00Z"),
                             eventTime(Op::lessThanOrEqual, "2021-06-02T00:00:00Z")},
                            {});
        EXPECT_EQ(b.request(QueryRoute::getEvents).url, "http://127.0.0.1:9000/api/ykt/getEvents?" + query);
    }
}

TEST(TimeRange, IncompleteRangesAndFailedConversions) {
    const auto kind = [](std::vector<ZorvikQueryConstraint> constraints, std::shared_ptr<const ZorvikQuerySpice> spice) {
        return failureKind([&] {
            auto b = builder(ZorvikQueryDatabase::yktDB, "localhost", spice);
            b.token("t").filter(ZorvikQueryRelation::and_, constraints, {}).request(QueryRoute::getEvents);
        });
    };
    const auto fake = std::make_shared<FakeSpice>();
    EXPECT_EQ(kind({eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00Z")}, fake), K::missingData);
    EXPECT_EQ(kind({eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00.000Z"),
                    eventTime(Op::lessThan, "2021-06-02T00:00:00Z")},
                   fake),
              K::missingData);
    EXPECT_EQ(kind({eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00Z"), eventTime(Op::lessThan, "2021-06-02T00:00:00Z"),
                    eventTime(Op::lessThan, "later")},
                   fake),
              K::missingData);
    EXPECT_EQ(kind({eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00Z"), eventTime(Op::lessThan, "2021-06-02T00:00:00Z")},
                   std::make_shared<NoSpice>()),
              K::timeConversionError);
    EXPECT_EQ(kind({eventTime(Op::greaterThanOrEqual, "2021-06-01T00:00:00Z"), eventTime(Op::lessThan, "2021-06-02T00:00:00Z")},
                   std::make_shared<FakeSpice>(std::numeric_limits<double>::infinity())),
              K::timeConversionError);
}

TEST(TimeRange, ClockRoundingStaysInRange) {
    EXPECT_EQ(roundedClockValue(12.5), 13);
    EXPECT_EQ(roundedClockValue(-12.5), -13);
    EXPECT_EQ(roundedClockValue(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 9223372036854775808.0, -1e19})
        EXPECT_THROW(roundedClockValue(bad), ZorvikQueryError) << bad;
}

TEST(TimeRange, JulianDates) {
    EXPECT_EQ(julianDate(*platform::Date::fromISO8601("2000-01-01T12:00:00Z")), 2451545.0);
    EXPECT_EQ(julianDate(*platform::Date::fromISO8601("2000-01-01T00:00:00Z")), 2451544.5);
    EXPECT_EQ(julianDate(*platform::Date::fromISO8601("1858-11-17T00:00:00Z")), 2400000.5);
    EXPECT_EQ(julianDate(platform::Date(std::nan(""))), std::nullopt);
    EXPECT_EQ(platform::numberText(*julianDate(*platform::Date::fromISO8601("2000-01-01T12:00:00Z"))), "2451545.0");
}

TEST(RequestBuilder, FormatterWritesMilliseconds) {
    EXPECT_EQ(builder().formatter().string(*platform::Date::fromISO8601("2021-06-01T00:00:00Z")), "2021-06-01T00:00:00.000Z");
    EXPECT_EQ(builder().formatter().string(platform::Date::fromTimeIntervalSince1970(-0.25)), "1969-12-31T23:59:59.750Z");
}

} // namespace
