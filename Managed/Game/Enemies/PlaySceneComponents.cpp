/*
 * Drives small scene and enemy components from the engine's start, enable and update calls, with
 * the game clock for waits and the frame delta for movement. They mostly work alone, but a
 * spiral's hits reach the emitter, a master stretch writes into its fellows, and the spinner and
 * slot indicator go through the current unit registry. Followers, entities, emitters and the
 * registry are tested for life before use, so an absent one skips that step. Lookups made in Awake
 * have to run before the updates that rely on them.
 */
#include "Managed/Game/Enemies/PlaySceneComponents.h"

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/HudController.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

} // namespace

void TaggedAttractor_o::Start()
{
    startTime = Now();
    speed = 0.0f;
}

void TaggedAttractor_o::Update()
{
    // Until a search has returned an array, Update leaves here, so speed stays 0 and its growth
    // starts with the first frame that has targets.
    if (targets == nullptr)
    {
        if (Now() - startTime < delay)
            return;
        targets = reinterpret_cast<vo::Array<DorodEngine::GameObject_o*>*>(
            DorodEngine::GameObject_o::FindGameObjectsWithTag(vo::StringNew("Attract")));
        if (targets == nullptr)
            return;
    }
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const bool haveTarget = Object_o::op_Implicit(target);
    for (uintptr_t i = 0; i < targets->maxLength && haveTarget; ++i)
    {
        DorodEngine::GameObject_o* go = targets->At(i);
        // An object destroyed since the search stays in the array as a dead entry and is passed
        // over.
        if (!Object_o::op_Implicit(go))
            continue;
        DorodEngine::Transform_o* at = go->get_transform();
        const Vector3_v goal = target->position();
        const Vector3_v moved = Vector3_v::MoveTowards(at->position(), goal, speed * dt);
        at->set_position(moved);
        if (Vector3_v::Distance(moved, goal) < 0.01f)
            go->SetActive(false);
    }
    // Raised after the moves, so the first frame with targets moves them by 0. A 0.1 s frame adds
    // 3, which reaches the cap after 10 s; the growth goes on even while target is missing.
    speed = std::min(speed + 30.0f * dt, 300.0f);
}

void CurvePathAnimator_o::Awake()
{
    follower = GetComponent<PathFollower_o>();
}

void CurvePathAnimator_o::Update()
{
    // Updated before play is read, so this call never advances a run that play starts in the same
    // frame.
    stateMachine.Update();
    if (!play)
        return;
    play = false;
    stateMachine.SetState(EnemyAction(this, "EnterRun"), EnemyAction(this, "UpdateRun"));
}

void CurvePathAnimator_o::EnterRun()
{
    startTime = Now();
}

void CurvePathAnimator_o::UpdateRun()
{
    // This also keeps the division below from a zero duration. Returning without Clear leaves the
    // state running, so a curve or duration set later takes effect.
    if (curve == nullptr || !Object_o::op_Implicit(follower) || duration <= 0.0f)
        return;
    const float t = (Now() - startTime) / duration;
    // With from 0.2, to 0.6 and a curve value of 0.5 the progress is 0.2 + 0.5 * 0.4 = 0.4. It is
    // set before the end check, so the closing value is applied too.
    follower->SetProgress(from + curve->Evaluate(t) * (to - from));
    if (t >= 1.0f)
        stateMachine.Clear();
}

void CentreFacingStretch_o::Update()
{
    // Each frame, so that a master's copied stretch shows at once.
    Refresh();
}

// At position (0, 2, 0) the angle is 90, giving Euler(90, 180, 0). A stretch of 0.02 scales x to 3
// and y to 0.99, and a stretch of 0 leaves the scale at 1.
void CentreFacingStretch_o::Refresh()
{
    DorodEngine::Transform_o* own = get_transform();
    const float a = GameUtil_o::Angle360(own->position());
    own->set_rotation(DorodEngine::Quaternion_v::Euler(a, a + 90.0f, 0.0f));
    own->set_localScale(Vector3_v{stretch * 100.0f + 1.0f, stretch * -0.5f + 1.0f, 1.0f});
    if (!master)
        return;
    vo::Array<CentreFacingStretch_o*>* all = DorodEngine::Object_FindObjectsOfTypeOf<CentreFacingStretch_o>();
    for (uintptr_t i = 0; i < all->maxLength; ++i)
        all->At(i)->stretch = stretch;
    auto* renderer = GetComponent<DorodEngine::Renderer_o>();
    if (!Object_o::op_Implicit(renderer))
        return;
    vo::Array<Object_o*>* materials = renderer->get_sharedMaterials();
    if (materials == nullptr || materials->maxLength == 0)
        return;
    auto* material = static_cast<DorodEngine::Material_o*>(materials->At(0));
    if (Object_o::op_Implicit(material))
        material->SetFloat(vo::StringNew("_Stretch"), stretch);
}

void CentreFacingStretch_o::Ignore() {}

// Publishes here because OnDisable zeroes the registry's value but keeps publishedSpeed, so after
// a re-enable with the same speed Update would see no change.
void RegistrySpinner_o::OnEnable()
{
    registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(registry))
        registry->externalValue = speed;
}

void RegistrySpinner_o::OnDisable()
{
    if (Object_o::op_Implicit(registry))
        registry->externalValue = 0.0f;
}

