#include "Platform/AVFoundation/AVKit.h"

#include <algorithm>

namespace avf
{
const char* const MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const MPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const MPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
const char* const MPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
const char* const MPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

namespace
{
bool s_AVKitPresent = true;
int s_AVKitLookups = 0;
std::function<int(const PlayerViewController&)> s_Orientations;
std::function<bool(const PlayerViewController&)> s_StatusBarHidden;
} // namespace

void GestureRecognizer::SetState(UIGestureRecognizerState state)
{
    m_State = state;
    if (state == UIGestureRecognizerStateEnded && m_Action)
        m_Action(*this);
}

void View::AddSubview(const std::shared_ptr<View>& view)
{
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void View::RemoveFromSuperview()
{
    if (!m_Superview)
        return;
    auto& siblings = m_Superview->m_Subviews;
    View* self = this;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [self](const std::shared_ptr<View>& v) { return v.get() == self; }),
                   siblings.end());
    m_Superview = nullptr;
}

void View::Touch()
{
    // The recognisers may remove the view (and drop it): hold it.
    std::shared_ptr<View> keep = shared_from_this();
    if (m_Recognizers.empty())
    {
        ++m_Unclaimed;
        return;
    }
    const auto recognizers = m_Recognizers;
    for (const auto& recognizer : recognizers)
        recognizer->TouchesBegan();
}

void ViewController::PresentViewController(const std::shared_ptr<ViewController>& controller)
{
    if (!controller || m_Presented)
        return;
    m_Presented = controller;
    controller->m_Presenting = this;
}

void ViewController::DismissViewController()
{
    // On the presented one: its presenter lets it go.
    ViewController* presenter = m_Presenting ? m_Presenting : this;
    std::shared_ptr<ViewController> dismissed = presenter->m_Presented;
    if (!dismissed)
        return;
    presenter->m_Presented.reset();
    dismissed->m_Presenting = nullptr;
    if (dismissed->animationControllerForDismissedController)
        dismissed->animationControllerForDismissedController(*dismissed);
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::Make(const std::shared_ptr<URL>& url)
{
    if (!url)
        return nullptr;
    return std::make_shared<MoviePlayerController>();
}

int PlayerViewController::SupportedInterfaceOrientations() const
{
    return s_Orientations ? s_Orientations(*this) : ViewController::SupportedInterfaceOrientations();
}

bool PlayerViewController::PrefersStatusBarHidden() const
{
    return s_StatusBarHidden ? s_StatusBarHidden(*this) : ViewController::PrefersStatusBarHidden();
}

void PlayerViewController::ReplaceMethods(std::function<int(const PlayerViewController&)> orientations,
                                          std::function<bool(const PlayerViewController&)> statusBarHidden)
{
    s_Orientations = std::move(orientations);
    s_StatusBarHidden = std::move(statusBarHidden);
}

bool LookUpAVPlayerViewControllerClass()
{
    ++s_AVKitLookups;
    return s_AVKitPresent;
}

void SetAVKitPresentForTests(bool present)
{
    s_AVKitPresent = present;
}

int GetAVKitLookupsForTests()
{
    return s_AVKitLookups;
}
} // namespace avf
