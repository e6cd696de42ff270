// The class library's constant time-span text ("[-][d.]hh:mm:ss[.fffffff]")
// and its parse, as the saved play time uses them.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstdint>

namespace SpaceShooter
{
vo::Vo2ZozString* TimeSpanText(int64_t ticks);
// [ws][-]d or [ws][-][d.]hh:mm[:ss[.fffffff]][ws] (hours below 24, minutes
// and seconds below 60, up to seven fraction digits); false for anything
// else, null included, or a value beyond the range.
bool TryParseTimeSpanText(const vo::Vo2ZozString* text, int64_t* ticks);
} // namespace SpaceShooter
