/*
 * Turns a list of menu items into Qt actions, in list order, and wires each to the matching entry
 * of the caller's actions. Handlers copy the bindings, ids and functions they need, because the
 * menu is used after the caller's action record is gone. The undo providers are held by pointer
 * only while the menu is being filled.
 */
#include "Velorametrics/Views/Statistics/SequenceContextMenu.hpp"

#include <QActionGroup>

namespace velorametrics {

namespace {

// Without a provider the item stays visible but disabled and unticked.
void addToggle(QMenu& menu, const SequenceMenuItem& item, uiextensions::UndoProvider<bool>* provider) {
    auto* action = menu.addAction(QString::fromStdString(item.title));
    action->setCheckable(true);
    if (!provider) {
        action->setEnabled(false);
        return;
    }
    const auto binding = provider->undoBinding();
    // The tick is set before the signal is connected; the other way round, opening the menu on a
    // switch that is on would write the value back through the undo binding.
    action->setChecked(binding.get());
    QObject::connect(action, &QAction::toggled, &menu, [binding](bool checked) { binding.set(checked); });
}

} // namespace

void fillSequenceMenu(QMenu& menu, const std::vector<SequenceMenuItem>& items, const SequenceMenuActions& actions) {
    using Role = SequenceMenuItem::Role;
    for (const auto& item : items) {
        const QString title = QString::fromStdString(item.title);
        switch (item.role) {
        case Role::divider: menu.addSeparator(); break;
        case Role::seriesPicker: {
            auto* picker = menu.addMenu(title);
            auto* group = new QActionGroup(picker);
            group->setExclusive(true);
            for (const auto& choice : actions.choices) {
                auto* action = picker->addAction(QString::fromStdString(choice.title));
                action->setCheckable(true);
                // With choices A, B and C and B chosen, only B is ticked; if the chosen id matches
                // none of them, the picker opens with no tick.
                action->setChecked(choice.id == actions.chosen);
                group->addAction(action);
                if (actions.chooseWithUndo) {
                    // Uses triggered, not toggled: moving the tick from B to C toggles both
                    // actions, but only C is triggered, so one value is written.
                    QObject::connect(action, &QAction::triggered, &menu,
                                     [binding = actions.chooseWithUndo->undoBinding(), id = choice.id] { binding.set(id); });
                    continue;
                }
                // An empty choose is allowed; the tick then moves but nothing is written.
                QObject::connect(action, &QAction::triggered, &menu, [choose = actions.choose, id = choice.id] {
                    if (choose) choose(id);
                });
            }
            break;
        }
        case Role::selectForFit: addToggle(menu, item, actions.selectForFit); break;
        case Role::showFit: addToggle(menu, item, actions.showFit); break;
        case Role::showUncertainties: addToggle(menu, item, actions.showUncertainties); break;
        case Role::setToFit:
            // The action stays enabled even without a function to run, and a click then has no
            // effect.
            QObject::connect(menu.addAction(title), &QAction::triggered, &menu, [run = actions.setToFit] {
                if (run) run();
            });
            break;
        case Role::savePDF:
            QObject::connect(menu.addAction(title), &QAction::triggered, &menu, [run = actions.savePDF] {
                if (run) run();
            });
            break;
        }
    }
}

} // namespace velorametrics
