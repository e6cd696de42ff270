/*
 * Small helpers that keep no state between calls and answer bad input with a plain value or by
 * doing nothing: the date parse gives back the caller's default, the two path builders give the
 * empty text, and the error notice is dropped while there is no HUD.
 */
#include "Managed/Game/Levels/GameUtil.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
int32_t GameUtil_o::ClampBetween(int32_t value, int32_t a, int32_t b)
{
    if (a > b)
        Swap(a, b);
    // The swap has put the bounds in order by now: ClampBetween(12, 10, 3) clamps to 3..10 and
    // gives 10.
    return value < a ? a : value > b ? b : value;
}

float GameUtil_o::ClampBetween(float value, float a, float b)
{
    if (a > b)
        Swap(a, b);
    // A NaN value fails both comparisons and comes back unchanged.
    return value < a ? a : value > b ? b : value;
}

int64_t GameUtil_o::ParseOrDefault(vo::Vo2ZozString* text, int64_t defaultTicks)
{
    vo::DateTime date{};
    // The null test comes first because the parse reads the text's characters and length.
    if (text == nullptr || !vo::DateTime::TryParse(text->chars, static_cast<size_t>(text->length), &date))
        return defaultTicks;
    return date.Ticks();
}

void GameUtil_o::ShowErrorNotice(vo::Vo2ZozString* message, vo::Vo2ZozString* stackTrace, vo::Vo2ZozString* context)
{
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Equality(hud, nullptr))
        return;
    hud->ShowNotice(vo::Format("Something went wrong.\n{0}\n{1}\n{2}", message, stackTrace, context), 1, nullptr);
}

vo::Vo2ZozString* GameUtil_o::PersistentPath(vo::Vo2ZozString* fileName)
{
    // An unknown folder gives no path, never one at the file system's root.
    vo::Vo2ZozString* folder = DorodEngine::Application_o::get_persistentDataPath();
    if (folder == nullptr || folder->length == 0)
        return VO_LITERAL("");
    return vo::Format("{0}/{1}", folder, fileName);
}

vo::Vo2ZozString* GameUtil_o::LegacyDocumentsPath(vo::Vo2ZozString* fileName)
{
    vo::Vo2ZozString* data = DorodEngine::Application_o::get_dataPath();
    if (data == nullptr || data->length <= 5)
        return VO_LITERAL("");
    int32_t end = data->length - 5;
    // The scan stops just after a '/', so the slash is kept and "Documents/" joins on directly:
    // "/a/Game.app/Data" is first cut to "/a/Game.app", then to "/a/".
    while (end > 0 && data->chars[end - 1] != u'/')
        --end;
    if (end == 0)
        return VO_LITERAL("");
    return vo::Concat(vo::StringNewUTF16(data->chars, end), "Documents/", fileName);
}
} // namespace SpaceShooter
