#pragma once

// The intent that imports data: HDF5 data into a project, or a fresh copy of the reference
// database (which the application scene turns into a resource download).

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Velorametrics/Intents/AppIntentService.hpp"
#include "Velorametrics/Intents/IntentEntities.hpp"

namespace velorametrics {

enum class ImportDataSource : std::int64_t { addH5Data, referenceDatabase };

class ImportDataIntent : public AppIntentBase<ImportDataIntent> {
public:
    static constexpr std::string_view staticTitle = "Import Data";
    /// "Source": empty only while the intent system fills the parameters.
    std::optional<ImportDataSource> source;
    std::optional<URLEntity> file;
    std::optional<ProjectEntity> project;

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ImportDataSource> {
    using E = velorametrics::ImportDataSource;
    static constexpr std::string_view name = "ImportDataSource";
    static constexpr EnumerationCase<E> cases[]{{E::addH5Data, "addH5Data"}, {E::referenceDatabase, "referenceDatabase"}};
    static constexpr bool failableTextInitialiser = true;
};
