#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"

class QLabel;
class QVBoxLayout;

namespace velorametrics {

class VelorametricsInspectorViewModel;
class VelorametricsViewModel;

/// The trailing pane of a document window: the selected spectrum's name and its share of line
/// area per cluster type, or "no Data". It follows the project's selected spectrum and computes
/// only while the main view model's `showInspector` is on.
class VelorametricsInspectorView : public QWidget {
public:
    explicit VelorametricsInspectorView(std::shared_ptr<VelorametricsViewModel> viewModel, QWidget* parent = nullptr);
    ~VelorametricsInspectorView() override;

    VelorametricsInspectorViewModel& model() noexcept { return *model_; }
    /// The texts shown, top to bottom (section titles, names and values), for tests.
    std::vector<QString> texts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::shared_ptr<VelorametricsViewModel> viewModel_;
    std::shared_ptr<VelorametricsInspectorViewModel> model_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
