#include "Velorametrics/Views/LineTable/LineEditorView.hpp"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "UIExtensions/Binding.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Views/Kit/QuantityFieldRange.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

using chemistry::LineShapeModel;

QString qText(const std::string& text) { return QString::fromStdString(text); }

platform::NumberFormatter scientificFormatter(const platform::Locale& locale) {
    platform::NumberFormatter formatter;
    formatter.locale = locale;
    formatter.scientific = true;
    formatter.usesSignificantDigits = true;
    formatter.maximumSignificantDigits = 6;
    return formatter;
}

platform::NumberFormatter percentFormatter(const platform::Locale& locale) {
    platform::NumberFormatter formatter;
    formatter.locale = locale;
    formatter.multiplier = 100;
    formatter.positiveSuffix = "%";
    // Significant digits, as many as the Area field's: a share of 0.17 % must not read 0 %.
    formatter.usesSignificantDigits = true;
    formatter.maximumSignificantDigits = 6;
    return formatter;
}

platform::NumberFormatter decimalFormatter(const platform::Locale& locale) {
    platform::NumberFormatter formatter;
    formatter.locale = locale;
    // Significant digits: a height of 0.0004 must not read 0.
    formatter.usesSignificantDigits = true;
    formatter.maximumSignificantDigits = 6;
    return formatter;
}

QString formatted(const platform::NumberFormatter& formatter, double value) {
    return qText(formatter.string(value).value_or(std::string()));
}

/// A section of the grouped form with its header in the headline font.
QFormLayout* addSection(QVBoxLayout* stack, QWidget* parent, const QString& header) {
    auto* title = new QLabel(header, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    stack->addWidget(title);
    auto* box = new QGroupBox(parent);
    auto* form = new QFormLayout(box);
    uiextensions::groupedFormStyle(*form);
    stack->addWidget(box);
    return form;
}

/// Footnote-sized text in the secondary colour, with room for `lines` lines.
QLabel* helpLabel(QWidget* parent, int lines) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Help texts name the specie: they wrap instead of widening the sheet.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Formulas draw their super- and subscripts from fallback fonts with taller lines: each
    // line's room is that of such a formula, so that another specie does not resize the sheet.
    const int line = label->fontMetrics().boundingRect(QStringLiteral("(¹H₂¹⁶O)₁₀²³Na⁺ Ág")).height();
    label->setMinimumHeight(lines * std::max(line, label->fontMetrics().lineSpacing()));
    return label;
}

/// A slot holding `widget`, or in its place an empty page of the same size.
QStackedWidget* reservedSlot(QWidget* widget, QWidget* parent) {
    auto* slot = new QStackedWidget(parent);
    slot->addWidget(widget);
    slot->addWidget(new QWidget(slot));
    return slot;
}

/// The form label of a field that sits in a slot rather than in the form itself.
constexpr const char* formLabelProperty = "velorametricsFormLabel";

} // namespace

bool lineEditorShowsField(const LineShapeModel& model, LineEditorShapeField field) {
    const bool emg = model == LineShapeModel::emg, emg2 = model == LineShapeModel::emg2,
               nsemg = model == LineShapeModel::nsemg, hemg11 = model == LineShapeModel::hemg11;
    switch (field) {
    case LineEditorShapeField::ionRetentionTime: return emg || emg2 || nsemg || hemg11;
    case LineEditorShapeField::ionDecayTime: return emg2 || hemg11;
    case LineEditorShapeField::ionRetentionTimeMinus: return nsemg || hemg11;
    case LineEditorShapeField::ionDecayTimeMinus: return hemg11;
    case LineEditorShapeField::mixing: return nsemg || hemg11;
    }
    return false;
}

