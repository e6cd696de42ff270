// URL opening (texts that are no URL open nothing) and the web page: a
// file that exists loads, a failed load shows the red error text, "Close"
// takes the page away and resumes the player.
#include "Classes/UI/WebViewController.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Runtime/BaseClasses/PlayerPause.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Records the texts handed to OpenURL, so a test can check what was opened and in which order.
class OpenedURLs : public DorodShellServices
{
public:
    void OpenURL(const char* url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST(DorodOpenURL, OnlyURLTextsOpen)
{
    struct Case
    {
        const char* text;
        bool url;
    };
    // "%41" passes because two hex digits follow the percent sign; "%zz" and "%4" fail on that. A
    // second "#", a space, a quote and bytes outside ASCII fail too, while a relative path is
    // accepted.
    const Case cases[] = {
        {"https://example.org/a?b=1&c=%41#top", true},
        {"mailto:pilot@example.org", true},
        {"dorod://open/level-2", true},
        {"relative/path", true},
        {"", false},
        {"has space", false},
        {"https://example.org/%zz", false},
        {"https://example.org/%4", false},
        {"a#b#c", false},
        {"https://example.org/\xC3\xBC", false},
        {"quote\"d", false},
    };
    OpenedURLs services;
    SetDorodShellServices(&services);
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        EXPECT_EQ(DorodIsURLText(c.text), c.url) << c.text;
        DorodOpenURL(c.text);
        if (c.url)
            expected.push_back(c.text);
    }
    // Must add nothing: the comparison below is with the accepted texts alone.
    DorodOpenURL(nullptr);
    EXPECT_EQ(services.opened, expected);
    // The services object is local, so it is unregistered before it goes out of scope.
    SetDorodShellServices(nullptr);
}

TEST(WebViewController, LoadsFailsAndCloses)
{
    UIWindow window(DorodRect{0.0, 0.0, 320.0, 480.0});
    window.makeKeyAndVisible();
    // Hidden first, so that the later check shows that load made the bar visible.
    SetHeadlessStatusBarHidden(true);
    // Declared after the window, so it is destroyed first and its destructor detaches the views
    // while the window still exists.
    WebViewController page;
    EXPECT_EQ(page.closeButton().title, "Close");
    EXPECT_EQ(page.webView().superview(), nullptr);

    char path[] = "/tmp/dorod-page-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the file's existence matters here, so it stays empty and the descriptor is closed at
    // once.
    close(fd);
    const std::string url = std::string("file://") + path;
    page.load(url);
    EXPECT_EQ(page.webView().superview(), &window);
    EXPECT_EQ(page.closeButton().superview(), &window);
    EXPECT_FALSE(HeadlessStatusBarHidden());
    EXPECT_EQ(page.webView().loadedURL(), url);
    // Empty HTML means the failure handler didn't run, as it is what loads the error text.
    EXPECT_TRUE(page.webView().html().empty());
    unlink(path);

    // The file is gone now: the page shows the failure.
    page.load(url);
    EXPECT_EQ(page.webView().html(), "<html><center><font size=+5 color='red'>An error occurred:<br>"
                                     "The requested URL was not found on this server.</font></center></html>");
    page.load("https://example.org/");
    EXPECT_NE(page.webView().html().find("An error occurred:<br>The URL can't be shown."), std::string::npos);

    // Paused first, so that the running state after the tap can only come from the button's
    // action.
    SetPlayerPause(kPlayerPaused, false);
    page.closeButton().tap();
    EXPECT_EQ(page.webView().superview(), nullptr);
    EXPECT_EQ(page.closeButton().superview(), nullptr);
    EXPECT_TRUE(HeadlessStatusBarHidden());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}
} // namespace
