/*
 * Keeps the view tree, tap recogniser and player controller behaviour that full-screen playback
 * relies on. A parent view owns its subviews through shared pointers while a child holds plain
 * back pointers, so a view is detached from its old place before it gets a new one. A touch goes
 * to the view's recognisers, and a recogniser runs its action on reaching the ended state. The
 * replaced controller methods and the AVKit switch are process-wide state with no locking.
 */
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
std::function<uint32_t(const PlayerViewController&)> s_Orientations;
std::function<bool(const PlayerViewController&)> s_StatusBarHidden;
} // namespace

void GestureRecognizer::SetState(UIGestureRecognizerState state)
{
    // Stored before the action runs, so the action already sees the ended state.
    m_State = state;
    if (state == UIGestureRecognizerStateEnded && m_Action)
        m_Action(*this);
}

void View::AddSubview(const std::shared_ptr<View>& view)
{
    // Detaching first keeps a view in one parent's list at most; adding it again to the same
    // parent moves it to the end.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    view->m_ParentView = this;
    m_Subviews.push_back(view);
}

void View::AddToView(UIView* parent)
{
    // m_ParentView stays null here, so a later removal has no sibling list to edit.
    RemoveFromSuperview();
    m_Superview = parent;
}

void View::RemoveFromSuperview()
{
    View* parent = m_ParentView;
    m_Superview = nullptr;
    m_ParentView = nullptr;
    if (!parent)
        return;
    auto& siblings = parent->m_Subviews;
    View* self = this;
    // The parent's reference may be the last one: let it go last.
    std::shared_ptr<View> keep = shared_from_this();
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [self](const std::shared_ptr<View>& v) { return v.get() == self; }),
                   siblings.end());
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
    // The walk uses a copy, so an action that adds recognisers cannot invalidate the iteration.
    const auto recognizers = m_Recognizers;
    for (const auto& recognizer : recognizers)
        recognizer->TouchesBegan();
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::Make(const std::shared_ptr<URL>& url)
{
    if (!url)
        return nullptr;
    return std::make_shared<MoviePlayerController>();
}

uint32_t PlayerViewController::supportedInterfaceOrientations()
{
    // An empty function restores the inherited answer for all instances.
    return s_Orientations ? s_Orientations(*this) : ViewController::supportedInterfaceOrientations();
}

bool PlayerViewController::prefersStatusBarHidden()
{
    return s_StatusBarHidden ? s_StatusBarHidden(*this) : ViewController::prefersStatusBarHidden();
}

void PlayerViewController::ReplaceMethods(std::function<uint32_t(const PlayerViewController&)> orientations,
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
