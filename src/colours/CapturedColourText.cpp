/*
 * Formats a colour as fixed-width hexadecimal text, through an unsigned value so that no minus
 * sign appears.
 */
#include "CapturedColourText.h"

namespace cartelio {

QString CapturedColourText(Colour colour)
{
    return QStringLiteral("&H") +
           QStringLiteral("%1").arg(static_cast<std::uint32_t>(colour), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace cartelio
