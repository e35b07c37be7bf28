#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cartelio {

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

long long ReadNumberText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const qsizetype integerEnd = i;
    // Digits on both sides of the point are counted together: ".5" has one and goes on, "-." has
    // none and gives 0.
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        digits += i - fractionStart;
    }
    if (digits == 0)
        return 0;
    // Lies below the long long maximum of about 9.22e18, so the casts and llround below cannot
    // overflow.
    constexpr double kLimit = 9.0e18;
    bool ok = false;
    double value = text.mid(start, i - start).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        // The syntax was checked above, so the conversion fails only on a magnitude
        // beyond double's range: an integer part of hundreds of digits, or a fraction
        // so small that it is 0.
        const QStringView integer = text.mid(digitsStart, integerEnd - digitsStart);
        // Without a digit 1 to 9 before the point the magnitude was too small, not too large.
        if (std::none_of(integer.begin(), integer.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
            return 0;
        value = text[start] == u'-' ? -kLimit : kLimit;
    }
    if (value >= kLimit)
        return static_cast<long long>(kLimit);
    if (value <= -kLimit)
        return -static_cast<long long>(kLimit);
    return std::llround(value);
}

std::int32_t ReadNumberText32(QStringView text)
{
    const long long value = ReadNumberText(text);
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

QString WriteNumberText(long long value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

} // namespace cartelio
