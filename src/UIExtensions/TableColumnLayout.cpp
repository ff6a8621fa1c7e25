/*
 * Turns the order, widths and visibility of a table's header sections into a dictionary keyed by
 * column identifier, and such a dictionary back into header settings. A column's model number is
 * the header's logical index, while the stored order is its visual index; the two differ as soon
 * as a section has been moved. Keeping a layout first sets default widths, then applies the stored
 * record, and only then connects to the header's signals, so the setup itself stores nothing. The
 * connected handlers share one state object that holds the columns, the store and the flag for a
 * write already queued.
 */
#include "UIExtensions/TableColumnLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace uiextensions {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("UIExtensions", "TableColumnLayout");
    return logger;
}

// Limits a pixel width to the column's range, given in points. At 96 dpi, limits of 60 and 400
// points are 80 and 533 pixels, so 20 becomes 80. The clamping is done in 64 bits before the cast,
// so an oversized stored number ends at the maximum instead of being cut to some other int. The
// minimum must not exceed the maximum.
int boundedWidth(const QWidget& widget, const TableColumnDescription& column, std::int64_t width) {
    return int(std::clamp<std::int64_t>(width, pointsToPixels(widget, column.minimumWidth),
                                        pointsToPixels(widget, column.maximumWidth)));
}

} // namespace

TableLayoutStore TableLayoutStore::inDefaults(platform::UserDefaults& defaults, std::string key) {
    return {[&defaults, key] { return defaults.object(key); },
            [&defaults, key](const platform::PlistValue& record) {
                // Saving runs from the event loop, and Qt does not support exceptions passing
                // through it, so a failed write ends here.
                try {
                    defaults.set(key, record);
                } catch (const std::exception& error) {
                    log().error("Failed to keep the column layout {}: {}", key, error.what());
                }
            }};
}

int pointsToPixels(const QWidget& widget, double points) {
    // At 96 dpi, 60 points give 80 pixels and 40 points give 53.33, rounded to 53.
    return int(std::lround(points * widget.logicalDpiX() / 72.0));
}

platform::PlistValue tableLayoutRecord(const QTableView& table, const std::vector<TableColumnDescription>& columns) {
    platform::PlistValue::Dictionary record;
    const QHeaderView* header = table.horizontalHeader();
    for (const auto& column : columns) {
        // A described column that the model does not have at present is left out of the record.
        if (column.column < 0 || column.column >= header->count()) continue;
        platform::PlistValue::Dictionary entry;
        const bool hidden = header->isSectionHidden(column.column);
        entry["visible"] = platform::PlistValue(!hidden);
        entry["order"] = platform::PlistValue(std::int64_t(header->visualIndex(column.column)));
        // A hidden section reports its width before hiding.
        const int width = hidden ? header->sectionSize(column.column) : table.columnWidth(column.column);
        // A width that reads as 0 is replaced by the ideal one; 80 points at 96 dpi are stored as
        // 107.
        entry["width"] = platform::PlistValue(std::int64_t(width > 0 ? width : pointsToPixels(table, column.idealWidth)));
        record[column.identifier] = platform::PlistValue(std::move(entry));
    }
    return platform::PlistValue(std::move(record));
}

