/*
 * Flies the sample's tunnel flight on the event hub's transition phases and sweeps a beam gunner
 * along the rim. The phase handlers mostly set flags or call SetFlight, which switches the streaks
 * and the hidden objects together; Update then plays the departure sequence, notices the tunnel's
 * end and drives the streaks through RunStreaks. Awake must have seeded streakRandom before the
 * first RunStreaks, since each run resumes that state. The gunner is separate: OnEnable resets its
 * clock and angle, and Update moves it first and then starts or stops its beams by elapsed time.
 */
#include "Managed/Game/SampleTunnelFlight.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr float kSampleFlightDegToRad = 0.017453292f;

bool SampleFlightAlive(const DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(const_cast<DorodEngine::Object_o*>(o));
}
} // namespace

void SampleTunnelFlight_o::Awake()
{
    // The field runs from here, under its own random sequence.
    if (SampleFlightAlive(streaks))
        streaks->set_enabled(false);
    // InitState reseeds the one generator all scripts share, so its state is taken before and put
    // back after; streakRandom keeps the seeded start for RunStreaks.
    const DorodEngine::Random_State_v shared = DorodEngine::Random_o::get_state();
    DorodEngine::Random_o::InitState(streakSeed);
    streakRandom = DorodEngine::Random_o::get_state();
    DorodEngine::Random_o::set_state(shared);
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
    registered = true;
}

void SampleTunnelFlight_o::Start()
{
    if (!SampleFlightAlive(tunnelCamera))
        return;
    DorodEngine::Transform_o* t = tunnelCamera->get_transform();
    // A local position, so movement of a parent still carries the camera along.
    t->set_localPosition(DorodEngine::Vector3_v{0.0f, 0.0f, TubeProjection_o::vo_GetStatics()->focal});
}

void SampleTunnelFlight_o::OnDestroy()
{
    // Unregisters only what Awake registered, so the hub keeps no pointer to a destroyed listener.
    if (registered)
        PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
    registered = false;
}

void SampleTunnelFlight_o::SetFlight(bool on, bool withStreaks)
{
    inFlight = on;
    // A departure begins before the tunnel is brought in; a flag left over from an earlier flight
    // would make the next Update end this one at once.
    tunnelShown = false;
    const bool streaksOn = on && withStreaks;
    if (SampleFlightAlive(streaks) && streaks->get_gameObject()->get_activeSelf() != streaksOn)
        streaks->get_gameObject()->SetActive(streaksOn);
    for (int32_t i = 0; hiddenInFlight != nullptr && i < hiddenInFlight->Count(); ++i)
    {
        DorodEngine::GameObject_o* go = hiddenInFlight->At(i);
        // Touches only objects still in the wrong state. Ending a flight shows each living object
        // in the list, even one that was inactive before the flight began.
        if (SampleFlightAlive(go) && go->get_activeSelf() == on)
            go->SetActive(!on);
    }
}

// The caller must have checked that streaks is alive. Everything drawn between the two set_state
// calls comes from the streaks' own sequence.
void SampleTunnelFlight_o::RunStreaks()
{
    using DorodEngine::Random_o;
    const DorodEngine::Random_State_v shared = Random_o::get_state();
    Random_o::set_state(streakRandom);
    if (!streaksBuilt)
    {
        streaksBuilt = true;
        streaks->Build();
        // Each streak picks its strip and makes its mesh here, inside the
        // streaks' own sequence, not on its first frame.
        StreakLineList* lines = streaks->lines;
        for (int32_t i = 0; lines != nullptr && i < lines->Count(); ++i)
        {
            StreakLine_o* line = lines->At(i);
            if (!SampleFlightAlive(line))
                continue;
            // While disabled, a line gets no Start or Update from the engine, so its Start is
            // called by hand below.
            line->set_enabled(false);
            line->Start();
            line->RefreshMesh();
        }
    }
    streaks->Update();
    // Saves the advanced state, so the next frame goes on from here instead of repeating the same
    // numbers.
    streakRandom = Random_o::get_state();
    Random_o::set_state(shared);
}

void SampleTunnelFlight_o::Update()
{
    // Handled before the inFlight test, so a pending departure plays even when no flight is on.
    if (flightPending)
    {
        flightPending = false;
        if (SampleFlightAlive(departureSequence))
            departureSequence->Play();
    }
    if (!inFlight)
        return;
    // Seeing the tunnel active once sets tunnelShown; only after that does an inactive tunnel mean
    // the end. During the warp it may still be hidden, and the flight goes on.
    const bool tunnelRunning = SampleFlightAlive(tunnel) && tunnel->get_gameObject()->get_activeInHierarchy();
    if (tunnelRunning)
        tunnelShown = true;
    else if (tunnelShown)
    {
        // The tunnel has run out: the flight is over.
        SetFlight(false, false);
        return;
    }
    if (!SampleFlightAlive(streaks) || !streaks->get_gameObject()->get_activeSelf())
        return;
    // A holder velocity of 100 along z at scale 0.05 gives a speed of -5. Without a holder the
    // field keeps its last speed.
    if (SampleFlightAlive(speedHolder))
        streaks->speed = -speedHolder->velocity.z * streakSpeedScale;
    RunStreaks();
}

