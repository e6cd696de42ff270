/*
 * Turns repeated Fire calls into a press with a start, shots at a rate and a stop. The short
 * overloads choose a mode and meet in the long Fire, which marks the press as held, opens it
 * through StartFiring if needed and goes on to the handler named by fireHandler. LateUpdate ends
 * the press after a frame without a call, so a caller must call Fire each frame to keep it open.
 * WeaponSet passes one request on to the weapons found on its child objects.
 */
#include "Managed/Game/Weapons/WeaponTrigger.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr Vector3_v kNowhere{0.0f, 0.0f, 0.0f};

// Values of fireHandler. StartFiring picks one at each press, so a first delay runs anew each
// time.
constexpr int32_t kAfterDelay = 1;
constexpr int32_t kAtRate = 2;

int32_t TargetMode(GameObject_o* target)
{
    // A null or destroyed target turns the request into a plain shot instead of an aimed one.
    return DorodEngine::Object_o::op_Implicit(target) ? kFireTarget : kFireNone;
}
} // namespace

// ---- WeaponTrigger

float WeaponTrigger_o::get_LastShotTime()
{
    // This is the start of the current wait, not strictly the time of a shot: StartFiring and
    // FireAfterDelay move it too.
    return cooldown.lastTime;
}

void WeaponTrigger_o::set_LastShotTime(float value)
{
    cooldown.lastTime = value;
}

bool WeaponTrigger_o::Fire(GameObject_o* owner)
{
    return Fire(kFireNone, owner, nullptr, kNowhere, 0.0f);
}

bool WeaponTrigger_o::Fire(GameObject_o* owner, float value)
{
    return Fire(kFireNone, owner, nullptr, kNowhere, value);
}

bool WeaponTrigger_o::Fire(GameObject_o* owner, GameObject_o* target)
{
    return Fire(TargetMode(target), owner, target, kNowhere, 0.0f);
}

bool WeaponTrigger_o::Fire(GameObject_o* owner, GameObject_o* target, float value)
{
    return Fire(TargetMode(target), owner, target, kNowhere, value);
}

bool WeaponTrigger_o::Fire(GameObject_o* owner, Vector3_v position)
{
    return Fire(kFirePosition, owner, nullptr, position, 0.0f);
}

bool WeaponTrigger_o::Fire(GameObject_o* owner, Vector3_v position, float value)
{
    return Fire(kFirePosition, owner, nullptr, position, value);
}

bool WeaponTrigger_o::Fire(int32_t mode, GameObject_o* owner, GameObject_o* target, Vector3_v position, float value)
{
    // Set even when no shot is due, because CheckRelease reads it as the press going on; a call
    // refused by the rate still keeps the press open.
    held = true;
    if (!firing)
    {
        // Set before the start event, so a handler that calls Fire from there does not open the
        // press a second time.
        firing = true;
        StartFiring();
    }
    if (fireHandler == kAfterDelay)
        return FireAfterDelay(mode, owner, target, position, value);
    if (fireHandler == kAtRate)
        return FireAtRate(mode, owner, target, position, value);
    return false;
}

float WeaponTrigger_o::GetInterval()
{
    // A rate of 4 gives 0.25 s. The -1 for a rate of 0 or less stands for no limit and is not a
    // length of time.
    return rate > 0.0f ? 1.0f / rate : -1.0f;
}

void WeaponTrigger_o::ResetCooldown()
{
    cooldown.lastTime = -999.0f;
}

void WeaponTrigger_o::RaiseStop()
{
    if (onStop != nullptr)
        onStop->Invoke();
}

void WeaponTrigger_o::StartFiring()
{
    if (onStart != nullptr)
        onStart->Invoke();
    if (firstDelay > 0.0f)
    {
        // The delay borrows the cooldown's two fields and counts from the press: pressed at 10 s
        // with a delay of 0.5, the first shot comes with the first call from 10.5 s on.
        cooldown.lastTime = DorodEngine::Time_o::get_time();
        cooldown.interval = firstDelay;
        fireHandler = kAfterDelay;
    }
    else
    {
        cooldown.Restart(GetInterval());
        fireHandler = kAtRate;
    }
}

bool WeaponTrigger_o::FireAfterDelay(int32_t mode, GameObject_o* owner, GameObject_o* target, Vector3_v position,
                                     float value)
{
    const float now = DorodEngine::Time_o::get_time();
    if (!(cooldown.interval <= now - cooldown.lastTime))
        return false;
    cooldown.interval = GetInterval();
    // Backdated by an interval and a little more, so rounding cannot hold up the first shot: at
    // 10.5 s with an interval of 0.25 the start becomes 10.249, and 0.251 s have passed.
    cooldown.lastTime = now - cooldown.interval - 0.001f;
    fireHandler = kAtRate;
    return FireAtRate(mode, owner, target, position, value);
}

