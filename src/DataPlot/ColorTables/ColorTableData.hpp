/*
 * Declares the constant colour tables, one span per family, each entry pairing a table number with
 * 256 rows of three bytes.
 */
#pragma once

// The built-in colour tables as constant data (generated: ColorTableData.cpp).

#include <array>
#include <cstdint>
#include <span>

namespace dataplot::detail {

using ColorTableRow = std::array<std::uint8_t, 3>;
using ColorTableRows = std::array<ColorTableRow, 256>;

struct BuiltInColorTable {
    std::int64_t number;
    // Not owned. PlotColorTable keeps this pointer in static maps and reads through it at each
    // load, so the rows must live as long as the program and the pointer must not be null.
    const ColorTableRows* rows;
};

std::span<const BuiltInColorTable> idlColorTables();
std::span<const BuiltInColorTable> gmtColorTables();
std::span<const BuiltInColorTable> brewerColorTables();
std::span<const BuiltInColorTable> esdbColorTables();
std::span<const BuiltInColorTable> cytColorTables();

} // namespace dataplot::detail
