/*
 * Holds materials with their densities and coating, computes the geometry of spheres made of them,
 * and moves them between memory, coded form, service records and the reference database. The
 * building paths, from decode() to fromContent(), end in the full constructor, which gives the new
 * object measurement boxes of its own; a plain copy shares them instead. The radius and core
 * computations read the boxes through the getters and return none when a needed value is absent.
 * fetch() asks the database alone, while load(), materials(), allMaterials() and save() also work
 * with a process-wide item store keyed by identifier.
 */
#include "Chemistry/Materials/Material.hpp"

#include <cmath>

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "Material");
    return log;
}

// 4π and 4π/3, from the mass of a sphere, m = 4π/3·ρ·r³. The first serves to solve for r, the
// second to compute m.
constexpr double fourPi = 12.566370614359172;
constexpr double fourPiThirds = 4.1887902047863905;

} // namespace

Material::Material() : Material(platform::UUID::random(), "", "", {}, {}, {}, {}, {}, false, {}, {}, {}, {}, {}, {}) {}

// Allocates three new boxes. The implicit copy constructor copies only the pointers to them, so
// after `b = a` a call of b.setDensity() also changes a, while b.name and the other plain fields
// are independent.
Material::Material(platform::UUID id, std::string name, std::string material, std::optional<std::string> batch,
                   std::optional<std::string> sample, std::optional<std::string> producer,
                   std::optional<platform::Date> produced, std::optional<Density> density, bool isCoated,
                   std::optional<std::string> coating, std::optional<Length> coatingThickness,
                   std::optional<Density> coatingDensity, std::optional<std::string> note,
                   std::optional<platform::Date> createdAt, std::optional<platform::Date> updatedAt)
    : name(std::move(name)), material(std::move(material)), batch(std::move(batch)), sample(std::move(sample)),
      producer(std::move(producer)), produced(produced), isCoated(isCoated), coating(std::move(coating)),
      note(std::move(note)), createdAt(createdAt), updatedAt(updatedAt), id_(id),
      density_(std::make_shared<DensityBox>(std::move(density))),
      coatingThickness_(std::make_shared<LengthBox>(std::move(coatingThickness))),
      coatingDensity_(std::make_shared<DensityBox>(std::move(coatingDensity))) {}

Material Material::defaultDensityMaterial() {
    Material material;
    material.setDensity(customunits::measurement::density3200());
    return material;
}

Material Material::copying(const Material& source, bool keepingIdentifier) {
    // The getters take the values out of the source's boxes and the constructor puts them into new
    // ones, which is what separates the copy from its source. Both time stamps are carried over
    // even when the identifier is new.
    return Material(keepingIdentifier ? source.id_ : platform::UUID::random(), source.name, source.material,
                    source.batch, source.sample, source.producer, source.produced, source.density(), source.isCoated,
                    source.coating, source.coatingThickness(), source.coatingDensity(), source.note, source.createdAt,
                    source.updatedAt);
}

std::optional<Material> Material::copying(const std::optional<Material>& source, bool keepingIdentifier) {
    if (!source) return std::nullopt;
    return copying(*source, keepingIdentifier);
}

void Material::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The keys must stay equal to those in decode(). Measurements are written as values, not as
    // boxes, so materials that shared boxes before encoding are independent after decoding.
    c.encode("id", id_);
    c.encode("name", name);
    c.encode("material", material);
    c.encode("batch", batch);
    c.encode("sample", sample);
    c.encode("producer", producer);
    c.encode("produced", produced);
    c.encode("density", density());
    c.encode("isCoated", isCoated);
    c.encode("coating", coating);
    c.encode("coatingThickness", coatingThickness());
    c.encode("coatingDensity", coatingDensity());
    c.encode("note", note);
    c.encode("createdAt", createdAt);
    c.encode("updatedAt", updatedAt);
}

