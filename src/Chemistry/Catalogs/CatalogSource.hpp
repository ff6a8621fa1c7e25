#pragma once

#include <cstdint>

#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

/// Where a catalog is stored: a row of the reference database or an archive file in the
/// project's catalog directory of its kind.
enum class CatalogSource : std::int64_t { dataBase = 0, archive = 1 };

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::CatalogSource> {
    using E = chemistry::CatalogSource;
    static constexpr std::string_view name = "CatalogSource";
    static constexpr EnumerationCase<E> cases[]{{E::dataBase, "dataBase"}, {E::archive, "archive"}};
};
