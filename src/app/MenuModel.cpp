/*
 * Keeps menu item states in a map and passes each one set to the listener, after storing it.
 */
#include "MenuModel.h"

namespace cartelio {

void MenuModel::SetState(CommandId id, int state)
{
    m_states[id] = state;
    if (m_listener)
        m_listener(id, state);
}

void MenuModel::SetStates(std::initializer_list<CommandId> ids, int state)
{
    for (CommandId id : ids)
        SetState(id, state);
}

int MenuModel::State(CommandId id) const
{
    const auto it = m_states.find(id);
    // An id never set counts as enabled.
    return it == m_states.end() ? kMenuEnabled : it->second;
}

} // namespace cartelio
