/*
 * Shows a web page with a close button over the key window. The constructor builds both views and
 * ties their events to this object; load attaches them and starts the request, and action detaches
 * them without destroying them, so load can be called again.
 */
#include "Classes/UI/WebViewController.h"

#include "Runtime/BaseClasses/PlayerPause.h"

WebViewController::WebViewController()
{
    // The page fills 16 to 448 and the button 448 to 480, so the two meet without overlapping.
    m_webView = std::make_unique<UIWebView>(DorodRect{0.0, 16.0, 320.0, 432.0});
    m_webView->whiteBackground = true;
    m_webView->scalesPageToFit = true;
    m_webView->delegate = this;
    m_closeButton = std::make_unique<UIButton>(1);
    m_closeButton->setFrame(DorodRect{0.0, 448.0, 320.0, 32.0});
    m_closeButton->title = "Close";
    m_closeButton->clearBackground = true;
    // Holds a bare pointer to this object, which is one reason it can't be copied.
    m_closeButton->touchUpInside = [this] { action(); };
}

WebViewController::~WebViewController()
{
    m_webView->delegate = nullptr;
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
}

void WebViewController::load(const std::string& url)
{
    UIWindow* window = HeadlessKeyWindow();
    m_webView->addToView(window);
    m_closeButton->addToView(window);
    SetHeadlessStatusBarHidden(false);
    m_webView->loadRequest(url);
}

void WebViewController::action()
{
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    SetHeadlessStatusBarHidden(true);
    SetPlayerPause(kPlayerRunning, true);
}

void WebViewController::webViewDidFailLoad(UIWebView* webView, const std::string& localizedDescription)
{
    webView->loadHTMLString("<html><center><font size=+5 color='red'>An error occurred:<br>" + localizedDescription +
                            "</font></center></html>");
}
