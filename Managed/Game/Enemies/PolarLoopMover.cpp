/*
 * Each frame the current phase's update callback changes the entity's polar position, Place copies
 * it onto the transform, and a finished phase hands over through Enter. The phases build on the
 * polar position, not on the transform.
 */
#include "Managed/Game/Enemies/PolarLoopMover.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void PolarLoopMover_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    shooters = DorodEngine::Component_GetComponentsInChildrenOf<ChildShooter_o>(this);
}

void PolarLoopMover_o::Start()
{
    cachedTransform = get_transform();
    vo::NullCheck(entity)->position = TubeCoord_v{180.0f, 0.0f, 0.0f};
    Place();
    Enter("EnterOut", "UpdateOut", 0);
}

// The methods are looked up by name with no parameters, so renaming a phase method means changing
// the callers' strings too.
void PolarLoopMover_o::Enter(const char* enter, const char* update, int32_t index)
{
    phase = index;
    machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(PolarLoopMover_o::vo_Class(), enter, 0)),
                     StateAction_o::New(this, vo::ClassGetMethod(PolarLoopMover_o::vo_Class(), update, 0)));
}

void PolarLoopMover_o::Place()
{
    GameUtil_o::CopyPosition(entity->position, cachedTransform, false);
}

void PolarLoopMover_o::Update()
{
    machine.Update();
    // The shooters were gathered once in Awake; destroyed ones are skipped.
    for (uintptr_t i = 0; shooters != nullptr && i < shooters->maxLength; ++i)
        if (DorodEngine::Object_o::op_Implicit(shooters->At(i)))
            shooters->At(i)->Fire(get_gameObject());
}

void PolarLoopMover_o::EnterOut()
{
    // Start leaves 180, so the first pass goes out at 360, normalised to 0; later ones come from
    // Sweep at 360 and go out at 180.
    entity->position.angle = GameUtil_o::NormalizeAngle(entity->position.angle + 180.0f);
}

void PolarLoopMover_o::UpdateOut()
{
    // MoveTowards lands exactly on its target, so the equality test below can succeed.
    entity->position.radius =
        DorodEngine::Mathf_v::MoveTowards(entity->position.radius, 1.7f, DorodEngine::Time_o::get_deltaTime());
    Place();
    if (entity->position.radius == 1.7f)
        Enter("EnterSpin", "UpdateSpin", 1);
}

void PolarLoopMover_o::EnterSpin()
{
    turned = 0.0f;
}

void PolarLoopMover_o::UpdateSpin()
{
    const float step = 60.0f * DorodEngine::Time_o::get_deltaTime();
    // Counted apart from the angle, which may start at 0 or 180.
    turned += step;
    entity->position.angle += step;
    cachedTransform->Rotate(GameUtil_o::Vector3Of(0.0f, 0.0f, -step));
    Place();
    if (turned >= 180.0f)
        Enter("EnterSweep", "UpdateSweep", 2);
}

void PolarLoopMover_o::EnterSweep()
{
    // Spin can end past 360, say at 361: MoveTowards would then step back to 360 and end the sweep
    // at once, while from 1 it makes nearly a full turn.
    entity->position.angle = GameUtil_o::NormalizeAngle(entity->position.angle);
}

void PolarLoopMover_o::UpdateSweep()
{
    const float step = 60.0f * DorodEngine::Time_o::get_deltaTime();
    entity->position.angle = DorodEngine::Mathf_v::MoveTowards(entity->position.angle, 360.0f, step);
    cachedTransform->Rotate(GameUtil_o::Vector3Of(0.0f, 0.0f, -step));
    Place();
    if (entity->position.angle == 360.0f)
        Enter("EnterIn", "UpdateIn", 3);
}

void PolarLoopMover_o::EnterIn()
{
}

void PolarLoopMover_o::UpdateIn()
{
    entity->position.radius =
        DorodEngine::Mathf_v::MoveTowards(entity->position.radius, 0.0f, DorodEngine::Time_o::get_deltaTime());
    Place();
    if (entity->position.radius <= DorodEngine::Mathf_v::vo_GetStatics()->Epsilon)
        Enter("EnterOut", "UpdateOut", 0);
}
} // namespace SpaceShooter
