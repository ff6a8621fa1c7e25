#pragma once

// The form of one composition type: "Name", "Density" (in 10³ kg/m³), "Label Color" (each
// undoable under its title) and a free description. Every edit is reported as the whole new
// composition type through `onChange`; the form validates and stores nothing. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorViewModel.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace chemistryui {

class ColorWell;

class CompositionTypeEditorView : public QWidget {
public:
    using OnChange = std::function<void(const chemistry::CompositionType&)>;

    CompositionTypeEditorView(chemistry::CompositionType compositionType, OnChange onChange, QWidget* parent = nullptr);
    ~CompositionTypeEditorView() override;

    /// "# 10³kg/m³" with three fraction digits.
    static const platform::NumberFormatter& densityFormatter();
    /// The densities the field takes: positive, and none beyond what matter on Earth has (the
    /// float column would keep a larger value as infinity).
    static const uiextensions::NumberRange& densityRange();
    /// The density's text in the field, with the digits it needs to read back as itself.
    static QString shownDensity(float density);

    CompositionTypeEditorViewModel& model() noexcept { return *model_; }
    /// Shows another composition type (an equal one changes nothing); the undo steps go.
    void setCompositionType(const chemistry::CompositionType& type);

    QLineEdit* nameField() const noexcept { return name_; }
    QLineEdit* densityField() const noexcept { return density_; }
    ColorWell* colorButton() const noexcept { return color_; }
    QPlainTextEdit* descriptionField() const noexcept { return description_; }
    /// Writes a colour as the colour picker does (through its undo step).
    void chooseColor(const QColor& color);

private:
    void refresh();

    std::unique_ptr<CompositionTypeEditorViewModel> model_;
    chemistry::CompositionType compositionType_;
    OnChange onChange_;
    uiextensions::UndoProvider<std::string> nameUndo_;
    uiextensions::UndoProvider<float> densityUndo_;
    uiextensions::UndoProvider<platform::PlatformColor> colorUndo_;
    QLineEdit* name_;
    QLineEdit* density_;
    ColorWell* color_;
    QPlainTextEdit* description_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
