#include "Managed/DorodEngine/Display.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Display_GetSystemExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h)
{
    typedef void (*Native)(intptr_t, int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay, w, h);
}

void Display_GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h)
{
    typedef void (*Native)(intptr_t, int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay, w, h);
}

int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry)
{
    typedef int32_t (*Native)(int32_t, int32_t, int32_t*, int32_t*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(x, y, rx, ry);
}

namespace
{
void Display_ClassConstructor()
{
    auto* statics = static_cast<Display_Statics*>(Display_o::vo_Class()->staticFields);
    auto* displays = vo::Array<Display_o*>::New(1);
    displays->Data()[0] = static_cast<Display_o*>(vo::ObjectNewChecked(Display_o::vo_Class()));
    statics->displays = displays;
}

void Display_Hook(vo::ClassInfo* klass)
{
    klass->cctor = &Display_ClassConstructor;
}
} // namespace

vo::Array<Display_o*>* Display_get_displays()
{
    return static_cast<vo::Array<Display_o*>*>(VO_STATICS_OF(Display_o, Display_Statics)->displays);
}

int32_t Display_get_systemWidth(Display_o* self)
{
    int32_t w = 0;
    int32_t h = 0;
    Display_GetSystemExtImpl(vo::NullCheck(self)->nativeDisplay, &w, &h);
    return w;
}

int32_t Display_get_systemHeight(Display_o* self)
{
    int32_t w = 0;
    int32_t h = 0;
    Display_GetSystemExtImpl(vo::NullCheck(self)->nativeDisplay, &w, &h);
    return h;
}

Vector3_v Display_RelativeMouseAt(Vector3_v inputMouseCoordinates)
{
    int32_t rx = 0;
    int32_t ry = 0;
    const int32_t display = Display_RelativeMouseAtImpl(vo::ConvertToInt32(inputMouseCoordinates.x),
                                                        vo::ConvertToInt32(inputMouseCoordinates.y), &rx, &ry);
    Vector3_v result;
    result.x = float(rx);
    result.y = float(ry);
    result.z = float(display);
    return result;
}

#define DISPLAY_METHODS(METHOD) \
    METHOD(get_displays, Display_get_displays, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_systemWidth, Display_get_systemWidth, vo::kMethodPublic) \
    METHOD(get_systemHeight, Display_get_systemHeight, vo::kMethodPublic) \
    METHOD(RelativeMouseAt, Display_RelativeMouseAt, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetSystemExtImpl, Display_GetSystemExtImpl, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(GetRenderingExtImpl, Display_GetRenderingExtImpl, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(RelativeMouseAtImpl, Display_RelativeMouseAtImpl, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Display_o, Display_Statics, kCoreModuleAssembly, "DorodEngine", "Display", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_DISPLAY_FIELDS, DISPLAY_METHODS, &Display_Hook)
} // namespace DorodEngine
