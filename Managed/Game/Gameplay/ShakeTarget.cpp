/*
 * Runs a small state machine, idle and shaking, that switches on the strength stored by
 * set_Strength. Awake caches the transform, Start registers with the camera shake if there is a
 * director and enters idle, and Update drives the current state. Both states move the transform
 * through Apply, which carries the drawn offset and its time from frame to frame.
 */
#include "Managed/Game/Gameplay/ShakeTarget.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
// Finds the method by name with no parameters, so the names passed in must match the class's
// declared methods.
StateAction_o* ShakeTargetAction(ShakeTarget_o* self, const char* name)
{
    return StateAction_o::New(self, vo::ClassGetMethod(ShakeTarget_o::vo_Class(), name, 0));
}
} // namespace

float ShakeTarget_o::get_Strength()
{
    return strength;
}

void ShakeTarget_o::set_Strength(float value)
{
    strength = value;
}

void ShakeTarget_o::Awake()
{
    cachedTransform = get_transform();
}

void ShakeTarget_o::Start()
{
    if (GameDirector_o* director = Singleton<GameDirector_o>::get_Instance())
        director->get_CameraShake()->Register(this);
    state.SetState(ShakeTargetAction(this, "EnterIdle"), ShakeTargetAction(this, "UpdateIdle"));
}

void ShakeTarget_o::Update()
{
    state.Update();
}

void ShakeTarget_o::Apply(float x)
{
    amplitude = x;
    // Negated so that NaN also recentres the transform instead of reaching the lerp.
    if (!(x > 0.0f))
    {
        amplitude = 0.0f;
        // The cached transform lives as long as the component runs.
        const DorodEngine::Vector3_v p = vo::NullCheck(cachedTransform)->localPosition();
        cachedTransform->set_localPosition(DorodEngine::Vector3_v{0.0f, 0.0f, p.z});
        return;
    }
    const float now = DorodEngine::Time_o::get_time();
    // A frame 0.006 s after the last draw gives t = 0.4.
    const float t = (now - lastRetargetTime) / 0.015f;
    if (DorodEngine::Object_o::op_Implicit(cachedTransform))
    {
        const DorodEngine::Vector3_v p = cachedTransform->localPosition();
        cachedTransform->set_localPosition(DorodEngine::Vector3_v{DorodEngine::Mathf_v::Lerp(p.x, targetOffset.x, t),
                                                                  DorodEngine::Mathf_v::Lerp(p.y, targetOffset.y, t),
                                                                  p.z});
    }
    // Drawn after the move, so a new offset first takes effect in the next call.
    if (t >= 1.0f)
    {
        const float newX = DorodEngine::Random_o::Range(-amplitude, amplitude);
        const float newY = DorodEngine::Random_o::Range(-amplitude, amplitude);
        targetOffset = DorodEngine::Vector2_v{newX, newY};
        lastRetargetTime = now;
    }
}

void ShakeTarget_o::EnterIdle()
{
    Apply(0.0f);
}

void ShakeTarget_o::UpdateIdle()
{
    if (strength > 0.0f)
        state.SetState(ShakeTargetAction(this, "EnterShaking"), ShakeTargetAction(this, "UpdateShaking"));
}

void ShakeTarget_o::EnterShaking()
{
    Apply(strength);
}

void ShakeTarget_o::UpdateShaking()
{
    // Applied before the test, so the frame that finds the strength at 0 already recentres the
    // transform.
    Apply(strength);
    if (!(strength > 0.0f))
        state.SetState(ShakeTargetAction(this, "EnterIdle"), ShakeTargetAction(this, "UpdateIdle"));
}

DorodEngine::Vector2_v ShakeTarget_o::get_TargetOffset()
{
    return targetOffset;
}
} // namespace SpaceShooter
