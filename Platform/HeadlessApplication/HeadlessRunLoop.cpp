/*
 * Runs an application's main loop and life cycle on plain C++ objects. HeadlessUIApplicationMain
 * builds the application and its delegate from a registered factory, queues the activation and
 * then runs passes of the main run loop until one has nothing to do or Stop is called. Work
 * arrives through the main queue, performs and display links; life events go to the delegate first
 * and then through the notification centre. The queue and the run loop share one state object that
 * is replaced as a whole, so a stopped loop is followed by a new one, not restarted.
 */
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include "Platform/HeadlessApplication/HeadlessClock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

void HeadlessMainQueue::Post(std::function<void()> block)
{
    // Drain calls its blocks unchecked, and calling an empty std::function throws, so empty ones
    // are turned away here.
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Blocks.push_back(std::move(block));
}

size_t HeadlessMainQueue::Drain()
{
    // The blocks are swapped out under the lock and run without it: a block may itself call Post,
    // which would deadlock on the non-recursive mutex if it were still held. Other threads can
    // also post while a long block runs.
    std::deque<std::function<void()>> blocks;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        blocks.swap(m_Blocks);
    }
    for (std::function<void()>& block : blocks)
        block();
    return blocks.size();
}

bool HeadlessMainQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Blocks.empty();
}

namespace
{
struct HeadlessMainThreadState
{
    HeadlessMainQueue queue;
    HeadlessRunLoop runLoop;
};

// Kept for the whole process (never destroyed at exit): a delegate or a
// link owner let go late still reaches a run loop.
std::unique_ptr<HeadlessMainThreadState>& MainThreadState()
{
    // The static is a plain pointer to a heap-held unique_ptr: no destructor runs for it at exit,
    // yet the reset can still replace what it owns.
    static auto* state = new std::unique_ptr<HeadlessMainThreadState>(std::make_unique<HeadlessMainThreadState>());
    return *state;
}
} // namespace

HeadlessMainQueue& GetHeadlessMainQueue()
{
    return MainThreadState()->queue;
}

void DispatchAsyncMain(std::function<void()> block)
{
    GetHeadlessMainQueue().Post(std::move(block));
}

HeadlessRunLoop& GetHeadlessMainRunLoop()
{
    return MainThreadState()->runLoop;
}

// Blocks, performs and links still waiting in the old state are dropped without running, and
// references got earlier from the two getters are dangling afterwards. The new loop starts at
// frame 0 and not stopped.
void ResetHeadlessMainRunLoop()
{
    MainThreadState() = std::make_unique<HeadlessMainThreadState>();
}

void HeadlessDisplayLink::Fire()
{
    // Counted before the call, so the target already finds its own callback in GetCallbackCount.
    // Pause and validity are not looked at here; RunOnePass tests them first.
    ++m_Callbacks;
    if (m_Target)
        m_Target();
}

void HeadlessRunLoop::PerformOnNextPass(std::function<void()> perform)
{
    if (perform)
        m_Performs.push_back(std::move(perform));
}

void HeadlessRunLoop::AddDisplayLink(HeadlessDisplayLink* link)
{
    // A link added twice is kept once, so it still fires once per pass.
    if (link != nullptr && std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
        m_Links.push_back(link);
}

void HeadlessRunLoop::RemoveDisplayLink(HeadlessDisplayLink* link)
{
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), link), m_Links.end());
}

void HeadlessRunLoop::AcceptPendingInput()
{
    // Each frame's input is delivered once, whether the pump or the pass's
    // end takes it.
    if (!m_PendingInput || m_InputDeliveredFor == m_Frames)
        return;
    // Marked before the source is called, so a source that pumps input again does not get the same
    // frame twice. If the callback of frame 6 pumps, 6 is stored here and the pass's end delivers
    // nothing more. The field starts at UINT64_MAX so that frame 0 counts as undelivered.
    m_InputDeliveredFor = m_Frames;
    m_PendingInput(m_Frames);
}

