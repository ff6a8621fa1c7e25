/*
 * Stacks the shipped notes over a button; Escape and the button both close whatever window holds
 * the view.
 */
#include "Velorametrics/Views/About/ReleaseNotesView.hpp"

#include <QCoreApplication>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "Velorametrics/Views/About/HTMLView.hpp"

namespace velorametrics {

ReleaseNotesView::ReleaseNotesView(QWidget* parent) : QWidget(parent) {
    resize(600, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    notes_ = new HTMLView("release-notes");
    // The notes take the spare height; the button keeps its own.
    layout->addWidget(notes_, 1);
    continue_ = new QPushButton(QCoreApplication::translate("WhatsNew", "Continue"));
    continue_->setMinimumWidth(120);
    continue_->setDefault(true);
    continue_->setAutoDefault(true);
    layout->addWidget(continue_, 0, Qt::AlignHCenter);
    // The cancel action's key closes the window, as the button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works while any widget of the window has the focus, the page included.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { window()->close(); });
    // window() is the top-level widget, so this also holds when the view sits inside another.
    connect(continue_, &QPushButton::clicked, this, [this] { window()->close(); });
}

} // namespace velorametrics
