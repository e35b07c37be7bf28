/*
 * Maps six command ids to fixed Ctrl key sequences through one switch.
 */
#include "MenuShortcuts.h"

namespace cartelio {

QKeySequence MenuShortcut(CommandId id)
{
    switch (id) {
    case CommandId::ReadPicture:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case CommandId::SavePicture:
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    case CommandId::BlankPage:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case CommandId::PrintPage:
        return QKeySequence(Qt::CTRL | Qt::Key_P);
    case CommandId::Undo:
        return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case CommandId::Exit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    default:
        // A command without a case above gets the empty sequence, so a new one has no key until it
        // is listed.
        return {};
    }
}

} // namespace cartelio
