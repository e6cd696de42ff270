/*
 * Implements the steps' hooks: Begin prepares a step, Tick advances it and sets isDone at its end.
 * The movers and the coordinate step change their entity's tube position, then place its transform
 * from it. The repeater drives another group from inside its own tick, and the fades write to a
 * layer they add to a mixer.
 */
#include "Managed/Game/Entity/BehaviourSteps.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"

#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The entity's turning speed (its angularSpeed, the fourth value of its tube
// position); an entity type without one leaves the mover's speed as it is.
template <class Entity> void TakeEntityTurnRate(Entity* entity, float& speed)
{
    // Entity must stay a template parameter: only then is the branch for a missing member
    // discarded instead of failing to compile.
    if constexpr (requires(Entity* e) { e->angularSpeed; })
        speed = entity->angularSpeed;
}
} // namespace

bool StepSetUpMissing(BasicBehaviour_o* step, bool missing, const char* what)
{
    if (!missing)
        return false;
    if (!step->isDone)
        DorodEngine::Debug::LogError(
            vo::Format("{0} on {1}: no {2}; the step ends", vo::StringNew(step->klass->name), step->get_name(),
                       vo::StringNew(what)),
            step);
    step->isDone = true;
    return true;
}

void StepRepeater_o::Begin()
{
    remaining = repeatCount;
    // A missing group is passed over here and reported by the first Tick.
    if (remaining >= 1 && Alive(group))
        group->RestartChain();
}

void StepRepeater_o::Tick()
{
    if (remaining >= 1)
    {
        if (StepSetUpMissing(this, !Alive(group), "group"))
            return;
        group->TickChain();
        // The group's first step done and all its followers (a looping group
        // counts as done).
        if (group->get_IsChainDone())
        {
            // With a count of 3 and a group needing two ticks, remaining drops to 2, 1 and 0 in
            // ticks 2, 4 and 6. The restart shares the tick that ends a run, and the last run ends
            // the repeater in that same tick.
            remaining -= 1;
            if (remaining >= 1)
            {
                group->RestartChain();
                return;
            }
        }
    }
    if (remaining < 1)
        isDone = true;
}

void TubeMover_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void TubeMover_o::Begin()
{
    if (StepSetUpMissing(this, !Alive(entity), "GameEntity"))
        return;
    // Overwrites any angleSpeed set before the begin, if the entity type has a turning speed.
    TakeEntityTurnRate(entity, angleSpeed);
}

void TubeMover_o::Tick()
{
    if (StepSetUpMissing(this, !Alive(entity), "GameEntity"))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    TubeCoord_v& at = entity->position;
    if (angleSpeed != 0.0f)
        at.angle += angleSpeed * dt;
    if (depthSpeed != 0.0f)
        at.depth += depthSpeed * dt;
    at.ApplyTo(entity->get_CachedTransform(), applyRotation);
    // The upper bound counts only when moving down the tube, so a mover may start beyond 25 and
    // come back. The lower bound holds for either direction: at 4 a second, a start at -4.5 is
    // still at -4.25 after 1/16 s and ends there.
    if ((depthSpeed > 0.0f && at.depth >= 25.0f) || at.depth <= -4.0f)
        isDone = true;
}

void CurveMover_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void CurveMover_o::Begin()
{
    // The || stops at the first missing part, so a step lacking both logs one line.
    if (StepSetUpMissing(this, !Alive(entity), "GameEntity") || StepSetUpMissing(this, curve == nullptr, "curve"))
        return;
    float baseAngle = entity->position.angle;
    if (!useEntityAngle)
    {
        const DorodEngine::Vector3_v world = entity->get_transform()->position();
        // The angle comes from the object's x and y alone: at (0, 2) it is 90 degrees.
        baseAngle = GameUtil_o::Angle360(world.x, world.y);
    }
    curve->Begin(baseAngle);
    // Applied at once, so the entity stands on the curve before the first tick.
    curve->Apply(&entity->position);
    entity->position.ApplyTo(entity->get_CachedTransform(), true);
}

