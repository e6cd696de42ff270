// The sample game's script classes (see GameAssembly.h for what each does).
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Physics2DModule/Collision2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/LevelResults.h"
#include "Managed/Game/Entity/EnemyList.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/LevelCatalogue.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/ScreenFlowService.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace SpaceShooter
{
using LevelList = vo::Array<vo::Vo2ZozString*>;
using ByteArray = vo::Array<uint8_t>;

// GameDirector's onStatusChanged(status text).
VO_MANAGED_DELEGATE(StatusChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(vo::Vo2ZozString*));

// Serialized: the frame rate the game asks for and the scenes of its levels
// by name, both given by the scene description.
VO_MANAGED_CLASS(GameDirector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_TargetFrameRate, 60),
    FIELD(Public, LevelList*, m_LevelScenes),
    // The persistent objects, built at wake from the start-up prefab
    // ("GameRoot" among the resources) and its RootPrefabs component.
    FIELD(Private | NonSerialized, RootPrefabs_o*, prefabRefs),
    FIELD(Private | NonSerialized, LevelCatalogue_o*, levelPrefabs),
    FIELD(Private | NonSerialized, HudController_o*, hud),
    FIELD(Private | NonSerialized, UiRoot_o*, uiRoot),
    // An ISocialService.
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, socialService),
    FIELD(Private | NonSerialized, LeaderboardSources_o*, leaderboardSources),
    FIELD(Private | NonSerialized, LevelController_o*, levelController),
    FIELD(Private | NonSerialized, UnitRegistry_o*, unitRegistry),
    FIELD(Private | NonSerialized, JoystickDetector_o*, joystickDetector),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, spawnRoot),
    FIELD(Public | NonSerialized, ResultsHandler_o*, onResults),
    FIELD(Public | NonSerialized, bool, sceneStarted),
    FIELD(Public | NonSerialized, bool, groupsHidden),
    FIELD(Public | NonSerialized, StatusChanged_o*, onStatusChanged),
    // Made with the director, before any step of its set-up that can fail.
    FIELD(Private | NonSerialized, EnemyList_o*, enemyList, vo::New<EnemyList_o>()),
    // The periodic capture: at most one every 2 s of unscaled time, one at
    // a time.
    FIELD(Private | NonSerialized, float, lastCaptureTime),
    FIELD(Private | NonSerialized, bool, captureAllowed, true),
    STATIC_FIELD(Private, ByteArray*, lastCapturePng),
    // Draw the debug overlay and the frame-rate counter from the GUI pass.
    FIELD(Public | NonSerialized, bool, showOverlay),
    FIELD(Public | NonSerialized, bool, showFps),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, statusText),
    FIELD(Private | NonSerialized, float, runStartTime, -1.0f),
    FIELD(Private | NonSerialized, float, runEndTime, -1.0f),
    FIELD(Private | NonSerialized, TimeScaler_o*, timeScaler, vo::New<TimeScaler_o>()),
    // Made with the director, before any step of its set-up that can fail,
    // so that its update always has it.
    FIELD(Private | NonSerialized, CameraShake_o*, cameraShake, vo::New<CameraShake_o>()),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onPaused),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onResumed),
    FIELD(Private | NonSerialized, bool, paused),
    // Set once the game's data is ready (FinishLoading).
    FIELD(Private | NonSerialized, ReadySignal_o*, readySignal, vo::New<ReadySignal_o>()),
    STATIC_FIELD(Private, GameDirector_o*, s_Instance),
    // The collections the director has forced (one every 30th frame).
    STATIC_FIELD(Public, int32_t, s_Collections),
    METHOD(Public | SpecialName, HudController_o*, get_Hud, ()),
    METHOD(Public | SpecialName, void, set_Hud, (HudController_o* value)),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public | SpecialName, TimeScaler_o*, get_TimeScaler, ()),
    METHOD(Public | SpecialName, CameraShake_o*, get_CameraShake, ()),
    METHOD(Public | SpecialName, bool, get_Paused, ()),
    // Pausing: onPaused, then the time scaler's pause factor 0; resuming:
    // the factor 1, then onResumed.
    METHOD(Public, void, SetPaused, (bool value)),
    // The action runs once the game's data is ready: at once when it is.
    METHOD(Public, void, WhenReady, (DorodEngine::DorodAction_o* action)),
    METHOD(Public, void, RemoveWhenReady, (DorodEngine::DorodAction_o* action)),
    // Starts loading the game's data (once; nothing when it is ready); the
    // data service answers with FinishLoading, at once until it reads saves.
    METHOD(Public, void, BeginLoading, ()),
    METHOD(Public, void, FinishLoading, ()),
    // The store review prompt when the configuration allows it, at most one
    // was shown before, and at least 3 days (UTC) passed since the last.
    METHOD(Public, void, CheckReviewPrompt, ()),
    METHOD(Public, void, PromptReview, ()),
    // Every level with unlockAll; else levels up to the progress level + 1.
    METHOD(Public, bool, IsLevelUnlocked, (int32_t level)),
    FIELD(Public | NonSerialized, bool, unlockAll),
    // 1 once the director woke.
    FIELD(Public | NonSerialized, int32_t, awakeDone),
    // Every frame: a full collection on every 30th frame, the frame-rate
    // counter, and the screenshot on a release of the P key.
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnGUI, ()),
    // "Screenshot_2021-06-01_12-00-00.png" from the local date and time, at
    // ten times the screen's size.
    METHOD(Public, void, TakeScreenshot, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ScreenshotName, ()),
    // 60 frames a second with vertical sync 1, or 30 with vertical sync 2.
    METHOD(Public, void, SetHighFrameRate, (bool high)),
    // The boss fight's start (started) or end game time.
    FIELD(Public | NonSerialized, float, bossStartTime),
    FIELD(Public | NonSerialized, float, bossEndTime),
    METHOD(Public, void, MarkBossTime, (bool started)),
    METHOD(Public, void, SetStatusText, (vo::Vo2ZozString* text)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_StatusText, ()),
    // The run timer in scaled game time: the start (true) or the end.
    METHOD(Public, void, MarkRunTime, (bool isStart)),
    METHOD(Public, float, GetRunDuration, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    // SetupScreen: the design size 640 x 960 to the screen fit, its
    // half-height to the camera distance. BuildPersistentObjects: the HUD,
    // joystick detector, unit registry, UI root, level prefabs, level
    // controller, social service, mode providers and spawn root. (Members of
    // the C++ class only: the class's member list is at the macros' limit.)
    // IsChoiceUnlocked(index): every entry with unlockAll; none beyond the
    // scene references' choice table; else the entry's unlock flag (0 none,
    // 1 to 3 a play-record flag that was set). GetChoiceLockNotice(index):
    // the UI root's text of the entry's notice id, or a fixed text.
    CPP(void SetupScreen(); void BuildPersistentObjects(); bool IsChoiceUnlocked(int32_t index);
        vo::Vo2ZozString* GetChoiceLockNotice(int32_t index);),
    METHOD(Public | SpecialName, RootPrefabs_o*, get_SceneRefs, ()),
    METHOD(Public | SpecialName, LevelCatalogue_o*, get_LevelPrefabs, ()),
    METHOD(Public | SpecialName, UiRoot_o*, get_UiRoot, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_SocialService, ()),
    METHOD(Public | SpecialName, LeaderboardSources_o*, get_LeaderboardSources, ()),
    METHOD(Public | SpecialName, LevelController_o*, get_LevelController, ()),
    // The screen-flow service the menus send their event names to.
    FIELD(Private | NonSerialized, ScreenFlowService_o*, screenController, vo::New<ScreenFlowService_o>()),
    METHOD(Public | SpecialName, ScreenFlowService_o*, get_ScreenController, ()),
    METHOD(Public | SpecialName, UnitRegistry_o*, get_UnitRegistry, ()),
    METHOD(Public | SpecialName, JoystickDetector_o*, get_JoystickDetector, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_SpawnRoot, ()),
    METHOD(Public | SpecialName, EnemyList_o*, get_EnemyList, ()),
    METHOD(Public | SpecialName, int32_t, get_SpawnedCount, ()),
    STATIC_METHOD(Public | SpecialName, ByteArray*, get_LastCapturePng, ()),
    // The number display from the pool, under the spawn root, at (x, y, z).
    METHOD(Public, void, ShowNumberAt, (int32_t number, float x, float y, float z)),
    // Stage entries: kind 0 always, 48 with saved entries, 42 from the
    // entry's threshold of progress; all with unlockAll.
    METHOD(Public, bool, IsStageAvailable, (int32_t index)),
    // The UI root's label of the entry's kind (42's filled with threshold + 1).
    METHOD(Public, vo::Vo2ZozString*, GetStageLabel, (int32_t index)),
    METHOD(Public, void, FlagNewUnlock, (int32_t step)),
    // The spawn root's children, last to first, whose lifecycle (on them
    // or a parent) is at state 1 while its linked one is at 3: each
    // released through its PooledObject, else given back to the pool.
    METHOD(Public, void, ReleaseFinishedSpawns, ()),
    // ClearSpawnRoot is ReleaseFinishedSpawns. RecordLevelReached(level):
    // below the saved highest level, level 1 sets play-record flag 2 and
    // level 0 flag 1.
    METHOD(Public, void, ClearSpawnRoot, ()),
    METHOD(Public, void, RecordLevelReached, (int32_t level)),
    // The play scene's flags: in game (a level played), the run started and
    // the two start flags of the stage starter; the elapsed value shown by
    // the debug overlay; the two preparation steps at scene start (both do
    // nothing yet).
    FIELD(Public | NonSerialized, bool, inGame),
    FIELD(Public | NonSerialized, bool, runStarted),
    FIELD(Public | NonSerialized, bool, startFlagA),
    FIELD(Public | NonSerialized, bool, startFlagB),
    FIELD(Public | NonSerialized, float, elapsedValue),
    METHOD(Public, void, PrepareSceneA, ()),
    METHOD(Public, void, PrepareSceneB, ()),
    // Every live entity of the tracker with hit points damaged by them.
    METHOD(Public, void, DamageAllEnemies, ()),
    // A finished level's results to the analytics, the listeners, the save
    // data and the score post.
    METHOD(Public, void, ReportResults, ()),
    METHOD(Public, void, OnSceneLoading, (int32_t n)),
    // Each frame's capture check (from LateUpdate).
    METHOD(Public, void, CaptureTick, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, StartCapture, ()),
    METHOD(Private, vo::Enumerator, CaptureRoutine, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, LevelScene, (int32_t buildIndex)));

