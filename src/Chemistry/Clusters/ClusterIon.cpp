/*
 * Implements the cluster ion record, its display texts, its coded form and its storage as a BLOB.
 * An ion holds only the identifier of its cluster type, so the formula and the description look
 * the type up whenever they are asked for, and a failed lookup yields a fallback text instead of
 * an exception. The column code wraps the same coded form that `encode` and `decode` define. The
 * list functions at the end match elements by identifier, not by `operator==`.
 */
#include "Chemistry/Clusters/ClusterIon.hpp"

#include <fmt/format.h>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/ScriptText.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "ClusterIon");
    return log;
}

} // namespace

ClusterIon::ClusterIon() : uuid(platform::UUID::random()) {}

ClusterIon::ClusterIon(std::optional<platform::UUID> uuid, std::optional<platform::UUID> typeUUID, std::int64_t length)
    : uuid(uuid.value_or(platform::UUID::random())), length(length), clusterTypeUUID(typeUUID) {}

ClusterIon::ClusterIon(const std::optional<ClusterType>& type, std::int64_t length)
    : uuid(platform::UUID::random()), length(length),
      clusterTypeUUID(type ? std::optional(type->uuid) : std::nullopt) {}

// Does not store the identifier it makes up, so two calls on an ion without `uuid` return
// different values.
platform::UUID ClusterIon::id() const { return uuid.value_or(platform::UUID::random()); }

std::optional<ClusterType> ClusterIon::clusterType() const {
    if (!clusterTypeUUID) return std::nullopt;
    try {
        // The lookup can throw on a database error; catching it here lets the text methods below
        // run without a working database.
        return ClusterType::getClusterType(clusterTypeUUID);
    } catch (const std::exception& error) {
        logger().error("The cluster type {} cannot be read: {}", clusterTypeUUID->uuidString(), error.what());
        return std::nullopt;
    }
}

void ClusterIon::setClusterType(const std::optional<ClusterType>& type) {
    clusterTypeUUID = type ? std::optional(type->uuid) : std::nullopt;
}

std::string ClusterIon::clusterName() const {
    const auto type = clusterType();
    // An unknown type gives an empty name, while `description` says "(unknown)".
    if (!type) return {};
    const auto further = type->molecule();
    const std::string molecule = further ? further->chemicalFormula() : std::string();
    const std::string cluster = type->cluster().chemicalFormula();
    const std::string ion = type->ion().chemicalFormula();
    if (length == 1) return molecule + cluster + ion;
    // With no copies the backbone formula drops out altogether. Length 3 falls through to the last
    // line and gives molecule, cluster in parentheses, subscript 3, ion; length -2 gives the same
    // without digits.
    if (length == 0) return molecule + ion;
    // Negative lengths have no subscript digits.
    return molecule + "(" + cluster + ")" + (length > 0 ? support::subscriptString(static_cast<double>(length)) : std::string()) + ion;
}

std::string ClusterIon::description() const {
    if (const auto type = clusterType()) return "(" + type->description() + ") length: " + std::to_string(length);
    return "(unknown) length: " + std::to_string(length);
}

void ClusterIon::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("clusterTypeUUID", clusterTypeUUID);
    c.encode("length", length);
}

ClusterIon ClusterIon::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // A record without "uuid" gets a new random identifier in the constructor, so decoding it
    // twice gives two ions that compare equal but have different identifiers. "length" has no
    // fallback.
    auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto typeUUID = c.decodeIfPresent<platform::UUID>("clusterTypeUUID");
    const auto length = c.decode<std::int64_t>("length");
    return ClusterIon(uuid, typeUUID, length);
}

platform::Data ClusterIonColumn::value(const ClusterIon& clusterIon) {
    const platform::Data plist = platform::PropertyListEncoder().encode(clusterIon);
    return platform::KeyedArchiver::archivedData(platform::ArchiveValue(plist), true);
}

std::optional<ClusterIon> ClusterIonColumn::clusterIon(const platform::Data& blob) {
    try {
        const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
        // An archive without a root object counts as no value and is not logged, unlike the
        // failures below.
        if (root.isNil()) return std::nullopt;
        const auto* data = root.data();
        if (!data) throw platform::ArchiveError("The archive holds no data object.");
        return platform::PropertyListDecoder().decode<ClusterIon>(*data);
    } catch (const platform::Error& error) {
        logger().error("A stored cluster ion cannot be read: {}", error.what());
        return std::nullopt;
    }
}

// The pointer refers into `ions` and is valid only until the vector reallocates or the element is
// removed. An ion without `uuid` never matches.
const ClusterIon* findClusterIon(const std::vector<ClusterIon>& ions, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    for (const auto& ion : ions)
        if (ion.uuid == uuid) return &ion;
    return nullptr;
}

void replaceClusterIon(std::vector<ClusterIon>& ions, const std::optional<platform::UUID>& uuid,
                       const std::optional<ClusterIon>& value) {
    if (!uuid || !value) return;
    for (auto& ion : ions)
        if (ion.uuid == uuid) {
            // The whole record is copied, its `uuid` included, so the element may carry another
            // identifier afterwards.
            ion = *value;
            return;
        }
}

} // namespace chemistry
