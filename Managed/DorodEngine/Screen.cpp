/*
 * Asks the engine for the screen's size, density and full-screen state, and hands it requests to
 * change the mode or orientation. All calls are static and nothing is stored here, so a value read
 * earlier may be out of date.
 */
#include "Managed/DorodEngine/Screen.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t Screen_o::get_width()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_width()")();
}

int32_t Screen_o::get_height()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_height()")();
}

float Screen_o::get_dpi()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_dpi()")();
}

bool Screen_o::get_fullScreen()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_fullScreen()")());
}

void Screen_o::set_fullScreen(bool value)
{
    typedef void (*Native)(int32_t);
    // The native takes a 32-bit integer, so the bool is converted first.
    VO_INTERNAL_CALL(Native, "DorodEngine.Screen::set_fullScreen(System.Boolean)")(ToInternalBool(value));
}

void Screen_o::set_orientation(int32_t value)
{
    typedef void (*Native)(int32_t);
    // The orientation goes through as a bare integer, with no check that it is a known value.
    VO_INTERNAL_CALL(Native, "DorodEngine.Screen::set_orientation(DorodEngine.ScreenOrientation)")(value);
}
} // namespace DorodEngine
