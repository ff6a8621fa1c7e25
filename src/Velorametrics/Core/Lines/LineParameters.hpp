#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Coding/Coding.hpp"

namespace platform {
class BinaryPlistObjects;
class PlistObjectReader;
} // namespace platform

namespace velorametrics {

/// 2√(2 ln 2): the full width at half maximum of a Gaussian over its σ.
double widthFactor();

/// The fixed record of how a line was fitted when it was imported. Made once, never changed.
struct LineParameters {
    chemistry::LineShapeModel shapeModel;
    /// Time of flight of the peak maximum (s).
    double timeOfFlight = 0;
    /// A time span given by the record's maker (the import: the time between the half-maximum points).
    double deltaTime = 0;
    /// Full width at half maximum of the Gaussian core: σ × 2√(2 ln 2) (s).
    double width = 0;
    std::optional<double> ionRetentionTime;
    std::optional<double> ionDecayTime;
    std::optional<double> ionRetentionTimeMinus;
    std::optional<double> ionDecayTimeMinus;
    std::optional<double> mixing;
    double amplitude = 0;
    std::vector<double> area;
    std::vector<double> areaCorrected;

    /// The record of a fit result; none for user, none, lte and hemg33 fits and for a parameter
    /// list shorter than the model needs. A gsRinging fit is kept as a plain gs record.
    static std::optional<LineParameters> make(const chemistry::LineShapeModel& shapeModel,
                                              const std::vector<double>& parameters, double deltaTime,
                                              std::vector<double> area, std::vector<double> areaCorrected);

    /// The parameter list of `shapeModel` rebuilt from the record; none for the models without a
    /// list (emg3, lte, hemg33, none, user) and when a needed tail value is absent.
    std::optional<std::vector<double>> shapeParameter() const;

    friend bool operator==(const LineParameters&, const LineParameters&) = default;

    void encode(platform::Encoder& encoder) const;
    /// The same record written straight into the objects of a binary property list; gives its object.
    std::uint32_t encode(platform::BinaryPlistObjects& objects) const;
    static LineParameters decode(platform::Decoder& decoder);
    /// The same record read straight from the objects of a binary property list; gives up
    /// (PlistObjectReader::Unread) at a form it does not read.
    static LineParameters decode(platform::PlistObjectReader& reader, std::uint64_t ref);
};

/// The coded form of a shape model written into the objects of a binary property list.
std::uint32_t encodeShapeModel(platform::BinaryPlistObjects& objects, const chemistry::LineShapeModel& model);
/// The coded form of a shape model read straight from the objects of a binary property list.
chemistry::LineShapeModel decodeShapeModel(platform::PlistObjectReader& reader, std::uint64_t ref);

} // namespace velorametrics
