#pragma once

// The line editor sheet: line type ("Specie"), areas, height, the "Fixed Spectrum Area" switch
// and the line shape with its extra parameters, over a LineEditorViewModel. Every edit of a
// field is one step on the sheet's own undo stack under the field's name (Undo and Redo work
// inside the sheet); Return in the Area, Relative Area, Molecule Area and Height fields then
// applies the value through the model, and so do undo and redo of their steps. OK hands a copy
// of the working line to `onDismiss`, which makes it one edit of the document; Cancel hands
// nothing; both close the sheet. The field steps end with the sheet, so a cancelled sheet leaves
// nothing on the window's history.

#include <functional>
#include <memory>
#include <optional>
#include <vector>


#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QUndoStack;
class QWidget;

namespace velorametrics {

/// The extra parameter fields of the sheet, in their order.
enum class LineEditorShapeField { ionRetentionTime, ionDecayTime, ionRetentionTimeMinus, ionDecayTimeMinus, mixing };
/// Whether a shape model has the field: retention time for emg, emg2, nsemg and hemg11; decay
/// time for emg2 and hemg11; the minus times and mixing for nsemg (not decay) and hemg11.
bool lineEditorShowsField(const chemistry::LineShapeModel& model, LineEditorShapeField field);

class LineEditorView : public uiextensions::SheetBase {
public:
    using OnDismiss = std::function<void(const std::optional<Line>&)>;

    /// `line` is loaded into the model when the sheet is first shown. The field steps go to
    /// `undoStack` when one is given (a test's), else to a stack the sheet owns; never pass the
    /// window's, whose steps would outlive the sheet.
    LineEditorView(std::shared_ptr<LineEditorViewModel> model, Line line, OnDismiss onDismiss, QUndoStack* undoStack,
                   QWidget* parent = nullptr, VelorametricsFormatter formatter = VelorametricsFormatter());
    ~LineEditorView() override;

    LineEditorViewModel& model() noexcept { return *model_; }

    QComboBox* specieBox() const noexcept { return specie_; }
    QLineEdit* areaField() const noexcept { return area_; }
    QLineEdit* relativeAreaField() const noexcept { return relativeArea_; }
    QLabel* areaHelp() const noexcept { return areaHelp_; }
    /// Whether the molecule-area rows (field and help text) are shown: only with isotopologues.
    bool showsMoleculeArea() const;
    QLineEdit* moleculeAreaField() const noexcept { return moleculeArea_; }
    QLabel* moleculeAreaHelp() const noexcept { return moleculeHelp_; }
    QLineEdit* heightField() const noexcept { return height_; }
    QCheckBox* fixedSpectrumAreaToggle() const noexcept { return conserve_; }
    QComboBox* shapeBox() const noexcept { return shape_; }
    QLineEdit* shapeField(LineEditorShapeField field) const;
    /// Whether the sheet shows the row of a shape field now.
    bool showsShapeField(LineEditorShapeField field) const;
    /// The stack of the sheet's field steps.
    QUndoStack* undoStack() const noexcept { return undoStack_; }
protected:
    void showEvent(QShowEvent* event) override;

private:
    /// A field of `value` that takes what `formatter` reads and `range` holds.
    QLineEdit* addNumberField(platform::Published<double> value, platform::NumberFormatter formatter,
                              const char* undoName, std::function<void()> submit, uiextensions::NumberRange range);
    QLineEdit* addOptionalField(platform::Published<std::optional<double>> value, platform::NumberFormatter formatter,
                                const char* undoName, uiextensions::NumberRange range);
    void refresh();
    void refreshSpecies();
    /// Tells why the text of `field` (named `name` where the form gives no label) is refused: no
    /// number, or a number outside `range`; the field keeps it and gets the focus back.
    void refuseText(QLineEdit* field, const char* name, const uiextensions::NumberRange& range, bool isNumber);
    /// False, with the message for the first, when a shown field holds what is no number.
    bool fieldsAreReadable();

    std::shared_ptr<LineEditorViewModel> model_;
    Line line_;
    QUndoStack* undoStack_;
    VelorametricsFormatter formatter_;
    bool loaded_ = false;

    QComboBox* specie_ = nullptr;
    QLineEdit* area_ = nullptr;
    QLineEdit* relativeArea_ = nullptr;
    QLabel* areaHelp_ = nullptr;
    QFormLayout* massForm_ = nullptr;
    QLineEdit* moleculeArea_ = nullptr;
    QLabel* moleculeHelp_ = nullptr;
    /// The label, field and help of the molecule area, each keeping its room when left out.
    std::vector<QStackedWidget*> moleculeSlots_;
    QLineEdit* height_ = nullptr;
    QCheckBox* conserve_ = nullptr;
    QComboBox* shape_ = nullptr;
    QFormLayout* shapeForm_ = nullptr;
    std::vector<std::pair<LineEditorShapeField, QLineEdit*>> shapeFields_;

    std::vector<std::function<void()>> refreshers_;
    /// Each number field, its undo name, whether its text is one it takes, whether its text reads
    /// as a number, and its range.
    struct FieldEntry {
        QLineEdit* field;
        const char* name;
        std::function<bool()> readable;
        std::function<bool()> reads;
        uiextensions::NumberRange range;
    };
    std::vector<FieldEntry> readable_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
