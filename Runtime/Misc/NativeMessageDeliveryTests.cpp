// The native message queue: its texts and arguments, its delivery pass over a
// receiver of the tests' own (order, the console lines, sends during a pass
// from this thread and from others, the per-pass limit), the arguments'
// managed values, and the reference-counted entry list.
#include "Classes/Dorod/NativeMessageQueue.h"
#include "Classes/Dorod/RefCountedEntryList.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Misc/NativeMessageDelivery.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The console lines printed while a capture lives.
std::vector<std::string>* g_NativeMessageConsole = nullptr;

// Needs a live ConsoleCapture, because the vector pointer is used unchecked. A line longer than
// 4095 characters is cut to fit the buffer.
bool CaptureNativeMessageConsole(int32_t, const char* format, va_list args)
{
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    g_NativeMessageConsole->push_back(text);
    return false;
}

// Collects console lines for its own lifetime. The handler and the vector pointer are single
// globals, so two captures must not overlap: the end of one would also switch off the other.
struct ConsoleCapture
{
    ConsoleCapture()
    {
        // The pointer is set before the handler is installed and cleared after it is removed, so
        // the handler does not run with a null vector.
        g_NativeMessageConsole = &lines;
        SetConsoleHandler(&CaptureNativeMessageConsole);
    }
    ~ConsoleCapture()
    {
        SetConsoleHandler(nullptr);
        g_NativeMessageConsole = nullptr;
    }
    std::vector<std::string> lines;
};

// Game objects by name, each a list of the methods its scripts have; every
// delivered call is recorded as "object.method(text)".
struct StubReceiver : NativeMessageReceiver
{
    std::map<std::string, std::vector<std::string>> objects;
    std::vector<std::string> calls;
    // Runs inside each successful call, before it returns.
    std::function<void(const std::string& object, const NativeMessageArgument&)> onCall;

    void* FindTarget(const char* objectName) override
    {
        auto it = objects.find(objectName);
        // The target handed out is the address of the map's own name and methods pair. Map nodes
        // do not move, so it stays valid until that object is erased.
        return it != objects.end() ? &*it : nullptr;
    }
    bool Send(void* target, const char* methodName, const NativeMessageArgument& argument) override
    {
        // The cast must name the map's exact value type, const key included, because FindTarget
        // passed the pair as a plain void pointer.
        auto& object = *static_cast<std::pair<const std::string, std::vector<std::string>>*>(target);
        bool found = false;
        for (const std::string& method : object.second)
            found = found || method == methodName;
        if (!found)
            return false;
        // Built from pointer and length, so a text with a NUL inside is recorded whole. An
        // argument that is not a string shows as "?".
        std::string text = argument.GetKind() == NativeMessageArgument::kString
                               ? std::string(argument.GetString().GetText(), argument.GetString().GetLength())
                               : "?";
        // The call is recorded before onCall runs, so calls that follow from a send inside onCall
        // come later in the list.
        calls.push_back(object.first + "." + methodName + "(" + text + ")");
        if (onCall)
            onCall(object.first, argument);
        return true;
    }
};

NativeMessage MakeMessage(const char* object, const char* method, const char* text)
{
    NativeMessage message;
    message.objectName = NativeMessageText(object);
    message.methodName = NativeMessageText(method);
    message.argument = NativeMessageArgument::String(NativeMessageText(text));
    return message;
}

// Empties the process's queue before and after each test.
class NativeMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    // The receiver knows no objects, so each message is dropped, and the capture swallows the "not
    // found" lines this prints. It loops because one pass may stop at its limit with messages
    // still queued.
    static void Drain()
    {
        StubReceiver none;
        ConsoleCapture quiet;
        while (GetNativeMessageQueue().GetCount() != 0)
            GetNativeMessageQueue().Deliver(none);
    }
};