void SampleTunnelFlight_o::OnTransitionPhase1(bool begun, float)
{
    if (!begun)
        return;
    if (inFlight)
        SetFlight(false, false);
    arriving = true;
}

void SampleTunnelFlight_o::OnTransitionPhase2(bool begun, float)
{
    if (!begun || !arriving)
        return;
    // Used up even when there is no tunnel, so a later phase 2 without a new phase 1 starts
    // nothing.
    arriving = false;
    if (!SampleFlightAlive(tunnel))
        return;
    SetFlight(true, false);
    tunnel->get_gameObject()->SetActive(true);
    tunnel->PlaceByCurve(1.0f);
    if (SampleFlightAlive(arrivalSequence))
        arrivalSequence->Play();
}

void SampleTunnelFlight_o::OnTransitionPhase3(bool, float) {}

void SampleTunnelFlight_o::OnTransitionPhase4(bool begun, float)
{
    if (!begun)
        return;
    // The warp's speed comes from the stage entrance's holder: found once a
    // warp, not searched for every frame.
    if (!SampleFlightAlive(speedHolder))
        speedHolder = DorodEngine::Object_FindObjectOfTypeOf<TunnelSpeedHolder_o>();
    SetFlight(true, true);
}

void SampleTunnelFlight_o::OnTransitionPhase5(bool, float) {}
void SampleTunnelFlight_o::OnTransitionPhase6(bool, float) {}

void SampleTunnelFlight_o::OnTransitionPhase7(bool begun, float progress)
{
    // Only the closing call counts: progress 0.5 does nothing, 1.0 sets the flag.
    if (!begun && progress >= 1.0f)
        flightPending = true;
}

void SampleTunnelFlight_o::OnTransitionPhase8(bool begun, float)
{
    if (begun && inFlight)
        SetFlight(false, false);
}

void SampleTunnelFlight_o::OnStageStarted(float) {}
void SampleTunnelFlight_o::OnValuePopupShown(float) {}

bool SampleTunnelFlight_o::IsReadyToContinue()
{
    return true;
}

// Makes a reused gunner start afresh, its cone allowed once more. sweepSpeed keeps its sign from
// the last run; a negative one is turned round by the first Update's clamp at minAngle.
void SampleBeamGunner_o::OnEnable()
{
    elapsed = 0.0f;
    angle = minAngle;
    beamOn = false;
    coneOn = false;
    coneDone = false;
    PlaceOnRim();
}

void SampleBeamGunner_o::OnDisable()
{
    // A fading cone goes too, so that a reused gunner starts without it.
    if (beamOn && SampleFlightAlive(bendingBeam))
        bendingBeam->Stop();
    if (SampleFlightAlive(coneBeam) && coneBeam->get_gameObject()->get_activeSelf())
        coneBeam->get_gameObject()->SetActive(false);
    beamOn = false;
    coneOn = false;
}

void SampleBeamGunner_o::PlaceOnRim()
{
    // The rim is centred on the world origin: at 270 degrees and radius 2.7 the gunner sits at (0,
    // -2.7), turned by 360 degrees.
    const float a = angle * kSampleFlightDegToRad;
    DorodEngine::Transform_o* t = get_transform();
    t->set_position(DorodEngine::Vector3_v{std::cos(a) * rimRadius, std::sin(a) * rimRadius, 0.0f});
    t->set_eulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, angle + 90.0f});
}

void SampleBeamGunner_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    elapsed += dt;
    angle += sweepSpeed * dt;
    // To and fro between the two angles.
    if (angle > maxAngle)
    {
        angle = maxAngle;
        // The overshoot is dropped: from 339, a 4-degree step gives 343, held at 340. Taking fabs
        // sets the direction outright, where a plain negation could flip it twice.
        sweepSpeed = -std::fabs(sweepSpeed);
    }
    else if (angle < minAngle)
    {
        angle = minAngle;
        sweepSpeed = std::fabs(sweepSpeed);
    }
    PlaceOnRim();
    if (!beamOn && elapsed >= beamDelay && SampleFlightAlive(bendingBeam))
    {
        beamOn = true;
        bendingBeam->Attach(get_transform());
    }
    // coneDone allows one cone per enabling; without it the cone would fire again right after its
    // stop, as elapsed stays past coneStart.
    if (!coneOn && !coneDone && elapsed >= coneStart && SampleFlightAlive(coneBeam))
    {
        coneOn = true;
        coneBeam->Fire(SampleFlightAlive(coneMuzzle) ? coneMuzzle : get_transform());
    }
    if (coneOn && elapsed >= coneStop && SampleFlightAlive(coneBeam))
    {
        coneOn = false;
        coneDone = true;
        coneBeam->Stop();
    }
}
} // namespace SpaceShooter
