#include "Velorametrics/Core/Lines/Line.hpp"

#include <fmt/format.h>

namespace velorametrics {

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

Line Line::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    Line line(c.decodeIfPresent<LineParameters>("lineParameters"));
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

} // namespace velorametrics