// Null and "" both count as no text, yet GetText still gives a readable empty string, and so does
// a copy of such a text.
TEST(NativeMessageText, CopiesBytesAndReadsNoTextAsEmpty)
{
    NativeMessageText none(nullptr);
    EXPECT_FALSE(none.HasText());
    EXPECT_EQ(0u, none.GetLength());
    EXPECT_STREQ("", none.GetText());

    NativeMessageText empty("");
    EXPECT_FALSE(empty.HasText());
    EXPECT_FALSE(NativeMessageText(empty).HasText());

    // The inner NUL shows that the given length counts, not the first terminator. The copy holds
    // the same three bytes in a buffer of its own, with a terminator added at index 3, just past
    // the length.
    const char bytes[] = {'a', '\0', 'b'};
    NativeMessageText counted(bytes, sizeof(bytes));
    NativeMessageText copy(counted);
    ASSERT_EQ(3u, copy.GetLength());
    EXPECT_NE(counted.GetText(), copy.GetText());
    EXPECT_EQ(0, std::memcmp(bytes, copy.GetText(), 3));
    EXPECT_EQ('\0', copy.GetText()[3]);
}

// Builds an array holding an integer, a string and a nested array, copies it, then overwrites the
// original twice. The copy must still hold all its values at the end, which it could not if the
// two shared elements.
TEST(NativeMessageArgument, CopiesAreDeep)
{
    NativeMessageArgument original = NativeMessageArgument::Array(3);
    original.GetElement(0) = NativeMessageArgument::Integer(7);
    original.GetElement(1) = NativeMessageArgument::String(NativeMessageText("inner"));
    original.GetElement(2) = NativeMessageArgument::Array(1);
    original.GetElement(2).GetElement(0) = NativeMessageArgument::Float(2.5f);
    // Elements of a new array start as kNone until they are assigned.
    EXPECT_EQ(NativeMessageArgument::kNone, NativeMessageArgument::Array(1).GetElement(0).GetKind());

    NativeMessageArgument copy(original);
    // Assigning an argument its own element keeps the element's value.
    original = original.GetElement(2);
    // The original is now its former third element, the one-element array with 2.5. The assignment
    // destroys the array that held its own source, so the value has to be secured first.
    ASSERT_EQ(NativeMessageArgument::kArray, original.GetKind());
    EXPECT_EQ(2.5f, original.GetElement(0).GetFloat());
    original = NativeMessageArgument();

    ASSERT_EQ(NativeMessageArgument::kArray, copy.GetKind());
    ASSERT_EQ(3, copy.GetArrayCount());
    EXPECT_EQ(7, copy.GetElement(0).GetInt());
    EXPECT_STREQ("inner", copy.GetElement(1).GetString().GetText());
    EXPECT_EQ(2.5f, copy.GetElement(2).GetElement(0).GetFloat());
}

// Sends twelve messages, ten singly and two as a batch: seven reach a method and five fail, each
// failure with one console line. Calls and lines must both come in sending order.
TEST_F(NativeMessageQueueTest, DeliversInOrderWithTheConsoleLinesAndNeverRetries)
{
    StubReceiver receiver;
    receiver.objects["Player"] = {"OnPing", "OnCloudResult"};
    receiver.objects["UI/Panel"] = {"Show"};
    DorodSendMessage("Player", "OnPing", "1");
    DorodSendMessage("Player", "OnPing", "2");
    DorodSendMessage("UI/Panel", "Show", "");
    DorodSendMessage("Player", "OnPing", nullptr);
    DorodSendMessage("Ghost", "OnPing", "lost");
    // An empty and a null object name print the same line, with nothing where the name would be; a
    // null method name is treated alike.
    DorodSendMessage("", "OnPing", "x");
    DorodSendMessage(nullptr, "OnPing", "x");
    DorodSendMessage("Player", "Missing", "x");
    DorodSendMessage("Player", nullptr, "x");
    DorodSendMessage("Player", "OnCloudResult", "caf\xc3\xa9");
    // A batch joins the end of the queue in array order, behind the single sends.
    const NativeMessage batch[] = {MakeMessage("UI/Panel", "Show", "a"), MakeMessage("UI/Panel", "Show", "b")};
    GetNativeMessageQueue().Push(batch, 2);
    {
        ConsoleCapture console;
        GetNativeMessageQueue().Deliver(receiver);
        const std::vector<std::string> expectedLines = {
            "SendMessage: object Ghost not found!\n",
            "SendMessage: object  not found!\n",
            "SendMessage: object  not found!\n",
            "SendMessage: object Player does not have receiver for function Missing!\n",
            "SendMessage: object Player does not have receiver for function !\n",
        };
        EXPECT_EQ(expectedLines, console.lines);
    }
    const std::vector<std::string> expectedCalls = {
        "Player.OnPing(1)", "Player.OnPing(2)", "UI/Panel.Show()", "Player.OnPing()",
        "Player.OnCloudResult(caf\xc3\xa9)", "UI/Panel.Show(a)", "UI/Panel.Show(b)",
    };
    // Both the empty and the null text arrive as an empty string, and the two UTF-8 bytes of the
    // accented letter pass through unchanged.
    EXPECT_EQ(expectedCalls, receiver.calls);
    EXPECT_EQ(0u, GetNativeMessageQueue().GetCount());

    // The missing object appears later: its message was dropped, and a pass
    // without messages prints nothing.
    receiver.objects["Ghost"] = {"OnPing"};
    receiver.calls.clear();
    ConsoleCapture console;
    GetNativeMessageQueue().Deliver(receiver);
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_TRUE(console.lines.empty());
}

