// What full-screen movie playback expects of UIKit's views, view controllers
// and gesture recognizers, MediaPlayer's movie player and AVKit's player view
// controller: only what the playbacks call. The views and controllers are
// the shell's own kinds (Platform/HeadlessApplication/HeadlessUIKit.h), so a
// movie's view goes on the shell's root view and its controller is presented
// over the shell's controllers. Main thread.
#pragma once

#include "Platform/AVFoundation/AVFoundation.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace avf
{
struct CGRect
{
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};

enum UIGestureRecognizerState
{
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
};

// A tap recogniser: its action runs when its state becomes ended.
class GestureRecognizer
{
public:
    explicit GestureRecognizer(std::function<void(GestureRecognizer&)> action) : m_Action(std::move(action)) {}
    virtual ~GestureRecognizer() = default;
    virtual void TouchesBegan() {}
    UIGestureRecognizerState GetState() const { return m_State; }
    void SetState(UIGestureRecognizerState state);

private:
    std::function<void(GestureRecognizer&)> m_Action;
    UIGestureRecognizerState m_State = UIGestureRecognizerStatePossible;
};

class View : public UIView, public std::enable_shared_from_this<View>
{
public:
    CGRect frame;
    CGRect bounds;
    uint32_t backgroundColor = 0;
    void AddSubview(const std::shared_ptr<View>& view);
    // On top of a view of the shell's (not owned: the shell keeps its views).
    void AddToView(UIView* parent);
    void RemoveFromSuperview();
    UIView* GetSuperview() const { return m_Superview; }
    const std::vector<std::shared_ptr<View>>& GetSubviews() const { return m_Subviews; }
    void AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) { m_Recognizers.push_back(std::move(recognizer)); }
    // A touch that begins on this view (the stand-in's touch delivery).
    void Touch();
    // Touches that reached the view's own controls (no recogniser took them).
    int GetUnclaimedTouches() const { return m_Unclaimed; }

private:
    UIView* m_Superview = nullptr;
    // Set when the superview is one of these views (it holds this one).
    View* m_ParentView = nullptr;
    std::vector<std::shared_ptr<View>> m_Subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_Recognizers;
    int m_Unclaimed = 0;
};

// A controller with a view of these, presented as the shell's controllers
// are (UIViewController's presentation).
class ViewController : public UIViewController
{
public:
    std::shared_ptr<View> contentView = std::make_shared<View>();
    bool IsBeingPresented() const { return false; }
    bool IsBeingDismissed() const { return false; }
    // Called on the presented controller's transitioning delegate when it is
    // dismissed.
    std::function<void(ViewController&)> animationControllerForDismissedController;

protected:
    void wasDismissed() override
    {
        if (animationControllerForDismissedController)
        {
            const auto handler = animationControllerForDismissedController;
            handler(*this);
        }
    }
};

// MPMoviePlayerController over a player of the URL.
extern const char* const MPMoviePlayerPlaybackDidFinishNotification;
extern const char* const MPMoviePlayerDidExitFullscreenNotification;
extern const char* const MPMovieSourceTypeAvailableNotification;
extern const char* const MPMovieMediaTypesAvailableNotification;
extern const char* const MPMovieNaturalSizeAvailableNotification;

class MoviePlayerController : public NotificationSource
{
public:
    // Null without a URL.
    static std::shared_ptr<MoviePlayerController> Make(const std::shared_ptr<URL>& url);
    std::shared_ptr<View> view = std::make_shared<View>();
    int64_t controlStyle = 0;
    int64_t scalingMode = 0;
    void PrepareToPlay() { m_Prepared = true; }
    void Play() { ++m_PlayRequests; m_Playing = true; }
    void Pause() { m_Playing = false; }
    void Stop() { m_Playing = false; m_Stopped = true; }
    bool IsPlaying() const { return m_Playing; }
    int GetPlayRequests() const { return m_PlayRequests; }
    CGSize naturalSize;
    int64_t movieSourceType = 0;
    int64_t movieMediaTypes = 0;
    // Stand-in: the movie's facts arrive as their notifications.
    void Announce(const char* notification) { Post(notification); }

private:
    bool m_Prepared = false;
    bool m_Playing = false;
    bool m_Stopped = false;
    int m_PlayRequests = 0;
};

// AVPlayerViewController, with the two methods the shell may replace.
class PlayerViewController : public ViewController
{
public:
    bool showsPlaybackControls = true;
    std::string videoGravity = "AVLayerVideoGravityResizeAspect";
    std::shared_ptr<Player> player;
    bool allowsPictureInPicturePlayback = true;
    uint32_t supportedInterfaceOrientations() override;
    bool prefersStatusBarHidden() override;
    // method_setImplementation for the two methods, process-wide.
    static void ReplaceMethods(std::function<uint32_t(const PlayerViewController&)> orientations,
                               std::function<bool(const PlayerViewController&)> statusBarHidden);
};

// Whether the AVKit bundle and its player view controller class are there
// (tests switch it).
bool LookUpAVPlayerViewControllerClass();
void SetAVKitPresentForTests(bool present);
int GetAVKitLookupsForTests();
} // namespace avf
