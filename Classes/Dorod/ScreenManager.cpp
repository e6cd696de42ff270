#include "Classes/Dorod/ScreenManager.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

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

void ScreenManager::GetDisplayRenderingSize(int displayIndex, float& width, float& height) const
{
    width = height = 0.0f;
    if (displayIndex == 0)
    {
        width = static_cast<float>(GetWidth());
        height = static_cast<float>(GetHeight());
        return;
    }
    int displayWidth = 0, displayHeight = 0;
    if (displayIndex < 0 || !DorodGetDisplaySystemRenderingSize(displayIndex, displayWidth, displayHeight))
    {
        const core::string message =
            Format("Display %d is not in use: its rendering size is 0 x 0.", displayIndex);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    width = static_cast<float>(displayWidth);
    height = static_cast<float>(displayHeight);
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