// Sends made by a receiver join the end of the running pass: "shield", queued before the pass,
// still comes ahead of the 200 answers to "sword".
TEST_F(NativeMessageQueueTest, AReceiversSendOnThisThreadArrivesInTheSamePass)
{
    StubReceiver receiver;
    receiver.objects["Shop"] = {"Buy", "Bought"};
    // Each purchase answers at once with enough messages to move the queue's
    // storage while the message being delivered is in use.
    receiver.onCall = [](const std::string&, const NativeMessageArgument& argument) {
        // Just "sword" triggers sends. The answers carry numbers as text, so they start no further
        // round and the pass ends.
        if (std::strcmp(argument.GetString().GetText(), "sword") == 0)
            for (int i = 0; i < 200; ++i)
                DorodSendMessage("Shop", "Bought", std::to_string(i).c_str());
    };
    DorodSendMessage("Shop", "Buy", "sword");
    DorodSendMessage("Shop", "Buy", "shield");
    GetNativeMessageQueue().Deliver(receiver);
    // Two purchases and 200 answers make 202 calls, at indexes 0 to 201.
    ASSERT_EQ(202u, receiver.calls.size());
    EXPECT_EQ("Shop.Buy(sword)", receiver.calls[0]);
    EXPECT_EQ("Shop.Buy(shield)", receiver.calls[1]);
    EXPECT_EQ("Shop.Bought(0)", receiver.calls[2]);
    EXPECT_EQ("Shop.Bought(199)", receiver.calls[201]);
    EXPECT_EQ(0u, GetNativeMessageQueue().GetCount());
}

// The first message's handler starts a second thread that sends while the pass is still running.
// That message must stay out of this pass and be the only one left for the next.
TEST_F(NativeMessageQueueTest, AnotherThreadsSendDuringAPassWaitsForTheNextPass)
{
    StubReceiver receiver;
    receiver.objects["Cloud"] = {"OnCloudResult"};
    std::thread sender;
    std::mutex mutex;
    std::condition_variable changed;
    bool sending = false;
    receiver.onCall = [&](const std::string&, const NativeMessageArgument& argument) {
        // The late message also runs this handler, in the second pass; returning here keeps it
        // from starting another thread.
        if (std::strcmp(argument.GetString().GetText(), "first") != 0)
            return;
        sender = std::thread([&] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                sending = true;
            }
            changed.notify_all();
            DorodSendMessage("Cloud", "OnCloudResult", "late");
        });
        // The wait ends when the thread is about to send, not when the send has returned. If the
        // queue holds other threads off until the pass is over, waiting for the return would hang
        // both.
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a notification that comes before the wait begins, since the flag is
        // then already set.
        changed.wait(lock, [&] { return sending; });
    };
    DorodSendMessage("Cloud", "OnCloudResult", "first");
    GetNativeMessageQueue().Deliver(receiver);
    // Joining first makes sure the late send has finished, so the count below does not depend on
    // timing. The thread object lives outside the handler for this reason.
    sender.join();
    EXPECT_EQ(std::vector<std::string>{"Cloud.OnCloudResult(first)"}, receiver.calls);
    ASSERT_EQ(1u, GetNativeMessageQueue().GetCount());
    GetNativeMessageQueue().Deliver(receiver);
    EXPECT_EQ("Cloud.OnCloudResult(late)", receiver.calls.back());
}

