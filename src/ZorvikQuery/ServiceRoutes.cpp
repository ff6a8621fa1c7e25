/*
 * Builds the URL paths of the service's three route families and codes the user's name and
 * password. For each family one table pairs a route with its raw value and an optional resource
 * word. The enumeration cases are derived from that table and handed to the platform through
 * EnumerationTraits; rawValue reads them back through platform::description. A path is then the
 * family's fixed words, the resource word if there is one, and the raw value.
 */
#include "ZorvikQuery/ServiceRoutes.hpp"

#include <array>

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikquery {

namespace {

// One table row. Only the Zorvik family reads the resource word; in the other two tables a word
// filled in there would have no effect on the path.
template <typename E> struct RouteEntry {
    E value;
    std::string_view text;     // raw value
    std::string_view resource; // path word between the service words and the raw value, or empty
};

using R = ZorvikRoute;
// The rows must stand in the order of the enumerators, counted from 0, because pathComponents uses
// the route's value as the index. The size is fixed at 64: a row too many does not compile, but
// with a row too few the last one would be zero-filled, with empty text. When adding a route,
// raise the size and insert the row at the enumerator's position.
constexpr std::array<RouteEntry<ZorvikRoute>, 64> zorvikTable{{
    {R::getDataSet, "getDataSet", "datasets"},
    {R::getDataSets, "getDataSets", "datasets"},
    {R::getDataSetIDs, "getDataSetIDs", "datasets"},
    {R::getDataSetCampaigns, "getDataSetCampaigns", "datasets"},
    {R::insertDataSet, "insertDataSet", "datasets"},
    {R::deleteDataSet, "deleteDataSet", "datasets"},
    {R::getMaterials, "getMaterials", "materials"},
    {R::getMaterial, "getMaterial", "materials"},
    {R::insertMaterial, "insertMaterial", "materials"},
    {R::deleteMaterial, "deleteMaterial", "materials"},
    {R::getTargets, "getTargets", "targets"},
    {R::getTarget, "getTarget", "targets"},
    {R::insertTarget, "insertTarget", "targets"},
    {R::deleteTarget, "deleteTarget", "targets"},
    {R::getLineType, "getLineType", "lineTypes"},
    {R::getLineTypes, "getLineTypes", "lineTypes"},
    {R::insertLineType, "insertLineType", "lineTypes"},
    {R::deleteLineType, "deleteLineType", "lineTypes"},
    {R::getCompositionType, "getCompositionType", "compositionTypes"},
    {R::getCompositionTypes, "getCompositionTypes", "compositionTypes"},
    {R::insertCompositionType, "insertCompositionType", "compositionTypes"},
    {R::deleteCompositionType, "deleteCompositionType", "compositionTypes"},
    {R::getInstruments, "getInstruments", "instruments"},
    {R::getInstrument, "getInstrument", "instruments"},
    {R::insertInstrument, "insertInstrument", "instruments"},
    {R::deleteInstrument, "deleteInstrument", "instruments"},
    {R::getEvents, "getEvents", "events"},
    {R::getEvent, "getEvent", "events"},
    {R::getEventSet, "getEventSet", "events"},
    {R::getEventIDs, "getEventIDs", "events"},
    {R::getEventTime, "getEventTime", "events"},
    {R::getEventProcessing, "getEventProcessing", "events"},
    {R::queryEvents, "queryEvents", "events"},
    {R::simpleEventsQuery, "simpleEventsQuery", "events"},
    {R::getEventSetSize, "getEventSetSize", "events"},
    {R::getNumberOfMatches, "getNumberOfMatches", "events"},
    {R::insertEvent, "insertEvent", "events"},
    {R::insertEvents, "insertEvents", "events"},
    {R::updateEvent, "updateEvent", "events"},
    {R::updateEventTime, "updateEventTime", "events"},
    {R::updateEvents, "updateEvents", "events"},
    {R::deleteEvent, "deleteEvent", "events"},
    {R::updateProcessing, "updateProcessing", ""},
    {R::getSnapshots, "getSnapshots", "snapshots"},
    {R::getSnapshot, "getSnapshot", "snapshots"},
    {R::querySnapshots, "querySnapshots", "snapshots"},
    {R::getNumberOfSnapshotMatches, "getNumberOfSnapshotMatches", "snapshots"},
    {R::insertSnapshot, "insertSnapshot", "snapshots"},
    {R::insertSnapshots, "insertSnapshots", "snapshots"},
    {R::deleteSnapshot, "deleteSnapshot", "snapshots"},
    {R::getStatuses, "getStatuses", "statuses"},
    {R::getStatus, "getStatus", "statuses"},
    {R::queryStatuses, "queryStatuses", "statuses"},
    {R::getNumberOfStatusMatches, "getNumberOfStatusMatches", "statuses"},
    {R::insertStatus, "insertStatus", "statuses"},
    {R::insertStatuses, "insertStatuses", "statuses"},
    {R::deleteStatus, "deleteStatus", "statuses"},
    {R::getPacket, "getPacket", "packets"},
    {R::queryPackets, "queryPackets", "packets"},
    {R::getNumberOfPacketMatches, "getNumberOfPacketMatches", "packets"},
    {R::insertPacket, "insertPacket", "packets"},
    {R::insertPackets, "insertPackets", "packets"},
    {R::deletePacket, "deletePacket", "packets"},
    {R::getStatistics, "getStatistics", ""},
}};

using Y = YktRoute;
// Two raw values differ from their case names.
constexpr std::array<RouteEntry<YktRoute>, 8> yktTable{{
    {Y::getIDs, "getIDs", ""}, {Y::getEvent, "getEvent", ""}, {Y::getEvents, "getEvents", ""},
    {Y::getSpectra, "spectra", ""}, {Y::getNumEvents, "numEvents", ""}, {Y::getCounters, "getCounters", ""},
    {Y::getHKs, "getHKs", ""}, {Y::getStatuses, "getStatuses", ""},
}};

using U = UserRoute;
constexpr std::array<RouteEntry<UserRoute>, 2> userTable{{{U::token, "token", ""}, {U::permissions, "permissions", ""}}};

// The text column becomes the case names at compile time, so a raw value is written only once.
// Being constants, the lists are ready before any dynamic initialisation that asks for them.
constexpr auto zorvikCases = platform::enumerationCases(zorvikTable, &RouteEntry<ZorvikRoute>::text);
constexpr auto yktCases = platform::enumerationCases(yktTable, &RouteEntry<YktRoute>::text);
constexpr auto userCases = platform::enumerationCases(userTable, &RouteEntry<UserRoute>::text);

// Puts a slash before each word and before the raw value, with none at the end: {"api", "zorvik",
// "datasets"} and "getDataSet" give "/api/zorvik/datasets/getDataSet". Nothing is percent-encoded,
// so the tables must hold words that are valid in a URL path as they stand.
std::string joinedPath(const std::vector<std::string>& components, std::string_view raw) {
    std::string result;
    for (const auto& word : components) result += "/" + word;
    result += "/";
    result += raw;
    return result;
}

} // namespace

// The raw value is the description of the case, so the text in the tables is part of the service's
// URLs and not merely a label: changing it changes the path requested.
std::string_view rawValue(ZorvikRoute route) { return platform::description(route); }
std::string_view rawValue(YktRoute route) { return platform::description(route); }
std::string_view rawValue(UserRoute route) { return platform::description(route); }

std::vector<std::string> pathComponents(ZorvikRoute route) {
    std::vector<std::string> words{"api", "zorvik"};
    // Needs a value below 64 and a table in enumerator order; a misplaced row would put another
    // route's resource word into the path.
    const auto resource = zorvikTable[static_cast<std::size_t>(route)].resource;
    // Skipping the empty word avoids a double slash: updateProcessing gives
    // "/api/zorvik/updateProcessing".
    if (!resource.empty()) words.emplace_back(resource);
    return words;
}
// The words are the same for every route of the family, so the argument only selects the overload.
// getSpectra thus becomes "/api/ykt/spectra".
std::vector<std::string> pathComponents(YktRoute) { return {"api", "ykt"}; }
std::vector<std::string> pathComponents(UserRoute) { return {"api", "user"}; }

std::string path(ZorvikRoute route) { return joinedPath(pathComponents(route), rawValue(route)); }
std::string path(YktRoute route) { return joinedPath(pathComponents(route), rawValue(route)); }
std::string path(UserRoute route) { return joinedPath(pathComponents(route), rawValue(route)); }

namespace {
// The coded keys of the credentials, shared by encode and decode so that the two agree.
constexpr auto userContentFields = std::make_tuple(zorvikmodels::detail::field("name", &UserContent::name),
                                                   zorvikmodels::detail::field("password", &UserContent::password));
} // namespace

void UserContent::encode(platform::Encoder& encoder) const {
    zorvikmodels::detail::encodeRecord(encoder, *this, userContentFields);
}

UserContent UserContent::decode(platform::Decoder& decoder) {
    return zorvikmodels::detail::decodeRecord<UserContent>(decoder, userContentFields);
}

} // namespace zorvikquery

using namespace zorvikquery;

// These definitions give the platform's enumeration functions, and through them rawValue, access
// to lists that are local to this source file. The spans refer to static arrays and stay valid.
std::span<const platform::EnumerationCase<ZorvikRoute>> platform::EnumerationTraits<ZorvikRoute>::cases() {
    return zorvikCases;
}
std::span<const platform::EnumerationCase<YktRoute>> platform::EnumerationTraits<YktRoute>::cases() {
    return yktCases;
}
std::span<const platform::EnumerationCase<UserRoute>> platform::EnumerationTraits<UserRoute>::cases() {
    return userCases;
}
