#pragma once

// "Delete in DB" in a catalog window's database panel while another connection holds the
// reference database, the user stopping the wait: the refusal is said over the panel while it is
// still open, the type kept; the window behind it says nothing, then or once the panel is gone.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QMessageBox>

#include "../Kit/OtherWriter.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionView.hpp"
#include "EventLoopWaits.hpp"
#include "UIExtensions/Presenter.hpp"

namespace chemistryui::testing {

/// Deletes the panel's selected row in the database held by another writer, stops the wait and
/// checks what is said where: `title` over the open panel, nothing by `windowBox` (the window's
/// own box), `stored` still true.
inline void expectRefusalOverThePanel(TypeSelectionView& panel, const testsupport::FileDatabase& database,
                                      const char* title, const std::function<QMessageBox*()>& windowBox,
                                      const std::function<bool()>& stored) {
    using namespace std::chrono_literals;
    const int rows = panel.table()->rowCount();
    {
        ProgramExecutors executors;
        OtherWriter other(database);
        panel.contextMenu()->actions().front()->trigger();
        QApplication::processEvents();
        // A type that others use is asked about first.
        if (auto* question = uiextensions::shownMessageBox(&panel, "deleteTypeConfirmation"))
            for (auto* button : question->buttons())
                if (button->text() == "Delete") button->click();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return stopWaitingButton(&panel); }, 5s));
        stopWaitingButton(&panel)->click();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return panel.alertBox() && panel.alertBox()->isVisible(); }, 5s));
        EXPECT_TRUE(panel.isVisible()) << "said while the panel is open";
        EXPECT_EQ(panel.alertBox()->text().toStdString(), title);
        EXPECT_NE(panel.alertBox()->informativeText().indexOf("busy"), -1) << panel.alertBox()->informativeText().toStdString();
        EXPECT_FALSE(windowBox()) << "the window says nothing behind the panel";
        EXPECT_TRUE(stored());
        EXPECT_EQ(panel.table()->rowCount(), rows) << "the row stays";
        panel.alertBox()->button(QMessageBox::Ok)->click();
    }
    panel.cancel();
    testsupport::turnEventLoopFor(50ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windowBox()) << "nor once the panel is gone";
}

} // namespace chemistryui::testing
