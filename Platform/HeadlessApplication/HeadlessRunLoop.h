// What the shell expects of UIKit and Foundation, without a window: the
// application object that makes its delegate from a class name, the main run
// loop with its main queue, next-pass performs and display links, the
// notification centre, the assertion handler and the system log.
//
// One pass of the run loop, in this order: the main queue's blocks (first in,
// first out; posted from any thread), then the performs asked for with delay
// 0, then every display link that is due, then the pending input of the
// coming frame (the input script's events). A frame is one display-link
// callback; a halted frame (the shell does no work in it) counts too.
//
// Everything but HeadlessMainQueue::Post runs on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HeadlessClock;

// The main dispatch queue: blocks that run on the main thread at the start of
// the run loop's next pass.
class HeadlessMainQueue
{
public:
    // Any thread.
    void Post(std::function<void()> block);
    // Runs the blocks queued when it starts, oldest first; blocks they post
    // wait for the next drain. The number run.
    size_t Drain();
    bool IsEmpty() const;

private:
    mutable std::mutex m_Mutex;
    std::deque<std::function<void()>> m_Blocks;
};

HeadlessMainQueue& GetHeadlessMainQueue();
// dispatch_async on the main queue.
void DispatchAsyncMain(std::function<void()> block);

// A display link: calls its target once per due refresh of the run loop it is
// added to. frameInterval is the number of 60 Hz refreshes per callback (at
// least 1). A paused link is skipped; an invalidated one is removed from its
// run loop and never fires again.
class HeadlessDisplayLink
{
public:
    explicit HeadlessDisplayLink(std::function<void()> target) : m_Target(std::move(target)) {}

    void SetFrameInterval(int interval) { m_FrameInterval = interval < 1 ? 1 : interval; }
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    // Callbacks made so far.
    uint64_t GetCallbackCount() const { return m_Callbacks; }

    // One callback (the run loop calls it when the link is due).
    void Fire();

private:
    std::function<void()> m_Target;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Valid = true;
    uint64_t m_Callbacks = 0;
};

// The main run loop.
class HeadlessRunLoop
{
public:
    // The clock that paces the display links: stepped, it moves one step
    // before each callback; real, it waits for the refresh the link's
    // interval asks for. Null: links fire on every pass without a clock.
    void SetClock(HeadlessClock* clock) { m_Clock = clock; }

    // performSelector:withObject:afterDelay: with delay 0: runs on the next
    // pass, after the main queue.
    void PerformOnNextPass(std::function<void()> perform);

    // Adds the link (not owned) to the run loop; it stays until invalidated.
    void AddDisplayLink(HeadlessDisplayLink* link);
    // Forgets the link (its owner is about to free it).
    void RemoveDisplayLink(HeadlessDisplayLink* link);

    // Called at the end of each pass with the number of the coming frame
    // (the display-link callbacks made so far): delivers its pending input.
    void SetPendingInputSource(std::function<void(uint64_t frame)> source) { m_PendingInput = std::move(source); }
    // Called at the end of every pass, after the pending input (a run-loop
    // observer before waiting).
    void SetPassObserver(std::function<void()> observer) { m_PassObserver = std::move(observer); }
    // acceptInputForMode:beforeDate: with a date in the past: delivers what
    // input is pending for the coming frame, without waiting.
    void AcceptPendingInput();

    // One pass; false when there was nothing to do (no block, no perform, no
    // valid display link) or the loop was stopped.
    bool RunOnePass();
    // Passes until Stop or until a pass has nothing to do.
    void Run();
    // Ends Run after the current pass (CFRunLoopStop).
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

    // Display-link callbacks made on this run loop.
    uint64_t GetFrameCount() const { return m_Frames; }

private:
    HeadlessClock* m_Clock = nullptr;
    std::vector<std::function<void()>> m_Performs;
    std::vector<HeadlessDisplayLink*> m_Links;
    std::function<void(uint64_t)> m_PendingInput;
    std::function<void()> m_PassObserver;
    uint64_t m_Frames = 0;
    uint64_t m_InputDeliveredFor = UINT64_MAX;
    bool m_Stopped = false;
};

