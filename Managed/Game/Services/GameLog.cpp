#include "Managed/Game/Services/GameLog.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const int32_t kConsoleLineCount = 20;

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
    // A null message reaches the engine log only. The HUD's console line
    // follows once the HUD exists; without a HUD the step is skipped.
    if (message == nullptr)
        return;
    AppendConsole(vo::Format("{0}", message));
}

void GameLog_o::AppendConsole(vo::Vo2ZozString* text)
{
    GameLogLines* lines = ConsoleLines();
    lines->Add(vo::Format("[{0}] {1}", vo::DateTime::Now().ToString(), text));
    while (lines->Count() > kConsoleLineCount)
        lines->RemoveAt(0);
}

void GameLog_o::ClearConsole()
{
    GameLogLines* lines = ConsoleLines();
    while (lines->Count() > 0)
        lines->RemoveAt(lines->Count() - 1);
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
