/*
 * Keeps the managed side of layout measuring: functions are registered per node handle, and
 * CSSNodeMeasureInvoke looks one up through GetDelegate, runs it and writes the result to native
 * memory. All methods share the one static registry.
 */
#include "Managed/DorodEngine/CSSLayoutNative.h"

#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace CSSLayout
{
MeasureFunction_o* Native_o::GetDelegate(intptr_t node)
{
    vo::WeakReference_o* reference = nullptr;
    // A missing entry and a null reference both count as no function.
    if (!vo_GetStatics()->s_MeasureFunctions->TryGetValue(node, &reference) || reference == nullptr)
        return nullptr;
    vo::Vo2ZozObject* target = vo::WeakReference_get_Target(reference);
    if (target == nullptr || !vo::ClassIsSubclassOf(target->klass, MeasureFunction_o::vo_Class(), false))
        return nullptr;
    return static_cast<MeasureFunction_o*>(target);
}

void Native_o::CSSNodeSetMeasureFunc(intptr_t node, MeasureFunction_o* measureFunc)
{
    if (measureFunc == nullptr)
        CSSNodeResetMeasureFunc(node);
    else
        vo_GetStatics()->s_MeasureFunctions->Set(node, vo::WeakReferenceNew(measureFunc));
}

void Native_o::CSSNodeResetMeasureFunc(intptr_t node)
{
    vo_GetStatics()->s_MeasureFunctions->Remove(node);
}

void Native_o::CSSNodeMeasureInvoke(intptr_t node, float width, CSSMeasureMode_v widthMode, float height,
                                    CSSMeasureMode_v heightMode, intptr_t returnValueAddress)
{
    MeasureFunction_o* measure = GetDelegate(node);
    if (measure == nullptr)
        return;
    const CSSSize_v size = measure->Invoke(node, width, widthMode, height, heightMode);
    // The address must have room for two floats: width first, height 4 bytes after it.
    auto* out = reinterpret_cast<float*>(returnValueAddress);
    out[0] = size.width;
    out[1] = size.height;
}

} // namespace CSSLayout
} // namespace DorodEngine
