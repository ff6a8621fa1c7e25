#pragma once

// The reference-data look-ups of one sequence plot request. A request asks for the same line
// types over and over (every line of a spectrum, for every step); each answer is kept for the
// rest of the request, so the database is asked once per line type, and the line types of a
// whole snapshot are read in one go.
//
// Threads: one request, one lookup object; it is not shared between threads.

#include <unordered_map>
#include <optional>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Line;

class SequenceLookup {
public:
    SequenceLookup() = default;
    /// Answers first from `shared`, the look-ups a request made before it started its children;
    /// `shared` is only read, so children on several threads may share it. It must outlive this.
    explicit SequenceLookup(const SequenceLookup* shared) : shared_(shared) {}

    /// Reads the line types of the lines in one read of the database (one transaction instead of
    /// one per line), and the cluster types of their cluster ions. A failed read leaves them to
    /// the single look-ups.
    void prefetch(const std::vector<Line>& lines);
    /// The stored line type; none without identifier, when none is stored or when the read
    /// fails (a single line's failure makes it no member, so the error is dropped).
    const chemistry::LineType* lineType(const std::optional<platform::UUID>& uuid);
    /// The line type's cluster ion, when it has one.
    const chemistry::ClusterIon* clusterIon(const std::optional<platform::UUID>& lineTypeUUID);
    /// The stored cluster type; none when it is unknown or cannot be read.
    const chemistry::ClusterType* clusterType(const std::optional<platform::UUID>& uuid);

private:
    const SequenceLookup* shared_ = nullptr;
    // Looked up by hash: a study asks once for every line of every spectrum.
    std::unordered_map<platform::UUID, std::optional<chemistry::LineType>> lineTypes_;
    std::unordered_map<platform::UUID, std::optional<chemistry::ClusterType>> clusterTypes_;
};

} // namespace velorametrics
