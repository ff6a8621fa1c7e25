#pragma once

// Evaluation of one SPK segment: the state of its target relative to its centre in its frame.

#include <cstdint>
#include <string>

#include "Spice/Toolkit/SPK/Spk.hpp"

namespace spice::toolkit {
namespace daf {
class DafFile;
}

namespace spk {

struct Segment {
    const daf::DafFile* file;
    double start, end;
    int target, center, frame, type;
    std::int64_t begin, last;
    std::string name;
};

/// The segment's state at et (km, km/s); signals SPICE(UNKNOWNSPKTYPE) for a type this reader
/// does not read and SPICE(INVALIDSPKSEGMENT) for a corrupt segment. False on failure.
bool evaluate(const Segment& segment, double et, State& state);

} // namespace spk
} // namespace spice::toolkit