void CurveMover_o::Tick()
{
    if (StepSetUpMissing(this, !Alive(entity), "GameEntity") || StepSetUpMissing(this, curve == nullptr, "curve"))
        return;
    curve->Apply(&entity->position);
    entity->position.ApplyTo(entity->get_CachedTransform(), true);
    if (curve->IsFinished())
        isDone = true;
}

void SetCoordStep_o::Begin()
{
    GameEntity_o* entity = GetComponent<GameEntity_o>();
    // Null settings are no error: nothing is set and the first Tick ends the step.
    if (StepSetUpMissing(this, !Alive(entity), "GameEntity") || settings == nullptr)
        return;
    bool placed = false;
    // Entries apply in order, so the last one for an axis wins. Angle 45, axis 7 and depth 3
    // change angle and depth and leave the radius alone.
    for (uintptr_t i = 0; i < vo::ArrayLength(settings); ++i)
    {
        const CoordSetting_v& setting = settings->At(i);
        switch (setting.axis)
        {
        case kCoordAngle:
            entity->position.angle = setting.value;
            break;
        case kCoordRadius:
            entity->position.radius = setting.value;
            break;
        case kCoordDepth:
            entity->position.depth = setting.value;
            break;
        default:
            continue;
        }
        placed = true;
    }
    if (placed)
        entity->position.ApplyTo(entity->get_CachedTransform(), true);
}

void SetCoordStep_o::Tick()
{
    isDone = true;
}

void LeaveStep_o::Tick()
{
    // Set before Leave, so anything Leave triggers already finds the step done.
    isDone = true;
    GameEntity_o* entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
        entity->Leave();
}

void FadeStep_o::Start()
{
    // A second Start with a live mixer reuses its layer instead of adding another, but still
    // restarts the clock and the value.
    if (!Alive(mixer))
    {
        mixer = ColorMixer_o::GetOrAdd(get_gameObject());
        layer = mixer != nullptr ? mixer->AddLayer() : nullptr;
    }
    startTime = Now();
    Apply(from);
}

void FadeStep_o::Step()
{
    const float t = get_Progress();
    if (t >= 1.0f)
    {
        // Applies `to` itself rather than a computed value, so that an end of 1 meets the exact
        // comparison in Apply.
        Apply(to);
        isDone = true;
    }
    else
        Apply(GetValue());
}

float FadeStep_o::get_Progress()
{
    // Without a duration the fade is over at once: its first tick applies
    // `to` and ends the step.
    if (duration <= 0.0f)
        return 1.0f;
    return DorodEngine::Mathf_v::Clamp01((Now() - startTime) / duration);
}

void FadeStep_o::Apply(float value)
{
    // Without a layer the fade shows nothing but still runs its time and ends.
    if (layer == nullptr)
        return;
    if (value == 1.0f)
    {
        layer->Reset();
        return;
    }
    // The base colour is read anew at each call; the fade replaces only its alpha.
    const DorodEngine::Color_v base = Alive(mixer) ? mixer->GetBaseColor() : DorodEngine::Color_v{1, 1, 1, 1};
    layer->SetTint(GameUtil_o::ColorWithAlpha(base, value));
}

void FadeStep_o::RemoveLayer()
{
    if (Alive(mixer))
        mixer->RemoveLayer(layer);
    // The next begin adds a layer of its own again.
    mixer = nullptr;
    // Ticks after this draw nothing, as Apply returns on a null layer.
    layer = nullptr;
}

void FadeStep_o::OnDisable()
{
    RemoveLayer();
}

void SmoothFade_o::Begin()
{
    Start();
}

void SmoothFade_o::Tick()
{
    Step();
}

float SmoothFade_o::GetValue()
{
    // Eases at both ends: from 0 to 1, a progress of 0.25 gives about 0.156 and 0.5 gives 0.5.
    return DorodEngine::Mathf_v::SmoothStep(from, to, get_Progress());
}
} // namespace SpaceShooter
