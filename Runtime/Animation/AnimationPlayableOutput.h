// The output of a playable graph that feeds an Animator: it takes playables
// of the animation kind (and script playables) and registers the animator's
// two animation passes as its stage callbacks, at the stages its target's
// update mode asks for (normal and unscaled time: 3 and 4; animate physics:
// 0 and 1; without a target: 3 and 4).
//
// What the animator does on attach, detach and source notices belongs to
// the animator; it installs those operations here (SetAnimatorPlayableHooks)
// when its module starts. Until then an output only keeps its target.
// Main thread.
#pragma once

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"

class Animator;

struct AnimatorPlayableHooks
{
    // The output now feeds the animator (it has a usable source and a target).
    void (*attach)(Animator* animator, PlayableOutput* output) = nullptr;
    // The output stops feeding the animator.
    void (*detach)(Animator* animator, PlayableOutput* output) = nullptr;
    // The output's source or topology changed: its current usable source and
    // source port.
    void (*sourceChanged)(Animator* animator, Playable* source, int32_t sourcePort) = nullptr;
    // The animator's update mode (1: animate physics).
    int32_t (*updateMode)(const Animator* animator) = nullptr;
    // The animator's two animation passes.
    PlayableStageCallback firstPass = nullptr;
    PlayableStageCallback secondPass = nullptr;
};

// Copies hooks (null restores the empty set).
void SetAnimatorPlayableHooks(const AnimatorPlayableHooks* hooks);

enum
{
    kAnimatorUpdateModeAnimatePhysics = 1
};

class AnimationPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;

    int32_t GetDataKind() const override { return kPlayableDataAnimation; }
    // A graph destroying its outputs detaches this one from its target first.
    void BeforeDestroy() override { Detach(); }
    void GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const override;
    bool SetSourcePlayable(Playable* playable) override;
    void ReleaseReference(void* object) override;
    void SetSourcePort(int32_t port) override;
    void NotifyTopologyChanged() override;
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfType(ScriptingClassPtr klass) const override;

    void SetTarget(Animator* animator);
    Animator* GetTarget() const { return m_Target; }
    // Detaches from the target, then the common clean-up.
    void Cleanup();

private:
    void Attach();
    void Detach();

    Animator* m_Target = nullptr;
};
