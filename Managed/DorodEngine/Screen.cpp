#include "Managed/DorodEngine/Screen.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t Screen_get_width()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_width()")();
}

int32_t Screen_get_height()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_height()")();
}

float Screen_get_dpi()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_dpi()")();
}

bool Screen_get_fullScreen()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Screen::get_fullScreen()")());
}

void Screen_set_fullScreen(bool value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Screen::set_fullScreen(System.Boolean)")(ToInternalBool(value));
}

void Screen_set_orientation(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Screen::set_orientation(DorodEngine.ScreenOrientation)")(value);
}

#define SCREEN_METHODS(METHOD) \
    METHOD(get_width, Screen_get_width, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_height, Screen_get_height, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_dpi, Screen_get_dpi, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_fullScreen, Screen_get_fullScreen, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_fullScreen, Screen_set_fullScreen, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_orientation, Screen_set_orientation, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Screen_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Screen", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, SCREEN_METHODS, nullptr)
} // namespace DorodEngine
