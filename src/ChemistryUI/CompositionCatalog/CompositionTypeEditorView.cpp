/*
 * Connects the input widgets to the form's model and carries changes both ways. Name, density and
 * colour are written through undo bindings, the description straight into the model. The model
 * answers each real change with the whole type, which goes to `onChange_` first and is then shown
 * by refresh(). Density is the one field that is checked, and only when its editing finishes.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorView.hpp"

#include <cmath>
#include <limits>

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ColorWell.hpp"
#include "ChemistryUI/Kit/QtColors.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace chemistryui {

namespace {
QString qText(const std::string& text) { return QString::fromStdString(text); }
} // namespace

// Also what the density field's commit compares its text with, so a change here changes what
// counts as an entry. The text is empty where the formatter gives none.
QString CompositionTypeEditorView::shownDensity(float density) {
    // Three fraction digits where they give the density back, more where they would not: a
    // density of 10⁻⁶ 10³kg/m³ stored by another program is no "0.000 10³kg/m³".
    return qText(platform::exactString(densityFormatter(), density).value_or(""));
}

const uiextensions::NumberRange& CompositionTypeEditorView::densityRange() {
    // From the lightest aerogel's kilogram per cubic metre to beyond osmium's 22.6 10³kg/m³: a
    // density just above 0 is no grain's.
    static const auto range =
        uiextensions::NumberRange::between(1e-3, 100, "a density from 0.001 to 100 10\u00B3kg/m\u00B3");
    return range;
}

const platform::NumberFormatter& CompositionTypeEditorView::densityFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.setPositiveFormat("# 10\u00B3kg/m\u00B3");
        f.minimumFractionDigits = 3;
        f.maximumFractionDigits = 3;
        // The stored number is shown unscaled, so 2.65 gets the digits 2.650.
        f.multiplier = 1;
        return f;
    }();
    return formatter;
}

// The initialisers rely on the declaration order of the members: the undo providers bind to fields
// of `model_`, and the colour well takes the binding of `colorUndo_`.
CompositionTypeEditorView::CompositionTypeEditorView(chemistry::CompositionType compositionType, OnChange onChange,
                                                     QWidget* parent)
    : QWidget(parent), model_(std::make_unique<CompositionTypeEditorViewModel>()),
      compositionType_(std::move(compositionType)), onChange_(std::move(onChange)),
      nameUndo_(uiextensions::Binding<std::string>::to(model_->name), std::string("Name")),
      densityUndo_(uiextensions::Binding<float>::to(model_->density), std::string("Density")),
      colorUndo_(uiextensions::Binding<platform::PlatformColor>::to(model_->color), std::string("Label Color")),
      name_(new QLineEdit), density_(new QLineEdit), color_(new ColorWell(colorUndo_.undoBinding())),
            description_(new QPlainTextEdit) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(tr("Name"), name_);
    form->addRow(tr("Density"), density_);
    form->addRow(tr("Label Color"), color_);
    description_->setFixedHeight(100);
    form->addRow(description_);
    setMinimumWidth(340);
    nameUndo_.attach(name_);
    densityUndo_.attach(density_);
    colorUndo_.attach(color_);

    // `textEdited` fires for typing but not for setText(), so refresh() does not write the name
    // back.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { nameUndo_.undoBinding().set(text.toStdString()); });
    connect(density_, &QLineEdit::editingFinished, this, [this] {
        // The text as shown is no entry: its rounded value would replace the stored one (and the
        // words of a refusal just said stay).
        if (density_->text().trimmed() == shownDensity(model_->density.value())) return refresh();
        // A text that is no density keeps the density as it was, and says so.
        const auto& range = densityRange();
        const auto value = densityFormatter().number(density_->text().toStdString());
        // Unreadable text gives no value and 150 lies above the limit of 100: both are refused. An
        // entry of 2.7 passes and is stored as a float.
        if (value && range.holds(*value)) {
            uiextensions::clearNumberRefusal(density_);
            densityUndo_.undoBinding().set(static_cast<float>(*value));
        } else {
            uiextensions::sayNumberRefused(density_, density_->text(), range);
        }
        refresh();
    });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const auto text = description_->toPlainText().toStdString();
        // When refresh() sets the text, this signal fires too; the comparison stops it from being
        // sent back to the model.
        if (text != model_->typeDescription.value()) model_->typeDescription.send(text);
    });
    QPointer<CompositionTypeEditorView> self(this);
    subscriptions_.push_back(
        model_->compositionTypeDidChangeSubject.sink([self](const chemistry::CompositionType& type) {
            if (!self) return;
            if (self->onChange_) self->onChange_(type);
            self->refresh();
        }));
    // The model has no field subscriptions until load(), so edits before it would go unreported.
    model_->load(compositionType_);
    refresh();
}

CompositionTypeEditorView::~CompositionTypeEditorView() = default;

void CompositionTypeEditorView::setCompositionType(const chemistry::CompositionType& type) {
    // Compared with the type last handed in, not with the edited one: handing in the same type
    // again keeps the user's edits.
    if (type == compositionType_) return;
    compositionType_ = type;
    model_->load(type);
    // The steps hold values of the former type, and undoing one would write them into the new
    // type.
    if (auto* stack = uiextensions::undoStack(this)) stack->clear();
    refresh();
}

void CompositionTypeEditorView::chooseColor(const QColor& color) { colorUndo_.undoBinding().set(platformColor(color)); }

// Name and description are set only where they differ, because setting the text again would move
// the cursor while the user types.
void CompositionTypeEditorView::refresh() {
    if (name_->text().toStdString() != model_->name.value()) name_->setText(qText(model_->name.value()));
    // A field with focus is left alone, so that a half-typed density is not overwritten.
    if (!density_->hasFocus()) density_->setText(shownDensity(model_->density.value()));
    if (description_->toPlainText().toStdString() != model_->typeDescription.value())
        description_->setPlainText(qText(model_->typeDescription.value()));
    color_->refresh();
}

} // namespace chemistryui
