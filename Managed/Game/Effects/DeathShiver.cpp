/*
 * Shakes an entity and flashes its materials once it has died. Awake builds the flash steps and
 * hooks OnDeath to the entity; OnDeath hands control to the state machine, whose EnterShiver sets
 * the start values and whose UpdateShiver moves the object and advances the flash each frame. The
 * state clears itself after 5 s or when the component is disabled.
 */
#include "Managed/Game/Effects/DeathShiver.h"

#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"

#include <algorithm>

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

namespace
{
void ShiverStep(ShaderPropertySequence_o* flash, float duration, int32_t r, int32_t g, int32_t b, float amount)
{
    const DorodEngine::Color_v c = GameUtil_o::ColorFromBytes(r, g, b, 255);
    flash->AddStep(duration, c.r, c.g, c.b, c.a, amount);
}
} // namespace

void DeathShiver_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    // Combine keeps the handlers that are already on the entity.
    if (Alive(entity))
        entity->onDied = EntityCallback_o::Combine(entity->onDied,
                                                   EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDeath", 1)));
    ownTransform = get_transform();
    flash = vo::New<ShaderPropertySequence_o>();
    // One round of the six steps lasts 0.36 s.
    ShiverStep(flash, 0.08f, 220, 32, 64, 0.8f);
    ShiverStep(flash, 0.05f, 255, 255, 255, 0.0f);
    ShiverStep(flash, 0.1f, 32, 0, 64, 0.8f);
    ShiverStep(flash, 0.05f, 255, 255, 255, 0.0f);
    ShiverStep(flash, 0.04f, 32, 220, 160, 0.8f);
    ShiverStep(flash, 0.04f, 255, 255, 255, 0.0f);
}

void DeathShiver_o::OnDisable()
{
    // flash is null until Awake has run.
    if (flash != nullptr)
        flash->Stop();
    state.Clear();
}

void DeathShiver_o::Update()
{
    state.Update();
}

void DeathShiver_o::OnDeath(IEntityLink_o*)
{
    flash->Init(get_gameObject());
    state.SetState(Action(this, "EnterShiver"), Action(this, "UpdateShiver"));
}

// Each axis is drawn by itself, so targets fill a cube of half-side amplitude round startPosition,
// not a sphere.
Vector3_v DeathShiver_o::NextTarget()
{
    const float x = DorodEngine::Random_o::Range(-1.0f, 1.0f);
    const float y = DorodEngine::Random_o::Range(-1.0f, 1.0f);
    const float z = DorodEngine::Random_o::Range(-1.0f, 1.0f);
    return Vector3_v{startPosition.x + x * amplitude, startPosition.y + y * amplitude, startPosition.z + z * amplitude};
}

void DeathShiver_o::EnterShiver()
{
    startTime = Now();
    startPosition = ownTransform->get_localPosition();
    amplitude = 0.0f;
    // Amplitude is still 0 here, so the first target is startPosition itself.
    target = NextTarget();
    // flash->Update is called only from UpdateShiver, so the flash has to end before the shiver
    // does at 5 s.
    flash->Start(4.9f, 0.0f);
}

void DeathShiver_o::UpdateShiver()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    flash->Update();
    // The speed grows with the amplitude: just before 2 s it is about 0.08 x 40 = 3.2 units a
    // second, just after it about 16, and from 3.75 s, at the cap of 0.15, it is 30.
    const float factor = Now() - startTime < 2.0f ? 40.0f : 200.0f;
    const Vector3_v moved =
        Vector3_v::MoveTowards(ownTransform->get_localPosition(), target, amplitude * factor * dt);
    ownTransform->set_localPosition(moved);
    // Exact comparison works because MoveTowards returns the target itself once it is within
    // reach.
    if (moved.x == target.x && moved.y == target.y && moved.z == target.z)
        target = NextTarget();
    amplitude = std::clamp(amplitude + dt * 0.04f, 0.0f, 0.15f);
    if (Now() - startTime >= 5.0f)
        state.Clear();
}
} // namespace SpaceShooter
