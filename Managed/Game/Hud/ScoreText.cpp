/*
 * Two labels follow the stage state's score event in the same way: enabling shows the current
 * number and then subscribes, each callback rewrites the text, and disabling unsubscribes. Both
 * reach the state through RunState and share the two helpers for the event and its handler.
 */
#include "Managed/Game/Hud/ScoreText.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// Returns the address of the delegate field, not its value, because adding and removing a handler
// must change the field itself.
vo::Vo2ZozDelegate** ScoreEvent(StageState_o* state)
{
    return reinterpret_cast<vo::Vo2ZozDelegate**>(&vo::NullCheck(state)->onScoreChanged);
}

template <class T> StageStateHandler_o* ScoreHandler(T* listener)
{
    // The method is found by name and parameter count, so renaming OnScoreChanged in either class
    // must be matched here. Each call makes a new delegate, so removal depends on equal target and
    // method, not on the same object.
    return StageStateHandler_o::New(listener, vo::ClassGetMethod(T::vo_Class(), "OnScoreChanged", 1));
}
} // namespace

StageState_o* ScoreText_o::RunState()
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    return vo::NullCheck(vo::NullCheck(director->get_LevelController())->get_StageState());
}

void ScoreText_o::Awake()
{
    text = GetComponent<DorodEngine::UI::Text_o>();
}

void ScoreText_o::OnEnable()
{
    StageState_o* state = RunState();
    // Shown before subscribing, because the score may have changed while the label was disabled.
    SetScore(state->get_Score());
    vo::EventAdd(ScoreEvent(state), ScoreHandler(this));
}

void ScoreText_o::OnDisable()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    vo::EventRemove(ScoreEvent(RunState()), ScoreHandler(this));
}

void ScoreText_o::OnScoreChanged(StageState_o* state)
{
    SetScore(vo::NullCheck(state)->get_Score());
}

void ScoreText_o::SetScore(int32_t value)
{
    vo::NullCheck(text)->set_text(GameUtil_o::FormatInt(value));
}

void PlayerScoreLabel_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void PlayerScoreLabel_o::OnEnable()
{
    StageState_o* state = ScoreText_o::RunState();
    ShowValue(state->GetPlayerScore(playerIndex));
    vo::EventAdd(ScoreEvent(state), ScoreHandler(this));
}

void PlayerScoreLabel_o::OnDisable()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    vo::EventRemove(ScoreEvent(ScoreText_o::RunState()), ScoreHandler(this));
}

void PlayerScoreLabel_o::OnScoreChanged(StageState_o* state)
{
    ShowValue(vo::NullCheck(state)->GetPlayerScore(playerIndex));
}

void PlayerScoreLabel_o::ShowValue(int32_t value)
{
    // D6 pads with zeros to six digits: 1234 shows as 001234, while 1234567 keeps all seven.
    vo::NullCheck(label)->set_text(vo::Format("{0:D6}", value));
}
} // namespace SpaceShooter
