/*
 * Plays media clips over MediaDecoder, with the queues, timers, URLs and observer lists that
 * playback needs. A URLAsset opens decoders, a MutableComposition stretches the asset's duration,
 * and a PlayerItem prepares its own decoder on the default global queue, then announces its status
 * through DispatchMain. Time moves only when a caller drives it: Player::AdvancePlayback settles a
 * pending seek, sets the item's time and feeds the audio taps. Video is pulled instead:
 * PlayerItemVideoOutput maps an item time to a clip time and has the item decode that frame.
 * Queues, the timer clock and the main dispatcher are process-wide state.
 */
#include "Platform/AVFoundation/AVFoundation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <deque>
#include <set>

namespace avf
{
const char* const AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const AVPlayerItemPlaybackStalledNotification = "AVPlayerItemPlaybackStalledNotification";
const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";
const char* const AVAudioTimePitchAlgorithmTimeDomain = "TimeDomain";
const char* const AVAudioTimePitchAlgorithmVarispeed = "Varispeed";

// ---------------------------------------------------------------------------
// Global queues

namespace
{
// A block queue with four workers, started by the first Post. Blocks are taken in the order they
// were posted but can overlap or finish out of order, so callers can't rely on one block ending
// before the next begins.
class GlobalQueue
{
public:
    // The process's end: the workers finish what is queued and are joined.
    ~GlobalQueue() { Shutdown(); }

    void Post(std::function<void()> block)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Workers.empty())
        {
            // Once a Shutdown has completed, a later Post builds a new set of workers. The flag
            // has to be cleared first, or they would leave as soon as they found the queue empty.
            m_Stopping = false;
            for (int i = 0; i < 4; ++i)
                m_Workers.emplace_back([this] { Work(); });
        }
        m_Blocks.push_back(std::move(block));
        m_Wake.notify_one();
    }

    void Shutdown()
    {
        std::vector<std::thread> workers;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            m_Wake.notify_all();
            // The threads are taken out under the lock but joined outside it, because each worker
            // needs m_Mutex to drain the queue and leave. A second Shutdown finds no threads and
            // returns at once.
            workers.swap(m_Workers);
        }
        for (std::thread& worker : workers)
            worker.join();
    }

private:
    void Work()
    {
        for (;;)
        {
            std::function<void()> block;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // Being told to stop only ends the wait. A worker returns when the queue is empty
                // as well, so blocks posted before Shutdown still run.
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Blocks.empty(); });
                if (m_Blocks.empty())
                    return;
                block = std::move(m_Blocks.front());
                m_Blocks.pop_front();
            }
            // Runs without the lock, so a block can post to this same queue and the other workers
            // can go on taking blocks.
            block();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Blocks;
    std::vector<std::thread> m_Workers;
    bool m_Stopping = false;
};

// The priority's numeric value is the index, so QueuePriority must keep its values within 0 to 2.
// The array is built on first use and its destructors join the workers when the process ends.
GlobalQueue& GetGlobalQueue(QueuePriority priority)
{
    static GlobalQueue queues[3];
    return queues[static_cast<int>(priority)];
}

std::atomic<void (*)(std::function<void()>)> s_MainDispatcher{nullptr};
} // namespace

void DispatchGlobal(QueuePriority priority, std::function<void()> block)
{
    GetGlobalQueue(priority).Post(std::move(block));
}

void ShutdownGlobalQueues()
{
    // A block of one queue may post to another (a reader waiting on the
    // loader's queue): the low and default queues go first.
    GetGlobalQueue(QueuePriority::kLow).Shutdown();
    GetGlobalQueue(QueuePriority::kDefault).Shutdown();
    GetGlobalQueue(QueuePriority::kHigh).Shutdown();
}

void SetMainQueueDispatcher(void (*dispatcher)(std::function<void()> block))
{
    s_MainDispatcher.store(dispatcher);
}

// Without a dispatcher the block runs right here on the calling thread, before this returns.
// Callers should therefore hold no lock that the block takes.
void DispatchMain(std::function<void()> block)
{
    if (auto dispatcher = s_MainDispatcher.load())
        dispatcher(std::move(block));
    else
        block();
}

// ---------------------------------------------------------------------------
// Timers

struct TimerCore
{
    uint64_t interval = 0;
    std::function<void()> handler;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> cancelled{false};
    bool resumed = false;
    double nextDue = 0.0;
};

namespace
{
std::mutex s_TimerMutex;
bool s_SteppedTimers = false;
double s_TimerClock = 0.0;
std::vector<std::shared_ptr<TimerCore>> s_SteppedCores;
std::atomic<int> s_LiveTimers{0};
} // namespace

DispatchTimer::DispatchTimer(uint64_t intervalNanoseconds, uint64_t leewayNanoseconds, std::function<void()> handler)
    : m_Core(std::make_shared<TimerCore>())
{
    (void)leewayNanoseconds;
    // A zero interval would never move nextDue forward, and the catch-up loop in AdvanceTimerClock
    // would not end, so one nanosecond is the least.
    m_Core->interval = intervalNanoseconds == 0 ? 1 : intervalNanoseconds;
    m_Core->handler = std::move(handler);
}

