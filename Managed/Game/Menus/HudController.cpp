/*
 * Passes HUD requests on to the panels, the recorder, the level and the scene manager, and keeps
 * the screen state whose changes go to a listener. Start ties that state to the director's pause
 * and resume events, and OnDestroy unties it. Both ends of a run work through the state machine:
 * an entry step sets a one-second timer and raises the cover, Update runs the timer down, and a
 * scene load follows. Many references are optional and tested before use, while those passed
 * through vo::NullCheck have to be set.
 */
#include "Managed/Game/Menus/HudController.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/InputAxes.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Services/Singleton.h"

#include <string>

namespace SpaceShooter
{
// Reaches the HUD through the director, and gives null when there is no director.
HudController_o* HudController_o::get_Current()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(director, nullptr))
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_Hud();
}

// The listener is called even when newState equals the current state. The field is written last,
// so a state that a listener sets during the call is overwritten by newState.
void HudController_o::SetState(int32_t newState)
{
    // The listeners see the previous state in the controller while they run.
    if (listener != nullptr)
        listener->Invoke(state, newState);
    state = newState;
}

int32_t HudController_o::get_ScreenState()
{
    return state;
}

void HudController_o::SetCover(bool shown, bool second)
{
    // The request is recorded even when there is no cover object to carry it out.
    coverShown = shown;
    coverSecond = second;
    if (DorodEngine::Object_o::op_Implicit(cover))
        cover->Set(shown, second);
}

void HudController_o::SetReplayCorner(bool inGame)
{
    // Kept without a recorder too, because SetReplayEnabled and ApplyRecordButtonShown hand the
    // stored corner over when they switch the recorder's object.
    replayCorner = inGame;
    if (DorodEngine::Object_o::op_Implicit(replayRecorder))
        replayRecorder->SetInGameCorner(inGame);
}

void HudController_o::SetReplayEnabled(bool enabled)
{
    replayEnabled = enabled;
    if (!DorodEngine::Object_o::op_Implicit(replayRecorder))
        return;
    // The recording is stopped and dropped while the recorder's object has not yet been
    // deactivated by this call.
    if (!enabled)
        replayRecorder->StopAndDiscard();
    replayRecorder->get_gameObject()->SetActive(enabled);
    if (enabled)
        replayRecorder->SetInGameCorner(replayCorner);
}

// Leaves the screen state alone; the handlers that Start adds to the director's onPaused and
// onResumed set it to 6 and 0.
void HudController_o::SetPaused(bool paused)
{
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->SetPaused(paused);
}

void HudController_o::ResetNotices()
{
    vo::NullCheck(noticeSlots)->Reset();
    noticePending = false;
}

void HudController_o::ShowOverlay(bool show)
{
    const bool hasFader = DorodEngine::Object_o::op_Implicit(overlayFader);
    const bool hasPanel = DorodEngine::Object_o::op_Implicit(overlay);
    // With neither part present overlayShown keeps its value, so get_OverlayShown does not report
    // an overlay that nothing could display.
    if (!hasFader && !hasPanel)
        return;
    overlayShown = show;
    if (hasFader)
    {
        if (show)
            overlayFader->Show();
        else
            overlayFader->FadeOut();
    }
    if (hasPanel)
    {
        if (show)
            overlay->Show();
        else
            overlay->Hide();
    }
}

void HudController_o::SetMenuFlags(bool first, bool second)
{
    if (DorodEngine::Object_o::op_Equality(menuAnimator, nullptr))
        return;
    menuAnimator->SetSecond(second);
    menuAnimator->SetFirst(first);
}

void HudController_o::PlaceReplayButton(bool raised)
{
    if (DorodEngine::Object_o::op_Inequality(replayButton, nullptr))
        replayButton->Place(raised);
}

