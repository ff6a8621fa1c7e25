/*
 * Shows a project's name and spectra in a simple window and ties the document's registration to
 * the window object's lifetime. The constructor fills the list once, registers the document and
 * makes it current; the destructor undoes the registration. Two stacked pages switch between
 * content and a blank page as the model's need for resources changes.
 */
#include "Velorametrics/Views/DocumentPlaceholderWindow.hpp"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Velorametrics/App/VelorametricsAppModel.hpp"
#include "Velorametrics/Model/ProjectDocument.hpp"
#include "Velorametrics/Model/Spectrum.hpp"

namespace velorametrics {

DocumentPlaceholderWindow::DocumentPlaceholderWindow(std::shared_ptr<VelorametricsDocument> document,
                                                     std::optional<std::filesystem::path> file,
                                                     VelorametricsAppModel& appModel, QWidget* parent)
    : QMainWindow(parent), document_(std::move(document)), appModel_(appModel), pages_(new QStackedWidget(this)) {
    // This goes through document_ because the constructor's parameter has already been moved from.
    // The project may be null: the name is then "Untitled" and the list stays empty.
    const auto& project = document_->project;
    const QString projectName = QString::fromStdString(project ? project->projectName : std::string("Untitled"));
    setWindowTitle(file ? QString::fromStdString(file->filename().string()) : projectName);
    if (file) setWindowFilePath(QString::fromStdString(file->string()));
    resize(720, 480);

    auto* content = new QWidget;
    name_ = new QLabel(projectName);
    QFont font = name_->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    name_->setFont(font);
    spectra_ = new QListWidget;
    if (project)
        for (const auto& spectrum : project->spectra()) spectra_->addItem(QString::fromStdString(spectrum->name));
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(name_);
    layout->addWidget(new QLabel("Spectra"));
    layout->addWidget(spectra_);
    pages_->addWidget(content);
    // Page order matters: the content is index 0 and this blank page is index 1, which the
    // subscription below and showsContent() rely on.
    pages_->addWidget(new QWidget); // no content while resources are fetched
    setCentralWidget(pages_);

    if (document_->isNew())
        appModel_.add(VelorametricsAppModel::NewDocument{document_});
    else
        appModel_.add(document_);
    // The document is registered before it is made current.
    appModel_.setCurrentDocument(document_);
    if (project) appModel_.documentDidAppear(project->id);
    subscription_ = appModel_.needsToFetchResources.sink([this](bool needed) { pages_->setCurrentIndex(needed ? 1 : 0); });
}

DocumentPlaceholderWindow::~DocumentPlaceholderWindow() {
    // The subscription goes first because its callback uses this window's pages. Then the
    // project's dependent windows are asked to close, and the document leaves the model last.
    subscription_.cancel();
    if (document_->project) appModel_.requestDismiss.send(document_->project->id);
    appModel_.removeDocument(document_);
}

bool DocumentPlaceholderWindow::showsContent() const { return pages_->currentIndex() == 0; }

void DocumentPlaceholderWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange when a window loses activation too, so isActiveWindow() keeps a
    // window going to the back from claiming to be current.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) appModel_.setCurrentDocument(document_);
}

} // namespace velorametrics
