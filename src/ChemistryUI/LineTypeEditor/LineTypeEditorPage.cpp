#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

#include <cmath>

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

namespace {

QString text(const platform::NumberFormatter& formatter, double value) {
    return QString::fromStdString(formatter.string(value).value_or(std::string()));
}

// Whole numbers that fit 64 bits: a text beyond them is no number.
std::optional<std::int64_t> wholeNumber(std::optional<double> value) {
    if (!value || !(std::abs(*value) < 9.2e18)) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

} // namespace

LineTypeEditorPage::LineTypeEditorPage(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    changes_ = model_->lineTypeChanges().sink([page = QPointer<LineTypeEditorPage>(this)](const chemistry::LineType&) {
        if (page) page->refresh();
    });
}

const platform::NumberFormatter& LineTypeEditorPage::massFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.setPositiveFormat("# u");
        f.multiplier = 1;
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
                                           std::function<void()> onReturn) {
    auto* field = new QLineEdit(this);
    uiextensions::UndoProvider<double> undo(value, undoName);
    undo.attach(field);
    const auto show = [field, formatter, value] { field->setText(text(formatter, value.get())); };
    // Only text the user typed is committed: a field that loses the focus because an undo step
    // hides it must not write (and register) what it showed before.
    const auto commit = [field, formatter, value, undo, show] {
        if (!field->isModified()) return;
        const auto typed = formatter.number(field->text().trimmed().toStdString());
        if (typed && *typed != value.get()) undo.undoBinding().set(*typed);
        show();
    };
    connect(field, &QLineEdit::editingFinished, this, commit);
    connect(field, &QLineEdit::returnPressed, this, [commit, onReturn] {
        commit();
        if (onReturn) onReturn();
    });
    fieldRefreshers_.push_back([field, show] {
        if (!field->isModified() || !field->hasFocus()) show();
    });
    show();
    return field;
}

QLineEdit* LineTypeEditorPage::integerField(uiextensions::Binding<std::int64_t> value, const std::string& undoName,
                                            std::function<void()> onReturn) {
    auto* field = new QLineEdit(this);
    uiextensions::UndoProvider<std::int64_t> undo(value, undoName);
    undo.attach(field);
    const auto show = [field, value] { field->setText(QString::number(value.get())); };
    const auto commit = [field, value, undo, show] {
        if (!field->isModified()) return;
        const auto typed = wholeNumber(integerFormatter().number(field->text().trimmed().toStdString()));
        if (typed && *typed != value.get()) undo.undoBinding().set(*typed);
        show();
    };
    connect(field, &QLineEdit::editingFinished, this, commit);
    connect(field, &QLineEdit::returnPressed, this, [commit, onReturn] {
        commit();
        if (onReturn) onReturn();
    });
    fieldRefreshers_.push_back([field, show] {
        if (!field->isModified() || !field->hasFocus()) show();
    });
    show();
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
