/*
 * Takes a message through three outputs in turn: engine log, HUD, and a static buffer mirrored in
 * the console text element. The three public log methods differ only in the level they pass to
 * Write, which holds the tests that can end the path early. AppendConsole and ClearConsole change
 * the buffer first and the text element after it, so the element shows the buffer's new state.
 */
#include "Managed/Game/Services/GameLog.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const int32_t kConsoleLineCount = 20;

// The console's text element, when one is set and alive.
DorodEngine::UI::Text_o* ConsoleOutput()
{
    auto* text = vo::As<DorodEngine::UI::Text_o>(GameLog_o::vo_GetStatics()->consoleText);
    return DorodEngine::Object_o::op_Implicit(text) ? text : nullptr;
}

// Creates the list on first use and keeps it in the class statics, so callers can use the result
// without a null test.
GameLogLines* ConsoleLines()
{
    GameLog_o::vo_Statics* statics = GameLog_o::vo_GetStatics();
    if (statics->consoleLines == nullptr)
        statics->consoleLines = GameLogLines::New();
    return statics->consoleLines;
}
} // namespace

void GameLog_o::Log(vo::Vo2ZozObject* message)
{
    Write(message, 0);
}

void GameLog_o::LogWarning(vo::Vo2ZozObject* message)
{
    Write(message, 1);
}

void GameLog_o::LogError(vo::Vo2ZozObject* message)
{
    Write(message, 2);
}

// Level 0 is a plain message and 1 a warning; any other value is treated as an error.
void GameLog_o::Write(vo::Vo2ZozObject* message, int32_t level)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Equality(config, nullptr) || !config->logEnabled)
        return;
    if (level == 0)
        DorodEngine::Debug::Log(message);
    else if (level == 1)
        DorodEngine::Debug::LogWarning(message);
    else
        DorodEngine::Debug::LogError(message);
    // A null message reaches the engine log only; without a HUD (only while
    // the application quits) the HUD and console steps are skipped.
    if (message == nullptr)
        return;
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Equality(hud, nullptr))
        return;
    vo::Vo2ZozString* text = vo::Format("{0}", message);
    if (level == 0)
        hud->ConsoleLog(text);
    else if (level == 1)
        hud->ConsoleWarning(text);
    else
        hud->ConsoleError(text);
    AppendConsole(text);
}

// Does not test the logging switch: Write does that before it calls, while a direct call adds its
// line whatever the switch says.
void GameLog_o::AppendConsole(vo::Vo2ZozString* text)
{
    GameLogLines* lines = ConsoleLines();
    lines->Add(vo::Format("[{0}] {1}", vo::DateTime::Now().ToString(), text));
    // Trimmed before the element is refreshed: a 21st line makes the count 21, so index 0, the
    // oldest, goes and 20 remain.
    while (lines->Count() > kConsoleLineCount)
        lines->RemoveAt(0);
    if (DorodEngine::UI::Text_o* output = ConsoleOutput())
        output->set_text(GetConsoleText());
}

void GameLog_o::ClearConsole()
{
    GameLogLines* lines = ConsoleLines();
    // Taken from the end so that no remaining line has to move; the list object itself stays in
    // use.
    while (lines->Count() > 0)
        lines->RemoveAt(lines->Count() - 1);
    if (DorodEngine::UI::Text_o* output = ConsoleOutput())
        output->set_text(VO_LITERAL(""));
}

vo::Vo2ZozString* GameLog_o::GetConsoleText()
{
    GameLogLines* lines = ConsoleLines();
    vo::Vo2ZozString* text = VO_LITERAL("");
    for (int32_t i = 0; i < lines->Count(); ++i)
        text = vo::Format("{0}{1}\n", text, lines->At(i));
    return text;
}
} // namespace SpaceShooter
