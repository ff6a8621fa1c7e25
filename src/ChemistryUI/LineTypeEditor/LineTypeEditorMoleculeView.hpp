#pragma once

// The "Molecule" page of the line type editor: the identifiers "PubChem", "SMILES" and "InChI"
// (undo steps "PubChem", "SMILES", "InChI"; an empty SMILES or InChI stores none), the structure
// drawn from the SMILES text while there is one (300 points high, in the solarized theme that
// matches the window's lightness, with the switches for explicit hydrogens, terminal carbons and,
// for developers, the debug drawing), and the note. Return walks PubChem → SMILES → InChI → note.
// The drawing switches belong to the page alone: they mark no change and are gone with it.
//
// Main thread only.

#include <memory>
#include <optional>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"
#include "UIExtensions/MacEditorTextView.hpp"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace smilesdrawer { class SmilesWidget; }

namespace chemistryui {

class LineTypeEditorMoleculeView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorMoleculeView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent = nullptr);
    ~LineTypeEditorMoleculeView() override;

    QLineEdit* pubChemField() const noexcept { return pubChem_; }
    QLineEdit* smilesField() const noexcept { return smiles_; }
    QLineEdit* inChIField() const noexcept { return inChI_; }
    QPlainTextEdit* noteEditor() const;
    /// The drawing, while the SMILES text is not empty.
    smilesdrawer::SmilesWidget* drawing() const noexcept { return drawing_; }
    QToolButton* hydrogenButton() const noexcept { return hydrogens_; }
    QToolButton* carbonButton() const noexcept { return carbons_; }
    /// Only in developer mode.
    QToolButton* debugButton() const noexcept { return debug_; }
    /// Whether the drawing uses the dark theme (the window is dark).
    bool drawsDark() const;

protected:
    void refresh() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Builds the drawing anew with the current text, theme and switches (none for no text).
    void rebuildDrawing();
    void placeSwitches();
    QToolButton* addSwitch(const QString& symbol, const QString& fallback, bool* state);
    void paintSwitch(QToolButton* button, bool on);

    QLineEdit* pubChem_ = nullptr;
    QLineEdit* smiles_ = nullptr;
    QLineEdit* inChI_ = nullptr;
    QGroupBox* drawingSection_ = nullptr;
    QVBoxLayout* drawingLayout_ = nullptr;
    smilesdrawer::SmilesWidget* drawing_ = nullptr;
    QWidget* switches_ = nullptr;
    QToolButton* hydrogens_ = nullptr;
    QToolButton* carbons_ = nullptr;
    QToolButton* debug_ = nullptr;
    bool explicitHydrogens_ = false;
    bool terminalCarbons_ = false;
    bool drawerDebug_ = false;
    std::optional<uiextensions::MacEditorTextView> note_;
    QString drawnText_;
    std::optional<bool> drawnDark_;
};

} // namespace chemistryui