// Four threads send 500 numbered messages each. How the threads interleave is left open; what is
// checked is that no message is lost and that each thread's own numbers arrive in rising order.
TEST_F(NativeMessageQueueTest, SendersOnSeveralThreadsKeepTheirOwnOrder)
{
    const int kThreads = 4;
    const int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string name = "T" + std::to_string(t);
            for (int i = 0; i < kEach; ++i)
                DorodSendMessage(name.c_str(), "Count", std::to_string(i).c_str());
        });
    // All sends are complete before delivery starts, so one pass has to bring all 2000 messages.
    // That also requires the limit per pass to be at least 2000.
    for (std::thread& thread : threads)
        thread.join();
    StubReceiver receiver;
    for (int t = 0; t < kThreads; ++t)
        receiver.objects["T" + std::to_string(t)] = {"Count"};
    GetNativeMessageQueue().Deliver(receiver);
    ASSERT_EQ(size_t(kThreads * kEach), receiver.calls.size());
    std::map<std::string, int> next;
    for (const std::string& call : receiver.calls)
    {
        // Splits a recorded call into sender and number: "T2.Count(37)" gives "T2" and 37.
        const std::string object = call.substr(0, call.find('.'));
        const int value = std::stoi(call.substr(call.find('(') + 1));
        // A sender's first lookup creates its counter at 0, and each call moves it on by one, so a
        // gap, a repeat or a swap fails here.
        EXPECT_EQ(next[object]++, value) << call;
    }
}

// Each delivery queues one more message, so without a limit this pass would not end. It must stop
// after exactly the limit, with the last answer still queued and one warning logged.
TEST_F(NativeMessageQueueTest, APassThatKeepsResendingStopsAtItsLimit)
{
    StubReceiver receiver;
    receiver.objects["Echo"] = {"Again"};
    receiver.onCall = [](const std::string&, const NativeMessageArgument&) { DorodSendMessage("Echo", "Again", "x"); };
    DorodSendMessage("Echo", "Again", "x");
    LogCapture log;
    GetNativeMessageQueue().Deliver(receiver);
    EXPECT_EQ(size_t(NativeMessageQueue::kMaxMessagesPerPass), receiver.calls.size());
    EXPECT_EQ(1u, GetNativeMessageQueue().GetCount());
    ASSERT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Warning, "wait for the next frame"));

    // Without the handler nothing is sent again: the leftover message brings the total to the
    // limit plus one, the queue empties, and the warning count stays at one.
    receiver.onCall = nullptr;
    GetNativeMessageQueue().Deliver(receiver);
    EXPECT_EQ(size_t(NativeMessageQueue::kMaxMessagesPerPass) + 1, receiver.calls.size());
    EXPECT_EQ(0u, GetNativeMessageQueue().GetCount());
    EXPECT_EQ(1u, log.Count());
}

// ---------------------------------------------------------------------------
// Managed values

// UTF-16 of UTF-8 text by glibc's iconv.
std::u16string Utf16ByIconv(const std::string& utf8)
{
    // Naming the byte order keeps iconv from writing a byte order mark, which would show up as an
    // extra first character. Little-endian also matches the raw copy into char16_t below.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
    // Roomy on purpose: one byte of UTF-8 gives at most two bytes of UTF-16, so iconv does not run
    // out of space.
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(static_cast<size_t>(-1), iconv(cd, &in, &inLeft, &outPtr, &outLeft)) << errno;
    iconv_close(cd);
    // iconv lowers outLeft by the bytes it writes, so the difference is the output size, at two
    // bytes a unit.
    std::u16string result((out.size() - outLeft) / 2, u'\0');
    std::memcpy(result.data(), out.data(), result.size() * 2);
    return result;
}

// Reads a managed string by its stored length, so characters after an inner NUL are kept. The
// object must really be a string, as the cast checks nothing.
std::u16string Chars(ScriptingObjectPtr object)
{
    ScriptingStringPtr string = reinterpret_cast<ScriptingStringPtr>(object);
    const uint16_t* chars = ScriptingStringGetChars(string);
    return std::u16string(chars, chars + ScriptingStringGetLength(string));
}

