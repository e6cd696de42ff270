#include "Managed/Game/Core/GameUtil.h"

#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
vo::Vo2ZozString* GameUtil_o::GroupThousands(int32_t n)
{
    if (n <= 0)
        return vo::Format("{0}", n);
    vo::Vo2ZozString* text = VO_LITERAL("");
    while (n > 0)
    {
        const int32_t group = n % 1000;
        n /= 1000;
        text = n > 0 ? vo::Format(",{0:D3}{1}", group, text) : vo::Format("{0}{1}", group, text);
    }
    return text;
}

vo::Vo2ZozString* GameUtil_o::FormatInt(int32_t n)
{
    return vo::Format("{0:D7}", n);
}
} // namespace SpaceShooter
