/*
 * Ties the PlotCT cases to the built-in table data and loads a table into a PlotColorTable. A case
 * is turned into a number and a family key, the constructor finds that family's map and looks up
 * the number, and setTable stores the rows both as platform colours and as numbers. A failed
 * lookup is logged and ends in the default table instead of an error. The family maps are built
 * once, on first use, and hold pointers to the constant rows.
 */
#include "DataPlot/ColorTables/PlotColorTable.hpp"

#include <array>

#include "Platform/Foundation/Error.hpp"

namespace dataplot {

namespace {

struct CaseInfo {
    PlotCT value;
    std::int64_t id;
    std::string_view family;
};

// The entries must stand in the order of the enumeration, because info uses the case's value as
// the index: idl10 has the value 3 and stands at index 3 with the id 10. An id alone does not
// identify a table, as 10 belongs to both idl10 and gmt10.
constexpr std::array<CaseInfo, 19> caseInfo{{
    {PlotCT::idl0, 0, "IDL"},     {PlotCT::idl1, 1, "IDL"},       {PlotCT::idl2, 2, "IDL"},
    {PlotCT::idl10, 10, "IDL"},   {PlotCT::idl11, 11, "IDL"},     {PlotCT::idl12, 12, "IDL"},
    {PlotCT::idl13, 13, "IDL"},   {PlotCT::gmt7, 7, "gmt"},       {PlotCT::gmt8, 8, "gmt"},
    {PlotCT::gmt10, 10, "gmt"},   {PlotCT::gmt12, 12, "gmt"},     {PlotCT::gmt13, 13, "gmt"},
    {PlotCT::gmt14, 14, "gmt"},   {PlotCT::gmt21, 21, "gmt"},     {PlotCT::brewer17, 17, "brewer"},
    {PlotCT::brewer21, 21, "brewer"}, {PlotCT::brewer30, 30, "brewer"}, {PlotCT::esdb11, 11, "esdb"},
    {PlotCT::cyt16, 16, "cyt"},
}};

// The index is not checked, so the argument must be one of the declared cases.
const CaseInfo& info(PlotCT table) { return caseInfo[static_cast<std::size_t>(table)]; }

using TableMap = std::map<std::int64_t, const detail::ColorTableRows*>;

TableMap collect(std::span<const detail::BuiltInColorTable> tables) {
    TableMap map;
    // When a number occurs twice, emplace keeps the first entry.
    for (const auto& t : tables) map.emplace(t.number, t.rows);
    return map;
}

// Families in the order they are compared, with the name their log lines use.
struct Family {
    // The key must match the family text in caseInfo exactly, including its case; logName is only
    // for messages.
    std::string_view key;
    std::string_view logName;
    // A function and not the map itself, so a family's map is built only when a table of that
    // family is first requested.
    const TableMap& (*tables)();
};

const std::array<Family, 5>& families() {
    static const std::array<Family, 5> list{{
        {"gmt", "GMT", &PlotColorTable::gmtTables},
        {"brewer", "Brewer", &PlotColorTable::brewerTables},
        {"esdb", "ESDB", &PlotColorTable::esdbTables},
        {"cyt", "CYT", &PlotColorTable::cytTables},
        {"IDL", "IDL", &PlotColorTable::idlTables},
    }};
    return list;
}

} // namespace

std::string_view name(PlotCT table) { return platform::description(table); }
std::int64_t id(PlotCT table) { return info(table).id; }
std::string_view family(PlotCT table) { return info(table).family; }
// Each call converts all rows again and writes a log line. Code that needs several colours should
// keep the returned table instead of calling the free colour functions repeatedly.
PlotColorTable table(PlotCT t) { return PlotColorTable(id(t), family(t)); }

std::optional<platform::PlatformColor> getColor(PlotCT t, std::int64_t position) {
    return table(t).getColor(position);
}
std::optional<GraphColor> getCGColor(PlotCT t, std::int64_t position) { return table(t).getCGColor(position); }
std::optional<GraphColor> getGraphColor(PlotCT t, std::int64_t position) { return table(t).getGraphColor(position); }

std::optional<PlotCT> plotCTNamed(std::string_view text) { return platform::enumFromText<PlotCT>(text); }

PlotCT getTable(std::int64_t number, std::string_view familyKey) {
    // Number and family must both match: 10 with "gmt" gives gmt10 and 10 with "IDL" gives idl10.
    for (const auto& c : caseInfo)
        if (c.id == number && c.family == familyKey) return c.value;
    // This fallback differs from the constructor's: an unknown pair gives the case idl12 here,
    // while loading an unknown pair gives IDL table 13.
    return PlotCT::idl12;
}

const std::map<std::int64_t, PlotCT>& tableDictionary() {
    static const std::map<std::int64_t, PlotCT> dictionary = [] {
        std::map<std::int64_t, PlotCT> d;
        // The keys are the cases' raw values and not their ids, so key 3 leads to idl10.
        for (PlotCT t : platform::allCases<PlotCT>()) d.emplace(platform::rawValue(t), t);
        return d;
    }();
    return dictionary;
}

std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (PlotCT t : platform::allCases<PlotCT>()) names.emplace_back(name(t));
    return names;
}

