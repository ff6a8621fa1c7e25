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

namespace velorametrics {

namespace {

using Text = std::function<QString(double)>;
using Reading = std::function<std::optional<double>(const QString&)>;

Text formatted(const std::shared_ptr<const platform::NumberFormatter>& formatter) {
    return [formatter](double value) { return QString::fromStdString(formatter->string(value).value_or("")); };
}
Reading read(const std::shared_ptr<const platform::NumberFormatter>& formatter) {
    return [formatter](const QString& text) { return formatter->number(text.toStdString()); };
}
// Plain numbers in the user's locale, read when the pane is built.
Text plainText() {
    return [](double value) { return QLocale().toString(value, 'g', 6); };
}
Reading plainReading() {
    return [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        if (!ok) return std::nullopt;
        return value;
    };
}

} // namespace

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

    auto addField = [this](QFormLayout* form, const QString& label, platform::Published<double>& property,
                           const char* undoName, Text text, Reading reading) {
        auto* field = new QLineEdit(this);
        field->setAlignment(Qt::AlignRight);
        form->addRow(label, field);
        fields_.push_back(field);
        auto undo = std::make_shared<uiextensions::UndoProvider<double>>(
            uiextensions::Binding<double>::to(property), std::string(undoName));
        undo->attach(field);
        connect(field, &QLineEdit::editingFinished, this, [this, field, undo, &property, text, reading] {
            // Unreadable text is dropped: the field shows the value again.
            const auto value = reading(field->text());
            if (value && *value != property.value()) undo->undoBinding().set(*value);
            field->setText(text(property.value()));
        });
        subscriptions_.push_back(property.sink([field, text](double value) { field->setText(text(value)); }));
    };

    polarity_ = new QComboBox(this);
    polarity_->addItem("Cation", static_cast<int>(customunits::IonType::cation));
    polarity_->addItem("Anion", static_cast<int>(customunits::IonType::anion));
    plasmaForm->addRow(tr("Polarity"), polarity_);
    auto polarityUndo = std::make_shared<uiextensions::UndoProvider<customunits::IonType>>(
        uiextensions::Binding<customunits::IonType>::to(model_->ionType), std::string("Polarity"));
    polarityUndo->attach(polarity_);
    connect(polarity_, &QComboBox::activated, this, [this, polarityUndo](int index) {
        const auto chosen = static_cast<customunits::IonType>(polarity_->itemData(index).toInt());
        if (chosen != model_->ionType.value()) polarityUndo->undoBinding().set(chosen);
    });
    subscriptions_.push_back(model_->ionType.sink([this](customunits::IonType type) {
        // An undefined polarity shows no choice.
        polarity_->setCurrentIndex(polarity_->findData(static_cast<int>(type)));
    }));
    addField(plasmaForm, tr("Plasma Temperature"), model_->plasmaTemperature, "Plasma Temperature",
             formatted(formatter_.eVFormatter), read(formatter_.eVFormatter));
    addField(plasmaForm, tr("Minimum Ion Abundance"), model_->minimumAbundance, "Minimum Abundance", plainText(),
             plainReading());

    profile_ = new QComboBox(this);
    shapeForm->addRow(tr("Default Line Profile"), profile_);
    auto profileUndo = std::make_shared<uiextensions::UndoProvider<std::int64_t>>(
        uiextensions::Binding<std::int64_t>::to(model_->defaultLineProfileIndex), std::string("Default Line Profile"));
    profileUndo->attach(profile_);
    connect(profile_, &QComboBox::activated, this, [this, profileUndo](int index) {
        if (filling_) return;
        const auto chosen = profile_->itemData(index).toLongLong();
        if (chosen != model_->defaultLineProfileIndex.value()) profileUndo->undoBinding().set(chosen);
    });
    subscriptions_.push_back(model_->defaultLineProfileIndex.sink([this](std::int64_t) { fillProfiles(); }));

    const auto ns = formatted(formatter_.nsFormatter);
    const auto nsReading = read(formatter_.nsFormatter);
    addField(shapeForm, tr("Ion Retention Time"), model_->ionRetentionTime, "Ion Retention Time", ns, nsReading);
    addField(shapeForm, QString::fromUtf8("Ion Decay Time\u207A"), model_->ionDecayTime, "Ion Decay Time\u207A", ns,
             nsReading);
    addField(shapeForm, QString::fromUtf8("Ion Retention Time\u207B"), model_->ionRetentionTimeMinus,
             "Ion Retention Time\u207B", ns, nsReading);
    addField(shapeForm, QString::fromUtf8("Ion Decay Time\u207B"), model_->ionDecayTimeMinus, "Ion Decay Time\u207B",
             ns, nsReading);
    addField(shapeForm, tr("Mixing Parameter"), model_->mixing, "Mixing Parameter", plainText(), plainReading());
}

ProjectLineView::~ProjectLineView() { subscriptions_.clear(); }

void ProjectLineView::fillProfiles() {
    // Read afresh each time: user models added meanwhile are offered too, in the list's order.
    filling_ = true;
    profile_->clear();
    int selected = -1;
    for (const auto& shape : chemistry::LineShapeModel::allModels()) {
        if (shape.index() == model_->defaultLineProfileIndex.value()) selected = profile_->count();
        profile_->addItem(QString::fromStdString(shape.shortName()), QVariant::fromValue<qlonglong>(shape.index()));
    }
    profile_->setCurrentIndex(selected);
    filling_ = false;
}

} // namespace velorametrics
