#pragma once

#include <exception>
#include <optional>

#include "Velorametrics/Core/Instruments/Instrument.hpp"

namespace velorametrics {

/// The change notices a project sends on its status subject. Never stored. Every will-change
/// notice of one change is sent before the first value changes, its did-change notice after the
/// last.
class ProjectStatus {
public:
    enum class Kind {
        processingError,
        spectrometerWillChange,
        spectrometerDidChange,
        processingCancelled,
        projectWillChange,
        projectDidChange,
        selectionWillChange,
        selectionDidChange,
        spectraWillChange,
        spectraDidChange,
        spectrumWillChange,
        spectrumDidChange,
        stretchWillChange,
        stretchDidChange,
        linesWillChange,
        linesDidChange,
        lineParametersWillChange,
        lineParametersDidChange,
        lineShapesWillChange,
        lineShapesDidChange,
        spectraTimeRangeWillChange,
        spectraTimeRangeDidChange,
        lineCatalogWillChange,
        lineCatalogDidChange,
        clusterCatalogWillChange,
        clusterCatalogDidChange,
        clusterBackboneWillChange,
        clusterBackboneDidChange,
    };

    /// A case without a value; the three cases with one need their factories.
    ProjectStatus(Kind kind);
    static ProjectStatus processingError(std::exception_ptr error);
    static ProjectStatus spectrometerWillChange(Instrument instrument);
    static ProjectStatus spectrometerDidChange(Instrument instrument);

    Kind kind() const noexcept { return kind_; }
    /// The instrument of the two spectrometer cases.
    std::optional<Instrument> instrument() const noexcept { return instrument_; }
    /// The error of `processingError`.
    std::exception_ptr error() const noexcept { return error_; }

    /// Two processing errors are always equal; the spectrometer cases compare their instrument.
    friend bool operator==(const ProjectStatus& a, const ProjectStatus& b) noexcept {
        return a.kind_ == b.kind_ && a.instrument_ == b.instrument_;
    }

private:
    ProjectStatus(Kind kind, std::optional<Instrument> instrument, std::exception_ptr error);
    Kind kind_;
    std::optional<Instrument> instrument_;
    std::exception_ptr error_;
};

} // namespace velorametrics
