/*
 * Keeps the date as text and compares it as ticks: GetDateTicks does the parsing for both
 * NormalizeDate and KeepLater, so an unreadable date counts as 0 in each.
 */
#include "Managed/Game/Save/DatedRecord.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
int64_t DatedRecord_o::GetDateTicks()
{
    return GameUtil_o::ParseOrDefault(dateText, 0);
}

void DatedRecord_o::NormalizeDate()
{
    dateText = vo::DateTime::FromTicks(GetDateTicks()).ToString();
}

void DatedRecord_o::KeepLater(DatedRecord_o* other)
{
    // On equal dates this record stays. Two unreadable texts give 0 <= 0 and change nothing, while
    // any positive date replaces an unreadable one.
    if (other == nullptr || other->GetDateTicks() <= GetDateTicks())
        return;
    dateText = other->dateText;
    dayIndex = other->dayIndex;
    value = other->value;
    countA = other->countA;
    countB = other->countB;
}

void DatedRecord_o::Log()
{
    GameLog_o::Log(vo::Format("DatedRecord date: {0}", dateText));
    GameLog_o::Log(vo::Format("DatedRecord dayIndex: {0}", dayIndex));
    GameLog_o::Log(vo::Format("DatedRecord value: {0}", value));
    GameLog_o::Log(vo::Format("DatedRecord countA: {0}", countA));
    GameLog_o::Log(vo::Format("DatedRecord countB: {0}", countB));
}
} // namespace SpaceShooter
