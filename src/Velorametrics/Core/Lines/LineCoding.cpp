/*
 * Saves a line and reads it back along two paths that share one set of keys: the general Encoder
 * and Decoder, and the objects of a binary property list written and read directly. Both readers
 * start with the LineParameters, settle deltaArea with their help, then fill in the remaining
 * fields. They also accept two keys that neither writer produces, deltaArea and a numbered
 * shapeModel. The direct reader gives up on forms it does not handle. A change of keys has to be
 * made in all four methods, or the paths stop agreeing.
 */
#include "Velorametrics/Core/Lines/Line.hpp"

#include <fmt/format.h>

#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/StreamedPropertyList.hpp"

namespace velorametrics {

// Some keys differ from their fields: shapeModel goes out as shapeModelWithUser, area as
// relativeArea and massAtPeak as mass. No deltaArea is written; the readers can take it from the
// second area of lineParameters.
void Line::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("lineTypeUUID", lineTypeUUID);
    c.encode("ionType", ionType);
    c.encode("shapeModelWithUser", shapeModel);
    c.encode("lineParameters", lineParameters_);
    c.encode("shapeParameter", shapeParameter);
    c.encode("ionRetentionTime", ionRetentionTime);
    c.encode("ionDecayTime", ionDecayTime);
    c.encode("ionRetentionTimeMinus", ionRetentionTimeMinus);
    c.encode("ionDecayTimeMinus", ionDecayTimeMinus);
    c.encode("mixing", mixing);
    c.encode("relativeArea", area);
    c.encode("sensitivity", sensitivity);
    c.encode("deltaMass", deltaMass);
    c.encode("deltaTime", deltaTime);
    c.encode("molecule", molecule);
    c.encode("isotopologues", isotopologues);
    c.encode("mergedWith", mergedWith);
    c.encode("source", source);
    c.encode("useForFit", useForFit);
    c.encode("mass", massAtPeak);
    c.encode("isIgnored", isIgnored);
}

std::uint32_t Line::encode(platform::BinaryPlistObjects& objects) const {
    // The keys of `encode(Encoder&)` in the order the coders keep them.
    static constexpr std::string_view keys[] = {
        "deltaMass",     "deltaTime",      "id",           "ionDecayTime", "ionDecayTimeMinus",  "ionRetentionTime",
        "ionRetentionTimeMinus", "ionType", "isIgnored",   "isotopologues", "lineParameters",   "lineTypeUUID",
        "mass",          "mergedWith",     "mixing",       "molecule",     "relativeArea",       "sensitivity",
        "shapeModelWithUser", "shapeParameter", "source",  "useForFit"};
    // The callback gets a key's position in the table, so the case numbers must follow the table's
    // order: "mass" is at position 12 and case 12 writes massAtPeak. Inserting a key shifts the
    // case of every key after it.
    return objects.dictionary(keys, [&](std::size_t key) -> std::uint32_t {
        switch (key) {
        case 0: return objects.real(deltaMass);
        case 1: return objects.real(deltaTime);
        case 2: return objects.uuid(id);
        case 3: return objects.real(ionDecayTime);
        case 4: return objects.real(ionDecayTimeMinus);
        case 5: return objects.real(ionRetentionTime);
        case 6: return objects.real(ionRetentionTimeMinus);
        case 7: return objects.integer(static_cast<std::int64_t>(ionType));
        case 8: return objects.boolean(isIgnored);
        case 9: return objects.uuids(isotopologues);
        // Missing parameters are written as an explicit null, which the direct decode treats like
        // an absent key.
        case 10: return lineParameters_ ? lineParameters_->encode(objects) : objects.null();
        case 11: return lineTypeUUID ? objects.uuid(*lineTypeUUID) : objects.null();
        case 12: return objects.real(massAtPeak);
        case 13: return objects.uuids(mergedWith);
        case 14: return objects.real(mixing);
        case 15: return objects.string(molecule);
        case 16: return objects.real(area);
        case 17: return objects.real(sensitivity);
        case 18: return encodeShapeModel(objects, shapeModel);
        case 19: return objects.reals(shapeParameter);
        case 20: return objects.integer(static_cast<std::int64_t>(source));
        // Position 21, useForFit, is the only one left for the default.
        default: return objects.boolean(useForFit);
        }
    });
}

