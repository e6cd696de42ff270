/*
 * Loads the save text into data and writes it back through a store chosen once at construction.
 * Load records its outcome in state: 1 for text that was parsed, 2 for a missing or empty file, 3
 * for an exception. It also sets unreadable, which makes the next Save move the existing file
 * aside before writing.
 */
#include "Managed/Game/Gameplay/SaveFile.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Services/FileText.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// A missing config reads as every switch being off.
bool ConfigSwitch(bool GameConfig_o::*which)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    return !DorodEngine::Object_o::op_Equality(config, nullptr) && config->*which;
}
} // namespace

void SaveFile_o::Constructor()
{
    store = ConfigSwitch(&GameConfig_o::altSaveStore) ? vo::New<AltJsonStore_o>() : vo::New<JsonStore_o>();
}

bool SaveFile_o::Load()
{
    GameLog_o::Log(VO_LITERAL("SaveFile: loading the save"));
    state = 0;
    unreadable = false;
    try
    {
        vo::Vo2ZozString* path = vo::NullCheck(store)->get_Path();
        if (ConfigSwitch(&GameConfig_o::altSaveFile))
        {
            vo::Vo2ZozString* candidate = store->get_LegacyPath();
            // The other path is used only if a file exists there; otherwise the store's normal
            // path stays.
            if (FileExists(candidate))
                path = candidate;
        }
        if (FileExists(path))
        {
            vo::Vo2ZozString* text = ReadAllText(path);
            if (text != nullptr && text->length > 0)
            {
                bool failed = false;
                data = SaveSerializer_o::Parse(text, &failed);
                // A failed parse still gives state 1 and returns true, so callers must look at
                // unreadable to tell it apart.
                unreadable = failed;
                state = 1;
                return true;
            }
            state = 2;
            GameLog_o::Log(vo::Format("SaveFile: the save file is empty: {0}", path));
        }
        else
        {
            state = 2;
            GameLog_o::Log(vo::Format("SaveFile: no save file at {0}", path));
        }
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
        unreadable = true;
        state = 3;
    }
    return false;
}

void SaveFile_o::Save()
{
    GameLog_o::Log(VO_LITERAL("SaveFile: saving"));
    try
    {
        vo::Vo2ZozString* text = nullptr;
        // Serializing comes before any file is touched, so a failure here leaves the existing save
        // as it was.
        if (!SaveSerializer_o::Serialize(data, vo::NullCheck(store)->encrypted, &text))
            return;
        vo::Vo2ZozString* path = store->get_Path();
        if (unreadable && FileExists(path))
        {
            vo::Vo2ZozString* backup = vo::Concat(path, ".unreadable");
            // The rename must come before the write, which would otherwise replace the content
            // that could not be read.
            RenameFile(Utf8Of(path), Utf8Of(backup));
            GameLog_o::LogWarning(vo::Format("SaveFile: the unreadable save file is kept as {0}", backup));
        }
        // Cleared so that the next Save does not set aside the file written here.
        unreadable = false;
        WriteAllText(path, text);
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
    }
}

bool SaveFile_o::FileExists(vo::Vo2ZozString* path)
{
    return FileTextExists(Utf8Of(path));
}

vo::Vo2ZozString* SaveFile_o::ReadAllText(vo::Vo2ZozString* path)
{
    std::string bytes = ReadFileBytes(Utf8Of(vo::NullCheck(path)));
    // The text reader drops a byte-order mark.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    return StringOfUtf8(bytes);
}

void SaveFile_o::WriteAllText(vo::Vo2ZozString* path, vo::Vo2ZozString* text)
{
    ReplaceFileBytes(Utf8Of(vo::NullCheck(path)), Utf8Of(text));
}
} // namespace SpaceShooter
