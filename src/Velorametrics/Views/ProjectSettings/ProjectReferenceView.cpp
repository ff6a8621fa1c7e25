#include "Velorametrics/Views/ProjectSettings/ProjectReferenceView.hpp"

#include <QComboBox>
#include <QFormLayout>

#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {

ProjectReferenceView::ProjectReferenceView(std::shared_ptr<ProjectViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      undo_(uiextensions::Binding<platform::UUID>::to(model_->lineCatalogUUID), "Line Catalog") {
    setFixedWidth(400);
    auto* form = new QFormLayout(this);
    picker_ = new QComboBox(this);
    form->addRow(tr("Line Catalog"), picker_);
    undo_.attach(picker_);
    // Entries are told apart by their position (names may repeat), their identifiers by index.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= static_cast<int>(model_->lineCatalogMapping.size())) return;
        const auto chosen = model_->lineCatalogMapping[static_cast<std::size_t>(index)].second;
        if (chosen != model_->lineCatalogUUID.value()) undo_.undoBinding().set(chosen);
    });
    subscriptions_.push_back(model_->lineCatalogUUID.sink([this](const platform::UUID&) { fill(); }));
    // A catalog deleted, renamed or made in another window shows as it is now.
    subscriptions_.push_back(model_->lineCatalogMappingDidChange.sink([this](const std::monostate&) { fill(); }));
}

ProjectReferenceView::~ProjectReferenceView() { subscriptions_.clear(); }

void ProjectReferenceView::fill() {
    filling_ = true;
    picker_->clear();
    int selected = -1;
    const auto current = model_->lineCatalogUUID.value();
    for (std::size_t i = 0; i < model_->lineCatalogMapping.size(); ++i) {
        const auto& [name, uuid] = model_->lineCatalogMapping[i];
        picker_->addItem(QString::fromStdString(name));
        if (selected < 0 && uuid == current) selected = static_cast<int>(i);
    }
    // A catalog no longer offered shows no entry as chosen; showing it changes nothing.
    picker_->setCurrentIndex(selected);
    filling_ = false;
}

ProjectSetupView::ProjectSetupView(std::shared_ptr<ProjectViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setFixedWidth(400);
    new QFormLayout(this);
}

} // namespace velorametrics
