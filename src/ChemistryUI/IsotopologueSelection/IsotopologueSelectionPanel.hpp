#pragma once

// The isotopologue selection panel: a window-modal dialog of 480 × 300 over a parent window
// with the title, a table of the offered line types ("Isotopologue", "Mass", "Abundance", "Add"),
// "OK" and "Cancel". Its frame is kept under "Select Isotopologues". The completion runs exactly
// once per showing: with the ticked line types after "OK", with none after "Cancel" (also
// Escape and the close button), also when the parent has gone. Nothing in the program opens it
// yet. Main thread only.
//
//     auto panel = IsotopologueSelectionPanel::make(isotopologues, existing, "Add Isotopologues");
//     panel->show(window, [](const std::optional<std::vector<chemistry::LineType>>& chosen) { ... });

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "ChemistryUI/IsotopologueSelection/IsotopologueSelectionViewModel.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QDialog;
class QTableWidget;
class QWidget;

namespace platform {
class UserDefaults;
}

namespace chemistryui {

class IsotopologueSelectionPanel : public std::enable_shared_from_this<IsotopologueSelectionPanel> {
public:
    using Completion = std::function<void(const std::optional<std::vector<chemistry::LineType>>&)>;
    static constexpr const char* frameName = "Select Isotopologues";
    static constexpr double selectionThreshold = 0.001;

    /// `defaults` keeps the frame (the user's settings when none).
    static std::shared_ptr<IsotopologueSelectionPanel> make(const std::vector<chemistry::LineType>& isotopologues,
                                                            const std::vector<chemistry::LineType>& existingLineTypes,
                                                            std::string title,
                                                            platform::UserDefaults* defaults = nullptr);
    ~IsotopologueSelectionPanel();

    /// "# u", three fraction digits; "#", five fraction digits.
    static const platform::NumberFormatter& massFormatter();
    static const platform::NumberFormatter& abundanceFormatter();

    void show(QWidget* parent, Completion completion);

    IsotopologueSelectionViewModel& viewModel() noexcept { return *viewModel_; }
    QDialog* window() const noexcept { return window_; }
    QTableWidget* table() const noexcept { return table_; }

private:
    IsotopologueSelectionPanel() = default;
    void build(platform::UserDefaults& defaults);
    void fill();
    void finish(const std::optional<std::vector<chemistry::LineType>>& result);

    std::unique_ptr<IsotopologueSelectionViewModel> viewModel_;
    QPointer<QDialog> window_;
    QTableWidget* table_ = nullptr;
    Completion completion_;
    std::optional<platform::Cancellable> subscription_;
    std::vector<platform::Cancellable> subscriptions_;
    bool filling_ = false;
    bool answered_ = false;
};

} // namespace chemistryui