HeadlessRunLoop& GetHeadlessMainRunLoop();
// A fresh main run loop and main queue (tests, and each application run).
void ResetHeadlessMainRunLoop();

// A notification as the default centre posts it: its name, the object that
// posted it and its user information (only the keys that are present).
struct HeadlessNotification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

// The default notification centre: synchronous, observers called in the
// order they were added, on the posting thread (the main thread).
class HeadlessNotificationCenter
{
public:
    using Observer = std::function<void(const HeadlessNotification&)>;
    // An empty name observes every notification. The answer removes it.
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    void Post(const HeadlessNotification& notification);

private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    int m_NextToken = 1;
};

HeadlessNotificationCenter& GetHeadlessNotificationCenter();

// The current assertion handler (NSAssertionHandler's
// handleFailureInMethod:object:file:lineNumber:description:). The default
// prints the failure to standard error and aborts; a handler that returns
// lets the caller go on.
using HeadlessAssertionHandler = void (*)(const char* method, const char* file, int line, const char* description);
// Null puts the default back; the answer is the handler replaced.
HeadlessAssertionHandler SetHeadlessAssertionHandler(HeadlessAssertionHandler handler);
void HeadlessHandleFailure(const char* method, const char* file, int line, const char* description);

// NSLog: one line on standard error (its line end added when the text has
// none).
void HeadlessNSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The application delegate protocol: UIKit's callbacks, each on the main
// thread.
class HeadlessApplicationDelegate
{
public:
    virtual ~HeadlessApplicationDelegate() = default;
    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    // Null for a value not given.
    virtual bool OpenURL(const char* url, const char* sourceApplication, const char* annotation)
    {
        (void)url;
        (void)sourceApplication;
        (void)annotation;
        return false;
    }
};

using HeadlessDelegateFactory = std::unique_ptr<HeadlessApplicationDelegate> (*)();
// Makes a delegate class known by name (NSClassFromString). Main thread,
// before the application starts.
void RegisterHeadlessDelegateClass(const char* name, HeadlessDelegateFactory factory);

// The application object (UIApplication).
class HeadlessUIApplication
{
public:
    static HeadlessUIApplication* Shared();

    HeadlessApplicationDelegate* GetDelegate() const { return m_Delegate.get(); }
    bool IsIgnoringInteractionEvents() const { return m_IgnoringInteraction; }
    void SetIgnoringInteractionEvents(bool ignoring) { m_IgnoringInteraction = ignoring; }
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }
    bool IsActive() const { return m_Active; }

    // The life events the system sends; each reaches the delegate once and
    // only when it changes the state (an active application is not
    // activated again).
    void Activate();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void MemoryWarning();
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);
    // The delegate's WillTerminate, then the main run loop stops. Once.
    void Terminate();
    bool IsTerminated() const { return m_Terminated; }

private:
    friend int HeadlessUIApplicationMain(int, char**, const char*, const char*);
    std::unique_ptr<HeadlessApplicationDelegate> m_Delegate;
    bool m_Active = false;
    bool m_Terminated = false;
    bool m_IgnoringInteraction = false;
    bool m_IdleTimerDisabled = false;
};

// UIApplicationMain: makes the application object and its delegate of the
// class named delegateClassName, sends the launch callbacks, activates the
// application on the run loop's first pass and runs the main run loop until
// it stops. 0 after the run; 1 (logged) when no delegate class has that name
// or launching fails. The principal class name must be null (the default
// application class). The application object lives until the next call.
int HeadlessUIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);
// Lets the application object and its delegate go (before the allocators
// do). Main thread, after HeadlessUIApplicationMain.
void ReleaseHeadlessUIApplication();
