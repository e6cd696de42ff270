#include "Classes/Dorod/ScreenManager.h"

namespace
{
ScreenManager* g_ScreenManager = nullptr;
// The one CreateScreenManager made, while it is installed.
ScreenManager* g_OwnedScreenManager = nullptr;
} // namespace

ScreenManager::ScreenManager(int width, int height)
    : m_Width(width)
    , m_Height(height)
    , m_FullScreen(true)
    , m_RefreshRate(60)
    , m_DPI(0.0f)
    , m_RequestedOrientation(-1)
    , m_MouseInside(false)
    , m_ActiveDisplay(0)
    , m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullScreen(-1)
    , m_RequestedRefreshRate(-1)
{
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullScreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    if (m_RequestedWidth > 0)
        m_Width = m_RequestedWidth;
    if (m_RequestedHeight > 0)
        m_Height = m_RequestedHeight;
    if (m_RequestedFullScreen != -1)
        m_FullScreen = m_RequestedFullScreen != 0;
    if (m_RequestedRefreshRate > 0)
        m_RefreshRate = m_RequestedRefreshRate;
    RequestResolution(-1, -1, -1, -1);
    return true;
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

void CreateScreenManager(int width, int height)
{
    ScreenManager* manager = new ScreenManager(width, height);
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
