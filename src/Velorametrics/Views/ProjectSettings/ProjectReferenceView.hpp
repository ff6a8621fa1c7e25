#pragma once

// The line catalog pane of the project settings sheet: a picker of the catalogs the settings
// model offers, each choice one undo step "Line Catalog" on the sheet's stack.

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QComboBox;

namespace velorametrics {

class ProjectViewModel;

class ProjectReferenceView : public QWidget {
public:
    explicit ProjectReferenceView(std::shared_ptr<ProjectViewModel> model, QWidget* parent = nullptr);
    ~ProjectReferenceView() override;

    QComboBox* catalogPicker() const noexcept { return picker_; }

private:
    void fill();

    std::shared_ptr<ProjectViewModel> model_;
    uiextensions::UndoProvider<platform::UUID> undo_;
    QComboBox* picker_ = nullptr;
    bool filling_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

/// The setup pane of the sheet: a form without rows, kept as the place of later setup values.
class ProjectSetupView : public QWidget {
public:
    explicit ProjectSetupView(std::shared_ptr<ProjectViewModel> model, QWidget* parent = nullptr);

private:
    std::shared_ptr<ProjectViewModel> model_;
};

} // namespace velorametrics
