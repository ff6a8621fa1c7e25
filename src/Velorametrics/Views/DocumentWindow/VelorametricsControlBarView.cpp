/*
 * Builds the bar's controls and ties them to the window's view model and the application model. A
 * control's handler writes to a model; the handler itself or a subscription then calls refresh(),
 * which reads the models again and sets the widgets from them. Text in a range field goes through
 * takeMass(), which parses, checks and stores it and then shows the bounds as stored. Storing a
 * range draws nothing by itself: a new plot is requested by sending the table's filtered rows to
 * presentPlot.
 */
#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "UIExtensions/Binding.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/Catalogs/CatalogWindows.hpp"
#include "Velorametrics/Views/LineTable/AddLineButton.hpp"
#include "UIExtensions/SearchTextField.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/ProjectSettings/InstrumentInfoView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace velorametrics {
namespace {

QToolButton* barButton(const char* name, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setToolTip(help);
    return button;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    return line;
}

} // namespace

QString VelorametricsControlBarView::massText(double mass) {
    // -0 is 0.
    if (mass == 0) mass = 0.0;
    // There is always a decimal point in six-decimal text, so the chopping below stops at it and
    // never eats zeros of the whole part: 10 becomes "10.000000", then "10.", then "10.0", while
    // 12.5 becomes "12.5".
    QString number = QString::number(mass, 'f', 6);
    while (number.endsWith('0')) number.chop(1);
    if (number.endsWith('.')) number.append('0');
    // Six decimals hold a range's bound to a micro-u; a smaller mass shows the digits that read
    // back as it: a start of 10⁻⁷ u is not "0.0 u".
    if (std::abs(mass) < 1e-3 && number.toDouble() != mass)
        number = QString::number(mass, 'g', QLocale::FloatingPointShortest);
    return number + " u";
}

std::optional<double> VelorametricsControlBarView::parseMass(const QString& text) {
    // "12.5 u" loses its unit, then the blank before it, and reads as 12.5. The number is read
    // with a decimal point whatever the user's locale, matching what massText() writes, so "12,5"
    // gives none, as does empty text. A negative number is still returned; it is the range check
    // in takeMass() that turns it down.
    QString number = text.trimmed();
    if (number.endsWith('u')) number.chop(1);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    // Qt reads "nan" and "inf" too: a plot range is a finite mass; "-0" is 0.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value == 0 ? 0.0 : value;
}

uiextensions::NumberRange VelorametricsControlBarView::massRange() const {
    // The limit is asked for at each call, so the check and the words of a refusal follow the
    // plot's present limit.
    const double limit = model_->plot().plotMassLimit();
    return uiextensions::NumberRange::between(0, limit,
                                              "a mass from 0 to " + QString::number(limit, 'g', 6).toStdString() + " u");
}