// The mono manager is started once for the whole suite and shared by its tests. If it could not
// start, the assertion in SetUp fails each test before its body runs.
class NativeMessageValueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Manager = StartMonoManagerForTests(); }
    static void TearDownTestSuite() { StopMonoManagerForTests(s_Manager); }
    void SetUp() override { ASSERT_NE(nullptr, s_Manager); }
    static inline MonoManager* s_Manager = nullptr;
};

// Checks the class of each box as well as its content. 0.25 has an exact binary form, so comparing
// for equality is sound, and an argument without a value takes the conversion's default branch to
// null.
TEST_F(NativeMessageValueTest, NumbersAreBoxedAndOtherKindsAreNull)
{
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    ScriptingObjectPtr boxedInt = ToScriptingObject(NativeMessageArgument::Integer(-42));
    ASSERT_NE(nullptr, boxedInt);
    EXPECT_EQ(corlib.int32, ScriptingObjectGetClass(boxedInt));
    EXPECT_EQ(-42, *static_cast<int32_t*>(ScriptingObjectUnbox(boxedInt)));

    ScriptingObjectPtr boxedFloat = ToScriptingObject(NativeMessageArgument::Float(0.25f));
    ASSERT_NE(nullptr, boxedFloat);
    EXPECT_EQ(corlib.single, ScriptingObjectGetClass(boxedFloat));
    EXPECT_EQ(0.25f, *static_cast<float*>(ScriptingObjectUnbox(boxedFloat)));

    EXPECT_EQ(nullptr, ToScriptingObject(NativeMessageArgument()));
}

TEST_F(NativeMessageValueTest, StringsAreUtf8WithTheirLength)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::u16string expected;
    };
    // The literal is split before the "e" because a hex escape takes in all hex digits that follow
    // it. The text mixes sequences of one to four bytes: its 16 bytes become 10 UTF-16 units, the
    // last character taking two.
    const std::string accented = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x9a\x80";
    // The NUL case gives lengths explicitly, since a plain literal would end at the NUL. In the
    // last case, a byte that cannot start a character becomes one U+FFFD and the "z" after it
    // survives.
    const Case cases[] = {
        {"empty", "", u""},
        {"non-ASCII", accented, Utf16ByIconv(accented)},
        {"an inner NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
    };
    for (const Case& c : cases)
    {
        ScriptingObjectPtr value =
            ToScriptingObject(NativeMessageArgument::String(NativeMessageText(c.bytes.data(), c.bytes.size())));
        ASSERT_NE(nullptr, value) << c.what;
        EXPECT_EQ(c.expected, Chars(value)) << c.what;
    }
    // No text at all is the empty string, not null.
    ScriptingObjectPtr none = ToScriptingObject(NativeMessageArgument::String(NativeMessageText(nullptr)));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(u"", Chars(none));
}

TEST_F(NativeMessageValueTest, ArraysConvertTenLevelsDeep)
{
    // Eleven nested arrays, each the first element of the one above, whose
    // second element is its level.
    NativeMessageArgument innermost = NativeMessageArgument::Array(1);
    innermost.GetElement(0) = NativeMessageArgument::Integer(1);
    NativeMessageArgument chain = innermost;
    // Wraps from the inside out, so the numbers count from the outermost array: level 1 is wrapped
    // last. With the innermost one, that makes eleven arrays.
    for (int level = 10; level >= 1; --level)
    {
        NativeMessageArgument outer = NativeMessageArgument::Array(2);
        outer.GetElement(0) = chain;
        outer.GetElement(1) = NativeMessageArgument::Integer(level);
        chain = outer;
    }
    ScriptingObjectPtr value = ToScriptingObject(chain);
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    for (int level = 1; level <= 10; ++level)
    {
        ASSERT_NE(nullptr, value) << level;
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(value);
        // The array's class must be the one-dimensional array of System.Object, whatever its
        // elements are.
        EXPECT_EQ(ScriptingArrayClassGet(corlib.object, 1), ScriptingObjectGetClass(value));
        ASSERT_EQ(2u, ScriptingArrayLength(array)) << level;
        // The elements of the tenth array are at the eleventh level: null.
        ScriptingObjectPtr number = ScriptingArrayGetRef(array, 1);
        // The tenth array itself is converted, with its length of 2, but both its number and the
        // eleventh array inside it are one level too deep.
        if (level == 10)
        {
            EXPECT_EQ(nullptr, number);
            EXPECT_EQ(nullptr, ScriptingArrayGetRef(array, 0));
            break;
        }
        ASSERT_NE(nullptr, number) << level;
        EXPECT_EQ(level, *static_cast<int32_t*>(ScriptingObjectUnbox(number)));
        value = ScriptingArrayGetRef(array, 0);
    }
    // The counter is back at the top: a flat array converts whole again.
    ScriptingObjectPtr again = ToScriptingObject(innermost);
    // The same array that was cut off at the eleventh level now converts with its element, which
    // it could not do if the earlier conversion had left the depth raised.
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, ScriptingArrayGetRef(reinterpret_cast<ScriptingArrayPtr>(again), 0));
}

