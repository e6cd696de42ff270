// The engine splash screen as the render step reaches it. The texture
// subsystem installs its splash screen into the slot while it may show; until
// then the slot is empty and nothing is drawn. This base never shows.
#pragma once

class SplashScreen
{
public:
    SplashScreen() = default;
    virtual ~SplashScreen() {}
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    virtual bool IsShowing() { return false; }
    // Draws the splash screen over the current display.
    virtual void Draw() {}
};

// The installed splash screen, or null. The slot does not own it. Main
// thread.
SplashScreen* GetSplashScreenPtr();
void SetSplashScreen(SplashScreen* splash);
