#pragma once

// The matter of laboratory dust projectiles: a named material with provenance, bulk density and
// an optional coating, its storage in the reference database with a process-wide cache, and the
// geometry of a spherical projectile of it. Densities are held in kg/m³, lengths in metres and
// masses in kilograms; the computations take measurement values unconverted.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ZorvikModels/Catalogs/ZorvikMaterialDTO.hpp"

namespace chemistry {

class Material;

class Material {
public:
    using Density = platform::Measurement<customunits::UnitDensity>;
    using Length = platform::Measurement<platform::UnitLength>;
    using Mass = platform::Measurement<platform::UnitMass>;

    std::string name;
    std::string material;
    std::optional<std::string> batch;
    std::optional<std::string> sample;
    std::optional<std::string> producer;
    std::optional<platform::Date> produced;
    bool isCoated = false;
    std::optional<std::string> coating;
    std::optional<std::string> note;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    /// New identifier, empty texts, not coated, no measurements.
    Material();
    Material(platform::UUID id, std::string name, std::string material, std::optional<std::string> batch,
             std::optional<std::string> sample, std::optional<std::string> producer,
             std::optional<platform::Date> produced, std::optional<Density> density, bool isCoated,
             std::optional<std::string> coating, std::optional<Length> coatingThickness,
             std::optional<Density> coatingDensity, std::optional<std::string> note,
             std::optional<platform::Date> createdAt, std::optional<platform::Date> updatedAt);
    /// As the default material, with a density of 3200 kg/m³.
    static Material defaultDensityMaterial();
    /// An independent copy with boxes of its own; the source's identifier or a new one.
    static Material copying(const Material& source, bool keepingIdentifier);
    static std::optional<Material> copying(const std::optional<Material>& source, bool keepingIdentifier);

    // Service records. Numbers are written in the service's units (kg/m³, m).
    using Content = zorvikmodels::ZorvikMaterialDTO;
    static std::optional<Content> content(const std::optional<Material>& material);
    Content content() const { return *content(std::optional<Material>(*this)); }
    static std::string contentName() { return "Material"; }
    /// A material with boxes of its own; a new identifier when the record has none.
    static Material fromContent(const Content& content);
    static std::optional<Material> fromContent(const std::optional<Content>& content);

    const platform::UUID& id() const noexcept { return id_; }
    const std::string& description() const noexcept { return name; }
    static constexpr std::string_view typeName = "Material";
    static constexpr std::string_view willChangeNotification = "com.Tolvo.Chemistry.Material.willChange";
    static constexpr std::string_view didChangeNotification = "com.Tolvo.Chemistry.Material.didChange";

    // The three measurements live in boxes that copies of a material share.
    std::optional<Density> density() const { return density_->wrappedValue(); }
    void setDensity(std::optional<Density> value) { density_->setWrappedValue(std::move(value)); }
    std::optional<Length> coatingThickness() const { return coatingThickness_->wrappedValue(); }
    void setCoatingThickness(std::optional<Length> value) { coatingThickness_->setWrappedValue(std::move(value)); }
    std::optional<Density> coatingDensity() const { return coatingDensity_->wrappedValue(); }
    void setCoatingDensity(std::optional<Density> value) { coatingDensity_->setWrappedValue(std::move(value)); }
    std::optional<Density> densityValue() const { return density(); }
    std::optional<Length> coatingThicknessValue() const { return coatingThickness(); }
    std::optional<Density> coatingDensityValue() const { return coatingDensity(); }

    /// Equal identifiers.
    friend bool operator==(const Material& a, const Material& b) { return a.id_ == b.id_; }

    void encode(platform::Encoder& encoder) const;
    static Material decode(platform::Decoder& decoder);

    // ---- Geometry of a spherical projectile -----------------------------------------------------
    /// The radius (m) of a sphere of mass `mass` (kg); for a coated material found by Brent's
    /// method. None without the densities (and thickness) it needs or when no root is found.
    std::optional<double> radius(double mass) const;
    std::optional<Length> radius(const Mass& mass) const;
    /// (radius, its uncertainty) of (mass, its uncertainty).
    std::optional<std::array<float, 2>> radius(const std::array<float, 2>& massAndUncertainty) const;
    std::optional<std::array<Length, 2>> radius(const std::array<Mass, 2>& massAndUncertainty) const;
    /// max(radius − coating thickness, 0); none when not coated, for radius 0 or without thickness.
    std::optional<double> coreRadius(double radius) const;
    std::optional<Length> coreRadius(const Length& radius) const;
    /// The mass of that core; none as for coreRadius or without density.
    std::optional<double> coreMass(double radius) const;
    std::optional<Mass> coreMass(const Length& radius) const;

    // ---- Reference database and cache -----------------------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// The stored material, without the cache; none without identifier, database or row.
    static std::optional<Material> withUUID(const std::optional<platform::UUID>& uuid);
    static std::optional<Material> fetch(const std::optional<platform::UUID>& uuid);
    /// The cached material, else the stored one (then cached).
    static std::optional<Material> load(const platform::UUID& uuid);
    /// Empty without a database; each material found is cached.
    static std::vector<Material> materials(const std::optional<std::string>& matching);
    static std::vector<Material> allMaterials();
    static std::vector<std::string> materialKinds();
    /// Writes the material (when there is a database; else logs that none was written), then caches it.
    void save() const;
    static void clearCache();

private:
    using DensityBox = Synchronized<std::optional<Density>>;
    using LengthBox = Synchronized<std::optional<Length>>;

    platform::UUID id_;
    std::shared_ptr<DensityBox> density_;
    std::shared_ptr<LengthBox> coatingThickness_;
    std::shared_ptr<DensityBox> coatingDensity_;
};

/// The first material with the identifier; none for no identifier or no match.
const Material* findMaterial(const std::vector<Material>& materials, const std::optional<platform::UUID>& uuid);
std::optional<std::size_t> index(const std::vector<Material>& materials, const std::optional<platform::UUID>& uuid);
/// Replaces the first material with the identifier by `value` (whatever its own identifier);
/// nothing for no identifier, no value or no match.
void replaceMaterial(std::vector<Material>& materials, const std::optional<platform::UUID>& uuid,
                     const std::optional<Material>& value);

} // namespace chemistry
