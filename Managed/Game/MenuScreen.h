// SpaceShooter.MenuScreen: the menu's immediate-mode GUI, the "Play" button
// in the current skin's style at a fixed rectangle of the 640 x 1136
// portrait screen (GUI coordinates, y down); the title is the menu canvas's
// text. A click on the button logs "Play pressed"; the menu's SceneTimer
// still loads the level.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuScreen, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Rect_v, m_PlayRect, (DorodEngine::Rect_v{178.0f, 616.0f, 284.0f, 95.0f})),
    FIELD(Private | NonSerialized, int32_t, m_Presses),
    METHOD(Private, void, OnGUI, ()));
} // namespace SpaceShooter