// The screenshot's capture (the engine's by default); tests put a fake in
// its place, null puts the engine's back.
using GameDirectorScreenshotCall = void (*)(vo::Vo2ZozString* name, int32_t factor);
void SetGameDirectorScreenshotCall(GameDirectorScreenshotCall call);

VO_MANAGED_CLASS(Mover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_StepX, 0.0f),
    FIELD(Public, float, m_StepY, 0.1f),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Transform),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

// Loads its next scene m_Delay seconds after it starts, or at once when
// LoadNow is called (a button's click); the scene is loaded once either way.
VO_MANAGED_CLASS(SceneTimer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Delay, 1.0f),
    FIELD(Public, int32_t, m_NextScene, 1),
    FIELD(Private | NonSerialized, bool, m_Loading),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, LoadNow, ()),
    METHOD(Private, vo::Enumerator, WaitThenLoad, ()),
    METHOD(Private, void, LoadNextScene, (vo::Vo2ZozString * reason)));
// Logs the mouse messages its game object receives ("MouseReporter: Button
// OnMouseClicked").
VO_MANAGED_CLASS(MouseReporter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnMousePressed, ()),
    METHOD(Private, void, OnMouseClicked, ()),
    METHOD(Private, void, OnMouseReleased, ()),
    METHOD(Private, void, Report, (vo::Vo2ZozString * message)));

