#pragma once

#include "CommandId.h"

#include <functional>
#include <map>

namespace cartelio {

// The states of the menu items by command id (0 enabled, 3 greyed, 8 checked).
// The main window mirrors every change onto its menu.
class MenuModel {
public:
    using Listener = std::function<void(CommandId, int state)>;

    void SetState(CommandId id, int state);
    void SetStates(std::initializer_list<CommandId> ids, int state);
    int State(CommandId id) const;
    bool IsEnabled(CommandId id) const { return State(id) != kMenuGreyed; }
    bool IsChecked(CommandId id) const { return State(id) == kMenuChecked; }
    void SetListener(Listener listener) { m_listener = std::move(listener); }

private:
    std::map<CommandId, int> m_states;
    Listener m_listener;
};

} // namespace cartelio
