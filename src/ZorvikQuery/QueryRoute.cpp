/*
 * Turns a client operation and a database into the path of a service route, and tells for each
 * kind of service record which operations reach it. A two-argument path call picks one of two
 * switches by database; the switch translates the operation into a route of ServiceRoutes, whose
 * one-argument path overload builds the text. A pair without a translation comes back as an empty
 * optional, which becomes an undefinedRoute error. The record tables hold operations, not paths,
 * so an operation listed there can still be refused for one of the databases. All the tables are
 * constant once built.
 */
#include "ZorvikQuery/QueryRoute.hpp"

#include <fmt/format.h>

#include "ZorvikQuery/ServiceRoutes.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace zorvikquery {

namespace {

using Q = QueryRoute;
// The names under which the operations are described, as in the undefinedRoute message. The
// array's length is deduced, so the compiler does not notice an enumerator left out here: a new
// operation needs its row as well as a case in zorvikPath and, if the YKT database offers it, in
// yktPath.
constexpr platform::EnumerationCase<QueryRoute> queryRouteCases[]{
    {Q::none, "none"},
    {Q::token, "token"},
    {Q::getInstrument, "getInstrument"},
    {Q::getInstruments, "getInstruments"},
    {Q::insertInstrument, "insertInstrument"},
    {Q::deleteInstrument, "deleteInstrument"},
    {Q::getMaterials, "getMaterials"},
    {Q::insertMaterial, "insertMaterial"},
    {Q::deleteMaterial, "deleteMaterial"},
    {Q::getTargets, "getTargets"},
    {Q::insertTarget, "insertTarget"},
    {Q::deleteTarget, "deleteTarget"},
    {Q::getLineType, "getLineType"},
    {Q::getLineTypes, "getLineTypes"},
    {Q::insertLineType, "insertLineType"},
    {Q::deleteLineType, "deleteLineType"},
    {Q::getCompositionType, "getCompositionType"},
    {Q::getCompositionTypes, "getCompositionTypes"},
    {Q::insertCompositionType, "insertCompositionType"},
    {Q::deleteCompositionType, "deleteCompositionType"},
    {Q::updateProcessing, "updateProcessing"},
    {Q::getEvent, "getEvent"},
    {Q::getEventSet, "getEventSet"},
    {Q::getEventTime, "getEventTime"},
    {Q::getEventProcessing, "getEventProcessing"},
    {Q::getEvents, "getEvents"},
    {Q::queryEvents, "queryEvents"},
    {Q::simpleEventsQuery, "simpleEventsQuery"},
    {Q::getEventSetSize, "getEventSetSize"},
    {Q::getNumberOfMatches, "getNumberOfMatches"},
    {Q::insertEvent, "insertEvent"},
    {Q::insertEvents, "insertEvents"},
    {Q::updateEvent, "updateEvent"},
    {Q::updateEventTime, "updateEventTime"},
    {Q::deleteEvent, "deleteEvent"},
    {Q::getEventIDs, "getEventIDs"},
    {Q::getDataSet, "getDataSet"},
    {Q::getDataSets, "getDataSets"},
    {Q::getDataSetIDs, "getDataSetIDs"},
    {Q::insertDataSet, "insertDataSet"},
    {Q::deleteDataSet, "deleteDataSet"},
    {Q::getDataSetCampaigns, "getDataSetCampaigns"},
    {Q::getStatistics, "getStatistics"},
    {Q::getSnapshots, "getSnapshots"},
    {Q::getSnapshot, "getSnapshot"},
    {Q::querySnapshots, "querySnapshots"},
    {Q::insertSnapshot, "insertSnapshot"},
    {Q::insertSnapshots, "insertSnapshots"},
    {Q::deleteSnapshot, "deleteSnapshot"},
    {Q::getNumberOfSnapshotMatches, "getNumberOfSnapshotMatches"},
    {Q::getStatuses, "getStatuses"},
    {Q::getStatus, "getStatus"},
    {Q::queryStatuses, "queryStatuses"},
    {Q::getNumberOfStatusMatches, "getNumberOfStatusMatches"},
    {Q::insertStatus, "insertStatus"},
    {Q::insertStatuses, "insertStatuses"},
    {Q::deleteStatus, "deleteStatus"},
    {Q::getPacket, "getPacket"},
    {Q::queryPackets, "queryPackets"},
    {Q::getNumberOfPacketMatches, "getNumberOfPacketMatches"},
    {Q::insertPacket, "insertPacket"},
    {Q::insertPackets, "insertPackets"},
    {Q::deletePacket, "deletePacket"},
    {Q::getCounters, "getCounters"},
    {Q::getHKs, "getHKs"},
};

// The translation for the Zorvik database. Each operation is listed and there is no default, so
// that a compiler warning about unhandled enumerators can point to a new one. Names agree on both
// sides except for the token, which belongs to the user routes: getEvent becomes
// ZorvikRoute::getEvent and then "/api/zorvik/events/getEvent".
std::optional<std::string> zorvikPath(QueryRoute route) {
    switch (route) {
    case Q::token: return path(UserRoute::token);
    case Q::getInstrument: return path(ZorvikRoute::getInstrument);
    case Q::getInstruments: return path(ZorvikRoute::getInstruments);
    case Q::insertInstrument: return path(ZorvikRoute::insertInstrument);
    case Q::deleteInstrument: return path(ZorvikRoute::deleteInstrument);
    case Q::getMaterials: return path(ZorvikRoute::getMaterials);
    case Q::insertMaterial: return path(ZorvikRoute::insertMaterial);
    case Q::deleteMaterial: return path(ZorvikRoute::deleteMaterial);
    case Q::getTargets: return path(ZorvikRoute::getTargets);
    case Q::insertTarget: return path(ZorvikRoute::insertTarget);
    case Q::deleteTarget: return path(ZorvikRoute::deleteTarget);
    case Q::getLineType: return path(ZorvikRoute::getLineType);
    case Q::getLineTypes: return path(ZorvikRoute::getLineTypes);
    case Q::insertLineType: return path(ZorvikRoute::insertLineType);
    case Q::deleteLineType: return path(ZorvikRoute::deleteLineType);
    case Q::getCompositionType: return path(ZorvikRoute::getCompositionType);
    case Q::getCompositionTypes: return path(ZorvikRoute::getCompositionTypes);
    case Q::insertCompositionType: return path(ZorvikRoute::insertCompositionType);
    case Q::deleteCompositionType: return path(ZorvikRoute::deleteCompositionType);
    case Q::updateProcessing: return path(ZorvikRoute::updateProcessing);
    case Q::getEvent: return path(ZorvikRoute::getEvent);
    case Q::getEventSet: return path(ZorvikRoute::getEventSet);
    case Q::getEventTime: return path(ZorvikRoute::getEventTime);
    case Q::getEventProcessing: return path(ZorvikRoute::getEventProcessing);
    case Q::getEvents: return path(ZorvikRoute::getEvents);
    case Q::queryEvents: return path(ZorvikRoute::queryEvents);
    case Q::simpleEventsQuery: return path(ZorvikRoute::simpleEventsQuery);
    case Q::getEventSetSize: return path(ZorvikRoute::getEventSetSize);
    case Q::getNumberOfMatches: return path(ZorvikRoute::getNumberOfMatches);
    case Q::insertEvent: return path(ZorvikRoute::insertEvent);
    case Q::insertEvents: return path(ZorvikRoute::insertEvents);
    case Q::updateEvent: return path(ZorvikRoute::updateEvent);
    case Q::updateEventTime: return path(ZorvikRoute::updateEventTime);
    case Q::deleteEvent: return path(ZorvikRoute::deleteEvent);
    case Q::getEventIDs: return path(ZorvikRoute::getEventIDs);
    case Q::getDataSet: return path(ZorvikRoute::getDataSet);
    case Q::getDataSets: return path(ZorvikRoute::getDataSets);
    case Q::getDataSetIDs: return path(ZorvikRoute::getDataSetIDs);
    case Q::insertDataSet: return path(ZorvikRoute::insertDataSet);
    case Q::deleteDataSet: return path(ZorvikRoute::deleteDataSet);
    case Q::getDataSetCampaigns: return path(ZorvikRoute::getDataSetCampaigns);
    case Q::getStatistics: return path(ZorvikRoute::getStatistics);
    case Q::getSnapshots: return path(ZorvikRoute::getSnapshots);
    case Q::getSnapshot: return path(ZorvikRoute::getSnapshot);
    case Q::querySnapshots: return path(ZorvikRoute::querySnapshots);
    case Q::insertSnapshot: return path(ZorvikRoute::insertSnapshot);
    case Q::insertSnapshots: return path(ZorvikRoute::insertSnapshots);
    case Q::deleteSnapshot: return path(ZorvikRoute::deleteSnapshot);
    case Q::getNumberOfSnapshotMatches: return path(ZorvikRoute::getNumberOfSnapshotMatches);
    case Q::getStatuses: return path(ZorvikRoute::getStatuses);
    case Q::getStatus: return path(ZorvikRoute::getStatus);
    case Q::queryStatuses: return path(ZorvikRoute::queryStatuses);
    case Q::getNumberOfStatusMatches: return path(ZorvikRoute::getNumberOfStatusMatches);
    case Q::insertStatus: return path(ZorvikRoute::insertStatus);
    case Q::insertStatuses: return path(ZorvikRoute::insertStatuses);
    case Q::deleteStatus: return path(ZorvikRoute::deleteStatus);
    case Q::getPacket: return path(ZorvikRoute::getPacket);
    case Q::queryPackets: return path(ZorvikRoute::queryPackets);
    case Q::getNumberOfPacketMatches: return path(ZorvikRoute::getNumberOfPacketMatches);
    case Q::insertPacket: return path(ZorvikRoute::insertPacket);
    case Q::insertPackets: return path(ZorvikRoute::insertPackets);
    case Q::deletePacket: return path(ZorvikRoute::deletePacket);
    // The empty route has no path anywhere; the other two operations exist only in yktPath.
    case Q::none:
    case Q::getCounters:
    case Q::getHKs: return std::nullopt;
    }
    // Reached only by a value that is no enumerator; without it such a value would run off the end
    // of the function.
    return std::nullopt;
}

// The translation for the YKT database, which offers only a few operations. The default refuses
// the rest, so a new operation is refused here silently until it gets a case of its own.
std::optional<std::string> yktPath(QueryRoute route) {
    switch (route) {
    // The same user route as in zorvikPath: the token path is "/api/user/token" for both
    // databases.
    case Q::token: return path(UserRoute::token);
    // The one operation here whose service route has another name: getEventIDs becomes
    // "/api/ykt/getIDs".
    case Q::getEventIDs: return path(YktRoute::getIDs);
    case Q::getEvent: return path(YktRoute::getEvent);
    case Q::getEvents: return path(YktRoute::getEvents);
    case Q::getStatuses: return path(YktRoute::getStatuses);
    case Q::getCounters: return path(YktRoute::getCounters);
    case Q::getHKs: return path(YktRoute::getHKs);
    default: return std::nullopt;
    }
}

} // namespace

