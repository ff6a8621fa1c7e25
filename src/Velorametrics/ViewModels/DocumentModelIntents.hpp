#pragma once

// The parameters of the app intents that a document window carries out for its own document:
// create a project from a data-set file, import data, export data.

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// An open project, as intents name it.
struct ProjectEntity {
    platform::UUID id;
    std::string name;
};

/// A file, as intents name it.
struct URLEntity {
    platform::UUID id;
    std::filesystem::path url;
};

enum class ProjectSource { h5Data };

struct CreateProjectIntent {
    ProjectSource source = ProjectSource::h5Data;
    std::optional<URLEntity> file;
    std::optional<ProjectEntity> project;
};

enum class ImportDataSource { addH5Data, referenceDatabase };

struct ImportDataIntent {
    ImportDataSource source = ImportDataSource::addH5Data;
    std::optional<URLEntity> file;
    std::optional<ProjectEntity> project;
};

enum class ExportDataType { exportCSV, exportReferenceDatabase };

struct ExportDataIntent {
    ExportDataType type = ExportDataType::exportCSV;
    std::optional<URLEntity> file;
    std::optional<ProjectEntity> project;
};

} // namespace velorametrics
