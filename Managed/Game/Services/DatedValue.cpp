/*
 * Keeps an object with its date as text, made from ticks once; each read of the date parses that
 * text anew, so its fallback follows the clock.
 */
#include "Managed/Game/Services/DatedValue.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
void DatedValue_o::Constructor(vo::Vo2ZozObject* theValue, int64_t dateTicks)
{
    value = theValue;
    dateText = vo::DateTime::FromTicks(dateTicks).ToString();
}

vo::Vo2ZozObject* DatedValue_o::get_Value()
{
    return value;
}

int64_t DatedValue_o::get_Date()
{
    return GameUtil_o::ParseOrDefault(dateText, vo::DateTime::Now().Ticks());
}
} // namespace SpaceShooter
