/*
 * Implements the native side of the script input and on-screen keyboard classes and registers it
 * by name. A script call arrives with raw integers, managed strings or pointers to managed
 * structs; the functions check them, ask the input manager, the input platform or the shell, and
 * convert the answer back. The input manager is fetched again on each call that needs it and may
 * be null, in which case neutral values are returned. The keyboard functions share one shell
 * keyboard, and a managed object's holder decides whether it may use it.
 */
#include "Runtime/Misc/InputBindings.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStringConversions.h"

#include <cstring>
#include <new>

namespace
{
// The frame's touch list as the shell keeps it: the input platform's.
int32_t DorodGetTouchCount()
{
    // No platform reads as no touches, so GetTouch then refuses any index.
    const IInputPlatform* platform = GetInputPlatform();
    return platform != nullptr ? static_cast<int32_t>(platform->GetTouchCount()) : 0;
}

// Gives false with no platform or a negative index. The sign is tested before the cast, since -1
// would turn into 4294967295.
bool DorodGetTouch(int32_t index, Touch& touch)
{
    const IInputPlatform* platform = GetInputPlatform();
    return platform != nullptr && index >= 0 && platform->GetTouch(static_cast<uint32_t>(index), touch);
}

// ---- DorodEngine.Input: keys and mouse buttons are checked before the
// input manager is read.

bool CheckedKeyCode(int32_t key)
{
    if (const char* error = CheckKeyCodeArgument(key))
    {
        RaiseArgumentException("%s", error);
        return false;
    }
    // Key 0 is a valid argument that raises nothing, but it never counts as pressed, so the
    // callers answer 0 without asking the input manager.
    return key != 0;
}

bool CheckedMouseButton(int32_t button)
{
    if (const char* error = CheckMouseButtonArgument(button))
    {
        RaiseArgumentException("%s", error);
        return false;
    }
    return true;
}

ScriptingBool Input_CUSTOM_GetKeyUpInt(int32_t key)
{
    if (!CheckedKeyCode(key))
        return 0;
    const InputManager* input = GetInputManager();
    return BoolToScriptingBool(input != nullptr && input->GetKeyUp(key));
}

ScriptingBool Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    if (!CheckedKeyCode(key))
        return 0;
    const InputManager* input = GetInputManager();
    return BoolToScriptingBool(input != nullptr && input->GetKeyDown(key));
}

ScriptingBool Input_CUSTOM_GetMouseButton(int32_t button)
{
    if (!CheckedMouseButton(button))
        return 0;
    const InputManager* input = GetInputManager();
    // Held is more than the current key state: a button pressed and released within one frame
    // still counts as held in that frame.
    return BoolToScriptingBool(input != nullptr && GetMouseButtonState(*input, button));
}

ScriptingBool Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    if (!CheckedMouseButton(button))
        return 0;
    const InputManager* input = GetInputManager();
    // Mouse buttons are key codes counted from kKeyCodeMouse0, which is 323, so button 6 is key
    // 329. The range check comes first and keeps the sum among the mouse keys.
    return BoolToScriptingBool(input != nullptr && input->GetKeyDown(kKeyCodeMouse0 + button));
}

ScriptingBool Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    if (!CheckedMouseButton(button))
        return 0;
    const InputManager* input = GetInputManager();
    return BoolToScriptingBool(input != nullptr && input->GetKeyUp(kKeyCodeMouse0 + button));
}

float Input_CUSTOM_GetAxis(ScriptingStringPtr axisName)
{
    // The converted string is a local because c_str() has to stay valid during the call into the
    // input manager.
    const core::string name = ScriptingStringToCppString(axisName);
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetAxis(name.c_str()) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr axisName)
{
    const core::string name = ScriptingStringToCppString(axisName);
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetAxisRaw(name.c_str()) : 0.0f;
}

ScriptingBool Input_CUSTOM_GetButtonDown(ScriptingStringPtr buttonName)
{
    const core::string name = ScriptingStringToCppString(buttonName);
    const InputManager* input = GetInputManager();
    return BoolToScriptingBool(input != nullptr && input->GetButtonDown(name.c_str()));
}

