/*
 * Holds the detection settings of one template type and reads mass, formula, abundance and the
 * like from a line type that it knows by UUID only. These reads go through lineType(), which looks
 * the UUID up again on every call and falls back to the default line type. An edit through
 * modifyLineType() uses the same lookup but gives up when nothing is found. Coding goes through
 * fixed keys and the full constructor. The static functions at the end work on one process-wide
 * box of stamped line types, not on an instance.
 */
#include "Chemistry/Templates/TemplateType.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "TemplateType+ReferenceDatabase");
    return log;
}

// The one box behind the static line type functions. As a function-local static it is built on
// first use, so it does not depend on the initialization order of other globals.
StampedLineTypes& lineTypesBox() {
    static StampedLineTypes lineTypes;
    return lineTypes;
}

// Only a ReferenceDatabaseError becomes an empty result; other exceptions pass through. The
// callers differ in what they make of an empty result: lineType() substitutes the default line
// type, modifyLineType() refuses the edit.
std::optional<LineType> lookUp(const platform::UUID& uuid) {
    try {
        return LineType::referenceType(uuid);
    } catch (const referencedatabase::ReferenceDatabaseError&) {
        return std::nullopt; // the stand-in answers for an unreadable line type
    }
}

} // namespace

TemplateType::TemplateType()
    : uuid(platform::UUID::random()), createdOn(ChemistryInfo::machineIdentifier()),
      lineTypeUUID(platform::UUID::random()), color(labelColor()) {}

TemplateType::TemplateType(const LineType& lineType) : TemplateType() { lineTypeUUID = lineType.uuid; }

// In the initializers the names mean the parameters, which hide the members, so `*createdOn` moves
// from the argument. The thresholds are taken as given: their number is not compared with what the
// model needs until a probability is asked for.
TemplateType::TemplateType(std::optional<platform::UUID> uuid, platform::UUID lineTypeUUID,
                           ControlParameter controlParameter, ThresholdModel thresholdModel,
                           std::vector<double> controlParameterThresholds, bool canTrigger,
                           platform::PlatformColor color, LineShapeModel lineShapeModel,
                           std::optional<std::string> createdOn, bool privateAccess, bool isDefault,
                           double detectionProbability, double massMargin)
    : uuid(uuid.value_or(platform::UUID::random())),
      createdOn(createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier()), lineTypeUUID(lineTypeUUID),
      detectionProbability(detectionProbability), controlParameter(controlParameter), thresholdModel(thresholdModel),
      controlParameterThresholds(std::move(controlParameterThresholds)), canTrigger(canTrigger),
      massMargin(massMargin), color(color), lineShapeModel(lineShapeModel), privateAccess(privateAccess),
      isDefault(isDefault) {}

std::optional<TemplateType> TemplateType::fromReferenceDatabase(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    // An absent row and an absent database both leave `found` empty and lead to the default below.
    // That default does not carry the requested UUID, so a caller can recognize it by comparing
    // `uuid`.
    if (auto found = withProgramDatabase(std::nullopt,
                                         [&](const auto& database) { return TemplateTypeRows::item(database, *uuid); }))
        return found;
    return TemplateType();
}

// ---- Line type -----------------------------------------------------------------------------------

LineType TemplateType::lineType() const {
    // Two calls are two lookups, so the answers can differ if the line type is changed or removed
    // in between.
    if (auto found = lookUp(lineTypeUUID)) return std::move(*found);
    return LineType::defaultLineType();
}

void TemplateType::setLineType(const LineType& lineType) { lineTypeUUID = lineType.uuid; }

bool TemplateType::modifyLineType(const std::function<void(LineType&)>& change) {
    auto found = lookUp(lineTypeUUID);
    if (!found) {
        logger().error("Line type {} of template type {} not found; the change is not applied",
                       lineTypeUUID.uuidString(), uuid.uuidString());
        return false;
    }
    // The UUID is read back after the change because `change` gets the whole line type and may
    // replace it by another one; the template type then follows to the new UUID.
    change(*found);
    lineTypeUUID = found->uuid;
    return true;
}

double TemplateType::mass() const { return lineType().mass(); }

// With mass 20 and margin 0.5 the window starts at 19.5; with mass 0.3 the difference is -0.2 and
// 0 is returned. The comparison is false for NaN, which therefore passes through, whereas
// std::max(0.0, lower) would turn it into 0.
double TemplateType::lowerMass() const {
    const double lower = mass() - massMargin;
    return lower <= 0 ? 0.0 : lower;
}

// Not clamped, so near zero the window is no longer symmetric: mass 0.3 and margin 0.5 give 0 to
// 0.8.
double TemplateType::upperMass() const { return mass() + massMargin; }

std::string TemplateType::name() const { return lineType().name(); }

// This reader and those below each resolve the line type for themselves. Code that needs several
// values gets them from one lookup, and from the same line type, by keeping the result of
// lineType().
std::string TemplateType::shortName() const { return lineType().shortName; }
std::string TemplateType::formula() const { return lineType().formula(); }
std::string TemplateType::formulaMarkup() const { return lineType().descriptiveFormula(); }
double TemplateType::abundance() const { return lineType().abundance; }
customunits::IonType TemplateType::ionType() const { return lineType().ionType; }
bool TemplateType::isCation() const { return ionType() == customunits::IonType::cation; }
bool TemplateType::isAnion() const { return ionType() == customunits::IonType::anion; }