const TableMap& PlotColorTable::idlTables() {
    // A local static is initialised once, even when several threads arrive together, so the
    // returned reference stays valid and the map does not change afterwards. The other family maps
    // work the same way.
    static const TableMap tables = collect(detail::idlColorTables());
    return tables;
}
const TableMap& PlotColorTable::gmtTables() {
    static const TableMap tables = collect(detail::gmtColorTables());
    return tables;
}
const TableMap& PlotColorTable::brewerTables() {
    static const TableMap tables = collect(detail::brewerColorTables());
    return tables;
}
const TableMap& PlotColorTable::esdbTables() {
    static const TableMap tables = collect(detail::esdbColorTables());
    return tables;
}
const TableMap& PlotColorTable::cytTables() {
    static const TableMap tables = collect(detail::cytColorTables());
    return tables;
}

const platform::Logger& PlotColorTable::logger() {
    static const platform::Logger log("DataPlot", "PlotColorTable");
    return log;
}

PlotColorTable::PlotColorTable(std::int64_t ct, std::string_view familyKey) {
    for (const auto& f : families()) {
        if (f.key != familyKey) continue;
        const auto& tables = f.tables();
        if (auto it = tables.find(ct); it != tables.end()) {
            logger().info("Loaded color table {} #{}", f.logName, ct);
            setBuiltInTable(*it->second);
            return;
        }
        // The family keys are distinct, so no later family can match. An unknown number thus
        // leaves the loop here and an unknown family runs off its end; both reach the default
        // below.
        break;
    }
    logger().error("Undefined color table {} #{} - load default", familyKey, ct);
    loadDefaultTable();
}

PlotColorTable::PlotColorTable(PlotCT t) : PlotColorTable(id(t), family(t)) {}

void PlotColorTable::loadDefaultTable() {
    const auto& tables = idlTables();
    auto it = tables.find(13);
    // There is no further table to fall back on, so a missing default stops the program.
    if (it == tables.end()) platform::fatalError("PlotColorTable.loadDefaultTable() Default color table IDL #13 does not exist!");
    logger().info("Loaded default color table IDL #13");
    setBuiltInTable(*it->second);
}

// Keeps colors_ and rgbs_ in step, with the same rows in the same order. numberOfColors counts
// colors_, while getRGBA uses that count to index rgbs_, so neither may be changed alone.
void PlotColorTable::setTable(const Rows& rows) {
    colors_.clear();
    colors_.reserve(rows.size());
    for (const auto& row : rows) {
        if (row.size() < 3) platform::fatalError("A colour table row needs red, green and blue");
        // The row values are doubles, so the division keeps fractions: 51 becomes 0.2. Numbers
        // after the third play no part in the colour but stay in rgbs_.
        colors_.push_back(platform::PlatformColor::sRGB(row[0] / 255, row[1] / 255, row[2] / 255, 1));
    }
    rgbs_ = rows;
}

void PlotColorTable::setBuiltInTable(const detail::ColorTableRows& rows) {
    Rows converted;
    converted.reserve(rows.size());
    for (const auto& row : rows)
        converted.push_back({static_cast<double>(row[0]), static_cast<double>(row[1]), static_cast<double>(row[2])});
    // Goes through setTable so that built-in and custom rows fill both members in the same way.
    setTable(converted);
}

std::optional<platform::PlatformColor> PlotColorTable::getColor(std::int64_t position) const {
    // Tested before the cast, which would turn a negative position into a huge index. The other
    // colour lookups of the class rely on this check.
    if (position < 0 || position >= numberOfColors()) return std::nullopt;
    return colors_[static_cast<std::size_t>(position)];
}

std::optional<GraphColor> PlotColorTable::getCGColor(std::int64_t position) const {
    const auto color = getColor(position);
    if (!color) return std::nullopt;
    return cgColor(*color);
}

std::optional<GraphColor> PlotColorTable::getGraphColor(std::int64_t position) const { return getCGColor(position); }

GraphColor PlotColorTable::cgColor(const platform::PlatformColor& color) { return GraphColor::of(color); }

} // namespace dataplot
