// DorodEngine.Screen: the screen's size and the requests scripts make of it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Screen_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

int32_t Screen_get_width();
int32_t Screen_get_height();
float Screen_get_dpi();
bool Screen_get_fullScreen();
// Records a request only when it changes the pending (or present) state.
void Screen_set_fullScreen(bool value);
void Screen_set_orientation(int32_t value);
} // namespace DorodEngine