// Handles at most one item a call: the first flag equal to 1 becomes 2, so it is not picked again.
// With flags 2, 1, 1 this call shows item 2 and the next one item 3. The flag is used up even when
// there is no unlockPanel.
void HudController_o::ShowNextUnlock()
{
    GameDataService_o* data = vo::NullCheck(Singleton<GameDataService_o>::get_Instance());
    SaveValues_o* record = vo::NullCheck(data->record);
    // Pointers into the record, so that writing 2 through them changes the record itself.
    int32_t* flags[] = {&record->unlockFlag1, &record->unlockFlag2, &record->unlockFlag3};
    for (int32_t item = 1; item <= 3; ++item)
    {
        if (*flags[item - 1] != 1)
            continue;
        if (DorodEngine::Object_o::op_Inequality(unlockPanel, nullptr))
            unlockPanel->ShowItem(item);
        *flags[item - 1] = 2;
        data->RequestBundle();
        return;
    }
}

// The counterpart of ShowNextUnlock for the flags the data service holds, used only while get_Play
// returns something. It too stops after the first flag found, so further flags wait for a later
// opening, and it saves locally at once.
void HudController_o::OnPanelOpened()
{
    if (!Singleton<GameDataService_o>::get_Exists())
        return;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    if (data->get_Play() == nullptr)
        return;
    for (int32_t flag = 1; flag <= 3; ++flag)
    {
        if (!data->HasFlag(flag))
            continue;
        if (DorodEngine::Object_o::op_Implicit(unlockPanel))
            unlockPanel->Show(flag);
        data->SetFlag(flag, 2);
        data->SaveLocal();
        return;
    }
}

bool HudController_o::get_OverlayShown()
{
    return overlayShown;
}

CounterPanel_o* HudController_o::get_Counters()
{
    return counters;
}

void HudController_o::SetUpsideDown(bool on)
{
    DorodEngine::Screen_o::set_orientation(on ? 2 : 1);
    upsideDown = on;
}

// The back action runs before the state machine, so a transition it starts is already in place for
// this frame's stateMachine.Update.
void HudController_o::Update()
{
    InputAxes_o* axes = Singleton<InputAxes_o>::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(axes) && axes->WasPressed(backAxis) && backAction != nullptr)
        backAction->Invoke();
    if (DorodEngine::Object_o::op_Implicit(console))
    {
        GameConfig_o* config = GameConfig_o::get_Instance();
        // The console is ticked whether or not it is to be visible; without a config it gets
        // false.
        console->Tick(DorodEngine::Object_o::op_Implicit(config) && config->hudDebugVisible);
    }
    stateMachine.Update();
}

void HudController_o::ConsoleLog(vo::Vo2ZozString* text)
{
    if (DorodEngine::Object_o::op_Implicit(console))
        console->Log(text);
}

void HudController_o::ConsoleWarning(vo::Vo2ZozString* text)
{
    if (DorodEngine::Object_o::op_Implicit(console))
        console->LogWarning(text);
}

void HudController_o::ConsoleError(vo::Vo2ZozString* text)
{
    if (DorodEngine::Object_o::op_Implicit(console))
        console->LogError(text);
}

// The text is remembered even when there is no panel. The integer is ignored, and a callback that
// is not a NoticeAnswer_o becomes null, which shows the notice without an answer.
void HudController_o::ShowNotice(vo::Vo2ZozString* text, int32_t, vo::Vo2ZozObject* callback)
{
    latestNotice = text;
    if (!DorodEngine::Object_o::op_Implicit(noticePanel))
        return;
    NoticeAnswer_o* answer = vo::As<NoticeAnswer_o>(callback);
    noticePanel->Show(text, answer != nullptr, answer);
}
} // namespace SpaceShooter

// The selection model.
namespace SpaceShooter
{
SelectionModel_o* HudController_o::get_SelectionModel()
{
    return selectionModel;
}

void HudController_o::ResetSelection()
{
    vo::NullCheck(selectionModel)->Reset();
    selectionFlag = false;
}
} // namespace SpaceShooter

