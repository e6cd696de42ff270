// The shell's displays: one DisplayConnection per screen of the stand-in
// (the main screen and every connected external one), each with its window,
// view and rendering surface record, and the DisplayManager that keeps them,
// follows screens being connected and disconnected and hands the engine its
// display table (DorodDisplayList.h, at most eight handles, the main screen
// first). The main display's surface is the record the OpenGL ES device
// builds (DorodGetMainDisplaySurfaceGLES); an external display gets a record
// of its own (OpenGL ES: a context in the main display's share group over a
// layer of the screen's native size; Metal: the shell's device and two
// command queues over a layer of that size) the first time the engine asks
// its size, and is presented after the main display each frame (the engine
// renders only display 0); until then it answers its native size. Main
// thread, except the frame start, present and frame end of the displays with
// a record, which run where the device presents (the render thread behind a
// threaded client) over a list kept under a lock; the main thread changes a
// listed record only while it holds the device.
#pragma once

#include "Classes/Dorod/DisplaySurface.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct HeadlessScreen;
struct HeadlessNotification;
struct DorodDisplaySurfaceBase;
struct DorodDisplaySurfaceGLES;
struct DorodDisplaySurfaceMTL;
namespace mtl
{
class MetalLayer;
}
struct RenderingSurfaceParams;
struct RenderSurfaceBase;

class DisplayConnection
{
public:
    // Takes the screen's preferred mode and no overscan compensation; no
    // resolution requested.
    explicit DisplayConnection(HeadlessScreen* screen);
    // An external display's record goes with every native object it holds.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The window and view the controller made for the main screen; the
    // screen size is the view's scale times its layer's size in points,
    // each side rounded first.
    void CreateWithWindowAndView(float contentScale, float layerWidth, float layerHeight);
    // A window and view of the screen's bounds at its scale (an external
    // screen only: the main one gets them from CreateWithWindowAndView);
    // nothing when a view exists.
    void CreateView(bool useForRendering, bool show = true);
    void ShouldShowWindow(bool show);
    // Applied after the next present.
    void RequestRenderingResolution(float width, float height);
    // An external display's record, made when there is none (false,
    // logged, where none can be made: no device of the selected API). The
    // main display's is the device's.
    bool InitRendering();
    // Rebuilds an external display's record for params at the screen's
    // native size (made first when needed).
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Presents an external display's record, then applies a pending
    // resolution request.
    void Present();
    // The record's frame start and frame end (Metal: the frame's proxy and
    // the drawable; OpenGL ES: nothing).
    void StartFrameRendering();
    void EndFrameRendering();

    HeadlessScreen* Screen() const { return m_Screen; }
    bool HasWindow() const { return m_HasWindow; }
    bool HasView() const { return m_HasView; }
    bool WindowVisible() const { return m_WindowVisible; }
    bool ViewRenders() const { return m_ViewRenders; }
    int32_t ScreenWidth() const { return m_ScreenWidth; }
    int32_t ScreenHeight() const { return m_ScreenHeight; }
    bool NeedRecreateSurface() const { return m_NeedRecreateSurface; }
    float RequestedRenderingWidth() const { return m_RequestedWidth; }
    float RequestedRenderingHeight() const { return m_RequestedHeight; }
    // The rendering surface record; null until one exists. As its kind: a
    // record of the other kind fails the assertion "_surface->api !=
    // apiMetal" or "_surface->api == apiMetal" and answers null.
    DorodDisplaySurfaceBase* Surface() const;
    DorodDisplaySurfaceGLES* SurfaceGLES() const;
    DorodDisplaySurfaceMTL* SurfaceMTL() const;

private:
    bool InitRenderingMTL();
    friend class DisplayManager;

    bool m_NeedRecreateSurface = false;
    float m_RequestedWidth = -1.0f;
    float m_RequestedHeight = -1.0f;
    HeadlessScreen* m_Screen;
    bool m_HasWindow = false;
    bool m_HasView = false;
    bool m_WindowVisible = false;
    bool m_ViewRenders = false;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    DorodDisplaySurfaceBase* m_Surface = nullptr;
    // The layer of an external Metal display's view (retained).
    mtl::MetalLayer* m_MetalLayer = nullptr;
    // No record can be made here (said once).
    bool m_NoRendering = false;
};

class DisplayManager
{
public:
    // Makes the manager at launch; a second call fails an assertion and
    // keeps the first.
    static DisplayManager& Initialize();
    // The manager, made on first use.
    static DisplayManager& Instance();
    // Ends the manager (the end of a run and tests); its observers go.
    static void Destroy();

    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    int DisplayCount() const { return static_cast<int>(m_Connections.size()); }
    // The connection of screen (null: none).
    DisplayConnection* Display(const void* screen) const;
    bool DisplayAvailable(const void* screen) const { return Display(screen) != nullptr; }
    void RegisterScreen(HeadlessScreen* screen);
    // Over every display but the main one that has a record of its own:
    // its present, its frame start and end (where the device presents), and
    // the destruction of its engine surfaces (before the device goes).
    void PresentOtherDisplays();
    void StartOtherDisplayFrames();
    void EndOtherDisplayFrames();
    void DestroyOtherEngineSurfaces();
    // Sends the engine its table: the main screen first, then the others in
    // connection order, at most eight.
    void UpdateDisplayListInDorod();

private:
    void ScreenDidConnect(const HeadlessNotification& notification);
    void ScreenDidDisconnect(const HeadlessNotification& notification);

    // Lists a connection whose record was just made for the frame steps;
    // unlists one before it goes.
    void ListForFrames(DisplayConnection* connection);
    void UnlistForFrames(DisplayConnection* connection);
    friend class DisplayConnection;

    std::vector<std::pair<HeadlessScreen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    // The connections with a record of their own, for the frame steps.
    std::mutex m_FramesMutex;
    std::vector<DisplayConnection*> m_Framed;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ConnectObserver = 0;
    int m_DisconnectObserver = 0;
};

// The engine's questions (outputs untouched for a null handle or one that
// names no display): the native size and the rendering size.
void DorodDisplayManagerSystemSize(const void* display, int32_t* width, int32_t* height);
void DorodDisplayManagerRenderingSize(const void* display, int32_t* width, int32_t* height);
// Makes a display ready for the engine: an external display gets its
// window and view shown on its screen and its record at the native size,
// the main display's context current again afterwards.
void DorodEnsureDisplayIsInited(DisplayConnection& connection);
// DorodDestroyDisplaySurface (Classes/Dorod/DisplaySurface.h) detaches the
// engine from a display's surfaces before they go.
// Installs the manager's answers behind the engine's display queries
// (null-safe to call again); DorodUninstallDisplayManager takes them back
// and ends the manager.
void DorodInstallDisplayManager();
void DorodUninstallDisplayManager();
