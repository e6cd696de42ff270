// The engine splash screen's settings: a member of the player settings whose
// seventeen fields lie inline in the player settings' stored list (they have
// no node of their own). Read by the splash screen on the main thread.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <type_traits>

class Sprite;
class Texture2D;

// One logo of the sequence: shown for its duration, but at least 2 seconds.
struct SplashScreenLogo
{
    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(logo, "logo");
        transfer.Transfer(duration, "duration");
        transfer.Align();
    }
    // The shortest time a logo stays on screen.
    static constexpr float kMinimumDuration = 2.0f;
    float GetShownDuration() const { return duration > kMinimumDuration ? duration : kMinimumDuration; }

    PPtr<Sprite> logo;
    float duration = 0.0f;
};

class SplashScreenSettings
{
public:
    SplashScreenSettings() { Reset(); }

    // The defaults; the logo list is emptied and its storage released.
    void Reset();

    // The seventeen fields in stored order; the caller is the player
    // settings' transfer, whose node is the current one.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool GetShowSplashScreen() const { return m_ShowDorodSplashScreen != 0; }
    // Never below 0.
    float GetOverlayOpacity() const { return m_SplashScreenOverlayOpacity > 0.0f ? m_SplashScreenOverlayOpacity : 0.0f; }
    float GetBackgroundLandscapeAspect() const { return m_SplashScreenBackgroundLandscapeAspect; }
    float GetBackgroundPortraitAspect() const { return m_SplashScreenBackgroundPortraitAspect; }
    const Rectf& GetBackgroundLandscapeUvs() const { return m_SplashScreenBackgroundLandscapeUvs; }
    const Rectf& GetBackgroundPortraitUvs() const { return m_SplashScreenBackgroundPortraitUvs; }
    PPtr<Texture2D> GetBackgroundLandscape() const { return m_SplashScreenBackgroundLandscape; }
    PPtr<Texture2D> GetBackgroundPortrait() const { return m_SplashScreenBackgroundPortrait; }

    // The current default background and the one that files of class
    // version 12 and older carry, each channel the 8-bit value / 255.
    static ColorRGBAf DefaultBackgroundColor();
    static ColorRGBAf FormerDefaultBackgroundColor();

    // Read directly by the splash screen.
    bool m_ShowDorodSplashScreen;
    bool m_ShowDorodSplashLogo;
    int32_t m_SplashScreenLogoStyle;
    int32_t m_SplashScreenAnimation;
    int32_t m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom;
    float m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect;
    float m_SplashScreenBackgroundPortraitAspect;
    float m_SplashScreenOverlayOpacity;
    Rectf m_SplashScreenBackgroundLandscapeUvs;
    Rectf m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    PPtr<Texture2D> m_SplashScreenBackgroundLandscape;
    PPtr<Texture2D> m_SplashScreenBackgroundPortrait;
    ColorRGBAf m_SplashScreenBackgroundColor;
    PPtr<Texture2D> m_VirtualRealitySplashScreen;

private:
    // Files of class version 12 and older that still hold the former default
    // background get the current one.
    void UpgradeBackgroundColor(SafeBinaryReader& reader);
};

template<class TransferFunction>
void SplashScreenSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
        UpgradeBackgroundColor(transfer);
    transfer.Transfer(m_ShowDorodSplashScreen, "m_ShowDorodSplashScreen");
    transfer.Transfer(m_ShowDorodSplashLogo, "m_ShowDorodSplashLogo", kAlignBytesFlag);
    transfer.Transfer(m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(m_SplashScreenAnimation, "m_SplashScreenAnimation");
    transfer.Transfer(m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(m_SplashScreenDrawMode, "m_SplashScreenDrawMode", kAlignBytesFlag);
    transfer.Transfer(m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(m_SplashScreenBackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(m_SplashScreenLogos, "m_SplashScreenLogos", kAlignBytesFlag);
    transfer.Transfer(m_SplashScreenBackgroundLandscape, "m_SplashScreenBackgroundLandscape");
    transfer.Transfer(m_SplashScreenBackgroundPortrait, "m_SplashScreenBackgroundPortrait");
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
}
