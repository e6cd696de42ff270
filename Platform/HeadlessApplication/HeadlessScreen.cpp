/*
 * Keeps the list of simulated screens behind one lazily built object and tells observers when an
 * external one comes or goes. Two vectors run in step: one owns the screens, the other holds the
 * raw pointers that callers see. The main screen goes in first and cannot be disconnected, so
 * index 0 is the main one. Connecting adds to both vectors and then posts; disconnecting posts
 * first and then frees.
 */
#include "Platform/HeadlessApplication/HeadlessScreen.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <memory>

const char* const kHeadlessScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const kHeadlessScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

namespace
{
const int32_t kHeadlessScreenMaxSide = 16384;

struct HeadlessScreenList
{
    std::vector<std::unique_ptr<HeadlessScreen>> owned;
    std::vector<HeadlessScreen*> screens;

    HeadlessScreenList() { AddMain(); }
    // Relies on both vectors being empty, so that the main screen lands at index 0. Its 640 x 1136
    // pixels at scale 2 give bounds of 320 x 568 points.
    void AddMain()
    {
        auto main = std::make_unique<HeadlessScreen>();
        main->nativeWidth = 640;
        main->nativeHeight = 1136;
        main->scale = 2.0f;
        screens.push_back(main.get());
        owned.push_back(std::move(main));
    }
};

HeadlessScreenList& TheHeadlessScreens()
{
    static HeadlessScreenList list;
    return list;
}

void LogHeadlessScreenError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "HeadlessScreen", line, 1, 0, 0, nullptr);
}
} // namespace

const std::vector<HeadlessScreen*>& HeadlessScreens()
{
    return TheHeadlessScreens().screens;
}

HeadlessScreen* HeadlessMainScreen()
{
    // The list's constructor adds the main screen and disconnecting refuses index 0, so front()
    // has an element.
    return TheHeadlessScreens().screens.front();
}

void SetHeadlessMainScreenSize(int32_t width, int32_t height, float scale)
{
    HeadlessScreen* main = HeadlessMainScreen();
    main->nativeWidth = width;
    main->nativeHeight = height;
    // The bounds divide by the scale, so zero, a negative number or NaN becomes 1.
    main->scale = scale > 0.0f ? scale : 1.0f;
}

HeadlessScreen* HeadlessConnectScreen(int32_t width, int32_t height, float scale)
{
    // The scale test is written as a negated range so that NaN, which fails both comparisons, is
    // refused too.
    if (width < 1 || height < 1 || width > kHeadlessScreenMaxSide || height > kHeadlessScreenMaxSide ||
        !(scale >= 1.0f && scale <= 4.0f))
    {
        LogHeadlessScreenError(Format("A screen of %d x %d pixels at scale %g cannot be connected (sides 1 to %d, "
                                      "scale 1 to 4)",
                                      width, height, static_cast<double>(scale), kHeadlessScreenMaxSide),
                               __LINE__);
        return nullptr;
    }
    HeadlessScreenList& list = TheHeadlessScreens();
    auto screen = std::make_unique<HeadlessScreen>();
    screen->nativeWidth = width;
    screen->nativeHeight = height;
    screen->scale = scale;
    // Taken before the move, which leaves the unique_ptr null.
    HeadlessScreen* added = screen.get();
    list.owned.push_back(std::move(screen));
    list.screens.push_back(added);
    HeadlessNotification notification;
    notification.name = kHeadlessScreenDidConnectNotification;
    notification.object = added;
    GetHeadlessNotificationCenter().Post(notification);
    return added;
}

bool HeadlessDisconnectScreen(int index)
{
    HeadlessScreenList& list = TheHeadlessScreens();
    if (index <= 0 || index >= static_cast<int>(list.screens.size()))
    {
        LogHeadlessScreenError(Format("Screen %d cannot be disconnected: %s", index,
                                      index == 0 ? "it is the main screen" : "no such screen is connected"),
                               __LINE__);
        return false;
    }
    HeadlessScreen* screen = list.screens[static_cast<size_t>(index)];
    HeadlessNotification notification;
    notification.name = kHeadlessScreenDidDisconnectNotification;
    notification.object = screen;
    GetHeadlessNotificationCenter().Post(notification);
    // Later screens move down one place: with the main screen, A and B connected, disconnecting 1
    // makes B screen 1.
    list.screens.erase(list.screens.begin() + index);
    for (auto it = list.owned.begin(); it != list.owned.end(); ++it)
    {
        if (it->get() == screen)
        {
            // Frees the screen, so pointers to it end here; the loop must stop because the erase
            // invalidates its iterator.
            list.owned.erase(it);
            break;
        }
    }
    return true;
}

// Posts no notifications. Pointers taken earlier, the main screen's included, no longer hold, and
// a size set on the main screen goes back to the default.
void ResetHeadlessScreens()
{
    HeadlessScreenList& list = TheHeadlessScreens();
    list.owned.clear();
    list.screens.clear();
    list.AddMain();
}
