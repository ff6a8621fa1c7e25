#pragma once

// The fixed URL paths of the two data services. Each operation is a case whose text raw value is
// the last word of its path; `pathComponents` are the words before it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace zorvikquery {

/// The operations of the institute's service.
enum class ZorvikRoute {
    getDataSet, getDataSets, getDataSetIDs, getDataSetCampaigns, insertDataSet, deleteDataSet,
    getMaterials, getMaterial, insertMaterial, deleteMaterial,
    getTargets, getTarget, insertTarget, deleteTarget,
    getLineType, getLineTypes, insertLineType, deleteLineType,
    getCompositionType, getCompositionTypes, insertCompositionType, deleteCompositionType,
    getInstruments, getInstrument, insertInstrument, deleteInstrument,
    getEvents, getEvent, getEventSet, getEventIDs, getEventTime, getEventProcessing, queryEvents,
    simpleEventsQuery, getEventSetSize, getNumberOfMatches, insertEvent, insertEvents, updateEvent,
    updateEventTime, updateEvents, deleteEvent, updateProcessing,
    getSnapshots, getSnapshot, querySnapshots, getNumberOfSnapshotMatches, insertSnapshot,
    insertSnapshots, deleteSnapshot,
    getStatuses, getStatus, queryStatuses, getNumberOfStatusMatches, insertStatus, insertStatuses,
    deleteStatus,
    getPacket, queryPackets, getNumberOfPacketMatches, insertPacket, insertPackets, deletePacket,
    getStatistics,
};

/// The operations of the second (spacecraft dust analyser) service.
enum class YktRoute { getIDs, getEvent, getEvents, getSpectra, getNumEvents, getCounters, getHKs, getStatuses };

/// The account operations of both services.
enum class UserRoute { token, permissions };

/// The raw value of a route.
std::string_view rawValue(ZorvikRoute route);
std::string_view rawValue(YktRoute route);
std::string_view rawValue(UserRoute route);

/// The path words before the raw value.
std::vector<std::string> pathComponents(ZorvikRoute route);
std::vector<std::string> pathComponents(YktRoute route);
std::vector<std::string> pathComponents(UserRoute route);

/// "/" + the path words joined by "/" + "/" + the raw value.
std::string path(ZorvikRoute route);
std::string path(YktRoute route);
std::string path(UserRoute route);

/// A user's name and password in their coded form {"name", "password"}.
struct UserContent {
    std::string name;
    std::string password;

    void encode(platform::Encoder& encoder) const;
    static UserContent decode(platform::Decoder& decoder);
};

} // namespace zorvikquery

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikRoute> {
    static constexpr std::string_view name = "ZorvikRoute";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<zorvikquery::ZorvikRoute>> cases();
};
template <> struct platform::EnumerationTraits<zorvikquery::YktRoute> {
    static constexpr std::string_view name = "YktRoute";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<zorvikquery::YktRoute>> cases();
};
template <> struct platform::EnumerationTraits<zorvikquery::UserRoute> {
    static constexpr std::string_view name = "UserRoute";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<zorvikquery::UserRoute>> cases();
};
