#include "Managed/Game/Core/GameUtil.h"

#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
vo::Vo2ZozString* GameUtil_o::GroupThousands(int32_t n)
{
    // The text is built from the end of a buffer: each group, lowest first,
    // goes in front of what is there, three digits after a separator for an
    // inner group and without leading zeros for the leading one; one string
    // is made at the end. n <= 0 is its plain decimal text.
    char16_t buffer[16];
    char16_t* start = buffer + 16;
    if (n <= 0)
    {
        int64_t v = n;
        const bool negative = v < 0;
        if (negative)
            v = -v;
        do
        {
            *--start = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (negative)
            *--start = u'-';
        return vo::StringNewUTF16(start, static_cast<int32_t>(buffer + 16 - start));
    }
    while (n > 0)
    {
        int32_t group = n % 1000;
        n /= 1000;
        if (n > 0)
        {
            for (int i = 0; i < 3; ++i, group /= 10)
                *--start = static_cast<char16_t>(u'0' + group % 10);
            *--start = u',';
        }
        else
        {
            do
            {
                *--start = static_cast<char16_t>(u'0' + group % 10);
                group /= 10;
            } while (group > 0);
        }
    }
    return vo::StringNewUTF16(start, static_cast<int32_t>(buffer + 16 - start));
}

vo::Vo2ZozString* GameUtil_o::FormatInt(int32_t n)
{
    return vo::Format("{0:D7}", n);
}
} // namespace SpaceShooter