Material Material::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // Only the identifier, `material` and `isCoated` are read as required; a missing name becomes
    // an empty text and the other fields stay empty.
    const auto id = c.decode<platform::UUID>("id");
    auto name = c.decodeIfPresent<std::string>("name").value_or("");
    auto material = c.decode<std::string>("material");
    auto batch = c.decodeIfPresent<std::string>("batch");
    auto sample = c.decodeIfPresent<std::string>("sample");
    auto producer = c.decodeIfPresent<std::string>("producer");
    const auto produced = c.decodeIfPresent<platform::Date>("produced");
    auto density = c.decodeIfPresent<Density>("density");
    const bool isCoated = c.decode<bool>("isCoated");
    auto coating = c.decodeIfPresent<std::string>("coating");
    auto coatingThickness = c.decodeIfPresent<Length>("coatingThickness");
    auto coatingDensity = c.decodeIfPresent<Density>("coatingDensity");
    auto note = c.decodeIfPresent<std::string>("note");
    const auto createdAt = c.decodeIfPresent<platform::Date>("createdAt");
    const auto updatedAt = c.decodeIfPresent<platform::Date>("updatedAt");
    return Material(id, std::move(name), std::move(material), std::move(batch), std::move(sample), std::move(producer),
                    produced, std::move(density), isCoated, std::move(coating), std::move(coatingThickness),
                    std::move(coatingDensity), std::move(note), createdAt, updatedAt);
}

// ---- Geometry ---------------------------------------------------------------------------------------

std::optional<double> Material::radius(double mass) const {
    const auto bulk = density();
    if (!bulk) return std::nullopt;
    const double rho = bulk->value();
    // Solves m = 4π/3·ρ·r³ for r. With 1e-15 kg and 3200 kg/m³ this is the cube root of 7.46e-20,
    // about 4.2e-7 m.
    if (!isCoated) return std::pow(mass * 3.0 / (rho * fourPi), 0.3333333333333333);
    const auto shell = coatingDensity();
    if (!shell) return std::nullopt;
    const auto thickness = coatingThickness();
    if (!thickness) return std::nullopt;
    const double rhoC = shell->value();

    // In micrometres: 1e18 pairs a mass in kg with a volume in µm³ and a density in kg/m³.
    const double m = mass * 1e18;
    const double t = thickness->value() * 1e6;
    // The radius that the mass would have without a coating, in µm. It only sets the scale of the
    // search interval below.
    const double r0 = std::pow(mass * 3.0 / (rho * fourPi), 0.3333333333333333) * 1e6;
    // Given mass minus the mass of a coated sphere of outer radius x; its root is the radius
    // sought. With s = t/x the shell takes the fraction 1 - (1 - s)³ = s·(s² - 3s + 3) of the
    // volume, and the bracket is the mean density. For s = 0.5, a core of 1000 and a shell of 2000
    // kg/m³ the fraction is 0.875 and the mean density 1875 kg/m³.
    const auto massDifference = [&](double x) {
        const double s = t / x;
        return m - fourPiThirds * x * x * x * (rho + (rhoC - rho) * s * (s * s - 3.0 * s + 3.0));
    };
    // Brent's method needs a sign change between the two ends. At 0.1·r0 this holds while the mean
    // density is below 1000 times that of the core, at 3·r0 while it is above 1/27 of it. The
    // tolerance is in µm like x; in metres the same number would be coarse against radii near
    // 4e-7.
    const auto root = numericalmethods::zbrent(massDifference, 0.1 * r0, 3.0 * r0, 1e-10);
    if (!root) {
        logger().error("radius(for: mass): Brent's method has failed for m = {:f} ", mass);
        return std::nullopt;
    }
    // Back from µm to metres, the unit that the uncoated branch returns.
    return *root * 1e-6;
}

std::optional<Material::Length> Material::radius(const Mass& mass) const {
    // The number is taken in whatever unit the measurement carries, so callers must pass
    // kilograms. A mass given in grams has a number 1000 times larger and gives an uncoated radius
    // ten times too large.
    const auto r = radius(mass.value());
    if (!r) return std::nullopt;
    return Length(*r, platform::UnitLength::meters());
}

