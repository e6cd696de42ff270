/*
 * Plays timed flash steps on a set of materials by means of two states, waiting and stepping. Init
 * collects the materials and AddStep fills the list; Start enters waiting, which hands over to
 * stepping, and stepping re-enters itself for each new step until Stop resets the materials. Both
 * states share stepStart, which each entry rewrites. Without Init the timing still runs, but Apply
 * finds no array and changes nothing.
 */
#include "Managed/Game/Effects/ShaderPropertySequence.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Core/StateAction.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Material_o;


bool UsesSequenceShader(Material_o* material)
{
    DorodEngine::Shader_o* shader = material->get_shader();
    if (!DorodEngine::Object_o::op_Implicit(shader))
        return false;
    return vo::StringTextEquals(shader->get_name(), ShaderPropertySequence_o::vo_GetStatics()->shaderName);
}

// The two property ids, resolved once.
void ResolveSequenceProperties()
{
    // The ids are static, so all sequences share one lookup; -1 marks an id not yet resolved.
    auto* s = ShaderPropertySequence_o::vo_GetStatics();
    if (s->colourId == -1)
        s->colourId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"));
    if (s->amountId == -1)
        s->amountId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
}

} // namespace

void ShaderPropertySequence_o::Init(DorodEngine::GameObject_o* target)
{
    vo::Array<DorodEngine::Renderer_o*>* found =
        DorodEngine::GameObject_GetComponentsInChildrenOf<DorodEngine::Renderer_o>(vo::NullCheck(target));
    const int32_t count = found != nullptr ? static_cast<int32_t>(found->maxLength) : 0;
    // Slots of skipped renderers stay null, so Apply has to test each one.
    materials = vo::Array<Material_o*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::Renderer_o* r = found->At(i);
        if (!DorodEngine::Object_o::op_Implicit(r))
            continue;
        auto* material = vo::As<Material_o>(r->get_material());
        if (DorodEngine::Object_o::op_Implicit(material) && UsesSequenceShader(material))
            materials->At(i) = material;
    }
}

void ShaderPropertySequence_o::AddStep(float duration, float r, float g, float b, float a, float amount)
{
    auto* step = vo::New<ShaderStep_o>();
    step->duration = duration;
    step->colour = DorodEngine::Color_v{r, g, b, a};
    step->amount = amount;
    steps->Add(step);
}

void ShaderPropertySequence_o::Start(float run, float wait)
{
    // Without a step there is nothing to apply.
    if (steps->Count() == 0)
        return;
    runDuration = run;
    delay = wait;
    sequenceState.SetState(Action(this, "EnterWaiting"), Action(this, "UpdateWaiting"));
}

void ShaderPropertySequence_o::Stop()
{
    // A Stop during the wait, or a second Stop, leaves the materials untouched.
    if (applied)
    {
        Apply(1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
        applied = false;
    }
    sequenceState.Clear();
}

void ShaderPropertySequence_o::Update()
{
    sequenceState.Update();
}

ShaderStep_o* ShaderPropertySequence_o::CurrentStep()
{
    const int32_t count = steps->Count();
    if (count == 0)
        return nullptr;
    // Wraps the stored index itself. With 3 steps, 3 becomes 0; -1 % 3 stays -1 in C++, so adding
    // the count gives 2.
    stepIndex %= count;
    if (stepIndex < 0)
        stepIndex += count;
    return steps->At(stepIndex);
}

void ShaderPropertySequence_o::Apply(float r, float g, float b, float a, float amount)
{
    if (materials == nullptr)
        return;
    ResolveSequenceProperties();
    auto* s = vo_GetStatics();
    for (uintptr_t i = 0; i < materials->maxLength; ++i)
    {
        Material_o* material = materials->At(i);
        if (!DorodEngine::Object_o::op_Implicit(material))
            continue;
        material->SetVector(s->colourId, DorodEngine::Vector4_v{r, g, b, a});
        material->SetFloat(s->amountId, amount);
    }
}

void ShaderPropertySequence_o::EnterWaiting()
{
    stepStart = DorodEngine::Time_o::get_time();
}

void ShaderPropertySequence_o::UpdateWaiting()
{
    const float now = DorodEngine::Time_o::get_time();
    if (now - stepStart >= delay)
    {
        // The run is timed from here, so the delay does not use up any of runDuration.
        runStart = now;
        sequenceState.SetState(Action(this, "EnterStepping"), Action(this, "UpdateStepping"));
    }
}

void ShaderPropertySequence_o::EnterStepping()
{
    stepStart = DorodEngine::Time_o::get_time();
    // Advanced before the read: the initial -1 makes the first step index 0.
    ++stepIndex;
    ShaderStep_o* step = CurrentStep();
    if (step == nullptr)
    {
        sequenceState.Clear();
        return;
    }
    stepDuration = step->duration;
    Apply(step->colour.r, step->colour.g, step->colour.b, step->colour.a, step->amount);
    applied = true;
}

void ShaderPropertySequence_o::UpdateStepping()
{
    const float now = DorodEngine::Time_o::get_time();
    // The end of the run is tested before the end of the step. With steps of 0.2 s and a run of
    // 0.5 s, steps begin at about 0, 0.2 and 0.4, and the third is cut off at 0.5 instead of
    // lasting to 0.6.
    if (now - runStart >= runDuration)
        Stop();
    else if (now - stepStart >= stepDuration)
        sequenceState.SetState(Action(this, "EnterStepping"), Action(this, "UpdateStepping"));
}
} // namespace SpaceShooter
