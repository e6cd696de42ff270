/*
 * Moves gun mounts and fires them in timed patterns or in one ring. SetPattern gives the state
 * machine an entry and an update method, and Update then runs the machine each frame: the pattern
 * method advances the angles, places the mount on its orbit, asks ShotDue and fires. Spin and shot
 * count are shared by the patterns and carry over from one to the next until Reset. A ring burst
 * does all its firing in its entry method and leaves only sound ticks for later frames.
 */
#include "Managed/Game/Bosses/PatternTurret.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
float PatternTurretDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Turns the mount to angle and fires its gun for the mount's parent.
void PatternTurretFireFrom(DorodEngine::Transform_o* mount, vo::Vo2ZozObject* gun, float angle)
{
    // The mount's x and y angles are kept. It is turned before the gun is checked, so a mount
    // without a live gun still faces the shot's direction.
    DorodEngine::Vector3_v euler = mount->localEulerAngles();
    euler.z = angle;
    mount->set_localEulerAngles(euler);
    if (gun == nullptr || !Alive(static_cast<DorodEngine::Object_o*>(gun)))
        return;
    DorodEngine::Transform_o* parent = mount->parent();
    FireWeapon(gun, Alive(parent) ? parent->get_gameObject() : nullptr);
}
} // namespace

// ---- PatternTurret

void PatternTurret_o::Awake()
{
    gun = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(get_gameObject());
    coord.radius = 0.3f;
    // Without an audio manager loopSound stays null, which is why its later uses test for null.
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        loopSound = audio->CreateSound(loopSoundPath);
}

// The orbit angle is kept, and a playing loop sound goes on; Stop is what silences it.
void PatternTurret_o::Reset()
{
    spin = 0.0f;
    shotCount = 0;
    shotTimer = 0.0f;
    machine.Clear();
    pattern = 0;
}

