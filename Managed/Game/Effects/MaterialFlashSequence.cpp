/*
 * Runs a looping colour flash as a small state machine polled by Update. Attach fills the material
 * list and AddStep the step list; Play just sets the clock, and the first Update at or after the
 * start time writes the first step. Stop writes to the materials listed at that moment, so a
 * running flash has to be stopped before Attach replaces the list.
 */
#include "Managed/Game/Effects/MaterialFlashSequence.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace SpaceShooter
{
namespace
{
bool FlashSequenceShaderIs(DorodEngine::Material_o* material)
{
    DorodEngine::Shader_o* shader = material->get_shader();
    if (!DorodEngine::Object_o::op_Implicit(shader))
        return false;
    return vo::StringTextEquals(shader->get_name(), VO_LITERAL("Sprites/Flash"));
}
} // namespace

void MaterialFlashSequence_o::Constructor()
{
    steps = MaterialFlashSteps::New();
    materials = MaterialFlashMaterials::New();
    // -1 means no step has been shown yet; Update adds one first, so a run opens with step 0.
    stepIndex = -1;
}

void MaterialFlashSequence_o::AddStep(float duration, float r, float g, float b, float a, float amount)
{
    steps->Add(MaterialFlashStep_v{duration, DorodEngine::Color_v{r, g, b, a}, amount});
}

void MaterialFlashSequence_o::Attach(DorodEngine::GameObject_o* owner)
{
    materials->Clear();
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return;
    vo::Array<DorodEngine::Renderer_o*>* found =
        DorodEngine::GameObject_GetComponentsInChildrenOf<DorodEngine::Renderer_o>(owner);
    const int32_t count = found != nullptr ? static_cast<int32_t>(found->maxLength) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::Renderer_o* r = found->Data()[i];
        if (!DorodEngine::Object_o::op_Implicit(r))
            continue;
        auto* material = vo::As<DorodEngine::Material_o>(r->get_material());
        if (DorodEngine::Object_o::op_Implicit(material) && FlashSequenceShaderIs(material))
            materials->Add(material);
    }
}

void MaterialFlashSequence_o::Play(float total, float delay)
{
    // The delay is not taken out of the total: Play(2, 0.5) at time 10 runs from 10.5 to 12.5.
    startTime = DorodEngine::Time_o::get_time() + delay;
    endTime = startTime + total;
    stepIndex = -1;
    playing = true;
}

void MaterialFlashSequence_o::Update()
{
    if (!playing)
        return;
    const float now = DorodEngine::Time_o::get_time();
    if (now < startTime)
        return;
    // The empty list has to be caught here, since the remainder below would otherwise divide by
    // zero.
    if (now >= endTime || steps->Count() == 0)
    {
        Stop();
        return;
    }
    // The index test is needed because stepEnd may still hold the value of an earlier run.
    if (stepIndex >= 0 && now < stepEnd)
        return;
    stepIndex = (stepIndex + 1) % steps->Count();
    const MaterialFlashStep_v step = steps->At(stepIndex);
    // Counted from now rather than from the previous stepEnd, so a late frame shifts the following
    // steps, and one Update advances by one step at most.
    stepEnd = now + step.duration;
    Write(step.colour, step.amount);
}

void MaterialFlashSequence_o::Stop()
{
    // A second Stop writes nothing, which leaves colours set by others since then alone.
    if (!playing)
        return;
    Write(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    playing = false;
    stepIndex = -1;
}

void MaterialFlashSequence_o::Write(DorodEngine::Color_v colour, float amount)
{
    const int32_t colourId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"));
    const int32_t amountId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
    const int32_t count = materials->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::Material_o* material = materials->At(i);
        // A material can be destroyed after Attach collected it.
        if (!DorodEngine::Object_o::op_Implicit(material))
            continue;
        material->SetVector(colourId, DorodEngine::Vector4_v{colour.r, colour.g, colour.b, colour.a});
        material->SetFloat(amountId, amount);
    }
}
} // namespace SpaceShooter
