#pragma once

// The line types that the cluster-ion assignments of a run over a project's spectra read, each
// identifier looked up once for the whole run. The database's identifiers are listed once, so
// that the identifiers of unidentified lines (the import gives each line one of its own, which no
// database holds) cost no query; a type that an assignment changes is kept as it was written, so
// that the spectra after it read it as the database now holds it. A spectrum's selection runs the
// assignment of every spectrum of the project: read line by line from the database, that took
// 9 to 24 s at 5,000 spectra.
//
// One thread at a time: the assignments of a run go one spectrum after another.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"

namespace velorametrics {

class Spectrum;

class ClusterIonLookups {
public:
    /// The stored line type of the identifier, as the run has left it; none when the database
    /// lacks it or cannot be read (as `storedLineType`). Valid as long as the lookups.
    const chemistry::LineType* find(const platform::UUID& id);
    /// The reference database's revision the type was read at (Chemistry/LineTypeStore), which
    /// an assignment's write names: a field changed in a window since then is not written over.
    std::uint64_t readRevision(const platform::UUID& id) const;
    /// The type as an assignment has written it to the database.
    void written(const chemistry::LineType& type);

private:
    LineTypeResolution resolution_;
    /// The stored types read so far, as the run has left them.
    std::unordered_map<platform::UUID, chemistry::LineType> types_;
    /// The revision before the run's first read, and after the run's own write of a type.
    std::optional<std::uint64_t> firstRead_;
    std::unordered_map<platform::UUID, std::uint64_t> writtenAt_;
};

/// The stored line types of the lines of `spectra` (ignored lines left out with `skipIgnored`), in
/// the order the lines first name them, each identifier looked up once for all the spectra (the
/// database's identifiers listed once, so that the identifiers of unidentified lines cost no
/// query). Runs of spectra are read side by side on the worker pool and the calling thread; the
/// types live as long as `resolution`.
std::vector<const chemistry::LineType*> storedTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                           LineTypeResolution& resolution, bool skipIgnored = false,
                                                           const std::stop_token& stop = {});

/// The cluster types of the lines of `spectra`: each spectrum's sorted by name, as a spectrum lists
/// its own, the spectra's lists joined in their order without repeats; each line type and cluster
/// type read once (one that cannot be read is left out), the spectra side by side. The statistics
/// windows ask this of a whole project: asked line by line of the database, it took 4 to 28 s at
/// 5,000 to 20,000 spectra.
std::vector<chemistry::ClusterType> clusterTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                        bool skipIgnored = false, const std::stop_token& stop = {});

} // namespace velorametrics