void PatternTurret_o::OnDestroy()
{
    // Existence is tested first so that teardown does not ask for an instance when there is none.
    if (loopSound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(loopSound);
}

void PatternTurret_o::Update()
{
    machine.Update();
}

DorodEngine::Transform_o* PatternTurret_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void PatternTurret_o::SetPattern(int32_t n)
{
    switch (n)
    {
    case 1:
        // Handlers are found by name, so a renamed pattern method needs its string changed here.
        machine.SetState(Action(this, "EnterPattern1"), Action(this, "UpdatePattern1"));
        break;
    case 2:
        machine.SetState(Action(this, "EnterPattern"), Action(this, "UpdatePattern2"));
        break;
    case 3:
        machine.SetState(Action(this, "EnterPattern"), Action(this, "UpdatePattern3"));
        break;
    case 4:
        machine.SetState(Action(this, "EnterPattern"), Action(this, "UpdatePattern4"));
        break;
    case 5:
        machine.SetState(Action(this, "EnterPattern"), Action(this, "UpdatePattern5"));
        break;
    default:
        machine.Clear();
        break;
    }
    pattern = n >= 1 && n <= 5 ? n : 0;
    PlayEnemySound(patternSound);
    if (loopSound != nullptr)
        loopSound->Play();
}

// Spin and shot count survive, so a later pattern 5 resumes at the step it had reached.
void PatternTurret_o::Stop()
{
    if (loopSound != nullptr)
        loopSound->Stop();
    machine.Clear();
    pattern = 0;
}

void PatternTurret_o::FireAt(float angle)
{
    PatternTurretFireFrom(get_CachedTransform(), gun, angle);
}

void PatternTurret_o::EnterPattern()
{
    shotTimer = 0.0f;
}

void PatternTurret_o::EnterPattern1()
{
    shotTimer = 0.0f;
    // Spin is added to, not set, so entering pattern 1 again turns it another half circle.
    spin += 180.0f;
}

// Call it once a frame at most, because each call adds the frame's time to the timer.
bool PatternTurret_o::ShotDue()
{
    shotTimer += PatternTurretDt();
    if (shotTimer < 0.1f)
        return false;
    shotTimer = 0.0f;
    return true;
}

void PatternTurret_o::PlaceOnOrbit()
{
    // This runs before the frame's shots because it sets the rotation, and FireAt then writes its
    // own local z over it.
    coord.ApplyTo(get_CachedTransform(), true);
}

void PatternTurret_o::FireWheel()
{
    FireAt(spin);
    if (variant != 0)
    {
        FireAt(spin + 120.0f);
        FireAt(spin + 240.0f);
    }
    else
        FireAt(spin + 180.0f);
}

void PatternTurret_o::UpdatePattern2()
{
    spin += PatternTurretDt() * (variant != 0 ? 80.0f : 40.0f);
    coord.angle = spin;
    PlaceOnOrbit();
    if (ShotDue())
    {
        FireAt(spin + 270.0f);
        ++shotCount;
    }
}

void PatternTurret_o::UpdatePattern1()
{
    spin -= PatternTurretDt() * (variant != 0 ? 80.0f : 40.0f);
    coord.angle = spin;
    PlaceOnOrbit();
    if (ShotDue())
    {
        FireAt(spin + 270.0f);
        ++shotCount;
    }
}

void PatternTurret_o::UpdatePattern3()
{
    const float dt = PatternTurretDt();
    spin += dt * 40.0f;
    // The orbit runs apart from the spin here and goes on from whatever angle the previous pattern
    // left.
    coord.angle += dt * 240.0f;
    PlaceOnOrbit();
    if (ShotDue())
    {
        FireWheel();
        ++shotCount;
    }
}

void PatternTurret_o::UpdatePattern4()
{
    const float dt = PatternTurretDt();
    spin -= dt * 40.0f;
    coord.angle += dt * 240.0f;
    PlaceOnOrbit();
    if (ShotDue())
    {
        FireWheel();
        ++shotCount;
    }
}

void PatternTurret_o::UpdatePattern5()
{
    spin += PatternTurretDt() * (variant != 0 ? 120.0f : 60.0f);
    coord.angle = spin;
    PlaceOnOrbit();
    if (ShotDue())
    {
        const int32_t c = shotCount;
        // The division steps once per ten shots and the subtraction removes whole rounds of sixty:
        // c = 25 gives 2 x 60 = 120 degrees, and c = 65 gives 6 - 6 = 0.
        FireAt(spin + static_cast<float>((c / 10 - (c / 60) * 6) * 60));
        ++shotCount;
    }
}

// ---- RingBurst

void RingBurst_o::Awake()
{
    gun = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(get_gameObject());
}

void RingBurst_o::Update()
{
    // The sound timer runs outside the machine, so its ticks continue after Burst has cleared the
    // state.
    soundTimer->Update();
    machine.Update();
}

void RingBurst_o::OnDisable()
{
    machine.Clear();
}

void RingBurst_o::Trigger()
{
    // There is no update method: Burst runs as the entry action, within this call.
    machine.SetState(Action(this, "Burst"), nullptr);
}

void RingBurst_o::Stop()
{
    machine.Clear();
}

void RingBurst_o::FireAt(float angle)
{
    PatternTurretFireFrom(get_transform(), gun, angle);
}

void RingBurst_o::Burst()
{
    if (burstSound != nullptr && vo::StringLength(burstSound) > 0)
    {
        TimerCallback_o* tick = static_cast<TimerCallback_o*>(
            vo::DelegateCreate(TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnSoundTick", 1)));
        soundTimer->Start(8, 1, tick, 0.05f);
    }
    // A ring of none (a count below 1) fires nothing rather than dividing by it.
    if (count >= 1)
    {
        // Integer division drops the remainder: 7 shots are 51 degrees apart, the last at 306,
        // which leaves a gap of 54 back to the first.
        const int32_t step = 360 / count;
        for (int32_t i = 0; i < count; ++i)
            FireAt(static_cast<float>(step * i));
    }
    machine.Clear();
}

void RingBurst_o::OnSoundTick(int32_t)
{
    PlayEnemySound(burstSound);
}
} // namespace SpaceShooter
