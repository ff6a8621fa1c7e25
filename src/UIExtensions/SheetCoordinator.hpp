#pragma once

// A queue of sheets for a window that may be asked to show several in a row: the window shows
// `currentSheet` and reports each closing through `sheetDismissed()`; the next request waits
// its turn (first in, first out).
//
//     uiextensions::SheetCoordinator<DocumentSheet> sheets;
//     auto sub = sheets.currentSheet.sink([this](const auto& sheet) { if (sheet) show(*sheet); });
//     sheets.presentSheet(DocumentSheet::settings);
//
// Main thread only.

#include <concepts>
#include <deque>
#include <optional>

#include "Platform/Observation/Subjects.hpp"

namespace uiextensions {

/// A sheet kind: identifiable, and able to make its content (the name of the operation is the
/// sheet type's own).
template <class Sheet>
concept SheetEnum = requires(const Sheet& sheet) {
    { sheet.id() };
};

template <SheetEnum Sheet>
class SheetCoordinator {
public:
    /// The sheet to show now; none: no sheet is shown.
    platform::Published<std::optional<Sheet>> currentSheet{std::nullopt};

    /// Queues `sheet`; it is shown at once when the queue was empty.
    void presentSheet(Sheet sheet) {
        sheetStack_.push_back(std::move(sheet));
        if (sheetStack_.size() == 1) currentSheet.send(sheetStack_.front());
    }

    /// Ends the oldest sheet and shows the next one. With nothing left, `currentSheet` keeps its
    /// value (the window clears it when it closes the sheet); a dismissal with nothing queued
    /// does nothing.
    void sheetDismissed() {
        if (sheetStack_.empty()) return;
        sheetStack_.pop_front();
        if (!sheetStack_.empty()) currentSheet.send(sheetStack_.front());
    }

    /// The requested sheets, oldest first.
    const std::deque<Sheet>& sheetStack() const noexcept { return sheetStack_; }

private:
    std::deque<Sheet> sheetStack_;
};

} // namespace uiextensions
