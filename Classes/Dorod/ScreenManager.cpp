#include "Classes/Dorod/ScreenManager.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
ScreenManager* g_ScreenManager = nullptr;
// The one CreateScreenManager made, while it is installed.
ScreenManager* g_OwnedScreenManager = nullptr;
Texture* (*g_LowerResBlitTextureFactory)() = nullptr;
void (*g_ForceAutorotateRefresh)() = nullptr;
} // namespace

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullscreen(-1)
    , m_RequestedRefreshRate(-1)
    , m_CursorShown(true)
    , m_CursorFlag(true)
    , m_CursorLockAllowed(true)
    , m_CursorInsideWindow(false)
    , m_IsFullscreen(false)
    , m_EnabledOrientations(0)
    , m_ScreenOrientation(1)
    , m_RequestedOrientation(0)
    , m_LowerResBlitTexture(nullptr)
{
    (void)m_CursorFlag;
}

void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen != 0 : IsFullscreen();
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::WillRenderDisplay(int) {}

void ScreenManager::GetResolutions(std::vector<ScreenResolution>& resolutions) const
{
    resolutions.clear();
}

ScreenResolution ScreenManager::GetDisplayResolution() const
{
    return GetCurrentResolution();
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), 0};
}

bool ScreenManager::IsCursorShown() const
{
    return true;
}

void ScreenManager::SetCursorShown(bool) {}

int ScreenManager::GetCursorLockState() const
{
    return 0;
}

void ScreenManager::SetCursorLocked(bool) {}

bool ScreenManager::ReservedQueryA() const
{
    return true;
}

void ScreenManager::ReservedCommandA() {}

int ScreenManager::GetSleepTimeout() const
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int) {}

bool ScreenManager::ReservedQueryB() const
{
    return true;
}

void ScreenManager::ReservedCommandB() {}

bool ScreenManager::IsCursorInsideWindow() const
{
    return m_CursorInsideWindow;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // The visibility follows the window; the setting stays what the game
    // made it.
    const bool shown = m_CursorShown;
    SetCursorShown(IsCursorShown() && GetCursorLockState() != 1);
    m_CursorShown = shown;
}

ScreenRect ScreenManager::GetSafeArea() const
{
    return ScreenRect{0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight())};
}

void ScreenManager::RequestCurrentResolution()
{
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen : (IsFullscreen() ? 1 : 0);
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    RequestResolution(width, height, fullscreen, refreshRate);
}

float ScreenManager::GetDPI() const
{
    return 0.0f;
}

bool ScreenManager::IsFullscreen() const
{
    return m_IsFullscreen;
}

bool ScreenManager::IsStereoscopic() const
{
    return false;
}

bool ScreenManager::ReservedQueryC() const
{
    return false;
}

void ScreenManager::RequestOrientation(int orientation)
{
    m_RequestedOrientation = orientation;
}

int ScreenManager::GetScreenOrientation() const
{
    return m_ScreenOrientation;
}

void ScreenManager::SetScreenOrientation(int orientation)
{
    m_ScreenOrientation = orientation;
}

void ScreenManager::SetIsOrientationEnabled(uint32_t bits, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= bits;
    else
        m_EnabledOrientations &= ~bits;
    if (g_ForceAutorotateRefresh != nullptr)
        g_ForceAutorotateRefresh();
}

void ScreenManager::ReservedCommandC() {}

void ScreenManager::UpdateCursorInsideWindow(float mouseX, float mouseY)
{
    SetCursorInsideWindow(mouseX >= 0.0f && mouseY >= 0.0f && mouseX < static_cast<float>(GetWidth()) &&
                          mouseY < static_cast<float>(GetHeight()));
}

void ScreenManager::SetCursorLockAllowed(bool allowed)
{
    m_CursorLockAllowed = allowed;
    if (!allowed)
        SetCursorLocked(false);
}

void ScreenManager::GetDisplayRenderingSize(int displayIndex, float& width, float& height) const
{
    width = height = 0.0f;
    if (displayIndex == 0)
    {
        width = static_cast<float>(GetWidth());
        height = static_cast<float>(GetHeight());
        return;
    }
    const DorodDisplayEntry* display = DorodGetDisplaySystemRenderingSize(displayIndex);
    if (display == nullptr)
    {
        const core::string message =
            Format("Display %d is not in use: its rendering size is 0 x 0.", displayIndex);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    width = static_cast<float>(display->renderingWidth);
    height = static_cast<float>(display->renderingHeight);
}

Texture* ScreenManager::GetLowerResBlitTexture()
{
    if (m_LowerResBlitTexture == nullptr && g_LowerResBlitTextureFactory != nullptr)
        m_LowerResBlitTexture = g_LowerResBlitTextureFactory();
    return m_LowerResBlitTexture;
}

void ScreenManager::InitEnabledOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                            bool landscapeLeft)
{
    SetIsOrientationEnabled(1, portrait);
    SetIsOrientationEnabled(2, portraitUpsideDown);
    SetIsOrientationEnabled(8, landscapeRight);
    SetIsOrientationEnabled(4, landscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int setting)
{
    static const int kOrientations[] = {1, 2, 4, 3};
    if (setting >= 0 && setting < 4)
        RequestOrientation(kOrientations[setting]);
}

ScreenManager* GetScreenManagerPtr()
{
    return g_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    // A screen manager of our own that is replaced is ours to delete.
    if (g_OwnedScreenManager != nullptr && manager != g_OwnedScreenManager)
    {
        delete g_OwnedScreenManager;
        g_OwnedScreenManager = nullptr;
    }
    g_ScreenManager = manager;
}

void InstallOwnedScreenManager(ScreenManager* manager)
{
    DestroyScreenManager();
    g_ScreenManager = g_OwnedScreenManager = manager;
}

void DestroyScreenManager()
{
    if (g_ScreenManager == nullptr)
        return;
    if (g_ScreenManager == g_OwnedScreenManager)
        delete g_OwnedScreenManager;
    g_ScreenManager = g_OwnedScreenManager = nullptr;
}

void SetLowerResBlitTextureFactory(Texture* (*factory)())
{
    g_LowerResBlitTextureFactory = factory;
}

void SetDorodForceAutorotateRefresh(void (*refresh)())
{
    g_ForceAutorotateRefresh = refresh;
}
