/*
 * Keeps an entity's escorts in a fixed array of slots and moves them around it every frame. Awake
 * hooks the owner's events and sizes the array; a spawn fills the slots and the end of a life
 * empties them. Update only advances the phase and calls Layout, between lives too, so a null slot
 * is a normal state that the methods skip or refill.
 */
#include "Managed/Game/Enemies/EscortRing.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
void EscortRing_o::Awake()
{
    owner = GetComponent<GameEntity_o>();
    if (Alive(owner))
    {
        // Both endings lead to one handler; should both come in one life, the second finds only
        // empty slots.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&owner->onLeft),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnOwnerEnded", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&owner->onFinished),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnOwnerEnded", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&owner->onSpawned),
                     SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "SpawnAndLayout", 0)));
    }
    // The length is fixed here, a negative count giving an empty array; raising escortCount later
    // adds no slots.
    slots = EscortSlots::New(std::max(escortCount, 0));
}

// The ring starts with its entity's lives, not with a step group.
void EscortRing_o::Begin()
{
}

void EscortRing_o::Tick()
{
}

void EscortRing_o::Update()
{
    orbitPhase += DorodEngine::Time_o::get_deltaTime() * 30.0f;
    Layout();
}

void EscortRing_o::OnOwnerEnded(GameEntity_o*)
{
    DespawnAll();
}

void EscortRing_o::SpawnAndLayout()
{
    SpawnMissing();
    // Places the new escorts at once instead of leaving them where they were until the next
    // Update.
    Layout();
}

void EscortRing_o::SpawnMissing()
{
    if (slots == nullptr)
        return;
    DorodEngine::Transform_o* parent = get_transform()->parent();
    for (int32_t i = 0; i < static_cast<int32_t>(slots->maxLength); ++i)
    {
        if (Alive(slots->At(i)))
            continue;
        DorodEngine::GameObject_o* spawned = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(escortPrefab);
        if (!Alive(spawned))
        {
            slots->At(i) = nullptr;
            continue;
        }
        DorodEngine::Transform_o* t = spawned->get_transform();
        t->set_parent(parent);
        slots->At(i) = t;
    }
}

void EscortRing_o::DespawnAll()
{
    if (slots == nullptr)
        return;
    for (int32_t i = 0; i < static_cast<int32_t>(slots->maxLength); ++i)
    {
        DorodEngine::Transform_o* t = slots->At(i);
        if (Alive(t))
            vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(t->get_gameObject());
        // Emptied because a despawned escort may still exist in the pool: left here, it would
        // count as alive and its slot would not be refilled.
        slots->At(i) = nullptr;
    }
}

void EscortRing_o::Layout()
{
    const int32_t n = slots != nullptr ? std::min(escortCount, static_cast<int32_t>(slots->maxLength)) : 0;
    const int32_t h = n / 2;
    // Also keeps i / h and i % h below from dividing by zero.
    if (h == 0)
    {
        // One escort or none has no two groups to lay out.
        if (!layoutReported)
        {
            layoutReported = true;
            DorodEngine::Debug_o::LogWarning(
                vo::Concat("EscortRing: a ring needs at least two escorts, not laid out: ", escortCount));
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        // For six escorts slot 4 gives g = 1 and p = 1: at phase 0 its angle is 270 and its size
        // 0.2 x 6 x 1/3 + 0.4 = 0.8.
        const int32_t g = i / h;
        const int32_t p = i % h;
        const float a = static_cast<float>(g) * 180.0f + (orbitPhase + 90.0f);
        const float s = 0.2f * static_cast<float>(n) * (static_cast<float>(p) / static_cast<float>(h)) + 0.4f;
        PlaceEscort(slots->At(i), a, s);
    }
}

void EscortRing_o::PlaceEscort(DorodEngine::Transform_o* escort, float angle, float size)
{
    if (!Alive(escort) || !Alive(owner))
        return;
    const float rad = angle * 0.017453292f;
    const float ox = size * std::cos(rad);
    const float oy = size * std::sin(rad);
    TubeCoord_v c{};
    // Size 0.8 at angle 0 shifts the escort 19.2 degrees round the tube; at angle 90 it shifts it
    // 0.4 in depth.
    c.angle = ox * 24.0f + owner->position.angle;
    c.depth = oy * 0.5f + owner->position.depth;
    c.radius = owner->position.radius;
    c.ApplyTo(escort, true);
}
} // namespace SpaceShooter
