// SpaceShooter.GameLog: the game's log. With the configuration's logging
// switch on, a message goes to the engine log, then to the HUD's console
// line (when there is a HUD), then to a rolling buffer of the last 20
// time-stamped lines, shown in the console text element when one is set
// (the log console).
// With the switch off (or no configuration) nothing is logged anywhere. A
// null message reaches the engine log only; without a HUD (the application
// quitting) the HUD and console steps are skipped.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using GameLogLines = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(GameLog, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // The console's text element (a UI text), set by a debug panel: each
    // line appended shows the whole buffer there, and clearing empties it.
    STATIC_FIELD(Public, DorodEngine::Object_o*, consoleText),
    STATIC_FIELD(Private, GameLogLines*, consoleLines),
    STATIC_METHOD(Public, void, Log, (vo::Vo2ZozObject* message)),
    STATIC_METHOD(Public, void, LogWarning, (vo::Vo2ZozObject* message)),
    STATIC_METHOD(Public, void, LogError, (vo::Vo2ZozObject* message)),
    // One time-stamped line into the buffer (the oldest beyond 20 dropped).
    STATIC_METHOD(Public, void, AppendConsole, (vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, void, ClearConsole, ()),
    // The buffer's lines joined, oldest first, one a line.
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetConsoleText, ()),
    STATIC_METHOD(Private, void, Write, (vo::Vo2ZozObject* message, int32_t level)));
} // namespace SpaceShooter
