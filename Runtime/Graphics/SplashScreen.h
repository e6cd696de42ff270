// The engine splash screen: over the first frames after graphics start-up a
// background (a colour, or a slowly zooming texture), then the configured
// logos one after another with fades and an optional zoom, optionally with
// the engine logo, and last a half-second fade-out while the first scene
// finishes loading. It gates the first scene's activation and the shell's
// input. All state is process-global; main thread.
//
// States: 0 not started, 1 showing logos, 2 fading out, 3 finished. Time is
// GetTimeSinceStartup, which tests replace with a clock of their own.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Rectf.h"

class AsyncOperation;
class GfxDevice;
class SplashScreenSettings;
class Sprite;
class Texture;

// The render step's view of the splash screen: the player loop draws the
// installed one while it shows, with sRGB writes off.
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

// The engine's splash behind the slot: showing until finished, drawing
// DrawSplashScreen (clear while in state 1).
class EngineSplashScreen : public SplashScreen
{
public:
    bool IsShowing() override;
    void Draw() override;
};
EngineSplashScreen& GetEngineSplashScreen();

enum SplashScreenState
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashFinished = 3
};

// Where the splash reads its settings: the given record (not owned), or with
// null the player settings' splash record.
void SetSplashScreenSettingsSource(const SplashScreenSettings* settings);
// How the engine logo sprite is loaded (the builtin "DorodSplash-cube.png");
// without a loader, or when it answers null, BeginSplashScreen stops after
// its state and zooms.
typedef Sprite* (*SplashEngineLogoLoader)();
void SetSplashEngineLogoLoader(SplashEngineLogoLoader loader);
// The screen size the splash draws over; without one, the screen manager's.
typedef void (*SplashScreenSizeSource)(float& width, float& height);
void SetSplashScreenSizeSource(SplashScreenSizeSource source);

void BeginSplashScreen();
void UpdateSplashScreen();
bool IsSplashScreenFinished();
bool IsSplashScreenFadingOrDone();
void BeginSplashScreenFade();
void PauseSplashScreen(bool pause);
void DrawSplashScreen(bool clear);
// The render step: unless finished, DrawSplashScreen (clear = state < 2)
// with the device's sRGB writes off, restored afterwards.
void DrawSplashScreenStep(GfxDevice& device);
// Back to state 0 with no logo and no material (shutdown and tests).
void ResetSplashScreen();

// The current state, for the shell and tests.
struct SplashScreenStatus
{
    int state;
    double splashStart;
    double phaseStart;
    double phaseDuration;
    double totalDuration;
    bool paused;
    bool showEngineLogo;
    int logoIndex;
    float backgroundZoom;
    float logoZoom;
    const Texture* logoTexture;
    Rectf logoUVs;
    float logoAspect;
    ColorRGBAf logoColor;
};
SplashScreenStatus GetSplashScreenStatus();

// The background colour over an untextured background: the overlay lightens
// a dark colour for the dark logo (style 0) and darkens a light one for the
// light logo (style 1). With a background texture the tint is white.
ColorRGBAf ComputeSplashBackgroundColor(const ColorRGBAf& color, int logoStyle, float overlayOpacity,
                                        bool hasBackgroundTexture);
// The part of uvs a background of aspect (width / height) shows on a
// width x height screen: the visible fractions about its centre.
Rectf ComputeSplashBackgroundUVs(const Rectf& uvs, float aspect, float width, float height);

// A logo's place and alpha: the rect it is drawn in, its alpha (0: not
// drawn), for a logo shown from start to end at now.
struct SplashLogoPlacement
{
    Rectf rect;
    float alpha;
};
SplashLogoPlacement ComputeSplashLogoPlacement(const Rectf& rect, bool zoom, float logoZoom, bool anchor,
                                               float aspect, float scale, double now, double start, double end);

// The shell's gates. Input is processed once this answers true.
bool SplashScreenAllowsInput();
// Called each frame with the first scene's load operation (the caller keeps
// its reference until this answers true): once the splash is fading or
// done, an operation neither done nor allowed to activate is allowed to,
// the fade restarts and the splash pauses; once it is done the splash
// resumes and the answer is true (the caller releases it).
bool UpdateSplashSceneActivation(AsyncOperation& operation);
