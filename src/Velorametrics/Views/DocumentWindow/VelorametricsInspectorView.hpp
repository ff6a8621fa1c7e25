#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"

class QLabel;
class QVBoxLayout;

namespace velorametrics {

class DocumentWindowModel;
class VelorametricsInspectorViewModel;

/// The trailing pane of a document window: the selected spectrum's name and its share of line
/// area per cluster type, or "no Data", as the window model's inspector view model has them (the
/// window model keeps it on the selected spectrum while the inspector is shown).
class VelorametricsInspectorView : public QWidget {
public:
    explicit VelorametricsInspectorView(std::shared_ptr<DocumentWindowModel> windowModel, QWidget* parent = nullptr);
    ~VelorametricsInspectorView() override;

    VelorametricsInspectorViewModel& model() noexcept { return *model_; }
    /// The texts shown, top to bottom (section titles, names and values), for tests.
    std::vector<QString> texts() const;

private:
    void render();

    std::shared_ptr<VelorametricsInspectorViewModel> model_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
