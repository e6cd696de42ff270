#include "Managed/Game/GameScripts.h"
#include "Managed/Game/GUIOverlay.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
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

// ---- CameraRig

namespace
{
Transform_o* FindTransform(vo::Vo2ZozString* name)
{
    if (name == nullptr || name->length == 0)
        return nullptr;
    GameObject_o* found = GameObject_Find(name);
    return Object_o::Alive(found) ? GameObject_get_transform(found) : nullptr;
}

Renderer_o* FindRenderer(vo::Vo2ZozString* name)
{
    Transform_o* transform = FindTransform(name);
    return transform != nullptr ? transform->GetComponent<Renderer_o>() : nullptr;
}
} // namespace

void CameraRig_o::Start()
{
    m_Camera = GetComponent<Camera_o>();
    if (!Object_o::Alive(m_Camera))
        return;
    const Rect_v rect = Camera_get_pixelRect(m_Camera);
    Debug::Log(vo::Format("CameraRig: {0} is the main camera: {1}, {2} cameras, aspect {3:F4}, depth {4}, "
                          "pixel rect ({5}, {6}, {7}, {8})",
                          Object_get_name(this), Object_op_Equality(Camera_get_main(), m_Camera) ? "yes" : "no",
                          Camera_get_allCamerasCount(), Camera_get_aspect(m_Camera), Camera_get_depth(m_Camera),
                          rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height),
               this);
    m_Target = FindTransform(m_TargetName);
    m_Watched = FindTransform(m_WatchName);
    if (m_Target == nullptr)
        return;
    m_StartTime = Time_get_time();
    m_Size = m_StartSize;
    Camera_set_orthographicSize(m_Camera, m_Size);
}

void CameraRig_o::Update()
{
    if (!Object_o::Alive(m_Camera) || !Object_o::Alive(m_Target))
        return;
    // Ease x toward the target; widen the view from the start to the end size.
    Transform_o* own = transform();
    Vector3 position = own->position();
    const float pan = Mathf::Clamp01(Time_get_deltaTime() * m_PanRate);
    position.x += (m_Target->position().x - position.x) * pan;
    own->set_position(position);
    const float progress = m_ZoomSeconds > 0 ? Mathf::Clamp01((Time_get_time() - m_StartTime) / m_ZoomSeconds) : 1.0f;
    m_Size = m_StartSize + (m_EndSize - m_StartSize) * progress;
    Camera_set_orthographicSize(m_Camera, m_Size);
    ReportTouches();

    const int32_t frame = Time_get_frameCount();
    if (frame % 30 == 0)
    {
        const Vector3 screen = Camera_WorldToScreenPoint(m_Camera, m_Target->position());
        Debug::Log(vo::Format("CameraRig: frame {0}, ship on screen at ({1:R}, {2:R})", frame, screen.x, screen.y),
                   this);
    }
    if (!m_WatchedLeft && Object_o::Alive(m_Watched))
    {
        const Vector3 viewport = Camera_WorldToViewportPoint(m_Camera, m_Watched->position());
        if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)
        {
            m_WatchedLeft = true;
            Debug::Log(vo::Format("CameraRig: {0} left the view at viewport ({1:F2}, {2:F2})", m_WatchName,
                                  viewport.x, viewport.y),
                       this);
        }
    }
}

// Each began touch as a world point on the plane 10 units in front.
void CameraRig_o::ReportTouches()
{
    const int32_t count = Input_get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Touch_v touch = Input_GetTouch(i);
        if (Touch_get_phase(&touch) != 0)
            continue;
        const Vector2_v at = Touch_get_position(&touch);
        Vector3 screen;
        screen.x = at.x;
        screen.y = at.y;
        screen.z = 10.0f;
        const Vector3 world = Camera_ScreenToWorldPoint(m_Camera, screen);
        Debug::Log(vo::Format("CameraRig: touch at ({0}, {1}) is world ({2:R}, {3:R}) at size {4:R}, camera x {5:R}",
                              at.x, at.y, world.x, world.y, m_Size, transform()->position().x),
                   this);
    }
}

// ---- RendererBlink

void RendererBlink_o::Update()
{
    if (m_Interval <= 0 || ++m_Frames % m_Interval != 0)
        return;
    Renderer_o* renderer = GetComponent<Renderer_o>();
    if (Object_o::Alive(renderer))
        Renderer_set_enabled(renderer, !Renderer_get_enabled(renderer));
}

// ---- SortingSwap

void SortingSwap_o::Start()
{
    m_NextSwap = Time_get_time() + m_Period;
}

void SortingSwap_o::Update()
{
    if (m_Period <= 0 || Time_get_time() < m_NextSwap)
        return;
    m_NextSwap += m_Period;
    Renderer_o* first = FindRenderer(m_First);
    Renderer_o* second = FindRenderer(m_Second);
    if (first == nullptr || second == nullptr)
        return;
    const int32_t order = Renderer_get_sortingOrder(first);
    Renderer_set_sortingOrder(first, Renderer_get_sortingOrder(second));
    Renderer_set_sortingOrder(second, order);
    Debug::Log(vo::Format("SortingSwap: {0} now {1}, {2} now {3}", m_First, Renderer_get_sortingOrder(first), m_Second,
                          Renderer_get_sortingOrder(second)),
               this);
}

vo::ImageInfo* RegisterGameAssembly()
{
    vo::RegisterAssemblyClasses(kGameAssembly);
    return vo::ImageGet(kGameAssembly);
}
} // namespace SpaceShooter
