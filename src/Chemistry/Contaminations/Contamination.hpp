#pragma once

// A species recorded for a target as contaminating its spectra: its mass, the line type it is
// and the one it is measured against (by UUID), the control parameter it depends on with the
// dependence model's parameters, and optional thresholds that travel with it as data. Kept in
// targets, in the reference database's contamination table and on the pasteboard as JSON.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Contaminations/ContaminationModel.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/LineTypeRatio.hpp"
#include "Chemistry/Storage/CatalogStamp.hpp"
#include "Chemistry/Storage/UUIDLookup.hpp"
#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

struct Contamination {
    platform::UUID uuid;
    double mass = 12.0;
    std::optional<platform::UUID> specieUUID;
    std::optional<platform::UUID> referenceSpecieUUID;
    ControlParameter controlParameter = ControlParameter::speed;
    ContaminationModel contaminationModel = ContaminationModel::none;
    std::vector<double> contaminationModelParameters;
    std::vector<double> contaminationModelParametersSigma;
    bool hasLowerThreshold = false;
    double lowerThreshold = 1.0;
    bool hasUpperThreshold = false;
    double upperThreshold = 100.0;

    /// The empty contamination, with a new UUID.
    Contamination() : uuid(platform::UUID::random()) {}
    Contamination(platform::UUID uuid, double mass, std::optional<platform::UUID> specieUUID,
                  std::optional<platform::UUID> referenceSpecieUUID, ControlParameter controlParameter,
                  ContaminationModel contaminationModel, std::vector<double> contaminationModelParameters,
                  std::vector<double> contaminationModelParametersSigma, bool hasLowerThreshold, double lowerThreshold,
                  bool hasUpperThreshold, double upperThreshold);
    /// New UUID, the species' mass and UUID, the reference's UUID. A given threshold is stored with
    /// its flag set; without one the default (1.0, 100.0) is stored with the passed flag.
    Contamination(const LineType& specie, const std::optional<LineType>& reference, ControlParameter controlParameter,
                  ContaminationModel contaminationModel, std::vector<double> parameters, std::vector<double> sigmas,
                  bool hasLowerThreshold, std::optional<double> lowerThreshold, bool hasUpperThreshold,
                  std::optional<double> upperThreshold);
    /// The same with the ratio's upper line type as species and its lower one as reference.
    Contamination(const LineTypeRatio& ratio, ControlParameter controlParameter, ContaminationModel contaminationModel,
                  std::vector<double> parameters, std::vector<double> sigmas, bool hasLowerThreshold,
                  std::optional<double> lowerThreshold, bool hasUpperThreshold, std::optional<double> upperThreshold);

    /// Every field of the source; its uuid only when `keepUUID`, else a new one.
    static Contamination copying(const Contamination& source, bool keepUUID);
    static std::optional<Contamination> copying(const std::optional<Contamination>& source, bool keepUUID);
    /// None for no UUID; the stored contamination with that UUID; otherwise an empty one with a
    /// new UUID. A database error is thrown.
    static std::optional<Contamination> withUUID(const std::optional<platform::UUID>& uuid);

    /// The line type of `specieUUID` through the line-type lookup; none when absent, unknown or
    /// failing (the error is dropped).
    std::optional<LineType> specie() const;
    void setSpecie(const std::optional<LineType>& lineType);
    std::optional<LineType> referenceSpecie() const;
    void setReferenceSpecie(const std::optional<LineType>& lineType);

    /// The species formula (or "?"), " @ mass: " and the mass ("12.0").
    std::string description() const;

    /// Mass, species, reference species, control parameter, model, parameters, uncertainties and
    /// thresholds, in that order; the uuid takes no part. A species UUID that no line type
    /// answers counts as no species.
    friend bool operator==(const Contamination& a, const Contamination& b);

    void encode(platform::Encoder& encoder) const;
    static Contamination decode(platform::Decoder& decoder);

    /// The pasteboard form: the coded contamination as JSON.
    std::string jsonData() const;
    static Contamination fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.contamination";

    // ---- Reference database and process-wide state --------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// The cached contamination, else the stored one (then cached); a miss is not remembered.
    static std::optional<Contamination> referenceContamination(const platform::UUID& uuid);
    /// Writes to the database (when there is one), then caches; a database error leaves the cache.
    void updateInDatabase() const;
    static std::map<platform::UUID, Contamination> cache();
    static void clearCache();

    static std::map<platform::UUID, Contamination> registry();
    static void setRegistry(std::map<platform::UUID, Contamination> registry);
    static void modifyRegistry(const std::function<void(std::map<platform::UUID, Contamination>&)>& change);
    static void register_(const Contamination& contamination);

    /// Emptied when a target older than format 3.0 is loaded.
    static std::map<platform::UUID, LineType> lineTypes();
    static void setLineTypes(std::map<platform::UUID, LineType> lineTypes);
    static void modifyLineTypes(const std::function<void(std::map<platform::UUID, LineType>&)>& change);
    /// The line type stamped with the library and the target, also entered into lineTypes().
    static LineType registerLineType(const LineType& lineType, const CatalogLabel& library, const CatalogLabel& target);
};

} // namespace chemistry
