#pragma once

// The undo wrapper of the chemistry forms' controls: the binding a control edits registers each
// write as a step of the window's undo stack, named `action` (none: unnamed), then writes
// through. The step is taken by the stack the control finds when it is shown.
//
//     auto* field = new QLineEdit;
//     keep.push_back(bindLineEdit(field, undoable(field, Binding<std::string>::to(model.name), "Name")));
//     auto* number = undoableControl(Binding<double>::to(model.mass), "Mass",
//                                    [](auto binding) { return new FormattedNumberField(massFormatter(3), binding); });
//
// Main thread only.

#include <optional>
#include <string>

#include <QWidget>

#include "UIExtensions/Binding.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

template <class T>
uiextensions::Binding<T> undoable(QWidget* control, uiextensions::Binding<T> binding, std::optional<std::string> action) {
    uiextensions::UndoProvider<T> undo(std::move(binding), std::move(action));
    undo.attach(control);
    return undo.undoBinding();
}

/// The control `make` builds over the undoable binding, for controls that take their binding
/// when they are made.
template <class T, class Make>
auto undoableControl(uiextensions::Binding<T> binding, std::optional<std::string> action, Make make) {
    uiextensions::UndoProvider<T> undo(std::move(binding), std::move(action));
    auto* control = make(undo.undoBinding());
    undo.attach(control);
    return control;
}

} // namespace chemistryui
