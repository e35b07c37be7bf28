#pragma once

#include "CommandId.h"

#include <QString>
#include <vector>

namespace cartelio {

// One entry of the main window's menu: a command item (id set), a separator (no caption)
// or a popup (children set, id 0).
struct MenuNode {
    QString caption;                  // as the entry is named, without its mnemonic mark
    int id = 0;
    bool ticked = false;              // created checked
    std::vector<MenuNode> children;   // the popup's entries, top to bottom
    qsizetype mnemonic = -1;          // where in the caption the letter of its mnemonic is; -1 none

    bool IsSeparator() const { return caption.isEmpty(); }
    bool IsPopup() const { return id == 0 && !caption.isEmpty(); }
    // The caption with '&' before its mnemonic letter, as Qt shows it underlined and takes
    // it from the keyboard (Alt and the letter on the bar, the letter alone in an open menu).
    QString MarkedCaption() const;
};

// The menu bar's popups, left to right, with their entries top to bottom. Every entry has a
// mnemonic letter of its own within its popup.
const std::vector<MenuNode>& MenuBarTree();

// The states the items have when the menu is created: 8 for the ticked ones, 0 for the rest.
class MenuModel;
void SetCreatedMenuStates(MenuModel& menu);

} // namespace cartelio
