/*
 * Compares, in each LateUpdate, the number of disabled behaviours on the game object with the
 * number stored by the previous call, and logs errors when it has grown. The counting helper and
 * the reporting loop apply the same test, so the errors logged match the count.
 */
#include "Managed/ImageEffects/EffectsEnabledCheck.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* EffectsEnabledCheck_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Effects Enabled Check", true, false);
}

// How many of the behaviours are disabled.
int32_t CountDisabled(vo::Array<DorodEngine::Behaviour_o*>* behaviours)
{
    int32_t disabled = 0;
    // A null array counts as empty, giving 0.
    const uintptr_t count = behaviours != nullptr ? behaviours->maxLength : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        DorodEngine::Behaviour_o* behaviour = behaviours->Data()[i];
        if (DorodEngine::Object_o::op_Inequality(behaviour, nullptr) && !behaviour->get_enabled())
            ++disabled;
    }
    return disabled;
}
} // namespace

void EffectsEnabledCheck_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &EffectsEnabledCheck_Attributes);
}

// Each time more of them are disabled than at the last report, every
// disabled one is named; while nothing changes, nothing is repeated.
void EffectsEnabledCheck_o::LateUpdate()
{
    vo::Array<DorodEngine::Behaviour_o*>* behaviours =
        DorodEngine::Component_GetComponentsOf<DorodEngine::Behaviour_o>(this);
    const int32_t disabled = CountDisabled(behaviours);
    // The stored count is never negative, so getting past this test means something was counted
    // and the array is not null; the loop below relies on that.
    if (disabled > reportedCount)
    {
        for (uintptr_t i = 0; i < behaviours->maxLength; ++i)
        {
            DorodEngine::Behaviour_o* behaviour = behaviours->Data()[i];
            if (DorodEngine::Object_o::op_Inequality(behaviour, nullptr) && !behaviour->get_enabled())
                DorodEngine::Debug_o::LogError(vo::Concat(behaviour->get_name(), " (", behaviour->klass->namespaze, ".",
                                                          behaviour->klass->name,
                                                          ") was disabled: the effect does not run on this camera"));
        }
    }
    // Stored even when the count falls, so a later rise reports again: counts 0, 1, 1, 2 log 0, 1,
    // 0 and 2 errors.
    reportedCount = disabled;
}
} // namespace ImageEffects
