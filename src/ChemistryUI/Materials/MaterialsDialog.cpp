/*
 * Hosts the materials content in a sheet with its own button row. Cancel, Escape and the close
 * button all go to the content's requestClose(); once the content agrees, its dismiss callback
 * sends willClose, and the subscription made in the constructor ends the sheet. Save only sends on
 * the save subject, whose publisher the content was given.
 */
#include "ChemistryUI/Materials/MaterialsDialog.hpp"

#include <functional>

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Materials/MaterialsView.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/WindowFrameAutosave.hpp"

namespace chemistryui {

namespace {

/// The sheet window: Escape and the close button ask the content, as its Close button does.
class MaterialsSheet : public QDialog {
public:
    std::function<void()> closeRequested;

    // The base reject() is deliberately not called, because it would hide the dialog before the
    // content has been asked about unsaved edits.
    void reject() override {
        if (closeRequested) closeRequested();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the window open until the content agrees to close.
        event->ignore();
        if (closeRequested) closeRequested();
    }
};

} // namespace

MaterialsDialog::MaterialsDialog(platform::UserDefaults* defaults) {
    auto* sheet = new MaterialsSheet;
    viewWindow_ = sheet;
    sheet->resize(490, 800);

    content_ = new MaterialsView(false, canClose, save.publisher(), {});
    content_->setDismiss([this] { willClose.send({}); });
    // The sheet's row below does what the content's own row does: one row of them is shown.
    content_->hideButtonRow();
    sheet->closeRequested = [this] { content_->requestClose(); };

    save_ = dialogButton("Save");
    cancel_ = dialogButton("Cancel");
    // Push buttons in a QDialog are auto-default, so Return pressed in a field could otherwise
    // trigger Save or Cancel.
    for (auto* button : {save_, cancel_}) button->setAutoDefault(false);
    QPalette accent = save_->palette();
    accent.setColor(QPalette::Button, accent.color(QPalette::Highlight));
    accent.setColor(QPalette::ButtonText, accent.color(QPalette::HighlightedText));
    save_->setPalette(accent);
    QObject::connect(save_, &QPushButton::clicked, sheet, [this] { save.send({}); });
    QObject::connect(cancel_, &QPushButton::clicked, sheet, [this] { content_->requestClose(); });

    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(content_);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 12);
    row->addStretch(1);
    row->addWidget(save_);
    row->addWidget(cancel_);
    row->addStretch(1);
    column->addLayout(row);

    uiextensions::setFrameAutosaveName(*sheet, frameAutosaveName, defaults ? *defaults : platform::UserDefaults::standard());

    // Works once: the first willClose cancels the subscription, even when no sheet was begun, and
    // canEndSheet() is false from then on. done() is called only while both the host widget and
    // the window still exist.
    subscription_ = willClose.sink([this](const std::monostate&) {
        if (sheetParent_ && viewWindow_) viewWindow_->done(QDialog::Accepted);
        subscription_.cancel();
    });
}

MaterialsDialog::~MaterialsDialog() {
    subscription_.cancel();
    // The window goes while this object's members are still alive, since its lambdas and content
    // use them. The host window may have destroyed it already as its parent; the QPointer is then
    // null and the delete does nothing.
    delete viewWindow_.data();
}

void MaterialsDialog::beginSheet(QWidget* parent) {
    if (!viewWindow_ || !parent) return;
    sheetParent_ = parent;
    // The Qt::Dialog flag keeps the sheet a window of its own although it becomes a child of the
    // host's window. Changing the parent hides a widget, so open() has to come last.
    viewWindow_->setParent(parent->window(), Qt::Dialog);
    viewWindow_->setWindowModality(Qt::WindowModal);
    viewWindow_->open();
}

} // namespace chemistryui