LineEditorView::LineEditorView(std::shared_ptr<LineEditorViewModel> model, Line line, OnDismiss onDismiss,
                               QUndoStack* undoStack, QWidget* parent, VelorametricsFormatter formatter)
    : SheetBase(parent), model_(std::move(model)), line_(std::move(line)), undoStack_(undoStack),
      formatter_(std::move(formatter)) {
    setWindowTitle(QStringLiteral("Edit Line"));
    setResultHandler<Line>([onDismiss = std::move(onDismiss)](const std::optional<Line>& result) {
        if (onDismiss) onDismiss(result);
    });
    // The field steps live with the sheet: what OK commits becomes one step of the document.
    undoStack_ = installSheetUndoStack(this, undoStack_);
    const platform::Locale locale = formatter_.nsFormatter->locale;
    auto& m = *model_;

    auto* stack = new QVBoxLayout(this);

    // ---- Mass line parameters
    QFormLayout* form = addSection(stack, this, QStringLiteral("Mass Line Parameters"));
    specie_ = new QComboBox(this);
    // As wide for a long isotope name as for a short one: the sheet keeps its size and its
    // buttons stay where they are whichever specie is chosen, and the
    // longest label ("(H₂O)₂H (37.038u)") is shown whole.
    specie_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    specie_->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Specie"), specie_);
    {
        uiextensions::UndoProvider<std::optional<platform::UUID>> undo(
            uiextensions::Binding<std::optional<platform::UUID>>::to(m.lineTypeID), "Specie");
        undo.attach(specie_);
        connect(specie_, &QComboBox::activated, this, [this, undo](int index) {
            const QString text = specie_->itemData(index).toString();
            auto uuid = platform::UUID::fromString(text.toStdString());
            if (uuid && uuid != model_->lineTypeID.value()) undo.undoBinding().set(uuid);
        });
    }

    // The area rows, then the molecule-area rows (shown only for a type with isotopologues).
    // An area is 0 or more: a negative one would take the spectrum's area, and every other
    // line's share of it, with it. A share is at most the whole.
    using uiextensions::NumberRange;
    const auto area = NumberRange::between(0, 1e15, "an area from 0 to 10\u00B9\u2075");
    area_ = addNumberField(m.area, scientificFormatter(locale), "Area", [this] { model_->commitArea(); }, area);
    form->addRow(QStringLiteral("Area"), area_);
    relativeArea_ = addNumberField(m.relativeArea, percentFormatter(locale), "Relative Area",
                                   [this] { model_->commitArea(); },
                                   NumberRange::between(0, 1, "a share from 0% to 100%"));
    form->addRow(QStringLiteral("Relative Area"), relativeArea_);
    areaHelp_ = helpLabel(this, 1);
    form->addRow(areaHelp_);
    moleculeArea_ = addNumberField(m.totalArea, scientificFormatter(locale), "Line Area",
                                   [this] { model_->commitMoleculeArea(); }, area);
    moleculeArea_->setProperty(formLabelProperty, QStringLiteral("Molecule Area"));
    auto* moleculeLabel = new QLabel(QStringLiteral("Molecule Area"), this);
    moleculeLabel->setBuddy(moleculeArea_);
    // Two lines, as the longest cluster names need.
    moleculeHelp_ = helpLabel(this, 2);
    // The molecule-area rows keep their room while they are left out: choosing a specie with or
    // without isotopologues leaves the sheet's size, and OK under the pointer, where they were.
    for (QWidget* widget : {static_cast<QWidget*>(moleculeLabel), static_cast<QWidget*>(moleculeArea_),
                            static_cast<QWidget*>(moleculeHelp_)})
        moleculeSlots_.push_back(reservedSlot(widget, this));
    form->addRow(moleculeSlots_[0], moleculeSlots_[1]);
    form->addRow(moleculeSlots_[2]);
    massForm_ = form;

    // A height scales the area with it: a share of the spectrum's tallest line, which a taller
    // line would become itself.
    height_ = addNumberField(m.height, decimalFormatter(locale), "Height", [this] { model_->commitHeight(); },
                             fieldRange(quantityranges::lineHeight));
    form->addRow(QStringLiteral("Height"), height_);

    conserve_ = new QCheckBox(QStringLiteral("Fixed Spectrum Area"), this);
    form->addRow(conserve_);
    {
        uiextensions::UndoProvider<bool> undo(uiextensions::Binding<bool>::to(m.conserveSpectrumArea),
                                              "Fixed Spectrum Are");
        undo.attach(conserve_);
        connect(conserve_, &QCheckBox::clicked, this, [undo](bool checked) { undo.undoBinding().set(checked); });
    }

    // ---- Line shape parameters
    shapeForm_ = addSection(stack, this, QStringLiteral("Line Shape Parameters"));
    shape_ = new QComboBox(this);
    shapeForm_->addRow(QStringLiteral("Line Shape"), shape_);
    {
        uiextensions::UndoProvider<std::int64_t> undo(uiextensions::Binding<std::int64_t>::to(m.shapeModelIndex),
                                                      "Line Shape");
        undo.attach(shape_);
        connect(shape_, &QComboBox::activated, this, [this, undo](int index) {
            const auto value = static_cast<std::int64_t>(shape_->itemData(index).toLongLong());
            if (value != model_->shapeModelIndex.value()) undo.undoBinding().set(value);
        });
    }
    const struct {
        LineEditorShapeField field;
        const char* label;
        platform::Published<std::optional<double>> value;
        const char* undoName;
        bool nanoseconds;
    } shapeRows[] = {
        {LineEditorShapeField::ionRetentionTime, "Ion Retention Time⁺", m.ionRetentionTime, "Retention Time", true},
        {LineEditorShapeField::ionDecayTime, "Ion Decay Time⁺", m.ionDecayTime, "Ion Decay Time", true},
        {LineEditorShapeField::ionRetentionTimeMinus, "Ion Retention Time⁻", m.ionRetentionTimeMinus,
         "Ion Retention Time⁻", true},
        {LineEditorShapeField::ionDecayTimeMinus, "Ion Decay Time⁻", m.ionDecayTimeMinus, "Ion Decay Time⁻", true},
        {LineEditorShapeField::mixing, "Mixing Parameter", m.mixing, "Mixing Parameter", false},
    };
    // The tails' times are none or within what the flights they widen take; the mixing
    // parameter weighs one tail against the other, from 0 to 1.
    const auto time = fieldRange(quantityranges::tailTime);
    const auto mixing = fieldRange(quantityranges::mixing);
    for (const auto& row : shapeRows) {
        auto* field = addOptionalField(row.value, row.nanoseconds ? *formatter_.nsFormatter : decimalFormatter(locale),
                                       row.undoName, row.nanoseconds ? time : mixing);
        shapeForm_->addRow(QString::fromUtf8(row.label), field);
        shapeFields_.emplace_back(row.field, field);
    }

    // ---- Divider and buttons
    addButtonRow(stack, QStringLiteral("OK"), true);
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        // OK pressed by its shortcut leaves the focus in the field: its text is committed first.
        if (auto* field = qobject_cast<QLineEdit*>(focusWidget())) emit field->editingFinished();
        // A field holding what is no number keeps the sheet open to be corrected.
        if (!fieldsAreReadable()) return;
        finish<Line>(Line(model_->line));
    });

    // Every published change redraws the sheet from the model.
    const auto redraw = [this](const auto&) { refresh(); };
    subscriptions_.push_back(m.lineTypes.publisher().dropFirst().sink([this](const auto&) {
        refreshSpecies();
        refresh();
    }));
    subscriptions_.push_back(m.lineTypeID.publisher().dropFirst().sink([this](const auto&) {
        refreshSpecies();
        refresh();
    }));
    subscriptions_.push_back(m.hasIsotopologues.publisher().dropFirst().sink(redraw));
    subscriptions_.push_back(m.shapeModelIndex.publisher().dropFirst().sink(redraw));
    subscriptions_.push_back(m.conserveSpectrumArea.publisher().dropFirst().sink(redraw));
    subscriptions_.push_back(presentSheetAlerts(*this, m));

    refreshSpecies();
    refresh();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

