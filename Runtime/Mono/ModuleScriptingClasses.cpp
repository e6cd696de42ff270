/*
 * Turns the header's row lists into ten file-local tables and lets native code call some of the
 * managed methods they resolve. A getter first gives its table the chance to build, then hands out
 * one static record. The callers further down ask that getter afresh on each call, put their
 * arguments on a ScriptingMethodCall and pass it to InvokeTyped, which settles whether an
 * exception is returned or logged. BeginGUI and EndGUI try ModuleCallStaticDirect first and fall
 * back to the same route when it declines.
 */
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstddef>

// One table: its record, its rows, its callbacks and its getter.
#define DOROD_SCRIPTING_CLASS_TABLE(Name, ROWS)                                                                   \
    namespace                                                                                                     \
    {                                                                                                             \
    Name##ScriptingClasses s_##Name##Record;                                                                      \
    const ScriptingClassTableRow k##Name##Rows[] = {ROWS(DOROD_MODULE_ROW_ENTRY_##Name)};                          \
    void Rebuild##Name##Table();                                                                                  \
    void Release##Name##Table();                                                                                  \
    ScriptingClassTable s_##Name##Table = {&s_##Name##Record, k##Name##Rows,                                      \
                                           sizeof(k##Name##Rows) / sizeof(k##Name##Rows[0]), &Rebuild##Name##Table, \
                                           &Release##Name##Table, false};                                         \
    void Rebuild##Name##Table() { s_##Name##Table.Rebuild(); }                                                    \
    void Release##Name##Table() { s_##Name##Table.Release(); }                                                    \
    }                                                                                                             \
    Name##ScriptingClasses& Get##Name##ScriptingClasses()                                                         \
    {                                                                                                             \
        s_##Name##Table.GetOrBuild();                                                                             \
        return s_##Name##Record;                                                                                  \
    }                                                                                                             \
    const ScriptingClassTableRow* Get##Name##ScriptingClassRows(size_t* rowCount)                                 \
    {                                                                                                             \
        if (rowCount != nullptr)                                                                                  \
            *rowCount = s_##Name##Table.rowCount;                                                                 \
        return k##Name##Rows;                                                                                     \
    }

// The table macro finds this macro by pasting the table's name onto the common prefix, so the
// suffix must match that name exactly. Each module needs its own because offsetof has to name the
// record struct, which the row lists don't pass. The member becomes a byte offset and the other
// five arguments are stored as given: the boxCollider row holds "BoxCollider", a null method name
// and the offset of PhysicsScriptingClasses::boxCollider.
#define DOROD_MODULE_ROW_ENTRY_Physics(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(PhysicsScriptingClasses, member)},
// Expands to s_PhysicsRecord, kPhysicsRows, s_PhysicsTable and the two public getters. The rebuild
// and release functions are declared ahead of the table because its initialiser takes their
// addresses, while their bodies use the table in turn. The row count comes from sizeof, 11 here,
// so it follows the list by itself.
DOROD_SCRIPTING_CLASS_TABLE(Physics, DOROD_PHYSICS_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_Animation(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(AnimationScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(Animation, DOROD_ANIMATION_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_TextRendering(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(TextRenderingScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(TextRendering, DOROD_TEXT_RENDERING_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_UI(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(UIScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(UI, DOROD_UI_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_IMGUI(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(IMGUIScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(IMGUI, DOROD_IMGUI_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_DorodWebRequest(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(DorodWebRequestScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(DorodWebRequest, DOROD_WEB_REQUEST_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_DorodConnect(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(DorodConnectScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(DorodConnect, DOROD_CONNECT_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_Audio(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(AudioScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(Audio, DOROD_AUDIO_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_GameCenter(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(GameCenterScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(GameCenter, DOROD_GAME_CENTER_SCRIPTING_CLASS_ROWS)

#define DOROD_MODULE_ROW_ENTRY_Physics2D(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(Physics2DScriptingClasses, member)},
DOROD_SCRIPTING_CLASS_TABLE(Physics2D, DOROD_PHYSICS2D_SCRIPTING_CLASS_ROWS)

namespace
{
// Runs call: into the caller's cell without a log entry when there is one,
// else logged into a cell of its own (so that the exception is never fatal).
ScriptingObjectPtr InvokeTyped(ScriptingMethodCall& call, ScriptingExceptionPtr* exception)
{
    // A cell from the caller means that the caller does the reporting. Logging is set before
    // Invoke on both branches, since it has to be settled by the time the method throws.
    if (exception != nullptr)
    {
        call.SetLogExceptions(false);
        return call.Invoke(exception);
    }
    ScriptingExceptionPtr logged = nullptr;
    call.SetLogExceptions(true);
    // The local cell is dropped on return, so without a cell of its own the caller sees a failure
    // only as a log entry and a null result.
    return call.Invoke(&logged);
}

// Run first by each typed caller, so that a cell reused from an earlier call can't still show that
// call's exception when this one succeeds or calls nothing. The cell is optional, hence the null
// test.
void ClearCell(ScriptingExceptionPtr* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
}

// A static method without a result whose invoker is the one compiled for
// the parameters A... takes exactly those: it is called through its code as
// its invoker would call it, without the argument list and the reflective
// call, and its exception is reported as InvokeTyped reports it. False (and
// nothing called) for any other method, which then goes the reflective way.
template <class... A>
bool ModuleCallStaticDirect(ScriptingMethodPtr method, ScriptingExceptionPtr* exception, A... args)
{
    // Comparing invokers serves as the signature check that makes the cast below fit. With A as
    // three int32_t, a method that takes two of them or returns a value is declined. The null
    // tests must come first because method is dereferenced; a row that wasn't found ends here too.
    if (method == nullptr || method->methodPointer == nullptr ||
        method->invoker != &vo::SignatureInvoker<true, void, A...>::Invoke)
        return false;
    ScriptingExceptionPtr thrown = nullptr;
    // No invoke layer surrounds the direct call, so a managed exception arrives as a C++ throw and
    // would unwind into the native caller if it weren't caught here. Other C++ exception types
    // pass through.
    try
    {
        reinterpret_cast<void (*)(A...)>(method->methodPointer)(args...);
    }
    catch (const vo::ManagedException& e)
    {
        thrown = static_cast<ScriptingExceptionPtr>(e.GetException());
    }
    // The cell is written on success as well, with null. Without a cell, only a real exception
    // reaches the log.
    if (exception != nullptr)
        *exception = thrown;
    else if (thrown != nullptr)
        LogScriptingException(thrown, 0, nullptr, true);
    // True even when the method threw: it has already run, and false would make the caller run it
    // a second time by the reflective route.
    return true;
}
} // namespace

void ScriptingInvokeEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    // If this is the first ask, the getter builds the whole IMGUI table here, not just the row
    // being read.
    ScriptingMethodCall call(GetIMGUIScriptingClasses().eventInternalMakeMasterEventCurrent);
    call.Arguments().AddInt(displayIndex);
    InvokeTyped(call, exception);
}

ScriptingObjectPtr ScriptingInvokeGUICallWindowDelegate(ScriptingObjectPtr function, int32_t id, int32_t instanceID,
                                                        ScriptingObjectPtr skin, int32_t forceRect, float width,
                                                        float height, ScriptingObjectPtr style,
                                                        ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiCallWindowDelegate);
    // Arguments carry no names, so this order has to be the managed method's own parameter order.
    // A change to that signature must be repeated here by hand.
    call.Arguments().AddObject(function);
    call.Arguments().AddInt(id);
    call.Arguments().AddInt(instanceID);
    call.Arguments().AddObject(skin);
    call.Arguments().AddInt(forceRect);
    call.Arguments().AddFloat(width);
    call.Arguments().AddFloat(height);
    call.Arguments().AddObject(style);
    // A null result alone is ambiguous: the delegate call may have returned null, thrown, or not
    // been made for want of a method. The caller's cell tells the exception apart.
    return InvokeTyped(call, exception);
}

// thrown is an argument for the managed method, while exception receives one raised by this call.
// As thrown is passed by value, clearing the cell doesn't lose it even if the caller keeps both in
// the same variable.
bool ScriptingInvokeGUIUtilityEndGUIFromException(ScriptingObjectPtr thrown, ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiUtilityEndGUIFromException);
    call.Arguments().AddObject(thrown);
    // An exception leaves the result null.
    ScriptingObjectPtr result = InvokeTyped(call, exception);
    // The bool comes back boxed, so its one byte is read through the unboxed pointer. The null
    // test has to come first, as there is nothing to unbox after an exception; the answer is then
    // false.
    return result != nullptr && *static_cast<uint8_t*>(ScriptingObjectUnbox(result)) != 0;
}

void ScriptingInvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                       ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    // Called for every behaviour's GUI pass.
    if (ModuleCallStaticDirect<int32_t, int32_t, int32_t>(GetIMGUIScriptingClasses().guiUtilityBeginGUI, exception,
                                                          skinMode, instanceID, useGUILayout))
        return;
    // Reached only when the direct route declined without calling anything, so the method runs at
    // most once. Both routes must pass the arguments in the same order.
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiUtilityBeginGUI);
    call.Arguments().AddInt(skinMode);
    call.Arguments().AddInt(instanceID);
    call.Arguments().AddInt(useGUILayout);
    InvokeTyped(call, exception);
}

void ScriptingInvokeGUIUtilityEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    // The template argument has to name the managed parameter type exactly. If the two differ, the
    // invokers don't match and each call takes the slower route below.
    if (ModuleCallStaticDirect<int32_t>(GetIMGUIScriptingClasses().guiUtilityEndGUI, exception, layoutType))
        return;
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiUtilityEndGUI);
    call.Arguments().AddInt(layoutType);
    InvokeTyped(call, exception);
}

void ScriptingInvokeGUIUtilityRemoveCapture(ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiUtilityRemoveCapture);
    InvokeTyped(call, exception);
}

void ScriptingInvokeGUIUtilityTakeCapture(ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetIMGUIScriptingClasses().guiUtilityTakeCapture);
    InvokeTyped(call, exception);
}

void ScriptingInvokeAnalyticsSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                                 bool sessionChanged, ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetDorodConnectScriptingClasses().analyticsSessionInfoCallSessionStateChanged);
    // The managed parameter is an enum, hence AddEnum rather than AddInt. The next two values use
    // AddInt64 to keep their full width: 5,000,000,000 would not fit in 32 bits.
    call.Arguments().AddEnum(sessionState);
    call.Arguments().AddInt64(sessionId);
    call.Arguments().AddInt64(sessionElapsedTime);
    call.Arguments().AddBoolean(sessionChanged ? 1 : 0);
    InvokeTyped(call, exception);
}

void ScriptingInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetAudioScriptingClasses().audioSettingsInvokeOnAudioManagerUpdate);
    InvokeTyped(call, exception);
}

void ScriptingInvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception)
{
    ClearCell(exception);
    ScriptingMethodCall call(GetAudioScriptingClasses().audioSettingsInvokeOnAudioSourcePlay);
    // source goes on as it is, null included; no check is made on this side.
    call.Arguments().AddObject(source);
    InvokeTyped(call, exception);
}
