// SpaceShooter.InputAxes: turns the input manager's named axes into
// button-like edges. A manager component reached as a Singleton<T>; its Update
// runs Refresh once a frame.
//
// Per axis a state: 0 idle, 1 released this frame, 2 held, 3 pressed this
// frame. An axis enters the table on its first GetAxisDown (also
// WasPressed) and never leaves it.
// - GetAxisDown(name): state 3 answers true, 1 and 2 false; otherwise a
//   non-zero raw value (either sign) stores 3 and answers true.
// - GetAxisUp(name): true while the state is 1.
// - Refresh(): 3 becomes 2 (raw value not 0) or 1; 2 becomes 1 when the raw
//   value is 0; 1 becomes 0. It walks a copy of the names, since it changes
//   the table.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using AxisStateTable = vo::Dictionary<vo::Vo2ZozString*, int32_t>;

VO_MANAGED_CLASS(InputAxes, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, AxisStateTable*, axisStates),
    CTOR(Public, ()),
    METHOD(Public, bool, GetAxisDown, (vo::Vo2ZozString * axisName)),
    METHOD(Public, bool, GetAxisUp, (vo::Vo2ZozString * axisName)),
    METHOD(Public, void, Refresh, ()),
    METHOD(Private, void, Update, ()),
    // The singleton's end of life.
    METHOD(Private, void, OnApplicationQuit, ()),
    CPP(bool WasPressed(vo::Vo2ZozString* axisName) { return GetAxisDown(axisName); }));
} // namespace SpaceShooter