// ---------------------------------------------------------------------------
// The reference-counted entry list

struct CountedPayload : ThreadSharedObject<CountedPayload>
{
    // The counter is borrowed and written when the payload is destroyed, so it must outlive the
    // payload. This is how the test sees the moment of release.
    CountedPayload(MemLabel label, int* destroyed) : ThreadSharedObject<CountedPayload>(label), m_Destroyed(destroyed) {}
    ~CountedPayload() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

// Covers five entries in different states: Update must retire just those that are finished, not
// held and still have a payload, and Cleanup must release whatever remains.
TEST(RefCountedEntryList, RetiresFinishedEntriesAndCleansUpTheRest)
{
    // Clears away any list that exists already, so the entry counts below start from an empty one.
    RefCountedEntryList::Cleanup();
    RefCountedEntryList::Initialize();
    ASSERT_TRUE(RefCountedEntryList::Exists());
    int destroyed[5] = {};
    RefCountedEntry* entries[5];
    for (int i = 0; i < 5; ++i)
    {
        // The entry takes over the payload's first reference: the test releases none for entry 0,
        // yet its payload is destroyed on retirement.
        entries[i] = RefCountedEntryList::CreateEntryForTests(
            ("entry " + std::to_string(i)).c_str(), NewSharedObject<CountedPayload>(kMemDefault, &destroyed[i]));
        ASSERT_NE(nullptr, entries[i]);
    }
    entries[0]->finished = true;                    // retired and freed
    entries[1]->finished = entries[1]->held = true; // held: stays
    /* entries[2] is not finished: stays */
    entries[3]->finished = true;                    // no payload: stays
    // Drops the payload by hand, so its counter reaches 1 before Update. Clearing the pointer
    // keeps the entry from releasing it a second time.
    entries[3]->payload->ReleaseThreadSafe();
    entries[3]->payload = nullptr;
    entries[4]->finished = true;                    // retired; a second holder keeps it
    entries[4]->AddRef();

    RefCountedEntryList::Update();
    // Entries 1, 2 and 3 remain. Entry 0 is freed by now, so its pointer must not be used again
    // and its counter alone is checked.
    EXPECT_EQ(3u, RefCountedEntryList::GetEntryCount());
    EXPECT_EQ(1, destroyed[0]);
    EXPECT_EQ(0, destroyed[1]);
    EXPECT_EQ(0, destroyed[2]);
    EXPECT_EQ(1, destroyed[3]);
    EXPECT_EQ(0, destroyed[4]);
    // Entry 4 has left the list, but the extra reference keeps its memory, text and payload alive,
    // so it can still be read.
    EXPECT_TRUE(entries[4]->retired);
    EXPECT_STREQ("entry 4", entries[4]->text.c_str());
    // This was the last reference: the payload goes with the entry, and the pointer is dead from
    // here on.
    entries[4]->Release();
    EXPECT_EQ(1, destroyed[4]);

    RefCountedEntryList::Cleanup();
    EXPECT_FALSE(RefCountedEntryList::Exists());
    // Cleanup releases the held entry and the unfinished one too; the conditions that Update
    // respects do not apply here.
    EXPECT_EQ(1, destroyed[1]);
    EXPECT_EQ(1, destroyed[2]);
    // Without a list, creating an entry gives null, and the Update that follows must simply do
    // nothing.
    EXPECT_EQ(nullptr, RefCountedEntryList::CreateEntryForTests("late", nullptr));
    RefCountedEntryList::Update();
}
} // namespace