// The start of the chosen level.
namespace SpaceShooter
{
void HudController_o::StartSelectedLevel()
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
    {
        audio->PlayPresetSound2();
        audio->ApplyValueToTarget(0);
    }
    // -1 stands for a missing selection model. The number only goes into the log; the scene to
    // load comes from playScene.
    const int32_t stage = selectionModel != nullptr ? selectionModel->get_Stage() : -1;
    GameLog_o::Log(vo::Format("HudController: level {0} starts", stage));
    SetState(0);
    if (playScene == nullptr || vo::StringLength(playScene) == 0)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("HudController: no play scene to start the level in"));
        return;
    }
    DorodEngine::SceneManager_o::LoadScene(playScene, DorodEngine::LoadSceneMode_Single);
}
} // namespace SpaceShooter

// The state's plain accessors, the counters and the scene load.
namespace SpaceShooter
{
int32_t HudController_o::get_State()
{
    return state;
}

// Writes the field without calling the listener, unlike SetState.
void HudController_o::set_State(int32_t value)
{
    state = value;
}

void HudController_o::set_Counters(CounterPanel_o* value)
{
    counters = value;
}

// Raises a value of 0 to 1 and leaves other values alone.
void HudController_o::MarkCounterValue()
{
    if (vo::NullCheck(counters)->get_Value() == 0)
        counters->SetValue(1);
}

void HudController_o::StartSceneLoad()
{
    StartCoroutine(SceneLoadRoutine());
}

// Loads gameScene in the background but holds its activation until progress is at least 0.9 and
// one second has passed since the start. The checks come every 0.5 s, so a load that is ready
// after 0.3 s is activated at about 1 s.
vo::Enumerator HudController_o::SceneLoadRoutine()
{
    loadStartTime = DorodEngine::Time_o::get_time();
    loadOperation = DorodEngine::SceneManager_o::LoadSceneAsync(gameScene, DorodEngine::LoadSceneMode_Single);
    vo::NullCheck(loadOperation)->set_allowSceneActivation(false);
    // The fields, not locals: a later start's operation is the one watched.
    while (!vo::NullCheck(loadOperation)->get_isDone())
    {
        if (loadOperation->get_progress() >= 0.9f && DorodEngine::Time_o::get_time() - loadStartTime >= 1.0f)
            break;
        co_yield vo::New<DorodEngine::WaitForSeconds_o>(0.5f);
    }
    // Lets the loaded scene take over; the loop below only waits for the operation to finish.
    loadOperation->set_allowSceneActivation(true);
    while (!vo::NullCheck(loadOperation)->get_isDone())
        co_yield vo::New<DorodEngine::WaitForSeconds_o>(0.5f);
}
} // namespace SpaceShooter

// Start-up, the recording button, notices, console lines and the link.
namespace SpaceShooter
{
namespace
{
// Finds the handler by its name and a parameter count of 0, so renaming such a method means
// changing the strings passed here as well.
DorodEngine::DorodAction_o* HudStateAction(HudController_o* hud, const char* name)
{
    return DorodEngine::DorodAction_o::New(hud, vo::ClassGetMethod(HudController_o::vo_Class(), name, 0));
}

// Escaped as a URL's UTF-8, with the escape's "+" for a space made "%20".
vo::Vo2ZozString* HudLinkText(vo::Vo2ZozString* text)
{
    vo::Vo2ZozString* escaped = vo::NullCheck(DorodEngine::WWW_o::EscapeURL(text));
    std::u16string out;
    for (int32_t i = 0; i < vo::StringLength(escaped); ++i)
    {
        const char16_t c = vo::StringChars(escaped)[i];
        // A plus typed in the text has been percent-escaped by now, so one found here stands for a
        // space: "a b" arrives as "a+b" and leaves as "a%20b".
        if (c == u'+')
            out += u"%20";
        else
            out += c;
    }
    return vo::StringNewUTF16(out.data(), static_cast<int32_t>(out.size()));
}
} // namespace

// Creates the counters that StoreResults, AdvanceStage and MarkCounterValue require, so they must
// not run before this.
void HudController_o::Awake()
{
    counters = vo::New<CounterPanel_o>();
    state = 0;
}

void HudController_o::Start()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(director))
    {
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&director->onPaused), HudStateAction(this, "SetState6"));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&director->onResumed), HudStateAction(this, "SetState0"));
    }
    if (DorodEngine::Object_o::op_Implicit(debugObject))
    {
        GameConfig_o* config = GameConfig_o::get_Instance();
        debugObject->SetActive(DorodEngine::Object_o::op_Implicit(config) && config->debugObjectsVisible);
    }
    // Uses the apply step directly, so the recorder starts switched off while recordButtonShown
    // keeps its value.
    ApplyRecordButtonShown(false);
}

