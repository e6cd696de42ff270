/*
 * Runs the managed half of a GUI pass and forwards control IDs, focus and the copy buffer to
 * native calls named by their managed signature. BeginGUI stores the skin mode and instance ID in
 * class statics, which GetDefaultSkin and EndGUI read back later, so the values last until the
 * next BeginGUI. A pass ends through EndGUI or, after an exception, through EndGUIFromException,
 * and both call Internal_ExitGUI. The hooks are optional delegates in the same statics; an unset
 * one does nothing or answers false. The display mask is read from an attribute on a method found
 * by name.
 */
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"

#include "Managed/DorodEngine/GUIStateObjects.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
constexpr int32_t kGUIUtilityEventLayout = 8;

// The wrapper reflection-based invocation puts around an exception.
bool IsTargetInvocationWrapper(const vo::Vo2ZozException* exception)
{
    // Compares the full name and not a class pointer, so a class with this name counts as the
    // wrapper whichever assembly it comes from.
    return std::strcmp(vo::ClassGetFullName(exception->klass), "System.Reflection.TargetInvocationException") == 0;
}

// Comparing lengths first keeps a prefix such as "On" from matching "OnGUI" and keeps the loop
// inside both texts. Each byte is widened through unsigned char, since a signed char above 127
// would otherwise be sign-extended into a different UTF-16 unit.
bool GUIUtilityNameEquals(const char* name, const vo::Vo2ZozString* text)
{
    const size_t length = std::strlen(name);
    if (length != size_t(text->length))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (char16_t(static_cast<unsigned char>(name[i])) != text->chars[i])
            return false;
    return true;
}
} // namespace

vo::ClassInfo* GUIAttributeBase::vo_Class()
{
    return vo::corlib::Attribute();
}

vo::ClassInfo* GUIExceptionBase::vo_Class()
{
    return vo::corlib::Exception();
}

// ---- GUITargetAttribute ----------------------------------------------------------------

void GUITargetAttribute_o::Constructor() {}

void GUITargetAttribute_o::Constructor(int32_t displayIndex)
{
    // Display 0 gives mask 1, display 1 gives 2 and display 3 gives 8.
    displayMask = 1 << displayIndex;
}

int32_t GUITargetAttribute_o::GetGUITargetAttrValue(vo::Vo2ZozReflectionType* klass, vo::Vo2ZozString* methodName)
{
    // As a mask, -1 has every bit set, so a test of one display's bit succeeds when there is no
    // attribute to narrow it.
    if (klass == nullptr || klass->type == nullptr || methodName == nullptr)
        return -1;
    const vo::MethodInfo* method = nullptr;
    // Goes from the class itself up through its parents and stops at the first class with an
    // instance method of that name, so a derived method hides the one it replaces. Parameters are
    // not compared: among overloads the first in the method table wins.
    for (vo::ClassInfo* k = klass->type->klass; k != nullptr && method == nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->methodCount; ++i)
            if ((k->methods[i].flags & vo::kMethodStatic) == 0 && GUIUtilityNameEquals(k->methods[i].name, methodName))
            {
                method = &k->methods[i];
                // Leaves the inner loop only; the outer one ends because method is now set.
                break;
            }
    if (method == nullptr)
        return -1;
    vo::Array<vo::Vo2ZozObject*>* attributes = static_cast<vo::Array<vo::Vo2ZozObject*>*>(
        vo::MethodGetCustomAttributes(method, vo::corlib::Attribute()));
    // The exact class comparison passes over other attributes and also over subclasses of
    // GUITargetAttribute.
    for (uintptr_t i = 0; i < vo::ArrayLength(attributes); ++i)
        if (attributes->At(i) != nullptr && attributes->At(i)->klass == vo_Class())
            return static_cast<GUITargetAttribute_o*>(attributes->At(i))->displayMask;
    return -1;
}

// ---- GUIUtility: control IDs, focus and the copy buffer -------------------------------

float GUIUtility_o::get_pixelsPerPoint()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_GetPixelsPerPoint()")();
}

int32_t GUIUtility_o::GetControlID(int32_t hint, int32_t focus)
{
    // The managed FocusType enum travels as a plain int32_t, which is why the signature names the
    // enum and the typedef does not.
    typedef int32_t (*Native)(int32_t, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::GetControlID(System.Int32,DorodEngine.FocusType)")(hint,
                                                                                                             focus);
}

int32_t GUIUtility_o::GetControlID(int32_t focus)
{
    return GetControlID(0, focus);
}

vo::Vo2ZozObject* GUIUtility_o::GetStateObject(vo::Vo2ZozReflectionType* t, int32_t controlID)
{
    return GUIStateObjects_o::GetStateObject(t, controlID);
}

int32_t GUIUtility_o::get_hotControl()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_GetHotControl()")();
}

void GUIUtility_o::set_hotControl(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_SetHotControl(System.Int32)")(value);
}

int32_t GUIUtility_o::get_keyboardControl()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_GetKeyboardControl()")();
}

void GUIUtility_o::set_keyboardControl(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)")(value);
}

vo::Vo2ZozString* GUIUtility_o::get_systemCopyBuffer()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::get_systemCopyBuffer()")();
}

void GUIUtility_o::set_systemCopyBuffer(vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}

void GUIUtility_o::set_textFieldInput(bool value)
{
    typedef void (*Native)(bool);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::set_textFieldInput(System.Boolean)")(value);
}

int32_t GUIUtility_o::get_guiDepth()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_GetGUIDepth()")();
}

void GUIUtility_o::Internal_ExitGUI()
{
    typedef void (*Native)();
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_ExitGUI()")();
}

