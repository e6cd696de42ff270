#include "Managed/DorodEngine/Display.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
Display_Statics* DisplayStatics()
{
    return VO_STATICS_OF(Display_o, Display_Statics);
}

Display_o* NewDisplay(intptr_t handle)
{
    auto* display = static_cast<Display_o*>(vo::ObjectNewChecked(Display_o::vo_Class()));
    Display__ctorIntPtr(display, handle);
    return display;
}

void Display_ClassConstructor()
{
    auto* statics = static_cast<Display_Statics*>(Display_o::vo_Class()->staticFields);
    auto* displays = vo::Array<Display_o*>::New(1);
    displays->Data()[0] = NewDisplay(0);
    statics->displays = displays;
    statics->_mainDisplay = displays->Data()[0];
    statics->onDisplaysUpdated = nullptr;
}

void Display_Hook(vo::ClassInfo* klass)
{
    klass->cctor = &Display_ClassConstructor;
}

void DisplaysUpdatedDelegate__ctor(Display_DisplaysUpdatedDelegate_o* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void DisplaysUpdatedDelegate_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = Display_o::vo_Class();
}

typedef void (*DisplayExtNative)(intptr_t, int32_t*, int32_t*);
// The width (first) or height of a size native, from zeroed integers.
int32_t DisplayExtent(DisplayExtNative native, Display_o* self, bool height)
{
    int32_t w = 0;
    int32_t h = 0;
    native(vo::NullCheck(self)->nativeDisplay, &w, &h);
    return height ? h : w;
}
} // namespace

void Display_DisplaysUpdatedDelegate_Invoke(Display_DisplaysUpdatedDelegate_o* self)
{
    vo::DelegateInvoke(vo::NullCheck(self), nullptr);
}

vo::Vo2ZozObject* Display_DisplaysUpdatedDelegate_BeginInvoke(Display_DisplaysUpdatedDelegate_o* self,
                                                              vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object)
{
    return vo::DelegateBeginInvoke(self, nullptr, 0, callback, object);
}

void Display_DisplaysUpdatedDelegate_EndInvoke(Display_DisplaysUpdatedDelegate_o* self, vo::Vo2ZozObject* result)
{
    vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
}

void Display__ctor(Display_o* self)
{
    vo::NullCheck(self)->nativeDisplay = 0;
}

void Display__ctorIntPtr(Display_o* self, intptr_t nativeDisplay)
{
    vo::NullCheck(self)->nativeDisplay = nativeDisplay;
}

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

vo::Array<Display_o*>* Display_get_displays()
{
    return static_cast<vo::Array<Display_o*>*>(DisplayStatics()->displays);
}

Display_o* Display_get_main()
{
    return DisplayStatics()->_mainDisplay;
}

int32_t Display_get_renderingWidth(Display_o* self)
{
    return DisplayExtent(&Display_GetRenderingExtImpl, self, false);
}

int32_t Display_get_renderingHeight(Display_o* self)
{
    return DisplayExtent(&Display_GetRenderingExtImpl, self, true);
}

int32_t Display_get_systemWidth(Display_o* self)
{
    return DisplayExtent(&Display_GetSystemExtImpl, self, false);
}

int32_t Display_get_systemHeight(Display_o* self)
{
    return DisplayExtent(&Display_GetSystemExtImpl, self, true);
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

void Display_add_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value)
{
    AtomicCombineDelegate(&DisplayStatics()->onDisplaysUpdated, value);
}

void Display_remove_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value)
{
    AtomicRemoveDelegate(&DisplayStatics()->onDisplaysUpdated, value);
}

void Display_RecreateDisplayList(vo::Array<intptr_t>* nativeDisplay)
{
    const uintptr_t count = vo::ArrayLength(vo::NullCheck(nativeDisplay));
    auto* displays = vo::Array<Display_o*>::New(intptr_t(count));
    for (uintptr_t i = 0; i < count; ++i)
        displays->Data()[i] = NewDisplay(nativeDisplay->Data()[i]);
    Display_Statics* statics = DisplayStatics();
    statics->displays = displays;
    statics->_mainDisplay = displays->At(0);
}

void Display_FireDisplaysUpdated()
{
    if (Display_DisplaysUpdatedDelegate_o* slot = DisplayStatics()->onDisplaysUpdated)
        Display_DisplaysUpdatedDelegate_Invoke(slot);
}

#define DISPLAY_METHODS(METHOD)                                                                           \
    METHOD(.ctor, Display__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                              \
    METHOD(.ctor, Display__ctorIntPtr, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(get_renderingWidth, Display_get_renderingWidth, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(get_renderingHeight, Display_get_renderingHeight, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(get_systemWidth, Display_get_systemWidth, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(get_systemHeight, Display_get_systemHeight, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(RelativeMouseAt, Display_RelativeMouseAt, vo::kMethodPublic | vo::kMethodStatic)               \
    METHOD(get_displays, Display_get_displays, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_main, Display_get_main, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)    \
    METHOD(RecreateDisplayList, Display_RecreateDisplayList, vo::kMethodPrivate | vo::kMethodStatic)      \
    METHOD(FireDisplaysUpdated, Display_FireDisplaysUpdated, vo::kMethodPrivate | vo::kMethodStatic)      \
    METHOD(add_onDisplaysUpdated, Display_add_onDisplaysUpdated,                                          \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                \
    METHOD(remove_onDisplaysUpdated, Display_remove_onDisplaysUpdated,                                    \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                \
    METHOD(GetSystemExtImpl, Display_GetSystemExtImpl, vo::kMethodPrivate | vo::kMethodStatic)            \
    METHOD(GetRenderingExtImpl, Display_GetRenderingExtImpl, vo::kMethodPrivate | vo::kMethodStatic)      \
    METHOD(RelativeMouseAtImpl, Display_RelativeMouseAtImpl, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Display_o, Display_Statics, kCoreModuleAssembly, "DorodEngine", "Display", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_DISPLAY_FIELDS, DISPLAY_METHODS, &Display_Hook)
#undef DISPLAY_METHODS

#define DISPLAYSUPDATEDDELEGATE_METHODS(METHOD)                                                           \
    METHOD(.ctor, DisplaysUpdatedDelegate__ctor, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(Invoke, Display_DisplaysUpdatedDelegate_Invoke, vo::kMethodPublic | vo::kMethodVirtual)        \
    METHOD(BeginInvoke, Display_DisplaysUpdatedDelegate_BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(EndInvoke, Display_DisplaysUpdatedDelegate_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Display_DisplaysUpdatedDelegate_o, vo::NoStatics, kCoreModuleAssembly, "", "DisplaysUpdatedDelegate",
                vo::corlib::MulticastDelegateBase, vo::kClassNestedPublic | vo::kClassSealed, VO_NO_FIELDS,
                DISPLAYSUPDATEDDELEGATE_METHODS, &DisplaysUpdatedDelegate_Hook)
#undef DISPLAYSUPDATEDDELEGATE_METHODS
} // namespace DorodEngine
