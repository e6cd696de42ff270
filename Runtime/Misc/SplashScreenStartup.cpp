/*
 * Starting the splash fills two shared slots, the logo loader and the current splash, before the
 * splash begins; stopping clears them, and the per-frame queries just forward.
 */
#include "Runtime/Misc/SplashScreenStartup.h"

#include "Runtime/Graphics/SplashScreen.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
// The built-in engine logo: a sprite over the built-in texture of the same
// name.
Sprite* LoadEngineLogo()
{
    BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr();
    return builtins != nullptr ? builtins->GetResource<Sprite>("DorodSplash-cube.png") : nullptr;
}
} // namespace

bool StartEngineSplashScreenIfEnabled()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing settings count as splash off, and this early return leaves both the loader and the
    // slot untouched.
    if (settings == nullptr || !settings->GetSplashScreenSettings().GetShowSplashScreen())
        return false;
    SetSplashEngineLogoLoader(&LoadEngineLogo);
    SetSplashScreen(&GetEngineSplashScreen());
    BeginSplashScreen();
    return true;
}

void StopEngineSplashScreen()
{
    // A different splash put in the slot since the start is not cleared by this step.
    if (GetSplashScreenPtr() == &GetEngineSplashScreen())
        SetSplashScreen(nullptr);
    ResetSplashScreen();
    SetSplashEngineLogoLoader(nullptr);
}

bool PlayerSplashAllowsInput()
{
    return SplashScreenAllowsInput();
}

bool PlayerSplashUpdateSceneActivation(AsyncOperation& firstSceneLoad)
{
    return UpdateSplashSceneActivation(firstSceneLoad);
}