VelorametricsControlBarView::VelorametricsControlBarView(std::shared_ptr<VelorametricsViewModel> model,
                                                         VelorametricsAppModel& appModel, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), appModel_(appModel) {
    setFixedHeight(28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    projectButton_ = barButton("projectButton", tr("Opens the project definitions dialog"), this);
    setBarSymbol(projectButton_, "preferences-system", QString::fromUtf8("\u2699"));
    connectProjectButton(*projectButton_, model_, AppIntentService::shared());
    // This button, the pin and the filter get no symbol here: theirs depends on the current state,
    // so refresh() sets it.
    darkModeButton_ = barButton("darkModeButton", tr("Toggles between bright and dark mode"), this);
    pinButton_ = barButton("pinButton", tr("Pins presented mass range to selected line"), this);
    instrumentPicker_ = new QComboBox(this);
    instrumentPicker_->setFixedWidth(150);
    // Each entry carries its instrument's integer value as item data. The handler casts it back
    // and refresh() searches by it, so the order of this list can change without touching either.
    for (const auto instrument : {Instrument::ykt, Instrument::kevu, Instrument::nesk, Instrument::waterBeam,
                                  Instrument::iceTarget, Instrument::user})
        instrumentPicker_->addItem(QString::fromUtf8(displayName(instrument).data(),
                                                     static_cast<int>(displayName(instrument).size())),
                                   static_cast<int>(instrument));
    infoButton_ = barButton("infoButton", tr("Shows current instrument parameters"), this);
    setBarSymbol(infoButton_, "dialog-information", QStringLiteral("i"));
    connectInstrumentInfoButton(*infoButton_, model_, appModel_.preferences);
    startField_ = new QLineEdit(this);
    startField_->setObjectName("rangeStart");
    endField_ = new QLineEdit(this);
    endField_->setObjectName("rangeEnd");
    // 70 points hold a mass with five decimals in the small system font of the original
    // platform; the desktop font here is wider, so the fields grow to hold one.
    const int rangeWidth =
        std::max(70, startField_->fontMetrics().horizontalAdvance(QStringLiteral("000.00000 u")) + 14);
    startField_->setFixedWidth(rangeWidth);
    endField_->setFixedWidth(rangeWidth);
    clearButton_ = barButton("clearRangeButton", tr("Fits the mass range to the lines"), this);
    setBarSymbol(clearButton_, "edit-clear", QString::fromUtf8("\u2297"));
    // The field is bound directly to the table's search text, so no handler is connected for it
    // below.
    search_ = new uiextensions::SearchTextField(uiextensions::Binding<std::string>::to(model_->table().search), this);
    search_->setFixedSize(140, 24);
    filterButton_ = barButton("filterButton", tr("Toggles between event filter on and off."), this);
    catalogButton_ = barButton("catalogButton", tr("Opens the project's line catalog"), this);
    setBarSymbol(catalogButton_, "accessories-dictionary", QString::fromUtf8("\u25A4"));
    connectLineCatalogButton(*catalogButton_, [this] { return model_->project(); });
    addButton_ = barButton("addLineButton", tr("Opens the line adding dialog"), this);
    setBarSymbol(addButton_, "list-add", "+");
    connectAddLineButton(*addButton_, [this] { return model_->lineOperations().presentLineTypeSelection(); }, appModel_.preferences);
    editButton_ = barButton("editLineButton", tr("Opens the line editor"), this);
    setBarSymbol(editButton_, "document-edit", QString::fromUtf8("\u270E"));
    deleteButton_ = barButton("deleteLineButton", QString(), this);
    setBarSymbol(deleteButton_, "edit-delete", QString::fromUtf8("\u2716"));
    // The tooltip says whether a click opens or closes the inspector, so it is left to refresh().
    inspectorButton_ = barButton("inspectorButton", QString(), this);
    setBarSymbol(inspectorButton_, "view-right-new", QString::fromUtf8("\u25E7"));
    inspectorButton_->setCheckable(true);

    for (QWidget* widget : std::initializer_list<QWidget*>{projectButton_, darkModeButton_, pinButton_})
        row->addWidget(widget);
    row->addWidget(divider(this));
    for (QWidget* widget : std::initializer_list<QWidget*>{instrumentPicker_, infoButton_, startField_, endField_, clearButton_})
        row->addWidget(widget);
    // The stretch takes the spare width and so pushes the search, editing and inspector controls
    // to the right end.
    row->addStretch(1);
    for (QWidget* widget : std::initializer_list<QWidget*>{search_, filterButton_, catalogButton_})
        row->addWidget(widget);
    row->addWidget(divider(this));
    for (QWidget* widget : std::initializer_list<QWidget*>{addButton_, editButton_, deleteButton_})
        row->addWidget(widget);
    row->addWidget(divider(this));
    row->addWidget(inspectorButton_);

    connect(darkModeButton_, &QToolButton::clicked, this, [this] {
        appModel_.darkMode.send(!appModel_.darkMode.value());
        refresh();
    });
    connect(pinButton_, &QToolButton::clicked, this, [this] {
        model_->plot().setPinsPlotRangeToLine(!model_->plot().pinsPlotRangeToLine());
        refresh();
    });
    // activated comes only from a choice by the user, not from setCurrentIndex(), so refresh() can
    // move the picker without sending an instrument back to the model.
    connect(instrumentPicker_, &QComboBox::activated, this, [this](int index) {
        const auto instrument = static_cast<Instrument>(instrumentPicker_->itemData(index).toInt());
        if (instrument != model_->instrument.value()) model_->instrument.send(instrument);
    });
    connect(startField_, &QLineEdit::returnPressed, this, [this] { submit(true); });
    connect(endField_, &QLineEdit::returnPressed, this, [this] { submit(false); });
    // Leaving a field (Tab, a click elsewhere) takes what was typed too, and the plot follows.
    for (const bool start : {true, false})
        connect(start ? startField_ : endField_, &QLineEdit::editingFinished, this, [this, start] {
            // An unchanged or refused text ends here, so merely tabbing through the fields
            // requests no plot.
            if (!takeMass(start)) return;
            model_->plot().presentPlot.send(model_->table().filteredRows());
            refresh();
        });
    connect(clearButton_, &QToolButton::clicked, this, [this] { clearRange(); });
    connect(filterButton_, &QToolButton::clicked, this, [this] {
        model_->setFiltering(!model_->project()->windowState().isFiltering);
        refresh();
    });
    connect(editButton_, &QToolButton::clicked, this, [this] {
        // The button is enabled by the selected row's ID, but the editor needs the row itself;
        // with no such row, or no editor set, the click does nothing.
        if (const auto& row = model_->table().selectedRow(); row && openLineEditor_) openLineEditor_(*row);
    });
    connect(deleteButton_, &QToolButton::clicked, this, [this] { model_->lineOperations().removeSelectedLine(); });
    // A checkable button flips its own check mark when clicked. The subscription to showInspector
    // then runs refresh(), which sets the mark from the model's value.
    connect(inspectorButton_, &QToolButton::clicked, this,
            [this] { model_->showInspector.send(!model_->showInspector.value()); });

    // refresh() uses the widgets without testing for null, so the subscriptions are made only
    // after all of them exist.
    subscriptions_.push_back(model_->showInspector.sink([this](bool) { refresh(); }));
    subscriptions_.push_back(model_->instrument.sink([this](Instrument) { refresh(); }));
    subscriptions_.push_back(appModel_.darkMode.sink([this](bool) { refresh(); }));
    subscriptions_.push_back(model_->table().rowsDidChange.sink([this](std::monostate) { refresh(); }));
    subscriptions_.push_back(model_->table().selectedRowID.sink([this](const auto&) { refresh(); }));
    // A loaded spectrum fits the plot range after its rows have been announced; every plot
    // request follows a change of the range.
    subscriptions_.push_back(model_->plot().presentPlot.sink([this](const std::vector<LineTableRow>&) { refresh(); }));
    // The project's range changes without a notice of its own (a loaded spectrum fits it to its
    // lines after the rows are published). Loading and every plot task end by clearing the busy
    // flag, whether the plot was built or not: the fields read the range again then.
    subscriptions_.push_back(model_->isProcessing.sink([this](bool busy) {
        if (!busy) refresh();
    }));
    // The first fill shows the models' present values without relying on a notice to arrive.
    refresh();
}

// The sinks capture this, so they end before QWidget's destructor deletes the child widgets that
// refresh() writes to.
VelorametricsControlBarView::~VelorametricsControlBarView() { subscriptions_.clear(); }

// Setting a check mark, a picker index or a text from code does not emit the signals connected in
// the constructor (clicked, activated, returnPressed, editingFinished), so showing a model's value
// does not write it back. A control added here should be connected to a signal that keeps this
// true.
void VelorametricsControlBarView::refresh() {
    setBarSymbol(darkModeButton_, appModel_.darkMode.value() ? "weather-clear" : "weather-clear-night",
                 QString::fromUtf8(appModel_.darkMode.value() ? "\u2600" : "\u263E"));
    const bool pinned = model_->preferences()->pinsPlotRangeToLine();
    setBarSymbol(pinButton_, pinned ? "window-pin" : "window-unpin", QString::fromUtf8(pinned ? "\u2605" : "\u2606"));
    pinButton_->setCheckable(true);
    pinButton_->setChecked(pinned);
    // An instrument missing from the picker gives -1, which leaves the picker without a selection.
    const int index = instrumentPicker_->findData(static_cast<int>(model_->instrument.value()));
    if (index != instrumentPicker_->currentIndex()) instrumentPicker_->setCurrentIndex(index);
    // While the range is pinned to the selected line, it is not set by hand: both fields and the
    // clear button are hidden.
    startField_->setVisible(!pinned);
    endField_->setVisible(!pinned);
    clearButton_->setVisible(!pinned);
    // A field with the focus may hold a half-typed mass, and a notice can arrive at any moment, so
    // its text is left alone. Code that changes the range while a field has the focus must set
    // that field's text itself, as takeMass() does, or drop the focus first, as clearRange() does.
    if (!startField_->hasFocus()) startField_->setText(massText(model_->plot().plotRangeLowerBound()));
    if (!endField_->hasFocus()) endField_->setText(massText(model_->plot().plotRangeUpperBound()));
    const bool filtering = model_->project()->windowState().isFiltering;
    setBarSymbol(filterButton_, filtering ? "view-filter" : "view-list-details",
                 QString::fromUtf8(filtering ? "\u25BC" : "\u25BD"));
    filterButton_->setCheckable(true);
    filterButton_->setChecked(filtering);
    editButton_->setEnabled(openLineEditor_ && model_->table().selectedRowID.value().has_value());
    const bool shown = model_->showInspector.value();
    inspectorButton_->setChecked(shown);
    inspectorButton_->setToolTip(tr("%1 the Inspector").arg(shown ? tr("Closes") : tr("Opens")));
}

void VelorametricsControlBarView::fillRange() {
    // A pinned range belongs to the selected line and is not overwritten; the callers still
    // request their plot.
    if (model_->preferences()->pinsPlotRangeToLine()) return;
    std::optional<double> lowest, highest;
    for (const auto& row : model_->table().filteredRows()) {
        const double mass = row.mass();
        // value_or(mass) lets the first row serve as both lowest and highest, so no artificial
        // starting value is needed.
        lowest = std::min(lowest.value_or(mass), mass);
        highest = std::max(highest.value_or(mass), mass);
    }
    // Rows at 100, 180 and 250.2 u give a range from 99.5 to 250.7 u. The margin of 0.5 on either
    // side keeps the range from being empty when there is one row: 100 u alone gives 99.5 to
    // 100.5. With no rows the stored range stays as it was. Callers have to request the plot and
    // refresh the fields themselves.
    if (lowest) model_->project()->windowState().plotRange = dataplot::PlotRange(*lowest - 0.5, *highest + 0.5);
}

bool VelorametricsControlBarView::takeMass(bool startField) {
    auto* field = startField ? startField_ : endField_;
    // Reads the model anew at each call, so after a write it gives the bound as stored, not as
    // typed. It also serves the comparison below: a stored 123.4567891 is shown as "123.456789 u",
    // and leaving that text untouched keeps the seventh decimal.
    const auto bound = [&] {
        return startField ? model_->plot().plotRangeLowerBound() : model_->plot().plotRangeUpperBound();
    };
    // The text as shown is no entry: read back, its rounded mass would replace the stored one.
    // (Return ends the editing too: the words of a refusal just said stay.)
    if (field->text().trimmed() == massText(bound())) return false;
    // A range beyond every line's mass would plot nothing more at a cost without bound.
    const auto range = massRange();
    const auto value = parseMass(field->text());
    if (!value || !range.holds(*value)) {
        // Text that is no number and a number outside the range, such as "-5 u", are refused
        // alike. The refusal is given the typed text, so it has to come before the field is set
        // back to the stored mass.
        uiextensions::sayNumberRefused(field, field->text(), range);
        field->setText(massText(bound()));
        return false;
    }
    // An accepted mass withdraws the words of an earlier refusal.
    uiextensions::clearNumberRefusal(field);
    if (startField)
        model_->plot().setPlotRangeLowerBound(*value);
    else
        model_->plot().setPlotRangeUpperBound(*value);
    // Both fields show the range as stored: a start beyond the end swapped them, and the other
    // field, which may hold the focus now, would otherwise read its old bound back.
    field->setText(massText(bound()));
    // With a range of 100 to 200 u, a start of 300 leaves 200 as the start and 300 as the end, so
    // both texts change although one field was edited.
    auto* other = startField ? endField_ : startField_;
    const QString otherText =
        massText(startField ? model_->plot().plotRangeUpperBound() : model_->plot().plotRangeLowerBound());
    // setText() moves the cursor to the end and drops the selection and undo history, so the other
    // field is written only when its text really differs.
    if (other->text() != otherText) other->setText(otherText);
    return true;
}

void VelorametricsControlBarView::submit(bool startField) {
    // The result is not looked at: Return requests a plot even when the text was unchanged or
    // refused.
    takeMass(startField);
    const auto range = model_->plot().plotRange();
    if (range.x0 == range.x1) fillRange();
    model_->plot().presentPlot.send(model_->table().filteredRows());
    refresh();
    (startField ? endField_ : startField_)->setFocus();
}

void VelorametricsControlBarView::setLineEditor(std::function<void(const LineTableRow&)> open) {
    openLineEditor_ = std::move(open);
    // A row may already be selected when the editor is set, so the edit button's state is worked
    // out again; an empty function disables the button.
    refresh();
}

void VelorametricsControlBarView::clearRange() {
    // refresh() skips a field that has the focus, which would then go on showing the old bound.
    // Dropping the focus also ends the editing, so a typed mass is taken first and the fit to the
    // lines, coming after it, has the last word.
    if (auto* focused = focusWidget(); focused == startField_ || focused == endField_) focused->clearFocus();
    fillRange();
    model_->plot().presentPlot.send(model_->table().filteredRows());
    refresh();
}

} // namespace velorametrics