// ---- GUIUtility: hooks and skins -------------------------------------------------------

void GUIUtility_o::TakeCapture()
{
    if (vo::Vo2ZozDelegate* hook = vo_GetStatics()->takeCapture)
        vo::DelegateInvoke(hook, nullptr);
}

void GUIUtility_o::RemoveCapture()
{
    if (vo::Vo2ZozDelegate* hook = vo_GetStatics()->releaseCapture)
        vo::DelegateInvoke(hook, nullptr);
}

bool GUIUtility_o::ProcessEvent(int32_t instanceID, intptr_t nativeEventPtr)
{
    vo::Vo2ZozDelegate* hook = vo_GetStatics()->processEvent;
    // Without a hook the event counts as not handled.
    if (hook == nullptr)
        return false;
    // Value arguments are handed to the delegate by address, so both point at this call's own
    // parameters. The bool comes back boxed, and a null result reads as false.
    void* args[] = {&instanceID, &nativeEventPtr};
    vo::Vo2ZozObject* result = vo::DelegateInvoke(hook, args);
    return result != nullptr && *static_cast<bool*>(vo::Unbox(result));
}

bool GUIUtility_o::EndContainerGUIFromException(vo::Vo2ZozException* exception)
{
    vo::Vo2ZozDelegate* hook = vo_GetStatics()->endContainerGUIFromException;
    if (hook == nullptr)
        return false;
    // An exception is a reference, so the object pointer itself goes into the array, unlike the
    // addresses ProcessEvent passes.
    void* args[] = {exception};
    vo::Vo2ZozObject* result = vo::DelegateInvoke(hook, args);
    return result != nullptr && *static_cast<bool*>(vo::Unbox(result));
}

GUISkin_o* GUIUtility_o::GetDefaultSkin()
{
    typedef vo::Vo2ZozObject* (*Native)(int32_t);
    // IsInst turns anything that is not a GUISkin into null, so callers have to expect null as
    // well as a skin.
    return static_cast<GUISkin_o*>(vo::IsInst(
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(
            GUIUtility_o::vo_GetStatics()->s_SkinMode),
        GUISkin_o::vo_Class()));
}

namespace
{
// ResetGlobalState, built into BeginGUI, which runs it for every pass.
__attribute__((always_inline)) inline void GUIUtilityResetGlobalState()
{
    // GUI.skin = null: the default skin becomes GUI's skin and current.
    GUI_o::DoSetSkin(nullptr);
    // When no default skin was found, the skin an earlier pass made current must not stay in force
    // for this one.
    if (GUI_o::vo_GetStatics()->s_Skin == nullptr)
        GUISkin_o::vo_GetStatics()->current = nullptr;
    typedef void (*Native)(bool);
    // Clears a changed flag left by earlier GUI code, so that the flag reports on this pass alone.
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::set_changed(System.Boolean)")(false);
}
} // namespace

void GUIUtility_o::ResetGlobalState()
{
    GUIUtilityResetGlobalState();
}

// ---- GUIUtility: one GUI pass ----------------------------------------------------------

void GUIUtility_o::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    auto* statics = GUIUtility_o::vo_GetStatics();
    // Stored ahead of the reset, so that a default skin looked up from there on is chosen by this
    // pass's mode.
    statics->s_SkinMode = skinMode;
    statics->s_OriginalID = instanceID;
    GUIUtilityResetGlobalState();
    // With useGUILayout 0 no layout is begun for the instance.
    if (useGUILayout != 0)
        GUILayoutUtility_o::Begin(instanceID);
}

void GUIUtility_o::EndGUI(int32_t layoutType)
{
    // A local destructor makes the native exit run on each way out, after the last statement or
    // while an exception from the layout unwinds. Destructors are noexcept by default, so
    // noexcept(false) is needed for an exception from the exit call itself to reach the caller.
    struct ExitOnLeave
    {
        ~ExitOnLeave() noexcept(false) { Internal_ExitGUI(); }
    } exitOnLeave;
    // The current event is looked at only for layout type 1, where a missing one raises. Other
    // layout types can end a pass without an event.
    if (layoutType == 1 && vo::NullCheck(Event_o::get_current())->get_type() == kGUIUtilityEventLayout)
        GUILayoutUtility_o::Layout();
    // Uses the ID BeginGUI stored, so the cache of the instance that opened the pass is selected
    // even if GUI code switched to another. An exception from Layout skips this step and the
    // clearing below, but not the native exit.
    GUILayoutUtility_o::SelectLayoutCache(GUIUtility_o::vo_GetStatics()->s_OriginalID, false);
    GUIContent_o::ClearTempContents();
}

bool GUIUtility_o::EndGUIFromException(vo::Vo2ZozException* exception)
{
    // The native side is left first, whatever the exception turns out to be; the answer only tells
    // the caller whether it was a deliberate GUI exit.
    Internal_ExitGUI();
    return IsGUIExitException(exception);
}

bool GUIUtility_o::IsGUIExitException(vo::Vo2ZozException* exception)
{
    if (exception == nullptr)
        return false;
    // Peels wrappers from the outside in: two wrappers around a GUIExitException take two steps
    // and answer true. A wrapper with no inner exception ends the loop as itself and answers
    // false, and the inner exception of any other type is not looked at.
    while (IsTargetInvocationWrapper(exception) && exception->innerException != nullptr)
        exception = exception->innerException;
    return exception->klass == GUIExitException_o::vo_Class();
}

void GUIUtility_o::RequireGUIPass()
{
    // Depth 0 means that no pass is open.
    if (get_guiDepth() <= 0)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "You can only call GUI functions from inside OnGUI."));
}
} // namespace DorodEngine