// The shell's controllers first, then the input manager's own names.
ScriptingArrayPtr Input_CUSTOM_GetJoystickNames()
{
    dynamic_array<core::string> names(kMemTempAlloc);
    DorodGetJoystickNames(names);
    // A null list adds nothing. With two shell controllers and one name of the manager's, that
    // name ends up at index 2.
    if (const dynamic_array<core::string>* own = GetJoystickNameList())
    {
        for (const core::string& name : *own)
            names.push_back(name);
    }
    return StringVectorToScriptingStringArray(names);
}

void Input_CUSTOM_INTERNAL_get_mousePosition(void* result)
{
    // The managed side receives three floats, so result must have room for them. The mouse has no
    // depth and z is set to 0: a position of (3, 4) gives 3, 4, 0.
    float* out = static_cast<float*>(result);
    const InputManager* input = GetInputManager();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    out[0] = position.x;
    out[1] = position.y;
    out[2] = 0.0f;
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(void* result)
{
    const InputManager* input = GetInputManager();
    *static_cast<Vector2f*>(result) = input != nullptr ? input->GetMouseScroll() : Vector2f(0.0f, 0.0f);
}

ScriptingBool Input_CUSTOM_get_mousePresent()
{
    return BoolToScriptingBool(DorodIsMousePresent());
}

// The count and the records come from the one list the shell built for the
// frame; an index outside it is refused before anything is copied.
void Input_CUSTOM_INTERNAL_CALL_GetTouch(int32_t index, void* result)
{
    // With two touches, indexes 0 and 1 pass. With no platform the count is 0 and index 0 fails as
    // well.
    if (index < 0 || index >= DorodGetTouchCount())
    {
        RaiseArgumentException("Index out of bounds.");
        return;
    }
    Touch touch;
    // The count promised this touch but the platform did not deliver it. A different exception
    // tells this apart from a bad index, and result is left unwritten.
    if (!DorodGetTouch(index, touch))
    {
        RaiseDorodException("Internal error.");
        return;
    }
    // A raw copy of the whole record, so the managed touch struct has to keep the size and field
    // order of Touch.
    std::memcpy(result, &touch, sizeof(Touch));
}

int32_t Input_CUSTOM_get_touchCount()
{
    return DorodGetTouchCount();
}

ScriptingBool Input_CUSTOM_get_touchSupported()
{
    return 1;
}

int32_t Input_CUSTOM_get_imeCompositionMode()
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

void Input_CUSTOM_set_imeCompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManager())
        input->SetIMECompositionMode(mode);
}

ScriptingStringPtr Input_CUSTOM_get_compositionString()
{
    const InputManager* input = GetInputManager();
    // Without an input manager the script gets an empty string, not null.
    return ScriptingStringFromCppString(input != nullptr ? input->GetCompositionString() : core::string());
}

