// SpaceShooter.GUIOverlay: the sample's immediate-mode GUI. Its OnGUI draws
// a panel with the game's title in the built-in skin's box and label styles
// on every repaint, and for the first m_LoggedFrames frames logs the events
// it received in each frame, in order ("GUIOverlay: frame 3: Layout
// Repaint"; input events appear between, each after its own Layout). It
// keeps its game object across scene loads.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GUIOverlay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_LoggedFrames, 3),
    FIELD(Private | NonSerialized, int32_t, m_Frame, -1),
    FIELD(Private | NonSerialized, int32_t, m_FramesLogged),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, m_Events),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnGUI, ()),
    METHOD(Private, void, FlushEvents, ()));
} // namespace SpaceShooter
