#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikQuery/ZorvikQueryFilter.hpp"

namespace {

using namespace zorvikquery;
using T = ZorvikQueryTable;
using Op = ZorvikQueryOperator;

ZorvikQueryConstraint eventTimeFrom(const char* value) {
    return ZorvikQueryConstraint(T::event, "eventTime", Op::greaterThanOrEqual, value);
}

TEST(QueryFilter, JSONFormUsesRawNumbers) {
    const ZorvikQueryFilter filter{ZorvikQueryRelation::or_, {eventTimeFrom("2021-06-01T00:00:00Z")}, {}};
    const auto json = nlohmann::json::parse(*filter.jsonString());
    EXPECT_EQ(json["relation"], 1);
    EXPECT_EQ(json["constraints"][0]["table"], 2);
    EXPECT_EQ(json["constraints"][0]["operator"], 3);
    EXPECT_EQ(json["constraints"][0]["field"], "eventTime");
    EXPECT_EQ(json["constraints"][0]["value"], "2021-06-01T00:00:00Z");
    EXPECT_TRUE(json["subFilters"].is_array() && json["subFilters"].empty());
    EXPECT_EQ(platform::JSONDecoder().decode<ZorvikQueryFilter>(json), filter);
}

TEST(QueryFilter, NestedFiltersReadBack) {
    const ZorvikQueryFilter inner{ZorvikQueryRelation::and_, {{T::packet, "apid", Op::equal, std::int64_t{3}}}, {}};
    const ZorvikQueryFilter outer{ZorvikQueryRelation::or_, {}, {inner, inner}};
    EXPECT_EQ(platform::JSONDecoder().decode<ZorvikQueryFilter>(*outer.jsonString()), outer);
}

TEST(QueryFilter, DecodingNeedsEveryKeyAndKnownNumbers) {
    const char* bad[] = {
        R"({"relation":0,"constraints":[{"table":2,"field":"f","operator":9,"value":"v"}],"subFilters":[]})",
        R"({"relation":0,"constraints":[]})",
        R"({"relation":2,"constraints":[],"subFilters":[]})",
        R"({"relation":0,"constraints":[{"table":15,"field":"f","operator":0,"value":"v"}],"subFilters":[]})",
        R"({"relation":0,"constraints":[{"table":1,"field":"f","operator":0,"value":1}],"subFilters":[]})",
    };
    for (const char* json : bad)
        EXPECT_THROW(platform::JSONDecoder().decode<ZorvikQueryFilter>(std::string(json)), platform::DecodingError)
            << json;
}

TEST(QueryFilter, TextForm) {
    const ZorvikQueryConstraint a(T::event, "a", Op::notEqual, "1");
    const ZorvikQueryConstraint b(T::dataSet, "b", Op::lessThanOrEqual, "2");
    const ZorvikQueryConstraint c(T::line, "c", Op::contains, "3");
    EXPECT_EQ(a.description(), "event:a \u2260 1");
    EXPECT_EQ(eventTimeFrom("2021-06-01T00:00:00Z").description(), "event:eventTime \u2265 2021-06-01T00:00:00Z");
    const ZorvikQueryFilter sub{ZorvikQueryRelation::and_, {c}, {}};
    EXPECT_EQ((ZorvikQueryFilter{ZorvikQueryRelation::or_, {a, b}, {sub}}.description()),
              "(event:a \u2260 1 | dataSet:b \u2264 2)(line:c \u2282 3)");
    EXPECT_EQ((ZorvikQueryFilter{ZorvikQueryRelation::and_, {a, b}, {}}.description()),
              "(event:a \u2260 1 & dataSet:b \u2264 2)");
    EXPECT_EQ((ZorvikQueryFilter{ZorvikQueryRelation::and_, {}, {sub, sub}}.description()),
              "(line:c \u2282 3)(line:c \u2282 3)");
    EXPECT_EQ(ZorvikQueryFilter{}.description(), "");
}

TEST(QueryFilter, ValueTexts) {
    const auto value = [](auto v) { return ZorvikQueryConstraint(T::event, "f", Op::equal, v).value(); };
    EXPECT_EQ(value(std::int64_t{-42}), "-42");
    EXPECT_EQ(value(1.0), "1.0");
    EXPECT_EQ(value(0.1), "0.1");
    EXPECT_EQ(value(std::vector<std::int64_t>{1, 2, 3}), "1, 2, 3");
    EXPECT_EQ(value(std::vector<double>{0.5, 2.0}), "0.5, 2.0");
    EXPECT_EQ(value(std::vector<std::int64_t>{}), "");
    const auto u = *platform::UUID::fromString("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    EXPECT_EQ(value(std::vector<platform::UUID>{u, u}),
              "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9, 0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
}

TEST(QueryFilter, DatesUseTheShortDateOfTheEnvironment) {
    // The C locale's short date in UTC: month/day/year of two digits each, no time.
    const char* savedTZ = std::getenv("TZ");
    const std::string restoreTZ = savedTZ ? savedTZ : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const char* savedLang = std::getenv("LC_ALL");
    const std::string restoreLang = savedLang ? savedLang : "";
    setenv("LC_ALL", "C", 1);
    const auto date = *platform::Date::fromISO8601("2021-06-01T23:30:00Z");
    EXPECT_EQ(ZorvikQueryConstraint(T::event, "eventTime", Op::equal, date).value(), "06/01/21");
    EXPECT_EQ(ZorvikQueryConstraint(T::event, "eventTime", Op::equal, std::vector<platform::Date>{date, date}).value(),
              "06/01/21, 06/01/21");
    if (savedLang) setenv("LC_ALL", restoreLang.c_str(), 1); else unsetenv("LC_ALL");
    if (savedTZ) setenv("TZ", restoreTZ.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(QueryFilter, EnumerationsHaveTheirSymbols) {
    EXPECT_EQ(platform::description(Op::approximate), "\u2248");
    EXPECT_EQ(platform::description(Op::subset), "~");
    EXPECT_EQ(platform::description(ZorvikQueryRelation::or_), "|");
    EXPECT_EQ(platform::description(T::waveformDefinition), "waveformDefinition");
    EXPECT_EQ(platform::enumFromRawValue<T>(14), T::packet);
    EXPECT_EQ(platform::enumFromRawValue<T>(15), std::nullopt);
    EXPECT_EQ(platform::allCases<Op>().size(), 9u);
}

TEST(QueryFilter, UTF8Validation) {
    EXPECT_TRUE(isValidUTF8("plain \u2265 \U0001F600"));
    EXPECT_FALSE(isValidUTF8("\xC3"));
    EXPECT_FALSE(isValidUTF8("\xC0\xAF"));     // overlong "/"
    EXPECT_FALSE(isValidUTF8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(isValidUTF8("\xFF"));
}

} // namespace
