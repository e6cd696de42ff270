// SpaceShooter.FpsCounter: the frame rate averaged over half-second
// intervals, in hundredths, drawn as a small label in the screen's top-right
// corner. Its label text changes only when the rounded rate does. A frame
// whose delta time is 0 or less (the game paused) is not counted: it has no
// rate.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(FpsCounter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Private, float, timeLeft, 0.5f),
    STATIC_FIELD(Private, float, accumulated),
    STATIC_FIELD(Private, int32_t, frames),
    STATIC_FIELD(Private, int32_t, hundredths),
    STATIC_FIELD(Private, vo::Vo2ZozString*, label, VO_LITERAL("")),
    STATIC_FIELD(Private, DorodEngine::Rect_v, area),
    STATIC_FIELD(Private, bool, areaReady),
    // Once a frame: the frame's scaled delta time and time scale.
    STATIC_METHOD(Public, void, Tick, ()),
    STATIC_METHOD(Public, void, TickWith, (float deltaTime, float timeScale)),
    // The last shown rate times 100, rounded.
    STATIC_METHOD(Public, int32_t, GetValue, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetLabel, ()),
    // Shows rate r: its hundredths, and a new label when they changed.
    STATIC_METHOD(Public, void, Show, (float rate)),
    // From a GUI pass: the label in (width - 70, 2, 70, 20).
    STATIC_METHOD(Public, void, Draw, ()),
    STATIC_METHOD(Public, void, ResetForTests, ()));
} // namespace SpaceShooter