DispatchTimer::~DispatchTimer()
{
    Cancel();
    if (m_Thread.joinable())
    {
        // The handler may destroy its own timer. A thread can't join itself, so it is detached and
        // finishes on the core it captured. From another thread the join waits for a running
        // handler to return.
        if (m_Thread.get_id() == std::this_thread::get_id())
            m_Thread.detach();
        else
            m_Thread.join();
    }
}

bool DispatchTimer::IsCancelled() const
{
    return m_Core->cancelled.load(std::memory_order_acquire);
}

// Starts the timer at most once: a second call, or one after Cancel, does nothing. The clock mode
// at this moment decides whether the timer gets a thread or joins the stepped list, and a later
// change of mode does not move it.
void DispatchTimer::Resume()
{
    std::shared_ptr<TimerCore> core = m_Core;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (core->resumed || core->cancelled.load())
            return;
        core->resumed = true;
    }
    s_LiveTimers.fetch_add(1);
    std::lock_guard<std::mutex> lock(s_TimerMutex);
    if (s_SteppedTimers)
    {
        // Starts at once: the first firing is due now.
        core->nextDue = s_TimerClock;
        s_SteppedCores.push_back(core);
        return;
    }
    m_Thread = std::thread([core] {
        const auto interval = std::chrono::nanoseconds(core->interval);
        bool first = true;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(core->mutex);
                // The first pass skips the wait, so the handler fires at once. After that the
                // interval is counted from the end of one call to the start of the next, so a slow
                // handler delays later firings and never overlaps itself.
                if (!first && core->wake.wait_for(lock, interval, [&] { return core->cancelled.load(); }))
                    return;
                if (core->cancelled.load())
                    return;
            }
            first = false;
            // Called with no lock held, which lets the handler call Cancel on its own timer.
            core->handler();
        }
    });
}

void DispatchTimer::Cancel()
{
    std::shared_ptr<TimerCore> core = m_Core;
    bool wasLive = false;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        // Read under the core's mutex before the flag is set, so repeated calls lower the live
        // count only once, and a timer that was never resumed does not lower it.
        wasLive = core->resumed && !core->cancelled.load();
        // Setting the flag under the mutex keeps the timer thread from missing the wake between
        // testing the flag and going to sleep. Cancel does not wait for a handler that is already
        // running; the destructor does.
        core->cancelled.store(true, std::memory_order_release);
        core->wake.notify_all();
    }
    if (wasLive)
        s_LiveTimers.fetch_sub(1);
    std::lock_guard<std::mutex> lock(s_TimerMutex);
    s_SteppedCores.erase(std::remove(s_SteppedCores.begin(), s_SteppedCores.end(), core), s_SteppedCores.end());
}

// Chooses the mode for timers resumed from now on and puts the stepped clock back to zero.
void SetSteppedTimerClock(bool stepped)
{
    std::lock_guard<std::mutex> lock(s_TimerMutex);
    s_SteppedTimers = stepped;
    s_TimerClock = 0.0;
}

bool IsSteppedTimerClock()
{
    std::lock_guard<std::mutex> lock(s_TimerMutex);
    return s_SteppedTimers;
}

// Moves the stepped clock and fires what has come due, on the calling thread. A 100 ms timer
// resumed at 0 and advanced by 0.25 s fires for 0, 0.1 and 0.2, and is next due at 0.3. Each timer
// catches up fully before the next one starts, so firings of different timers are not interleaved
// by time.
void AdvanceTimerClock(double seconds)
{
    double now;
    std::vector<std::shared_ptr<TimerCore>> cores;
    {
        std::lock_guard<std::mutex> lock(s_TimerMutex);
        s_TimerClock += seconds;
        now = s_TimerClock;
        // Works on a copy so that handlers can resume or cancel timers without deadlock. A timer
        // added by a handler waits for the next advance.
        cores = s_SteppedCores;
    }
    for (const std::shared_ptr<TimerCore>& core : cores)
    {
        const double interval = static_cast<double>(core->interval) * 1e-9;
        // The extra nanosecond absorbs the rounding that builds up in repeated additions of the
        // interval. The cancelled flag is tested before each firing, so a handler that cancels its
        // timer also ends the catch-up.
        while (!core->cancelled.load() && core->nextDue <= now + 1e-9)
        {
            core->nextDue += interval;
            core->handler();
        }
    }
}

int GetLiveTimerCount()
{
    return s_LiveTimers.load();
}

// ---------------------------------------------------------------------------
// URLs

