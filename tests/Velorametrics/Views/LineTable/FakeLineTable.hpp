/*
 * An in-memory line table stands in for the real model, so that views can be tested without a
 * project. Tests fill `rows` directly and then publish them, while the views read through the
 * publishers and call back through the overridden methods. Lookups and edits work on `rows`,
 * whereas subscribers see the last published copy, so a change becomes visible to them only after
 * the next publishing.
 */
#pragma once

// A line table view model for the table and menu tests.

#include <string>
#include <utility>
#include <vector>

#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/LineTable/LineTableActions.hpp"

namespace velorametrics::testing {

/// Rows of lines with a selection; records the operations table and menu call.
class FakeLineTable : public LineTableActions {
public:
    std::vector<Line> rows;
    std::optional<platform::UUID> selected;
    std::optional<ResolutionType> resolution = ResolutionType::spectrometerLimited;
    Instrument shownInstrument = Instrument::nesk;
    // One entry for each recorded call, in order: a word, followed by the row's id where the call
    // has one, as in "align" or "ignore" with an id. A call to ignore or keep without a row ends
    // in "none".
    std::vector<std::string> calls;

    platform::PassthroughSubject<platform::UUID> scrollRequests;
    platform::Published<std::vector<LineTableRow>> shownRows{{}};
    platform::Published<std::optional<platform::UUID>> selection{std::nullopt};
    std::vector<std::pair<RowSortKey, bool>> sorts;

    // Source, molecule and name are taken from the line; the stretch parameter and the spectrum
    // area are the same for every row, so tests can rely on fixed numbers.
    static LineTableRow rowOf(const Line& line) {
        LineTableRow row;
        row.line = line;
        row.source = line.source;
        row.molecule = line.molecule;
        row.name = line.molecule;
        row.stretchParameter = 4.71e-7;
        row.spectrumArea = 4;
        return row;
    }
    /// Publishes the rows as table rows.
    void publishRows() {
        std::vector<LineTableRow> shown;
        for (const auto& line : rows) shown.push_back(rowOf(line));
        shownRows.send(shown);
    }

    platform::Publisher<std::vector<LineTableRow>> filteredRows() const override { return shownRows.publisher(); }
    platform::Publisher<std::optional<platform::UUID>> selectedRowID() const override { return selection.publisher(); }
    platform::Publisher<platform::UUID> scrollToRow() const override { return scrollRequests.publisher(); }
    // An empty or unknown id is ignored and leaves the selection as it was. A test that needs no
    // selection has to set `selected` and `selection` itself.
    void selectRow(const std::optional<platform::UUID>& rowID) override {
        if (filteredRow(rowID)) {
            selected = rowID;
            selection.send(rowID);
        }
    }
    // Only records the request; the rows keep their order.
    void setSortOrder(RowSortKey key, bool ascending) override { sorts.emplace_back(key, ascending); }

    // Searches `rows`, not the published copy, so a line is found even before `publishRows` is
    // called.
    std::optional<LineTableRow> filteredRow(const std::optional<platform::UUID>& rowID) const override {
        for (const auto& line : rows)
            if (rowID && line.id == *rowID) return rowOf(line);
        return std::nullopt;
    }
    std::optional<ResolutionType> resolutionType() const override { return resolution; }
    Instrument instrument() const override { return shownInstrument; }
    LineDataSource selectedLineSource() const override {
        const auto row = filteredRow(selected);
        return row ? row->line.source : LineDataSource::unknown;
    }
    // Changes the line in place without publishing or recording a call; tests read the result from
    // `rows` or through `selectedLineSource`.
    void setSelectedLineSource(LineDataSource source) override {
        for (auto& line : rows)
            if (selected && line.id == *selected) line.source = source;
    }
    // The call is recorded even if no row matches, so a test can see a request that had no effect
    // on the lines.
    void setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) override {
        calls.push_back(std::string(ignored ? "ignore " : "keep ") + (rowID ? rowID->uuidString() : "none"));
        for (auto& line : rows)
            if (rowID && line.id == *rowID) line.isIgnored = ignored;
    }
    void addIsotopologues(const std::optional<platform::UUID>& rowID) override {
        calls.push_back("isotopologues " + rowID->uuidString());
    }
    void alignClusterType() override { calls.push_back("align"); }
    void updateSelectedLine() override { calls.push_back("update"); }
};

} // namespace velorametrics::testing