std::optional<std::array<float, 2>> Material::radius(const std::array<float, 2>& massAndUncertainty) const {
    const double m = massAndUncertainty[0];
    const auto r = radius(m);
    if (!r) return std::nullopt;
    // Since r grows with the cube root of m, the relative uncertainty of the radius is a third of
    // that of the mass: 30 % in mass gives 10 % in radius. For a coated material the same factor
    // treats the mean density as constant.
    const double sigma = *r * static_cast<double>(massAndUncertainty[1]) / m / 3.0;
    return std::array<float, 2>{static_cast<float>(*r), static_cast<float>(sigma)};
}

std::optional<std::array<Material::Length, 2>> Material::radius(const std::array<Mass, 2>& massAndUncertainty) const {
    const double m = massAndUncertainty[0].value();
    const auto r = radius(m);
    if (!r) return std::nullopt;
    // Same propagation as in the float overload, but kept in double precision; mass and
    // uncertainty must carry the same unit, as only their numbers are divided.
    const double sigma = *r * massAndUncertainty[1].value() / m / 3.0;
    return std::array<Length, 2>{Length(*r, platform::UnitLength::meters()),
                                 Length(sigma, platform::UnitLength::meters())};
}

std::optional<double> Material::coreRadius(double radius) const {
    if (!isCoated || radius == 0) return std::nullopt;
    const auto thickness = coatingThickness();
    if (!thickness) return std::nullopt;
    // A coating thicker than the radius gives a core of 0, not a negative one: 1 µm with 0.2 µm of
    // coating leaves 0.8 µm, with 2 µm it leaves 0. A result of 0 thus means all coating, and none
    // means that no core is defined.
    return std::max(radius - thickness->value(), 0.0);
}

std::optional<Material::Length> Material::coreRadius(const Length& radius) const {
    const auto core = coreRadius(radius.value());
    if (!core) return std::nullopt;
    return Length(*core, platform::UnitLength::meters());
}

std::optional<double> Material::coreMass(double radius) const {
    if (!isCoated || radius == 0) return std::nullopt;
    const auto thickness = coatingThickness();
    if (!thickness) return std::nullopt;
    const auto bulk = density();
    if (!bulk) return std::nullopt;
    // Repeats the clamping of coreRadius(), so a change to one belongs in both. For a radius of 1
    // µm, 0.2 µm of coating and 3200 kg/m³ the core of 0.8 µm has a mass of about 6.86e-15 kg.
    const double core = std::max(radius - thickness->value(), 0.0);
    return bulk->value() * fourPiThirds * core * core * core;
}

std::optional<Material::Mass> Material::coreMass(const Length& radius) const {
    const auto mass = coreMass(radius.value());
    if (!mass) return std::nullopt;
    return Mass(*mass, platform::UnitMass::kilograms());
}

// ---- Reference database and cache ---------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> Material::appDatabase() { return programDatabase(); }



std::optional<Material> Material::withUUID(const std::optional<platform::UUID>& uuid) { return fetch(uuid); }

std::optional<Material> Material::fetch(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    // The first argument is the result when there is no database. Nothing is put into the item
    // store here, unlike in materials().
    return withProgramDatabase(std::nullopt, [&](const auto& database) { return MaterialRows::item(database, *uuid); });
}

std::optional<Material> Material::load(const platform::UUID& uuid) {
    return cachedItem<Material>(uuid,
                                [](const auto& database, const auto& id) { return MaterialRows::item(database, id); });
}

std::vector<Material> Material::materials(const std::optional<std::string>& matching) {
    // No kind means no result, not every material; allMaterials() is the call for that.
    if (!matching) return {};
    const auto [database, store] = programItemStore<Material>();
    if (!database) return {};
    auto found = MaterialRows::ofKind(*database, *matching);
    // Copies of a material share its measurement boxes, so setDensity() on a returned material can
    // reach the copy handed to the store too. Use copying() before changing one independently.
    for (const auto& material : found) store->store(material.id(), material);
    return found;
}