LineEditorView::~LineEditorView() { subscriptions_.clear(); }

QLineEdit* LineEditorView::addNumberField(platform::Published<double> value, platform::NumberFormatter formatter,
                                          const char* undoName, std::function<void()> submit,
                                          uiextensions::NumberRange range) {
    auto* field = new QLineEdit(this);
    // A value stored in the field is applied at once, so undo and redo, which store the value
    // of before or after, apply it too: the line never keeps what the field no longer shows.
    uiextensions::Binding<double> applied([value] { return value.value(); },
                                          [value, submit](const double& typed) mutable {
                                              value.send(typed);
                                              submit();
                                          },
                                          value.publisher());
    uiextensions::UndoProvider<double> undo(std::move(applied), std::string(undoName));
    undo.attach(field);
    // Return, Tab, a click elsewhere and OK all store a readable text that differs from the
    // value: a value typed and left is never dropped. An unreadable text shows the value again.
    // The text as shown is no edit: read back, its rounded value would replace the exact one.
    // An unreadable text, or a value outside the field's range, is refused with a message and
    // stays in the field to be corrected.
    const auto readable = [field, formatter, value, range] {
        const QString text = field->text().trimmed();
        if (text == formatted(formatter, value.value())) return true;
        const auto typed = formatter.number(text.toStdString());
        return typed && range.holds(*typed);
    };
    const auto reads = [field, formatter] { return formatter.number(field->text().trimmed().toStdString()).has_value(); };
    readable_.push_back({field, undoName, readable, reads, range});
    connect(field, &QLineEdit::editingFinished, this,
            [this, field, formatter, value, undo, readable, reads, undoName, range] {
        const QString text = field->text().trimmed();
        if (text == formatted(formatter, value.value())) return;
        if (!readable()) return refuseText(field, undoName, range, reads());
        const auto typed = formatter.number(text.toStdString());
        if (*typed != value.value()) undo.undoBinding().set(*typed);
    });
    refreshers_.push_back([field, formatter, value] { field->setText(formatted(formatter, value.value())); });
    subscriptions_.push_back(value.publisher().dropFirst().sink([this](const double&) { refresh(); }));
    return field;
}

