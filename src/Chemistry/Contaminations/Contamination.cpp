/*
 * Builds, compares, codes and stores contaminations, which name their two species by UUID and
 * resolve them to line types through a lookup on each call. Stored contaminations go through the
 * program's item store: a read is answered from the cache or else from the database's rows, and a
 * save writes the row before the cache. Two function-local statics hold the process-wide registry
 * and line types, reached by whole copies in and out or by a change function run on the box. The
 * registry stands apart from the store: entering a contamination there writes neither cache nor
 * database.
 */
#include "Chemistry/Contaminations/Contamination.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {

namespace {

// The box is built on the first call, which C++ guarantees to happen once even with several
// threads, so static initialisers in other files can already use it.
GlobalLockBox<std::map<platform::UUID, Contamination>>& registryBox() {
    static GlobalLockBox<std::map<platform::UUID, Contamination>> box;
    return box;
}

StampedLineTypes& lineTypesBox() {
    static StampedLineTypes lineTypes;
    return lineTypes;
}

// Only the reference database's own errors turn into none. An exception of another type passes on
// through specie(), description() and the equality operator.
std::optional<LineType> lookUp(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    try {
        return LineType::referenceType(*uuid);
    } catch (const referencedatabase::ReferenceDatabaseError&) {
        return std::nullopt; // an unreadable species counts as none
    }
}

// Equality of the species read through the lookup. Equal UUIDs resolve alike, so only different
// ones need the lookup: they compare equal when neither names a line type.
bool sameSpecie(const std::optional<platform::UUID>& a, const std::optional<platform::UUID>& b) {
    if (a == b) return true;
    const auto left = lookUp(a);
    const auto right = lookUp(b);
    if (!left || !right) return !left && !right;
    // Compares the UUIDs of the line types found, not the ones asked for, so two different UUIDs
    // answered by the same line type count as one species.
    return left->uuid == right->uuid;
}

} // namespace

// Stores each argument as given. Nothing checks here that the parameter and sigma counts fit the
// model; dependence() does that when it computes a value.
Contamination::Contamination(platform::UUID uuid, double mass, std::optional<platform::UUID> specieUUID,
                             std::optional<platform::UUID> referenceSpecieUUID, ControlParameter controlParameter,
                             ContaminationModel contaminationModel, std::vector<double> contaminationModelParameters,
                             std::vector<double> contaminationModelParametersSigma, bool hasLowerThreshold,
                             double lowerThreshold, bool hasUpperThreshold, double upperThreshold)
    : uuid(uuid), mass(mass), specieUUID(specieUUID), referenceSpecieUUID(referenceSpecieUUID),
      controlParameter(controlParameter), contaminationModel(contaminationModel),
      contaminationModelParameters(std::move(contaminationModelParameters)),
      contaminationModelParametersSigma(std::move(contaminationModelParametersSigma)),
      hasLowerThreshold(hasLowerThreshold), lowerThreshold(lowerThreshold), hasUpperThreshold(hasUpperThreshold),
      upperThreshold(upperThreshold) {}

// The mass is copied from the species at construction and does not follow it later. For the
// thresholds, a lower one of 5.0 passed with a false flag is stored as (true, 5.0), while no lower
// one with a true flag is stored as (true, 1.0).
Contamination::Contamination(const LineType& specie, const std::optional<LineType>& reference,
                             ControlParameter controlParameter, ContaminationModel contaminationModel,
                             std::vector<double> parameters, std::vector<double> sigmas, bool hasLowerThreshold,
                             std::optional<double> lowerThreshold, bool hasUpperThreshold,
                             std::optional<double> upperThreshold)
    : Contamination(platform::UUID::random(), specie.mass(), specie.uuid,
                    reference ? std::optional(reference->uuid) : std::nullopt, controlParameter, contaminationModel,
                    std::move(parameters), std::move(sigmas), lowerThreshold ? true : hasLowerThreshold,
                    lowerThreshold.value_or(1.0), upperThreshold ? true : hasUpperThreshold,
                    upperThreshold.value_or(100.0)) {}

