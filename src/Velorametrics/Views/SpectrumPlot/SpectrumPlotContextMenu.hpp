#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QMenu>
#include <QString>

#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotMenuTarget.hpp"

namespace velorametrics {

/// The plot's save dialog: a file ending in ".pdf" (added unless typed), replaced only once the
/// user said so; none when cancelled.
std::optional<std::filesystem::path> choosePlotPDFFile(QWidget* parent, const QString& proposedName);

/// The menu of a secondary click on the spectrum plot. Its content (toggle states and the two
/// items shown only with their setting on) is read when it is built; it keeps no state.
class SpectrumPlotContextMenu : public QMenu {
public:
    /// Asks for the PDF file to write, given the proposed name; none when the user cancels.
    /// Without one, `choosePlotPDFFile` asks.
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
