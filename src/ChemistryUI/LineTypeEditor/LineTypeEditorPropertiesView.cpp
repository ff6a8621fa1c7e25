/*
 * Lays out the material properties of a line type in four groups and ties the editable ones to the
 * view model. The constructor makes every control once; refresh() then decides whether they are
 * enabled and fills in the values, both at the start and after each change the model sends. Number
 * fields redraw through the base class, while the pickers and the ionisation energies are not
 * registered there and are set by hand in refresh(). Choices in a picker are matched to
 * enumeration cases by position, so the entries must stay in the order of allCases.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPropertiesView.hpp"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

namespace {

using Model = LineTypeEditorViewModel;

platform::NumberFormatter patternFormatter(const char* pattern, int fractionDigits, int maximumFractionDigits) {
    platform::NumberFormatter formatter;
    // The digit limits are assigned after the pattern, so the numbers passed in are the ones that
    // stand.
    formatter.setPositiveFormat(pattern);
    formatter.multiplier = 1;
    formatter.minimumFractionDigits = fractionDigits;
    formatter.maximumFractionDigits = maximumFractionDigits;
    return formatter;
}

/// A property typed as exactly as it is known (2650.5 kg/m³, 273.15 K): whole values show
/// whole, a fraction shows to three decimals.
platform::NumberFormatter propertyFormatter(const char* pattern) { return patternFormatter(pattern, 0, 3); }

// For values without a unit: the number alone, with at most three decimals.
const platform::NumberFormatter& decimalFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.maximumFractionDigits = 3;
        return f;
    }();
    return formatter;
}

/// A picker over every case of `E`, each shown by its description (U+200B prefixes kept),
/// one undo step per change named `undoName`.
template <class E>
QComboBox* enumerationPicker(LineTypeEditorPage* page, uiextensions::Binding<E> value, const std::string& undoName) {
    // Entries are added in the order of allCases, so an entry's index is also the index of its
    // case. Both the handler below and showCase rely on this.
    auto* picker = new QComboBox(page);
    for (E item : platform::allCases<E>()) {
        const std::string_view text = platform::description(item);
        // A string_view need not end in a zero byte, so its length is passed along.
        picker->addItem(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    uiextensions::UndoProvider<E> undo(value, undoName);
    undo.attach(picker);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // showing the model's value in refresh() does not write it back.
    QObject::connect(picker, &QComboBox::activated, page, [value, undo](int index) {
        const auto& cases = platform::allCases<E>();
        if (index < 0 || index >= static_cast<int>(cases.size())) return;
        // Picking the entry that is already chosen sends the signal as well; the comparison keeps
        // that from becoming an undo step.
        if (cases[static_cast<std::size_t>(index)] != value.get()) undo.undoBinding().set(cases[static_cast<std::size_t>(index)]);
    });
    return picker;
}

template <class E> void showCase(QComboBox* picker, E value) {
    const auto& cases = platform::allCases<E>();
    const auto found = std::find(cases.begin(), cases.end(), value);
    // A value that is not among the cases gives -1, which leaves the picker with no entry selected
    // instead of a wrong one.
    picker->setCurrentIndex(found == cases.end() ? -1 : static_cast<int>(found - cases.begin()));
}

} // namespace

const platform::NumberFormatter& LineTypeEditorPropertiesView::speedFormatter() {
    static const auto formatter = propertyFormatter("# m/s");
    return formatter;
}
const platform::NumberFormatter& LineTypeEditorPropertiesView::densityFormatter() {
    static const auto formatter = propertyFormatter("# kg/m³");
    return formatter;
}
const platform::NumberFormatter& LineTypeEditorPropertiesView::temperatureFormatter() {
    static const auto formatter = propertyFormatter("# °K");
    return formatter;
}
const platform::NumberFormatter& LineTypeEditorPropertiesView::heatCapacityFormatter() {
    static const auto formatter = propertyFormatter("# J/mol°K");
    return formatter;
}
const platform::NumberFormatter& LineTypeEditorPropertiesView::energyFormatter() {
    // Exactly two decimals: 13.598 shows as "13.60 eV" where the point is the decimal sign.
    static const auto formatter = patternFormatter("# eV", 2, 2);
    return formatter;
}

// The model parameter is moved into the base and is empty from then on. The body therefore reaches
// the model through member() and this->model(), where the plain name would mean the emptied
// parameter.
LineTypeEditorPropertiesView::LineTypeEditorPropertiesView(std::shared_ptr<LineTypeEditorViewModel> model,
                                                           QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    QFormLayout* mechanical = addSection(this, layout);
    density_ = numberField(member(&Model::density, &Model::setDensity), densityFormatter(), "Density");
    // A property of 0 is one not known; no substance has a negative one, one just above 0, nor
    // one beyond what matter on Earth has.
    static_cast<FormattedNumberField*>(density_)->setRange(fieldranges::substanceDensity());
    mechanical->addRow(QStringLiteral("Density"), density_);
    speedOfSound_ = numberField(member(&Model::speedOfSound, &Model::setSpeedOfSound), speedFormatter(),
                                "Speed of Sound");
    mechanical->addRow(QStringLiteral("Speed of Sound"), speedOfSound_);
    mohsHardness_ = numberField(member(&Model::mohsHardness, &Model::setMohsHardness), decimalFormatter(),
                                "Mohs Hardness");
    mechanical->addRow(QStringLiteral("Mohs Hardness"), mohsHardness_);

    QFormLayout* thermal = addSection(this, layout);
    meltingPoint_ = numberField(member(&Model::meltingPoint, &Model::setMeltingPoint), temperatureFormatter(),
                                "Melting Point");
    thermal->addRow(QStringLiteral("Melting Point"), meltingPoint_);
    boilingPoint_ = numberField(member(&Model::boilingPoint, &Model::setBoilingPoint), temperatureFormatter(),
                                "Boiling Point");
    thermal->addRow(QStringLiteral("Boiling Point"), boilingPoint_);
    heatCapacity_ = numberField(member(&Model::heatCapacity, &Model::setHeatCapacity), heatCapacityFormatter(),
                                "Heat Capacity");
    thermal->addRow(QStringLiteral("Heat Capacity"), heatCapacity_);
    // The casts hold because numberField makes a FormattedNumberField and returns it as a
    // QLineEdit. A field built in some other way must not be added to these lines.
    static_cast<FormattedNumberField*>(speedOfSound_)->setRange(fieldranges::speedOfSound());
    // Melting and boiling point share one range; nothing here compares the two with each other.
    for (auto* field : {meltingPoint_, boilingPoint_})
        static_cast<FormattedNumberField*>(field)->setRange(fieldranges::transitionTemperature());
    static_cast<FormattedNumberField*>(heatCapacity_)->setRange(fieldranges::heatCapacity());
    static_cast<FormattedNumberField*>(mohsHardness_)->setRange(fieldranges::mohsHardness());

    QFormLayout* energies = addSection(this, layout);
    auto* row = new QHBoxLayout;
    // The order is first, second, third, and refresh() fills the fields by the same index. The
    // names serve as accessible names, since the three fields share one visible row label.
    const char* const names[] = {"Ionisation Energy", "Second Ionisation Energy", "Third Ionisation Energy"};
    for (const char* name : names) {
        auto* field = new QLineEdit(this);
        // These fields show computed values, have no binding and stay disabled; they are left out
        // of editableControls() so that refresh() does not enable them.
        field->setEnabled(false);
        field->setAccessibleName(QString::fromUtf8(name));
        energies_.push_back(field);
        row->addWidget(field);
    }
    energies->addRow(QStringLiteral("Ionisation Energy"), row);

    QFormLayout* structure = addSection(this, layout);
    magneticOrdering_ = enumerationPicker<chemistry::MagneticOrdering>(
        this, member(&Model::magneticOrdering, &Model::setMagneticOrdering), "Magnetic Ordering");
    structure->addRow(QStringLiteral("Magnetic Ordering"), magneticOrdering_);
    crystalStructure_ = enumerationPicker<chemistry::CrystalStructure>(
        this, member(&Model::cristalStructure, &Model::setCristalStructure), "Crystal Structure");
    structure->addRow(QStringLiteral("Crystal Structure"), crystalStructure_);
    reset_ = new QPushButton(QStringLiteral("Reset"), this);
    reset_->setFlat(true);
    reset_->setCursor(Qt::PointingHandCursor);
    {
        // The flat button takes the palette's link colour for its text, so it follows the colours
        // of the theme rather than a fixed one.
        QPalette link = reset_->palette();
        link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
        reset_->setPalette(link);
    }
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(reset_);
    structure->addRow(footer);
    // A reset is an edit (Save follows it) but no undo step.
    connect(reset_, &QPushButton::clicked, this, [this] { this->model()->resetProperties(); });
    // The stretch takes up spare height, which keeps the groups together at the top.
    layout->addStretch(1);
    // This has to come last: refresh() uses the pickers, the button and all three energy fields
    // without testing for null.
    refresh();
}

std::vector<QWidget*> LineTypeEditorPropertiesView::editableControls() const {
    return {density_, speedOfSound_, mohsHardness_, meltingPoint_, boilingPoint_, heatCapacity_, magneticOrdering_,
            crystalStructure_};
}

// Runs on every change of the line type, including those that the page's own fields cause, so it
// must not edit the model: that would send another change and lead back here.
void LineTypeEditorPropertiesView::refresh() {
    const chemistry::LineType& type = model()->lineType();
    // Both conditions are needed: a single atom is locked even when its structure is known, and an
    // unknown structure is locked whatever its molecule holds.
    const bool editable = !type.isSingleAtom() && !type.unknownStructure;
    for (QWidget* control : editableControls()) control->setEnabled(editable);
    reset_->setVisible(editable);
    // One entry for each field in energies_, in the same order; the loop below indexes this array
    // by the number of fields, so the two must grow together.
    const double values[] = {model()->ionisationEnergy(), model()->ionisationEnergySecond(),
                             model()->ionisationEnergyThird()};
    // An energy that is not known arrives from the model as 0 and shows as zero eV. The field is
    // empty only if the formatter returns no text.
    for (std::size_t i = 0; i < energies_.size(); ++i)
        energies_[i]->setText(QString::fromStdString(energyFormatter().string(values[i]).value_or(std::string())));
    showCase(magneticOrdering_, model()->magneticOrdering());
    showCase(crystalStructure_, model()->cristalStructure());
    // Covers the six number fields, which registered their redraw functions when they were made.
    refreshFields();
}

} // namespace chemistryui