// The new UUID and the threshold rule come from the constructor above, so a change made there
// holds for ratios as well.
Contamination::Contamination(const LineTypeRatio& ratio, ControlParameter controlParameter,
                             ContaminationModel contaminationModel, std::vector<double> parameters,
                             std::vector<double> sigmas, bool hasLowerThreshold, std::optional<double> lowerThreshold,
                             bool hasUpperThreshold, std::optional<double> upperThreshold)
    : Contamination(ratio.upper, ratio.lower, controlParameter, contaminationModel, std::move(parameters),
                    std::move(sigmas), hasLowerThreshold, lowerThreshold, hasUpperThreshold, upperThreshold) {}

Contamination Contamination::copying(const Contamination& source, bool keepUUID) {
    Contamination copy = source;
    // A new UUID lets the copy stand beside its source in the maps keyed by UUID. It does not make
    // the two unequal, since the equality operator leaves the uuid out.
    if (!keepUUID) copy.uuid = platform::UUID::random();
    return copy;
}

std::optional<Contamination> Contamination::copying(const std::optional<Contamination>& source, bool keepUUID) {
    if (!source) return std::nullopt;
    return copying(*source, keepUUID);
}

std::optional<Contamination> Contamination::withUUID(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    if (auto found = referenceContamination(*uuid)) return found;
    // The UUID asked for is not carried over, and the new contamination is neither cached nor
    // saved, so asking twice for the same unknown UUID gives two different ones.
    return Contamination();
}

std::optional<LineType> Contamination::specie() const { return lookUp(specieUUID); }
// Changes the UUID alone: mass keeps its earlier value, which description() and the equality
// operator go on using.
void Contamination::setSpecie(const std::optional<LineType>& lineType) {
    specieUUID = lineType ? std::optional(lineType->uuid) : std::nullopt;
}
std::optional<LineType> Contamination::referenceSpecie() const { return lookUp(referenceSpecieUUID); }
void Contamination::setReferenceSpecie(const std::optional<LineType>& lineType) {
    referenceSpecieUUID = lineType ? std::optional(lineType->uuid) : std::nullopt;
}

std::string Contamination::description() const {
    // Looked up once and kept, so that the test and the formula below work on the same answer.
    const auto lineType = specie();
    return (lineType ? lineType->formula() : std::string("?")) + " @ mass: " + platform::numberText(mass);
}

// The mass comes first, so contaminations of different mass are told apart without any species
// lookup. Doubles are compared exactly, and a NaN in any of them makes a contamination unequal
// even to itself. Threshold values count even when their flags are off: (false, 1.0) and (false,
// 2.0) differ. Because species are resolved on each call, the result can change when the known
// line types do.
bool operator==(const Contamination& a, const Contamination& b) {
    return a.mass == b.mass && sameSpecie(a.specieUUID, b.specieUUID) &&
           sameSpecie(a.referenceSpecieUUID, b.referenceSpecieUUID) && a.controlParameter == b.controlParameter &&
           a.contaminationModel == b.contaminationModel &&
           a.contaminationModelParameters == b.contaminationModelParameters &&
           a.contaminationModelParametersSigma == b.contaminationModelParametersSigma &&
           a.hasLowerThreshold == b.hasLowerThreshold && a.lowerThreshold == b.lowerThreshold &&
           a.hasUpperThreshold == b.hasUpperThreshold && a.upperThreshold == b.upperThreshold;
}

// The key strings are the coded format and must stay the same as those in decode(). Renaming one
// on either side cuts off data already written with it.
void Contamination::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("mass", mass);
    c.encode("specieUUID", specieUUID);
    c.encode("referenceSpecieUUID", referenceSpecieUUID);
    c.encode("controlParameter", controlParameter);
    c.encode("contaminationModel", contaminationModel);
    c.encode("contaminationModelParameters", contaminationModelParameters);
    c.encode("contaminationModelParametersSigma", contaminationModelParametersSigma);
    c.encode("hasLowerThreshold", hasLowerThreshold);
    c.encode("lowerThreshold", lowerThreshold);
    c.encode("hasUpperThreshold", hasUpperThreshold);
    c.encode("upperThreshold", upperThreshold);
}

