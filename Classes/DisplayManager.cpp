#include "Classes/DisplayManager.h"

#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
std::unique_ptr<DisplayManager> g_DisplayManager;

int32_t RoundDisplaySide(float points)
{
    return static_cast<int32_t>(std::lround(static_cast<double>(points)));
}
} // namespace

DisplayConnection::DisplayConnection(HeadlessScreen* screen) : m_Screen(screen)
{
    m_Screen->preferredModeTaken = true;
    m_Screen->overscanCompensation = 2;
    m_ScreenWidth = m_Screen->nativeWidth;
    m_ScreenHeight = m_Screen->nativeHeight;
}

void DisplayConnection::CreateWithWindowAndView(float contentScale, float layerWidth, float layerHeight)
{
    m_HasWindow = true;
    m_HasView = true;
    m_ScreenWidth = RoundDisplaySide(contentScale * static_cast<float>(RoundDisplaySide(layerWidth)));
    m_ScreenHeight = RoundDisplaySide(contentScale * static_cast<float>(RoundDisplaySide(layerHeight)));
}

void DisplayConnection::CreateView(bool useForRendering, bool show)
{
    if (m_Screen == HeadlessMainScreen())
    {
        HeadlessHandleFailure("-[DisplayConnection createView:showRightAway:]", __FILE__, __LINE__,
                              "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_HasView)
        return;
    m_ViewRenders = useForRendering;
    CreateWithWindowAndView(m_Screen->scale, m_Screen->BoundsWidth(), m_Screen->BoundsHeight());
    if (show)
        m_WindowVisible = true;
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    m_WindowVisible = show && m_HasWindow;
}

void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

DorodDisplaySurfaceBase* DisplayConnection::Surface() const
{
    return m_Screen == HeadlessMainScreen() ? DorodGetMainDisplaySurfaceGLES() : nullptr;
}

DisplayManager& DisplayManager::Initialize()
{
    if (g_DisplayManager != nullptr)
    {
        HeadlessHandleFailure("+[DisplayManager Initialize]", __FILE__, __LINE__,
                              "[DisplayManager Initialize] called after creating handler");
        return *g_DisplayManager;
    }
    g_DisplayManager = std::make_unique<DisplayManager>();
    return *g_DisplayManager;
}

DisplayManager& DisplayManager::Instance()
{
    if (g_DisplayManager == nullptr)
        g_DisplayManager = std::make_unique<DisplayManager>();
    return *g_DisplayManager;
}

void DisplayManager::Destroy()
{
    g_DisplayManager.reset();
}

DisplayManager::DisplayManager()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    m_ConnectObserver = center.AddObserver(kHeadlessScreenDidConnectNotification,
                                           [this](const HeadlessNotification& n) { ScreenDidConnect(n); });
    m_DisconnectObserver = center.AddObserver(kHeadlessScreenDidDisconnectNotification,
                                              [this](const HeadlessNotification& n) { ScreenDidDisconnect(n); });
    for (HeadlessScreen* screen : HeadlessScreens())
        RegisterScreen(screen);
    m_MainDisplay = Display(HeadlessMainScreen());
}

DisplayManager::~DisplayManager()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    center.RemoveObserver(m_ConnectObserver);
    center.RemoveObserver(m_DisconnectObserver);
}

DisplayConnection* DisplayManager::Display(const void* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::RegisterScreen(HeadlessScreen* screen)
{
    if (screen == nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : m_Connections)
    {
        if (entry.first == screen)
        {
            entry.second = std::move(connection);
            return;
        }
    }
    m_Connections.emplace_back(screen, std::move(connection));
}

void DisplayManager::UpdateDisplayListInDorod()
{
    const void* handles[kDorodMaxDisplays] = {};
    int count = 0;
    HeadlessScreen* main = HeadlessMainScreen();
    if (DisplayAvailable(main))
        handles[count++] = main;
    for (const auto& entry : m_Connections)
        if (entry.first != main && count < kDorodMaxDisplays)
            handles[count++] = entry.first;
    DorodUpdateDisplayList(handles, count);
}

void DisplayManager::ScreenDidConnect(const HeadlessNotification& notification)
{
    RegisterScreen(static_cast<HeadlessScreen*>(const_cast<void*>(notification.object)));
    UpdateDisplayListInDorod();
}

void DisplayManager::ScreenDidDisconnect(const HeadlessNotification& notification)
{
    auto it = std::find_if(m_Connections.begin(), m_Connections.end(),
                           [&](const auto& entry) { return entry.first == notification.object; });
    if (it == m_Connections.end())
        return;
    m_Connections.erase(it);
    UpdateDisplayListInDorod();
}

void DorodEnsureDisplayIsInited(DisplayConnection& connection)
{
    if (!connection.HasView())
        connection.CreateView(true);
}

void DorodDisplayManagerSystemSize(const void* display, int32_t* width, int32_t* height)
{
    DisplayConnection* connection = display != nullptr ? DisplayManager::Instance().Display(display) : nullptr;
    if (connection == nullptr)
        return;
    DorodEnsureDisplayIsInited(connection[0]);
    const DorodDisplaySurfaceBase* surface = connection->Surface();
    if (width != nullptr)
        *width = surface != nullptr ? static_cast<int32_t>(surface->systemWidth) : connection->ScreenWidth();
    if (height != nullptr)
        *height = surface != nullptr ? static_cast<int32_t>(surface->systemHeight) : connection->ScreenHeight();
}

void DorodDisplayManagerRenderingSize(const void* display, int32_t* width, int32_t* height)
{
    DisplayConnection* connection = display != nullptr ? DisplayManager::Instance().Display(display) : nullptr;
    if (connection == nullptr)
        return;
    DorodEnsureDisplayIsInited(connection[0]);
    const DorodDisplaySurfaceBase* surface = connection->Surface();
    if (width != nullptr)
        *width = surface != nullptr ? static_cast<int32_t>(surface->targetWidth) : connection->ScreenWidth();
    if (height != nullptr)
        *height = surface != nullptr ? static_cast<int32_t>(surface->targetHeight) : connection->ScreenHeight();
}

void DorodInstallDisplayManager()
{
    DisplayManager& manager = DisplayManager::Instance();
    HeadlessScreen* main = HeadlessMainScreen();
    if (!manager.MainDisplay()->HasView())
        manager.MainDisplay()->CreateWithWindowAndView(main->scale, main->BoundsWidth(), main->BoundsHeight());
    SetDorodRenderingBufferSizeQuery(&DorodDisplayManagerRenderingSize);
    SetDorodDisplaySizeAnswers(&DorodDisplayManagerSystemSize, &DorodDisplayManagerRenderingSize);
}

void DorodUninstallDisplayManager()
{
    SetDorodDisplaySizeAnswers(nullptr, nullptr);
    SetDorodRenderingBufferSizeQuery(nullptr);
    DisplayManager::Destroy();
    DorodResetDisplayList();
}
