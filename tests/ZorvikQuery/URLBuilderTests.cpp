/*
 * Pins how a server name, an optional port and a route become a query URL. The first test checks
 * the loopback defaults alone; the others pass them to the builder, whose setters can be chained
 * before url() assembles the text. Failure takes two forms: url() throws ZorvikQueryError for a
 * route the database does not offer, and returns nullopt when the host or port cannot form a URL.
 */
#include <gtest/gtest.h>

#include "QueryTestSupport.hpp"

#include "ZorvikQuery/ZorvikQueryError.hpp"
#include "ZorvikQuery/ZorvikURLBuilder.hpp"

namespace {

using namespace zorvikquery;


using Builder = ZorvikURLBuilder<QueryRoute>;

TEST(QueryDefaults, LocalAndRealServers) {
    const auto d = querytests::loopbackDefaults();
    EXPECT_TRUE(d.isLocalhost("localhost"));
    EXPECT_TRUE(d.isLocalhost("127.0.0.1"));
    // The match is case-sensitive, so "LocalHost" is treated as a real server throughout: https,
    // and no label of its own.
    EXPECT_FALSE(d.isLocalhost("LocalHost"));
    EXPECT_EQ(d.scheme("localhost"), "http");
    EXPECT_EQ(d.scheme("LocalHost"), "https");
    EXPECT_EQ(d.host("localhost"), "127.0.0.1");
    EXPECT_EQ(d.host("example.net"), "example.net");
    EXPECT_EQ(d.port("localhost", 9000), 9000);
    EXPECT_EQ(d.port("localhost", std::nullopt), 8080);
    // A port given for a real server is dropped, which is why 9000 never shows up in the https
    // URLs below.
    EXPECT_EQ(d.port("example.net", 9000), std::nullopt);
    EXPECT_EQ(d.serverLabel("localhost"), "debugserver");
    EXPECT_EQ(d.serverLabel("zorvik.example.org"), "zorvik");
    EXPECT_EQ(d.serverLabel("LocalHost"), "none");
}

TEST(URLBuilder, LocalServerGetsPlainHTTPOnItsPort) {
    EXPECT_EQ(Builder("localhost", 9000, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(),
              "http://127.0.0.1:9000/api/zorvik/events/getEvents");
}

TEST(URLBuilder, RealServersGetHTTPSOnTheStandardPort) {
    EXPECT_EQ(Builder("example.net", 9000, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(),
              "https://example.net/api/zorvik/events/getEvents");
    EXPECT_EQ(Builder(std::nullopt, std::nullopt, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(),
              "https://zorvik.example.org/api/zorvik/events/getEvents");
    EXPECT_EQ(Builder("LocalHost", 9000, querytests::loopbackDefaults()).route(QueryRoute::getStatistics).url(),
              "https://LocalHost/api/zorvik/getStatistics");
}

TEST(URLBuilder, QueryItemsInOrderAndEncoded) {
    Builder builder("localhost", std::nullopt, querytests::loopbackDefaults());
    // An empty item list must not leave a trailing "?".
    builder.route(QueryRoute::getEvent).queryItems({});
    EXPECT_EQ(builder.url(), "http://127.0.0.1:8080/api/zorvik/events/getEvent");
    // An item without a value becomes its bare name, with no "=". Encoding works on UTF-8 bytes,
    // so é turns into %C3%A9.
    builder.queryItems({{"uuid", "A-1"}, {"flag", std::nullopt}, {"filter", R"({"a":"b c&d=é/?#+"})"}});
    EXPECT_EQ(builder.url(), "http://127.0.0.1:8080/api/zorvik/events/getEvent?uuid=A-1&flag&"
                             "filter=%7B%22a%22%3A%22b%20c%26d%3D%C3%A9%2F%3F%23%2B%22%7D");
}

TEST(URLBuilder, RoutesTheDatabaseDoesNotOfferThrow) {
    EXPECT_THROW(Builder("localhost", 1, querytests::loopbackDefaults()).route(QueryRoute::getCounters).url(), ZorvikQueryError);
    for (auto database : {ZorvikQueryDatabase::zorvikDB, ZorvikQueryDatabase::yktDB}) {
        Builder builder("localhost", 1, querytests::loopbackDefaults());
        builder.database(database);
        EXPECT_THROW(builder.url(), ZorvikQueryError);
        // The token route does not depend on the database: the builder that has just thrown still
        // yields a URL.
        EXPECT_EQ(builder.tokenRoute().url(), "http://127.0.0.1:1/api/user/token");
    }
}

TEST(URLBuilder, HostsThatWouldChangeTheURLFormNone) {
    for (const char* host : {"", "evil.example/x", "user@example.org", "example.org:444", "a b", "example.org?q",
                             "example.org#f", "[::1"})
        EXPECT_EQ(Builder(host, 1, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(), std::nullopt) << host;
    // A closed bracket literal is accepted, but it is not a local name, so it gets https and loses
    // port 1.
    EXPECT_EQ(Builder("[::1]", 1, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(), "https://[::1]/api/zorvik/events/getEvents");
    // 70000 exceeds the largest port, 65535. The host has to be local here, since other hosts
    // ignore the port.
    EXPECT_EQ(Builder("localhost", 70000, querytests::loopbackDefaults()).route(QueryRoute::getEvents).url(), std::nullopt);
}

} // namespace
