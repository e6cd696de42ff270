/*
 * Connects a graph output to its target through a table of function pointers shared by all
 * outputs. Whatever changes the source, port or target goes through Detach, then the change, then
 * Attach, so the hooks see the old pairing end before the new one begins. Stage callbacks are read
 * from the same table on request.
 */
#include "Runtime/Animation/AnimationPlayableOutput.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

namespace
{
AnimatorPlayableHooks s_AnimatorPlayableHooks;
}

void SetAnimatorPlayableHooks(const AnimatorPlayableHooks* hooks)
{
    s_AnimatorPlayableHooks = hooks != nullptr ? *hooks : AnimatorPlayableHooks();
}

void AnimationPlayableOutput::GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const
{
    const AnimatorPlayableHooks& hooks = s_AnimatorPlayableHooks;
    int32_t first = 3, second = 4;
    // The early stages need a target, an updateMode hook and mode 1 together; if one is lacking,
    // the passes stay at 3 and 4.
    if (m_Target != nullptr && hooks.updateMode != nullptr &&
        hooks.updateMode(m_Target) == kAnimatorUpdateModeAnimatePhysics)
    {
        first = 0;
        second = 1;
    }
    if (hooks.firstPass != nullptr)
        callbacks.push_back(PlayableStageCallbackEntry{hooks.firstPass, first});
    if (hooks.secondPass != nullptr)
        callbacks.push_back(PlayableStageCallbackEntry{hooks.secondPass, second});
}

void AnimationPlayableOutput::Attach()
{
    if (m_Target != nullptr && GetUsableSource() != nullptr && s_AnimatorPlayableHooks.attach != nullptr)
        s_AnimatorPlayableHooks.attach(m_Target, this);
}

void AnimationPlayableOutput::Detach()
{
    // This asks for a valid source handle, whereas Attach asks for a usable source. A detach can
    // therefore be reported for an output that was not attached, and the hook has to tolerate
    // that.
    if (m_Target != nullptr && m_Source.IsValid() && s_AnimatorPlayableHooks.detach != nullptr)
        s_AnimatorPlayableHooks.detach(m_Target, this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    // A refused kind returns before Detach, so the present source stays attached. Null is accepted
    // and clears the source.
    if (playable != nullptr && playable->GetDataKind() != kPlayableDataScript &&
        playable->GetDataKind() != kPlayableDataAnimation)
        return false;
    Detach();
    const bool stored = PlayableOutput::SetSourcePlayable(playable);
    Attach();
    return stored;
}

void AnimationPlayableOutput::ReleaseReference(void* object)
{
    if (object == nullptr || object != m_Target)
        return;
    // Detach still needs m_Target, so the pointer is cleared afterwards.
    Detach();
    m_Target = nullptr;
}

void AnimationPlayableOutput::SetSourcePort(int32_t port)
{
    Detach();
    PlayableOutput::SetSourcePort(port);
    Attach();
}

void AnimationPlayableOutput::NotifyTopologyChanged()
{
    if (m_Target != nullptr && s_AnimatorPlayableHooks.sourceChanged != nullptr)
        s_AnimatorPlayableHooks.sourceChanged(m_Target, GetUsableSource(), GetSourcePort());
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationPlayableOutput;
}

bool AnimationPlayableOutput::IsOfType(ScriptingClassPtr klass) const
{
    return klass == GetScriptClass() || PlayableOutput::IsOfType(klass);
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    Detach();
    m_Target = animator;
    Attach();
}

void AnimationPlayableOutput::Cleanup()
{
    Detach();
    CommonCleanup();
}
