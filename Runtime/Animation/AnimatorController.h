// AnimatorController (ClassID 91): its registration and its place in the class
// tree; its data and behaviour live with its subsystem. Until its record is
// read, it answers the controller queries as a controller before loading
// does: no constant, no binding set, no clips, names or behaviours.
#pragma once

#include "Runtime/Animation/RuntimeAnimatorController.h"

class AnimatorController : public RuntimeAnimatorController
{
    DOROD_DECLARE_OBJECT(AnimatorController, RuntimeAnimatorController)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnimatorController(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();

    const animus::ControllerConstant* GetControllerConstant(bool build) override
    {
        (void)build;
        return nullptr;
    }
    const ClipBindingSet* GetBindingSet() override { return nullptr; }
    const AnimationClipVector& GetAnimationClips() const override { return m_AnimationClips; }
    core::string StringFromID(uint32_t id) const override
    {
        (void)id;
        return core::string();
    }
    const MonoBehaviourVector& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const override { return nullptr; }
    bool IsMultiThreaded() const override { return true; }
    AnimationClipVector CopyAnimationClips() const override { return m_AnimationClips; }

private:
    AnimationClipVector m_AnimationClips{kMemDynamicArray};
    MonoBehaviourVector m_StateMachineBehaviours{kMemDynamicArray};
};
