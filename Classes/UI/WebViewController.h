// A web page over the application's key window: the page view and a "Close"
// button, which takes both away, hides the status bar and resumes the
// player. A page that fails to load shows the failure's description in red.
// Nothing in the shell makes one; a caller makes one and shows a page with
// load. Main thread.
#pragma once

#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <memory>
#include <string>

class WebViewController : public UIViewController, public UIWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds the page and the button to the key window, shows the status bar
    // and loads url (which does not pause the player).
    void load(const std::string& url);
    // The button's action.
    void action();

    void webViewDidFailLoad(UIWebView* webView, const std::string& localizedDescription) override;

    UIWebView& webView() { return *m_webView; }
    UIButton& closeButton() { return *m_closeButton; }

private:
    std::unique_ptr<UIWebView> m_webView;
    std::unique_ptr<UIButton> m_closeButton;
};