// Any value other than zorvikDB counts as the YKT database, as it does in path. The prefix is
// separate from the service paths: path neither adds it nor expects it. The view refers to a
// string literal and stays valid.
std::string_view pathPrefix(ZorvikQueryDatabase database) {
    return database == ZorvikQueryDatabase::zorvikDB ? "/zorvik" : "/ykt";
}

// These three functions and path below make QueryRoute satisfy the ZorvikQueryRoute concept. They
// are found by argument-dependent lookup, so they must stay in the namespace of QueryRoute. The
// concept's empty route is the default-constructed value, which is Q::none only as long as that is
// the first enumerator.
bool isTokenRoute(QueryRoute route) { return route == Q::token; }
bool isStatisticsRoute(QueryRoute route) { return route == Q::getStatistics; }
void setTokenRoute(QueryRoute& route) { route = Q::token; }

// Looks the operation up in the switch of the chosen database and throws if it finds nothing, so a
// caller never gets an empty path. getStatuses gives "/api/zorvik/statuses/getStatuses" or
// "/api/ykt/getStatuses"; queryEvents with yktDB throws "route queryEvents not defined for
// database yktDB".
std::string path(QueryRoute route, ZorvikQueryDatabase database) {
    const bool zorvik = database == ZorvikQueryDatabase::zorvikDB;
    if (auto found = zorvik ? zorvikPath(route) : yktPath(route)) return *found;
    throw ZorvikQueryError(ZorvikQueryError::Kind::undefinedRoute,
                           fmt::format("route {} not defined for database {}", platform::description(route),
                                       zorvik ? "ZorvikDB" : "yktDB"));
}

