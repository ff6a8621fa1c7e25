#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Lines/LineParameters.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"

namespace chemistry { class LineType; }
namespace platform {
class BinaryPlistObjects;
class PlistObjectReader;
} // namespace platform

namespace velorametrics {

class LineTypeResolution;


class Project;
class Spectrum;

/// One mass line of a spectrum: the peak, the line type it is identified as, its shape and its
/// values. A plain value; a spectrum keeps its lines behind its lock and writes changed copies
/// back. Masses in u, times in seconds.
class Line {
public:
    platform::UUID id;
    /// The line type the line is identified as; none for an unidentified line.
    std::optional<platform::UUID> lineTypeUUID;
    /// The molecule's name as shown to the user.
    std::string molecule = "C";
    /// Left out of the spectrum's area and largest line; its height is 0.
    bool isIgnored = false;
    chemistry::LineShapeModel shapeModel = chemistry::LineShapeModel::gs;
    std::vector<double> shapeParameter{1.0, 1.0, 1.0, 1.0};
    std::optional<double> ionRetentionTime;
    std::optional<double> ionDecayTime;
    std::optional<double> ionRetentionTimeMinus;
    std::optional<double> ionDecayTimeMinus;
    std::optional<double> mixing;
    /// Abundance of the line type (refreshed from the reference data; not stored).
    double abundance = 1.0;
    double area = 1.0;
    double deltaArea = 0.0;
    /// The factor by which `area` is scaled when an amplitude is derived from it.
    double sensitivity = 1.0;
    customunits::IonType ionType = customunits::IonType::cation;
    /// Mass of the assigned line type (not stored).
    std::optional<double> typeMass;
    double massAtPeak = 0.0;
    /// Index of the line's integer mass among the distinct integer masses of its spectrum (not stored).
    std::int64_t massGroup = 0;
    /// Mass width: mass ÷ mass resolution.
    std::optional<double> deltaMass;
    /// Width in time of flight.
    std::optional<double> deltaTime;
    /// Peak height relative to the spectrum's largest line (not stored).
    std::optional<double> height;
    /// The lines that are isotopologues of one molecule together with this one.
    std::vector<platform::UUID> isotopologues;
    bool isStrongestLine = false;
    /// Lines merged with this one.
    std::vector<platform::UUID> mergedWith;
    LineDataSource source = LineDataSource::unknown;
    bool useForFit = true;

    /// A new line: fresh id, molecule "C", gs with [1, 1, 1, 1], everything else at rest.
    Line();
    /// A new line carrying an imported fit.
    explicit Line(std::optional<LineParameters> lineParameters);
    /// A copy for editing: same values and id, but not ignored and without type mass.
    static Line copying(const Line& other);
    /// Takes over `other`'s line shape: model, shape parameters, ion retention and decay times
    /// (both signs) and mixing, the values an isotopologue group shares.
    void takeShape(const Line& other) {
        shapeModel = other.shapeModel;
        shapeParameter = other.shapeParameter;
        ionRetentionTime = other.ionRetentionTime;
        ionDecayTime = other.ionDecayTime;
        ionRetentionTimeMinus = other.ionRetentionTimeMinus;
        ionDecayTimeMinus = other.ionDecayTimeMinus;
        mixing = other.mixing;
    }

    /// The imported fit; fixed once the line is made or read.
    const std::optional<LineParameters>& lineParameters() const noexcept { return lineParameters_; }

    /// The type mass when known, else the mass at the peak.
    double mass() const noexcept { return typeMass.value_or(massAtPeak); }

    /// Identifies the line as `lineType` (its uuid and mass); nothing without a type.
    void setLineType(const std::optional<chemistry::LineType>& lineType);

    /// Computes `shapeParameter`, `deltaTime` and `deltaMass` from the mass, area and the
    /// spectrometer (stretch parameter s, mass resolution R, detector response D). Throws
    /// LineError (notImplemented) for a model it has no parameters for, and ProjectError
    /// (unknownError) for a mass resolution that is not finite and > 0 or a width that is not;
    /// the line is then unchanged.
    void updateShapeParameters(ResolutionType resolutionType, double stretchParameter, double massResolution,
                               double detectorResponse);

    /// How far the maximum of an emg profile lies from the line's mass (u); none for other models
    /// and when no peak time is found. Throws the peak search's error.
    std::optional<double> peakMassOffset(double stretchParameter, double tolerance) const;

    /// Makes sure the reference database knows the line's type: a known id stays; an unknown one
    /// becomes its compatible id, or the id of a stored type of the carried type's molecule, ion
    /// type and degree, or the carried type is added to the database. An id that cannot be
    /// resolved is logged and kept. Throws the database's error or LineError.
    void resolveLineType(const std::optional<std::vector<chemistry::LineType>>& usedLineTypes);
    /// The same with the look-ups of a project's opening, which reads each identifier once.
    void resolveLineType(const std::optional<std::vector<chemistry::LineType>>& usedLineTypes,
                         LineTypeResolution& resolution);

    /// New predicted lines for the other isotopologues of the line's type down to
    /// `minimumAbundance`, each identified with a stored type (added when missing); none for a
    /// type of average mass, which stands for all of them. Throws LineError when the database
    /// cannot be reached.
    std::vector<Line> isotopologueLines(double minimumAbundance) const;
    /// The stored type an isotopologue line is identified with (added when missing).
    std::optional<chemistry::LineType> referenceIsotopologueType(const chemistry::LineType& isotopologue) const;
    /// A stored type standing for `lineType` (by molecule, else by mass), other than itself.
    static std::optional<chemistry::LineType> referenceDatabaseType(const chemistry::LineType& lineType);

    // ---- With the line's project ------------------------------------------------------------

    /// Whether the project's cluster filter lets the line through (true without spectrum or project).
    bool shouldBeSelected(const Spectrum* spectrum, const Project* project) const;
    /// Whether the line is too weak (relative area ≤ the minimum abundance) or has no mass.
    bool shouldBeIgnored(const Spectrum* spectrum, const Project* project) const;
    /// The shape for the project's current instrument: the fitted shape when the instrument
    /// recorded the data and the fit gives one, else computed. Throws ProjectError
    /// (spectrometerDoesNotExist) or the computation's errors; the line is then unchanged.
    void updateShapeParameters(const Project& project);
    /// A new line for a line type with the project's defaults.
    static Line forLineType(const chemistry::LineType& lineType, const Project& project);

    friend bool operator==(const Line&, const Line&) = default;

    void encode(platform::Encoder& encoder) const;
    /// The same record written straight into the objects of a binary property list; gives its object.
    std::uint32_t encode(platform::BinaryPlistObjects& objects) const;
    static Line decode(platform::Decoder& decoder);
    /// The same record read straight from the objects of a binary property list; gives up
    /// (PlistObjectReader::Unread) at a form it does not read.
    static Line decode(platform::PlistObjectReader& reader, std::uint64_t ref);

private:
    std::optional<LineParameters> lineParameters_;
};

} // namespace velorametrics
