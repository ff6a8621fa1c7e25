/*
 * Turns the flat parameter list of a peak fit into a record with named fields, rebuilds a list
 * from such a record, and stores and loads it. make finds each value by its position for the given
 * model and turns σ into a full width at half maximum; shapeParameter undoes that conversion.
 * Storage has a general path and a direct one for binary property lists, and both must use the
 * same keys. On the direct path shape models go through encodeShapeModel and decodeShapeModel,
 * which keep tables built on first use from the models' general coded form.
 */
#include "Velorametrics/Core/Lines/LineParameters.hpp"

#include <array>
#include <cmath>

#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/StreamedPropertyList.hpp"

namespace velorametrics {

using Kind = chemistry::LineShapeModel::Kind;

// About 2.3548, so a σ of 2 ns becomes a width of about 4.71 ns. make multiplies by it and
// shapeParameter divides by it, so σ comes back, up to rounding, only while both use the same
// factor.
double widthFactor() {
    static const double factor = 2.0 * std::sqrt(2.0 * std::log(2.0));
    return factor;
}

std::optional<LineParameters> LineParameters::make(const chemistry::LineShapeModel& shapeModel,
                                                   const std::vector<double>& parameters, double deltaTime,
                                                   std::vector<double> area, std::vector<double> areaCorrected) {
    // Where a model keeps its values in the parameter list; -1 marks a value the model lacks. The
    // time of flight is at position 0 in every layout. Each position must be below needed, because
    // the size test against needed is the only bounds check before the list is read.
    struct Layout {
        std::size_t needed;
        std::size_t width;
        int retention = -1, decay = -1, retentionMinus = -1, decayMinus = -1, mixing = -1;
        std::size_t amplitude;
    };
    std::optional<Layout> layout;
    chemistry::LineShapeModel stored = shapeModel;
    switch (shapeModel.kind()) {
    case Kind::gs: layout = Layout{3, 1, -1, -1, -1, -1, -1, 2}; break;
    case Kind::gsRinging:
        layout = Layout{3, 1, -1, -1, -1, -1, -1, 2};
        stored = chemistry::LineShapeModel::gs;
        break;
    case Kind::fs: layout = Layout{4, 1, -1, -1, -1, -1, -1, 3}; break;
    case Kind::poisson: layout = Layout{4, 2, -1, -1, -1, -1, -1, 3}; break;
    // Read in the order of the Layout fields: at least 4 parameters, σ at 1, retention time at 2,
    // no decay, minus-side or mixing values, amplitude at 3. A list {t, σ, r, a} thus fills
    // timeOfFlight, width, ionRetentionTime and amplitude.
    case Kind::emg: layout = Layout{4, 1, 2, -1, -1, -1, -1, 3}; break;
    case Kind::emg2: layout = Layout{6, 1, 2, 3, -1, -1, 4, 5}; break;
    case Kind::emg3: layout = Layout{9, 1, 2, 3, -1, -1, 4, 8}; break;
    case Kind::nsemg: layout = Layout{4, 1, -1, -1, 2, -1, -1, 3}; break;
    case Kind::hemg11: layout = Layout{6, 1, 2, -1, 3, -1, 4, 5}; break;
    case Kind::hemg22: layout = Layout{10, 1, 2, 3, 5, 6, 7, 9}; break;
    case Kind::none:
    case Kind::lte:
    case Kind::hemg33:
    case Kind::user: return std::nullopt;
    }
    // A longer list is accepted and its unread values are ignored. Since every layout needs at
    // least 3 values, parameters[0] exists from here on.
    if (!layout || parameters.size() < layout->needed) return std::nullopt;
    // Turns a position of -1 into an empty optional, so a value the model lacks stays distinct
    // from a fitted 0.
    const auto at = [&](int index) -> std::optional<double> {
        if (index < 0) return std::nullopt;
        return parameters[static_cast<std::size_t>(index)];
    };
    LineParameters record;
    record.shapeModel = stored;
    record.timeOfFlight = parameters[0];
    record.deltaTime = deltaTime;
    record.width = parameters[layout->width] * widthFactor();
    record.ionRetentionTime = at(layout->retention);
    record.ionDecayTime = at(layout->decay);
    record.ionRetentionTimeMinus = at(layout->retentionMinus);
    record.ionDecayTimeMinus = at(layout->decayMinus);
    record.mixing = at(layout->mixing);
    record.amplitude = parameters[layout->amplitude];
    // The areas are stored as given, without a check of their number. Line's decoders later read
    // the second one, if there is one, as deltaArea.
    record.area = std::move(area);
    record.areaCorrected = std::move(areaCorrected);
    return record;
}

// The order of values here has to match the positions in make. For emg2 both use time, σ,
// retention, decay, mixing, amplitude, so a list of six comes back in the same order.
std::optional<std::vector<double>> LineParameters::shapeParameter() const {
    const double sigma = width / widthFactor();
    switch (shapeModel.kind()) {
    case Kind::gs:
    case Kind::fs:
    case Kind::poisson:
    // make stores gsRinging as gs, but a decoded record can still hold gsRinging.
    case Kind::gsRinging: return std::vector<double>{timeOfFlight, sigma, amplitude};
    case Kind::emg:
        if (!ionRetentionTime) return std::nullopt;
        return std::vector<double>{timeOfFlight, sigma, *ionRetentionTime, amplitude};
    case Kind::emg2:
        if (!ionRetentionTime || !ionDecayTime || !mixing) return std::nullopt;
        return std::vector<double>{timeOfFlight, sigma, *ionRetentionTime, *ionDecayTime, *mixing, amplitude};
    case Kind::nsemg:
        if (!ionRetentionTimeMinus) return std::nullopt;
        return std::vector<double>{timeOfFlight, sigma, *ionRetentionTimeMinus, amplitude};
    case Kind::hemg11:
        if (!ionRetentionTime || !ionRetentionTimeMinus || !mixing) return std::nullopt;
        return std::vector<double>{timeOfFlight, sigma, *ionRetentionTime, *ionRetentionTimeMinus, *mixing, amplitude};
    case Kind::hemg22:
        if (!ionRetentionTime || !ionDecayTime || !ionRetentionTimeMinus || !ionDecayTimeMinus || !mixing)
            return std::nullopt;
        return std::vector<double>{timeOfFlight,           sigma,   *ionRetentionTime, *ionDecayTime,
                                   *ionRetentionTimeMinus, *ionDecayTimeMinus, *mixing, amplitude};
    case Kind::emg3:
    case Kind::lte:
    case Kind::hemg33:
    case Kind::none:
    case Kind::user: return std::nullopt;
    }
    // Reached only for a kind that no case names.
    return std::nullopt;
}

// timeOfFlight is stored as timeAtPeakMaximum; both decoders look for that key.
void LineParameters::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("shapeModel", shapeModel);
    c.encode("timeAtPeakMaximum", timeOfFlight);
    c.encode("ionRetentionTime", ionRetentionTime);
    c.encode("ionDecayTime", ionDecayTime);
    c.encode("ionRetentionTimeMinus", ionRetentionTimeMinus);
    c.encode("ionDecayTimeMinus", ionDecayTimeMinus);
    c.encode("mixing", mixing);
    c.encode("width", width);
    c.encode("amplitude", amplitude);
    c.encode("deltaTime", deltaTime);
    c.encode("area", area);
    c.encode("areaCorrected", areaCorrected);
}

