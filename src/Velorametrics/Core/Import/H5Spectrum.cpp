/*
 * Turns a record read from a file into a project spectrum: the constructor takes over lines, name
 * and scale, then the default sequences are set and the line types refreshed.
 */
#include "Velorametrics/Core/Import/H5Spectrum.hpp"

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

std::shared_ptr<Spectrum> makeSpectrum(H5Spectrum h5Spectrum) {
    // An untitled record with nr 7 becomes "Spectrum 7"; a title that is present but empty is
    // kept.
    std::string name = h5Spectrum.title ? *h5Spectrum.title : "Spectrum " + std::to_string(h5Spectrum.nr);
    std::optional<Spectrum::Speed> speed;
    if (h5Spectrum.speed) speed = customunits::measurement::kilometersPerSecond(*h5Spectrum.speed);
    // The constructor computes heights, area and total area.
    auto spectrum = std::make_shared<Spectrum>(h5Spectrum.uuid, std::move(h5Spectrum.lines), std::move(name),
                                               h5Spectrum.stretchParameter, std::move(speed));
    spectrum->clusterSequence = chemistry::ClusterType::wxNa();
    spectrum->moleculeSequence = chemistry::LineType::waterUUID();
    spectrum->isSelected = true;
    spectrum->refreshLineTypes();
    return spectrum;
}

} // namespace velorametrics