Line Line::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // The parameters enter through the constructor, and the choice of deltaArea below looks at
    // them, so they are decoded before the other fields.
    Line line(c.decodeIfPresent<LineParameters>("lineParameters"));
    // A deltaArea stored under its own key wins. Otherwise the second area is taken: areas {5.0,
    // 0.2} give 0.2, while a single area or missing parameters give 0.
    if (auto deltaArea = c.decodeIfPresent<double>("deltaArea"))
        line.deltaArea = *deltaArea;
    else if (line.lineParameters_ && line.lineParameters_->area.size() >= 2)
        line.deltaArea = line.lineParameters_->area[1];
    else
        line.deltaArea = 0.0;
    line.id = c.decode<platform::UUID>("id");
    line.lineTypeUUID = c.decodeIfPresent<platform::UUID>("lineTypeUUID");
    line.molecule = c.decode<std::string>("molecule");
    line.isIgnored = c.decodeIfPresent<bool>("isIgnored").value_or(false);
    line.massAtPeak = c.decodeIfPresent<double>("mass").value_or(0.0);
    line.area = c.decode<double>("relativeArea");
    line.sensitivity = c.decode<double>("sensitivity");
    line.ionType = c.decode<customunits::IonType>("ionType");
    // The numbered form is tried first, so it wins when both keys are there; shapeModelWithUser is
    // required only without it.
    if (auto legacy = c.decodeIfPresent<chemistry::LineShapeModelCompat>("shapeModel"))
        line.shapeModel = *chemistry::LineShapeModel::fromCompat(legacy);
    else
        line.shapeModel = c.decode<chemistry::LineShapeModel>("shapeModelWithUser");
    line.shapeParameter = c.decode<std::vector<double>>("shapeParameter");
    line.ionRetentionTime = c.decodeIfPresent<double>("ionRetentionTime");
    line.ionDecayTime = c.decodeIfPresent<double>("ionDecayTime");
    line.ionRetentionTimeMinus = c.decodeIfPresent<double>("ionRetentionTimeMinus");
    line.ionDecayTimeMinus = c.decodeIfPresent<double>("ionDecayTimeMinus");
    line.mixing = c.decodeIfPresent<double>("mixing");
    line.deltaMass = c.decodeIfPresent<double>("deltaMass");
    line.deltaTime = c.decodeIfPresent<double>("deltaTime");
    line.isotopologues = c.decode<std::vector<platform::UUID>>("isotopologues");
    line.mergedWith = c.decode<std::vector<platform::UUID>>("mergedWith");
    line.source = c.decode<LineDataSource>("source");
    line.useForFit = c.decode<bool>("useForFit");
    return line;
}