namespace
{
bool IsURLCharacter(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    // strchr also matches the terminating zero of its string, so a zero byte has to be turned away
    // separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns the text before the first colon if it starts with a letter and holds only letters,
// digits, plus, minus and dot. Anything else gives an empty scheme, so "a/b:c" has none because
// the slash comes first.
std::string ParseScheme(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::string();
    for (size_t i = 1; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return text.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
    }
    return std::string();
}
} // namespace

// Turns "a%20b" into "a b". A percent sign without two hex digits after it, as in "a%2", gives
// false and leaves in out what was decoded up to there.
bool RemovePercentEscapes(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Gives null for text with a character outside the URL set or a malformed escape, so a space must
// arrive as %20. Empty text passes and yields a URL with an empty path.
std::shared_ptr<URL> URLWithString(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!IsURLCharacter(c))
            return nullptr;
        if (c == '%' && (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0))
            return nullptr;
    }
    auto url = std::make_shared<URL>();
    url->absoluteString = text;
    url->scheme = ParseScheme(text);
    if (!url->scheme.empty())
    {
        std::string rest = text.substr(url->scheme.size() + 1);
        if (rest.compare(0, 2, "//") == 0)
        {
            const size_t slash = rest.find('/', 2);
            rest = slash == std::string::npos ? std::string() : rest.substr(slash);
        }
        const size_t query = rest.find_first_of("?#");
        if (query != std::string::npos)
            rest.resize(query);
        RemovePercentEscapes(rest, url->path);
        url->isFile = url->scheme == "file";
    }
    else
    {
        // Text without a scheme is taken as a path in full, query characters included. OpenDecoder
        // then opens it as a local file.
        RemovePercentEscapes(text, url->path);
    }
    return url;
}

// The percent sign is not in the list of kept characters, so it becomes %25 and text that is
// already escaped is escaped again. Pass raw text only.
std::string AddPercentEscapes(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr)
        {
            if (c != 0)
            {
                out += static_cast<char>(c);
                continue;
            }
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::shared_ptr<URL> FileURLWithPath(const std::string& path)
{
    std::string escaped = AddPercentEscapes(path);
    // '#' and '?' belong to the path of a file URL.
    std::string safe;
    for (char c : escaped)
    {
        if (c == '#')
            safe += "%23";
        else if (c == '?')
            safe += "%3F";
        else
            safe += c;
    }
    auto url = std::make_shared<URL>();
    url->absoluteString = "file://" + safe;
    url->scheme = "file";
    url->path = path;
    url->isFile = true;
    return url;
}

// ---------------------------------------------------------------------------
// Observation and notifications

void Observable::AddObserver(KeyValueObserver* observer, const std::string& keyPath, int options, void* context)
{
    {
        std::lock_guard<std::mutex> lock(m_ObserversMutex);
        m_Observers.push_back({observer, keyPath, context});
    }
    // Bit 4 of the options asks for the present value right away. The call is made after the lock
    // is released, so the observer can add or remove observers from inside it.
    if (options & 4)
        observer->ObserveValue(keyPath, this, CurrentValue(keyPath), context);
}

// Drops every entry of this observer for the key path, whatever context each was added with.
void Observable::RemoveObserver(KeyValueObserver* observer, const std::string& keyPath)
{
    std::lock_guard<std::mutex> lock(m_ObserversMutex);
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [&](const Entry& e) { return e.observer == observer && e.keyPath == keyPath; }),
                      m_Observers.end());
}

void Observable::NotifyObservers(const std::string& keyPath)
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(m_ObserversMutex);
        // Observers are called from a copy, without the lock, so they can change the list while it
        // is walked. The value is read once, and all of them receive the same change.
        entries = m_Observers;
    }
    const KeyValueChange change = CurrentValue(keyPath);
    for (const Entry& e : entries)
    {
        if (e.keyPath != keyPath)
            continue;
        // Skip an observer removed by an earlier one.
        bool present = false;
        {
            std::lock_guard<std::mutex> lock(m_ObserversMutex);
            for (const Entry& now : m_Observers)
                present |= now.observer == e.observer && now.keyPath == keyPath;
        }
        if (present)
            e.observer->ObserveValue(keyPath, this, change, e.context);
    }
}

int NotificationSource::AddObserver(const std::string& name, std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_NotifyMutex);
    const int token = m_NextToken++;
    m_Entries.push_back({token, name, std::move(handler)});
    return token;
}

void NotificationSource::RemoveObserver(int token)
{
    std::lock_guard<std::mutex> lock(m_NotifyMutex);
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.token == token; }), m_Entries.end());
}

// Handlers run on the posting thread from a copy of the list, so they can add or remove entries.
// One removed during a post still runs in that post if its turn was yet to come.
void NotificationSource::Post(const std::string& name)
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(m_NotifyMutex);
        entries = m_Entries;
    }
    for (const Entry& e : entries)
        if (e.name == name)
            e.handler();
}

// ---------------------------------------------------------------------------
// Assets

namespace
{
std::atomic<int> s_TracksFailures{0};

bool TakeTracksFailure()
{
    int n = s_TracksFailures.load();
    while (n > 0)
    {
        // A failed exchange reloads n, so the loop tests the fresh count. With a count of 1 and
        // two threads asking, just one of them gets true.
        if (s_TracksFailures.compare_exchange_weak(n, n - 1))
            return true;
    }
    return false;
}

// The resource loader's road for a custom scheme: the content information
// first, then byte ranges of at least 1 MiB read ahead.
class ResourceReader
{
public:
    // The loader is kept by reference, so it must outlive this reader and any decoder that reads
    // through it.
    ResourceReader(std::shared_ptr<URL> url, AssetResourceLoader& loader) : m_URL(std::move(url)), m_Loader(loader) {}

    bool AskSize(uint64_t& size)
    {
        AssetResourceLoadingRequest request;
        request.url = m_URL;
        request.contentInformationRequest = std::make_unique<ContentInformationRequest>();
        bool finished = false;
        if (!m_Loader.Ask(request, finished))
            return false;
        size = request.contentInformationRequest->contentLength;
        return true;
    }

