// make_reference_database <output>: writes the reference database that the program ships for a
// new installation, built from the program's own resources through the database set-up: the
// default line type catalog, the built-in cluster and composition type catalogs, the default
// target and the built-in spectrum templates, all marked as defaults, at the current schema
// version. The file is written beside the output and renamed over it at the end.

#include <cstdio>
#include <exception>
#include <filesystem>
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
#include "Initialization/Initialization.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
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

void fill(const std::shared_ptr<OutputDatabase>& database) {
    chemistry::setUpReferenceDatabase(database);
    instruments::setUpReferenceDatabase(database);

    // Line types first: the built-in cluster types are found among them.
    const auto lines = chemistry::LineTypeLibrary::withDefault(true);
    lines->setUUID(chemistry::LineTypeLibrary::defaultLibraryUUID());
    lines->setIsDefault(true);
    lines->save(std::nullopt, false);

    // The built-in cluster types, water around a hydrogen, sodium or potassium ion, with their
    // built-in line types; the default cluster catalog lists them.
    using chemistry::ClusterType;
    using chemistry::LineType;
    auto& connection = *database->database();
    chemistry::LineTypeTable::saveAll(
        {LineType::hydrogen(), LineType::water(), LineType::sodium(), LineType::potassium()}, connection);
    const std::tuple<platform::UUID, platform::UUID, const char*> builtInClusters[] = {
        {ClusterType::wxH(), LineType::hydrogenUUID(), "WxH"},
        {ClusterType::wxNa(), LineType::sodiumUUID(), "WxNa"},
        {ClusterType::wxK(), LineType::potassiumUUID(), "WxK"}};
    for (const auto& [uuid, ion, name] : builtInClusters) {
        ClusterType type;
        type.uuid = uuid;
        type.ionUUID = ion;
        type.clusterUUID = LineType::waterUUID();
        type.name = name;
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
    for (const auto& [name, uuid] : templates) {
        auto spectrumTemplate = std::make_shared<SpectrumTemplate>();
        spectrumTemplate->makeDefault(name);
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