QLineEdit* LineEditorView::addOptionalField(platform::Published<std::optional<double>> value,
                                            platform::NumberFormatter formatter, const char* undoName,
                                            uiextensions::NumberRange range) {
    auto* field = new QLineEdit(this);
    uiextensions::UndoProvider<std::optional<double>> undo(uiextensions::Binding<std::optional<double>>::to(value),
                                                           std::string(undoName));
    undo.attach(field);
    const auto shown = [formatter, value] {
        const auto current = value.value();
        return current ? formatted(formatter, *current) : QString();
    };
    const auto show = [field, shown] { field->setText(shown()); };
    // An emptied field means no value; an unreadable text shows the value again. The text as
    // shown is no edit (the times show one digit of a nanosecond).
    const auto readable = [field, formatter, shown, range] {
        const QString text = field->text().trimmed();
        if (text.isEmpty() || text == shown()) return true;
        const auto typed = formatter.number(text.toStdString());
        return typed && range.holds(*typed);
    };
    const auto reads = [field, formatter] { return formatter.number(field->text().trimmed().toStdString()).has_value(); };
    readable_.push_back({field, undoName, readable, reads, range});
    connect(field, &QLineEdit::editingFinished, this,
            [this, field, formatter, value, undo, shown, readable, reads, undoName, range] {
        const QString text = field->text().trimmed();
        if (text == shown()) return;
        if (!readable()) return refuseText(field, undoName, range, reads());
        std::optional<double> typed;
        if (!text.isEmpty()) typed = formatter.number(text.toStdString());
        if (typed != value.value()) undo.undoBinding().set(typed);
    });
    refreshers_.push_back(show);
    subscriptions_.push_back(value.publisher().dropFirst().sink([this](const auto&) { refresh(); }));
    return field;
}

