// The screen as the engine reaches it: its size, the mouse-inside notice,
// the display selection and a pending resolution request. The shell creates
// its screen manager at start-up and installs it into the slot; until then
// the slot is empty and the loop skips the screen steps.
#pragma once

class ScreenManager
{
public:
    // A screen of width by height pixels.
    ScreenManager(int width, int height);
    virtual ~ScreenManager() {}
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsFullScreen() const { return m_FullScreen; }
    int GetRefreshRate() const { return m_RefreshRate; }
    // The screen's dots per inch; 0 when the platform does not say.
    float GetDPI() const { return m_DPI; }
    void SetDPI(float dpi) { m_DPI = dpi; }
    // The cursor's lock state: always 0 (not locked), there is no cursor.
    int GetCursorLockState() const { return 0; }

    // The pending full-screen request: -1 none, else 0 or 1.
    int GetRequestedFullScreen() const { return m_RequestedFullScreen; }
    // Records a full-screen request, applied with the pending resolution.
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullScreen = fullScreen ? 1 : 0; }
    // Records a requested screen orientation (5: automatic rotation); the
    // shell applies it. -1 until one is requested.
    void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    // Whether the mouse lies inside the screen, once a frame.
    virtual void SetMouseInside(bool inside) { m_MouseInside = inside; }
    bool IsMouseInside() const { return m_MouseInside; }

    // Selects the display that the following rendering targets.
    virtual void SetActiveDisplay(int displayIndex) { m_ActiveDisplay = displayIndex; }
    int GetActiveDisplay() const { return m_ActiveDisplay; }

    // The size display displayIndex renders at: this screen's for display 0,
    // else the display list's. An index naming no display in use gives
    // 0 x 0 and an error line.
    void GetDisplayRenderingSize(int displayIndex, float& width, float& height) const;

    // Asks for a resolution; each value -1 keeps the current one. Applied by
    // the next ApplyPendingResolution.
    void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies the pending request and answers whether there was one (all
    // four values -1: none, nothing changes). A width or height below 1 is
    // not applied. Main thread, once a frame.
    virtual bool ApplyPendingResolution();

private:
    int m_Width;
    int m_Height;
    bool m_FullScreen;
    int m_RefreshRate;
    float m_DPI;
    int m_RequestedOrientation;
    bool m_MouseInside;
    int m_ActiveDisplay;
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullScreen;
    int m_RequestedRefreshRate;
};

// The installed screen manager, or null. The slot does not own it. Main
// thread.
ScreenManager* GetScreenManagerPtr();
void SetScreenManager(ScreenManager* manager);

// The player's own screen manager: made at the given size and installed
// (when its construction throws, the slot stays as it was and the exception
// passes on); destroyed again, and the slot cleared, by DestroyScreenManager,
// which does nothing when no screen manager is installed and never deletes
// one that SetScreenManager installed. Main thread, start-up and shutdown.
void CreateScreenManager(int width, int height);
void DestroyScreenManager();
