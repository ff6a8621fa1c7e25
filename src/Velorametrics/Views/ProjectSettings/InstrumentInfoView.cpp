/*
 * Fills a sheet with labels from a model built for that one opening, and connects the button that
 * opens it. Each click makes a new model from the current project and preference, and the
 * presenter's factory hands it to a new sheet. The sheet does not subscribe to anything, so its
 * texts stay fixed while it is open.
 */
#include "Velorametrics/Views/ProjectSettings/InstrumentInfoView.hpp"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {

namespace {

// The label is created without a parent; the form layout gives it to the group box it is installed
// on, which then owns it. Selectable text lets the user copy a value.
void addRow(QFormLayout* form, const QString& label, const std::string& value) {
    auto* text = new QLabel(QString::fromStdString(value));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(label, text);
}

} // namespace

// The model must not be null, as it is read at once. The sheet shares ownership, so the reference
// from model() holds for the sheet's lifetime.
InstrumentInfoView::InstrumentInfoView(std::shared_ptr<const InstrumentInfoViewModel> model, QWidget* parent)
    : SheetBase(parent), model_(std::move(model)) {
    const InstrumentInfoViewModel& m = *model_;
    setWindowTitle(tr("Instrument Setup"));
    auto* layout = new QVBoxLayout(this);

    spectrometer_ = new QGroupBox(QString::fromStdString(m.instrument));
    auto* first = new QFormLayout(spectrometer_);
    addRow(first, tr("Spectrometer Type"), m.instrumentType);
    // Rows that do not apply are never created, rather than hidden, so rows() needs no visibility
    // test.
    if (!m.isLargeAreaReflectron()) addRow(first, tr("Drift Length"), m.driftLength);
    if (m.isReflectron()) addRow(first, tr("Reflectron Length"), m.reflectronLength);
    addRow(first, tr("Resolution Type"), m.resolutionType);
    // One of the two rows is made in either case, so the rows after it keep their places.
    if (m.isDetectorLimited())
        addRow(first, tr("Detector Response"), m.detectorResponse);
    else
        addRow(first, tr("Mass Resolution"), m.massResolution);
    addRow(first, tr("Dynamic Range"), m.dynamicRange);
    layout->addWidget(spectrometer_);

    setup_ = new QGroupBox(tr("Instrument Setup"));
    auto* second = new QFormLayout(setup_);
    addRow(second, tr("Acceleration Voltage"), m.accelerationVoltage);
    if (m.isReflectron()) addRow(second, tr("Reflectron Voltage"), m.reflectronVoltage);
    addRow(second, tr("Stretch Parameter"), m.stretchParameter);
    layout->addWidget(setup_);

    uiextensions::PrimaryButtonStyle style;
    style.backgroundColor = QColor(52, 199, 89); // the system's green
    style.textColor = Qt::white;
    style.width = 70;
    style.height = 20;
    style.cornerRadius = 4;
    style.fontSize = 13;
    ok_ = new uiextensions::PrimaryButton(tr("OK"), style);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
}

// Reads the labels back from the widgets, so the result is what the sheet displays. A section
// whose layout is not a form gives an empty list. Every row must hold a QLabel on both sides, as
// addRow makes them; a spanning row would have no label item to read.
QStringList InstrumentInfoView::rows(const QGroupBox* section) {
    QStringList rows;
    const auto* form = qobject_cast<const QFormLayout*>(section->layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        const auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        const auto* value = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        rows << label->text() + " → " + value->text();
    }
    return rows;
}

// The button is the connection's context, so the connection ends with it. The view model is held
// weakly and is not kept alive by the button, while the preferences are captured by reference and
// must outlive it.
void connectInstrumentInfoButton(QAbstractButton& button, std::shared_ptr<VelorametricsViewModel> model,
                                 PreferenceManager& preferences) {
    button.setEnabled(true);
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [&button, weak = std::weak_ptr(model), &preferences] {
                         // The button stays enabled throughout, so the checks are made at the
                         // click: with the view model gone or no project open, nothing happens.
                         const auto self = weak.lock();
                         if (!self || !self->project()) return;
                         // The texts are those of the moment the sheet opens.
                         auto info = std::make_shared<const InstrumentInfoViewModel>(
                             self->project(), preferences.restrictToDynamicRange());
                         // The factory captures the shared pointer by value, which keeps the model
                         // alive until the sheet has taken its own share.
                         uiextensions::presenterFor(&button).presentSheet(
                             "instrumentInfoSheet",
                             [info](QWidget* parent) -> QDialog* { return new InstrumentInfoView(info, parent); });
                     });
}

} // namespace velorametrics
