// SpaceShooter.HudController: the game's HUD, reached through get_Current
// (the game director's HUD). Here: its integer HUD state with the listeners
// told of every change, the console lines the game log passes on, the flags
// the menus and the director read, and the members the menus call on its
// notice slots, overlay, menu animator, replay button and unlock panel (each
// but the notice slots optional), the plain state accessors, the counter
// mark, the per-frame step (the back input, the console, the timed
// transitions), the load of the game scene and the ends of a run (results
// stored, next stage, game over, the way back to the title).
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/SelectionModel.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/NoticeSlots.h"
#include "Managed/Game/Gameplay/ReplayButton.h"
#include "Managed/Game/Gameplay/UnlockPanel.h"
#include "Managed/Game/Hud/CounterPanel.h"
#include "Managed/Game/Hud/DebugConsole.h"
#include "Managed/Game/Hud/StageWidgets.h"
#include "Managed/Game/Hud/HudOverlayFader.h"
#include "Managed/Game/Hud/NoticePanel.h"
#include "Managed/Game/Hud/ReplayRecorder.h"
#include "Managed/Game/Levels/OverlayPanel.h"
#include "Managed/Game/Menus/MenuAnimator.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// HudController.HudListener(previous state, new state).
VO_MANAGED_DELEGATE(HudListener, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, int32_t));