std::uint32_t encodeShapeModel(platform::BinaryPlistObjects& objects, const chemistry::LineShapeModel& model) {
    // A user model carries its own UUID, so its coded form cannot come from a table shared by all
    // models.
    if (model.isUser()) return objects.coded(model);
    // The coded form of each built-in model, made once.
    static const auto trees = [] {
        // One slot per kind number, with gsRinging taken as the highest. A kind numbered above it
        // would index past the end, so the size here and in decodeShapeModel must follow the enum.
        // The user slot stays an empty node.
        std::array<platform::detail::Node, static_cast<std::size_t>(Kind::gsRinging) + 1> trees;
        const platform::detail::EncodingContext context{platform::detail::Format::propertyList, {}};
        for (std::size_t k = 0; k < trees.size(); ++k)
            if (static_cast<Kind>(k) != Kind::user)
                platform::detail::encodeInto(trees[k], nullptr, context, chemistry::LineShapeModel(static_cast<Kind>(k)));
        return trees;
    }();
    return objects.node(trees[static_cast<std::size_t>(model.kind())]);
}

chemistry::LineShapeModel decodeShapeModel(platform::PlistObjectReader& reader, std::uint64_t ref) {
    using Reader = platform::PlistObjectReader;
    // The case names of the coded form, taken from it once.
    static const auto names = [] {
        // Names sit at their kind's number, so the position of a match converts straight back to a
        // Kind.
        std::array<std::string, static_cast<std::size_t>(Kind::gsRinging) + 1> names;
        const platform::detail::EncodingContext context{platform::detail::Format::propertyList, {}};
        for (std::size_t k = 0; k < names.size(); ++k) {
            platform::detail::Node tree;
            // A user model can only be made with a UUID. Any will do here, as only the case name
            // is kept.
            const auto model = static_cast<Kind>(k) == Kind::user ? chemistry::LineShapeModel::user(platform::UUID())
                                                                  : chemistry::LineShapeModel(static_cast<Kind>(k));
            platform::detail::encodeInto(tree, nullptr, context, model);
            names[k] = std::get<platform::detail::Node::Object>(tree.value).begin()->first;
        }
        return names;
    }();
    // One key, the case, holding an empty dictionary (a user model's: its UUID under "_0").
    const auto model = reader.object(ref);
    if (model.kind() != Reader::dictionary || model.count != 1) Reader::unread();
    reader.enter(ref);
    // A binary property list dictionary keeps its key references before its value references. With
    // exactly one entry, reference 0 is the key and reference 1 the value.
    const std::string_view name = reader.ascii(reader.object(reader.reference(model, 0)));
    std::size_t k = 0;
    while (k < names.size() && names[k] != name) ++k;
    // The search ran off the end: the name belongs to no known model.
    if (k == names.size()) Reader::unread();
    const Reader::Ref payload = reader.reference(model, 1);
    chemistry::LineShapeModel result;
    if (static_cast<Kind>(k) == Kind::user) {
        // keyed opens the inner dictionary, so this branch needs a leave of its own besides the
        // one that closes the outer dictionary.
        const auto fields = reader.keyed<1>(payload, {"_0"});
        result = chemistry::LineShapeModel::user(reader.uuid(fields[0]));
        reader.leave();
    } else {
        // A built-in model has no data of its own, so anything but an empty dictionary is a form
        // not read here.
        const auto inner = reader.object(payload);
        if (inner.kind() != Reader::dictionary || inner.count != 0) Reader::unread();
        result = chemistry::LineShapeModel(static_cast<Kind>(k));
    }
    reader.leave();
    return result;
}