std::vector<Material> Material::allMaterials() {
    const auto [database, store] = programItemStore<Material>();
    if (!database) return {};
    auto found = MaterialRows::all(*database);
    for (const auto& material : found) store->store(material.id(), material);
    return found;
}

std::vector<std::string> Material::materialKinds() {
    return withProgramDatabase(std::vector<std::string>{},
                               [](const auto& database) { return MaterialRows::kinds(database); });
}

void Material::save() const {
    const auto [database, store] = programItemStore<Material>();
    if (database)
        MaterialRows::save(*database, *this);
    else
        logger().warning("No reference database: the material {} was kept in memory only.", id_.uuidString());
    // Runs with or without a database, and after the write, so an exception thrown there would
    // leave the store as it was.
    store->store(id_, *this);
}

void Material::clearCache() { programItemStore<Material>().items->clearCache(); }

// The pointer leads into the caller's vector and is valid only until that vector reallocates or
// loses the element; index() gives a position instead.
const Material* findMaterial(const std::vector<Material>& materials, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    for (const auto& material : materials)
        if (material.id() == *uuid) return &material;
    return nullptr;
}

std::optional<std::size_t> index(const std::vector<Material>& materials, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (materials[i].id() == *uuid) return i;
    return std::nullopt;
}

void replaceMaterial(std::vector<Material>& materials, const std::optional<platform::UUID>& uuid,
                     const std::optional<Material>& value) {
    if (!value) return;
    // index() already returns none for a missing identifier, so only `value` needs a test of its
    // own. The assignment takes over the boxes of `value`, and the element shares its measurements
    // from then on.
    if (const auto i = index(materials, uuid)) materials[*i] = *value;
}

// ---- Service records ---------------------------------------------------------------------------

std::optional<Material::Content> Material::content(const std::optional<Material>& material) {
    // None comes back only for a missing material. The member content() relies on this when it
    // dereferences the result without a test.
    if (!material) return std::nullopt;
    const auto kilogramsPerCubicMeter = [](const std::optional<Density>& value) -> std::optional<double> {
        if (!value) return std::nullopt;
        // The record holds bare numbers, so the unit must be fixed here; fromContent() reads them
        // back as kg/m³.
        return value->converted(customunits::UnitDensity::kilogramsPerCubicMeter()).value();
    };
    const auto thickness = material->coatingThickness();
    Content record;
    record.id = material->id();
    record.name = material->name;
    record.material = material->material;
    record.batch = material->batch;
    record.sample = material->sample;
    record.producer = material->producer;
    record.produced = material->produced;
    record.density = kilogramsPerCubicMeter(material->density());
    record.isCoated = material->isCoated;
    record.coating = material->coating;
    record.coatingThickness =
        thickness ? std::optional(thickness->converted(platform::UnitLength::meters()).value()) : std::nullopt;
    record.coatingDensity = kilogramsPerCubicMeter(material->coatingDensity());
    record.note = material->note;
    return record;
}

Material Material::fromContent(const Content& record) {
    namespace m = customunits::measurement;
    const auto density = [](const std::optional<double>& value) -> std::optional<Density> {
        if (!value) return std::nullopt;
        return m::kilogramsPerCubicMeter(*value);
    };
    // Materials are equal when their identifiers are, so converting a record without one twice
    // gives two unequal materials.
    return Material(record.id.value_or(platform::UUID::random()), record.name, record.material, record.batch,
                    record.sample, record.producer, record.produced, density(record.density), record.isCoated,
                    record.coating,
                    record.coatingThickness ? std::optional(m::meters(*record.coatingThickness)) : std::nullopt,
                    density(record.coatingDensity), record.note, record.createdAt, record.updatedAt);
}

std::optional<Material> Material::fromContent(const std::optional<Content>& record) {
    if (!record) return std::nullopt;
    return fromContent(*record);
}

} // namespace chemistry