// Works in two passes: the first sets visibility and widths and sorts the columns into those with
// a stored order and those without; the second moves sections. Nothing moves during the first
// pass, so the visual indexes it collects belong to one and the same arrangement.
void applyTableLayout(QTableView& table, const std::vector<TableColumnDescription>& columns,
                      const platform::PlistValue& record) {
    if (!record.isDictionary()) return;
    QHeaderView* header = table.horizontalHeader();
    std::vector<int> places;
    // Order values are only compared with each other, so gaps and numbers beyond the column count
    // do no harm. Columns with equal values keep the sequence of their descriptions.
    std::multimap<std::int64_t, int> ordered;
    std::vector<int> unordered;
    for (const auto& column : columns) {
        if (column.column < 0 || column.column >= header->count()) continue;
        places.push_back(header->visualIndex(column.column));
        const auto found = record.asDictionary().find(column.identifier);
        if (found == record.asDictionary().end() || !found->second.isDictionary()) {
            // Without a usable entry the column keeps its present width and visibility and only
            // takes part in the ordering.
            unordered.push_back(column.column);
            continue;
        }
        const auto& entry = found->second.asDictionary();
        if (const auto v = entry.find("visible"); v != entry.end() && v->second.isBoolean())
            header->setSectionHidden(column.column, !v->second.asBoolean());
        if (const auto w = entry.find("width"); w != entry.end() && w->second.isInteger())
            header->resizeSection(column.column, boundedWidth(table, column, w->second.asInteger()));
        if (const auto o = entry.find("order"); o != entry.end() && o->second.isInteger())
            ordered.emplace(o->second.asInteger(), column.column);
        else
            unordered.push_back(column.column);
    }
    std::sort(places.begin(), places.end());
    std::sort(unordered.begin(), unordered.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    std::vector<int> sequence;
    for (const auto& entry : ordered) sequence.push_back(entry.second);
    sequence.insert(sequence.end(), unordered.begin(), unordered.end());
    // The whole visual order wanted, then each place filled from the front: a move to place p
    // shifts only places after p, which are still to be filled.
    std::vector<int> wanted(std::size_t(header->count()));
    for (int place = 0; place < header->count(); ++place) wanted[std::size_t(place)] = header->logicalIndex(place);
    // Example: five columns stand in order 0 1 2 3 4, and 0, 1 and 3 are described. If the record
    // puts 3 before 0 and has no order for 1, the sequence is 3 0 1. It fills places 0, 1 and 3,
    // which gives 3 0 2 1 4, with the undescribed 2 and 4 where they were.
    for (std::size_t i = 0; i < sequence.size() && i < places.size(); ++i) wanted[std::size_t(places[i])] = sequence[i];
    for (int place = 0; place < header->count(); ++place)
        if (header->visualIndex(wanted[std::size_t(place)]) != place)
            header->moveSection(header->visualIndex(wanted[std::size_t(place)]), place);
}

void keepTableLayout(QTableView& table, std::vector<TableColumnDescription> columns, TableLayoutStore store) {
    struct State {
        std::vector<TableColumnDescription> columns;
        TableLayoutStore store;
        bool applying = false;
        bool pending = false;
    };
    // Shared ownership keeps the state alive for the handlers after this function has returned.
    auto state = std::make_shared<State>(State{std::move(columns), std::move(store)});
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsMovable(true);
    state->applying = true;
    // Set before the record is applied, so a column the record does not mention, or a table with
    // no record yet, starts at its ideal width.
    for (const auto& column : state->columns)
        if (column.column >= 0 && column.column < header->count())
            header->resizeSection(column.column, pointsToPixels(table, column.idealWidth));
    if (state->store.load)
        if (const auto stored = state->store.load()) applyTableLayout(table, state->columns, *stored);
    state->applying = false;

    QPointer<QTableView> view(&table);
    // Stored once the header has settled: a section being hidden reports its resize before it
    // counts as hidden.
    const auto save = [state, view] {
        // The first change of a burst queues a write and the later ones find it pending. The
        // layout is read when the write runs, so it includes them all.
        if (state->applying || !view || !state->store.save || state->pending) return;
        state->pending = true;
        QMetaObject::invokeMethod(
            view.data(),
            [state, view] {
                // Cleared before the write, so a change made while saving queues another one.
                state->pending = false;
                if (view) state->store.save(tableLayoutRecord(*view, state->columns));
            },
            Qt::QueuedConnection);
    };
    QObject::connect(header, &QHeaderView::sectionMoved, &table, [save](int, int, int) { save(); });
    // Resizing to the bounded width makes the header report again; that inner report is already
    // within the limits and does the saving, which is why the outer one returns. With a maximum of
    // 200 points at 96 dpi, a drag to 300 pixels comes back as 267.
    QObject::connect(header, &QHeaderView::sectionResized, &table, [state, view, header, save](int section, int, int width) {
        const auto found = std::find_if(state->columns.begin(), state->columns.end(),
                                        [section](const auto& c) { return c.column == section; });
        // A width of 0 is what hiding a section reports. It must not be raised to the minimum, and
        // goes straight on to the save.
        if (found != state->columns.end() && width != 0 && view) {
            const int bounded = boundedWidth(*view, *found, width);
            if (bounded != width) {
                header->resizeSection(section, bounded);
                return;
            }
        }
        save();
    });
}

} // namespace uiextensions
