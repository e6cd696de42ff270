// SpaceShooter.SampleMenuFlow: the sample menu's stand-in for the game's
// menu flow. While enabled it listens to the HUD's state changes, logs each
// ("HUD: 11 -> 1") and, when the menu's start button sends the HUD to 2,
// loads the scene of build index m_LevelScene, once. With a negative
// m_LevelScene it loads nothing: the HUD's own screens (the set-up screen on
// 2, the level carousel on 3) take the run from there, and OnPlayButton, the
// title's Play, sends the HUD to 2. The scene's own notice panel and
// screen recorder, when it has them, serve the HUD while the flow is
// enabled (the HUD lives on across loads, its panels with the scene), the
// recorder shown as the HUD's recording setting says. Without a
// director's HUD it logs one error and does nothing more.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/NoticePanel.h"
#include "Managed/Game/Hud/ReplayRecorder.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleMenuFlow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_LevelScene, 2),
    FIELD(Public, NoticePanel_o*, noticePanel),
    FIELD(Public, ReplayRecorder_o*, replayRecorder),
    FIELD(Private | NonSerialized, bool, m_Loading),
    FIELD(Private | NonSerialized, bool, m_Listening),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnHudState, (int32_t previous, int32_t state)),
    METHOD(Public, void, ShowScreen, (int32_t screen)));
} // namespace SpaceShooter
