/*
 * Runs the flight between stages as a chain of timed phases and plays its sounds. A begin call, or
 * a request switch read by Update, enters the first phase; from then on the state machine calls
 * that phase's update, which moves the tunnel and the held units, reports progress on the event
 * hub and enters the next phase once progress reaches 1. The phases share phaseStart, stamped by
 * Raise at each entry, and ownPlace, whose depth the curves drive and the units follow.
 * TransitionSounds knows the transition only through the hub's phase events.
 */
#include "Managed/Game/Tube/TunnelTransition.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

constexpr float kTransitionTunnelAngle = 270.0f;
constexpr float kTransitionTunnelDepth = -10.0f;
constexpr float kTransitionRimRadius = 2.7f;
constexpr float kTransitionRestSpeed = 3.0f;
// Added to the rest speed in full at the end of the warp: 3 + 997 = 1000.
constexpr float kTransitionWarpGain = 997.0f;

// Enter looks methods up by these names at index phase - 1, so each entry must match a METHOD name
// in the class declaration and keep its place; renaming a phase method means changing the string
// too.
const char* const kTransitionPhaseEnter[8] = {"EnterPhase1", "EnterPhase2", "EnterPhase3", "EnterPhase4",
                                    "EnterPhase5", "EnterPhase6", "EnterPhase7", "EnterPhase8"};
const char* const kTransitionPhaseUpdate[8] = {"UpdatePhase1", "UpdatePhase2", "UpdatePhase3", "UpdatePhase4",
                                     "UpdatePhase5", "UpdatePhase6", "UpdatePhase7", "UpdatePhase8"};

// The object test comes first so that hitPoints is never read through a missing unit. Units at
// zero hit points are passed over by everything built on this test.
bool TransitionUnitAlive(GameUnit_o* unit)
{
    return Object_o::op_Implicit(unit) && unit->hitPoints > 0;
}

void TunnelRaise(DorodEngine::DorodAction_o* callback)
{
    if (callback != nullptr)
        callback->Invoke();
}
} // namespace

void TunnelTransition_o::Start()
{
    // BeginArrival and the others may run before this, so Prepare and SetDepth fetch the transform
    // themselves when it is still null.
    ownTransform = get_transform();
    // A sequence begun before this first frame (a transition made and begun
    // by the level controller at once) keeps what it has shown.
    if (!running)
    {
        ResetPlacement();
        GameUtil_o::SetChildrenActive(ownTransform, false);
    }
    if (!Object_o::op_Implicit(levelController))
        levelController = DorodEngine::Object_FindObjectOfTypeOf<LevelController_o>();
}

void TunnelTransition_o::Update()
{
    if (requestArrival)
    {
        // Each switch is cleared before its sequence begins, so one request starts one sequence.
        // With arrival and departure both set, arrival begins in this frame and departure replaces
        // it in the next.
        requestArrival = false;
        BeginArrival();
    }
    else if (requestSettle)
    {
        requestSettle = false;
        BeginSettle();
    }
    else if (requestDeparture)
    {
        requestDeparture = false;
        BeginDeparture();
    }
    machine.Update();
}

void TunnelTransition_o::BeginArrival()
{
    GameLog_o::Log(vo::StringNew("TunnelTransition: arrival"));
    running = true;
    Prepare();
    Enter(1);
}

// Unlike the other two begins this does not call Prepare: it works with unit0 and unit1 as they
// stand and leaves the children's visibility alone.
void TunnelTransition_o::BeginSettle()
{
    GameLog_o::Log(vo::StringNew("TunnelTransition: settle"));
    running = true;
    Enter(2);
}

void TunnelTransition_o::BeginDeparture()
{
    GameLog_o::Log(vo::StringNew("TunnelTransition: departure"));
    running = true;
    Prepare();
    Enter(4);
}

