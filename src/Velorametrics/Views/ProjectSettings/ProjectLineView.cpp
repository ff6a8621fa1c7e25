/*
 * Binds the plasma and line shape settings of the project view model to two forms. Polarity and
 * the number fields go through the shared field helpers, while the profile box is handled here
 * because its choices are read anew from the line shape models. A user's choice goes through the
 * undo provider to the model, and the model's publication makes fillProfiles rebuild the box. The
 * filling_ flag marks such a rebuild, so that it is not taken for a choice.
 */
#include "Velorametrics/Views/ProjectSettings/ProjectLineView.hpp"

#include <functional>
#include <optional>
#include <string>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/Kit/QuantityFieldRange.hpp"
#include "Velorametrics/Views/ProjectSettings/SettingsFields.hpp"

namespace velorametrics {

using namespace settingsfields;

// The order of the addField calls sets both the order of the form's rows and the positions in
// fields_, so a field inserted between others shifts those after it.
ProjectLineView::ProjectLineView(std::shared_ptr<ProjectViewModel> model, VelorametricsFormatter formatter,
                                 QWidget* parent)
    : QWidget(parent), model_(std::move(model)), formatter_(std::move(formatter)) {
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    auto* plasma = new QGroupBox(tr("Plasma Properties"), this);
    auto* plasmaForm = new QFormLayout(plasma);
    auto* shape = new QGroupBox(tr("Line Shape Parameters"), this);
    auto* shapeForm = new QFormLayout(shape);
    layout->addWidget(plasma);
    layout->addWidget(shape);

    // Makes a bound number field, adds it to the form and records it in fields_. The label and the
    // undo name are separate, so the two may differ, as they do for the minimum abundance.
    auto addField = [this](QFormLayout* form, const QString& label, platform::Published<double>& property,
                           const char* undoName, Text text, Reading reading, uiextensions::NumberRange range = {}) {
        auto* field = numberField(this, property, undoName, std::move(text), std::move(reading), subscriptions_,
                                  std::move(range));
        form->addRow(label, field);
        fields_.push_back(field);
    };

    // No choice for an undefined polarity.
    polarity_ = choicePicker<customunits::IonType>(
        this, model_->ionType, {{customunits::IonType::cation, "Cation"}, {customunits::IonType::anion, "Anion"}},
        "Polarity", subscriptions_);
    plasmaForm->addRow(tr("Polarity"), polarity_);
    addField(plasmaForm, tr("Plasma Temperature"), model_->plasmaTemperature, "Plasma Temperature",
             formatted(formatter_.eVFormatter), read(formatter_.eVFormatter),
             fieldRange(quantityranges::plasmaTemperature));
    // An abundance is a fraction.
    addField(plasmaForm, tr("Minimum Ion Abundance"), model_->minimumAbundance, "Minimum Abundance", plainText(),
             plainReading(), fieldRange(quantityranges::minimumAbundance));

    profile_ = new QComboBox(this);
    shapeForm->addRow(tr("Default Line Profile"), profile_);
    // The click handler holds a share of the provider, which keeps it alive as long as the
    // connection.
    auto profileUndo = std::make_shared<uiextensions::UndoProvider<std::int64_t>>(
        uiextensions::Binding<std::int64_t>::to(model_->defaultLineProfileIndex), std::string("Default Line Profile"));
    profileUndo->attach(profile_);
    // activated reports the user's choices; currentIndexChanged would also fire while fillProfiles
    // empties and refills the box.
    connect(profile_, &QComboBox::activated, this, [this, profileUndo](int index) {
        if (filling_) return;
        // The item's data is the shape's own index, which need not equal its position in the box.
        // It is read before the set below, since the publication that follows may rebuild the
        // items while this handler is still running.
        const auto chosen = profile_->itemData(index).toLongLong();
        // Choosing the current profile again adds no undo step.
        if (chosen != model_->defaultLineProfileIndex.value()) profileUndo->undoBinding().set(chosen);
    });
    subscriptions_.push_back(model_->defaultLineProfileIndex.sink([this](std::int64_t) { fillProfiles(); }));

    // The writer and reader are made once; addField takes them by value, so each of the four time
    // fields gets its own copy.
    const auto ns = formatted(formatter_.nsFormatter);
    const auto nsReading = read(formatter_.nsFormatter);
    // Times of the ions' retention and decay: none, or within what the flights they widen take.
    const auto time = fieldRange(quantityranges::tailTime);
    addField(shapeForm, tr("Ion Retention Time"), model_->ionRetentionTime, "Ion Retention Time", ns, nsReading, time);
    addField(shapeForm, QString::fromUtf8("Ion Decay Time\u207A"), model_->ionDecayTime, "Ion Decay Time\u207A", ns,
             nsReading, time);
    addField(shapeForm, QString::fromUtf8("Ion Retention Time\u207B"), model_->ionRetentionTimeMinus,
             "Ion Retention Time\u207B", ns, nsReading, time);
    addField(shapeForm, QString::fromUtf8("Ion Decay Time\u207B"), model_->ionDecayTimeMinus, "Ion Decay Time\u207B",
             ns, nsReading, time);
    // The weight of one tail against the other: a share from 0 to 1.
    addField(shapeForm, tr("Mixing Parameter"), model_->mixing, "Mixing Parameter", plainText(), plainReading(),
             fieldRange(quantityranges::mixing));
}

// The profile sink calls fillProfiles, which uses profile_, so it is dropped while the box still
// exists.
ProjectLineView::~ProjectLineView() { subscriptions_.clear(); }

void ProjectLineView::fillProfiles() {
    // Read afresh each time: user models added meanwhile are offered too, in the list's order.
    filling_ = true;
    profile_->clear();
    int selected = -1;
    for (const auto& shape : chemistry::LineShapeModel::allModels()) {
        // The count is taken before the item is added, so it equals the position the item will
        // get: with shape indices 0, 1 and 7 and a stored 7, selected becomes 2.
        if (shape.index() == model_->defaultLineProfileIndex.value()) selected = profile_->count();
        profile_->addItem(QString::fromStdString(shape.shortName()), QVariant::fromValue<qlonglong>(shape.index()));
    }
    // Set after the loop because Qt makes the first item added to an empty box current. If no
    // shape has the stored index, -1 leaves the box blank and the model's value untouched.
    profile_->setCurrentIndex(selected);
    filling_ = false;
}

} // namespace velorametrics
