#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"

#include <cstdlib>

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogSelectionView.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

namespace chemistryui {

LineCatalogView::LineCatalogView(std::optional<platform::UUID> lineCatalogID, customunits::IonType ionType,
                                 LineCatalogViewModel::Database database, LineCatalogViewModel::Options options,
                                 std::function<void()> completion, LineTypeEditorOpener openEditor,
                                 std::optional<uiextensions::TableLayoutStore> layout, QWidget* parent)
    : QWidget(parent), model_(LineCatalogViewModel::make(lineCatalogID, std::move(database), ionType, options)),
      completion_(std::move(completion)) {
    // The width is in points, as the table's column widths are: at 96 dpi it is a third wider.
    setFixedWidth(uiextensions::pointsToPixels(*this, windowWidth));
    auto* stack = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    selection_ = new LineCatalogSelectionView(model_);
    definition_ = new LineCatalogDefinitionView(model_, std::move(openEditor), std::move(layout));
    tabs_->addTab(selection_, tr("Database"));
    tabs_->addTab(definition_, tr("Catalog"));
    tabs_->setCurrentIndex(catalogTab);
    stack->addWidget(tabs_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    save_ = makeSaveButton();
    close_ = dialogButton("Close");
    save_->setAutoDefault(false);
    close_->setAutoDefault(false);
    row->addWidget(save_);
    row->addStretch(1);
    row->addWidget(close_);
    stack->addLayout(row);

    connect(tabs_, &QTabWidget::currentChanged, this, [this] { fitToTab(); });
    connect(save_, &QPushButton::clicked, this, [this] { model_->saveCatalog(); });
    connect(close_, &QPushButton::clicked, this, [this] {
        pendingClose_ = false;
        close();
    });

    QPointer<LineCatalogView> self(this);
    subscriptions_.push_back(model_->windowTitle.sink([self](const std::string& title) {
        if (self) self->setWindowTitle(QString::fromStdString(title));
    }));
    subscriptions_.push_back(model_->catalogDidChange.sink([self](bool) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->lineCatalogID.sink([self](const auto&) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->presentAlert.sink([self](bool present) {
        if (!self || !present || !self->model_->alert) return;
        const auto alert = *self->model_->alert;
        const auto model = self->model_;
        uiextensions::presenterFor(self.data()).queue().alert(
            {alert.title, alert.message.value_or(std::string())},
            [model, id = alert.id] {
                if (model->alert && model->alert->id != id) return;
                model->presentAlert.send(false);
                model->alert.reset();
            },
            "lineCatalogAlert");
    }));
    refresh();
}

LineCatalogView::~LineCatalogView() { subscriptions_.clear(); }

void LineCatalogView::refresh() {
    const bool changed = model_->catalogDidChange.value();
    save_->setEnabled(changed && !model_->isReadOnly());
    close_->setEnabled(!changed);
}

void LineCatalogView::fitToTab() {
    const auto* page = tabs_->currentWidget();
    if (!page) return;
    const int height = page->sizeHint().height();
    // Changes of a point or less are not worth a resize.
    if (std::abs(contentHeight_ - height) <= 1) return;
    contentHeight_ = height;
    resize(width(), height + 100);
}

void LineCatalogView::closeEvent(QCloseEvent* event) {
    if (!closing_ && model_->catalogDidChange.value()) {
        event->ignore();
        askBeforeClosing();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted() && completion_) {
        const auto completion = completion_;
        completion();
    }
}

void LineCatalogView::askBeforeClosing() {
    if (pendingClose_) return;
    pendingClose_ = true;
    raise();
    activateWindow();
    QPointer<LineCatalogView> self(this);
    askToSaveBeforeClosing(
        *this, [self] { return self && self->model_->saveCatalog(); },
        [self] {
            if (self) self->model_->catalogDidChange.send(false);
        },
        [self] {
            if (self) self->closeNow();
        },
        [self] {
            if (self) self->pendingClose_ = false;
        });
}

void LineCatalogView::closeNow() {
    closing_ = true;
    close();
    closing_ = false;
}

} // namespace chemistryui
