#include "Runtime/Graphics/SplashScreen.h"

namespace
{
SplashScreen* g_SplashScreen = nullptr;
} // namespace

SplashScreen* GetSplashScreenPtr()
{
    return g_SplashScreen;
}

void SetSplashScreen(SplashScreen* splash)
{
    g_SplashScreen = splash;
}
