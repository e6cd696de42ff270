// SpaceShooter.MouseRegionSource: the stick's input control on the desktops:
// a drag of the left mouse button (key 323) that starts inside a screen
// region. While down, the button going up releases it, otherwise every
// frame drags it to the mouse position (moved or not; the region is not
// tested then, so a drag may leave it). While up, the button going down
// inside the region (left and bottom edges inside, right and top outside)
// presses it there, the value starting at (0, 0). Then the inner control
// (the keyboard's axes) updates.
//
// maxTravel and deadZone are the stick maths' (InputControl::Track) per-axis
// full and dead travel, in screen pixels.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MouseRegionSource, InputControl_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Rect_v, region),
    FIELD(Public, DorodEngine::Vector2_v, maxTravel),
    FIELD(Public, DorodEngine::Vector2_v, deadZone),
    CTOR(Public, (DorodEngine::Rect_v area, DorodEngine::Vector2_v max, DorodEngine::Vector2_v dead), (nullptr)),
    CTOR(Public, (InputControl_o * next, DorodEngine::Rect_v area, DorodEngine::Vector2_v max,
                  DorodEngine::Vector2_v dead), (next)),
    METHOD(Public | Virtual, void, Update, ()),
    METHOD(Public, void, Press, (DorodEngine::Vector2_v point)),
    METHOD(Public, void, Drag, (DorodEngine::Vector2_v point)),
    METHOD(Public, void, Release, ()));
} // namespace SpaceShooter
