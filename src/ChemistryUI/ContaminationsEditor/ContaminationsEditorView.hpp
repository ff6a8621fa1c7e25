#pragma once

// The tabbed editor of one contamination ("Contamination", "Cont. Dependency", "Cont. Model")
// over an editor model of its own. It takes the bound contamination in when it is shown and
// whenever another value is bound (every field and the uuid compared), then clears the window's
// undo stack; it loads the line catalog each time it is shown; every edited contamination
// leaves through `onChange`, the bound value itself is never written. A catalog that cannot be
// loaded is shown as an alert with one "OK". Main thread only.

#include <functional>
#include <memory>

#include <QWidget>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

class QTabWidget;

namespace chemistryui {

class ContaminationsEditorContaminationView;
class ContaminationsEditorControlParameterView;
class ContaminationsEditorModelView;

class ContaminationsEditorView : public QWidget {
public:
    using OnChange = std::function<void(const chemistry::Contamination&)>;

    ContaminationsEditorView(const chemistry::Contamination& contamination, const platform::UUID& lineCatalogID,
                             customunits::Polarity polarity, bool archive, OnChange onChange,
                             QWidget* parent = nullptr);
    ~ContaminationsEditorView() override;

    const std::shared_ptr<ContaminationsEditorViewModel>& model() const noexcept { return model_; }
    /// The bound contamination changed.
    void setContamination(const chemistry::Contamination& contamination);

    QTabWidget* tabs() const noexcept { return tabs_; }
    ContaminationsEditorContaminationView* contaminationView() const noexcept { return contaminationView_; }
    ContaminationsEditorControlParameterView* controlParameterView() const noexcept { return controlParameterView_; }
    ContaminationsEditorModelView* modelView() const noexcept { return modelView_; }

    /// Every field, the uuid included, is the same.
    static bool identical(const chemistry::Contamination& a, const chemistry::Contamination& b);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void presentAlert();

    std::shared_ptr<ContaminationsEditorViewModel> model_;
    chemistry::Contamination contamination_;
    OnChange onChange_;
    QTabWidget* tabs_;
    ContaminationsEditorContaminationView* contaminationView_;
    ContaminationsEditorControlParameterView* controlParameterView_;
    ContaminationsEditorModelView* modelView_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
