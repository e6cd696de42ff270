/*
 * Loads the configuration asset once into a static field and builds the version texts from it. The
 * longer texts are nested: the platform and about texts both contain GetVersionText, so a change
 * to its format shows in all three.
 */
#include "Managed/Game/Services/GameConfig.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Resources.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The runtime platform enumeration's member names by value.
const char* RuntimePlatformName(int32_t platform)
{
    // The position is the enumeration value, so the null entries at 6, 14 and 29 hold places and
    // must stay: without the first, 8 would no longer give IPhonePlayer.
    static const char* const kNames[] = {
        "OSXEditor", "OSXPlayer", "WindowsPlayer", "OSXWebPlayer", "OSXDashboardPlayer", "WindowsWebPlayer", nullptr,
        "WindowsEditor", "IPhonePlayer", "PS3", "XBOX360", "Android", "NaCl", "LinuxPlayer", nullptr, "FlashPlayer",
        "LinuxEditor", "WebGLPlayer", "WSAPlayerX86", "WSAPlayerX64", "WSAPlayerARM", "WP8Player", "BB10Player",
        "TizenPlayer", "PSP2", "PS4", "PSM", "XboxOne", "SamsungTVPlayer", nullptr, "WiiU", "tvOS", "Switch"};
    if (platform >= 0 && platform < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])) &&
        kNames[platform] != nullptr)
        return kNames[platform];
    return nullptr;
}
} // namespace

GameConfig_o* GameConfig_o::get_Instance()
{
    vo_Statics* statics = vo_GetStatics();
    // An asset of another type counts as missing too, as the cast gives null.
    if (DorodEngine::Object_o::op_Equality(statics->s_Instance, nullptr))
        statics->s_Instance = vo::As<GameConfig_o>(DorodEngine::Resources_o::Load(VO_LITERAL("GameConfig")));
    return statics->s_Instance;
}

vo::Vo2ZozString* GameConfig_o::GetVersionText()
{
    return vo::Format("{0} (build {1})", DorodEngine::Application_o::get_version(), buildNumber);
}

vo::Vo2ZozString* GameConfig_o::GetShortVersionText()
{
    return vo::Format("v{0}", DorodEngine::Application_o::get_version());
}

vo::Vo2ZozString* GameConfig_o::GetPlatformVersionText()
{
    const int32_t platform = DorodEngine::Application_o::get_platform();
    const char* name = RuntimePlatformName(platform);
    if (name != nullptr)
        return vo::Format("{0} {1}", name, GetVersionText());
    // A value without a name is printed as its number: 40 gives "40 1.0 (build 7)".
    return vo::Format("{0} {1}", platform, GetVersionText());
}

vo::Vo2ZozString* GameConfig_o::GetAboutText()
{
    vo::Vo2ZozString* text = VO_LITERAL("");
    // The note brings its own line break, so without one the text starts at the version line.
    if (versionNote != nullptr && versionNote->length > 0)
        text = vo::Format("{0}\n", versionNote);
    return vo::Concat(text, vo::Format("Version {0}\n", GetVersionText()), "Thank you for playing!");
}

bool GameConfig_o::AnyDebugSwitch()
{
    // A switch added to the configuration counts only once it is listed here; developerPanel and
    // freePower, for example, do not.
    return altSaveStore || unlockAll || debugObjectsVisible || logEnabled || hudDebugVisible;
}
} // namespace SpaceShooter
