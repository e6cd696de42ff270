/*
 * Runs a pooled pickup through three states: drifting free, seeking a ship and following it in
 * formation. OnEnable starts each life in the drift, and Update runs the current state. Contacts
 * enter through OnRelayContact, which passes them to contactHandler; each Enter step that changes
 * what a contact means swaps that handler, Capture while free and TakeHit while attached. Capture
 * merely records the owner, and the next drift or seek update sees it and attaches. Every life
 * ends in ReleaseSilently, which takes the option out of its owner's set before giving the object
 * back to the pool.
 */
#include "Managed/Game/Units/OptionSatellite.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/GameConstants.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Units/UnitVisual.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Vector3_v;

constexpr float kDriftRadius = 5.4f;
constexpr float kDriftSpeed = 0.5f;
constexpr float kSpin = 160.0f;
constexpr float kSearchLimit = 100.0f; // hundredths: 1 unit
constexpr int32_t kAttachedDamage = 10;
constexpr int32_t kFullEscort = 10;
constexpr int32_t kFleetEscort = 11;

// The method is looked up by its name as text and by its three parameters, so renaming Capture,
// TakeHit or OnRelayContact means changing the strings passed here too.
CollisionHandler_o* Handler(OptionSatellite_o* self, const char* name)
{
    return CollisionHandler_o::New(self, vo::ClassGetMethod(OptionSatellite_o::vo_Class(), name, 3));
}

void PlayPath(vo::Vo2ZozString* path)
{
    if (path == nullptr || vo::StringLength(path) == 0)
        return;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(path);
}

void SwitchLayer(DorodEngine::GameObject_o* go, const char* name)
{
    // An unknown layer name gives -1, and the object then keeps the layer it has.
    const int32_t layer = DorodEngine::LayerMask_v::NameToLayer(vo::StringNew(name));
    if (layer >= 0)
        go->set_layer(layer);
}

void Spin(DorodEngine::Transform_o* t, float dt)
{
    Vector3_v e = t->eulerAngles();
    e.z += kSpin * dt;
    t->set_eulerAngles(e);
}

void ReportComplete(int32_t achievement)
{
    if (AchievementReporter_o* reporter = Singleton<AchievementReporter_o>::get_Instance())
        reporter->ReportProgress(AchievementReporter_o::GetId(achievement), 100.0);
}
} // namespace

