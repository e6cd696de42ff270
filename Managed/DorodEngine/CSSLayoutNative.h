// DorodEngine.CSSLayout.Native: the engine's layout asks a node's managed
// measure function for the node's size. The registry maps a node handle to
// a weak reference to its function; nothing in the engine adds entries.
// DorodEngine.CSSLayout.MeasureFunction is the function's delegate type,
// CSSMeasureMode its modes (0 undefined, 1 exactly, 2 at most) and CSSSize
// its result, a width and a height.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include <cstdint>

namespace DorodEngine
{
namespace CSSLayout
{
VO_MANAGED_ENUM(CSSMeasureMode, int32_t, kCoreModuleAssembly, "DorodEngine.CSSLayout", vo::kClassPublic,
    VALUE(Undefined, 0), VALUE(Exactly, 1), VALUE(AtMost, 2));

VO_MANAGED_STRUCT(CSSSize, kCoreModuleAssembly, "DorodEngine.CSSLayout", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, width),
    FIELD(Public, float, height));
static_assert(sizeof(CSSSize_v) == 8, "the measured size crosses as two floats");

// CSSSize MeasureFunction(IntPtr node, float width, CSSMeasureMode widthMode,
// float height, CSSMeasureMode heightMode).
VO_MANAGED_DELEGATE(MeasureFunction, kCoreModuleAssembly, "DorodEngine.CSSLayout", vo::kClassPublic,
                    CSSSize_v(intptr_t, float, CSSMeasureMode_v, float, CSSMeasureMode_v));

using MeasureFunctionRegistry = vo::Dictionary<intptr_t, vo::WeakReference_o*>;
// The assembly-internal access of a member.
constexpr uint16_t kNativeInternal = 0x3;

VO_MANAGED_CLASS(Native, vo::Object_o, kCoreModuleAssembly, "DorodEngine.CSSLayout",
                 vo::kClassAbstract | vo::kClassSealed,
    STATIC_FIELD(Private, MeasureFunctionRegistry*, s_MeasureFunctions, MeasureFunctionRegistry::New()),
    // The node's function: null unless registered, still alive and a
    // MeasureFunction.
    STATIC_METHOD(Public, MeasureFunction_o*, GetDelegate, (intptr_t node)),
    // Registers (null: removes) the node's function, held weakly.
    STATIC_METHOD(kNativeInternal, void, CSSNodeSetMeasureFunc, (intptr_t node, MeasureFunction_o* measureFunc)),
    STATIC_METHOD(kNativeInternal, void, CSSNodeResetMeasureFunc, (intptr_t node)),
    // Called by the engine: writes the measured width and height to
    // returnValueAddress when the node has a function, nothing otherwise.
    STATIC_METHOD(Private, void, CSSNodeMeasureInvoke,
                  (intptr_t node, float width, CSSMeasureMode_v widthMode, float height, CSSMeasureMode_v heightMode,
                   intptr_t returnValueAddress)));
} // namespace CSSLayout
} // namespace DorodEngine