// Stop is looked at between the steps, not inside the queue or the performs: when a block calls
// it, the remaining blocks and performs still run, but no link fires, no input is delivered and
// the observer is not called.
bool HeadlessRunLoop::RunOnePass()
{
    if (m_Stopped)
        return false;
    // Performs asked for during this pass wait for the next one, and so do
    // links added during it (a new link fires at the next refresh).
    const size_t linkCount = m_Links.size();
    std::vector<std::function<void()>> performs;
    performs.swap(m_Performs);
    bool worked = GetHeadlessMainQueue().Drain() > 0;
    for (std::function<void()>& perform : performs)
    {
        perform();
        worked = true;
    }

    // The list is walked by index: a callback may add or remove a link.
    for (size_t index = 0; index < linkCount && index < m_Links.size() && !m_Stopped; ++index)
    {
        HeadlessDisplayLink* link = m_Links[index];
        if (!link->IsValid() || link->IsPaused())
            continue;
        // Refreshes per second for this link: interval 1 gives 60, interval 2 gives 30, interval 7
        // gives 8 by integer division. SetFrameInterval keeps the divisor at 1 or more.
        if (m_Clock != nullptr)
            m_Clock->BeginFrame(60 / link->GetFrameInterval());
        // Raised before Fire, so the first callback sees frame count 1, and input pumped from
        // inside it is that of frame 1.
        ++m_Frames;
        link->Fire();
        worked = true;
    }
    // Invalidated links are swept out only after the walk. IsValid is read through the pointer, so
    // an owner must call RemoveDisplayLink before freeing a link.
    m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(),
                                 [](const HeadlessDisplayLink* link) { return !link->IsValid(); }),
                  m_Links.end());
    // A paused link, or a perform asked for, keeps the loop alive.
    worked = worked || !m_Links.empty() || !m_Performs.empty();

    if (!m_Stopped)
        AcceptPendingInput();
    if (!m_Stopped && m_PassObserver)
        m_PassObserver();
    return worked && !m_Stopped;
}

void HeadlessRunLoop::Run()
{
    while (RunOnePass())
    {
    }
}

int HeadlessNotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    // Tokens count up from 1 and are not reused, so removing with an old token cannot hit a later
    // observer.
    const int token = m_NextToken++;
    m_Observers.push_back(Entry{token, name, std::move(observer)});
    return token;
}

void HeadlessNotificationCenter::RemoveObserver(int token)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [token](const Entry& entry) { return entry.token == token; }),
                      m_Observers.end());
}

void HeadlessNotificationCenter::Post(const HeadlessNotification& notification)
{
    // Observers added or removed by an observer take effect from the next
    // post.
    const std::vector<Entry> observers = m_Observers;
    for (const Entry& entry : observers)
    {
        if ((entry.name.empty() || entry.name == notification.name) && entry.observer)
            entry.observer(notification);
    }
}

HeadlessNotificationCenter& GetHeadlessNotificationCenter()
{
    static HeadlessNotificationCenter center;
    return center;
}

namespace
{
void DefaultAssertionHandler(const char* method, const char* file, int line, const char* description)
{
    // Null strings are replaced because passing null to %s is undefined.
    std::fprintf(stderr, "*** Assertion failure in %s, %s:%d\n%s\n", method ? method : "?", file ? file : "?", line,
                 description ? description : "");
    std::fflush(stderr);
    std::abort();
}

// Never null, as the setter turns null into the default; HeadlessHandleFailure can therefore call
// it unchecked.
HeadlessAssertionHandler g_AssertionHandler = &DefaultAssertionHandler;
} // namespace

HeadlessAssertionHandler SetHeadlessAssertionHandler(HeadlessAssertionHandler handler)
{
    HeadlessAssertionHandler previous = g_AssertionHandler;
    g_AssertionHandler = handler != nullptr ? handler : &DefaultAssertionHandler;
    return previous;
}

void HeadlessHandleFailure(const char* method, const char* file, int line, const char* description)
{
    g_AssertionHandler(method, file, line, description);
}

void HeadlessNSLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char buffer[1024];
    va_list copy;
    // Formatting uses up an argument list, so the first try works on a copy and leaves the
    // original for a second one.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    std::string text;
    // vsnprintf answers the full length without the terminator: 1023 characters fit the buffer,
    // 1024 do not. For 1024 the text grows to 1025 to take the terminator and is then cut back to
    // 1024. A negative length, an encoding error, leaves the text empty and only a line end is
    // written.
    if (length >= static_cast<int>(sizeof(buffer)))
    {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<size_t>(length));
    }
    else if (length > 0)
    {
        text.assign(buffer, static_cast<size_t>(length));
    }
    va_end(arguments);
    // One line: the line end is added when the text has none.
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

namespace
{
std::map<std::string, HeadlessDelegateFactory>& DelegateClasses()
{
    // Built on first use, so registering from another file's static initialiser works in whatever
    // order those run.
    static std::map<std::string, HeadlessDelegateFactory> classes;
    return classes;
}

std::unique_ptr<HeadlessUIApplication>& SharedApplication()
{
    static std::unique_ptr<HeadlessUIApplication> application;
    return application;
}
} // namespace

