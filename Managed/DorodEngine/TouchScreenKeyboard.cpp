/*
 * Passes the managed keyboard's members on to the engine's native functions and adds the little
 * logic that lives on the managed side. The Open forms end in the seven-argument one, which
 * allocates the object and runs Constructor; that packs the options into a record for the native
 * helper. Instance members hand the object itself to the native function as first argument, while
 * the static ones pass none. Booleans cross the native boundary as int32_t and are converted on
 * the way in and out. Finalize ends the object's life through Destroy.
 */
#include "Managed/DorodEngine/TouchScreenKeyboard.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
// The type and options travel in one record passed by address, the strings as separate arguments.
// The native side sees the record as a bare pointer, so its field order and widths are part of the
// call's contract.
void TouchScreenKeyboard_o::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments_v* arguments, vo::Vo2ZozString* text,
    vo::Vo2ZozString* textPlaceholder)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native,
                     "DorodEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(DorodEngine."
                     "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")
    (this, static_cast<void*>(arguments), text, textPlaceholder);
}

void TouchScreenKeyboard_o::Destroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::Destroy()")(this);
}

vo::Vo2ZozString* TouchScreenKeyboard_o::get_text()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_text()")(this);
}

void TouchScreenKeyboard_o::set_text(vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_text(System.String)")(this, value);
}

// Static, so the setting isn't tied to one keyboard object and can be made before any is opened.
void TouchScreenKeyboard_o::set_hideInput(bool value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(ToInternalBool(value));
}

bool TouchScreenKeyboard_o::get_active()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_active()")(this));
}

void TouchScreenKeyboard_o::set_active(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_active(System.Boolean)")
    (this, ToInternalBool(value));
}

bool TouchScreenKeyboard_o::get_done()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_done()")(this));
}

bool TouchScreenKeyboard_o::get_wasCanceled()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_wasCanceled()")(this));
}

bool TouchScreenKeyboard_o::get_canGetSelection()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_canGetSelection()")());
}

void TouchScreenKeyboard_o::GetSelectionInternal(int32_t* start, int32_t* length)
{
    typedef void (*Native)(int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)")(start, length);
}

// Type 5 with autocorrection and multiline on, secure and alert off, becomes the record 5, 1, 1,
// 0, 0. The record is a local, so its address is good only until the helper returns.
void TouchScreenKeyboard_o::Constructor(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                        bool multiline, bool secure, bool alert, vo::Vo2ZozString* textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments_v arguments;
    // The record's field is unsigned: a negative type would arrive wrapped, -1 as 4294967295.
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

// Allocation and construction are separate steps: the object exists first, then the thunk runs
// Constructor on it, which is where the native keyboard is asked for.
TouchScreenKeyboard_o* TouchScreenKeyboard_o::Open(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                   bool multiline, bool secure, bool alert,
                                                   vo::Vo2ZozString* textPlaceholder)
{
    TouchScreenKeyboard_o* keyboard =
        static_cast<TouchScreenKeyboard_o*>(vo::ObjectNewChecked(TouchScreenKeyboard_o::vo_Class()));
    vo::ConstructorThunk<&TouchScreenKeyboard_o::Constructor>::Call(keyboard, text, keyboardType, autocorrection,
                                                                    multiline, secure, alert, textPlaceholder);
    return keyboard;
}

TouchScreenKeyboard_o* TouchScreenKeyboard_o::Open(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                   bool multiline, bool secure)
{
    return TouchScreenKeyboard_o::Open(text, keyboardType, autocorrection, multiline, secure, false, VO_LITERAL(""));
}

// Calls the seven-argument form directly rather than through the five-argument one, so a changed
// default has to be made in both.
TouchScreenKeyboard_o* TouchScreenKeyboard_o::Open(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                   bool multiline)
{
    return TouchScreenKeyboard_o::Open(text, keyboardType, autocorrection, multiline, false, false, VO_LITERAL(""));
}

// Takes the code as a parameter, so it can be asked about a platform other than the running one. A
// code not listed, negative ones included, answers false: 8 gives true, 9 false.
bool TouchScreenKeyboard_IsSupportedPlatform(int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

// The platform is asked for on each call and the answer isn't kept.
bool TouchScreenKeyboard_o::get_isSupported()
{
    return TouchScreenKeyboard_IsSupportedPlatform(Application_o::platform());
}

// The native function takes no object, so the result doesn't depend on which keyboard is asked.
// The range starts as (0, 0), which is what the caller gets if the native side writes nothing.
IntegerRange_v TouchScreenKeyboard_o::get_selection()
{
    (void)this;
    IntegerRange_v range;
    range.start = 0;
    range.length = 0;
    TouchScreenKeyboard_o::GetSelectionInternal(&range.start, &range.length);
    return range;
}

// The first callback releases the native keyboard; the second, in the base finaliser's place, has
// nothing to do. Nothing here records that it ran, so a second Finalize calls Destroy again.
void TouchScreenKeyboard_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](TouchScreenKeyboard_o* k) { k->Destroy(); }, [](TouchScreenKeyboard_o*) {});
}
} // namespace DorodEngine
