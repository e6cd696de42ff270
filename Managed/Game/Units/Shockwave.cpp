/*
 * Grows a blast from scale 0.1 to 12 over its duration, scattering debris on a widening ring and
 * changing a time factor while it runs. OnEnable starts a run by resetting the hit list, the clock
 * and the size; Update drives the growth and finally deactivates the object, so enabling it again
 * gives a fresh run. TryHit uses the hit list to count an owner once per run.
 */
#include "Managed/Game/Units/Shockwave.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
// The message a blast made at the top of the scene sends itself on start:
// the one the object pool sends what it spawns.
constexpr const char* kShockwaveStartMessage = "OnSpawned";
constexpr float kShockwaveDeg2Rad = 0.0174532924f;
} // namespace

// Without a game director this does nothing; Exists is asked before the instance is used.
void Shockwave_o::SetBlastSpeed(float factor)
{
    if (Singleton<GameDirector_o>::get_Exists())
        vo::NullCheck(Singleton<GameDirector_o>::get_Instance()->get_TimeScaler())->SetSpareFactor(factor);
}

// The flag is read only here, so RequestBroadcast must come before Start to have an effect. A
// blast with a parent sends nothing.
void Shockwave_o::Start()
{
    if (broadcastOnStart && DorodEngine::Object_o::op_Equality(get_CachedTransform()->get_parent(), nullptr))
        BroadcastMessage(vo::StringNew(kShockwaveStartMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
}

void Shockwave_o::RequestBroadcast()
{
    broadcastOnStart = true;
}

void Shockwave_o::OnEnable()
{
    hitOwners->Clear();
    startTime = DorodEngine::Time_o::get_time();
    get_CachedTransform()->set_localScale(DorodEngine::Vector3_v{0.1f, 0.1f, 0.1f});
    SetBlastSpeed(0.5f);
    // The piece spawned here counts as the first, so Update waits a full gap before the next.
    lastSpawn = startTime;
    SpawnDebris(0.0f);
}

void Shockwave_o::Update()
{
    using DorodEngine::Mathf_v;
    const float now = DorodEngine::Time_o::get_time();
    const float e = now - startTime;
    // The test is strict: at exactly the duration the blast still shows at its full scale of 12.
    // The return keeps a finished run from growing or spawning further.
    if (e > duration)
    {
        SetBlastSpeed(1.0f);
        get_gameObject()->SetActive(false);
        return;
    }
    // A blast of no duration has ended above; e / duration is safe here
    // unless duration is 0 and e is 0, where it starts at its first size.
    const float t = duration > 0.0f ? e / duration : 0.0f;
    const float s = Mathf_v::Lerp(0.1f, 12.0f, t);
    get_CachedTransform()->set_localScale(DorodEngine::Vector3_v{s, s, s});
    // Pieces come more than 2% of the duration apart and at most one per frame: for 2 s the gap
    // must exceed 0.04 s. Halfway through, the ring radius is 4.2 and the scale 6.05.
    if (now - lastSpawn > duration * 0.02f)
    {
        lastSpawn = now;
        SpawnDebris(Mathf_v::Lerp(0.4f, 8.0f, t));
    }
}

bool Shockwave_o::TryHit(DorodEngine::GameObject_o* other)
{
    if (!DorodEngine::Object_o::op_Implicit(other))
        return false;
    vo::Vo2ZozObject* link = DorodEngine::GameObject_GetComponentOf<IEntityLink_o>(other);
    if (link == nullptr)
        return false;
    // State 1 answers true on each call and leaves the hit list alone.
    if (IEntityLink_GetState(link) == 1)
        return true;
    vo::Vo2ZozObject* owner = IEntityLink_GetOwner(link);
    if (owner == nullptr)
        return false;
    DorodEngine::GameObject_o* key = IEntityLink_GetGameObject(owner);
    // The key is the owner's object, not the part touched: an owner with three parts in the blast
    // gives true once and then false twice.
    if (hitOwners->Contains(key))
        return false;
    hitOwners->Add(key);
    return true;
}

DorodEngine::Transform_o* Shockwave_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

void Shockwave_o::SpawnDebris(float radius)
{
    if (!DorodEngine::Object_o::op_Implicit(debrisPrefab))
        return;
    auto* debris = static_cast<DorodEngine::GameObject_o*>(DorodEngine::Object_o::Instantiate(debrisPrefab));
    DorodEngine::Transform_o* t = debris->get_transform();
    if (Singleton<GameDirector_o>::get_Exists())
        t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    const float a = DorodEngine::Random_o::Range(0.0f, 360.0f) * kShockwaveDeg2Rad;
    const DorodEngine::Vector3_v p = get_CachedTransform()->position();
    // Places the piece on a circle in the x-y plane at the blast's own z: radius 2 at 90 degrees
    // is 2 units up in y. The radius of 0 from OnEnable puts it at the centre.
    t->set_position(DorodEngine::Vector3_v{p.x + radius * std::cos(a), p.y + radius * std::sin(a), p.z});
}
} // namespace SpaceShooter
