// make_reference_database <output>: writes the reference database that the program ships for a
// new installation, built from the program's own resources through the database set-up: the
// default line type catalog, the built-in cluster and composition type catalogs, the default
// target and the built-in spectrum templates, all marked as defaults, at the current schema
// version. The file is written beside the output and renamed over it at the end.
//
// The shipped line types keep their identity from build to build: each one's UUID is derived
// from its formula, ion type and charge (a built-in type, ¹H or ²³Na, keeps its fixed one), so
// that an update of an existing user database finds the rows it installed earlier instead of
// adding them a second time.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/LineTypes/DefaultAtomTypes.hpp"
#include "Initialization/Initialization.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"

namespace {

namespace fs = std::filesystem;

/// The database being written, for the item types while they save themselves.
class OutputDatabase final : public referencedatabase::ReferenceDatabase {
public:
    explicit OutputDatabase(fs::path path)
        : path_(std::move(path)), connection_(referencedatabase::openConnection(path_)) {}
    std::optional<fs::path> databaseURL() const override { return path_; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }

private:
    fs::path path_;
    referencedatabase::ConnectionPointer connection_;
};

/// Sets the stored revision of a catalog row.
void takeRevision(const char* table, const platform::UUID& uuid, std::int64_t revision,
                  referencedatabase::Connection& connection) {
    referencedatabase::Statement statement(connection, "UPDATE " + referencedatabase::quoteIdentifier(table) +
                                                           " SET \"revision\" = ? WHERE \"uuid\" = ?");
    statement.bindAll(revision, uuid);
    statement.run();
}

// Raised whenever the items of the shipped Default line catalog change: an update replaces a
// user's Default line catalog only by one of a higher revision.
constexpr std::int64_t defaultLineCatalogRevision = 2;

/// A UUID that stays the same for the same text: SHA-256 of it, marked as a name-based UUID.
platform::UUID nameBasedUUID(const std::string& text) {
    const auto digest = platform::SHA256::hash(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    platform::UUID::Bytes bytes{};
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return platform::UUID(bytes);
}

/// Whether two line types are the same species: formula (its atoms' masses), ion type and charge.
bool sameSpecies(const chemistry::LineType& a, const chemistry::LineType& b) {
    return a.formula() == b.formula() && std::abs(a.mass() - b.mass()) < 1e-7 && a.ionType == b.ionType &&
           a.degreeOfIonisation == b.degreeOfIonisation;
}

/// Gives the default catalog's line types their lasting identities: a built-in type's fixed
/// UUID where the item is that species, else one derived from the item's formula text, ion type
/// and charge (cluster ions likewise for their cluster ion record).
void assignLastingIdentities(std::vector<chemistry::LineType>& items,
                             const std::vector<chemistry::LineType>& builtIns) {
    for (auto& item : items) {
        const auto builtIn = std::find_if(builtIns.begin(), builtIns.end(),
                                          [&](const chemistry::LineType& type) { return sameSpecies(type, item); });
        const std::string key = item.molecule.string + "|" + std::to_string(static_cast<int>(item.ionType)) + "|" +
                                std::to_string(item.degreeOfIonisation);
        item.uuid = builtIn != builtIns.end() ? builtIn->uuid : nameBasedUUID("Velorametrics default line type|" + key);
        if (item.clusterIon) item.clusterIon->uuid = nameBasedUUID("Velorametrics default cluster ion|" + key);
    }
}

/// Makes the decisions that the line type maintenance would otherwise store when it is first
/// opened (the default types of the elements, the main-isotopologue flags), so that opening it
/// on the shipped database writes nothing. Every other shipped type carries its flag from the
/// default library.
void storeProgramDecisions(std::vector<chemistry::LineType>& items) {
    for (const auto index : chemistry::defaultAtomTypesToMark(items, nullptr)) items[index].isDefault = true;
    for (auto& item : items) {
        // A type of average mass is no isotopologue, so none is the main one.
        if (!item.isMainIsotopologue && chemistry::hasAverageMass(item)) item.isMainIsotopologue = false;
        if (!item.isMainIsotopologue)
            throw std::runtime_error(item.formula() + " says not whether it is its main isotopologue");
    }
}

void fill(const std::shared_ptr<OutputDatabase>& database) {
    chemistry::setUpReferenceDatabase(database);
    instruments::setUpReferenceDatabase(database);

    using chemistry::ClusterType;
    using chemistry::LineType;
    auto& connection = *database->database();

    // Line types first: the built-in cluster types are found among them.
    const std::vector<LineType> builtIns{LineType::hydrogen(), LineType::water(),     LineType::carbon(),
                                         LineType::oxygen(),   LineType::sodium(),    LineType::potassium(),
                                         LineType::rhodium(),  LineType::hydroxide()};
    const auto lines = chemistry::LineTypeLibrary::withDefault(true);
    auto items = lines->catalogItems();
    assignLastingIdentities(items, builtIns);
    storeProgramDecisions(items);
    lines->setCatalogItems(items);
    lines->setUUID(chemistry::LineTypeLibrary::defaultLibraryUUID());
    lines->setIsDefault(true);
    lines->save(std::nullopt, false);
    takeRevision("LineTypeLibrary", lines->uuid(), defaultLineCatalogRevision, connection);

    // The cluster types name their ion and backbone by these built-in types.
    std::vector<LineType> missing;
    for (const auto& type : {LineType::hydrogen(), LineType::water(), LineType::sodium(), LineType::potassium()})
        if (std::none_of(items.begin(), items.end(), [&](const LineType& item) { return item.uuid == type.uuid; }))
            missing.push_back(type);
    chemistry::LineTypeTable::saveAll(missing, connection);

    // The built-in cluster types, water around a hydrogen, sodium or potassium ion; the default
    // cluster catalog lists them. Each has a colour of its own: the label colour they had before
    // is black on a dark plot, and the statistics windows draw each cluster type in its colour.
    const std::tuple<platform::UUID, platform::UUID, const char*, platform::PlatformColor> builtInClusters[] = {
        {ClusterType::wxH(), LineType::hydrogenUUID(), "WxH", platform::PlatformColor::sRGB(0.26, 0.52, 0.96, 1.0)},
        {ClusterType::wxNa(), LineType::sodiumUUID(), "WxNa", platform::PlatformColor::sRGB(1.0, 0.62, 0.0, 1.0)},
        {ClusterType::wxK(), LineType::potassiumUUID(), "WxK", platform::PlatformColor::sRGB(0.71, 0.40, 0.90, 1.0)}};
    for (const auto& [uuid, ion, name, color] : builtInClusters) {
        ClusterType type;
        type.uuid = uuid;
        type.ionUUID = ion;
        type.clusterUUID = LineType::waterUUID();
        type.name = name;
        type.color = color;
        type.isDefault = true;
        chemistry::ClusterTypeTable::insert(type, connection);
    }
    const auto clusters = chemistry::ClusterTypeLibrary::withDefault(true);
    clusters->setIsDefault(true);
    chemistry::ClusterTypeLibraryRows::save(*database, *clusters);

    const auto compositions = std::make_shared<chemistry::CompositionTypeLibrary>();
    compositions->loadDefault();
    // The composition window opens the default catalog by its fixed UUID.
    compositions->setUUID(chemistry::CompositionTypeLibrary::defaultLibraryUUID());
    compositions->setIsDefault(true);
    chemistry::CompositionTypeLibraryRows::save(*database, *compositions);

    const auto target = std::make_shared<chemistry::Target>();
    target->load(std::nullopt, chemistry::CatalogSource::dataBase);
    target->setIsDefault(true);
    target->save(std::nullopt, false);

    // One template per built-in set, under fixed identities so that later releases update them.
    using chemistry::SpectrumTemplate;
    const std::pair<const char*, platform::UUID> templates[] = {{"Ice", SpectrumTemplate::templateUUID1()},
                                                                {"Robust", SpectrumTemplate::templateUUID2()},
                                                                {"Silicate", SpectrumTemplate::templateUUID3()},
                                                                {"Silicate_Ice", SpectrumTemplate::templateUUID4()}};
    std::vector<LineType> templateOnly;
    for (const auto& [name, uuid] : templates) {
        auto spectrumTemplate = std::make_shared<SpectrumTemplate>();
        spectrumTemplate->makeDefault(name);
        // The set makes a new line type of each formula, which no row holds: the template would
        // name types that cannot be found and show the default type in their place. Each names
        // the shipped type of its species instead.
        auto members = spectrumTemplate->catalogItems();
        std::vector<LineType> fresh;
        const auto formulas = SpectrumTemplate::builtInFormulas(name).value_or(std::vector<std::string_view>{});
        if (formulas.size() != members.size()) throw std::runtime_error("The template " + std::string(name) + " is not its set");
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto& member = members[i];
            // As the set makes it.
            LineType made;
            made.isotopologue = false;
            made.unknownStructure = false;
            made.descriptiveString = std::string(formulas[i]);
            made.updateStructure(false, std::nullopt, 0.45);
            const auto shipped = std::find_if(items.begin(), items.end(),
                                              [&](const LineType& type) { return sameSpecies(type, made); });
            if (shipped != items.end()) {
                member.setLineType(*shipped);
                continue;
            }
            // A species of the set alone is shipped as a type of its own, under a lasting identity.
            made.uuid = nameBasedUUID("Velorametrics template line type|" + made.molecule.string + "|" +
                                      std::to_string(static_cast<int>(made.ionType)) + "|" +
                                      std::to_string(made.degreeOfIonisation));
            if (!chemistry::hasAverageMass(made))
                throw std::runtime_error("The template " + std::string(name) + " names " + made.formula() +
                                         ", which says not whether it is its main isotopologue");
            made.isMainIsotopologue = false;
            if (std::none_of(templateOnly.begin(), templateOnly.end(),
                             [&](const LineType& type) { return type.uuid == made.uuid; })) {
                templateOnly.push_back(made);
                fresh.push_back(made);
            }
            member.setLineType(made);
        }
        chemistry::LineTypeTable::saveAll(fresh, connection);
        spectrumTemplate->setCatalogItems(std::move(members));
        spectrumTemplate->setUUID(uuid);
        spectrumTemplate->setName(name);
        spectrumTemplate->setIsDefault(true);
        spectrumTemplate->save(std::nullopt, false);
    }

    velorametrics::AppDatabase::setUserVersion(*database->database(), velorametrics::AppDatabase::currentUserVersion);
    chemistry::setUpReferenceDatabase(nullptr);
    instruments::setUpReferenceDatabase(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reference_database <output.sqlite>\n");
        return 2;
    }
    initialization::initialize();
    const fs::path output = argv[1];
    const fs::path temporary = output.string() + ".partial";
    try {
        chemistry::Element::load();
        fs::remove(temporary);
        fill(std::make_shared<OutputDatabase>(temporary));
        fs::rename(temporary, output);
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        std::fprintf(stderr, "make_reference_database: %s\n", error.what());
        return 1;
    }
    return 0;
}
