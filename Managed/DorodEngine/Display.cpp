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

#define DISPLAY_METHODS(METHOD) \
    METHOD(GetSystemExtImpl, Display_GetSystemExtImpl, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(GetRenderingExtImpl, Display_GetRenderingExtImpl, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(RelativeMouseAtImpl, Display_RelativeMouseAtImpl, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Display_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Display", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DISPLAY_METHODS, nullptr)
} // namespace DorodEngine
