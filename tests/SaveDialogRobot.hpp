#pragma once

// Plays the user at the program's save dialogs, which wait in event loops of their own: once a
// file dialog is in front it types the next name (or cancels), once the replace question is in
// front it answers it, and it notes every question asked. Needs the running application.
//
//     SaveDialogRobot robot({SaveDialogRobot::type("keep"), SaveDialogRobot::answer("Cancel"),
//                            SaveDialogRobot::cancel()});
//     robot.expectEnded(chooseFile(), std::nullopt,
//                       {"“keep.csv” already exists. Do you want to replace it?"});

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "TypedFileDialogAnswer.hpp"

namespace testsupport {

class SaveDialogRobot {
public:
    /// One step; true once it acted on the modal window in front.
    using Step = std::function<bool(QWidget* modal, SaveDialogRobot& robot)>;

    /// Types `name` into the file dialog's name field and accepts it.
    static Step type(QString name) {
        return [name](QWidget* modal, SaveDialogRobot& robot) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!field || !robot.hasListed(dialog)) return false;
            robot.proposed << field->text();
            return typeIntoFileDialog(*dialog, name);
        };
    }
    /// Cancels the file dialog.
    static Step cancel() {
        return [](QWidget* modal, SaveDialogRobot& robot) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) robot.proposed << field->text();
            dialog->reject();
            return true;
        };
    }
    /// Presses the button titled `button` of the question in front.
    static Step answer(QString button) {
        return [button](QWidget* modal, SaveDialogRobot& robot) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return false;
            for (auto* candidate : box->buttons())
                if (candidate->text() == button) {
                    robot.questions << box->text();
                    candidate->click();
                    return true;
                }
            return false;
        };
    }

    explicit SaveDialogRobot(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (steps_.empty()) {
                // More dialogs than steps: the test fails, and the dialog goes so that it ends.
                ++unexpected;
                if (auto* box = qobject_cast<QMessageBox*>(modal)) questions << box->text();
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                return;
            }
            if (steps_.front()(modal, *this)) steps_.pop_front();
        });
        timer_.start();
    }

    /// Whether the dialog lists its folder, so that the proposed file is selected in the list
    /// before the name is typed, as it is when a person types (else after a while).
    bool hasListed(QFileDialog* dialog) {
        if (dialog != lastDialog_) {
            lastDialog_ = dialog;
            waited_ = 0;
        }
        auto* model = dialog->findChild<QFileSystemModel*>();
        const bool listed = model && model->rowCount(model->index(dialog->directory().absolutePath())) > 0;
        return listed || ++waited_ > 100;
    }

    /// Expects every step taken and no dialog more, the questions `questions` asked, and the
    /// dialog's result `result` to be `expected` (none: nothing chosen).
    void expectEnded(const std::optional<std::filesystem::path>& result,
                     const std::optional<std::filesystem::path>& expected, const QStringList& asked) const {
        EXPECT_TRUE(done());
        EXPECT_EQ(unexpected, 0);
        EXPECT_EQ(questions, asked);
        EXPECT_EQ(result, expected);
    }

    /// Whether every step was taken.
    bool done() const { return steps_.empty(); }

    /// The texts of the questions asked, in order.
    QStringList questions;
    /// The names the file dialogs proposed when they came.
    QStringList proposed;
    /// Dialogs that came after the last step.
    int unexpected = 0;

private:
    std::deque<Step> steps_;
    QFileDialog* lastDialog_ = nullptr;
    int waited_ = 0;
    QTimer timer_;
};

} // namespace testsupport
