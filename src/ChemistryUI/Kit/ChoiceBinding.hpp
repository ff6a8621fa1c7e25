#pragma once

// A pop-up list over a fixed list of choices, bound two-way: the box shows the entry of the
// bound value (none when no entry has it), a choice of the user writes the entry's value, and
// changes made elsewhere show at once. Main thread only.
//
//     keep.push_back(bindComboBox(box, binding, {{"Fixed", ControlParameter::none}, {"Speed", ...}}));

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

namespace chemistryui {

/// The cases, in this order, each shown by its description.
template <class E> std::vector<std::pair<QString, E>> describedChoices(std::initializer_list<E> cases) {
    std::vector<std::pair<QString, E>> choices;
    for (const E value : cases) {
        const auto text = platform::description(value);
        choices.emplace_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), value);
    }
    return choices;
}

template <class T>
[[nodiscard]] platform::Cancellable bindComboBox(QComboBox* box, uiextensions::Binding<T> value,
                                                 const std::vector<std::pair<QString, T>>& entries) {
    auto values = std::make_shared<std::vector<T>>();
    {
        const QSignalBlocker blocker(box);
        box->clear();
        for (const auto& [text, entry] : entries) {
            box->addItem(text);
            values->push_back(entry);
        }
    }
    QObject::connect(box, &QComboBox::activated, box, [value, values](int index) {
        if (index >= 0 && index < static_cast<int>(values->size())) value.set((*values)[static_cast<std::size_t>(index)]);
    });
    const auto show = [values](QComboBox* b, const T& current) {
        const auto found = std::find(values->begin(), values->end(), current);
        const QSignalBlocker blocker(b);
        b->setCurrentIndex(found == values->end() ? -1 : static_cast<int>(found - values->begin()));
    };
    show(box, value.get());
    if (!value.changes()) return {};
    QPointer<QComboBox> target(box);
    return value.changes()->sink([target, show](const T& current) {
        if (target) show(target.data(), current);
    });
}

} // namespace chemistryui
