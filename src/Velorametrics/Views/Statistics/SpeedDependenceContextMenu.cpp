/*
 * Turns a list of item descriptions into Qt menu entries, in list order, and wires each entry to
 * the callback or undo provider given for its role. Pickers and the uncertainties switch write
 * through undo bindings, while the ratio toggles and export buttons call plain functions. Each
 * connection captures its function or binding by value and has the menu as context, so the actions
 * struct need not outlive the call and the connections end with the menu.
 */
#include "Velorametrics/Views/Statistics/SpeedDependenceContextMenu.hpp"

#include <QActionGroup>

namespace velorametrics {

namespace {

using Item = SpeedDependenceMenuItem;

// `pick` extracts what a choice writes: its number for the cluster picker, its id for the
// reference picker. Without a provider the choices are still listed and checked, but picking one
// writes nothing.
template <class Value, class Pick>
void addPicker(QMenu& menu, const Item& item, uiextensions::UndoProvider<Value>* provider, Pick pick) {
    auto* picker = menu.addMenu(QString::fromStdString(item.title));
    auto* group = new QActionGroup(picker);
    group->setExclusive(true);
    for (const auto& choice : item.choices) {
        auto* action = picker->addAction(QString::fromStdString(choice.title));
        action->setCheckable(true);
        action->setChecked(choice.isOn);
        group->addAction(action);
        if (!provider) continue;
        // Listens to `triggered`, not `toggled`: the exclusive group also unchecks the former
        // choice, which would emit `toggled` and cause a second write.
        QObject::connect(action, &QAction::triggered, &menu,
                         [binding = provider->undoBinding(), value = pick(choice)] { binding.set(value); });
    }
}

void addButton(QMenu& menu, const Item& item, const std::function<void()>& run) {
    QObject::connect(menu.addAction(QString::fromStdString(item.title)), &QAction::triggered, &menu, [run] {
        if (run) run();
    });
}

} // namespace

void fillSpeedDependenceMenu(QMenu& menu, const std::vector<Item>& items, const SpeedDependenceMenuActions& actions) {
    using Role = Item::Role;
    for (const auto& item : items) {
        switch (item.role) {
        case Role::divider: menu.addSeparator(); break;
        case Role::clusterNumberPicker:
            addPicker(menu, item, actions.clusterNumber, [](const Item::Choice& c) { return c.number; });
            break;
        case Role::referencePicker:
            addPicker(menu, item, actions.reference, [](const Item::Choice& c) { return c.id; });
            break;
        case Role::lineRatioSubmenu: {
            auto* submenu = menu.addMenu(QString::fromStdString(item.title));
            for (const auto& choice : item.choices) {
                auto* action = submenu->addAction(QString::fromStdString(choice.title));
                action->setCheckable(true);
                action->setChecked(choice.isOn);
                // Connected after `setChecked`, so showing the initial state does not call the
                // toggle.
                QObject::connect(action, &QAction::toggled, &menu, [toggle = actions.toggleLine, id = choice.id](bool on) {
                    if (toggle) toggle(id, on);
                });
            }
            break;
        }
        case Role::showUncertainties: {
            auto* action = menu.addAction(QString::fromStdString(item.title));
            action->setCheckable(true);
            // Without a provider there is no state to read, so the entry stays visible but
            // unchecked and disabled.
            if (!actions.showUncertainties) {
                action->setEnabled(false);
                break;
            }
            const auto binding = actions.showUncertainties->undoBinding();
            action->setChecked(binding.get());
            QObject::connect(action, &QAction::toggled, &menu, [binding](bool checked) { binding.set(checked); });
            break;
        }
        case Role::savePDF: addButton(menu, item, actions.savePDF); break;
        case Role::saveCSV: addButton(menu, item, actions.saveCSV); break;
        }
    }
}

} // namespace velorametrics
