/*
 * Writes a tick count as text and reads such text back into ticks. Both directions work on an
 * unsigned magnitude and treat the sign separately. The parser moves one index through the trimmed
 * text, and the character after the first number decides whether that number meant days or hours.
 * Ranges are checked before the output is written, so a failed parse leaves it unchanged.
 */
#include "Managed/Game/Save/TimeSpanText.h"

#include "Platform/ScriptingRuntime/VoDateTime.h"

#include <climits>
#include <cstdio>
#include <string>

namespace SpaceShooter
{
namespace
{
bool TimeSpanSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Digits at i (at least one, at most maxDigits), their value.
bool TimeSpanNumber(const char16_t* chars, int32_t length, int32_t& i, int32_t maxDigits, uint64_t* value)
{
    int32_t start = i;
    uint64_t v = 0;
    while (i < length && chars[i] >= u'0' && chars[i] <= u'9')
    {
        // The limit counts digits, not value: with maxDigits 2, "007" fails although it is only 7.
        // It also keeps v far from overflow.
        if (i - start >= maxDigits)
            return false;
        v = v * 10 + static_cast<uint64_t>(chars[i] - u'0');
        ++i;
    }
    *value = v;
    return i > start;
}
} // namespace

vo::Vo2ZozString* TimeSpanText(int64_t ticks)
{
    // Negating as unsigned stays defined for INT64_MIN, where a signed negation would overflow.
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    uint64_t perDay = static_cast<uint64_t>(vo::kTicksPerDay);
    uint64_t perSecond = static_cast<uint64_t>(vo::kTicksPerSecond);
    uint64_t days = magnitude / perDay;
    uint64_t rest = magnitude % perDay;
    uint64_t seconds = rest / perSecond;
    uint64_t fraction = rest % perSecond;
    char text[64];
    int n = 0;
    if (ticks < 0)
        text[n++] = '-';
    if (days != 0)
        n += std::snprintf(text + n, sizeof(text) - static_cast<size_t>(n), "%llu.",
                           static_cast<unsigned long long>(days));
    n += std::snprintf(text + n, sizeof(text) - static_cast<size_t>(n), "%02llu:%02llu:%02llu",
                       static_cast<unsigned long long>(seconds / 3600),
                       static_cast<unsigned long long>(seconds / 60 % 60),
                       static_cast<unsigned long long>(seconds % 60));
    // The fraction is already in ticks, so seven padded digits show it exactly: -15000000 ticks
    // gives "-00:00:01.5000000".
    if (fraction != 0)
        n += std::snprintf(text + n, sizeof(text) - static_cast<size_t>(n), ".%07llu",
                           static_cast<unsigned long long>(fraction));
    return vo::StringNewLength(text, static_cast<size_t>(n));
}

bool TryParseTimeSpanText(const vo::Vo2ZozString* text, int64_t* ticks)
{
    if (text == nullptr)
        return false;
    const char16_t* chars = text->chars;
    int32_t length = text->length;
    int32_t i = 0;
    while (i < length && TimeSpanSpace(chars[i]))
        ++i;
    while (length > i && TimeSpanSpace(chars[length - 1]))
        --length;
    // The sign must touch the first digit, because spaces are skipped only before it.
    bool negative = i < length && chars[i] == u'-';
    if (negative)
        ++i;
    uint64_t first = 0;
    // Eight digits are allowed because this may be a day count; if it turns out to be hours, the
    // range check below rejects anything over 23.
    if (!TimeSpanNumber(chars, length, i, 8, &first))
        return false;
    uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    // A lone number is days: "25" is 25 days, while "25:00" fails as hours.
    if (i == length)
        days = first;
    else
    {
        if (chars[i] == u'.')
        {
            days = first;
            ++i;
            if (!TimeSpanNumber(chars, length, i, 2, &hours))
                return false;
        }
        else
            hours = first;
        if (i >= length || chars[i] != u':')
            return false;
        ++i;
        if (!TimeSpanNumber(chars, length, i, 2, &minutes))
            return false;
        if (i < length && chars[i] == u':')
        {
            ++i;
            if (!TimeSpanNumber(chars, length, i, 2, &seconds))
                return false;
            if (i < length && chars[i] == u'.')
            {
                ++i;
                int32_t start = i;
                if (!TimeSpanNumber(chars, length, i, 7, &fraction))
                    return false;
                // Pads to seven digits so that the value is in ticks: ".5" reads as 5 and becomes
                // 5000000.
                for (int32_t digits = i - start; digits < 7; ++digits)
                    fraction *= 10;
            }
        }
        if (i != length || hours > 23 || minutes > 59 || seconds > 59)
            return false;
    }
    // The longest span has 10675199 days: beyond that no sum is taken.
    if (days > 10675199)
        return false;
    // With days capped and the rest below one day, this sum cannot wrap in 64 unsigned bits, so
    // the comparison after it is reliable.
    uint64_t total = days * static_cast<uint64_t>(vo::kTicksPerDay) +
                     (hours * 3600 + minutes * 60 + seconds) * static_cast<uint64_t>(vo::kTicksPerSecond) + fraction;
    if (total > static_cast<uint64_t>(INT64_MAX))
        return false;
    *ticks = negative ? -static_cast<int64_t>(total) : static_cast<int64_t>(total);
    return true;
}
} // namespace SpaceShooter
