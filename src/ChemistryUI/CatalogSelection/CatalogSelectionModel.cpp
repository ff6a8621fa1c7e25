/*
 * Does the untemplated work of the picker model: keeps one logger per category and fills in the
 * command texts.
 */
#include "ChemistryUI/CatalogSelection/CatalogSelectionModel.hpp"

#include <map>
#include <mutex>

#include <fmt/format.h>

namespace chemistryui::detail {

const platform::Logger& catalogCommandLog(const std::string& category) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<platform::Logger>> loggers;
    std::lock_guard lock(mutex);
    // A new category gets an empty pointer here and its logger next, both under the lock. Entries
    // are not erased, so the returned reference stays valid.
    auto& logger = loggers[category];
    if (!logger) logger = std::make_unique<platform::Logger>("ChemistryUI", category);
    return *logger;
}

std::string commandText(const std::string& text, std::string_view displayName, std::string_view name,
                        std::string_view uuid, std::string_view error) {
    // The text is known only at run time, so a malformed one throws fmt::format_error here instead
    // of failing to compile.
    return fmt::format(fmt::runtime(text), displayName, name, uuid, error);
}

} // namespace chemistryui::detail
