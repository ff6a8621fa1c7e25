/*
 * Builds form fields that stand between the user and the view model, and keeps them in step with
 * it. Typed text goes from a field through an undo provider into a binding on the model; the model
 * then sends its change, the subscription made in the constructor calls refresh(), and a page that
 * calls refreshFields() there has its fields redrawn. To take part, a field must leave a redraw
 * function in fieldRefreshers_ when it is made. The fields are children of the page, so the raw
 * pointers kept in those functions last as long as the page does.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

#include <cmath>

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

LineTypeEditorPage::LineTypeEditorPage(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    // The sink holds a guarded pointer, so a change delivered after the page is gone is skipped.
    // It calls the derived class's refresh(), which needs controls that do not exist yet while
    // this base constructor runs; a derived page therefore draws itself once at the end of its own
    // constructor.
    changes_ = model_->lineTypeChanges().sink([page = QPointer<LineTypeEditorPage>(this)](const chemistry::LineType&) {
        if (page) page->refresh();
    });
}

const platform::NumberFormatter& LineTypeEditorPage::massFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.setPositiveFormat("# u");
        f.multiplier = 1;
        // Minimum and maximum are equal, so the decimals are padded as well as cut: 18 shows as
        // "18.000 u" where the point is the decimal sign.
        f.minimumFractionDigits = 3;
        f.maximumFractionDigits = 3;
        f.allowsFloats = true;
        return f;
    }();
    return formatter;
}

const platform::NumberFormatter& LineTypeEditorPage::integerFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.maximumFractionDigits = 0;
        f.allowsFloats = false;
        return f;
    }();
    return formatter;
}

QLineEdit* LineTypeEditorPage::numberField(uiextensions::Binding<double> value,
                                           const platform::NumberFormatter& formatter, const std::string& undoName,
                                           std::function<void()> onReturn, std::function<bool(double)> accepts) {
    // The undo provider wraps the same binding that the field reads, so a step taken back writes
    // to the model and the field follows through the refresh.
    uiextensions::UndoProvider<double> undo(value, undoName);
    // The write closure needs the field, but has to exist before the field is constructed. This
    // shared holder breaks the circle: it is empty now and filled right after the constructor
    // returns.
    auto shown = std::make_shared<QPointer<FormattedNumberField>>();
    // Only a changed value becomes a step; the field itself commits only text the user typed,
    // so a field that loses the focus because an undo step hides it writes nothing back.
    auto* field = new FormattedNumberField(
        formatter,
        uiextensions::Binding<double>([value] { return value.get(); },
                                      [value, undo, accepts, shown](const double& typed) {
                                          // A commit that leaves the value as it was would
                                          // otherwise add an undo step that changes nothing.
                                          if (typed == value.get()) return;
                                          if (!accepts || accepts(typed)) {
                                              undo.undoBinding().set(typed);
                                              return;
                                          }
                                          // After the commit that is under way, which would
                                          // otherwise leave the refused text standing.
                                          platform::mainQueue()->execute([shown] {
                                              // The field may have been deleted by the time the
                                              // queue runs this, and then the guarded pointer is
                                              // null.
                                              if (*shown) (*shown)->refresh();
                                          });
                                      }),
        this);
    *shown = field;
    undo.attach(field);
    connect(field, &QLineEdit::returnPressed, this, [field, onReturn] {
        // Committing comes first because onReturn may move the focus or read the model, and both
        // need the new value in place.
        field->commit();
        if (onReturn) onReturn();
    });
    fieldRefreshers_.push_back([field] {
        // Text that is being typed, modified and with the focus still in the field, is left alone,
        // so a change elsewhere in the line type does not wipe it out. In every other case the
        // model's value is shown.
        if (!field->isModified() || !field->hasFocus()) field->refresh();
    });
    return field;
}

// Whole numbers travel through numberField as doubles, which are exact up to 2^53
// (9007199254740992); larger ones may be rounded to a neighbour. An empty accepts is passed on as
// an empty function, because numberField tests for that, whereas a wrapper around it would throw
// when called.
QLineEdit* LineTypeEditorPage::integerField(uiextensions::Binding<std::int64_t> value, const std::string& undoName,
                                            std::function<void()> onReturn, std::function<bool(std::int64_t)> accepts) {
    // Whole numbers that fit 64 bits; a text beyond them is no number.
    return numberField(uiextensions::Binding<double>([value] { return static_cast<double>(value.get()); },
                                                     [value](const double& typed) {
                                                         // The limit lies just below 2^63, about 9.223e18, so
                                                         // the cast is defined. A NaN fails the comparison
                                                         // too and is not written.
                                                         if (std::abs(typed) < 9.2e18)
                                                             value.set(static_cast<std::int64_t>(typed));
                                                     }),
                       integerFormatter(), undoName, std::move(onReturn),
                       accepts ? std::function<bool(double)>([accepts](double typed) {
                           // The range is tested before the cast, so accepts is asked about a
                           // number that really fits.
                           return std::abs(typed) < 9.2e18 && accepts(static_cast<std::int64_t>(typed));
                       })
                               : std::function<bool(double)>());
}

QLineEdit* LineTypeEditorPage::textField(uiextensions::Binding<std::string> value, const std::string& undoName,
                                         std::function<void()> onReturn) {
    auto* field = new QLineEdit(this);
    uiextensions::UndoProvider<std::string> undo(value, undoName);
    undo.attach(field);
    // The returned handle is kept with the page so that the link between field and binding lasts
    // as long as the page.
    fieldBindings_.push_back(bindLineEdit(field, undo.undoBinding()));
    if (onReturn) connect(field, &QLineEdit::returnPressed, this, onReturn);
    fieldRefreshers_.push_back([field, value] {
        const QString shown = QString::fromStdString(value.get());
        // setText moves the cursor to the end and clears the selection, so it is left out when the
        // text already matches, as it does after the user's own keystroke.
        if (field->text() != shown) field->setText(shown);
    });
    return field;
}

QFormLayout* LineTypeEditorPage::addSection(QWidget* page, QBoxLayout* layout) {
    auto* box = new QGroupBox(page);
    auto* form = new QFormLayout(box);
    uiextensions::groupedFormStyle(*form);
    layout->addWidget(box);
    return form;
}

void LineTypeEditorPage::refreshFields() {
    for (const auto& refresh : fieldRefreshers_) refresh();
}

} // namespace chemistryui