    // Returns the bytes copied, 0 when the loader answered without data and -1 when it declined. A
    // read across the end of the cache is short: with 1,048,576 bytes cached from 0, a read of
    // 4096 at 1,048,000 returns 576, and the caller asks again for the rest.
    int64_t Read(uint64_t offset, uint8_t* destination, size_t count)
    {
        if (offset < m_CacheOffset || offset >= m_CacheOffset + m_Cache.size())
        {
            AssetResourceLoadingRequest request;
            request.url = m_URL;
            request.dataRequest = std::make_unique<DataRequest>();
            request.dataRequest->requestedOffset = static_cast<int64_t>(offset);
            request.dataRequest->requestedLength = static_cast<int64_t>(std::max<size_t>(count, 1u << 20));
            bool finished = false;
            const bool answered = m_Loader.Ask(request, finished);
            // The old block is replaced, not extended, so jumping back and forth between distant
            // offsets asks the loader each time. Bytes received are used even if the request was
            // declined.
            m_Cache = request.dataRequest->GetReceived();
            m_CacheOffset = offset;
            if (m_Cache.empty())
                return answered ? 0 : -1;
        }
        const size_t from = static_cast<size_t>(offset - m_CacheOffset);
        const size_t n = std::min(count, m_Cache.size() - from);
        std::memcpy(destination, m_Cache.data() + from, n);
        return static_cast<int64_t>(n);
    }

private:
    std::shared_ptr<URL> m_URL;
    AssetResourceLoader& m_Loader;
    std::vector<uint8_t> m_Cache;
    uint64_t m_CacheOffset = 0;
};
} // namespace

void SetTracksLoadFailuresForTests(int count)
{
    s_TracksFailures.store(count);
}

namespace
{
std::mutex s_StandInNetworkMutex;
std::function<std::string(const URL&)> s_StandInNetwork;

bool IsStandInNetworkScheme(const std::string& scheme)
{
    std::string lower = scheme;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "http" || lower == "https";
}
} // namespace

// For http and https URLs the function returns the path of a local file to open, or an empty
// string for a host that can't be reached. OpenDecoder calls it with the mutex held, so it must
// not call back here.
void SetNetworkForTests(std::function<std::string(const URL& url)> network)
{
    std::lock_guard<std::mutex> lock(s_StandInNetworkMutex);
    s_StandInNetwork = std::move(network);
}

std::shared_ptr<URLAsset> URLAsset::Make(std::shared_ptr<URL> url, bool preferPreciseDuration)
{
    (void)preferPreciseDuration;
    if (!url)
        return nullptr;
    std::shared_ptr<URLAsset> asset(new URLAsset());
    asset->m_URL = std::move(url);
    asset->m_ResourceLoader = std::make_shared<AssetResourceLoader>();
    return asset;
}

URLAsset::~URLAsset()
{
    // The thread uses this object through a raw pointer, so the destructor waits for it. If the
    // completion dropped the last reference, the destructor runs on that very thread, which can
    // only be detached.
    if (m_LoadThread.joinable())
    {
        if (m_LoadThread.get_id() == std::this_thread::get_id())
            m_LoadThread.detach();
        else
            m_LoadThread.join();
    }
}

// Each call opens a separate decoder, so loading, video and audio taps don't disturb each other's
// position. Files and scheme-less URLs open by path, http and https go through the network
// function, and other schemes read through the resource loader's delegate. On that last route the
// call blocks until the delegate answers.
std::unique_ptr<MediaDecoder> URLAsset::OpenDecoder(std::string* error)
{
    if (m_URL->isFile || m_URL->scheme.empty())
        return MediaDecoder::Open(m_URL->path, nullptr, 0, error);
    if (IsStandInNetworkScheme(m_URL->scheme))
    {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(s_StandInNetworkMutex);
            if (s_StandInNetwork)
                path = s_StandInNetwork(*m_URL);
        }
        if (path.empty())
        {
            if (error)
                *error = "A server with the specified hostname could not be found.";
            return nullptr;
        }
        return MediaDecoder::Open(path, nullptr, 0, error);
    }
    auto reader = std::make_shared<ResourceReader>(m_URL, *m_ResourceLoader);
    uint64_t size = 0;
    if (!reader->AskSize(size))
    {
        if (error)
            *error = "The resource loader declined the content information request.";
        return nullptr;
    }
    return MediaDecoder::Open(m_URL->absoluteString,
                              [reader](uint64_t offset, uint8_t* destination, size_t count) { return reader->Read(offset, destination, count); },
                              size, error);
}

void URLAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    // One load runs at a time: a second call blocks until the first load and its completion have
    // ended. For that reason it must not be made from inside a completion, which runs on the load
    // thread.
    if (m_LoadThread.joinable())
        m_LoadThread.join();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Marked before the thread starts, so a status asked for right after this call is already
        // loading or later.
        for (const std::string& key : keys)
            m_KeyStatus[key] = AVKeyValueStatusLoading;
    }
    m_LoadThread = std::thread([this, keys, completion = std::move(completion)] {
        Load(keys);
        completion();
    });
}