void RegisterHeadlessDelegateClass(const char* name, HeadlessDelegateFactory factory)
{
    // Registering a name again replaces its factory.
    if (name != nullptr)
        DelegateClasses()[name] = factory;
}

HeadlessUIApplication* HeadlessUIApplication::Shared()
{
    return SharedApplication().get();
}

namespace
{
// UIKit's notice of a life event, after the delegate heard it; its object
// is the application.
void PostHeadlessLifeNotification(const char* name)
{
    HeadlessNotification notification;
    notification.name = name;
    notification.object = HeadlessUIApplication::Shared();
    GetHeadlessNotificationCenter().Post(notification);
}
} // namespace

void HeadlessUIApplication::Activate()
{
    if (m_Active || m_Terminated)
        return;
    // The state changes before the delegate is called, so IsActive is already true inside the
    // callback and a nested Activate returns at once.
    m_Active = true;
    m_Delegate->DidBecomeActive();
    PostHeadlessLifeNotification("UIApplicationDidBecomeActiveNotification");
}

void HeadlessUIApplication::ResignActive()
{
    if (!m_Active || m_Terminated)
        return;
    m_Active = false;
    m_Delegate->WillResignActive();
    PostHeadlessLifeNotification("UIApplicationWillResignActiveNotification");
}

void HeadlessUIApplication::EnterBackground()
{
    // No background state is kept and m_Active is left alone: until termination, every call
    // reaches the delegate.
    if (m_Terminated)
        return;
    m_Delegate->DidEnterBackground();
    PostHeadlessLifeNotification("UIApplicationDidEnterBackgroundNotification");
}

void HeadlessUIApplication::EnterForeground()
{
    if (m_Terminated)
        return;
    m_Delegate->WillEnterForeground();
    PostHeadlessLifeNotification("UIApplicationWillEnterForegroundNotification");
}

void HeadlessUIApplication::MemoryWarning()
{
    if (m_Terminated)
        return;
    m_Delegate->DidReceiveMemoryWarning();
    PostHeadlessLifeNotification("UIApplicationDidReceiveMemoryWarningNotification");
}

bool HeadlessUIApplication::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    return !m_Terminated && url != nullptr && m_Delegate->OpenURL(url, sourceApplication, annotation);
}

void HeadlessUIApplication::Terminate()
{
    if (m_Terminated)
        return;
    // Set first, so a Terminate made from WillTerminate or an observer does nothing. The loop is
    // stopped last, after both have been told.
    m_Terminated = true;
    m_Delegate->WillTerminate();
    PostHeadlessLifeNotification("UIApplicationWillTerminateNotification");
    GetHeadlessMainRunLoop().Stop();
}

int HeadlessUIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    (void)argc;
    (void)argv;
    if (principalClassName != nullptr)
    {
        HeadlessNSLog("Unable to instantiate the UIApplication subclass instance. No class named %s is loaded.",
                      principalClassName);
        return 1;
    }
    const auto found = DelegateClasses().find(delegateClassName != nullptr ? delegateClassName : "");
    if (found == DelegateClasses().end() || found->second == nullptr)
    {
        HeadlessNSLog("Unable to instantiate the UIApplication delegate instance. No class named %s is loaded.",
                      delegateClassName != nullptr ? delegateClassName : "(null)");
        return 1;
    }
    // Replaces, and so destroys, the application of an earlier run with its delegate. It is in
    // place before the factory is called, so Shared() already answers the new object there, though
    // its delegate is still null.
    SharedApplication() = std::make_unique<HeadlessUIApplication>();
    HeadlessUIApplication& application = *SharedApplication();
    application.m_Delegate = found->second();
    if (application.m_Delegate == nullptr)
        return 1;
    // A false from WillFinishLaunching skips DidFinishLaunching. After a failed launch the
    // application object stays until it is released or replaced.
    if (!application.m_Delegate->WillFinishLaunching() || !application.m_Delegate->DidFinishLaunching())
        return 1;
    PostHeadlessLifeNotification("UIApplicationDidFinishLaunchingNotification");
    // The application becomes active once the run loop runs.
    DispatchAsyncMain([&application]() { application.Activate(); });
    // Returns at once if the loop was already stopped, since Stop is not undone; a second run in
    // the process needs ResetHeadlessMainRunLoop before it.
    GetHeadlessMainRunLoop().Run();
    return 0;
}

void ReleaseHeadlessUIApplication()
{
    // unique_ptr clears its pointer before deleting, so Shared() is already null while the
    // delegate's destructor runs.
    SharedApplication().reset();
}