// Shows the children and looks the units up afresh, so a sequence does not work with units of an
// earlier stage. Without a registry both become null, and the phases then run with the tunnel
// alone.
void TunnelTransition_o::Prepare()
{
    GameUtil_o::SetChildrenActive(ownTransform != nullptr ? ownTransform : get_transform(), true);
    if (!Object_o::op_Implicit(levelController))
        levelController = DorodEngine::Object_FindObjectOfTypeOf<LevelController_o>();
    if (Object_o::op_Implicit(levelController))
        levelController->SetLevelObjectActive(true);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const bool hasRegistry = Object_o::op_Implicit(registry);
    unit0 = hasRegistry ? registry->GetAt(0) : nullptr;
    unit1 = hasRegistry ? registry->GetAt(1) : nullptr;
}

// A null or empty curve leaves the depth where it was. t is passed on unclamped, and callers do go
// outside 0 to 1.
void TunnelTransition_o::ApplyCurve(DorodEngine::AnimationCurve_o* curve, float t)
{
    if (curve == nullptr || curve->get_length() < 1)
        return;
    SetDepth(curve->Evaluate(t));
}

void TunnelTransition_o::SetDepth(float d)
{
    ownPlace.depth = d;
    if (ownTransform == nullptr)
        ownTransform = get_transform();
    ownPlace.ApplyTo(ownTransform, false);
}

void TunnelTransition_o::ResetPlacement()
{
    ownPlace.angle = kTransitionTunnelAngle;
    ownPlace.radius = 0.0f;
    SetDepth(kTransitionTunnelDepth);
}

// A unit at zero hit points is skipped for either value, so its flag stays as it was.
void TunnelTransition_o::SetUnitsHeld(bool held)
{
    for (GameUnit_o* unit : {unit0, unit1})
        if (TransitionUnitAlive(unit))
            unit->heldByTransition = held;
}

void TunnelTransition_o::SetUnitsWarpFlag(bool flag)
{
    for (GameUnit_o* unit : {unit0, unit1})
        if (TransitionUnitAlive(unit))
            unit->SetWarpFlag(flag);
}

bool TunnelTransition_o::get_IsRunning()
{
    return running;
}

// Changes only the flag; the state machine keeps running its current phase.
void TunnelTransition_o::set_IsRunning(bool value)
{
    running = value;
}

void TunnelTransition_o::StopCameraShake()
{
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Stop();
}

// No phase here calls this; it is for callers, and the entry of phase 7 sets the factor back to 1.
void TunnelTransition_o::SetDoubleTimeScale()
{
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetTransitionFactor(2.0f);
}

void TunnelTransition_o::ResetTimeScale()
{
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetTransitionFactor(1.0f);
}

// phase must be 1 to 8, as it indexes the name tables without a check.
void TunnelTransition_o::Enter(int32_t phase)
{
    const uintptr_t i = static_cast<uintptr_t>(phase - 1);
    machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(TunnelTransition_o::vo_Class(), kTransitionPhaseEnter[i], 0)),
                     StateAction_o::New(this, vo::ClassGetMethod(TunnelTransition_o::vo_Class(), kTransitionPhaseUpdate[i], 0)));
}

