#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace chemistryui {

void requireWritten(bool written, std::string_view kind, std::string_view name, bool builtIn) {
    if (written) return;
    if (builtIn)
        throw CatalogNotWrittenError(fmt::format(
            "The {} {} is built into the program and cannot be changed. Copy it to keep your changes.", kind, name));
    throw CatalogNotWrittenError(
        fmt::format("No reference database is connected: the {} {} was not written.", kind, name));
}

std::string nameInUseMessage(std::string_view name) {
    return fmt::format("The name {} is already in use. Choose another name.", name);
}

bool nameTakenByAnother(const chemistry::CatalogList& list, const std::string& name, const platform::UUID& self) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& entry) { return entry.first == name && entry.second != self; });
}

} // namespace chemistryui
