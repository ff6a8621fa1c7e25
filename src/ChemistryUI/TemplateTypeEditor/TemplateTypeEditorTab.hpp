#pragma once

// What the three tabs of the template type editor share: the editor model and bindings over its
// edit accessors, each reporting the values of the published template type, so that controls
// follow every edit, undo and the first-display copy. Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

namespace chemistryui {

class TemplateTypeEditorTab : public QWidget {
public:
    const std::shared_ptr<TemplateTypeEditorViewModel>& model() const noexcept { return model_; }

protected:
    TemplateTypeEditorTab(std::shared_ptr<TemplateTypeEditorViewModel> model, QWidget* parent)
        : QWidget(parent), model_(std::move(model)) {}

    /// The binding of one accessor: `get` and `set` on the model.
    template <class T, class Get, class Set> uiextensions::Binding<T> accessor(Get get, Set set) {
        std::weak_ptr<TemplateTypeEditorViewModel> weak = model_;
        return uiextensions::Binding<T>(
            [weak, get]() -> T {
                const auto model = weak.lock();
                return model ? get(*model) : T();
            },
            [weak, set](const T& value) {
                if (const auto model = weak.lock()) set(*model, value);
            },
            model_->templateType.publisher().map([weak, get](const chemistry::TemplateType&) -> T {
                const auto model = weak.lock();
                return model ? get(*model) : T();
            }));
    }

    std::shared_ptr<TemplateTypeEditorViewModel> model_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