// Not clamped: a late frame gives more than 1, for example 3.3 s into a 3 s phase gives 1.1. A
// duration of zero or less counts as done, so such a phase ends at its first update.
float TunnelTransition_o::Progress(float duration)
{
    const float elapsed = DorodEngine::Time_o::get_time() - phaseStart;
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

// The begun call also restarts the clock that Progress reads, so each phase entry makes it first;
// without it the new phase would measure from the previous phase's start.
void TunnelTransition_o::Raise(int32_t phase, bool begun, float progress)
{
    if (begun)
        phaseStart = DorodEngine::Time_o::get_time();
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    switch (phase)
    {
    case 1: hub->RaiseTransitionPhase1(begun, progress); break;
    case 2: hub->RaiseTransitionPhase2(begun, progress); break;
    case 3: hub->RaiseTransitionPhase3(begun, progress); break;
    case 4: hub->RaiseTransitionPhase4(begun, progress); break;
    case 5: hub->RaiseTransitionPhase5(begun, progress); break;
    case 6: hub->RaiseTransitionPhase6(begun, progress); break;
    case 7: hub->RaiseTransitionPhase7(begun, progress); break;
    default: hub->RaiseTransitionPhase8(begun, progress); break;
    }
}

// A negative brightness means leave the level as it is; phase 3 uses this to reset the speed
// alone.
void TunnelTransition_o::SetLook(float speed, float brightness)
{
    if (Object_o::op_Implicit(speedHolder))
        speedHolder->velocity = DorodEngine::Vector3_v{0.0f, 0.0f, speed};
    if (Object_o::op_Implicit(brightnessHolder) && brightness >= 0.0f)
        brightnessHolder->level = brightness;
}

template <typename F>
void TunnelTransition_o::ForHeld(F&& move)
{
    // Moves only units whose held flag is already set. The departure phases never set it
    // themselves, so for them the units must have been taken beforehand.
    for (GameUnit_o* unit : {unit0, unit1})
    {
        if (!TransitionUnitAlive(unit) || !unit->heldByTransition)
            continue;
        // The callback edits the unit's orbit in place; ApplyTo then carries the result to the
        // transform, without which the unit would not visibly move.
        move(unit->orbit, unit);
        unit->orbit.ApplyTo(unit->get_Transform(), true);
    }
}

// Phase 1, arrival: the ships ride the tunnel's depth out of it.
void TunnelTransition_o::EnterPhase1()
{
    Raise(1, true, 0.0f);
    ApplyCurve(arrivalCurve, 0.0f);
    SetUnitsHeld(true);
    SetLook(kTransitionRestSpeed, 1.0f);
}

void TunnelTransition_o::UpdatePhase1()
{
    const float p = Progress(arrivalDuration);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // Read before the curve is applied, so the ships follow the depth of the previous update. At a
    // depth of -10 they are put at -11.
    const float depth = ownPlace.depth;
    ForHeld([&](TubeCoord_v& c, GameUnit_o* unit) {
        c.angle = DorodEngine::Mathf::MoveTowardsAngle(c.angle, unit->startAngle, 120.0f * dt);
        c.depth = depth * 1.1f;
    });
    ApplyCurve(arrivalCurve, p);
    Raise(1, false, p);
    if (p >= 1.0f)
        Enter(2);
}

// Phase 2, settle: the ships are taken at 80 % and brought home to the rim.
void TunnelTransition_o::EnterPhase2()
{
    Raise(2, true, 0.0f);
    ApplyCurve(settleCurve, 0.0f);
    unitsTaken = false;
    SetLook(kTransitionRestSpeed, 1.0f);
}

void TunnelTransition_o::UpdatePhase2()
{
    const float p = Progress(settleDuration);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    ApplyCurve(settleCurve, p);
    // After an arrival the units are still held from phase 1 and move home during the whole phase.
    // A settle begun alone takes them here, at 4 s of the default 5, which leaves about 1 s: some
    // 2 units of depth and radius and 120 degrees of angle.
    if (p >= 0.8f && !unitsTaken)
    {
        unitsTaken = true;
        SetUnitsHeld(true);
    }
    ForHeld([&](TubeCoord_v& c, GameUnit_o* unit) {
        c.angle = DorodEngine::Mathf::MoveTowardsAngle(c.angle, unit->startAngle, 120.0f * dt);
        c.depth = DorodEngine::Mathf::MoveTowards(c.depth, 0.0f, 2.0f * dt);
        c.radius = DorodEngine::Mathf::MoveTowards(c.radius, kTransitionRimRadius, 2.0f * dt);
    });
    Raise(2, false, p);
    // Arrival and settle both leave for release here; phases 3 to 7 belong to the departure.
    if (p >= 1.0f)
        Enter(8);
}

// Phase 3, hold: the end of a departure, until the next sequence begins.
void TunnelTransition_o::EnterPhase3()
{
    Raise(3, true, 0.0f);
    ApplyCurve(warpCurve, 0.0f);
    // Phases 5 to 7 do not touch the look, so the speed reached at the end of the warp lasts until
    // this line.
    SetLook(kTransitionRestSpeed, -1.0f);
    TunnelRaise(onPhase3Begun);
}

// Has no exit: progress keeps growing past 1 and running stays true until another begin replaces
// the phase.
void TunnelTransition_o::UpdatePhase3()
{
    const float p = Progress(warpCurveDuration);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float depth = ownPlace.depth;
    ForHeld([&](TubeCoord_v& c, GameUnit_o* unit) {
        c.angle = DorodEngine::Mathf::MoveTowardsAngle(c.angle, unit->startAngle, 360.0f * dt);
        c.depth = depth * 0.9f;
    });
    ApplyCurve(warpCurve, p);
    Raise(3, false, p);
}

// Phase 4, warp out: speed, shake and darkness grow with the square of time.
void TunnelTransition_o::EnterPhase4()
{
    Raise(4, true, 0.0f);
    ApplyCurve(warpCurve, 0.0f);
    warpFlagSet = false;
    TunnelRaise(onPhase4Begun);
}

void TunnelTransition_o::UpdatePhase4()
{
    const float elapsed = DorodEngine::Time_o::get_time() - phaseStart;
    const float depth = ownPlace.depth;
    ForHeld([&](TubeCoord_v& c, GameUnit_o*) { c.depth = depth * 0.9f; });
    // Two clocks run here: q over the curve's duration drives depth and brightness, p over the
    // warp's drives speed and shake. With the defaults of 2 s and 5 s, q reaches 2.5 when p
    // reaches 1.
    const float q = warpCurveDuration > 0.0f ? elapsed / warpCurveDuration : 1.0f;
    ApplyCurve(warpCurve, q);
    const float p = Progress(warpDuration);
    const float pc = std::clamp(p, 0.0f, 1.0f);
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(warpShake * pc * pc);
    // Speed grows with the square of pc, brightness falls in a straight line with q. At 2.5 s with
    // the defaults pc is 0.5 and q 1.25, giving speed 3 + 997 * 0.25 = 252.25 and brightness 0.75;
    // at 5 s they are 1000 and 0.5.
    SetLook(kTransitionRestSpeed + kTransitionWarpGain * pc * pc, 1.0f - q / 5.0f);
    // The latch makes this a single call per warp, at 4 s of the default 5. Phase 7 clears the
    // units' flag when it ends.
    if (p >= 0.8f && !warpFlagSet)
    {
        warpFlagSet = true;
        SetUnitsWarpFlag(true);
    }
    Raise(4, false, p);
    if (p >= 1.0f)
        Enter(5);
}

// Phase 5, flash: the tunnel snaps back, the shake falls to its after-flash value.
void TunnelTransition_o::EnterPhase5()
{
    Raise(5, true, 0.0f);
    ForHeld([](TubeCoord_v& c, GameUnit_o*) { c.depth = 0.0f; });
}

void TunnelTransition_o::UpdatePhase5()
{
    const float p = Progress(flashDuration);
    // Plays the arrival curve backwards. p may pass 1 on the last update, so the curve can be
    // asked for a time slightly below 0.
    ApplyCurve(arrivalCurve, 1.0f - p);
    // Runs straight from warpShake, where phase 4 ended, to afterFlashShake, where phase 6 begins,
    // so the shake does not jump: with the defaults 0.2, 0.13 halfway, then 0.06.
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(
            warpShake + (afterFlashShake - warpShake) * std::clamp(p, 0.0f, 1.0f));
    Raise(5, false, p);
    if (p >= 1.0f)
        Enter(6);
}

// Phase 6, calm: the shake dies away.
void TunnelTransition_o::EnterPhase6()
{
    Raise(6, true, 0.0f);
    TunnelRaise(onPhase6Begun);
}

void TunnelTransition_o::UpdatePhase6()
{
    const float p = Progress(calmDuration);
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(
            afterFlashShake * (1.0f - std::clamp(p, 0.0f, 1.0f)));
    Raise(6, false, p);
    if (p >= 1.0f)
        Enter(7);
}

// Phase 7, wind-down: time runs at its own pace again; the warp ends.
void TunnelTransition_o::EnterPhase7()
{
    Raise(7, true, 0.0f);
    TunnelRaise(onPhase7Begun);
    // Comes after the callback, so a time factor set by onPhase7Begun is overwritten.
    ResetTimeScale();
}

void TunnelTransition_o::UpdatePhase7()
{
    const float p = Progress(windDownDuration);
    Raise(7, false, p);
    if (p >= 1.0f)
    {
        SetUnitsWarpFlag(false);
        Enter(3);
    }
}

// Phase 8, release: the ships are free again; the tunnel hides.
void TunnelTransition_o::EnterPhase8()
{
    Raise(8, true, 0.0f);
    SetUnitsHeld(false);
}

void TunnelTransition_o::UpdatePhase8()
{
    const float p = Progress(releaseDuration);
    Raise(8, false, p);
    if (p < 1.0f)
        return;
    // Cleared before onFinished so that the callback already sees the transition as idle. The
    // callback must not begin a sequence directly, since the clearing and hiding below would undo
    // it; a request switch is read at the next update and survives.
    running = false;
    TunnelRaise(onFinished);
    machine.Clear();
    GameUtil_o::SetChildrenActive(ownTransform != nullptr ? ownTransform : get_transform(), false);
}

void TransitionSounds_o::OnEnable()
{
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
    if (loopPath != nullptr && vo::StringLength(loopPath) > 0)
    {
        // The loop is created once per enabling and only when a path is set; otherwise it stays
        // null and PlayLoop and StopLoop do nothing.
        loop = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(loopPath);
        if (loop != nullptr)
            loop->followTransform = get_transform();
    }
}

void TransitionSounds_o::OnDisable()
{
    // The audio service may already be gone when this runs, so it is asked for only if it exists.
    // Dropping the reference afterwards keeps PlayLoop from using a released sound.
    if (Singleton<GameAudio_o>::get_Exists() && loop != nullptr)
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(loop);
    loop = nullptr;
    PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
}

void TransitionSounds_o::PlayLoop()
{
    if (loop != nullptr)
        loop->Play();
}

void TransitionSounds_o::StopLoop()
{
    if (loop != nullptr)
        loop->Stop();
}

void TransitionSounds_o::PlaySound1() { vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(sound1Path); }
void TransitionSounds_o::PlaySound2() { vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(sound2Path); }
void TransitionSounds_o::PlaySound3() { vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(sound3Path); }
void TransitionSounds_o::PlaySound4() { vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(sound4Path); }

void TransitionSounds_o::OnTransitionPhase1(bool begun, float)
{
    if (!begun)
        return;
    PlaySound1();
    PlayLoop();
}

// A settle starts at phase 2 and needs the same start as an arrival. An arrival passes through
// both phases and so plays sound 1 at each.
void TransitionSounds_o::OnTransitionPhase2(bool begun, float progress)
{
    OnTransitionPhase1(begun, progress);
}

void TransitionSounds_o::OnTransitionPhase3(bool, float) {}

void TransitionSounds_o::OnTransitionPhase4(bool begun, float)
{
    if (begun)
        PlaySound2();
}

void TransitionSounds_o::OnTransitionPhase5(bool begun, float)
{
    if (begun)
        PlaySound3();
}

// Only a departure reaches this phase. After an arrival or a settle the loop is not stopped by the
// phases, and ends at the next departure's calm or when the component is disabled.
void TransitionSounds_o::OnTransitionPhase6(bool begun, float)
{
    if (begun)
        StopLoop();
}

void TransitionSounds_o::OnTransitionPhase7(bool begun, float)
{
    if (begun)
        PlaySound4();
}

void TransitionSounds_o::OnTransitionPhase8(bool, float) {}
void TransitionSounds_o::OnStageStarted(float) {}
void TransitionSounds_o::OnValuePopupShown(float) {}

// The sounds never hold up whoever asks the listeners.
bool TransitionSounds_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
