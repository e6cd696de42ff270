/*
 * Stores its date as text and converts at the edges: the constructor and StampNow write through
 * FormatDate, and GetDate parses the text back on each call. The counter and flags are plain
 * values beside it.
 */
#include "Managed/Game/Services/LegacyRecordKind2.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include <cstdio>

namespace SpaceShooter
{
void LegacyRecordKind2_o::Constructor()
{
    // Gives GetDate a well-formed text to read before the first StampNow.
    dateText = FormatDate(0);
}

int32_t LegacyRecordKind2_o::get_Kind()
{
    return 2;
}

// Both arguments are ignored and the fields stay as they are.
void LegacyRecordKind2_o::Upgrade(vo::Vo2ZozString*, vo::Vo2ZozString*) {}

vo::Vo2ZozString* LegacyRecordKind2_o::FormatDate(int64_t ticks)
{
    const vo::DateTime date = vo::DateTime::FromTicks(ticks);
    // The text takes 19 characters and the terminator, so 32 bytes hold it.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.Year(), date.Month(), date.Day(),
                  date.Hour(), date.Minute(), date.Second());
    return vo::StringNew(text);
}

int64_t LegacyRecordKind2_o::GetDate()
{
    return GameUtil_o::ParseOrDefault(dateText, 0);
}

void LegacyRecordKind2_o::StampNow()
{
    // The text ends at whole seconds, so GetDate cannot return the fraction.
    dateText = FormatDate(vo::DateTime::UtcNow().Ticks());
}

int32_t LegacyRecordKind2_o::get_Counter()
{
    return counter;
}

void LegacyRecordKind2_o::AddToCounter(int32_t n)
{
    counter += n;
}

bool LegacyRecordKind2_o::GetFlag(int32_t number)
{
    return number == 1 ? flag1 : number == 2 ? flag2 : false;
}

void LegacyRecordKind2_o::SetFlag(int32_t number, bool value)
{
    if (number == 1)
        flag1 = value;
    else if (number == 2)
        flag2 = value;
}

bool LegacyRecordKind2_o::get_Flag3()
{
    return flag3;
}

void LegacyRecordKind2_o::set_Flag3(bool value)
{
    flag3 = value;
}
} // namespace SpaceShooter
