#pragma once

namespace cartelio {

class MessagePrompt;

// The start-up check of the picture codecs. When `codecsAvailable` is false it shows
// "Error inicializando GDI+ ... (El programa necesita XP ó superior ...)" without a title
// of the program's own and returns false: the program then ends without a window.
bool CheckPictureCodecs(MessagePrompt& messages, bool codecsAvailable);

} // namespace cartelio
