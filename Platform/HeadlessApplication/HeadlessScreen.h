// The stand-in's screens (UIScreen): the main screen, at the session's
// screen size, and external screens that the input script connects and
// disconnects ("<frame> screen connect <width> <height> <scale>", "<frame>
// screen disconnect <index>"). A connection posts
// kHeadlessScreenDidConnectNotification with the new screen as its object;
// a disconnection posts kHeadlessScreenDidDisconnectNotification while the
// screen still exists and then removes it. Main thread.
#pragma once

#include <cstdint>
#include <vector>

extern const char* const kHeadlessScreenDidConnectNotification;
extern const char* const kHeadlessScreenDidDisconnectNotification;

struct HeadlessScreen
{
    // The current mode's size in pixels (the preferred mode's once it is
    // taken) and the points-to-pixels scale; bounds are in points.
    int32_t nativeWidth = 0;
    int32_t nativeHeight = 0;
    float scale = 1.0f;
    bool preferredModeTaken = false;
    // UIScreenOverscanCompensation: 2 is none.
    int32_t overscanCompensation = 0;

    float BoundsWidth() const { return static_cast<float>(nativeWidth) / scale; }
    float BoundsHeight() const { return static_cast<float>(nativeHeight) / scale; }
};

// Every screen, the main one first, then the external ones in connection order.
const std::vector<HeadlessScreen*>& HeadlessScreens();
HeadlessScreen* HeadlessMainScreen();
// Sets the main screen's size (made on first use at 640 x 1136, scale 2).
void SetHeadlessMainScreenSize(int32_t width, int32_t height, float scale);
// Connects an external screen; null (an error logged) for a size below 1 or
// above 16384 pixels a side, or a scale outside 1 to 4.
HeadlessScreen* HeadlessConnectScreen(int32_t width, int32_t height, float scale);
// Disconnects screen index of HeadlessScreens(); false (an error logged) for
// the main screen or an index naming none.
bool HeadlessDisconnectScreen(int index);
// Back to the main screen alone (tests and the end of a run).
void ResetHeadlessScreens();