void URLAsset::Load(std::vector<std::string> keys)
{
    std::string error;
    // Opened before the lock is taken, because it may wait on the loader while others ask for
    // status. The tracks, duration and statuses are then published under one lock, so whoever sees
    // a key as loaded also sees its values.
    std::unique_ptr<MediaDecoder> decoder = OpenDecoder(&error);
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (decoder)
    {
        m_Tracks = decoder->GetProperties().tracks;
        m_Duration = decoder->GetProperties().duration;
        m_Playable = decoder->GetProperties().playable;
    }
    for (const std::string& key : keys)
    {
        AVKeyValueStatus status = decoder ? AVKeyValueStatusLoaded : AVKeyValueStatusFailed;
        // A planned failure is used up only by a load that asks for "tracks", and it changes that
        // key alone.
        if (key == "tracks" && TakeTracksFailure())
            status = AVKeyValueStatusFailed;
        m_KeyStatus[key] = status;
    }
}

AVKeyValueStatus URLAsset::StatusOfValue(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_KeyStatus.find(key);
    return it == m_KeyStatus.end() ? AVKeyValueStatusUnknown : it->second;
}

bool URLAsset::IsPlayable() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Playable;
}

CMTime URLAsset::GetDuration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Duration;
}

std::vector<std::shared_ptr<AssetTrack>> URLAsset::GetTracks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tracks;
}

std::vector<std::shared_ptr<AssetTrack>> URLAsset::TracksWithMediaType(const char* mediaType) const
{
    std::vector<std::shared_ptr<AssetTrack>> result;
    for (const auto& track : GetTracks())
        if (track->mediaType == mediaType)
            result.push_back(track);
    return result;
}

// ---------------------------------------------------------------------------
// Resource loading

void DataRequest::RespondWithData(const std::shared_ptr<Data>& data)
{
    if (!data)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    // With keepReceived off the bytes are dropped, but the byte and response counts still grow.
    if (keepReceived)
        m_Received.insert(m_Received.end(), bytes, bytes + data->length());
    m_ReceivedBytes += data->length();
    ++m_Responses;
}

void AssetResourceLoader::SetDelegate(std::weak_ptr<AssetResourceLoaderDelegate> delegate, QueuePriority queue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = std::move(delegate);
    m_Queue = queue;
    m_HasDelegate = true;
}

void AssetResourceLoader::ClearDelegate()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate.reset();
    m_HasDelegate = false;
}

// Puts the request to the delegate on its queue and blocks until it returns. The request belongs
// to the caller, so the delegate has to fill it in before returning. A caller that is itself a
// worker of that queue occupies one of its four threads while it waits. False means no delegate,
// or a delegate that declined.
bool AssetResourceLoader::Ask(AssetResourceLoadingRequest& request, bool& finished)
{
    std::shared_ptr<AssetResourceLoaderDelegate> delegate;
    QueuePriority queue;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_HasDelegate)
            return false;
        delegate = m_Delegate.lock();
        queue = m_Queue;
    }
    if (!delegate)
        return false;
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false, result = false;
    DispatchGlobal(queue, [&] {
        const bool r = delegate->ShouldWaitForLoadingOfRequestedResource(*this, request);
        // Held through the notify: the mutex and condition live on the waiting caller's stack, and
        // the caller can't return and destroy them until this lock is released.
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        answered = true;
        done.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return answered; });
    finished = request.IsFinished();
    return result;
}

// ---------------------------------------------------------------------------
// Composition

void MutableComposition::InsertAsset(const std::shared_ptr<URLAsset>& asset)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Asset = asset;
    // The duration is copied now, so the asset should have loaded its duration first; a later load
    // does not update it.
    m_Duration = asset ? asset->GetDuration() : kCMTimeZero;
}

void MutableComposition::ScaleWholeRange(CMTime duration)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (CMTIME_IS_VALID(duration))
        m_Duration = duration;
}

CMTime MutableComposition::GetDuration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Duration;
}

std::vector<std::shared_ptr<AssetTrack>> MutableComposition::GetTracks() const
{
    return m_Asset ? m_Asset->GetTracks() : std::vector<std::shared_ptr<AssetTrack>>();
}

std::vector<std::shared_ptr<AssetTrack>> MutableComposition::TracksWithMediaType(const char* mediaType) const
{
    return m_Asset ? m_Asset->TracksWithMediaType(mediaType) : std::vector<std::shared_ptr<AssetTrack>>();
}

// Clip seconds per composition second: a 10 s clip scaled to 5 s gives 2, so item time 3 s shows
// clip second 6. A scaled duration that is not above zero, NaN included, gives 1.
double MutableComposition::GetScale() const
{
    const double whole = m_Asset ? CMTimeGetSeconds(m_Asset->GetDuration()) : 0.0;
    const double scaled = CMTimeGetSeconds(GetDuration());
    return scaled > 0.0 ? whole / scaled : 1.0;
}

// ---------------------------------------------------------------------------
// Player items

PlayerItem::PlayerItem(std::shared_ptr<MutableComposition> composition) : m_Composition(std::move(composition))
{
    // Tracks are listed once, at construction. An asset that loads its tracks afterwards does not
    // add them here.
    for (const auto& track : m_Composition->GetTracks())
        m_Tracks.push_back({track, true});
}

PlayerItem::~PlayerItem() = default;