void HudController_o::OnDestroy()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(director))
        return;
    // These are new delegate objects, so the removal depends on matching target and method, not
    // identity. Both must name the same methods as in Start, or the director would go on holding
    // handlers of a destroyed HUD.
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&director->onPaused), HudStateAction(this, "SetState6"));
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&director->onResumed), HudStateAction(this, "SetState0"));
}

// The director's events pass no argument, so each state they select needs a method of its own
// without parameters.
void HudController_o::SetState6()
{
    SetState(6);
}

void HudController_o::SetState0()
{
    SetState(0);
}

void HudController_o::SetRecordButtonShown(bool shown)
{
    ApplyRecordButtonShown(shown);
    recordButtonShown = shown;
}

// Switches the same recorder object as SetReplayEnabled, so the later of the two calls decides
// whether it is active. Here the corner is applied when hiding as well.
void HudController_o::ApplyRecordButtonShown(bool shown)
{
    if (!DorodEngine::Object_o::op_Implicit(replayRecorder))
        return;
    if (!shown)
        replayRecorder->StopAndDiscard();
    replayRecorder->get_gameObject()->SetActive(shown);
    replayRecorder->SetInGameCorner(replayCorner);
}

void HudController_o::HideNotice()
{
    if (DorodEngine::Object_o::op_Implicit(noticePanel))
        noticePanel->Hide();
}

void HudController_o::Log(vo::Vo2ZozObject* message)
{
    ConsoleLog(vo::Format("{0}", message));
}

void HudController_o::LogWarning(vo::Vo2ZozObject* message)
{
    ConsoleWarning(vo::Format("{0}", message));
}

void HudController_o::LogError(vo::Vo2ZozObject* message)
{
    ConsoleError(vo::Format("{0}", message));
}

// linkFormat receives the address as {0}, the subject as {1} and the body as {2}. Only the last
// two are escaped, so linkAddress must already be in the form a URL needs.
void HudController_o::OpenLink()
{
    DorodEngine::Application_o::OpenURL(
        vo::Format(DorodEngine::support::Utf8(vo::NullCheck(linkFormat)), linkAddress, HudLinkText(linkSubject),
                   HudLinkText(linkBody)));
}
} // namespace SpaceShooter

// The ends of a run.
namespace SpaceShooter
{
namespace
{
// Like HudStateAction, but makes the delegate type that stateMachine.SetState is given; the names
// must match methods here too.
StateAction_o* HudTimedAction(HudController_o* hud, const char* name)
{
    return StateAction_o::New(hud, vo::ClassGetMethod(HudController_o::vo_Class(), name, 0));
}

// Turns an audio object that fails the engine's validity test into a plain null, so that callers
// can use a simple if. HudLevelController does the same.
GameAudio_o* HudAudio()
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    return DorodEngine::Object_o::op_Implicit(audio) ? audio : nullptr;
}

LevelController_o* HudLevelController()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    LevelController_o* controller = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
    return DorodEngine::Object_o::op_Implicit(controller) ? controller : nullptr;
}
} // namespace

