/*
 * Keeps the managed list of displays and asks the engine for their sizes. The class constructor
 * starts the list with one display of handle 0, and RecreateDisplayList later swaps in a new list.
 * Replacing the list does not notify subscribers: FireDisplaysUpdated is a separate call, to be
 * made afterwards.
 */
#include "Managed/DorodEngine/Display.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
Display_o* NewDisplay(intptr_t handle)
{
    auto* display = static_cast<Display_o*>(vo::ObjectNewChecked(Display_o::vo_Class()));
    // The class has two constructors, so the cast picks the one that takes a handle.
    vo::ConstructorThunk<static_cast<void (Display_o::*)(intptr_t)>(&Display_o::Constructor)>::Call(display, handle);
    return display;
}

void Display_ClassConstructor()
{
    auto* statics = static_cast<Display_o::vo_Statics*>(Display_o::vo_Class()->staticFields);
    auto* displays = vo::Array<Display_o*>::New(1);
    // The list entry and the main display are one and the same object.
    displays->Data()[0] = NewDisplay(0);
    statics->displays = displays;
    statics->_mainDisplay = displays->Data()[0];
    statics->onDisplaysUpdated = nullptr;
}

typedef void (*DisplayExtNative)(intptr_t, int32_t*, int32_t*);
// The width (first) or height of a size native, from zeroed integers.
int32_t DisplayExtent(DisplayExtNative native, Display_o* self, bool height)
{
    int32_t w = 0;
    int32_t h = 0;
    // The native call fills in both extents and one is thrown away, so reading width and height
    // costs two calls. An extent left unwritten stays 0.
    native(self->nativeDisplay, &w, &h);
    return height ? h : w;
}
} // namespace

void DisplayNested::DisplaysUpdatedDelegate_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = Display_o::vo_Class();
}

void Display_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Display_ClassConstructor;
}

void Display_o::Constructor()
{
    nativeDisplay = 0;
}

void Display_o::Constructor(intptr_t handle)
{
    nativeDisplay = handle;
}

void Display_o::GetSystemExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h)
{
    typedef void (*Native)(intptr_t, int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay, w, h);
}

void Display_o::GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h)
{
    typedef void (*Native)(intptr_t, int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(nativeDisplay, w, h);
}

vo::Array<Display_o*>* Display_o::get_displays()
{
    // The field has the plain array type. The cast holds because both places here that set it
    // store an array of Display.
    return static_cast<vo::Array<Display_o*>*>(vo_GetStatics()->displays);
}

Display_o* Display_o::get_main()
{
    return vo_GetStatics()->_mainDisplay;
}

int32_t Display_o::get_renderingWidth()
{
    return DisplayExtent(&GetRenderingExtImpl, this, false);
}

int32_t Display_o::get_renderingHeight()
{
    return DisplayExtent(&GetRenderingExtImpl, this, true);
}

int32_t Display_o::get_systemWidth()
{
    return DisplayExtent(&GetSystemExtImpl, this, false);
}

int32_t Display_o::get_systemHeight()
{
    return DisplayExtent(&GetSystemExtImpl, this, true);
}

void Display_o::add_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value)
{
    AtomicCombineDelegate(&vo_GetStatics()->onDisplaysUpdated, value);
}

void Display_o::remove_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value)
{
    AtomicRemoveDelegate(&vo_GetStatics()->onDisplaysUpdated, value);
}

void Display_o::RecreateDisplayList(vo::Array<intptr_t>* nativeDisplay)
{
    // A null array raises before any static changes, so the old list stays.
    const uintptr_t count = vo::ArrayLength(vo::NullCheck(nativeDisplay));
    auto* displays = vo::Array<Display_o*>::New(intptr_t(count));
    for (uintptr_t i = 0; i < count; ++i)
        displays->Data()[i] = NewDisplay(nativeDisplay->Data()[i]);
    // The list is published only after it is filled, so readers do not see empty slots. Handles 7
    // and 9 give two new displays, with the one for 7 as main; objects from the old list are not
    // reused.
    vo_Statics* statics = vo_GetStatics();
    statics->displays = displays;
    statics->_mainDisplay = displays->At(0);
}

void Display_o::FireDisplaysUpdated()
{
    // The slot is read once into a local, so an unsubscribe between the test and the call cannot
    // turn it null.
    if (Display_DisplaysUpdatedDelegate_o* slot = vo_GetStatics()->onDisplaysUpdated)
        slot->Invoke();
}
} // namespace DorodEngine