Line Line::decode(platform::PlistObjectReader& reader, std::uint64_t ref) {
    using Reader = platform::PlistObjectReader;
    // The enumerators index the values that keyed returns, so they must stand in exactly the order
    // of the 24 key strings below. A swap would compile and read one field from another's value.
    enum Key { id, lineTypeUUID, ionType, shapeModelKey, shapeParameter, sensitivity, relativeArea, deltaArea,
               deltaMass, deltaTime, molecule, isotopologues, mergedWith, source, useForFit, shapeModelWithUser,
               ionRetentionTime, ionDecayTime, ionRetentionTimeMinus, ionDecayTimeMinus, mixing, mass,
               lineParameters, isIgnored };
    const auto v = reader.keyed<24>(
        ref, {"id", "lineTypeUUID", "ionType", "shapeModel", "shapeParameter", "sensitivity", "relativeArea",
              "deltaArea", "deltaMass", "deltaTime", "molecule", "isotopologues", "mergedWith", "source", "useForFit",
              "shapeModelWithUser", "ionRetentionTime", "ionDecayTime", "ionRetentionTimeMinus", "ionDecayTimeMinus",
              "mixing", "mass", "lineParameters", "isIgnored"});
    // Receives the object found by isNullOrAbsent; the numbered shape model below is read from it.
    Reader::Object o;
    std::optional<LineParameters> parameters;
    if (!reader.isNullOrAbsent(v[lineParameters], o)) parameters = LineParameters::decode(reader, v[lineParameters]);
    Line line(std::move(parameters));
    if (const auto value = reader.optionalReal(v[deltaArea]))
        line.deltaArea = *value;
    else if (line.lineParameters_ && line.lineParameters_->area.size() >= 2)
        line.deltaArea = line.lineParameters_->area[1];
    else
        line.deltaArea = 0.0;
    line.id = reader.uuid(v[id]);
    line.lineTypeUUID = reader.optionalUUID(v[lineTypeUUID]);
    line.molecule = reader.text(v[molecule]);
    line.isIgnored = reader.optionalBoolean(v[isIgnored]).value_or(false);
    line.massAtPeak = reader.optionalReal(v[mass]).value_or(0.0);
    line.area = reader.real(v[relativeArea]);
    line.sensitivity = reader.real(v[sensitivity]);
    const std::int64_t ion = reader.integer(v[ionType]);
    // The cast would accept any integer, so the range is tested first: 2 is the highest ion type
    // taken, and 3 gives up.
    if (ion < 0 || ion > 2) Reader::unread();
    line.ionType = static_cast<customunits::IonType>(ion);
    // The integer form of older files wins; a file with both is read the generic way.
    if (!reader.isNullOrAbsent(v[shapeModelKey], o)) {
        // With both keys present the general decode decides, and it prefers the number.
        if (v[shapeModelWithUser] != Reader::absent) Reader::unread();
        const std::int64_t legacy = reader.integer(o);
        if (legacy < 0 || legacy > 11) Reader::unread();
        const auto model = chemistry::LineShapeModel::fromCompat(static_cast<chemistry::LineShapeModelCompat>(legacy));
        // A number within 0 to 11 may still have no model, so the result is tested before it is
        // dereferenced.
        if (!model) Reader::unread();
        line.shapeModel = *model;
    } else {
        // The absent marker is not a reference to an object, so it is caught before
        // decodeShapeModel follows it.
        if (v[shapeModelWithUser] == Reader::absent) Reader::unread();
        line.shapeModel = decodeShapeModel(reader, v[shapeModelWithUser]);
    }
    line.shapeParameter = reader.reals(v[shapeParameter]);
    line.ionRetentionTime = reader.optionalReal(v[ionRetentionTime]);
    line.ionDecayTime = reader.optionalReal(v[ionDecayTime]);
    line.ionRetentionTimeMinus = reader.optionalReal(v[ionRetentionTimeMinus]);
    line.ionDecayTimeMinus = reader.optionalReal(v[ionDecayTimeMinus]);
    line.mixing = reader.optionalReal(v[mixing]);
    line.deltaMass = reader.optionalReal(v[deltaMass]);
    line.deltaTime = reader.optionalReal(v[deltaTime]);
    line.isotopologues = reader.uuids(v[isotopologues]);
    line.mergedWith = reader.uuids(v[mergedWith]);
    const std::int64_t from = reader.integer(v[source]);
    // These bounds follow the raw values of LineDataSource, unknown (0) to predicted (4), and have
    // to grow with them.
    if (from < 0 || from > 4) Reader::unread();
    line.source = static_cast<LineDataSource>(from);
    line.useForFit = reader.boolean(v[useForFit]);
    // Closes the dictionary that keyed opened, once all its values have been read.
    reader.leave();
    return line;
}

} // namespace velorametrics