void LineEditorView::refuseText(QLineEdit* field, const char* name, const uiextensions::NumberRange& range,
                                bool isNumber) {
    if (alertBox()) return; // the one on show says it already
    const std::string text = field->text().trimmed().toStdString();
    // Named as the form labels the field.
    std::string label = name;
    if (const QString own = field->property(formLabelProperty).toString(); !own.isEmpty())
        label = own.toStdString();
    else if (auto* form = field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr)
        if (auto* shown = qobject_cast<QLabel*>(form->labelForField(field))) label = shown->text().toStdString();
    // A number outside the field's range is named as what it is not.
    const std::string message =
        isNumber ? "\"" + text + "\" is not " + range.words + ". Enter such a number, or press Cancel to keep "
                   "the line as it was."
                 : "\"" + text + "\" is not a number. Enter a number, such as 2.5 or 3.1e-11, or press Cancel to "
                   "keep the line as it was.";
    presentAlert(platform::UserAlert{label + " was not changed", message},
                 [field] {
                     field->setFocus();
                     field->selectAll();
                 });
}

bool LineEditorView::fieldsAreReadable() {
    for (const auto& entry : readable_)
        if (entry.field->isVisible() && !entry.readable()) {
            refuseText(entry.field, entry.name, entry.range, entry.reads());
            return false;
        }
    return true;
}

QLineEdit* LineEditorView::shapeField(LineEditorShapeField field) const {
    for (const auto& [candidate, edit] : shapeFields_)
        if (candidate == field) return edit;
    return nullptr;
}

bool LineEditorView::showsMoleculeArea() const {
    return std::all_of(moleculeSlots_.begin(), moleculeSlots_.end(),
                       [](const QStackedWidget* slot) { return slot->currentIndex() == 0; });
}

bool LineEditorView::showsShapeField(LineEditorShapeField field) const {
    return lineEditorShowsField(model_->line.shapeModel, field);
}

void LineEditorView::refreshSpecies() {
    const QSignalBlocker block(specie_);
    specie_->clear();
    const auto chosen = model_->lineTypeID.value();
    int selected = -1;
    for (const auto& type : model_->lineTypes.value()) {
        if (chosen && type.uuid == *chosen) selected = specie_->count();
        specie_->addItem(qText(model_->label(type)), qText(type.uuid.uuidString()));
    }
    specie_->setCurrentIndex(selected);
}

void LineEditorView::refresh() {
    auto& m = *model_;
    for (const auto& refresher : refreshers_) refresher();
    areaHelp_->setText(QStringLiteral("The ") + qText(m.lineTypeFormula()) + QStringLiteral(" area"));
    moleculeHelp_->setText(QStringLiteral("The total area of the ") + qText(m.line.molecule) +
                           QStringLiteral(" ion molecule, i.e. the total area of all isotopologues."));
    for (auto* slot : moleculeSlots_) slot->setCurrentIndex(m.hasIsotopologues.value() ? 0 : 1);
    {
        const QSignalBlocker block(conserve_);
        conserve_->setChecked(m.conserveSpectrumArea.value());
    }
    {
        // The entries are rebuilt each time: user models may have come or gone.
        const QSignalBlocker block(shape_);
        shape_->clear();
        for (const auto& shapeModel : LineShapeModel::allModels()) {
            if (shapeModel == LineShapeModel::none) continue;
            const auto index = shapeModel.index();
            shape_->addItem(qText(LineShapeModel::fromIndex(index).shortName()), QVariant::fromValue<qlonglong>(index));
        }
        shape_->setCurrentIndex(shape_->findData(QVariant::fromValue<qlonglong>(m.shapeModelIndex.value())));
    }
    // A fitted line analysed with the instrument that recorded it keeps the fit's shape: a choice
    // would be undone at once.
    const bool followsFit = m.shapeFollowsFit();
    shape_->setEnabled(!followsFit);
    shape_->setToolTip(followsFit ? QStringLiteral("The line keeps the shape of its fit while the project is analysed "
                                                   "with the instrument that recorded the data.")
                                  : QString());
    // The rows follow the working line's model, not the picker.
    for (const auto& [field, edit] : shapeFields_) shapeForm_->setRowVisible(edit, showsShapeField(field));
}

void LineEditorView::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        model_->setup(line_);
        refreshSpecies();
        refresh();
    }
    SheetBase::showEvent(event);
}

} // namespace velorametrics