// Defines routes() for one record type. The values after the record fill RequestableRoutes by
// position: table, query, count, batch insert, insert, delete, get all, housekeeping, list. The
// eight routes share one type, so two swapped entries still compile and send requests to the wrong
// operation. The table is a local static, built once on the first call, so the returned reference
// stays valid for callers.
#define ZORVIK_ROUTES(Record, ...)                                                                  \
    const RequestableRoutes& ZorvikRequestable<zorvikmodels::Record>::routes() {                    \
        static const RequestableRoutes routes{__VA_ARGS__};                                         \
        return routes;                                                                              \
    }
using T = ZorvikQueryTable;
// Marks an operation the record does not offer. It is written out even at the end of a row, so
// that the positions stay easy to compare.
constexpr std::nullopt_t no = std::nullopt;
// Data sets are counted through the same operation as events, so their count goes to
// "/api/zorvik/events/getNumberOfMatches". Further down, the housekeeping routes of snapshots and
// statuses exist only for the YKT database, while the query, count, insert and delete routes exist
// only for the Zorvik database: a caller must pair each route with a database that offers it, or
// path throws.
ZORVIK_ROUTES(ZorvikDataSetDTO, T::dataSet, no, Q::getNumberOfMatches, no, Q::insertDataSet, Q::deleteDataSet, no, no, no)
ZORVIK_ROUTES(ZorvikCompositionTypeDTO, T::compositionType, no, no, no, Q::insertCompositionType,
              Q::deleteCompositionType, Q::getCompositionTypes, no, no)
