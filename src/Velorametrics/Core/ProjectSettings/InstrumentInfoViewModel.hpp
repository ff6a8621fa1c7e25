#pragma once

// The read-only summary of the spectrometer and instrument settings a project is analysed with,
// as the instrument setup sheet shows it. The texts are made once, when the model is made; the
// row choices read the project's spectrometer entry each time they are asked.

#include <memory>
#include <string>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

namespace velorametrics {

class Project;
class Spectrometer;

class InstrumentInfoViewModel {
public:
    /// `restrictToDynamicRange`: the application setting; off, the dynamic range shown is
    /// 1 ÷ the project's minimum abundance.
    InstrumentInfoViewModel(std::shared_ptr<const Project> project, bool restrictToDynamicRange,
                            const platform::Locale& locale = platform::Locale::current());

    const std::shared_ptr<const Project>& project() const noexcept { return project_; }
    const VelorametricsFormatter& formatter() const noexcept { return formatter_; }

    /// The instrument's name ("Water Beam").
    std::string instrument;
    /// "Linear", "Reflectron", "Large Area Reflectron"; "Unknown" without an entry.
    std::string instrumentType;
    /// "Dectector", "Spectrometer"; "Unknown" without an entry.
    std::string resolutionType;
    /// In ns for a detector-limited entry, else "-".
    std::string detectorResponse;
    /// For a spectrometer-limited entry, else "-" (also without an entry).
    std::string massResolution;
    std::string accelerationVoltage;
    std::string reflectronVoltage;
    /// In mm; "?" without an entry.
    std::string driftLength;
    /// In mm; 0 mm when the project has none.
    std::string reflectronLength;
    /// In ns; "-" when the project has none.
    std::string stretchParameter;
    /// "%.0f" of the dynamic range.
    std::string dynamicRange;

    bool isLargeAreaReflectron() const;
    bool isReflectron() const;
    bool isDetectorLimited() const;

private:
    const Spectrometer* entry() const;

    std::shared_ptr<const Project> project_;
    VelorametricsFormatter formatter_;
};

} // namespace velorametrics
