#pragma once

// The cluster ion of a line type: `length` copies of a backbone molecule held by an ion, as the
// cluster type named by `clusterTypeUUID` describes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

class ClusterType;

struct ClusterIon {
    std::optional<platform::UUID> uuid;
    std::int64_t length = 1;
    std::optional<platform::UUID> clusterTypeUUID;

    /// A new identifier, length 1, no cluster type.
    ClusterIon();
    /// A new identifier when `uuid` is none.
    ClusterIon(std::optional<platform::UUID> uuid, std::optional<platform::UUID> typeUUID, std::int64_t length);
    /// A new identifier; the type's identifier, none without a type.
    ClusterIon(const std::optional<ClusterType>& type, std::int64_t length);

    /// `uuid`, or a new random identifier at every reading when it is none.
    platform::UUID id() const;

    /// The cluster type named by `clusterTypeUUID`; none when absent, unknown or when the
    /// lookup fails (the failure is logged).
    std::optional<ClusterType> clusterType() const;
    void setClusterType(const std::optional<ClusterType>& type);

    /// The chemical formula: molecule, cluster, ion; the cluster in parentheses with a
    /// subscript length when the length is neither 0 nor 1.
    std::string clusterName() const;
    /// "(<cluster type>) length: n", or "(unknown) length: n".
    std::string description() const;

    static bool migrateClusterIon() { return true; }

    void encode(platform::Encoder& encoder) const;
    static ClusterIon decode(platform::Decoder& decoder);

    /// Equal lengths and equal cluster type identifiers; the identifier takes no part.
    friend bool operator==(const ClusterIon& a, const ClusterIon& b) {
        return a.length == b.length && a.clusterTypeUUID == b.clusterTypeUUID;
    }
    /// Ordered by length alone.
    friend bool operator<(const ClusterIon& a, const ClusterIon& b) { return a.length < b.length; }
    friend bool operator>(const ClusterIon& a, const ClusterIon& b) { return b < a; }
    friend bool operator<=(const ClusterIon& a, const ClusterIon& b) { return !(b < a); }
    friend bool operator>=(const ClusterIon& a, const ClusterIon& b) { return !(a < b); }
};

/// The BLOB column form of a cluster ion: a keyed archive whose root is a data object holding
/// the binary property list of the record.
struct ClusterIonColumn {
    static constexpr std::string_view declaredType = "BLOB";
    /// Throws platform::Error when the record cannot be written.
    static platform::Data value(const ClusterIon& clusterIon);
    /// None for an archive without root object; for bytes that are no such archive or do not
    /// decode as a cluster ion, none as well, with the failure logged.
    static std::optional<ClusterIon> clusterIon(const platform::Data& blob);
};

/// The first element whose `id()` is the identifier; none for no identifier or no match.
const ClusterIon* findClusterIon(const std::vector<ClusterIon>& ions, const std::optional<platform::UUID>& uuid);
/// Replaces the first element whose `id()` is the identifier; nothing for no identifier, no
/// value or no match. Never appends or removes.
void replaceClusterIon(std::vector<ClusterIon>& ions, const std::optional<platform::UUID>& uuid,
                       const std::optional<ClusterIon>& value);

} // namespace chemistry