// Only the three UUIDs may be missing; the other keys are read as required ones.
Contamination Contamination::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    const double mass = c.decode<double>("mass");
    const auto specieUUID = c.decodeIfPresent<platform::UUID>("specieUUID");
    const auto referenceSpecieUUID = c.decodeIfPresent<platform::UUID>("referenceSpecieUUID");
    const auto controlParameter = c.decode<ControlParameter>("controlParameter");
    const auto contaminationModel = c.decode<ContaminationModel>("contaminationModel");
    auto parameters = c.decode<std::vector<double>>("contaminationModelParameters");
    auto sigmas = c.decode<std::vector<double>>("contaminationModelParametersSigma");
    const bool hasLowerThreshold = c.decode<bool>("hasLowerThreshold");
    const double lowerThreshold = c.decode<double>("lowerThreshold");
    const bool hasUpperThreshold = c.decode<bool>("hasUpperThreshold");
    const double upperThreshold = c.decode<double>("upperThreshold");
    // Data without a uuid gets a new one, so decoding it twice gives two identities. The fieldwise
    // constructor is used because it takes flags and thresholds as coded; the species constructor
    // would set the flag for every threshold it is given.
    return Contamination(uuid.value_or(platform::UUID::random()), mass, specieUUID, referenceSpecieUUID,
                         controlParameter, contaminationModel, std::move(parameters), std::move(sigmas),
                         hasLowerThreshold, lowerThreshold, hasUpperThreshold, upperThreshold);
}

std::string Contamination::jsonData() const { return platform::JSONEncoder().encode(*this); }
Contamination Contamination::fromJSONData(std::string_view json) {
    return platform::JSONDecoder().decode<Contamination>(json);
}

// ---- Reference database and process-wide state ----------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> Contamination::appDatabase() { return programDatabase(); }

std::optional<Contamination> Contamination::referenceContamination(const platform::UUID& uuid) {
    // The lambda supplies the part specific to contaminations, the row read that serves a cache
    // miss.
    return cachedItem<Contamination>(
        uuid, [](const auto& database, const auto& id) { return ContaminationRows::item(database, id); });
}

void Contamination::updateInDatabase() const {
    // Both come from one call, so the row and the cache entry are written to a matching pair.
    const auto [database, store] = programItemStore<Contamination>();
    if (database) ContaminationRows::save(*database, *this);
    // Without a database this entry is the only thing written, and clearCache() drops it.
    store->store(uuid, *this);
}

// Returns a copy, so changes to the returned map do not reach the cache.
std::map<platform::UUID, Contamination> Contamination::cache() {
    return programItemStore<Contamination>().items->cache();
}
void Contamination::clearCache() { programItemStore<Contamination>().items->clearCache(); }

// This too is a copy. Reading it, changing it and passing it to setRegistry() are separate steps,
// and an entry another thread adds in between is lost; modifyRegistry() makes the change on the
// box's own map.
std::map<platform::UUID, Contamination> Contamination::registry() { return registryBox().get(); }
void Contamination::setRegistry(std::map<platform::UUID, Contamination> registry) {
    registryBox().set(std::move(registry));
}
void Contamination::modifyRegistry(const std::function<void(std::map<platform::UUID, Contamination>&)>& change) {
    registryBox().modify(change);
}
void Contamination::register_(const Contamination& contamination) {
    // insert_or_assign replaces an entry with the same UUID, where a plain insert would keep the
    // old one.
    registryBox().modify([&](auto& items) { items.insert_or_assign(contamination.uuid, contamination); });
}

// A copy as with registry(), so additions belong in modifyLineTypes() or registerLineType().
std::map<platform::UUID, LineType> Contamination::lineTypes() { return lineTypesBox().get(); }
void Contamination::setLineTypes(std::map<platform::UUID, LineType> lineTypes) {
    lineTypesBox().set(std::move(lineTypes));
}
void Contamination::modifyLineTypes(const std::function<void(std::map<platform::UUID, LineType>&)>& change) {
    lineTypesBox().modify(change);
}

// The argument stays unstamped, so callers that need the library and target labels go on with the
// returned line type.
LineType Contamination::registerLineType(const LineType& lineType, const CatalogLabel& library,
                                         const CatalogLabel& target) {
    return lineTypesBox().registerLineType(lineType, library, target);
}

} // namespace chemistry
