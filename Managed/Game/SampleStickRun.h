// SpaceShooter.SampleStickRun: the sample's touch-steered segment. Slot 0's
// control becomes a SteeringStick for the segment: on start it hands the
// director's joystick detector m_StickPrefab as its control prefab for one
// Create of slot 0 (then gives the detector its own prefab back, so that
// every later Create makes what it made before), and each frame, while the
// stick is held, it moves m_Pilot along x by the stick's value x m_Speed
// units a second. Each change of the stick's state and value is logged
// ("SampleStickRun: steering 0.50", "SampleStickRun: let go at x 1.234").
// On destroy slot 0 is made again with the detector's own prefab (the
// sample's keys and touches of a SlotInput), so the key-driven segments
// keep their steering. Without a director, detector or stick prefab it logs
// one error and does nothing more.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleStickRun, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, m_StickPrefab),
    FIELD(Public, DorodEngine::Transform_o*, m_Pilot),
    FIELD(Public, float, m_Speed, 3.0f),
    FIELD(Private | NonSerialized, JoystickDetector_o*, m_Detector),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, m_Control),
    FIELD(Private | NonSerialized, bool, m_Active),
    FIELD(Private | NonSerialized, float, m_Value),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()));
} // namespace SpaceShooter