void Input_CUSTOM_INTERNAL_get_compositionCursorPos(void* result)
{
    const InputManager* input = GetInputManager();
    *static_cast<Vector2f*>(result) = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(void* value)
{
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(*static_cast<const Vector2f*>(value));
}

// ---- DorodEngine.TouchScreenKeyboard: the managed keyboard keeps its
// holder in its native pointer field. Without a holder it is an inactive,
// unfinished keyboard with empty text, and nothing raises.

// The constructor's argument record: the type, then four option values.
struct KeyboardArguments
{
    // The record is read straight from the memory the script passes, five 32-bit integers or 20
    // bytes. Reordering or resizing a field here without the managed struct would mix up the
    // options.
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
};

// The functions that take self, apart from the constructor, call this without testing it, so they
// rely on a null object reading as one without a holder.
DorodKeyboardHolder* HolderOf(ScriptingObjectPtr self)
{
    return static_cast<DorodKeyboardHolder*>(GetScriptingNativePtrField(self));
}

// The holder was built by placement new in memory from MemoryAllocate, so it is destroyed by hand
// and freed under the same label, kMemMono. A plain delete would not match that allocation.
void FreeHolder(DorodKeyboardHolder* holder)
{
    holder->~DorodKeyboardHolder();
    MemoryFree(holder, kMemMono);
}

// Opens the shell keyboard for a managed object. Both pointers are checked and the strings
// converted before anything is allocated, so a refused call leaves the object and its earlier
// holder as they were.
void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self,
                                                                              void* arguments,
                                                                              ScriptingStringPtr text,
                                                                              ScriptingStringPtr placeholder)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    if (arguments == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    const KeyboardArguments args = *static_cast<const KeyboardArguments*>(arguments);
    const core::string textUtf8 = ScriptingStringToCppString(text);
    const core::string placeholderUtf8 = ScriptingStringToCppString(placeholder);

    [[maybe_unused]] CollectorOwnedAllocation owned;
    void* memory = MemoryAllocate(sizeof(DorodKeyboardHolder), 16, kMemMono, kAllocateOptionNone, __FILE__, __LINE__);
    DorodKeyboardHolder* holder = new (memory) DorodKeyboardHolder();
    // A second construction replaces the first holder instead of leaking it.
    if (DorodKeyboardHolder* previous = HolderOf(self))
        FreeHolder(previous);
    SetScriptingNativePtrField(self, holder);
    // The option integers become flags here: 0 is off and any other value is on.
    DorodTouchScreenKeyboardOpen(*holder, textUtf8.c_str(), args.keyboardType, args.autocorrection != 0,
                                 args.multiline != 0, args.secure != 0, args.alert != 0, placeholderUtf8.c_str());
}

// The shell's keyboard itself stays as it is.
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (DorodKeyboardHolder* holder = HolderOf(self))
    {
        // The field is cleared before the holder is freed. A second Destroy then finds no holder
        // and does nothing, so the memory is not freed twice.
        SetScriptingNativePtrField(self, nullptr);
        FreeHolder(holder);
    }
}

ScriptingStringPtr TouchScreenKeyboard_CUSTOM_get_text(ScriptingObjectPtr self)
{
    // The holder is just a permission to look. The text belongs to the one shell keyboard, so two
    // managed keyboards with holders read the same text.
    if (HolderOf(self) == nullptr)
        return ScriptingStringNew("");
    return ScriptingStringFromCppString(DorodKeyboardGetText());
}

void TouchScreenKeyboard_CUSTOM_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (HolderOf(self) == nullptr)
        return;
    const core::string utf8 = ScriptingStringToCppString(text);
    DorodKeyboardSetText(utf8.c_str());
}

void TouchScreenKeyboard_CUSTOM_set_hideInput(ScriptingBool hidden)
{
    // Takes no object and needs no holder; the setting applies to the shell's keyboard as a whole.
    DorodKeyboardSetInputHidden(ScriptingBoolToBool(hidden));
}

ScriptingBool TouchScreenKeyboard_CUSTOM_get_active(ScriptingObjectPtr self)
{
    // The holder is tested first, so an object without one is inactive even while the shell's
    // keyboard is showing for another.
    return BoolToScriptingBool(HolderOf(self) != nullptr && DorodKeyboardIsActive());
}

void TouchScreenKeyboard_CUSTOM_set_active(ScriptingObjectPtr self, ScriptingBool active)
{
    if (HolderOf(self) == nullptr)
        return;
    if (ScriptingBoolToBool(active))
        DorodKeyboardShow();
    else
        DorodKeyboardHide();
}

ScriptingBool TouchScreenKeyboard_CUSTOM_get_done(ScriptingObjectPtr self)
{
    return BoolToScriptingBool(HolderOf(self) != nullptr && DorodKeyboardIsDone());
}

ScriptingBool TouchScreenKeyboard_CUSTOM_get_wasCanceled(ScriptingObjectPtr self)
{
    return BoolToScriptingBool(HolderOf(self) != nullptr && DorodKeyboardWasCanceled());
}

ScriptingBool TouchScreenKeyboard_CUSTOM_get_canGetSelection()
{
    return BoolToScriptingBool(DorodKeyboardCanGetSelection());
}

void TouchScreenKeyboard_CUSTOM_GetSelectionInternal(int32_t* start, int32_t* length)
{
    DorodKeyboardGetSelection(start, length);
}

