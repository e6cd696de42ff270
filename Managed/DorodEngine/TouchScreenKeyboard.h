// DorodEngine.TouchScreenKeyboard: a managed handle of the on-screen keyboard
// the shell shows. Its one field is the keyboard holder's address; without a
// holder it reads as an inactive, unfinished keyboard with empty text.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IntegerRange.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// The constructor's argument record: the keyboard type, then four options.
VO_MANAGED_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassSealed,
    FIELD(Public, uint32_t, keyboardType),
    FIELD(Public, uint32_t, autocorrection),
    FIELD(Public, uint32_t, multiline),
    FIELD(Public, uint32_t, secure),
    FIELD(Public, uint32_t, alert));

VO_MANAGED_CLASS(TouchScreenKeyboard, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, intptr_t, m_Ptr),
    METHOD(Private, void, TouchScreenKeyboard_InternalConstructorHelper,
           (TouchScreenKeyboard_InternalConstructorHelperArguments_v* arguments, vo::Vo2ZozString* text,
            vo::Vo2ZozString* textPlaceholder)),
    METHOD(Private, void, Destroy, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    METHOD(Public | SpecialName, void, set_text, (vo::Vo2ZozString* value)),
    STATIC_METHOD(Public | SpecialName, void, set_hideInput, (bool value)),
    METHOD(Public | SpecialName, bool, get_active, ()),
    METHOD(Public | SpecialName, void, set_active, (bool value)),
    METHOD(Public | SpecialName, bool, get_done, ()),
    METHOD(Public | SpecialName, bool, get_wasCanceled, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_canGetSelection, ()),
    STATIC_METHOD(Private, void, GetSelectionInternal, (int32_t* start, int32_t* length)),
    // Opens the shell's keyboard with the text, the type, the four options and
    // the placeholder.
    CTOR(Public,
         (vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
          vo::Vo2ZozString* textPlaceholder)),
    // A new keyboard object, constructed as above.
    STATIC_METHOD(Public, TouchScreenKeyboard_o*, Open,
                  (vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                   bool alert, vo::Vo2ZozString* textPlaceholder)),
    // The five- and four-argument forms: the seven-argument Open with alert false
    // and the empty placeholder, and also secure false.
    STATIC_METHOD(Public, TouchScreenKeyboard_o*, Open,
                  (vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure)),
    STATIC_METHOD(Public, TouchScreenKeyboard_o*, Open,
                  (vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection, bool multiline)),
    // Whether the platform (Application.platform) has an on-screen keyboard.
    STATIC_METHOD(Public | SpecialName, bool, get_isSupported, ()),
    // The selection as (start, length).
    METHOD(Public | SpecialName, IntegerRange_v, get_selection, ()),
    // Destroy, then the base finaliser.
    METHOD(Protected | Virtual, void, Finalize, ()));

// The platform codes with an on-screen keyboard; this system is 8.
bool TouchScreenKeyboard_IsSupportedPlatform(int32_t platform);
} // namespace DorodEngine
