#pragma once

// The about window's licence pane: a thanks, then one entry per library the program is built
// with (name, link, licence kind and the licence text). An entry reads its text when it first
// comes into the visible part of the scroll area it is shown in (all at once without one).

#include <optional>
#include <vector>

#include <QWidget>

#include "Velorametrics/Core/About/LicenseList.hpp"

class QLabel;

namespace velorametrics {

class LicenseView : public QWidget {
public:
    class ItemView;

    /// `entries`: the libraries (the program's list).
    explicit LicenseView(std::vector<LicenseEntry> entries = licenseEntries(), QWidget* parent = nullptr);

    const std::vector<ItemView*>& items() const noexcept { return items_; }
    /// Reads the texts of the entries now in view.
    void loadVisibleTexts();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ItemView*> items_;
    QWidget* watchedViewport_ = nullptr;
};

/// One library: the heading row, the licence kind and its text.
class LicenseView::ItemView : public QWidget {
public:
    explicit ItemView(LicenseEntry entry, QWidget* parent = nullptr);

    const LicenseEntry& entry() const noexcept { return entry_; }
    /// Reads the text once; a missing or unreadable text leaves it empty.
    void loadContent();
    bool isLoaded() const noexcept { return loaded_; }
    QLabel* contentLabel() const noexcept { return content_; }

private:
    LicenseEntry entry_;
    QLabel* content_;
    bool loaded_ = false;
};

} // namespace velorametrics
