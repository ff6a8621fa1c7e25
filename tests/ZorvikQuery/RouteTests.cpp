/*
 * Pins the URL paths of the web service and the mapping from QueryRoute operations to them.
 * ZorvikRoute, YktRoute and UserRoute each spell the paths of one family under /api. A QueryRoute
 * is resolved together with a database: it yields a path from one of these families, or throws a
 * ZorvikQueryError when that database does not offer the operation. Several tests walk allCases
 * and compare the counts with literals, so adding an enumerator makes them fail until the
 * expectations are extended. The last test checks which routes and table a record type names
 * through ZorvikRequestable.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Catalogs/ZorvikCompositionTypeDTO.hpp"
#include "ZorvikModels/Events/ZorvikDataSetDTO.hpp"
#include "ZorvikModels/Events/ZorvikEventDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikSnapshotDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikStatusDTO.hpp"
#include "ZorvikQuery/QueryRoute.hpp"
#include "ZorvikQuery/ServiceRoutes.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace {

using namespace zorvikquery;
using platform::allCases;
using platform::enumFromText;

TEST(ServiceRoutes, PathsOfTheThreeFamilies) {
    // Most zorvik paths carry a group word such as datasets or events before the operation, but
    // updateProcessing and getStatistics have none. The last word can differ from the enumerator's
    // name: YktRoute::getSpectra ends in spectra, while YktRoute::getEvents keeps its full name.
    const std::pair<std::string, std::string> paths[] = {
        {path(ZorvikRoute::getDataSet), "/api/zorvik/datasets/getDataSet"},
        {path(ZorvikRoute::getLineTypes), "/api/zorvik/lineTypes/getLineTypes"},
        {path(ZorvikRoute::deleteCompositionType), "/api/zorvik/compositionTypes/deleteCompositionType"},
        {path(ZorvikRoute::getEvents), "/api/zorvik/events/getEvents"},
        {path(ZorvikRoute::getNumberOfStatusMatches), "/api/zorvik/statuses/getNumberOfStatusMatches"},
        {path(ZorvikRoute::deletePacket), "/api/zorvik/packets/deletePacket"},
        {path(ZorvikRoute::updateProcessing), "/api/zorvik/updateProcessing"},
        {path(ZorvikRoute::getStatistics), "/api/zorvik/getStatistics"},
        {path(YktRoute::getSpectra), "/api/ykt/spectra"},
        {path(YktRoute::getNumEvents), "/api/ykt/numEvents"},
        {path(YktRoute::getEvents), "/api/ykt/getEvents"},
        {path(UserRoute::token), "/api/user/token"},
        {path(UserRoute::permissions), "/api/user/permissions"},
    };
    for (const auto& [actual, expected] : paths) EXPECT_EQ(actual, expected);
}

TEST(ServiceRoutes, EveryPathHasItsWordsAndEndsInTheRawValue) {
    // Collecting the paths in a set exposes duplicates: two routes sharing one path would leave
    // fewer than 64 entries.
    std::set<std::string> paths;
    for (auto route : allCases<ZorvikRoute>()) {
        const auto text = path(route);
        const auto words = pathComponents(route);
        EXPECT_TRUE(text.starts_with("/api/zorvik/")) << text;
        EXPECT_TRUE(text.ends_with("/" + std::string(rawValue(route)))) << text;
        // The components number one less than the segments of the path: getDataSet has four
        // segments, api, zorvik, datasets and getDataSet, and counts three words. The two routes
        // without a group count two.
        EXPECT_EQ(words.size(), route == ZorvikRoute::updateProcessing || route == ZorvikRoute::getStatistics ? 2u : 3u);
        EXPECT_EQ(rawValue(route), platform::description(route));
        paths.insert(text);
    }
    EXPECT_EQ(allCases<ZorvikRoute>().size(), 64u);
    EXPECT_EQ(paths.size(), 64u);
    for (auto route : allCases<YktRoute>()) EXPECT_TRUE(path(route).starts_with("/api/ykt/"));
    EXPECT_EQ(allCases<YktRoute>().size(), 8u);
}

TEST(ServiceRoutes, RawValuesReadBackExactly) {
    // Reading goes by the raw value and not by the enumerator's name, so "spectra" is found and
    // "getSpectra" is not. Upper and lower case must match as well.
    EXPECT_EQ(enumFromText<YktRoute>("spectra"), YktRoute::getSpectra);
    EXPECT_EQ(enumFromText<YktRoute>("getSpectra"), std::nullopt);
    EXPECT_EQ(enumFromText<YktRoute>("getNumEvents"), std::nullopt);
    EXPECT_EQ(enumFromText<ZorvikRoute>("getDataSetCampaigns"), ZorvikRoute::getDataSetCampaigns);
    EXPECT_EQ(enumFromText<ZorvikRoute>("getdatasetcampaigns"), std::nullopt);
    EXPECT_EQ(enumFromText<UserRoute>("Token"), std::nullopt);
    EXPECT_EQ(enumFromText<ZorvikRoute>(""), std::nullopt);
    EXPECT_EQ(enumFromText<YktRoute>(""), std::nullopt);
    EXPECT_EQ(enumFromText<UserRoute>(""), std::nullopt);
}

TEST(ServiceRoutes, UserContentCodesBothKeys) {
    EXPECT_EQ(platform::JSONEncoder().encode(UserContent{"", ""}), R"({"name":"","password":""})");
    const auto decoded = platform::JSONDecoder().decode<UserContent>(std::string(R"({"name":"u","password":"p"})"));
    EXPECT_EQ(decoded.name, "u");
    EXPECT_EQ(decoded.password, "p");
    // Both keys are required, and a number is not converted to text: a missing password and a
    // password of 1 both throw.
    EXPECT_THROW(platform::JSONDecoder().decode<UserContent>(std::string(R"({"name":"u"})")), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<UserContent>(std::string(R"({"name":"u","password":1})")),
                 platform::DecodingError);
}

TEST(QueryRoutes, TheInstituteDatabaseOffersEveryOperationOfItsOwnName) {
    const auto& all = allCases<QueryRoute>();
    // Of the 65 cases three are refused and token goes to the user family, which leaves 61 that
    // must each have a ZorvikRoute of the same name.
    ASSERT_EQ(all.size(), 65u);
    for (auto route : all) {
        const std::string name(platform::description(route));
        if (route == QueryRoute::none || route == QueryRoute::getCounters || route == QueryRoute::getHKs) {
            // The call is made for its exception, so the line after it is reached only if a path
            // came back. The message spells the database ZorvikDB, without the space that its
            // description has.
            try {
                path(route, ZorvikQueryDatabase::zorvikDB);
                ADD_FAILURE() << name << " has a path";
            } catch (const ZorvikQueryError& error) {
                EXPECT_EQ(error.kind(), ZorvikQueryError::Kind::undefinedRoute);
                EXPECT_EQ(error.text(), "route " + name + " not defined for database ZorvikDB");
            }
        } else if (route == QueryRoute::token) {
            EXPECT_EQ(path(route, ZorvikQueryDatabase::zorvikDB), "/api/user/token");
        } else {
            const auto service = enumFromText<ZorvikRoute>(name);
            // A fatal assertion is needed here, since the next line dereferences the optional and
            // that is undefined when it is empty.
            ASSERT_TRUE(service) << name;
            EXPECT_EQ(path(route, ZorvikQueryDatabase::zorvikDB), path(*service));
        }
    }
}

TEST(QueryRoutes, TheSecondDatabaseOffersSevenOperations) {
    // The keys are the common operation names, and the service's own word can differ: getEventIDs
    // leads to getIDs. getCounters and getHKs have paths here although the other database refuses
    // them.
    const std::map<QueryRoute, std::string> offered{
        {QueryRoute::token, "/api/user/token"},       {QueryRoute::getEventIDs, "/api/ykt/getIDs"},
        {QueryRoute::getEvent, "/api/ykt/getEvent"},   {QueryRoute::getEvents, "/api/ykt/getEvents"},
        {QueryRoute::getStatuses, "/api/ykt/getStatuses"}, {QueryRoute::getCounters, "/api/ykt/getCounters"},
        {QueryRoute::getHKs, "/api/ykt/getHKs"},
    };
    // Walking all cases also covers the refusals: with 65 cases and 7 offered, the other 58 have
    // to throw.
    for (auto route : allCases<QueryRoute>()) {
        if (auto found = offered.find(route); found != offered.end()) {
            EXPECT_EQ(path(route, ZorvikQueryDatabase::yktDB), found->second);
            continue;
        }
        try {
            path(route, ZorvikQueryDatabase::yktDB);
            ADD_FAILURE() << platform::description(route) << " has a path";
        } catch (const ZorvikQueryError& error) {
            EXPECT_EQ(error.text(), "route " + std::string(platform::description(route)) + " not defined for database yktDB");
        }
    }
}

TEST(QueryRoutes, RouteProtocolAnswers) {
    // Value initialisation gives the enumerator with the value zero, so none has to keep that
    // value for a default route to mean no route.
    QueryRoute route{};
    EXPECT_EQ(route, QueryRoute::none);
    EXPECT_FALSE(isTokenRoute(route));
    // Changes the variable passed in, which is why the same check turns from false to true.
    setTokenRoute(route);
    EXPECT_TRUE(isTokenRoute(route));
    EXPECT_TRUE(isStatisticsRoute(QueryRoute::getStatistics));
    EXPECT_FALSE(isStatisticsRoute(QueryRoute::getStatus));
}

TEST(QueryRoutes, DatabasesCodeAsTheirNumber) {
    EXPECT_EQ(platform::description(ZorvikQueryDatabase::zorvikDB), "Zorvik DB");
    EXPECT_EQ(platform::description(ZorvikQueryDatabase::yktDB), "YKT DB");
    EXPECT_EQ(pathPrefix(ZorvikQueryDatabase::yktDB), "/ykt");
    // The JSON form is the bare number, 0 or 1. A number without a case, such as 2, is a decoding
    // error and does not become an enum value outside the declared ones.
    EXPECT_EQ(platform::JSONEncoder().encode(ZorvikQueryDatabase::yktDB), "1");
    EXPECT_EQ(platform::JSONDecoder().decode<ZorvikQueryDatabase>(std::string("0")), ZorvikQueryDatabase::zorvikDB);
    EXPECT_THROW(platform::JSONDecoder().decode<ZorvikQueryDatabase>(std::string("2")), platform::DecodingError);
}

TEST(QueryRoutes, RecordsNameTheirRoutes) {
    using E = ZorvikRequestable<zorvikmodels::ZorvikEventDTO>;
    // A record type answers nullopt for an operation it does not have: events can be queried but
    // have no route that gets all, and data sets can be counted but have no query route.
    EXPECT_EQ(E::table(), ZorvikQueryTable::event);
    EXPECT_EQ(E::queryRoute(), QueryRoute::queryEvents);
    EXPECT_EQ(E::batchInsertRoute(), QueryRoute::insertEvents);
    EXPECT_EQ(E::getAllRoute(), std::nullopt);
    using D = ZorvikRequestable<zorvikmodels::ZorvikDataSetDTO>;
    EXPECT_EQ(D::countRoute(), QueryRoute::getNumberOfMatches);
    EXPECT_EQ(D::queryRoute(), std::nullopt);
    using C = ZorvikRequestable<zorvikmodels::ZorvikCompositionTypeDTO>;
    EXPECT_EQ(C::getAllRoute(), QueryRoute::getCompositionTypes);
    using S = ZorvikRequestable<zorvikmodels::ZorvikStatusDTO>;
    // Statuses and snapshots name different housekeeping routes, getHKs and getCounters. Both
    // resolve to a path for yktDB only, so a request for them with zorvikDB throws.
    EXPECT_EQ(S::housekeepingRoute(), QueryRoute::getHKs);
    EXPECT_EQ(S::listRoute(), QueryRoute::getStatuses);
    EXPECT_EQ(ZorvikRequestable<zorvikmodels::ZorvikSnapshotDTO>::housekeepingRoute(), QueryRoute::getCounters);
    EXPECT_EQ(ZorvikRequestable<zorvikmodels::ZorvikPacketDTO>::deleteRoute(), QueryRoute::deletePacket);
    EXPECT_EQ(ZorvikRequestable<zorvikmodels::ZorvikPacketDTO>::table(), ZorvikQueryTable::packet);
}

} // namespace
