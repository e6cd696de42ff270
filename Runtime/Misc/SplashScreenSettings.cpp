/*
 * Supplies the splash screen's default values and replaces an outdated default background while
 * old files are read. The upgrade runs right after the colour has been read, since it judges the
 * value just loaded.
 */
#include "Runtime/Misc/SplashScreenSettings.h"

ColorRGBAf SplashScreenSettings::DefaultBackgroundColor()
{
    return ColorRGBAf(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);
}

ColorRGBAf SplashScreenSettings::FormerDefaultBackgroundColor()
{
    return ColorRGBAf(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
}

void SplashScreenSettings::Reset()
{
    // The constructor relies on this for its values: the plain fields have no initializers, so a
    // new one must be set here.
    m_ShowDorodSplashScreen = 1;
    m_ShowDorodSplashLogo = 1;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenAnimation = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs.Reset();
    m_SplashScreenBackgroundPortraitUvs.Reset();
    m_SplashScreenLogos.clear_dealloc();
    m_SplashScreenBackgroundLandscape = PPtr<Texture2D>();
    m_SplashScreenBackgroundPortrait = PPtr<Texture2D>();
    m_SplashScreenBackgroundColor = DefaultBackgroundColor();
    m_VirtualRealitySplashScreen = PPtr<Texture2D>();
}

void SplashScreenSettings::UpgradeBackgroundColor(SafeBinaryReader& reader)
{
    if (!reader.IsVersionAtMost(12))
        return;
    const ColorRGBAf former = FormerDefaultBackgroundColor();
    const ColorRGBAf& held = m_SplashScreenBackgroundColor;
    // The comparison is exact in all four channels. A red of 35 / 255 instead of 34 / 255 counts
    // as a chosen colour and stays.
    if (held.r == former.r && held.g == former.g && held.b == former.b && held.a == former.a)
        m_SplashScreenBackgroundColor = DefaultBackgroundColor();
}
