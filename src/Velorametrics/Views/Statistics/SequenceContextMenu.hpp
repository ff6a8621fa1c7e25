#pragma once

// Fills a statistics window's context menu from its item list: the series picker as a submenu of
// exclusive choices (written directly, or through its undo provider when it has one), the toggles through their undo providers
// (each change one undo step under the item's undo name), the buttons as plain actions.

#include <functional>
#include <string>
#include <vector>

#include <QMenu>

#include "Platform/Foundation/UUID.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceContextMenuItems.hpp"

namespace velorametrics {

struct SequenceMenuActions {
    struct Choice {
        std::string title;
        platform::UUID id;
    };
    std::vector<Choice> choices;
    platform::UUID chosen;
    std::function<void(const platform::UUID&)> choose;
    /// When given, a choice goes through it (one undo step) instead of `choose`.
    uiextensions::UndoProvider<platform::UUID>* chooseWithUndo = nullptr;
    uiextensions::UndoProvider<bool>* selectForFit = nullptr;
    std::function<void()> setToFit;
    uiextensions::UndoProvider<bool>* showFit = nullptr;
    uiextensions::UndoProvider<bool>* showUncertainties = nullptr;
    std::function<void()> savePDF;
};

void fillSequenceMenu(QMenu& menu, const std::vector<SequenceMenuItem>& items, const SequenceMenuActions& actions);

} // namespace velorametrics
