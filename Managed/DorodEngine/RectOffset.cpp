/*
 * Bridges the managed rectangle offset to the engine: each call passes the managed object to a
 * native function found by its full signature string. The sides aren't cached here, so every read
 * or write of one crosses into native code. Ownership follows from the constructor used: one path
 * has Init create the native value, the other stores a style and its pointer, and the finaliser
 * later tells them apart by whether ownerStyle is null.
 */
#include "Managed/DorodEngine/RectOffset.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void RectOffset_o::Constructor()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::Init()")(this);
}

// Init has to run first, because the setters write into the native value it provides. ownerStyle
// isn't written, so it stays null and the finaliser will release that value.
void RectOffset_o::Constructor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Constructor();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

// Init isn't called. ownerStyle must not be null here, since a null one would make the finaliser
// run Cleanup on the borrowed value.
void RectOffset_o::Constructor(vo::Vo2ZozObject* ownerStyle, intptr_t source)
{
    this->ownerStyle = ownerStyle;
    nativeRectOffset = source;
}

void RectOffset_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::Cleanup()")(this);
}

void RectOffset_o::Finalize()
{
    // The root finaliser does nothing, so a borrowed value needs no step.
    if (ownerStyle == nullptr)
        FinalizeWithNativeRelease(this, [](RectOffset_o* self) { self->Cleanup(); }, [](RectOffset_o*) {});
}

// NAME is pasted into both the method name and the signature string, so it must match the engine's
// spelling exactly.
#define RECTOFFSET_PROPERTY(NAME)                                                                        \
    int32_t RectOffset_o::get_##NAME()                                                                   \
    {                                                                                                    \
        typedef int32_t (*Native)(vo::Vo2ZozObject*);                                                    \
        return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_" #NAME "()")(this);                \
    }                                                                                                    \
    void RectOffset_o::set_##NAME(int32_t value)                                                         \
    {                                                                                                    \
        typedef void (*Native)(vo::Vo2ZozObject*, int32_t);                                              \
        VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::set_" #NAME "(System.Int32)")(this, value);    \
    }
RECTOFFSET_PROPERTY(left)
RECTOFFSET_PROPERTY(right)
RECTOFFSET_PROPERTY(top)
RECTOFFSET_PROPERTY(bottom)
#undef RECTOFFSET_PROPERTY

int32_t RectOffset_o::get_horizontal()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_horizontal()")(this);
}

int32_t RectOffset_o::get_vertical()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_vertical()")(this);
}

// rect is a by-value parameter, so the address handed to the engine is that of a local copy and
// the caller's rectangle can't change. The result comes back through the last pointer, which
// InternalCallWithResult supplies.
Rect_v RectOffset_o::Remove(Rect_v rect)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::INTERNAL_CALL_Remove(DorodEngine.RectOffset,"
                                 "DorodEngine.Rect&,DorodEngine.Rect&)"),
        static_cast<vo::Vo2ZozObject*>(this), static_cast<void*>(&rect));
}

vo::Vo2ZozString* RectOffset_o::ToString()
{
    // Read in this order: left, right, top, bottom.
    int32_t left = get_left();
    int32_t right = get_right();
    int32_t top = get_top();
    int32_t bottom = get_bottom();
    // The placeholders take the list by position, so sides 1, 2, 3, 4 give "RectOffset (l:1 r:2
    // t:3 b:4)".
    return FormatComponents(VO_LITERAL("RectOffset (l:{0} r:{1} t:{2} b:{3})"), vo::corlib::Int32(),
                            {left, right, top, bottom});
}
} // namespace DorodEngine
