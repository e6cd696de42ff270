// Animator (ClassID 95): the component that animates a game object and its
// children from a controller and an avatar. Its serialized record (version
// 3: avatar, controller, culling and update modes, root-motion and
// optimisation flags; older records' animate-physics flag becomes update
// mode 1) and its registration; binding (AnimatorTransformBindings.h,
// GenericAnimationBindingCache.h) is built beside it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"

class Avatar;
class RuntimeAnimatorController;

class Animator : public Behaviour
{
    DOROD_DECLARE_OBJECT(Animator, Behaviour)
    DOROD_DECLARE_SERIALIZE(Animator)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Animator(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;
    // Culling and update modes 0, no root motion, a transform hierarchy;
    // the other fields stay.
    void Reset() override;

    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        // While invisible only the prepare pass runs.
        kCullUpdateTransforms = 1,
        // While invisible nothing runs.
        kCullCompletely = 2,
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    void SetAvatarReference(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetControllerReference(PPtr<RuntimeAnimatorController> controller) { m_Controller = controller; }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }

private:
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
};
