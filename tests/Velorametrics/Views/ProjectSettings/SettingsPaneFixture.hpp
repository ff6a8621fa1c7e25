#pragma once

// A project settings pane of type Pane on screen in a window with an undo stack, over the
// settings model of a new project, with en_US formatters; and the user's ways of editing it.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QUndoStack>

#include "../QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics::testing {

template <class Pane> class SettingsPaneFixture : public ::testing::Test {
protected:
    SettingsPaneFixture() {
        uiextensions::setUndoStack(&window_, &undo_);
        pane_ = new Pane(model_, VelorametricsFormatter(platform::Locale("en_US")), &window_);
        window_.show();
        executor_->runUntilIdle();
    }
    /// Types the text and ends editing.
    void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        emit field->editingFinished();
        executor_->runUntilIdle();
    }
    /// Picks the choice that stands for `value`.
    template <class Value> void choose(QComboBox* picker, Value value) {
        const int row = picker->findData(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(value)));
        ASSERT_GE(row, 0);
        picker->setCurrentIndex(row);
        emit picker->activated(row);
        executor_->runUntilIdle();
    }

    QApplication& application_ = testsupport::qtApplication(); // before any widget
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<ProjectViewModel> model_ = std::make_shared<ProjectViewModel>(project_);
    QWidget window_;
    QUndoStack undo_;
    Pane* pane_ = nullptr;
};

} // namespace velorametrics::testing