void OptionSatellite_o::Awake()
{
    relay = GetComponent<CollisionRelay_o>();
    if (Alive(weaponHolder))
    {
        // The holder is searched by the weapon interface, so any component implementing it will
        // do. A result that is not alive is stored as null, which lets UpdateAttached test for
        // null alone.
        DorodEngine::Component_o* found = weaponHolder->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        weapon = Alive(found) ? found : nullptr;
    }
    if (Alive(visualPrefab))
    {
        DorodEngine::GameObject_o* made = DorodEngine::Object_InstantiateOf<DorodEngine::GameObject_o>(visualPrefab);
        DorodEngine::Transform_o* t = made->get_transform();
        // Parent first, then the local values: they place the visual exactly on the option,
        // whatever pose the prefab was made with.
        t->SetParent(get_transform());
        t->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
        t->set_localRotation(DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
        t->set_localScale(Vector3_v{visualScale, visualScale, visualScale});
        visual = DorodEngine::GameObject_GetComponentOf<UnitVisual_o>(made);
    }
    // The body: its collider, off while blinking.
    DorodEngine::Collider2D_o* collider = GetComponent<DorodEngine::Collider2D_o>();
    bodyBehaviour = Alive(collider) ? collider : nullptr;
    registry = UnitRegistry_o::get_Current();
}

void OptionSatellite_o::OnEnable()
{
    // A pooled object is enabled once per life but keeps its relay handlers. Adding the handler
    // again would deliver each contact several times, so later lives just reset the amount to 0,
    // making a free option harmless to touch.
    if (!relayHooked)
    {
        relayHooked = true;
        CollisionRelay_o::SetAmountAndAddHandler(get_gameObject(), 0, Handler(this, "OnRelayContact"));
    }
    else if (Alive(relay))
        relay->amount = 0;
    // The last life may have ended while blinking, with the collider off; without this the option
    // could not be touched again.
    SetBlinking(false);
    owner = nullptr;
    target = nullptr;
    PlayPath(spawnSoundPath);
    machine.SetState(Action(this, "EnterDrift"), Action(this, "UpdateDrift"));
}

void OptionSatellite_o::Update()
{
    machine.Update();
}

void OptionSatellite_o::LateUpdate()
{
    if (!Alive(get_CachedTransform()->get_parent()))
        BroadcastMessage(vo::StringNew(kOptionDetachedMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
}

DorodEngine::Transform_o* OptionSatellite_o::get_CachedTransform()
{
    // Looked up on first use, so callers need not wait for any set-up step.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    return cachedTransform;
}

void OptionSatellite_o::OnRelayContact(DorodEngine::GameObject_o* a, DorodEngine::GameObject_o* b, int32_t n)
{
    if (contactHandler != nullptr)
        contactHandler->Invoke(a, b, n);
}

void OptionSatellite_o::SetBlinking(bool on)
{
    if (Alive(bodyBehaviour))
        bodyBehaviour->set_enabled(!on);
    if (Alive(visual))
        visual->SetBlink(on);
}

void OptionSatellite_o::ShowOverlay(float seconds)
{
    if (Alive(visual))
        visual->ShowOverlayFor(seconds);
}

void OptionSatellite_o::SetPolar(float angle, float radius, float depth)
{
    polar = TubeCoord_v{angle, radius, depth};
    GameUtil_o::CopyPosition(polar, get_CachedTransform(), true);
}

// The listener is told first, while the owner is still set and the object has not yet gone back to
// the pool. An option that drifts out unclaimed skips this and goes straight to ReleaseSilently.
void OptionSatellite_o::Release()
{
    if (Alive(releaseListener))
        releaseListener->SendMessage(GameUnit_o::vo_GetStatics()->deathMessage, get_gameObject(),
                                     DorodEngine::SendMessageOptions_DontRequireReceiver);
    ReleaseSilently();
}

void OptionSatellite_o::ReleaseSilently()
{
    // Leaving the set needs the owner, so this comes before the owner is cleared. The machine is
    // cleared as well, so no state of this life carries over into the next.
    if (Alive(owner) && owner->options != nullptr)
        owner->options->Remove(this);
    owner = nullptr;
    target = nullptr;
    machine.Clear();
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}

// The one test for a possible owner, shared by the search, the drift, the seek and the capture, so
// a ship that dies or fills its set on the way is dropped by all of them alike.
bool OptionSatellite_o::CanTake(GameUnit_o* unit)
{
    return Alive(unit) && unit->hitPoints > 0 && unit->options != nullptr && !unit->options->get_IsFull();
}

void OptionSatellite_o::SetOwner(vo::Vo2ZozObject*)
{
}

vo::Vo2ZozObject* OptionSatellite_o::GetOwner()
{
    // Asks the owner for its own owner, so a hit by an attached option's shot is credited to the
    // ship's side of the chain and not to the option.
    return Alive(owner) ? owner->GetOwner() : this;
}

int32_t OptionSatellite_o::GetState()
{
    return 2;
}

DorodEngine::GameObject_o* OptionSatellite_o::GetGameObject()
{
    return get_gameObject();
}

// ---- drift

void OptionSatellite_o::EnterDrift()
{
    if (Alive(relay))
    {
        relay->ClearContacts();
        relay->amount = 0;
    }
    SwitchLayer(get_gameObject(), kFreeOptionLayer);
    contactHandler = Handler(this, "Capture");
    // Arms Capture, which ignores contacts once hits is 0.
    hits = 1;
    owner = nullptr;
    target = nullptr;
    polarFromPlace = true;
}

GameUnit_o* OptionSatellite_o::FindTaker()
{
    if (!Alive(registry))
        return nullptr;
    return registry->NearestTo(UnitFilter_o::New(this, vo::ClassGetMethod(vo_Class(), "AcceptsTaker", 1)),
                               get_CachedTransform()->position(), kSearchLimit);
}

// An instance wrapper around the static CanTake, because the filter is bound to an object and
// finds its method by name with one parameter.
bool OptionSatellite_o::AcceptsTaker(GameUnit_o* unit)
{
    return CanTake(unit);
}

void OptionSatellite_o::UpdateDrift()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (polarFromPlace)
    {
        polarFromPlace = false;
        const Vector3_v p = get_CachedTransform()->position();
        polar = TubeCoord_v{GameUtil_o::Angle360(p.x, p.y), std::sqrt(p.x * p.x + p.y * p.y), p.z};
    }
    // MoveTowards stops exactly on the limit, so the release test below is sure to be met. From
    // radius 3.4 that takes (5.4 - 3.4) / 0.5 = 4 seconds; an option placed at 5.4 or beyond goes
    // back on its first frame unless a ship takes it.
    polar.radius = Mathf_v::MoveTowards(polar.radius, kDriftRadius, kDriftSpeed * dt);
    GameUtil_o::CopyPosition(polar, get_CachedTransform(), false);
    Spin(get_CachedTransform(), dt);
    if (target == nullptr)
        target = FindTaker();
    // A capture made by contact comes before a target found by distance, and either one comes
    // before the release, so an option at the limit can still be claimed.
    if (Alive(owner))
        machine.SetState(Action(this, "EnterAttached"), Action(this, "UpdateAttached"));
    else if (CanTake(target))
        machine.SetState(Action(this, "EnterSeek"), Action(this, "UpdateSeek"));
    else if (polar.radius >= kDriftRadius)
        ReleaseSilently();
}

void OptionSatellite_o::Capture(DorodEngine::GameObject_o*, DorodEngine::GameObject_o* other, int32_t)
{
    if (hits <= 0 || !Alive(other))
        return;
    // The touched object may be a child of the ship or something the ship owns. The search goes up
    // to the nearest link, then from that link's owner to its ship; whatever does not end at a
    // ship with room is ignored.
    DorodEngine::Component_o* actor = other->GetComponentInParent(vo::ClassGetSystemType(IEntityLink_o::vo_Class()));
    if (!Alive(actor))
        return;
    vo::Vo2ZozObject* ownerLink = IEntityLink_GetOwner(actor);
    if (ownerLink == nullptr)
        return;
    DorodEngine::GameObject_o* ownerObject = IEntityLink_GetGameObject(ownerLink);
    GameUnit_o* unit = Alive(ownerObject) ? DorodEngine::GameObject_GetComponentOf<GameUnit_o>(ownerObject) : nullptr;
    if (!CanTake(unit))
        return;
    owner = unit;
    // The option becomes a sibling of the ship, not its child, so it does not inherit the ship's
    // movement and can trail behind it.
    get_CachedTransform()->SetParent(unit->get_transform()->get_parent());
    // Closes the capture: further contacts before the next update cannot change the owner.
    // EnterAttached sets hits to 1 again.
    hits = 0;
}

// ---- seek

void OptionSatellite_o::EnterSeek()
{
    // Speeds are in hundredths of a unit per second, hence the 0.01 in UpdateSeek. Gaining 1000 a
    // second, the option reaches the cap after (5000 - 200) / 1000 = 4.8 seconds.
    seekSpeed = 200.0f;
    maxSeekSpeed = 5000.0f;
}

void OptionSatellite_o::UpdateSeek()
{
    if (Alive(owner))
    {
        machine.SetState(Action(this, "EnterAttached"), Action(this, "UpdateAttached"));
        return;
    }
    // The target can die or fill its set during the chase. EnterDrift then clears it, so that the
    // drift searches afresh.
    if (!CanTake(target))
    {
        machine.SetState(Action(this, "EnterDrift"), Action(this, "UpdateDrift"));
        return;
    }
    const float dt = DorodEngine::Time_o::get_deltaTime();
    DorodEngine::Transform_o* t = get_CachedTransform();
    t->set_position(Vector3_v::MoveTowards(t->position(), target->get_transform()->position(), seekSpeed * dt * 0.01f));
    Spin(t, dt);
    seekSpeed = std::min(seekSpeed + 1000.0f * dt, maxSeekSpeed);
}

// ---- attached

void OptionSatellite_o::EnterAttached()
{
    // Two free options can both be let in during one physics step; the one
    // that finds the ship's set full when it attaches drifts on instead of
    // following the ship outside its set.
    OptionSet_o* set = owner->options;
    // Taken before Add, since EscortReports needs the count on both sides of this attach. The set
    // itself is not null here: CanTake checked it when the ship was captured.
    const int32_t before = set->get_Count();
    const int32_t slot = set->Add(this);
    if (slot < 0)
    {
        machine.SetState(Action(this, "EnterDrift"), Action(this, "UpdateDrift"));
        return;
    }
    if (Alive(relay))
    {
        relay->ClearContacts();
        relay->amount = kAttachedDamage;
    }
    SwitchLayer(get_gameObject(), kOptionLayer);
    GameLog_o::Log(vo::Concat("OptionSatellite: collected by ", owner->get_name(), " into slot ", slot));
    contactHandler = Handler(this, "TakeHit");
    hits = 1;
    followWeight = 0.0f;
    // The polar place is taken from where the contact happened, so the option glides into
    // formation from there instead of jumping.
    const Vector3_v p = get_CachedTransform()->position();
    polar = TubeCoord_v{GameUtil_o::Angle360(p.x, p.y), std::sqrt(p.x * p.x + p.y * p.y), p.z};
    // An option joining a ship that is hidden or protected starts with its collider off.
    SetBlinking(!owner->get_IsActiveOnLayer());
    const int32_t pair = slot / 2;
    // Slots go in pairs, even ones on the positive side and odd ones on the negative. Slot 3 is in
    // pair 1: (13 + 10) * -1 = -23 degrees, at follow speed 40 - 10 = 30.
    angleOffset = (13.0f + 10.0f * static_cast<float>(pair)) * (slot % 2 == 1 ? -1.0f : 1.0f);
    followSpeed = std::max(20.0f, 40.0f - 10.0f * static_cast<float>(pair));
    if (GameDataService_o* data = Singleton<GameDataService_o>::get_Instance(); data != nullptr &&
        data->get_Play() != nullptr)
        data->AddTallyB(1);
    int32_t units = 0;
    int32_t total = 0;
    // Totals matter just for the step up from 3, so other attaches skip the count. It runs after
    // Add and so includes this option.
    if (before == 3 && registry != nullptr)
    {
        units = registry->get_Count();
        for (int32_t i = 0; i < 2; ++i)
            if (GameUnit_o* unit = registry->GetAt(i); Alive(unit) && unit->options != nullptr)
                total += unit->options->get_Count();
    }
    const int32_t reports = EscortReports(before, set->get_Count(), units, total);
    if ((reports & 1) != 0)
        ReportComplete(kFullEscort);
    if ((reports & 2) != 0)
        ReportComplete(kFleetEscort);
    PlayPath(attachSoundPath);
}

int32_t OptionSatellite_o::EscortReports(int32_t before, int32_t after, int32_t units, int32_t total)
{
    // With before 3, after 4, two units and 8 options in all, the result is 1 | 2 = 3, both
    // reports. With 7 in all it is 1.
    if (before != 3)
        return 0;
    return (after > 3 ? 1 : 0) | (units > 1 && total > 7 ? 2 : 0);
}

void OptionSatellite_o::UpdateAttached()
{
    if (!Alive(owner))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // The weight starts at 0 and grows by the frame time, so the first frame leaves the polar
    // place alone. Half a second in, at speed 40 and a frame of 0.02 s, the rate is 0.02 * 40 *
    // 0.5 = 0.4.
    const float rate = dt * followSpeed * followWeight;
    polar.radius = Mathf_v::Lerp(polar.radius, owner->orbit.radius, rate);
    polar.depth = Mathf_v::Lerp(polar.depth, owner->orbit.depth, rate);
    // LerpAngle takes the shorter way round, so a ship crossing from 359 to 1 degrees does not
    // send the option round the whole tube.
    polar.angle = Mathf_v::LerpAngle(polar.angle, owner->orbit.angle + angleOffset, rate);
    if (Alive(visual) && owner->maxAngularSpeed != 0.0f)
        visual->SetTilt(owner->angularSpeed / owner->maxAngularSpeed);
    DorodEngine::Transform_o* t = get_CachedTransform();
    const Vector3_v goal = GameUtil_o::ConvertVector3(polar);
    // A second smoothing, this time of the world position and without the weight, on top of the
    // polar one.
    const Vector3_v p = Vector3_v::Lerp(t->position(), goal, dt * followSpeed);
    t->set_position(p);
    t->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(p.x, p.y) + 90.0f});
    followWeight = std::min(1.0f, followWeight + dt);
    if (owner->firing && weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
    bobPhase += 5.5f * FrameTime_o::get_SmoothDeltaTime();
    if (Alive(visual))
    {
        DorodEngine::Transform_o* v = visual->get_transform();
        Vector3_v local = v->localPosition();
        const float frac = bobPhase - std::floor(bobPhase);
        // The fraction runs from 0 to 1, so the sine covers half a wave: each cycle is one dip
        // from 0 to -0.0085 and back, never above the rest place.
        local.y = -0.017f * 0.5f * std::sin(frac * 3.14159265f);
        v->set_localPosition(local);
    }
}

void OptionSatellite_o::TakeHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    if (Alive(owner) && !owner->get_IsActiveOnLayer())
        return;
    // Several contacts can arrive in one step; once the hit is spent, the rest must not release
    // the option again. The attached option has 1 hit, so an amount of 10 leaves -9 and releases
    // it, while an amount of 0 changes nothing.
    if (hits <= 0)
        return;
    hits -= amount;
    if (hits <= 0)
        Release();
}
} // namespace SpaceShooter