LineParameters LineParameters::decode(platform::PlistObjectReader& reader, std::uint64_t ref) {
    // Same order as the 13 key strings below, since the enumerators index the result of keyed.
    enum Key { shapeModel, timeAtPeakMaximum, ionRetentionTime, ionDecayTime, ionRetentionTimeMinus, ionDecayTimeMinus,
               mixing, width, amplitude, deltaTime, relativeArea, area, areaCorrected };
    const auto v = reader.keyed<13>(ref, {"shapeModel", "timeAtPeakMaximum", "ionRetentionTime", "ionDecayTime",
                                          "ionRetentionTimeMinus", "ionDecayTimeMinus", "mixing", "width", "amplitude",
                                          "deltaTime", "relativeArea", "area", "areaCorrected"});
    using Reader = platform::PlistObjectReader;
    LineParameters record;
    platform::PlistObjectReader::Object o;
    if (!reader.isNullOrAbsent(v[area], o)) {
        // With both keys present this reader gives up, whereas the general decode takes area and
        // ignores relativeArea.
        if (v[relativeArea] != Reader::absent) Reader::unread();
        record.area = reader.reals(v[area]);
    } else {
        // A single relativeArea of 2.5 becomes the list {2.5}. It has no second entry, so Line's
        // decoders cannot derive a deltaArea from it.
        record.area = {reader.real(v[relativeArea])};
    }
    if (v[shapeModel] == Reader::absent) Reader::unread();
    record.shapeModel = decodeShapeModel(reader, v[shapeModel]);
    record.timeOfFlight = reader.real(v[timeAtPeakMaximum]);
    record.width = reader.real(v[width]);
    record.ionRetentionTime = reader.optionalReal(v[ionRetentionTime]);
    record.ionDecayTime = reader.optionalReal(v[ionDecayTime]);
    record.ionRetentionTimeMinus = reader.optionalReal(v[ionRetentionTimeMinus]);
    record.ionDecayTimeMinus = reader.optionalReal(v[ionDecayTimeMinus]);
    record.mixing = reader.optionalReal(v[mixing]);
    record.amplitude = reader.real(v[amplitude]);
    record.deltaTime = reader.real(v[deltaTime]);
    // Without corrected areas the list stays empty, as in the general decode.
    if (!reader.isNullOrAbsent(v[areaCorrected], o)) record.areaCorrected = reader.reals(v[areaCorrected]);
    reader.leave();
    return record;
}

