#pragma once

// Fills a sequence window's context menu from its item list: the series picker as a submenu of
// exclusive choices (written directly, no undo step), the toggles through their undo providers
// (each change one undo step under the item's undo name), the buttons as plain actions.

#include <functional>
#include <string>
#include <vector>

#include <QMenu>

#include "Platform/Foundation/UUID.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Statistics/SequenceContextMenuItems.hpp"

namespace velorametrics {

struct SequenceMenuActions {
    struct Choice {
        std::string title;
        platform::UUID id;
    };
    std::vector<Choice> choices;
    platform::UUID chosen;
    std::function<void(const platform::UUID&)> choose;
    uiextensions::UndoProvider<bool>* selectForFit = nullptr;
    std::function<void()> setToFit;
    uiextensions::UndoProvider<bool>* showFit = nullptr;
    uiextensions::UndoProvider<bool>* showUncertainties = nullptr;
    std::function<void()> savePDF;
};

void fillSequenceMenu(QMenu& menu, const std::vector<SequenceMenuItem>& items, const SequenceMenuActions& actions);

} // namespace velorametrics
