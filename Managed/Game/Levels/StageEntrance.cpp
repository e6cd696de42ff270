/*
 * Moves up to two units along their orbit depth while broadcasting a timed series of phases. The
 * public play methods all go through Play, which resets the clock, takes the units from the
 * registry and sets busy; Update then does the work each frame until the time is up. Entrance and
 * exit send the same phases in the same order, and only the direction of the depth differs.
 */
#include "Managed/Game/Levels/StageEntrance.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/Level.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
constexpr float kFarDepth = 16.964602f;
constexpr float kPhaseSeconds = 0.25f;
constexpr int32_t kPhases = 8;
} // namespace

void StageEntrance_o::PlayFirstEntrance()
{
    auto* switcher = DorodEngine::Object_FindObjectOfTypeOf<ScenerySwitcher_o>();
    // A scene without a switcher still gets its entrance.
    if (DorodEngine::Object_o::op_Implicit(switcher))
        switcher->SetExtraActive1(true);
    Play(false);
}

void StageEntrance_o::PlayEntrance()
{
    Play(false);
}

void StageEntrance_o::PlayExit()
{
    Play(true);
}

void StageEntrance_o::Play(bool exit)
{
    busy = true;
    exiting = exit;
    playStart = DorodEngine::Time_o::get_time();
    // No phase has the number -1, so the first Update sees a change and sends the opening call.
    phase = -1;
    ++plays;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    for (int32_t i = 0; i < 2; ++i)
        held->At(static_cast<uintptr_t>(i)) =
            DorodEngine::Object_o::op_Implicit(registry) ? registry->GetAt(i) : nullptr;
    GameLog_o::Log(vo::Format("StageEntrance: {0}", exit ? "exit" : "entrance"));
    // The units stand at their starting depth before moveStarted is raised, so its handlers don't
    // see them at the old place.
    PlaceUnits(0.0f);
    if (moveStarted != nullptr)
        moveStarted->Invoke();
}

void StageEntrance_o::Update()
{
    if (!busy)
        return;
    const float t = DorodEngine::Time_o::get_time() - playStart;
    // At t = 0.6 the index is 2 and the progress (0.6 - 0.5) / 0.25 = 0.4. From 2 s on the
    // division gives 8 or more, and the minimum keeps the index at 7.
    const int32_t index = std::min(static_cast<int32_t>(t / kPhaseSeconds), kPhases - 1);
    if (index != phase)
    {
        phase = index;
        Broadcast(index, true, 0.0f);
    }
    else
        Broadcast(index, false, (t - static_cast<float>(index) * kPhaseSeconds) / kPhaseSeconds);
    PlaceUnits(t / (kPhaseSeconds * kPhases));
    if (t < kPhaseSeconds * kPhases)
        return;
    // The last frame may have sent only the opening call or a progress past 1, so this call closes
    // the phase at exactly 1.
    if (phase == kPhases - 1)
        Broadcast(kPhases - 1, false, 1.0f);
    // Cleared before the event, so a handler may start a new play without it being cancelled here.
    busy = false;
    if (moveFinished != nullptr)
        moveFinished->Invoke();
}

void StageEntrance_o::Broadcast(int32_t index, bool first, float progress)
{
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    switch (index)
    {
    case 0: hub->RaiseTransitionPhase1(first, progress); break;
    case 1: hub->RaiseTransitionPhase2(first, progress); break;
    case 2: hub->RaiseTransitionPhase3(first, progress); break;
    case 3: hub->RaiseTransitionPhase4(first, progress); break;
    case 4: hub->RaiseTransitionPhase5(first, progress); break;
    case 5: hub->RaiseTransitionPhase6(first, progress); break;
    case 6: hub->RaiseTransitionPhase7(first, progress); break;
    default: hub->RaiseTransitionPhase8(first, progress); break;
    }
}

void StageEntrance_o::PlaceUnits(float t)
{
    // Clamping makes a late last frame land exactly on the end depth. At t = 0.25 an entrance has
    // three quarters of the far depth left, an exit has covered one quarter.
    const float f = std::clamp(t, 0.0f, 1.0f);
    const float depth = exiting ? kFarDepth * f : kFarDepth * (1.0f - f);
    for (uintptr_t i = 0; i < 2; ++i)
    {
        GameUnit_o* unit = held->At(i);
        if (!DorodEngine::Object_o::op_Implicit(unit))
            continue;
        unit->orbit.depth = depth;
        unit->PlaceOnOrbit();
    }
}
} // namespace SpaceShooter
