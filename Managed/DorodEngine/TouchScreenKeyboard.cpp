#include "Managed/DorodEngine/TouchScreenKeyboard.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_o* self, TouchScreenKeyboard_InternalConstructorHelperArguments_v* arguments, vo::Vo2ZozString* text, vo::Vo2ZozString* textPlaceholder)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(DorodEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")(self, static_cast<void*>(arguments), text, textPlaceholder);
}

void TouchScreenKeyboard_Destroy(TouchScreenKeyboard_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::Destroy()")(self);
}

vo::Vo2ZozString* TouchScreenKeyboard_get_text(TouchScreenKeyboard_o* self)
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_text()")(self);
}

void TouchScreenKeyboard_set_text(TouchScreenKeyboard_o* self, vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_text(System.String)")(self, value);
}

void TouchScreenKeyboard_set_hideInput(bool value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(ToInternalBool(value));
}

bool TouchScreenKeyboard_get_active(TouchScreenKeyboard_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_active()")(self));
}

void TouchScreenKeyboard_set_active(TouchScreenKeyboard_o* self, bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::set_active(System.Boolean)")(self, ToInternalBool(value));
}

bool TouchScreenKeyboard_get_done(TouchScreenKeyboard_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_done()")(self));
}

bool TouchScreenKeyboard_get_wasCanceled(TouchScreenKeyboard_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_wasCanceled()")(self));
}

bool TouchScreenKeyboard_get_canGetSelection()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::get_canGetSelection()")());
}

void TouchScreenKeyboard_GetSelectionInternal(int32_t* start, int32_t* length)
{
    typedef void (*Native)(int32_t*, int32_t*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)")(start, length);
}

void TouchScreenKeyboard__ctor(TouchScreenKeyboard_o* self, vo::Vo2ZozString* text, int32_t keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               vo::Vo2ZozString* textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments_v arguments;
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(self, &arguments, text, textPlaceholder);
}

TouchScreenKeyboard_o* TouchScreenKeyboard_Open(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                bool multiline, bool secure, bool alert,
                                                vo::Vo2ZozString* textPlaceholder)
{
    TouchScreenKeyboard_o* keyboard =
        static_cast<TouchScreenKeyboard_o*>(vo::ObjectNewChecked(TouchScreenKeyboard_o::vo_Class()));
    TouchScreenKeyboard__ctor(keyboard, text, keyboardType, autocorrection, multiline, secure, alert,
                              textPlaceholder);
    return keyboard;
}

TouchScreenKeyboard_o* TouchScreenKeyboard_Open5(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                 bool multiline, bool secure)
{
    return TouchScreenKeyboard_Open(text, keyboardType, autocorrection, multiline, secure, false, VO_LITERAL(""));
}

TouchScreenKeyboard_o* TouchScreenKeyboard_Open4(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                 bool multiline)
{
    return TouchScreenKeyboard_Open(text, keyboardType, autocorrection, multiline, false, false, VO_LITERAL(""));
}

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

bool TouchScreenKeyboard_get_isSupported()
{
    return TouchScreenKeyboard_IsSupportedPlatform(Application_o::platform());
}

IntegerRange_v TouchScreenKeyboard_get_selection(TouchScreenKeyboard_o* self)
{
    (void)self;
    IntegerRange_v range;
    range.start = 0;
    range.length = 0;
    TouchScreenKeyboard_GetSelectionInternal(&range.start, &range.length);
    return range;
}

void TouchScreenKeyboard_Finalize(TouchScreenKeyboard_o* self)
{
    FinalizeWithNativeRelease(self, &TouchScreenKeyboard_Destroy, [](TouchScreenKeyboard_o*) {});
}

VO_DEFINE_CLASS(TouchScreenKeyboard_InternalConstructorHelperArguments_v, vo::NoStatics, kCoreModuleAssembly,
                "DorodEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments", vo::ValueTypeParent,
                vo::kClassSealed, DORODENGINE_KEYBOARDARGUMENTS_FIELDS, VO_NO_METHODS, nullptr)

#define TOUCHSCREENKEYBOARD_METHODS(METHOD) \
    METHOD(TouchScreenKeyboard_InternalConstructorHelper, TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper, vo::kMethodPrivate) \
    METHOD(Destroy, TouchScreenKeyboard_Destroy, vo::kMethodPrivate) \
    METHOD(get_text, TouchScreenKeyboard_get_text, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_text, TouchScreenKeyboard_set_text, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_hideInput, TouchScreenKeyboard_set_hideInput, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_active, TouchScreenKeyboard_get_active, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_active, TouchScreenKeyboard_set_active, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_done, TouchScreenKeyboard_get_done, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_wasCanceled, TouchScreenKeyboard_get_wasCanceled, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_canGetSelection, TouchScreenKeyboard_get_canGetSelection, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetSelectionInternal, TouchScreenKeyboard_GetSelectionInternal, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(.ctor, TouchScreenKeyboard__ctor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(Open, TouchScreenKeyboard_Open, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Open, TouchScreenKeyboard_Open5, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Open, TouchScreenKeyboard_Open4, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_isSupported, TouchScreenKeyboard_get_isSupported, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_selection, TouchScreenKeyboard_get_selection, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(Finalize, TouchScreenKeyboard_Finalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(TouchScreenKeyboard_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TouchScreenKeyboard", vo::ObjectParent,
                vo::kClassPublic, DORODENGINE_TOUCHSCREENKEYBOARD_FIELDS, TOUCHSCREENKEYBOARD_METHODS, nullptr)
} // namespace DorodEngine
