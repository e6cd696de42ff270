// SpaceShooter.DebugConsole: the HUD's on-screen log. The HUD hands it the
// game log's lines (plain, warning in the engine's yellow, error in red)
// and ticks it every frame with whether it is to show.
//
// Each line is numbered from 1 for the console's whole life and ends with a
// line break; coloured lines carry rich-text colour markup (#RRGGBBAA, each
// channel x 255 rounded and clamped). With maxLines above 0 only the newest
// maxLines lines are kept. The text is rebuilt only while shown (and once on
// showing). The view sticks to the bottom when it was within 10 units of it
// before the change; the new height is measured on the second tick after a
// rebuild, once the text has been laid out. Starts hidden.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using DebugConsoleLines = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(DebugConsole, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Text_o*, text),
    FIELD(Public, int32_t, maxLines),
    FIELD(Private | NonSerialized, DebugConsoleLines*, lines, DebugConsoleLines::New()),
    FIELD(Private | NonSerialized, int32_t, pendingLayout),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, textRect),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, viewportRect),
    FIELD(Private | NonSerialized, bool, stickToBottom),
    FIELD(Private | NonSerialized, int32_t, lineNumber),
    FIELD(Private | NonSerialized, float, textHeight),
    METHOD(Private, void, Awake, ()),
    // Run at start.
    METHOD(Private, void, ResetLayout, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Log, (vo::Vo2ZozString * line)),
    METHOD(Public, void, LogWarning, (vo::Vo2ZozString * line)),
    METHOD(Public, void, LogError, (vo::Vo2ZozString * line)),
    METHOD(Public, void, Tick, (bool visible)),
    METHOD(Public, void, SetVisible, (bool visible)),
    METHOD(Public, void, Refresh, ()),
    METHOD(Private, void, AddLine, (vo::Vo2ZozString * line)),
    // The colour as rich text wants it: "#RRGGBBAA".
    STATIC_METHOD(Public, vo::Vo2ZozString*, ColourText, (DorodEngine::Color_v colour)),
    METHOD(Public | SpecialName, int32_t, get_LineCount, ()),
    METHOD(Public | SpecialName, bool, get_StickToBottom, ()));
} // namespace SpaceShooter