// Logs each call its listeners' persistent calls make ("CallLog: Menu Log
// Log down").
VO_MANAGED_CLASS(CallLog, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Log, (vo::Vo2ZozString * text)),
    METHOD(Public, void, LogNumber, (int32_t value)),
    METHOD(Public, void, LogScale, (float value)),
    METHOD(Public, void, LogFlag, (bool value)),
    METHOD(Public, void, LogTexture, (DorodEngine::Texture2D_o * texture)),
    METHOD(Public, void, Ping, ()),
    METHOD(Private, void, Report, (vo::Vo2ZozString * method, vo::Vo2ZozString * argument)));

using TransformArray = vo::Array<DorodEngine::Transform_o*>;
// An event under an identifier, as lists of event entries keep them.
VO_MANAGED_CLASS(CallEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, m_Id),
    FIELD(Public, DorodEngine::DorodEvent_o*, m_Callback),
    CTOR(Public, ()));
using CallEntryArray = vo::Array<CallEntry_o*>;
// Holds a reference of each kind the scene data gives; in Start logs the
// name each one holds ("ReferenceHolder: m_Camera Main Camera", "null"
// for none), then fires m_OnStart, then each entry's event of m_Entries in
// order.
VO_MANAGED_CLASS(ReferenceHolder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, m_Object),
    FIELD(Public, DorodEngine::Transform_o*, m_Transform),
    FIELD(Public, DorodEngine::RectTransform_o*, m_Panel),
    FIELD(Public, DorodEngine::Camera_o*, m_Camera),
    FIELD(Public, CallLog_o*, m_Log),
    FIELD(Public, DorodEngine::Behaviour_o*, m_Behaviour),
    FIELD(Public, DorodEngine::Texture2D_o*, m_Texture),
    FIELD(Public, DorodEngine::Material_o*, m_Material),
    FIELD(Public, DorodEngine::Sprite_o*, m_Sprite),
    FIELD(Public, DorodEngine::Font_o*, m_Font),
    FIELD(Public, DorodEngine::Mesh_o*, m_Mesh),
    FIELD(Public, TransformArray*, m_Path),
    FIELD(Public, DorodEngine::DorodEvent_o*, m_OnStart),
    FIELD(Public, CallEntryArray*, m_Entries),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Report, (vo::Vo2ZozString * field, DorodEngine::Object_o* value)));

