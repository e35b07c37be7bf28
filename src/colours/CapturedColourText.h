#pragma once

#include "platform/Colour.h"

#include <QString>

namespace cartelio {

// What the captured colour dialog shows for `colour`: "&H" and the 0x00BBGGRR value
// as eight upper-case hexadecimal digits (pure red: "&H000000FF").
QString CapturedColourText(Colour colour);

} // namespace cartelio
