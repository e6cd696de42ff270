// The screen as the engine reaches it: its size, resolution requests, the
// cursor settings, the sleep timeout, the orientation and what the game may
// change about them. The platform's class derives from it (on this shell
// ScreenManagerIPhone); the shell creates one at start-up and installs it in
// the slot GetScreenManagerPtr answers. Until then the slot is empty and the
// player loop skips the screen steps. Main thread only.
//
// Screen orientations: 0 undefined, 1 portrait, 2 portrait upside down,
// 3 landscape left, 4 landscape right, 5 auto rotation.
#pragma once

#include <cstdint>
#include <vector>

class Texture;

struct ScreenResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

struct ScreenRect
{
    float x, y, width, height;
};

class ScreenManager
{
public:
    ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The virtual operations, in the order of the platform's table.
    virtual ~ScreenManager() {}
    // Stores the four request values (-1: none); ApplyPendingResolution
    // applies them.
    virtual void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    // False when nothing is requested; otherwise SetResolutionImmediate with
    // each requested value or, for -1, the current one, the request cleared
    // and true.
    virtual bool ApplyPendingResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    // Called before each display is rendered.
    virtual void WillRenderDisplay(int displayIndex);
    virtual void GetResolutions(std::vector<ScreenResolution>& resolutions) const;
    virtual ScreenResolution GetDisplayResolution() const;
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool IsCursorShown() const;
    virtual void SetCursorShown(bool shown);
    // 0: not locked.
    virtual int GetCursorLockState() const;
    virtual void SetCursorLocked(bool locked);
    // Slots without a caller here: the queries answer as the table does, the
    // commands do nothing.
    virtual bool ReservedQueryA() const;
    virtual void ReservedCommandA();
    // The sleep timeout in seconds; -1 keeps the device awake.
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int timeout);
    virtual bool ReservedQueryB() const;
    virtual void ReservedCommandB();
    virtual bool IsCursorInsideWindow() const;
    // Stores the flag, then shows the cursor when it is shown and not locked,
    // keeping the cursor setting itself as it was.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual ScreenRect GetSafeArea() const;
    // RequestResolution with each pending value or, for -1, the current one,
    // clearing nothing.
    virtual void RequestCurrentResolution();
    // 0 when the platform does not say.
    virtual float GetDPI() const;
    virtual bool IsFullscreen() const;
    virtual bool IsStereoscopic() const;
    virtual bool ReservedQueryC() const;
    virtual void RequestOrientation(int orientation);
    virtual int GetScreenOrientation() const;
    virtual void SetScreenOrientation(int orientation);
    // Sets or clears bits of the auto-rotation mask (bit o - 1 for
    // orientation o), then asks the rotating controller to refresh.
    virtual void SetIsOrientationEnabled(uint32_t bits, bool enabled);
    virtual void ReservedCommandC();

    // The pending full-screen request: -1 none, 0 windowed, 1 full screen.
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    void SetRequestedFullscreen(int value) { m_RequestedFullscreen = value; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    uint32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
    // Once a frame, with the input manager's mouse position: inside when
    // 0 <= x < GetWidth and 0 <= y < GetHeight, passed to
    // SetCursorInsideWindow.
    void UpdateCursorInsideWindow(float mouseX, float mouseY);
    bool IsCursorLockAllowed() const { return m_CursorLockAllowed; }
    // False unlocks the cursor as well (the player paused or lost focus).
    void SetCursorLockAllowed(bool allowed);

    // The size display displayIndex renders at: this screen's for display 0,
    // else the display list's. An index naming no display in use gives
    // 0 x 0 and an error line.
    void GetDisplayRenderingSize(int displayIndex, float& width, float& height) const;

    // The texture a lower-resolution back buffer is blitted through: made on
    // the first call by the factory the shell installs (null without one),
    // then kept. The object belongs to the engine.
    Texture* GetLowerResBlitTexture();

    // The auto-rotation mask from the player settings' four switches
    // (portrait, upside down, landscape right, landscape left).
    void InitEnabledOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft);
    // The player setting defaultScreenOrientation as a request: 0 -> 1,
    // 1 -> 2, 2 -> 4, 3 -> 3; other values request nothing.
    void RequestDefaultOrientation(int setting);

private:
    int32_t m_RequestedWidth;
    int32_t m_RequestedHeight;
    int32_t m_RequestedFullscreen;
    int32_t m_RequestedRefreshRate;
    bool m_CursorShown;
    bool m_CursorFlag;
    bool m_CursorLockAllowed;
    bool m_CursorInsideWindow;
    bool m_IsFullscreen;
    uint32_t m_EnabledOrientations;
    int32_t m_ScreenOrientation;
    int32_t m_RequestedOrientation;
    Texture* m_LowerResBlitTexture;
};

// The installed screen manager, or null. The slot does not own it. Main
// thread.
ScreenManager* GetScreenManagerPtr();
void SetScreenManager(ScreenManager* manager);

// The platform's screen manager (ScreenManagerIPhone), made and installed
// by CreateScreenManager at start-up; destroyed again, and the slot cleared,
// by DestroyScreenManager, which does nothing when no screen manager is
// installed and never deletes one that SetScreenManager installed. Main
// thread, start-up and shutdown.
void CreateScreenManager();
void DestroyScreenManager();
// Installs manager as the one DestroyScreenManager deletes (the platform's
// CreateScreenManager).
void InstallOwnedScreenManager(ScreenManager* manager);

// Made on GetLowerResBlitTexture's first call; the shell installs it at
// start-up.
void SetLowerResBlitTextureFactory(Texture* (*factory)());
// Asked by SetIsOrientationEnabled; the application controller installs it.
void SetDorodForceAutorotateRefresh(void (*refresh)());