std::shared_ptr<PlayerItem> PlayerItem::WithAsset(const std::shared_ptr<URLAsset>& asset)
{
    auto composition = std::make_shared<MutableComposition>();
    composition->InsertAsset(asset);
    return std::make_shared<PlayerItem>(std::move(composition));
}

std::string PlayerItem::GetErrorDescription() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

void PlayerItem::AddOutput(const std::shared_ptr<PlayerItemVideoOutput>& output)
{
    {
        std::lock_guard<std::mutex> lock(output->m_Mutex);
        output->m_Item = weak_from_this();
        // No frame shown from time zero on has index -1, so the first query after attaching
        // reports a new frame.
        output->m_LastCopiedFrame = -1;
    }
    m_Outputs.push_back(output);
}

void PlayerItem::RemoveOutput(const std::shared_ptr<PlayerItemVideoOutput>& output)
{
    auto it = std::find(m_Outputs.begin(), m_Outputs.end(), output);
    if (it == m_Outputs.end())
        return;
    {
        std::lock_guard<std::mutex> lock(output->m_Mutex);
        output->m_Item.reset();
    }
    m_Outputs.erase(it);
}

void PlayerItem::SetAudioTimePitchAlgorithm(const std::string& algorithm)
{
    // Algorithms are only recorded in order; RenderAudio does not consult them.
    m_TimePitchHistory.push_back(algorithm);
}

CMTime PlayerItem::GetCurrentTime() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CurrentTime;
}

void PlayerItem::SetTime(CMTime compositionTime)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_CurrentTime = compositionTime;
}

bool PlayerItem::CanStepForward() const
{
    return m_Status.load() == AVPlayerItemStatusReadyToPlay;
}

void PlayerItem::StepByCount(int count)
{
    const auto videos = m_Composition->TracksWithMediaType(AVMediaTypeVideo);
    if (videos.empty() || videos[0]->nominalFrameRate <= 0.0f)
        return;
    // One frame is a step in clip time and must be divided by the scale to get item time. At 25
    // frames a second and scale 2, one frame is 0.04 s of clip and 0.02 s of item time. A negative
    // count steps back.
    const double step = count / static_cast<double>(videos[0]->nominalFrameRate) / m_Composition->GetScale();
    const CMTime now = GetCurrentTime();
    const int32_t scale = videos[0]->naturalTimeScale > 0 ? videos[0]->naturalTimeScale : 600;
    SetTime(CMTimeMakeWithSeconds(CMTimeGetSeconds(now) + step, scale));
}

// Decoding state for one audio tap, kept between calls to RenderAudio. planePointers point into
// planes, so planes must not be resized once the pointers have been taken.
struct PlayerItem::AudioRender
{
    AudioProcessingTap* tap = nullptr;
    std::unique_ptr<MediaDecoder> decoder;
    uint32_t channels = 0;
    double sampleRate = 0.0;
    // Sample frames of played time not yet decoded, fraction included.
    double owed = 0.0;
    std::vector<std::vector<float>> planes;
    std::vector<float*> planePointers;
    std::vector<AudioTapBuffer> buffers;
    // The block the source hands the tap.
    uint32_t blockFrames = 0;
    double blockStart = 0.0;
};

namespace
{
constexpr uint32_t kAudioBlockFrames = 4096;

// The frame shown at a clip time, without leaving 64 bits for hostile times.
int64_t ShownFrameIndex(double clipSeconds, double frameRate)
{
    // The small addition keeps a time on a frame boundary from falling to the frame before: 0.29 s
    // at 100 frames a second computes as slightly under 29 and would otherwise give 28.
    const double index = std::floor(clipSeconds * frameRate + 1e-6);
    // Written as a negation so that NaN lands here too and gives 0. Converting a double outside
    // the 64-bit range is undefined, so huge values are replaced by half the limit.
    if (!(index > -9.0e18))
        return index != index ? 0 : INT64_MIN / 2;
    return index > 9.0e18 ? INT64_MAX / 2 : static_cast<int64_t>(index);
}
} // namespace

