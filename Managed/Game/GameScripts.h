// The sample game's script classes (see GameAssembly.h for what each does).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace SpaceShooter
{
using LevelList = vo::Array<vo::Vo2ZozString*>;

// Serialized: the frame rate the game asks for and the scenes of its levels
// by name, both given by the scene description.
VO_MANAGED_CLASS(GameDirector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_TargetFrameRate, 60),
    FIELD(Public, LevelList*, m_LevelScenes),
    STATIC_FIELD(Private, GameDirector_o*, s_Instance),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, LevelScene, (int32_t buildIndex)));

VO_MANAGED_CLASS(Mover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_StepX, 0.0f),
    FIELD(Public, float, m_StepY, 0.1f),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Transform),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(SceneTimer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Delay, 1.0f),
    FIELD(Public, int32_t, m_NextScene, 1),
    METHOD(Private, void, Start, ()),
    METHOD(Private, vo::Enumerator, WaitThenLoad, ()),
    METHOD(Private, void, LoadNextScene, ()));
// Logs the mouse messages its game object receives ("MouseReporter: Button
// OnMouseClicked").
VO_MANAGED_CLASS(MouseReporter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnMousePressed, ()),
    METHOD(Private, void, OnMouseClicked, ()),
    METHOD(Private, void, OnMouseReleased, ()),
    METHOD(Private, void, Report, (vo::Vo2ZozString * message)));

// Logs the 2D collision messages its object receives, by the object's name.
VO_MANAGED_CLASS(CollisionLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnCollisionEnter2D, (DorodEngine::Collision2D_o* collision)),
    METHOD(Private, void, OnCollisionExit2D, (DorodEngine::Collision2D_o* collision)));

// Logs its object's position every m_Interval frames with round-trip
// precision, so that two runs can be compared digit for digit.
VO_MANAGED_CLASS(PositionLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_Interval, 25),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