// Black counts as having no colour of its own. Only the displayed colour is replaced; `color`
// stays black and is encoded as such.
platform::PlatformColor TemplateType::displayColor() const { return color == blackColor() ? labelColor() : color; }

// With the default settings the text after the formula is " - p: 1.0 parameter: Fixed".
std::string TemplateType::description() const {
    return formula() + " - p: " + platform::numberText(detectionProbability) + " parameter: " +
           std::string(platform::description(controlParameter));
}

// Doubles are compared exactly, and a NaN in one of them makes a template type unequal even to
// itself. Two that differ in colour alone are equal, so this operator cannot detect a colour edit.
// Since `uuid` is compared, equal template types also have equal hashes, as std::hash requires.
bool operator==(const TemplateType& a, const TemplateType& b) {
    return a.uuid == b.uuid && a.lineTypeUUID == b.lineTypeUUID && a.detectionProbability == b.detectionProbability &&
           a.controlParameter == b.controlParameter && a.thresholdModel == b.thresholdModel &&
           a.controlParameterThresholds == b.controlParameterThresholds && a.canTrigger == b.canTrigger &&
           a.massMargin == b.massMargin && a.lineShapeModel == b.lineShapeModel;
}

// ---- Coding --------------------------------------------------------------------------------------

void TemplateType::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The keys are the stored form and must match those in decode(); a renamed key makes existing
    // data unreadable or silently drops an optional value.
    c.encode("uuid", uuid);
    c.encode("createdOn", createdOn);
    c.encode("lineTypeUUID", lineTypeUUID);
    c.encode("detectionProbability", detectionProbability);
    c.encode("controlParameter", controlParameter);
    c.encode("thresholdModel", thresholdModel);
    c.encode("controlParameterThresholds", controlParameterThresholds);
    c.encode("canTrigger", canTrigger);
    // The colour is coded through the Color wrapper, and decode() unwraps it again.
    c.encode("color", Color{color});
    c.encode("massMargin", massMargin);
    c.encode("lineShapeModel", lineShapeModel);
    c.encode("privateAccess", privateAccess);
    c.encode("isDefault", isDefault);
}

TemplateType TemplateType::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // The UUIDs, `createdOn`, `privateAccess` and `isDefault` may be absent; the other keys are
    // required. Without a stored `uuid`, decoding the same data twice gives two different
    // identities.
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    // The random UUID matches no line type, so lineType() then answers with the default one.
    const auto lineTypeUUID = c.decodeIfPresent<platform::UUID>("lineTypeUUID").value_or(platform::UUID::random());
    const double detectionProbability = c.decode<double>("detectionProbability");
    const auto controlParameter = c.decode<ControlParameter>("controlParameter");
    const auto thresholdModel = c.decode<ThresholdModel>("thresholdModel");
    auto thresholds = c.decode<std::vector<double>>("controlParameterThresholds");
    const bool canTrigger = c.decode<bool>("canTrigger");
    const auto color = c.decode<Color>("color");
    const double massMargin = c.decode<double>("massMargin");
    const auto lineShapeModel = c.decode<LineShapeModel>("lineShapeModel");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    const bool privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const bool isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    // The constructor takes the probability and the mass margin last, side by side and both as
    // double; swapping them would still compile.
    return TemplateType(uuid, lineTypeUUID, controlParameter, thresholdModel, std::move(thresholds), canTrigger,
                        color._color, lineShapeModel, std::move(createdOn), privateAccess, isDefault,
                        detectionProbability, massMargin);
}

// The JSON includes `uuid`, so a template type read back from it has the identity and hash of its
// source, not a new one.
std::string TemplateType::jsonData() const { return platform::JSONEncoder().encode(*this); }
TemplateType TemplateType::fromJSONData(std::string_view json) {
    return platform::JSONDecoder().decode<TemplateType>(json);
}

// ---- Process-wide state ----------------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> TemplateType::appDatabase() { return programDatabase(); }

// The map is returned by value, so changes to it do not reach the box.
std::map<platform::UUID, LineType> TemplateType::lineTypes() { return lineTypesBox().get(); }
void TemplateType::setLineTypes(std::map<platform::UUID, LineType> lineTypes) {
    lineTypesBox().set(std::move(lineTypes));
}
void TemplateType::modifyLineTypes(const std::function<void(std::map<platform::UUID, LineType>&)>& change) {
    // `change` works on the map by reference. Calling lineTypes() and then setLineTypes() instead
    // could overwrite an entry registered between the two calls.
    lineTypesBox().modify(change);
}

LineType TemplateType::registerLineType(const LineType& lineType, const CatalogLabel& library,
                                        const CatalogLabel& spectrumTemplate) {
    return lineTypesBox().registerLineType(lineType, library, spectrumTemplate);
}

} // namespace chemistry