ZORVIK_ROUTES(ZorvikLineTypeDTO, T::lineType, no, no, no, Q::insertLineType, Q::deleteLineType, Q::getLineTypes, no, no)
ZORVIK_ROUTES(ZorvikInstrumentDTO, T::instrument, no, no, no, Q::insertInstrument, Q::deleteInstrument,
              Q::getInstruments, no, no)
ZORVIK_ROUTES(ZorvikMaterialDTO, T::material, no, no, no, Q::insertMaterial, Q::deleteMaterial, Q::getMaterials, no, no)
ZORVIK_ROUTES(ZorvikTargetDTO, T::target, no, no, no, Q::insertTarget, Q::deleteTarget, Q::getTargets, no, no)
ZORVIK_ROUTES(ZorvikEventDTO, T::event, Q::queryEvents, Q::getNumberOfMatches, Q::insertEvents, Q::insertEvent,
              Q::deleteEvent, no, no, no)
ZORVIK_ROUTES(ZorvikSnapshotDTO, T::snapshot, Q::querySnapshots, Q::getNumberOfSnapshotMatches, Q::insertSnapshots,
              Q::insertSnapshot, Q::deleteSnapshot, no, Q::getCounters, no)
ZORVIK_ROUTES(ZorvikStatusDTO, T::status, Q::queryStatuses, Q::getNumberOfStatusMatches, Q::insertStatuses,
              Q::insertStatus, Q::deleteStatus, no, Q::getHKs, Q::getStatuses)
ZORVIK_ROUTES(ZorvikPacketDTO, T::packet, Q::queryPackets, Q::getNumberOfPacketMatches, Q::insertPackets,
              Q::insertPacket, Q::deletePacket, no, no, no)
#undef ZORVIK_ROUTES

} // namespace zorvikquery

// Defined here and not in the header because the table is local to this source file. It stands
// outside the namespace, as a member of a specialisation in platform must. The span refers to a
// static array and never dangles.
std::span<const platform::EnumerationCase<zorvikquery::QueryRoute>>
platform::EnumerationTraits<zorvikquery::QueryRoute>::cases() {
    return zorvikquery::queryRouteCases;
}