// Copies the run's counters out of the HUD. The level controller and the registry are served
// independently: a missing controller does not keep the registry from being filled, nor the other
// way round.
void HudController_o::StoreResults()
{
    CounterPanel_o* panel = vo::NullCheck(counters);
    if (LevelController_o* controller = HudLevelController())
        controller->SetProgress(panel->secondValue, 0);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry))
        return;
    registry->count = panel->firstCount;
    registry->StoreResultSlots(panel->GetSlot(0), panel->GetSlot(1));
    registry->counterValue = panel->get_Value();
}

void HudController_o::AdvanceStage()
{
    if (Singleton<GameDirector_o>::get_Exists())
        vo::NullCheck(Singleton<GameDirector_o>::get_Instance()->get_ScreenController())->SendEvent(nextStageEvent);
    SetState(0);
    LevelController_o* controller = HudLevelController();
    const int32_t next = controller != nullptr ? controller->NextLevelIndex() : 0;
    // Index 0 comes from NextLevelIndex or from a missing controller. The counter is raised before
    // it is read below, so a value of 0 reaches both the registry and the scheduled level as 1.
    if (next == 0)
        MarkCounterValue();
    const int32_t value = vo::NullCheck(counters)->get_Value();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->ApplyCounterValue(value);
    if (controller != nullptr)
        controller->ScheduleLevel(next, value, 1.0f);
}

void HudController_o::BeginGameOver()
{
    if (GameAudio_o* audio = HudAudio())
    {
        audio->PlayPresetSound2();
        audio->ApplyValueToTarget(0);
    }
    // Done before the wait begins, not when it ends, so the results are already handed over when
    // the scene is replaced.
    StoreResults();
    SetState(0);
    returnToResult = false;
    stateMachine.SetState(HudTimedAction(this, "EnterTimedTransition"), HudTimedAction(this, "UpdateGameOverTimer"));
}

// Leaves without storing results or changing the screen state. After the wait UpdateLeaveTimer
// loads leaveScene directly, not through SceneLoadRoutine.
void HudController_o::BeginTimedSceneLoad()
{
    if (GameAudio_o* audio = HudAudio())
    {
        audio->ApplyValueToTarget(0);
        audio->StopAll();
    }
    if (LevelController_o* controller = HudLevelController())
        controller->DetachStageListeners();
    stateMachine.SetState(HudTimedAction(this, "EnterTimedTransition"), HudTimedAction(this, "UpdateLeaveTimer"));
}

// Entry step shared by both ends of a run; it refills the one timer they have in common, so each
// wait starts from a full second.
void HudController_o::EnterTimedTransition()
{
    timer = 1.0f;
    SetCover(true, false);
}

void HudController_o::UpdateGameOverTimer()
{
    // Unscaled time lets the wait finish while game time is stopped. With frames of 0.25 s the
    // timer goes 0.75, 0.5, 0.25, 0, and the fourth frame starts the load.
    timer -= DorodEngine::Time_o::get_unscaledDeltaTime();
    if (timer > 0.0f)
        return;
    StartSceneLoad();
    // Without this the timer, already at or below 0, would start another load in the next frame.
    stateMachine.Clear();
}

void HudController_o::UpdateLeaveTimer()
{
    timer -= DorodEngine::Time_o::get_unscaledDeltaTime();
    if (timer > 0.0f)
        return;
    // Cleared before the scene name is checked, so a missing leaveScene logs one error and not one
    // in each frame.
    stateMachine.Clear();
    if (leaveScene == nullptr || vo::StringLength(leaveScene) == 0)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("HudController: no scene to leave to"), this);
        return;
    }
    DorodEngine::SceneManager_o::LoadScene(leaveScene, DorodEngine::LoadSceneMode_Single);
}
} // namespace SpaceShooter
