// SpaceShooter.TouchStickSource: the input control of a virtual stick in a
// screen area, worked by touch. Each Update scans the frame's touches in
// order: while held, the holding finger's touch releases the stick (ended or
// cancelled) or drags it, and the scan stops; any other touch that begins
// inside the area (even while another finger holds the stick, when it comes
// earlier in the list) takes the stick and the scan stops. Then the inner
// control updates.
//
// stickParameters are the stick maths' (max x, max y, dead x, dead y) in
// screen pixels (InputControl::Track). fingerId is -1 while no finger
// holds the stick.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TouchStickSource, InputControl_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Rect_v, area),
    FIELD(Public, DorodEngine::Vector4_v, stickParameters),
    FIELD(Public, int32_t, fingerId, -1),
    CTOR(Public, (DorodEngine::Rect_v stickArea, DorodEngine::Vector4_v parameters), (nullptr)),
    CTOR(Public, (InputControl_o * next, DorodEngine::Rect_v stickArea, DorodEngine::Vector4_v parameters), (next)),
    METHOD(Public | Virtual, void, Update, ()),
    METHOD(Public, void, Grab, (DorodEngine::Touch_v touch)),
    METHOD(Public, void, Drag, (DorodEngine::Touch_v touch)),
    METHOD(Public, void, Release, ()));
} // namespace SpaceShooter
