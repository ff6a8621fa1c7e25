#pragma once

// The tab "Line Profile" of the template type editor: the peak-shape model, offered by index
// (the built-in models, then the user's) and shown by short name. Main thread only.

#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorTab.hpp"

class QComboBox;

namespace chemistryui {

class TemplateTypeEditorProfileView : public TemplateTypeEditorTab {
public:
    explicit TemplateTypeEditorProfileView(std::shared_ptr<TemplateTypeEditorViewModel> model, QWidget* parent = nullptr);

    QComboBox* profilePicker() const noexcept { return profile_; }

private:
    QComboBox* profile_;
};

} // namespace chemistryui
