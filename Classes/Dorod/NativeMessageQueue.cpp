#include "Classes/Dorod/NativeMessageQueue.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <limits>
#include <utility>

// ---------------------------------------------------------------------------
// NativeMessageText

NativeMessageText::NativeMessageText(const char* text)
{
    if (text != nullptr)
        Assign(text, std::strlen(text));
}

NativeMessageText::NativeMessageText(const char* text, size_t length)
{
    if (text != nullptr)
        Assign(text, length);
}

NativeMessageText::NativeMessageText(const NativeMessageText& other)
{
    Assign(other.m_Text, other.m_Length);
}

NativeMessageText::NativeMessageText(NativeMessageText&& other) noexcept
{
    *this = std::move(other);
}

NativeMessageText& NativeMessageText::operator=(const NativeMessageText& other)
{
    if (this != &other)
    {
        Reset();
        Assign(other.m_Text, other.m_Length);
    }
    return *this;
}

NativeMessageText& NativeMessageText::operator=(NativeMessageText&& other) noexcept
{
    if (this == &other)
        return *this;
    Reset();
    if (other.m_Text == nullptr)
        return *this;
    m_Length = other.m_Length;
    if (other.IsInline())
    {
        std::memcpy(m_Inline, other.m_Inline, static_cast<size_t>(m_Length) + 1);
        m_Text = m_Inline;
    }
    else
    {
        m_Text = other.m_Text;
    }
    other.m_Text = nullptr;
    other.m_Length = 0;
    return *this;
}

NativeMessageText::~NativeMessageText()
{
    Reset();
}

void NativeMessageText::Assign(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return;
    const size_t kMaxLength = std::numeric_limits<uint32_t>::max();
    if (length > kMaxLength)
        length = kMaxLength;
    m_Text = length <= kInlineLength ? m_Inline : new char[length + 1];
    std::memcpy(m_Text, text, length);
    m_Text[length] = '\0';
    m_Length = static_cast<uint32_t>(length);
}

void NativeMessageText::Reset()
{
    if (!IsInline())
        delete[] m_Text;
    m_Text = nullptr;
    m_Length = 0;
}

// ---------------------------------------------------------------------------
// NativeMessageArgument

NativeMessageArgument::NativeMessageArgument(const NativeMessageArgument& other)
{
    CopyFrom(other);
}

NativeMessageArgument::NativeMessageArgument(NativeMessageArgument&& other) noexcept
{
    MoveFrom(other);
}

NativeMessageArgument& NativeMessageArgument::operator=(const NativeMessageArgument& other)
{
    if (this != &other)
    {
        // Copy first: other may be an element of this argument.
        NativeMessageArgument copy(other);
        Reset();
        MoveFrom(copy);
    }
    return *this;
}

NativeMessageArgument& NativeMessageArgument::operator=(NativeMessageArgument&& other) noexcept
{
    if (this != &other)
    {
        NativeMessageArgument taken(std::move(other));
        Reset();
        MoveFrom(taken);
    }
    return *this;
}

NativeMessageArgument::~NativeMessageArgument()
{
    Reset();
}

NativeMessageArgument NativeMessageArgument::Integer(int32_t value)
{
    NativeMessageArgument argument;
    argument.m_Kind = kInteger;
    argument.m_IntValue = value;
    return argument;
}

NativeMessageArgument NativeMessageArgument::Float(float value)
{
    NativeMessageArgument argument;
    argument.m_Kind = kFloat;
    argument.m_FloatValue = value;
    return argument;
}

NativeMessageArgument NativeMessageArgument::String(NativeMessageText text)
{
    NativeMessageArgument argument;
    argument.m_Kind = kString;
    argument.m_StringValue = std::move(text);
    return argument;
}

NativeMessageArgument NativeMessageArgument::Array(int32_t count)
{
    NativeMessageArgument argument;
    argument.m_Kind = kArray;
    if (count > 0)
    {
        argument.m_ArrayValue = new NativeMessageArgument[static_cast<size_t>(count)];
        argument.m_ArrayCount = count;
    }
    return argument;
}

