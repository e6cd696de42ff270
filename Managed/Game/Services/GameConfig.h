// SpaceShooter.GameConfig: the game's build configuration, a script asset
// shipped in the resources under "GameConfig" and loaded on first use. It
// carries the feature and debug switches the services test, the build
// number and an optional note for the version texts, and text settings read
// by other services. Nothing writes it at run time.
#pragma once

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameConfig, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, gameTitle, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, gameText, VO_LITERAL("Defend the ring")),
    FIELD(Public, DorodEngine::Object_o*, gameIcon),
    FIELD(Public, int32_t, buildNumber),
    FIELD(Public, vo::Vo2ZozString*, versionNote),
    FIELD(Public, vo::Vo2ZozString*, reviewTitle, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, reviewText, VO_LITERAL("Enjoying the game?")),
    FIELD(Public, bool, reviewPromptEnabled),
    FIELD(Public, bool, achievementsEnabled),
    FIELD(Public, bool, achievementReportsEnabled),
    // The game centre: sign-in, its screens and the report queue.
    FIELD(Public, bool, gameCenterEnabled),
    FIELD(Public, DorodEngine::Object_o*, achievementsIcon),
    FIELD(Public, vo::Vo2ZozString*, achievementsTitle, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, achievementsText, VO_LITERAL("Achievements")),
    FIELD(Public, bool, analyticsEnabled),
    FIELD(Public, bool, socialEnabled),
    FIELD(Public, vo::Vo2ZozString*, socialTitle, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, socialText, VO_LITERAL("My score")),
    FIELD(Public, vo::Vo2ZozString*, socialLink, VO_LITERAL("about:blank")),
    FIELD(Public, bool, optionalItemVisible),
    FIELD(Public, vo::Vo2ZozString*, itemTitle, VO_LITERAL("Space Shooter")),
    FIELD(Public, vo::Vo2ZozString*, itemText, VO_LITERAL("Extra")),
    FIELD(Public, bool, altSaveStore),
    FIELD(Public, bool, unlockAll),
    FIELD(Public, bool, debugObjectsVisible),
    FIELD(Public, bool, logEnabled),
    FIELD(Public, bool, hudDebugVisible),
    FIELD(Public, bool, audioDisabled),
    FIELD(Public, bool, altSaveFile),
    FIELD(Public, bool, setupOverride),
    FIELD(Public, bool, unitAlternative),
    // The HUD's power button switches the first power slot on even when it
    // is not full.
    FIELD(Public, bool, freePower),
    // The developer panel is offered (off: it hides itself at once), and the
    // second developer switch the panel flips.
    FIELD(Public, bool, developerPanel),
    FIELD(Public, bool, developerSecond),
    FIELD(Public, vo::Vo2ZozString*, debugTitle, VO_LITERAL("Space Shooter")),
    // The save files' cipher key, 32 hexadecimal digits (kept in the
    // configuration, not in the program; without it saves are written
    // unenciphered).
    FIELD(Public, vo::Vo2ZozString*, saveCipherKey),
    // The game runs without any audio (read once, at the audio manager's
    // set-up).
    FIELD(Public, bool, soundOff),
    STATIC_FIELD(Private, GameConfig_o*, s_Instance),
    // The loaded configuration, or null while the asset is missing (a failed
    // load is tried again on the next call; a successful one never repeats).
    STATIC_METHOD(Public | SpecialName, GameConfig_o*, get_Instance, ()),
    // "1.0 (build 7)": the application's version and the build number.
    METHOD(Public, vo::Vo2ZozString*, GetVersionText, ()),
    // "v1.0": the application's version.
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetShortVersionText, ()),
    // "IPhonePlayer 1.0 (build 7)": the runtime platform's name and the
    // version text.
    METHOD(Public, vo::Vo2ZozString*, GetPlatformVersionText, ()),
    // The note (when there is one), the version and a closing line.
    METHOD(Public, vo::Vo2ZozString*, GetAboutText, ()),
    // Whether any of the first five debug switches is set.
    METHOD(Public, bool, AnyDebugSwitch, ()));
} // namespace SpaceShooter
