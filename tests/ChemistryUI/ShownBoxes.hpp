#pragma once

// The alert or question a window's presenter shows now, and answering it by a button's text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include "UIExtensions/Presenter.hpp"

namespace chemistryui::testing {

/// The box the presenter nearest to `over` shows now, if any.
inline QMessageBox* shownBox(const QWidget* over) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* shown = uiextensions::presenter(over);
    return shown ? shown->messageBox() : nullptr;
}

/// Clicks the button titled `text` of that box.
inline void answer(const QWidget* over, const QString& text) {
    auto* box = shownBox(over);
    ASSERT_NE(box, nullptr);
    QAbstractButton* found = nullptr;
    for (auto* b : box->buttons())
        if (b->text() == text) found = b;
    ASSERT_NE(found, nullptr) << text.toStdString();
    found->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace chemistryui::testing