void RegistrySpinner_o::Update()
{
    // Compared with the last published speed, not with the registry, so a value written there by
    // others stands until speed changes. This comes before the zero check so that a stop is
    // published too.
    if (speed != publishedSpeed)
    {
        publishedSpeed = speed;
        if (Object_o::op_Implicit(registry))
            registry->externalValue = speed;
    }
    if (speed == 0.0f)
        return;
    if (!Object_o::op_Implicit(ownTransform))
        ownTransform = get_transform();
    ownTransform->Rotate(Vector3_v{0.0f, 0.0f, speed * DorodEngine::Time_o::get_deltaTime()});
}

void RegistrySpinner_o::Ignore() {}

void RegistrySpinner_o::IgnoreToo() {}

GameUnit_o* SlotIndicator_o::get_Unit()
{
    // The unit is looked up on demand and kept; once it is no longer alive, the next call asks the
    // registry again.
    if (!Object_o::op_Implicit(unit))
    {
        UnitRegistry_o* registry = UnitRegistry_o::get_Current();
        unit = Object_o::op_Implicit(registry) ? registry->GetAt(slot) : nullptr;
    }
    return unit;
}

void SlotIndicator_o::Start()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    // The animator is fetched only for a slot that has a unit, so OnValue and OnFlag do nothing
    // before Start or on a switched-off indicator.
    if (Object_o::op_Implicit(registry) && slot < registry->get_Count())
        animator = GetComponent<DorodEngine::Animator_o>();
    else
        get_gameObject()->SetActive(false);
}

void SlotIndicator_o::OnValue(float percent)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(vo::StringNew("Shown"), percent >= 100.0f);
}

// Can only hide: a true flag changes nothing and leaves showing to the next OnValue of 100 or
// more.
void SlotIndicator_o::OnFlag(bool on)
{
    if (!on && Object_o::op_Implicit(animator))
        animator->SetBool(vo::StringNew("Shown"), false);
}

void SelectionReset_o::Run()
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->ResetSelection();
}

void SelectionReset_o::Ignore() {}
bool Emitter_o::TryFire(DorodEngine::GameObject_o* source)
{
    // The rate test precedes the division. A rate of 4 asks for 0.25 s between shots, and
    // lastShot's default of -999 lets the first one through at once.
    if (!Object_o::op_Implicit(prefab) || rate <= 0.0f || Now() - lastShot < 1.0f / rate)
        return false;
    // Made on the first shot and kept, so later shots reuse the handle built from the prefab set
    // at that time.
    if (handle == nullptr)
        handle = vo::New<PoolHandle_o>(prefab);
    lastShot = Now();
    DorodEngine::GameObject_o* shot = handle->Spawn();
    if (Object_o::op_Implicit(shot) && Object_o::op_Implicit(source))
        shot->get_transform()->set_position(source->get_transform()->position());
    // True means the rate allowed the shot; the interval is spent even if Spawn gave no live
    // object.
    return true;
}

void EntityStepRunner_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void EntityStepRunner_o::Start()
{
    if (Object_o::op_Implicit(entity))
        entity->position.ApplyTo(entity->get_CachedTransform(), true);
    current = first;
    if (Object_o::op_Implicit(current))
        current->RestartChain();
}

void EntityStepRunner_o::Update()
{
    if (!Object_o::op_Implicit(current))
        return;
    current->TickChain();
    if (!current->get_IsChainDone())
        return;
    // The next group is restarted in the frame its predecessor finishes but gets its first tick in
    // the following one.
    current = current->nextGroup;
    if (Object_o::op_Implicit(current))
        current->RestartChain();
    else
        current = nullptr;
}

void EntitySpiral_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    // Combine keeps handlers already on onDamaged. OnHit is found by name and parameter count, so
    // renaming it or changing its parameters must be matched here.
    if (Object_o::op_Implicit(entity))
        entity->onDamaged = EntityCallback_o::Combine(
            entity->onDamaged, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnHit", 1)));
}

void EntitySpiral_o::OnEnable()
{
    // Pooled spirals come back through their enable: each spawn starts anew.
    Reset();
}

void EntitySpiral_o::Reset()
{
    // Far enough back that the first hit after a reset passes the 0.2 s spacing.
    lastHit = -999.0f;
    pendingTurn = 0.0f;
    hits = 0;
    if (Object_o::op_Implicit(entity))
        GameUtil_o::CopyPosition(entity->position, entity->get_CachedTransform(), true);
}

void EntitySpiral_o::OnHit(IEntityLink_o*)
{
    // A hit that comes too soon does not move lastHit, so hits 0.1 s apart count every second time
    // instead of being blocked for good.
    if (Now() - lastHit < 0.2f)
        return;
    lastHit = Now();
    pendingTurn += 60.0f;
    // Parity is read before the increment, so counted hits 0, 2 and 4 may fire. Hits above depth 4
    // advance the count too, and the emitter's own rate can still refuse.
    if (Object_o::op_Implicit(emitter) && Object_o::op_Implicit(entity) && entity->position.depth >= 4.0f &&
        hits % 2 == 0)
        emitter->TryFire(get_gameObject());
    ++hits;
}

void EntitySpiral_o::Update()
{
    if (!Object_o::op_Implicit(entity))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (pendingTurn > 0.0f)
    {
        // The smaller value ends the turn exactly: at 0.05 s a frame, 60 degrees go as six steps
        // of 9 and one of 6. Depth holds meanwhile.
        const float step = std::min(180.0f * dt, pendingTurn);
        pendingTurn -= step;
        // Odd chain slots turn the opposite way to even ones.
        entity->position.angle += entity->chainSlot % 2 != 0 ? -step : step;
    }
    else
        entity->position.depth -= 3.0f * dt;
    GameUtil_o::CopyPosition(entity->position, entity->get_CachedTransform(), true);
}
} // namespace SpaceShooter
