#pragma once

// The search field of the chemistry windows: the shared search text field with the caller's
// placeholder. Every edit is written into the bound text at once; a change of the text from
// outside shows in the field.

#include <string>

#include <QString>

#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SearchTextField.hpp"

namespace chemistryui {

class SearchField : public uiextensions::SearchTextField {
public:
    SearchField(uiextensions::Binding<std::string> text, const QString& placeholder, QWidget* parent = nullptr)
        : uiextensions::SearchTextField(std::move(text), placeholder, parent) {}
};

} // namespace chemistryui