VO_MANAGED_CLASS(HudController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, HudListener_o*, listener),
    // Run when the back axis (backAxis) is newly pressed, when set.
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, backAction),
    FIELD(Public | NonSerialized, int32_t, state),
    FIELD(Public, NoticeSlots_o*, noticeSlots),
    FIELD(Public | NonSerialized, bool, noticePending),
    FIELD(Public, OverlayPanel_o*, overlay),
    FIELD(Public, MenuAnimator_o*, menuAnimator),
    FIELD(Public, ReplayButton_o*, replayButton),
    // Set while the menu is to open on the results; the game over clears it.
    FIELD(Public | NonSerialized, bool, returnToResult),
    FIELD(Public, UnlockPanel_o*, unlockPanel),
    FIELD(Public | NonSerialized, bool, overlayShown),
    // The overlay of graphics that ShowOverlay shows at once (true) or
    // fades out (false), beside the overlay panel.
    FIELD(Public, HudOverlayFader_o*, overlayFader),
    // The on-screen console (optional): the log's lines go there, and every
    // frame it is told whether to show (the configuration's HUD debug
    // switch).
    FIELD(Public, DebugConsole_o*, console),
    METHOD(Private, void, Update, ()),
    // The run's game-over (leaving) flag: set by the scene flow when a run
    // ends and by the developer panel's way back to the title; while it is
    // set the director reports no results. The results flag is set when they
    // have been shown.
    FIELD(Public | NonSerialized, bool, busy),
    FIELD(Public | NonSerialized, bool, resultsShown),
    // Set while records (game-centre reports) are not to be made.
    FIELD(Public | NonSerialized, bool, recordsSuppressed),
    // The game director's HUD: null once the application shuts down, or
    // until the director has built its persistent objects.
    STATIC_METHOD(Public | SpecialName, HudController_o*, get_Current, ()),
    // Tells the listeners (previous, new) first, then stores the state; also
    // for an unchanged value.
    METHOD(Public, void, SetState, (int32_t newState)),
    METHOD(Public | SpecialName, int32_t, get_ScreenState, ()),
    // The play scene's: the selection flag (set while the play scene serves
    // as the level selection), the cover (its `CoverPanel`, when it has
    // one; the two values kept) and the replay corner kept.
    FIELD(Public | NonSerialized, bool, selectionFlag),
    FIELD(Public, CoverPanel_o*, cover),
    FIELD(Public | NonSerialized, bool, coverShown),
    FIELD(Public | NonSerialized, bool, coverSecond),
    FIELD(Public | NonSerialized, bool, replayCorner),
    METHOD(Public, void, SetCover, (bool shown, bool second)),
    METHOD(Public, void, SetReplayCorner, (bool inGame)),
    // The replay setting and the recording widget (optional): switching the
    // setting off stops and discards a running recording; the widget's
    // object is shown exactly while the setting is on, and it takes the
    // replay corner.
    FIELD(Public, ReplayRecorder_o*, replayRecorder),
    FIELD(Public | NonSerialized, bool, replayEnabled),
    METHOD(Public, void, SetReplayEnabled, (bool enabled)),
    // The display turned upside down (portrait upside down, 2) or back
    // (portrait, 1); the flag kept for the settings switch.
    FIELD(Public | NonSerialized, bool, upsideDown),
    METHOD(Public, void, SetUpsideDown, (bool on)),
    // Pauses or resumes the game through the director.
    METHOD(Public, void, SetPaused, (bool paused)),
    METHOD(Public | SpecialName, bool, get_OverlayShown, ()),
    // The notice slots reset (required), then no notice pending.
    METHOD(Public, void, ResetNotices, ()),
    // With an overlay (the fader, the panel or both): the flag stored, then
    // the fader shown or faded out and the panel shown or hidden; without
    // one nothing (the flag kept).
    METHOD(Public, void, ShowOverlay, (bool show)),
    // The menu animator's second flag, then its first.
    METHOD(Public, void, SetMenuFlags, (bool first, bool second)),
    METHOD(Public, void, PlaceReplayButton, (bool raised)),
    // The first of the items 1 to 3 flagged new (1) is shown, flagged shown
    // (2), and the remote bundle requested; nothing when none is new.
    METHOD(Public, void, ShowNextUnlock, ()),
    // Once a panel has opened: the first of the play record's flags 1 to 3
    // that is new (1) is announced on the unlock panel as that ship,
    // flagged announced (2) and saved; nothing when none is new.
    METHOD(Public, void, OnPanelOpened, ()),
    // A console line of each level, passed to the console when there is
    // one.
    METHOD(Public, void, ConsoleLog, (vo::Vo2ZozString* text)),
    METHOD(Public, void, ConsoleWarning, (vo::Vo2ZozString* text)),
    METHOD(Public, void, ConsoleError, (vo::Vo2ZozString* text)),
    // A notice on the notice panel, when there is one (two choices when an
    // answer callback is given); its text is kept as the latest notice.
    METHOD(Public, void, ShowNotice, (vo::Vo2ZozString* text, int32_t kind, vo::Vo2ZozObject* callback)),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, latestNotice),
    FIELD(Public, NoticePanel_o*, noticePanel),
    // The menus' selection model, made with the HUD and handed out.
    FIELD(Private | NonSerialized, SelectionModel_o*, selectionModel, vo::New<SelectionModel_o>()),
    METHOD(Public | SpecialName, SelectionModel_o*, get_SelectionModel, ()),
    // The counter panel, made with the HUD and handed out.
    FIELD(Private | NonSerialized, CounterPanel_o*, counters, vo::New<CounterPanel_o>()),
    METHOD(Public | SpecialName, CounterPanel_o*, get_Counters, ()),
    // The selection model back to its initial values and the selection flag
    // cleared.
    METHOD(Public, void, ResetSelection, ()),
    // The view object (its children hold the camera the level selection
    // picks with) and the play scene the chosen level starts in.
    FIELD(Public, DorodEngine::GameObject_o*, viewObject),
    FIELD(Public, vo::Vo2ZozString*, playScene),
    // The second preset sound, the music value 0, the HUD on screen 0 and
    // the play scene loaded (logged and left when the HUD names none).
    METHOD(Public, void, StartSelectedLevel, ()),
    // The state read and written plainly (no listener told), the counters
    // replaced.
    METHOD(Public | SpecialName, int32_t, get_State, ()),
    METHOD(Public | SpecialName, void, set_State, (int32_t value)),
    METHOD(Public | SpecialName, void, set_Counters, (CounterPanel_o * value)),
    // A counter value of 0 becomes 1; others stay.
    METHOD(Public, void, MarkCounterValue, ()),
    // The timed transitions (run one step a frame after the console), and
    // the scene load: the game scene (gameScene) loaded whole with its
    // activation held back, allowed once it has reached 0.9 and at least
    // 1.0 s of game time has passed since the start, checked every 0.5 s of
    // game time; a second start replaces the time and the operation.
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, float, loadStartTime),
    FIELD(Public | NonSerialized, DorodEngine::AsyncOperation_o*, loadOperation),
    FIELD(Public, vo::Vo2ZozString*, gameScene, VO_LITERAL("Run")),
    METHOD(Public, void, StartSceneLoad, ()),
    METHOD(Public, vo::Enumerator, SceneLoadRoutine, ()),
    // Start-up: the counters anew and state 0 (Awake); then the director's
    // pause and resume set states 6 and 0 (with the listeners told), the
    // debug object shows by the configuration's flag, and the recording
    // button is hidden without the choice being kept (Start). The
    // subscriptions go on destruction while the director is there.
    FIELD(Public, DorodEngine::GameObject_o*, debugObject),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, SetState6, ()),
    METHOD(Public, void, SetState0, ()),
    // The recording button (replayRecorder), when there is one: hiding it
    // stops and discards a recording first; shown or hidden, then placed by
    // the replay corner. The public form keeps the choice.
    FIELD(Public | NonSerialized, bool, recordButtonShown),
    METHOD(Public, void, SetRecordButtonShown, (bool shown)),
    METHOD(Public, void, ApplyRecordButtonShown, (bool shown)),
    // The notice panel's animator flag cleared, when there is a panel.
    METHOD(Public, void, HideNotice, ()),
    // A numbered console line in plain, yellow or red, when there is a
    // console.
    METHOD(Public, void, Log, (vo::Vo2ZozObject * message)),
    METHOD(Public, void, LogWarning, (vo::Vo2ZozObject * message)),
    METHOD(Public, void, LogError, (vo::Vo2ZozObject * message)),
    // The support link: linkFormat over the address and the two texts, each
    // text escaped as a URL's UTF-8 and its "+" turned into "%20", opened
    // through the application.
    FIELD(Public, vo::Vo2ZozString*, linkFormat, VO_LITERAL("{0}?subject={1}&body={2}")),
    FIELD(Public, vo::Vo2ZozString*, linkAddress, VO_LITERAL("mailto:support@example.com")),
    FIELD(Public, vo::Vo2ZozString*, linkSubject, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, linkBody, VO_LITERAL("Hello,")),
    METHOD(Public, void, OpenLink, ()),
    // The ends of a run.
    // - StoreResults: the level controller's progress set to (second value,
    //   0); the registry given the first count, the two slots and the
    //   counter value. Either is skipped when missing.
    // - AdvanceStage: nextStageEvent to the screen flow, state 0, the
    //   counter value marked when the next stage wraps to 0, handed to every
    //   unit, and the next stage asked for with it after 1.0 s.
    // - BeginGameOver: preset sound 2, the music value 0, the results
    //   stored, state 0, returnToResult cleared; then, 1.0 s of unscaled time
    //   later (so also while paused), the game scene's load.
    // - BeginTimedSceneLoad: the music value 0, every sound stopped, the
    //   level controller's stage listeners detached; 1.0 s of unscaled time
    //   later leaveScene loaded at once.
    // Both timed ones show the cover (shown, not second) as they begin.
    FIELD(Public, vo::Vo2ZozString*, leaveScene, VO_LITERAL("Menu")),
    FIELD(Public, vo::Vo2ZozString*, backAxis, VO_LITERAL("Cancel")),
    FIELD(Public, vo::Vo2ZozString*, nextStageEvent, VO_LITERAL("hud_next_stage")),
    FIELD(Public | NonSerialized, float, timer),
    METHOD(Public, void, StoreResults, ()),
    METHOD(Public, void, AdvanceStage, ()),
    METHOD(Public, void, BeginGameOver, ()),
    METHOD(Public, void, BeginTimedSceneLoad, ()),
    METHOD(Public, void, EnterTimedTransition, ()),
    METHOD(Public, void, UpdateGameOverTimer, ()),
    METHOD(Public, void, UpdateLeaveTimer, ()));
} // namespace SpaceShooter
