// DorodEngine.TouchScreenKeyboard: a managed handle of the on-screen keyboard
// the shell shows. Its one field is the keyboard holder's address; without a
// holder it reads as an inactive, unfinished keyboard with empty text.
#pragma once

#include "Managed/DorodEngine/IntegerRange.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_TOUCHSCREENKEYBOARD_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
// The constructor's argument record: the keyboard type, then four options.
#define DORODENGINE_KEYBOARDARGUMENTS_FIELDS(FIELD, STATIC) \
    FIELD(uint32_t, keyboardType, vo::kFieldPublic)           \
    FIELD(uint32_t, autocorrection, vo::kFieldPublic)         \
    FIELD(uint32_t, multiline, vo::kFieldPublic)              \
    FIELD(uint32_t, secure, vo::kFieldPublic)                 \
    FIELD(uint32_t, alert, vo::kFieldPublic)
struct TouchScreenKeyboard_InternalConstructorHelperArguments_v
{
    VO_FIELDS(DORODENGINE_KEYBOARDARGUMENTS_FIELDS)
    VO_CLASS();
};

struct TouchScreenKeyboard_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_TOUCHSCREENKEYBOARD_FIELDS)
    VO_CLASS();
};

void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_o* self, TouchScreenKeyboard_InternalConstructorHelperArguments_v* arguments, vo::Vo2ZozString* text, vo::Vo2ZozString* textPlaceholder);
void TouchScreenKeyboard_Destroy(TouchScreenKeyboard_o* self);
vo::Vo2ZozString* TouchScreenKeyboard_get_text(TouchScreenKeyboard_o* self);
void TouchScreenKeyboard_set_text(TouchScreenKeyboard_o* self, vo::Vo2ZozString* value);
void TouchScreenKeyboard_set_hideInput(bool value);
bool TouchScreenKeyboard_get_active(TouchScreenKeyboard_o* self);
void TouchScreenKeyboard_set_active(TouchScreenKeyboard_o* self, bool value);
bool TouchScreenKeyboard_get_done(TouchScreenKeyboard_o* self);
bool TouchScreenKeyboard_get_wasCanceled(TouchScreenKeyboard_o* self);
bool TouchScreenKeyboard_get_canGetSelection();
void TouchScreenKeyboard_GetSelectionInternal(int32_t* start, int32_t* length);

// Opens the shell's keyboard with the text, the type, the four options and
// the placeholder.
void TouchScreenKeyboard__ctor(TouchScreenKeyboard_o* self, vo::Vo2ZozString* text, int32_t keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               vo::Vo2ZozString* textPlaceholder);
// A new keyboard object, constructed as above.
TouchScreenKeyboard_o* TouchScreenKeyboard_Open(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                bool multiline, bool secure, bool alert,
                                                vo::Vo2ZozString* textPlaceholder);
// The five- and four-argument forms: the seven-argument Open with alert false
// and the empty placeholder, and also secure false.
TouchScreenKeyboard_o* TouchScreenKeyboard_Open5(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                 bool multiline, bool secure);
TouchScreenKeyboard_o* TouchScreenKeyboard_Open4(vo::Vo2ZozString* text, int32_t keyboardType, bool autocorrection,
                                                 bool multiline);
// Whether the platform (Application.platform) has an on-screen keyboard.
bool TouchScreenKeyboard_get_isSupported();
// The platform codes with an on-screen keyboard; this system is 8.
bool TouchScreenKeyboard_IsSupportedPlatform(int32_t platform);
// The selection as (start, length).
IntegerRange_v TouchScreenKeyboard_get_selection(TouchScreenKeyboard_o* self);
// Destroy, then the base finaliser.
void TouchScreenKeyboard_Finalize(TouchScreenKeyboard_o* self);
} // namespace DorodEngine