void NativeMessageArgument::CopyFrom(const NativeMessageArgument& other)
{
    m_Kind = other.m_Kind;
    m_IntValue = other.m_IntValue;
    m_FloatValue = other.m_FloatValue;
    m_StringValue = other.m_StringValue;
    if (other.m_ArrayCount > 0 && other.m_ArrayValue != nullptr)
    {
        m_ArrayValue = new NativeMessageArgument[static_cast<size_t>(other.m_ArrayCount)];
        m_ArrayCount = other.m_ArrayCount;
        for (int32_t i = 0; i < m_ArrayCount; ++i)
            m_ArrayValue[i].CopyFrom(other.m_ArrayValue[i]);
    }
}

void NativeMessageArgument::MoveFrom(NativeMessageArgument& other)
{
    m_Kind = other.m_Kind;
    m_IntValue = other.m_IntValue;
    m_FloatValue = other.m_FloatValue;
    m_StringValue = std::move(other.m_StringValue);
    m_ArrayCount = other.m_ArrayCount;
    m_ArrayValue = other.m_ArrayValue;
    other.m_Kind = kNone;
    other.m_ArrayCount = 0;
    other.m_ArrayValue = nullptr;
}

void NativeMessageArgument::Reset()
{
    delete[] m_ArrayValue;
    m_ArrayValue = nullptr;
    m_ArrayCount = 0;
    m_Kind = kNone;
}

// ---------------------------------------------------------------------------
// NativeMessageQueue

void NativeMessageQueue::Push(const NativeMessage* messages, size_t count)
{
    if (messages == nullptr || count == 0)
        return;
    ScopedMutexLock lock(m_Mutex);
    for (size_t i = 0; i < count; ++i)
        m_Messages.push_back(messages[i]);
}

void NativeMessageQueue::Push(NativeMessage&& message)
{
    ScopedMutexLock lock(m_Mutex);
    m_Messages.push_back(std::move(message));
}

size_t NativeMessageQueue::GetCount()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Messages.size();
}

void NativeMessageQueue::Deliver(NativeMessageReceiver& receiver)
{
    ScopedMutexLock lock(m_Mutex);
    // The queued messages are taken out as a batch and delivered in place: a
    // receiver's send on this thread (the lock is recursive) appends to the
    // emptied queue, never moving a message in use, and the pass goes on
    // with what it sent once the batch is done.
    std::vector<NativeMessage> batch;
    size_t delivered = 0;
    while (!m_Messages.empty())
    {
        batch.swap(m_Messages);
        size_t i = 0;
        for (; i < batch.size(); ++i, ++delivered)
        {
            if (delivered == kMaxMessagesPerPass)
                break;
            const NativeMessage& message = batch[i];
            const char* objectName = message.objectName.GetText();
            void* target = receiver.FindTarget(objectName);
            if (target == nullptr)
            {
                ConsolePrintf("SendMessage: object %s not found!\n", objectName);
                continue;
            }
            const char* methodName = message.methodName.GetText();
            if (!receiver.Send(target, methodName, message.argument))
                ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                              methodName);
        }
        if (i < batch.size())
        {
            // The rest of the batch waits, in order, before what the pass
            // sent meanwhile.
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i));
            for (NativeMessage& later : m_Messages)
                batch.push_back(std::move(later));
            m_Messages.swap(batch);
            core::string warning = Format("SendMessage: %zu messages wait for the next frame; a frame delivers at most %d",
                                          m_Messages.size(), static_cast<int>(kMaxMessagesPerPass));
            LogString(warning.c_str(), __FILE__, __LINE__, kLogModeWarning);
            return;
        }
        batch.clear();
    }
    // The queue keeps the batch's storage for the next sends.
    if (batch.capacity() > m_Messages.capacity())
        m_Messages.swap(batch);
}

NativeMessageQueue& GetNativeMessageQueue()
{
    // Made once even when several threads send their first message together;
    // never destroyed, since plug-in threads may send until the process ends.
    static NativeMessageQueue* s_Queue = new NativeMessageQueue();
    return *s_Queue;
}

extern "C" void DorodSendMessage(const char* objectName, const char* methodName, const char* message)
{
    NativeMessage queued;
    queued.objectName = NativeMessageText(objectName);
    queued.methodName = NativeMessageText(methodName);
    queued.argument = NativeMessageArgument::String(NativeMessageText(message));
    GetNativeMessageQueue().Push(std::move(queued));
}

void DorodTrapUnreachable()
{
    __builtin_trap();
}