void PlayerItem::RenderAudio(double seconds)
{
    if (!m_AudioMix || !(seconds > 0.0))
        return;
    for (const AudioMixInputParameters& parameters : m_AudioMix->inputParameters)
    {
        if (!parameters.audioTapProcessor)
            continue;
        std::shared_ptr<AudioRender> render;
        for (const auto& existing : m_AudioRenders)
            if (existing->tap == parameters.audioTapProcessor)
                render = existing;
        if (!render)
        {
            render = std::make_shared<AudioRender>();
            render->tap = parameters.audioTapProcessor;
            // Stored before the checks below, so a tap whose track or decoder can't be had is
            // remembered without a decoder and skipped from then on, not retried on each advance.
            m_AudioRenders.push_back(render);
            std::shared_ptr<AssetTrack> track;
            for (const auto& t : m_Composition->TracksWithMediaType(AVMediaTypeAudio))
                if (t->trackID == parameters.trackID)
                    track = t;
            const std::shared_ptr<URLAsset>& asset = m_Composition->GetSourceAsset();
            if (!track || !asset || track->formatDescriptions.empty())
                continue;
            render->decoder = asset->OpenDecoder(nullptr);
            if (!render->decoder || !render->decoder->SelectAudioStream(track->streamIndex))
            {
                render->decoder.reset();
                continue;
            }
            render->channels = track->formatDescriptions[0].channelsPerFrame;
            render->sampleRate = track->formatDescriptions[0].sampleRate;
            render->planes.assign(render->channels, std::vector<float>(kAudioBlockFrames));
            for (auto& plane : render->planes)
                render->planePointers.push_back(plane.data());
            render->buffers.resize(render->channels);
            render->tap->Prepare(kAudioBlockFrames, render->channels);
        }
        if (!render->decoder)
            continue;
        // At 44,100 Hz a step of 1/64 s owes 689.0625 frames: 689 are decoded and 0.0625 is
        // carried over, so short steps don't drift from the played time. A step of 0.1 s owes
        // 4410, decoded as 4096 and then 314 if the decoder fills each request.
        render->owed += seconds * render->sampleRate;
        while (render->owed >= 1.0)
        {
            const uint32_t want = static_cast<uint32_t>(std::min<double>(render->owed, kAudioBlockFrames));
            double start = 0.0;
            const uint32_t got = render->decoder->DecodeAudio(render->planePointers.data(), render->channels, want, start);
            if (got == 0)
            {
                // When the decoder has nothing more the debt is dropped, or it would keep growing
                // with every advance.
                render->owed = 0.0;
                break;
            }
            render->owed -= got;
            render->blockFrames = got;
            render->blockStart = start;
            for (uint32_t c = 0; c < render->channels; ++c)
                render->buffers[c] = {render->planePointers[c], got * static_cast<uint32_t>(sizeof(float))};
            uint32_t framesOut = 0;
            AudioRender* raw = render.get();
            // The tap pulls its source through this callback, which captures nothing and so gets
            // the render state as its data pointer. The samples are in place already; the callback
            // supplies the block's time range, starting at the time the decoder reported.
            render->tap->Process(got, render->buffers.data(), render->channels,
                                 [](void* data, AudioTapBuffer* buffers, uint32_t count, CMTime& rangeStart, CMTime& rangeDuration) {
                                     auto* block = static_cast<AudioRender*>(data);
                                     // The decoded block is in the buffers already.
                                     (void)buffers;
                                     (void)count;
                                     const int32_t rate = static_cast<int32_t>(block->sampleRate);
                                     rangeStart = CMTimeMakeWithSeconds(block->blockStart, rate);
                                     rangeDuration = CMTimeMake(block->blockFrames, rate);
                                     return true;
                                 },
                                 raw, framesOut);
        }
    }
}

bool PlayerItem::DecodeFrame(double clipSeconds, CVPixelBuffer& out, int64_t& frameIndex)
{
    // The decoder has its own mutex, so a slow decode does not hold up readers of the time or
    // error text. Until Prepare has stored a decoder this returns false.
    std::lock_guard<std::mutex> lock(m_DecoderMutex);
    return m_Decoder && m_Decoder->DecodeVideoAt(clipSeconds, out, frameIndex);
}

KeyValueChange PlayerItem::CurrentValue(const std::string& keyPath) const
{
    KeyValueChange change;
    if (keyPath == "status")
        change.newValue = m_Status.load();
    return change;
}

// Runs once per item, so a failed item is not tried again. The queued block holds the item weakly:
// an item released before its turn is simply never prepared. The item must be owned by a
// shared_ptr for weak_from_this to work.
void PlayerItem::BeginPreparing()
{
    if (m_PreparingStarted)
        return;
    m_PreparingStarted = true;
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    DispatchGlobal(QueuePriority::kDefault, [weak] {
        if (std::shared_ptr<PlayerItem> item = weak.lock())
            item->Prepare();
    });
}

void PlayerItem::Prepare()
{
    std::string error;
    const std::shared_ptr<URLAsset>& asset = m_Composition->GetSourceAsset();
    std::unique_ptr<MediaDecoder> decoder = asset ? asset->OpenDecoder(&error) : nullptr;
    const bool ok = decoder != nullptr;
    {
        std::lock_guard<std::mutex> lock(m_DecoderMutex);
        // The decoder is stored before the status is announced, so an observer told that the item
        // is ready can copy frames at once.
        m_Decoder = std::move(decoder);
    }
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    DispatchMain([weak, ok, error] {
        std::shared_ptr<PlayerItem> item = weak.lock();
        if (!item)
            return;
        {
            std::lock_guard<std::mutex> lock(item->m_Mutex);
            // The error text is set before the status changes, so whoever sees a failed status
            // finds its description. An item without an asset has no text from a decoder and gets
            // the general one.
            item->m_Error = ok ? std::string() : (error.empty() ? std::string("The clip cannot be decoded.") : error);
        }
        item->m_Status.store(ok ? AVPlayerItemStatusReadyToPlay : AVPlayerItemStatusFailed);
        item->NotifyObservers("status");
    });
}

// ---------------------------------------------------------------------------
// Players

Player::Player(std::shared_ptr<PlayerItem> item) : m_Item(std::move(item))
{
    if (m_Item)
        m_Item->BeginPreparing();
}

KeyValueChange Player::CurrentValue(const std::string& keyPath) const
{
    KeyValueChange change;
    if (keyPath == "currentItem")
        change.newIsNull = m_Item == nullptr;
    return change;
}

