#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QMenu>

#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotMenuTarget.hpp"

namespace velorametrics {

/// The menu of a secondary click on the spectrum plot. Its content (toggle states and the two
/// items shown only with their setting on) is read when it is built; it keeps no state.
class SpectrumPlotContextMenu : public QMenu {
public:
    /// Asks for the PDF file, given the proposed name; none when the user cancels. Without one
    /// a save dialog for PDF files asks.
    using FileChooser = std::function<std::optional<std::filesystem::path>(const QString& proposedName)>;

    SpectrumPlotContextMenu(SpectrumPlotMenuTarget& target, QWidget* parent = nullptr, FileChooser chooseFile = {});

    /// The action with this text, searched through the submenu too; none when not shown.
    QAction* action(const QString& text) const;

private:
    void savePDF();

    SpectrumPlotMenuTarget& target_;
    FileChooser chooseFile_;
};

} // namespace velorametrics
