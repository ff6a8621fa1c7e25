/*
 * Hosts three panes on one shared editor model and links that model to the owner of the
 * contamination. Data enters through setContamination() or a show event, reaches the panes through
 * the model's update(), and leaves when the model sends an edited contamination to the owner's
 * callback. A non-spontaneous show also queues a catalog load, whose failure comes back through
 * the model's alert flag.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorView.hpp"

#include <QIcon>
#include <QShowEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorContaminationView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorControlParameterView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorModelView.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

using chemistry::Contamination;

ContaminationsEditorView::ContaminationsEditorView(const Contamination& contamination,
                                                   const platform::UUID& lineCatalogID,
                                                   customunits::Polarity polarity, bool archive, OnChange onChange,
                                                   QWidget* parent)
    : QWidget(parent), model_(std::make_shared<ContaminationsEditorViewModel>(lineCatalogID, polarity, archive)),
      contamination_(contamination), onChange_(std::move(onChange)), tabs_(new QTabWidget),
      contaminationView_(new ContaminationsEditorContaminationView(model_)),
      controlParameterView_(new ContaminationsEditorControlParameterView(model_)),
      modelView_(new ContaminationsEditorModelView(model_)) {
    const QIcon gear = QIcon::fromTheme("preferences-system");
    tabs_->addTab(contaminationView_, gear, tr("Contamination"));
    tabs_->addTab(controlParameterView_, gear, tr("Cont. Dependency"));
    tabs_->addTab(modelView_, gear, tr("Cont. Model"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tabs_);

    // Calling an empty std::function throws, so a view built without a callback simply drops the
    // edits.
    model_->contaminationDidChangeSubject.sink([this](const Contamination& edited) {
        if (onChange_) onChange_(edited);
    }).store(subscriptions_);
    model_->presentAlert.sink([this](const bool& shown) {
        if (shown) presentAlert();
    }).store(subscriptions_);
}

// The panes share the model and are deleted by the QWidget base, after this class's members, so
// the sinks that capture a raw this are cut off first.
ContaminationsEditorView::~ContaminationsEditorView() { subscriptions_.clear(); }

// A field added to Contamination must be added here too, or setContamination() will ignore a value
// that differs only in that field.
bool ContaminationsEditorView::identical(const Contamination& a, const Contamination& b) {
    return a.uuid == b.uuid && a.mass == b.mass && a.specieUUID == b.specieUUID &&
           a.referenceSpecieUUID == b.referenceSpecieUUID && a.controlParameter == b.controlParameter &&
           a.contaminationModel == b.contaminationModel &&
           a.contaminationModelParameters == b.contaminationModelParameters &&
           a.contaminationModelParametersSigma == b.contaminationModelParametersSigma &&
           a.hasLowerThreshold == b.hasLowerThreshold && a.lowerThreshold == b.lowerThreshold &&
           a.hasUpperThreshold == b.hasUpperThreshold && a.upperThreshold == b.upperThreshold;
}

void ContaminationsEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; taking the contamination in again there would overwrite fields under edit.
    if (event->spontaneous()) return;
    model_->update(contamination_);
    // The queued load may run after the view is destroyed; the weak token then fails to lock and
    // this is not touched.
    std::weak_ptr<bool> alive = alive_;
    platform::mainQueue()->execute([this, alive] {
        if (alive.lock()) model_->loadLineCatalog();
    });
}

void ContaminationsEditorView::setContamination(const Contamination& contamination) {
    if (identical(contamination, contamination_)) return;
    contamination_ = contamination;
    model_->update(contamination_);
    // Undo steps left from the previous contamination would write its values into the new one. The
    // stack can be null, so it is checked at each call.
    if (QUndoStack* stack = uiextensions::undoStack(this)) stack->clear();
}

void ContaminationsEditorView::presentAlert() { presentModelAlert(*this, model_); }

} // namespace chemistryui
