/*
 * Reports missing picture codecs to the user through the given prompt and leaves ending the
 * program to the caller.
 */
#include "CodecCheck.h"

#include "platform/Prompts.h"

namespace cartelio {

bool CheckPictureCodecs(MessagePrompt& messages, bool codecsAvailable)
{
    if (codecsAvailable)
        return true;
    messages.Show(QString::fromUtf8("Error inicializando GDI+ ... (El programa necesita XP ó superior ...)"), QString(),
                  MessageButtons::Ok);
    return false;
}

} // namespace cartelio
