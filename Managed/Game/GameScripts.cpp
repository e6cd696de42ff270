#include "Managed/Game/GameScripts.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

// ---- GameDirector

void GameDirector_o::Awake()
{
    Object_o::DontDestroyOnLoad(this);
    vo_GetStatics()->s_Instance = this;
    Application_set_targetFrameRate(m_TargetFrameRate);
    Debug::Log(VO_LITERAL("GameDirector: awake, kept across scene loads"), this);
    vo::Vo2ZozString* levels = m_LevelScenes != nullptr ? vo::StringJoin(VO_LITERAL(", "), m_LevelScenes)
                                                        : VO_LITERAL("none");
    Debug::Log(vo::Format("GameDirector: frame rate {0}, levels {1}", m_TargetFrameRate, levels), this);
}

void GameDirector_o::Start()
{
    Debug::Log(VO_LITERAL("GameDirector: start"), this);
}

// The scene of build index buildIndex by the director's level list (the
// scenes after the boot scene, in build order); null without a director or
// outside the list.
vo::Vo2ZozString* GameDirector_o::LevelScene(int32_t buildIndex)
{
    GameDirector_o* director = vo_GetStatics()->s_Instance;
    if (!Object_o::Alive(director) || director->m_LevelScenes == nullptr || buildIndex < 1 ||
        static_cast<uintptr_t>(buildIndex) > vo::ArrayLength(director->m_LevelScenes))
        return nullptr;
    return director->m_LevelScenes->At(static_cast<uintptr_t>(buildIndex - 1));
}

// ---- Mover

void Mover_o::Start()
{
    m_Transform = GetComponent<Transform_o>();
    Debug::Log(vo::Format("Mover: start, stepping ({0:F2}, {1:F2}) a frame", m_StepX, m_StepY), this);
}

void Mover_o::Update()
{
    // The step is along the ship's own axes, so a turned ship flies its way.
    if (!Object_o::Alive(m_Transform))
        return;
    Vector3 step = m_Transform->right() * m_StepX + m_Transform->up() * m_StepY;
    Vector3 position = m_Transform->position() + step;
    m_Transform->set_position(position);
    if (++m_Frames % 30 == 0)
        Debug::Log(vo::Concat("Mover: at y ", vo::ToString(position.y, "F2")), this);
}

// ---- SceneTimer

void SceneTimer_o::Start()
{
    Debug::Log(vo::Format("SceneTimer: waiting {0} s, then scene {1}", m_Delay, m_NextScene), this);
    StartCoroutine(WaitThenLoad());
}

vo::Enumerator SceneTimer_o::WaitThenLoad()
{
    co_yield NewWaitForSeconds(m_Delay);
    LoadNextScene();
}

// By the director's name of the scene when it has one, else by build index.
void SceneTimer_o::LoadNextScene()
{
    vo::Vo2ZozString* scene = GameDirector_o::LevelScene(m_NextScene);
    if (scene != nullptr)
    {
        Debug::Log(vo::Concat("SceneTimer: time is up, loading ", scene), this);
        SceneManager_LoadSceneByName(scene, LoadSceneMode_Single);
        return;
    }
    Debug::Log(vo::Concat("SceneTimer: time is up, loading scene ", m_NextScene), this);
    SceneManager_LoadScene(m_NextScene, LoadSceneMode_Single);
}

// ---- MouseReporter

void MouseReporter_o::Report(vo::Vo2ZozString* message)
{
    Debug::Log(vo::Concat("MouseReporter: ", Object_get_name(this), " ", message), this);
}

void MouseReporter_o::OnMousePressed()
{
    Report(VO_LITERAL("OnMousePressed"));
}

void MouseReporter_o::OnMouseClicked()
{
    Report(VO_LITERAL("OnMouseClicked"));
}

void MouseReporter_o::OnMouseReleased()
{
    Report(VO_LITERAL("OnMouseReleased"));
}

// ---- CollisionLogger

void CollisionLogger_o::OnCollisionEnter2D(Collision2D_o* collision)
{
    (void)collision;
    Debug::Log(vo::Concat(Object_get_name(this), VO_LITERAL(": OnCollisionEnter2D")), this);
}

void CollisionLogger_o::OnCollisionExit2D(Collision2D_o* collision)
{
    (void)collision;
    Debug::Log(vo::Concat(Object_get_name(this), VO_LITERAL(": OnCollisionExit2D")), this);
}

// ---- PositionLogger

void PositionLogger_o::Update()
{
    if (m_Interval <= 0 || ++m_Frames % m_Interval != 0)
        return;
    Transform_o* transform = GetComponent<Transform_o>();
    if (!Object_o::Alive(transform))
        return;
    const Vector3 position = transform->position();
    Debug::Log(vo::Format("{0}: at ({1:R}, {2:R}) after {3} frames", Object_get_name(this), position.x, position.y,
                          m_Frames),
               this);
}

vo::ImageInfo* RegisterGameAssembly()
{
    vo::RegisterAssemblyClasses(kGameAssembly);
    return vo::ImageGet(kGameAssembly);
}
} // namespace SpaceShooter
