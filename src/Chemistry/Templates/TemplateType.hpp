#pragma once

// One line type expected in the spectra of a spectrum template: how likely it is detected and
// how that depends on a control parameter, the mass window around the line type's mass, the
// peak shape and the drawing colour. The line type itself is named by UUID only and looked up
// anew on every read of a property derived from it.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Storage/CatalogStamp.hpp"
#include "Chemistry/Storage/UUIDLookup.hpp"
#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Chemistry/Thresholds/ThresholdModel.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class TemplateType;

class TemplateType {
public:
    platform::UUID uuid;
    /// The machine on which the template type was made (its hardware-address text).
    std::string createdOn;
    platform::UUID lineTypeUUID;
    double detectionProbability = 1.0;
    ControlParameter controlParameter = ControlParameter::none;
    ThresholdModel thresholdModel = ThresholdModel::fermi;
    /// In the order the threshold model reads them.
    std::vector<double> controlParameterThresholds;
    bool canTrigger = false;
    /// Half-width of the mass window around the line type's mass.
    double massMargin = 0.5;
    platform::PlatformColor color;
    LineShapeModel lineShapeModel;
    bool privateAccess = false;
    bool isDefault = false;

    /// New UUIDs (the line type's names no line type), the machine identifier, the label colour.
    TemplateType();
    /// The defaults with the line type's UUID.
    explicit TemplateType(const LineType& lineType);
    /// A missing UUID becomes a new one, a missing `createdOn` the machine identifier.
    TemplateType(std::optional<platform::UUID> uuid, platform::UUID lineTypeUUID, ControlParameter controlParameter,
                 ThresholdModel thresholdModel, std::vector<double> controlParameterThresholds, bool canTrigger,
                 platform::PlatformColor color, LineShapeModel lineShapeModel, std::optional<std::string> createdOn,
                 bool privateAccess, bool isDefault, double detectionProbability, double massMargin);

    /// None for no UUID; the stored template type; otherwise a default one with a new UUID (also
    /// without a database). A database error is thrown.
    static std::optional<TemplateType> fromReferenceDatabase(const std::optional<platform::UUID>& uuid);

    // ---- Read through the line type (resolved on every call) ---------------------------------
    /// The line type of `lineTypeUUID`; LineType::defaultLineType() when it cannot be found.
    LineType lineType() const;
    /// Stores the line type's UUID and nothing else of it.
    void setLineType(const LineType& lineType);
    /// Changes the resolved line type and stores its UUID. When the line type cannot be found the
    /// change is not applied, `lineTypeUUID` stays and false is returned (logged): an edit must
    /// not silently rebind the template type to the stand-in.
    bool modifyLineType(const std::function<void(LineType&)>& change);

    double mass() const;
    /// mass − massMargin, 0 when that is ≤ 0 (NaN unchanged).
    double lowerMass() const;
    double upperMass() const;
    /// The short name unless empty, else formula().
    std::string name() const;
    std::string shortName() const;
    /// The molecule's formula with the charge suffix; the descriptive string of an unknown structure.
    std::string formula() const;
    /// As formula(), with the molecule's formula markup.
    std::string formulaMarkup() const;
    double abundance() const;
    customunits::IonType ionType() const;
    bool isCation() const;
    bool isAnion() const;

    /// The label colour when `color` is black, else `color`.
    platform::PlatformColor displayColor() const;
    /// formula, " - p: ", the probability ("1.0"), " parameter: ", the control parameter's text.
    std::string description() const;

    /// uuid, lineTypeUUID, probability, control parameter, threshold model, thresholds, canTrigger,
    /// massMargin and line-shape model; not createdOn, color, privateAccess, isDefault.
    friend bool operator==(const TemplateType& a, const TemplateType& b);

    void encode(platform::Encoder& encoder) const;
    static TemplateType decode(platform::Decoder& decoder);

    /// The pasteboard form: the coded template type as JSON.
    std::string jsonData() const;
    static TemplateType fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.templateType";

    // ---- Process-wide state --------------------------------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// Emptied when an older spectrum template catalog is upgraded.
    static std::map<platform::UUID, LineType> lineTypes();
    static void setLineTypes(std::map<platform::UUID, LineType> lineTypes);
    static void modifyLineTypes(const std::function<void(std::map<platform::UUID, LineType>&)>& change);
    /// The line type stamped with the library and the spectrum template, also entered into lineTypes().
    static LineType registerLineType(const LineType& lineType, const CatalogLabel& library,
                                     const CatalogLabel& spectrumTemplate);
};

} // namespace chemistry

/// The hash of a template type is that of its uuid.
template <> struct std::hash<chemistry::TemplateType> {
    std::size_t operator()(const chemistry::TemplateType& type) const noexcept {
        return std::hash<platform::UUID>{}(type.uuid);
    }
};
