#pragma once

// The two service databases and the client's operations, each mapped per database to the path
// of a service route (or refused), and the routes each kind of service record is reached by.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "ZorvikQuery/ZorvikQueryFilter.hpp"

namespace zorvikmodels {
struct ZorvikDataSetDTO;
struct ZorvikCompositionTypeDTO;
struct ZorvikLineTypeDTO;
struct ZorvikInstrumentDTO;
struct ZorvikMaterialDTO;
struct ZorvikTargetDTO;
struct ZorvikEventDTO;
struct ZorvikSnapshotDTO;
struct ZorvikStatusDTO;
struct ZorvikPacketDTO;
} // namespace zorvikmodels

namespace zorvikquery {

enum class ZorvikQueryDatabase : std::int64_t { zorvikDB = 0, yktDB = 1 };

/// "/zorvik" or "/ykt".
std::string_view pathPrefix(ZorvikQueryDatabase database);

/// The route types of the URL and request builders: a default-constructed value is the empty
/// route, and the free functions isTokenRoute, isStatisticsRoute, setTokenRoute and
/// path(route, database) (throwing ZorvikQueryError undefinedRoute) are found for it.
template <typename R>
concept ZorvikQueryRoute = std::default_initializable<R> && std::copyable<R> &&
                           requires(R route, const R& constRoute, ZorvikQueryDatabase database) {
                               { isTokenRoute(constRoute) } -> std::same_as<bool>;
                               { isStatisticsRoute(constRoute) } -> std::same_as<bool>;
                               setTokenRoute(route);
                               { path(constRoute, database) } -> std::same_as<std::string>;
                           };

/// The client's operations, independent of the database.
enum class QueryRoute { none, token, getInstrument, getInstruments, insertInstrument, deleteInstrument, getMaterials, insertMaterial, deleteMaterial, getTargets, insertTarget, deleteTarget, getLineType, getLineTypes, insertLineType, deleteLineType, getCompositionType, getCompositionTypes, insertCompositionType, deleteCompositionType, updateProcessing, getEvent, getEventSet, getEventTime, getEventProcessing, getEvents, queryEvents, simpleEventsQuery, getEventSetSize, getNumberOfMatches, insertEvent, insertEvents, updateEvent, updateEventTime, deleteEvent, getEventIDs, getDataSet, getDataSets, getDataSetIDs, insertDataSet, deleteDataSet, getDataSetCampaigns, getStatistics, getSnapshots, getSnapshot, querySnapshots, insertSnapshot, insertSnapshots, deleteSnapshot, getNumberOfSnapshotMatches, getStatuses, getStatus, queryStatuses, getNumberOfStatusMatches, insertStatus, insertStatuses, deleteStatus, getPacket, queryPackets, getNumberOfPacketMatches, insertPacket, insertPackets, deletePacket, getCounters, getHKs };

bool isTokenRoute(QueryRoute route);
bool isStatisticsRoute(QueryRoute route);
void setTokenRoute(QueryRoute& route);
/// The path of the service route for the database; undefinedRoute for a pair the database does not offer.
std::string path(QueryRoute route, ZorvikQueryDatabase database);

/// The routes by which a kind of service record is reached; nothing where the operation is not
/// offered. Specialised for the service records.
template <typename Record> struct ZorvikRequestable;

struct RequestableRoutes {
    ZorvikQueryTable table;
    std::optional<QueryRoute> queryRoute, countRoute, batchInsertRoute, insertRoute, deleteRoute, getAllRoute,
        housekeepingRoute, listRoute;
};

#define ZORVIK_REQUESTABLE(Record)                                                                        \
    template <> struct ZorvikRequestable<zorvikmodels::Record> {                                           \
        static const RequestableRoutes& routes();                                                          \
        static ZorvikQueryTable table() { return routes().table; }                                          \
        static std::optional<QueryRoute> queryRoute() { return routes().queryRoute; }                       \
        static std::optional<QueryRoute> countRoute() { return routes().countRoute; }                       \
        static std::optional<QueryRoute> batchInsertRoute() { return routes().batchInsertRoute; }           \
        static std::optional<QueryRoute> insertRoute() { return routes().insertRoute; }                     \
        static std::optional<QueryRoute> deleteRoute() { return routes().deleteRoute; }                     \
        static std::optional<QueryRoute> getAllRoute() { return routes().getAllRoute; }                     \
        static std::optional<QueryRoute> housekeepingRoute() { return routes().housekeepingRoute; }         \
        static std::optional<QueryRoute> listRoute() { return routes().listRoute; }                         \
    };
ZORVIK_REQUESTABLE(ZorvikDataSetDTO)
ZORVIK_REQUESTABLE(ZorvikCompositionTypeDTO)
ZORVIK_REQUESTABLE(ZorvikLineTypeDTO)
ZORVIK_REQUESTABLE(ZorvikInstrumentDTO)
ZORVIK_REQUESTABLE(ZorvikMaterialDTO)
ZORVIK_REQUESTABLE(ZorvikTargetDTO)
ZORVIK_REQUESTABLE(ZorvikEventDTO)
ZORVIK_REQUESTABLE(ZorvikSnapshotDTO)
ZORVIK_REQUESTABLE(ZorvikStatusDTO)
ZORVIK_REQUESTABLE(ZorvikPacketDTO)
#undef ZORVIK_REQUESTABLE

} // namespace zorvikquery

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikQueryDatabase> {
    using E = zorvikquery::ZorvikQueryDatabase;
    static constexpr std::string_view name = "ZorvikQueryDatabase";
    static constexpr EnumerationCase<E> cases[]{{E::zorvikDB, "Zorvik DB"}, {E::yktDB, "YKT DB"}};
};

template <> struct platform::EnumerationTraits<zorvikquery::QueryRoute> {
    static constexpr std::string_view name = "QueryRoute";
    static std::span<const EnumerationCase<zorvikquery::QueryRoute>> cases();
};
