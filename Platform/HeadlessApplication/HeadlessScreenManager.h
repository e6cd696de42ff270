// The headless application's one screen: a fixed size in pixels, the pending
// resolution request a game may make, and the display queries of the shell
// (one display, display 0 active).
#pragma once

class HeadlessScreenManager
{
public:
    // The default screen is an iPhone's landscape screen, 1334 by 750.
    static const int kDefaultWidth = 1334;
    static const int kDefaultHeight = 750;

    // A size below 1 or above 16384 falls back to the default of that side.
    HeadlessScreenManager(int width = kDefaultWidth, int height = kDefaultHeight);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Records a resolution to apply at the next ApplyPendingResolution (sizes
    // out of range are refused and leave nothing pending).
    void RequestResolution(int width, int height);
    // Applies the pending request; whether one was applied.
    bool ApplyPendingResolution();

    static int GetDisplayCount() { return 1; }
    static bool IsDisplayActive(int display) { return display == 0; }

private:
    static bool IsValidSide(int side) { return side >= 1 && side <= 16384; }

    int m_Width;
    int m_Height;
    int m_PendingWidth;
    int m_PendingHeight;
};