bool WeaponTrigger_o::FireAtRate(int32_t mode, GameObject_o* owner, GameObject_o* target, Vector3_v position,
                                 float value)
{
    // Due: the start moves on by one interval, not to now, so the rate
    // holds over long frames at one shot a call.
    if (!cooldown.Check())
        return false;
    // With no handler the answer is false, though the cooldown has already moved on.
    return onShot != nullptr ? onShot->Invoke(mode, owner, target, position, value) : false;
}

// Fire sets held and this clears it once a frame. The first frame that finds it still clear had no
// call, and there the stop is raised, once for each press.
void WeaponTrigger_o::CheckRelease()
{
    if (held)
    {
        held = false;
        return;
    }
    if (!firing)
        return;
    firing = false;
    RaiseStop();
}

void WeaponTrigger_o::LateUpdate()
{
    CheckRelease();
}

void WeaponTrigger_o::OnDisable()
{
    // A disabled component gets no LateUpdate, so an open press is closed here; otherwise its
    // listeners, such as a looping sound, would miss the stop.
    if (!firing)
        return;
    firing = false;
    RaiseStop();
}

// ---- WeaponSet

void WeaponSet_o::Start()
{
    DorodEngine::Transform_o* own = get_transform();
    const int32_t n = own->childCount();
    if (n <= 0)
        return;
    // Filled once, from children active at this moment; one switched on or added later does not
    // join. With no children the list stays null, which is why its users test for that.
    weapons = vo::List<DorodEngine::Component_o*>::New();
    for (int32_t i = 0; i < n; ++i)
    {
        GameObject_o* child = own->GetChild(i)->get_gameObject();
        DorodEngine::Component_o* weapon = child->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        if (DorodEngine::Object_o::op_Implicit(weapon) && child->get_activeSelf())
            weapons->Add(weapon);
    }
}

void WeaponSet_o::Update()
{
    // Asked every frame; the rate of each weapon decides when a shot really comes.
    if (autoFire)
        Fire(nullptr, 0.0f);
}

namespace
{
// Every member called with the same arguments; true when any shot.
template <class Call> bool FireAll(WeaponSet_o* set, Call call)
{
    bool any = false;
    // The call stands left of the ||, since the other way round the first weapon to fire would
    // keep the rest from being called.
    for (int32_t i = 0; set->weapons != nullptr && i < set->weapons->Count(); ++i)
        any = call(set->weapons->At(i)) || any;
    return any;
}
} // namespace

float WeaponSet_o::get_LastShotTime()
{
    // The first weapon speaks for the whole set, while the setter writes to all of them.
    if (weapons == nullptr || weapons->Count() == 0)
        return 0.0f;
    // The number is the method's slot in IWeapon, here 0 for this getter; it and the signature
    // must follow the order of that interface's methods, as in the calls below.
    return vo::CallInterface<float()>(weapons->At(0), IWeapon_o::vo_Class(), 0);
}

void WeaponSet_o::set_LastShotTime(float value)
{
    for (int32_t i = 0; weapons != nullptr && i < weapons->Count(); ++i)
        vo::CallInterface<void(float)>(weapons->At(i), IWeapon_o::vo_Class(), 1, value);
}

bool WeaponSet_o::Fire(GameObject_o* owner)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) { return FireWeapon(w, owner); });
}

bool WeaponSet_o::Fire(GameObject_o* owner, float value)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) {
        return vo::CallInterface<bool(GameObject_o*, float)>(w, IWeapon_o::vo_Class(), 3, owner, value);
    });
}

bool WeaponSet_o::Fire(GameObject_o* owner, GameObject_o* target)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) { return FireWeaponAt(w, owner, target); });
}

bool WeaponSet_o::Fire(GameObject_o* owner, GameObject_o* target, float value)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) { return FireWeaponAt(w, owner, target, value); });
}

bool WeaponSet_o::Fire(GameObject_o* owner, Vector3_v position)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) {
        return vo::CallInterface<bool(GameObject_o*, Vector3_v)>(w, IWeapon_o::vo_Class(), 6, owner, position);
    });
}

bool WeaponSet_o::Fire(GameObject_o* owner, Vector3_v position, float value)
{
    return FireAll(this, [&](vo::Vo2ZozObject* w) {
        return vo::CallInterface<bool(GameObject_o*, Vector3_v, float)>(w, IWeapon_o::vo_Class(), 7, owner, position,
                                                                        value);
    });
}
} // namespace SpaceShooter
