/*
 * Rewrites a HUD label every frame: FormatElapsed reads the seconds through the director, level
 * controller and stage state, and FormatSeconds turns them into text.
 */
#include "Managed/Game/Hud/ElapsedTimeText.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void ElapsedTimeText_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void ElapsedTimeText_o::Update()
{
    if (Object_o::op_Implicit(label))
        label->set_text(FormatElapsed());
}

vo::Vo2ZozString* ElapsedTimeText_o::FormatElapsed()
{
    int32_t elapsed = 0;
    // Existence is asked before the instance is fetched. If any link in the chain is missing,
    // elapsed stays 0 and the label reads "0:00".
    if (Singleton<GameDirector_o>::get_Exists())
    {
        LevelController_o* levels = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
        StageState_o* state = Object_o::op_Implicit(levels) ? levels->get_StageState() : nullptr;
        if (state != nullptr)
            elapsed = state->GetValue(3);
    }
    return FormatSeconds(elapsed);
}

vo::Vo2ZozString* ElapsedTimeText_o::FormatSeconds(int32_t elapsed)
{
    // Minutes by a division in floating point, truncated.
    const int32_t minutes = static_cast<int32_t>(static_cast<float>(elapsed) / 60.0f);
    // Only the seconds are padded, and minutes do not roll over into hours: 3600 gives "60:00".
    const int32_t seconds = elapsed % 60;
    return vo::Format("{0}:{1:D2}", minutes, seconds);
}
} // namespace SpaceShooter