// The cast drops the function's type, so the compiler cannot notice a signature that differs from
// the managed declaration. Parameters and return type have to be kept equal by hand.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// The names leave out the parameter list; a lookup that spells one, such as "get_text()", still
// finds its entry.
const ScriptingInternalCallEntry s_InputBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.Input::GetKeyUpInt", Input_CUSTOM_GetKeyUpInt),
    DOROD_ENTRY("DorodEngine.Input::GetKeyDownInt", Input_CUSTOM_GetKeyDownInt),
    DOROD_ENTRY("DorodEngine.Input::GetMouseButton", Input_CUSTOM_GetMouseButton),
    DOROD_ENTRY("DorodEngine.Input::GetMouseButtonDown", Input_CUSTOM_GetMouseButtonDown),
    DOROD_ENTRY("DorodEngine.Input::GetMouseButtonUp", Input_CUSTOM_GetMouseButtonUp),
    DOROD_ENTRY("DorodEngine.Input::GetAxis", Input_CUSTOM_GetAxis),
    DOROD_ENTRY("DorodEngine.Input::GetAxisRaw", Input_CUSTOM_GetAxisRaw),
    DOROD_ENTRY("DorodEngine.Input::GetButtonDown", Input_CUSTOM_GetButtonDown),
    DOROD_ENTRY("DorodEngine.Input::GetJoystickNames", Input_CUSTOM_GetJoystickNames),
    DOROD_ENTRY("DorodEngine.Input::INTERNAL_get_mousePosition", Input_CUSTOM_INTERNAL_get_mousePosition),
    DOROD_ENTRY("DorodEngine.Input::INTERNAL_get_mouseScrollDelta", Input_CUSTOM_INTERNAL_get_mouseScrollDelta),
    DOROD_ENTRY("DorodEngine.Input::get_mousePresent", Input_CUSTOM_get_mousePresent),
    DOROD_ENTRY("DorodEngine.Input::INTERNAL_CALL_GetTouch", Input_CUSTOM_INTERNAL_CALL_GetTouch),
    DOROD_ENTRY("DorodEngine.Input::get_touchCount", Input_CUSTOM_get_touchCount),
    DOROD_ENTRY("DorodEngine.Input::get_touchSupported", Input_CUSTOM_get_touchSupported),
    DOROD_ENTRY("DorodEngine.Input::get_imeCompositionMode", Input_CUSTOM_get_imeCompositionMode),
    DOROD_ENTRY("DorodEngine.Input::set_imeCompositionMode", Input_CUSTOM_set_imeCompositionMode),
    DOROD_ENTRY("DorodEngine.Input::get_compositionString", Input_CUSTOM_get_compositionString),
    DOROD_ENTRY("DorodEngine.Input::INTERNAL_get_compositionCursorPos", Input_CUSTOM_INTERNAL_get_compositionCursorPos),
    DOROD_ENTRY("DorodEngine.Input::INTERNAL_set_compositionCursorPos", Input_CUSTOM_INTERNAL_set_compositionCursorPos),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::Destroy", TouchScreenKeyboard_CUSTOM_Destroy),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::get_text", TouchScreenKeyboard_CUSTOM_get_text),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::set_text", TouchScreenKeyboard_CUSTOM_set_text),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::set_hideInput", TouchScreenKeyboard_CUSTOM_set_hideInput),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::get_active", TouchScreenKeyboard_CUSTOM_get_active),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::set_active", TouchScreenKeyboard_CUSTOM_set_active),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::get_done", TouchScreenKeyboard_CUSTOM_get_done),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::get_wasCanceled", TouchScreenKeyboard_CUSTOM_get_wasCanceled),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::get_canGetSelection", TouchScreenKeyboard_CUSTOM_get_canGetSelection),
    DOROD_ENTRY("DorodEngine.TouchScreenKeyboard::GetSelectionInternal",
                TouchScreenKeyboard_CUSTOM_GetSelectionInternal),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_InputBindings()
{
    // The count comes from the array itself, so a new entry in the table needs no change here.
    ScriptingAddInternalCalls(s_InputBindingsEntries, sizeof(s_InputBindingsEntries) / sizeof(s_InputBindingsEntries[0]));
}