// Logs the 2D collision messages its object receives, by the object's name.
VO_MANAGED_CLASS(CollisionLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnCollisionEnter2D, (DorodEngine::Collision2D_o* collision)),
    METHOD(Private, void, OnCollisionExit2D, (DorodEngine::Collision2D_o* collision)));

// On the level's shot: logs each collider its trigger enters, with the body
// the collider is attached to, and flashes the body's object (or the
// collider's, without a body) when it has a SampleHitFlash; a hit on
// anything but an asteroid (tagged "Asteroid") scores.
VO_MANAGED_CLASS(ShotReporter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o* other)));

// On the ship: every m_Interval frames casts a ray straight up from
// m_Offset above its object and logs the first collider it meets.
VO_MANAGED_CLASS(Radar, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_Interval, 30),
    FIELD(Public, float, m_Offset, 0.6f),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    METHOD(Private, void, Update, ()));

// Logs its object's position every m_Interval frames with round-trip
// precision, so that two runs can be compared digit for digit.
VO_MANAGED_CLASS(PositionLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_Interval, 25),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    METHOD(Private, void, Update, ()));
// On a scene's main camera. With a target named (the level's ship) it pans
// toward the target, widens the view over m_ZoomSeconds, turns began touches
// into world points and watches the object named m_WatchName leave the view.
VO_MANAGED_CLASS(CameraRig, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_TargetName),
    FIELD(Public, vo::Vo2ZozString*, m_WatchName),
    FIELD(Public, float, m_ZoomSeconds, 2.0f),
    FIELD(Public, float, m_StartSize, 5.0f),
    FIELD(Public, float, m_EndSize, 6.0f),
    FIELD(Public, float, m_PanRate, 2.0f),
    FIELD(Private | NonSerialized, DorodEngine::Camera_o*, m_Camera),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Target),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Watched),
    FIELD(Private | NonSerialized, float, m_StartTime),
    FIELD(Private | NonSerialized, float, m_Size),
    FIELD(Private | NonSerialized, bool, m_WatchedLeft),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, ReportTouches, ()));

// Swaps the sorting orders of the renderers of the two objects named every
// m_Period seconds.
VO_MANAGED_CLASS(SortingSwap, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_First),
    FIELD(Public, vo::Vo2ZozString*, m_Second),
    FIELD(Public, float, m_Period, 2.0f),
    FIELD(Private | NonSerialized, float, m_NextSwap),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
// A glowing ring drawn around the ship without a renderer: a mesh built at
// start, drawn each frame with Graphics.DrawMesh at the ship, spinning, its
// material's colour pulsing; and a smaller ring coloured by a property block.
VO_MANAGED_CLASS(ShieldRing, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Radius, 1.5f),
    FIELD(Public, float, m_Width, 0.15f),
    FIELD(Public, int32_t, m_Segments, 32),
    FIELD(Public, float, m_SpinSpeed, 90.0f),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, m_Mesh),
    FIELD(Private | NonSerialized, DorodEngine::Material_o*, m_Material),
    FIELD(Private | NonSerialized, DorodEngine::MaterialPropertyBlock_o*, m_Block),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Transform),
    FIELD(Private | NonSerialized, float, m_Angle),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

// Drives the line renderer beside it from the gun it is under: two points in
// world space from the muzzle upwards, the beam stretching and shrinking
// between m_MinLength and m_MaxLength every m_Period seconds.
VO_MANAGED_CLASS(LaserBeam, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_MinLength, 2.0f),
    FIELD(Public, float, m_MaxLength, 8.0f),
    FIELD(Public, float, m_Period, 2.0f),
    FIELD(Public, float, m_Muzzle, 1.1f),
    FIELD(Private | NonSerialized, DorodEngine::LineRenderer_o*, m_Line),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, m_Gun),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

// On a camera: after it renders, a thin border round its view drawn in
// immediate mode (lines under GL.LoadOrtho, m_Inset from the edges).
VO_MANAGED_CLASS(ViewFrame, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Inset, 0.01f),
    FIELD(Private | NonSerialized, DorodEngine::Material_o*, m_Material),
    FIELD(Private | NonSerialized, bool, m_Logged),
    METHOD(Private, void, OnPostRender, ()));
} // namespace SpaceShooter
