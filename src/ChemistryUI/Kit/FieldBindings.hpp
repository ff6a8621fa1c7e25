#pragma once

// Two-way bindings of the plain controls of the chemistry forms: the control shows the bound
// value, writes every user change through the binding and follows changes made elsewhere (an
// undo, a load). The returned subscription ends the following; keep it as long as the control.
// Main thread only.

#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

namespace chemistryui {

/// Writes on every edit of the text.
[[nodiscard]] platform::Cancellable bindLineEdit(QLineEdit* field, uiextensions::Binding<std::string> text);
/// Writes on every edit of the text.
[[nodiscard]] platform::Cancellable bindPlainTextEdit(QPlainTextEdit* field, uiextensions::Binding<std::string> text);
/// Writes on each click.
[[nodiscard]] platform::Cancellable bindCheckBox(QCheckBox* box, uiextensions::Binding<bool> value);
/// Writes on each change of the date or time the user makes.
[[nodiscard]] platform::Cancellable bindDateTimeEdit(QDateTimeEdit* edit, uiextensions::Binding<platform::Date> date);

} // namespace chemistryui