void Player::ReplaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    // Setting the same item again neither prepares it nor notifies observers.
    if (item == m_Item)
        return;
    m_Item = std::move(item);
    if (m_Item)
        m_Item->BeginPreparing();
    NotifyObservers("currentItem");
}

// Only records the request; the item's time changes in FinishSeeks. A newer seek replaces one
// still pending, whose completion gets false. The tolerances are kept in the history and do not
// alter the target time.
void Player::SeekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, std::function<void(bool)> completion)
{
    m_Seeks.push_back({time, toleranceBefore, toleranceAfter});
    std::function<void(bool)> interrupted = std::move(m_PendingCompletion);
    m_PendingCompletion = std::move(completion);
    m_PendingTime = time;
    // Called after the new seek is stored, so an interrupted completion that seeks again replaces
    // the new seek cleanly.
    if (interrupted)
        interrupted(false);
}

void Player::FinishSeeks()
{
    if (!CMTIME_IS_VALID(m_PendingTime))
        return;
    if (m_Item)
        m_Item->SetTime(m_PendingTime);
    m_PendingTime = kCMTimeInvalid;
    std::function<void(bool)> completion = std::move(m_PendingCompletion);
    // A moved-from std::function may still hold something, so it is cleared explicitly. The
    // pending state is empty before the completion runs, and a seek started there waits for the
    // next FinishSeeks.
    m_PendingCompletion = nullptr;
    if (completion)
        completion(true);
}

// Moves playback on by the given real seconds. Pending seeks are settled even while paused or
// before the item is ready; the rest needs an item that is ready and a rate other than zero. At
// rate 2, 0.5 s moves the item 1 s.
void Player::AdvancePlayback(double seconds)
{
    FinishSeeks();
    if (!m_Item || m_Rate == 0.0f || m_Item->GetStatus() != AVPlayerItemStatusReadyToPlay)
        return;
    const double end = CMTimeGetSeconds(m_Item->GetAsset()->GetDuration());
    const CMTime now = m_Item->GetCurrentTime();
    // Keeps a finer timescale the item already has, but uses at least 600 so that small steps
    // aren't lost to rounding.
    const int32_t scale = now.timescale > 0 ? std::max(now.timescale, 600) : 600;
    double t = CMTimeGetSeconds(now) + seconds * m_Rate;
    bool reachedEnd = false;
    // Only forward playback can reach the end. Playing in reverse stops at zero below, without a
    // notification.
    if (m_Rate > 0.0f && t >= end)
    {
        t = end;
        reachedEnd = true;
    }
    if (t < 0.0)
        t = 0.0;
    m_Item->SetTime(CMTimeMakeWithSeconds(t, scale));
    // Audio is rendered forward by the amount of item time played, so a negative rate counts by
    // its size.
    m_Item->RenderAudio(seconds * std::fabs(m_Rate));
    if (reachedEnd)
    {
        // The rate is cleared before the notification goes out, so a rate set by a handler stays
        // in force.
        if (m_ActionAtItemEnd == AVPlayerActionAtItemEndPause)
            m_Rate = 0.0f;
        m_Item->Post(AVPlayerItemDidPlayToEndTimeNotification);
    }
}

// ---------------------------------------------------------------------------
// Video output

bool PlayerItemVideoOutput::HasNewPixelBufferForItemTime(CMTime itemTime)
{
    std::shared_ptr<PlayerItem> item;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        item = m_Item.lock();
    }
    if (!item || !CMTIME_IS_VALID(itemTime))
        return false;
    const auto videos = item->GetAsset()->TracksWithMediaType(AVMediaTypeVideo);
    if (videos.empty())
        return false;
    const double clip = CMTimeGetSeconds(itemTime) * item->GetAsset()->GetScale();
    const int64_t index = ShownFrameIndex(clip, videos[0]->nominalFrameRate);
    std::lock_guard<std::mutex> lock(m_Mutex);
    return index != m_LastCopiedFrame;
}

// Returns null when the output is detached, the time is invalid or decoding fails; the last copied
// frame then stays as it was. A returned buffer belongs to the caller, who has to release it.
CVPixelBufferRef PlayerItemVideoOutput::CopyPixelBufferForItemTime(CMTime itemTime)
{
    std::shared_ptr<PlayerItem> item;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        item = m_Item.lock();
    }
    if (!item || !CMTIME_IS_VALID(itemTime))
        return nullptr;
    const double clip = CMTimeGetSeconds(itemTime) * item->GetAsset()->GetScale();
    auto buffer = std::make_unique<CVPixelBuffer>();
    int64_t frameIndex = -1;
    if (!item->DecodeFrame(clip, *buffer, frameIndex))
        return nullptr;
    const auto videos = item->GetAsset()->TracksWithMediaType(AVMediaTypeVideo);
    // The number is worked out as in HasNewPixelBufferForItemTime, not taken from the decoder. If
    // the two counted differently, as they may when frames are unevenly spaced, the same frame
    // would keep being reported as new.
    const int64_t index = videos.empty() ? frameIndex : ShownFrameIndex(clip, videos[0]->nominalFrameRate);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LastCopiedFrame = index;
    return buffer.release();
}
} // namespace avf
