// The sample game's script classes (see GameAssembly.h for what each does).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"

namespace SpaceShooter
{
// Serialized: the frame rate the game asks for and the scenes of its levels
// by name, both given by the scene description.
#define SPACESHOOTER_GAMEDIRECTOR_FIELDS(FIELD, STATIC)                   \
    FIELD(int32_t, m_TargetFrameRate, vo::kFieldPublic)                   \
    FIELD(vo::Array<vo::Vo2ZozString*>*, m_LevelScenes, vo::kFieldPublic)
struct GameDirector_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(SPACESHOOTER_GAMEDIRECTOR_FIELDS)
    VO_CLASS();
};

#define SPACESHOOTER_MOVER_FIELDS(FIELD, STATIC)                                   \
    FIELD(float, m_StepX, vo::kFieldPublic)                                        \
    FIELD(float, m_StepY, vo::kFieldPublic)                                        \
    FIELD(int32_t, m_Frames, vo::kFieldPrivate | vo::kFieldNotSerialized)          \
    FIELD(DorodEngine::Transform_o*, m_Transform, vo::kFieldPrivate | vo::kFieldNotSerialized)
struct Mover_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(SPACESHOOTER_MOVER_FIELDS)
    VO_CLASS();
};

#define SPACESHOOTER_SCENETIMER_FIELDS(FIELD, STATIC) \
    FIELD(float, m_Delay, vo::kFieldPublic)           \
    FIELD(int32_t, m_NextScene, vo::kFieldPublic)
struct SceneTimer_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(SPACESHOOTER_SCENETIMER_FIELDS)
    VO_CLASS();
};

// The compiler-made enumerator of SceneTimer.WaitThenLoad().
#define SPACESHOOTER_WAITTHENLOAD_FIELDS(FIELD, STATIC)                 \
    FIELD(int32_t, m_State, vo::kFieldPrivate)                          \
    FIELD(vo::Vo2ZozObject*, m_Current, vo::kFieldPrivate)              \
    FIELD(SceneTimer_o*, m_This, vo::kFieldPrivate)
struct SceneTimer_WaitThenLoad_o : vo::Vo2ZozObject
{
    VO_FIELDS(SPACESHOOTER_WAITTHENLOAD_FIELDS)
    VO_CLASS();
};

// The engine API the scripts call, as the compiled wrappers forward it.
void Debug_Log(vo::Vo2ZozString* message, vo::Vo2ZozObject* context);
} // namespace SpaceShooter