std::uint32_t LineParameters::encode(platform::BinaryPlistObjects& objects) const {
    // The keys in the order the coders keep them.
    static constexpr std::string_view keys[] = {"amplitude",        "area",         "areaCorrected",
                                                "deltaTime",        "ionDecayTime", "ionDecayTimeMinus",
                                                "ionRetentionTime", "ionRetentionTimeMinus", "mixing",
                                                "shapeModel",       "timeAtPeakMaximum",     "width"};
    // Case numbers are positions in keys: "shapeModel" is at 9, so case 9 writes the model. The
    // default is position 11, the width.
    return objects.dictionary(keys, [&](std::size_t key) -> std::uint32_t {
        switch (key) {
        case 0: return objects.real(amplitude);
        case 1: return objects.reals(area);
        case 2: return objects.reals(areaCorrected);
        case 3: return objects.real(deltaTime);
        case 4: return objects.real(ionDecayTime);
        case 5: return objects.real(ionDecayTimeMinus);
        case 6: return objects.real(ionRetentionTime);
        case 7: return objects.real(ionRetentionTimeMinus);
        case 8: return objects.real(mixing);
        case 9: return encodeShapeModel(objects, shapeModel);
        case 10: return objects.real(timeOfFlight);
        default: return objects.real(width);
        }
    });
}

// Reads what encode wrote, and also a record with a single relativeArea, which is required once
// area is missing. The tail times, mixing and corrected areas may be missing.
LineParameters LineParameters::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    LineParameters record;
    if (auto area = c.decodeIfPresent<std::vector<double>>("area"))
        record.area = std::move(*area);
    else
        record.area = {c.decode<double>("relativeArea")};
    record.shapeModel = c.decode<chemistry::LineShapeModel>("shapeModel");
    record.timeOfFlight = c.decode<double>("timeAtPeakMaximum");
    record.width = c.decode<double>("width");
    record.ionRetentionTime = c.decodeIfPresent<double>("ionRetentionTime");
    record.ionDecayTime = c.decodeIfPresent<double>("ionDecayTime");
    record.ionRetentionTimeMinus = c.decodeIfPresent<double>("ionRetentionTimeMinus");
    record.ionDecayTimeMinus = c.decodeIfPresent<double>("ionDecayTimeMinus");
    record.mixing = c.decodeIfPresent<double>("mixing");
    record.amplitude = c.decode<double>("amplitude");
    record.deltaTime = c.decode<double>("deltaTime");
    record.areaCorrected = c.decodeIfPresent<std::vector<double>>("areaCorrected").value_or(std::vector<double>{});
    return record;
}

} // namespace velorametrics
