/*
 * Builds a form for a project's name, dates, description and main cluster molecule, and keeps it
 * in step with the project view model. Edits are sent to the model's values; subscriptions bring
 * the name, the dates and the molecule back into the widgets. The dates take a detour through undo
 * providers, and filling_ stops a date set by the program from being recorded as a user's edit.
 * The molecule picker is rebuilt from the catalog whenever the chosen molecule changes.
 */
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"

#include <algorithm>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {
namespace {

// Goes through whole milliseconds and cuts off the rest: 1.2346 s becomes 1234 ms, which fromQt()
// turns into 1.234 s. Showing a date and reading it back can therefore alter it slightly, one more
// reason not to write back a date that was only displayed.
QDateTime toQt(const platform::Date& date) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.timeIntervalSince1970() * 1000.0), Qt::UTC)
        .toLocalTime();
}
platform::Date fromQt(const QDateTime& date) {
    return platform::Date::fromTimeIntervalSince1970(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

QDateTimeEdit* datePicker(QWidget* parent) {
    auto* picker = new QDateTimeEdit(parent);
    picker->setDisplayFormat("yyyy-MM-dd HH:mm");
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// The bindings are made from model_ and not from the parameter, which has been moved from by then;
// model_ must stay declared before the two undo providers.
ProjectGeneralView::ProjectGeneralView(std::shared_ptr<ProjectViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      generatedUndo_(uiextensions::Binding<platform::Date>::to(model_->generated), "Generated"),
      changedUndo_(uiextensions::Binding<platform::Date>::to(model_->changed), "Changed") {
    setFixedWidth(400);
    auto* form = new QFormLayout(this);
    name_ = new QLineEdit(QString::fromStdString(model_->projectName.value()), this);
    generated_ = datePicker(this);
    changed_ = datePicker(this);
    description_ = new QPlainTextEdit(QString::fromStdString(model_->projectDescription.value()), this);
    const int line = description_->fontMetrics().lineSpacing();
    // Between 5 and 15 lines of text plus a fixed 12 pixels: with a line spacing of 16 the field
    // is 92 to 252 pixels high.
    description_->setMinimumHeight(5 * line + 12);
    description_->setMaximumHeight(15 * line + 12);
    backbone_ = new QComboBox(this);
    form->addRow(tr("Project"), name_);
    form->addRow(tr("Generated"), generated_);
    form->addRow(tr("Changed"), changed_);
    form->addRow(tr("Description"), description_);
    form->addItem(new QSpacerItem(0, 12));
    form->addRow(tr("Main Cluster Molecule"), backbone_);
    generatedUndo_.attach(generated_);
    changedUndo_.attach(changed_);

    // textEdited is emitted for typing only, so the setText() in the subscription below does not
    // send the name back.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->projectName.send(text.toStdString()); });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const auto text = description_->toPlainText().toStdString();
        // textChanged also fires when the program changes the text, so equal text is held back
        // here.
        if (text != model_->projectDescription.value()) model_->projectDescription.send(text);
    });
    auto pickerWrites = [this](QDateTimeEdit* picker, uiextensions::UndoProvider<platform::Date>& undo) {
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, &undo](const QDateTime& value) {
            // setDateTime() emits dateTimeChanged as well. Without this check, every date arriving
            // from the model would be set again through the undo provider.
            if (filling_) return;
            undo.undoBinding().set(fromQt(value));
        });
    };
    pickerWrites(generated_, generatedUndo_);
    pickerWrites(changed_, changedUndo_);
    // activated is emitted only when the user chooses an entry, so the setCurrentIndex() in
    // fillBackbones() does not lead back here. The entry's data is copied out first because the
    // refill clears the box.
    connect(backbone_, &QComboBox::activated, this, [this](int index) {
        const auto data = backbone_->itemData(index).toString();
        model_->clusterBackbone.send(data.isEmpty() ? std::nullopt : platform::UUID::fromString(data.toStdString()));
        fillBackbones();
    });

    // Returns a sink for one picker. The constructor gives the pickers their dates only through
    // these sinks.
    auto showDate = [this](QDateTimeEdit* picker) {
        return [this, picker](const platform::Date& date) {
            filling_ = true;
            picker->setDateTime(toQt(date));
            filling_ = false;
        };
    };
    subscriptions_.push_back(model_->generated.sink(showDate(generated_)));
    subscriptions_.push_back(model_->changed.sink(showDate(changed_)));
    subscriptions_.push_back(model_->projectName.sink([this](const std::string& text) {
        // Equal text is left alone, because setText() would move the cursor to the end while the
        // user is typing in the middle of the name.
        if (name_->text().toStdString() != text) name_->setText(QString::fromStdString(text));
    }));
    subscriptions_.push_back(model_->clusterBackbone.sink([this](const auto&) { fillBackbones(); }));
}

// Ends the subscriptions while the widgets their sinks write to still exist.
ProjectGeneralView::~ProjectGeneralView() { subscriptions_.clear(); }

// Rebuilds the picker. With two catalog molecules and a chosen one that is not among them, the
// entries are None at 0, Not in Catalog at 1, the divider at 2 and the molecules at 3 and 4, and
// index 1 is selected.
void ProjectGeneralView::fillBackbones() {
    filling_ = true;
    backbone_->clear();
    const auto selected = model_->clusterBackbone.value();
    backbone_->addItem(tr("None"), QString());
    const bool listed = selected && std::any_of(model_->clusterBackbones.begin(), model_->clusterBackbones.end(),
                                                [&](const auto& type) { return type.uuid == *selected; });
    // Keeps a molecule unknown to the catalog visible and selectable. It also ensures that
    // findData() below finds an entry for whatever is selected.
    if (selected && !listed) backbone_->addItem(tr("Not in Catalog"), QString::fromStdString(selected->uuidString()));
    backbone_->insertSeparator(backbone_->count());
    for (const auto& type : model_->clusterBackbones)
        backbone_->addItem(QString::fromStdString(type.name()), QString::fromStdString(type.uuid.uuidString()));
    const int index = selected ? backbone_->findData(QString::fromStdString(selected->uuidString())) : 0;
    backbone_->setCurrentIndex(index);
    filling_ = false;
}

QStringList ProjectGeneralView::backboneOptions() const {
    QStringList options;
    for (int i = 0; i < backbone_->count(); ++i) {
        // QComboBox marks a separator by this text under the accessible description role; the
        // item's own text would not tell it apart.
        const bool divider = backbone_->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
        options << (divider ? QString("-") : backbone_->itemText(i));
    }
    return options;
}

} // namespace velorametrics
