// Messages from native plug-ins to game objects. DorodSendMessage copies a
// message into the process's one queue and returns; once a frame the player
// loop's send-messages step delivers the queued messages in order of arrival
// (Runtime/Misc/NativeMessageDelivery.h finds the game objects and calls their
// scripts). The queue is created on first use, by the first sender or the
// first delivery, under a one-time guard, and lives until the process ends.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A counted text: length bytes, then a NUL, in a copy of its own, or no text
// at all. No text reads as the empty string; a copy of an empty text has no
// text. Texts up to kInlineLength bytes are kept inside the record (names and
// short answers cost no allocation), longer ones on the heap.
class NativeMessageText
{
public:
    enum { kInlineLength = 31 };

    NativeMessageText() = default;
    // A copy of the C string text (measured), or no text for null.
    explicit NativeMessageText(const char* text);
    // A copy of length bytes at text (which may hold NULs); no text for
    // length 0. A text longer than 2^32 - 1 bytes is cut there.
    NativeMessageText(const char* text, size_t length);
    NativeMessageText(const NativeMessageText& other);
    NativeMessageText(NativeMessageText&& other) noexcept;
    NativeMessageText& operator=(const NativeMessageText& other);
    NativeMessageText& operator=(NativeMessageText&& other) noexcept;
    ~NativeMessageText();

    uint32_t GetLength() const { return m_Length; }
    // The text, NUL-terminated; "" when there is none.
    const char* GetText() const { return m_Text != nullptr ? m_Text : ""; }
    bool HasText() const { return m_Text != nullptr; }

private:
    void Assign(const char* text, size_t length);
    void Reset();
    bool IsInline() const { return m_Text == m_Inline; }

    uint32_t m_Length = 0;
    char* m_Text = nullptr;
    char m_Inline[kInlineLength + 1];
};

// The value handed to the receiving method. Copies are deep.
class NativeMessageArgument
{
public:
    enum Kind : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    NativeMessageArgument() = default;
    NativeMessageArgument(const NativeMessageArgument& other);
    NativeMessageArgument(NativeMessageArgument&& other) noexcept;
    NativeMessageArgument& operator=(const NativeMessageArgument& other);
    NativeMessageArgument& operator=(NativeMessageArgument&& other) noexcept;
    ~NativeMessageArgument();

    static NativeMessageArgument Integer(int32_t value);
    static NativeMessageArgument Float(float value);
    static NativeMessageArgument String(NativeMessageText text);
    // An array of count elements, each of kind kNone until set.
    static NativeMessageArgument Array(int32_t count);

    int32_t GetKind() const { return m_Kind; }
    int32_t GetInt() const { return m_IntValue; }
    float GetFloat() const { return m_FloatValue; }
    const NativeMessageText& GetString() const { return m_StringValue; }
    int32_t GetArrayCount() const { return m_ArrayCount; }
    // Element index (below the count) of an array.
    NativeMessageArgument& GetElement(int32_t index) { return m_ArrayValue[index]; }
    const NativeMessageArgument& GetElement(int32_t index) const { return m_ArrayValue[index]; }

private:
    void CopyFrom(const NativeMessageArgument& other);
    void MoveFrom(NativeMessageArgument& other);
    void Reset();

    int32_t m_Kind = kNone;
    int32_t m_IntValue = 0;
    float m_FloatValue = 0.0f;
    NativeMessageText m_StringValue;
    int32_t m_ArrayCount = 0;
    NativeMessageArgument* m_ArrayValue = nullptr;
};

struct NativeMessage
{
    // The name or path of the target game object.
    NativeMessageText objectName;
    // The method to call on its scripts.
    NativeMessageText methodName;
    NativeMessageArgument argument;
};

// What delivery needs of the engine: the target of a name, and the call of a
// method on its scripts. The engine's is in Runtime/Misc; tests bring their own.
class NativeMessageReceiver
{
public:
    virtual ~NativeMessageReceiver() = default;
    // The game object that objectName names, or null.
    virtual void* FindTarget(const char* objectName) = 0;
    // Calls methodName with argument on the scripts of target; true when a
    // script received it.
    virtual bool Send(void* target, const char* methodName, const NativeMessageArgument& argument) = 0;
};

class NativeMessageQueue
{
public:
    // The most messages one pass delivers; messages sent during a pass that
    // would take it past this wait for the next one.
    enum { kMaxMessagesPerPass = 10000 };

    NativeMessageQueue() = default;
    NativeMessageQueue(const NativeMessageQueue&) = delete;
    NativeMessageQueue& operator=(const NativeMessageQueue&) = delete;

    // Appends copies of count messages, in order, under the queue's lock. Any
    // thread.
    void Push(const NativeMessage* messages, size_t count);
    // Appends message itself.
    void Push(NativeMessage&& message);

    // Delivers and removes the queued messages in order, holding the lock for
    // the whole pass: each target is looked up by name ("SendMessage: object
    // %s not found!\n" on the console when there is none) and the method
    // called on it ("SendMessage: object %s does not have receiver for
    // function %s!\n" when no script received it). A message is delivered
    // once, whatever happened. Messages that a receiver sends on this thread
    // during the pass are delivered in the same pass, up to
    // kMaxMessagesPerPass in all; the rest stay queued for the next pass, with
    // one warning. Main thread.
    void Deliver(NativeMessageReceiver& receiver);

    // The number of queued messages. Any thread.
    size_t GetCount();

private:
    Mutex m_Mutex;
    std::vector<NativeMessage> m_Messages;
};

// The process's queue, created on the first call. Any thread.
NativeMessageQueue& GetNativeMessageQueue();

extern "C" {
// Queues a message for the game object objectName: its method methodName is
// called with message (a string; null as "") in the next frame. Any thread;
// returns once the message is queued.
void DorodSendMessage(const char* objectName, const char* methodName, const char* message);
}

// Ends the process at once with a breakpoint trap, running no clean-up.
[[noreturn]] void DorodTrapUnreachable();
