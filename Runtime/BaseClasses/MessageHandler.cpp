/*
 * Numbers the messages, collects the callbacks of each class and turns both into tables for
 * delivery. The order of calls matters: Initialize assigns the IDs that index every callback
 * array, registrations then fill m_Registered, and ResolveCallbacks derives m_Forwarders and the
 * support bits from it. Senders ask HasMessageCallback first and then call HandleMessage, which
 * reads m_Forwarders only. Registrations stay separate from resolved callbacks, so resolving can
 * be repeated after more classes have registered.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
bool SameText(const char* a, const char* b)
{
    // strcmp must not be given null, so two nulls count as equal and a null against a text as
    // different.
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

// Both names must be non-null; Initialize drops nameless messages before it searches or sorts.
bool NameLess(const MessageIdentifier* a, const MessageIdentifier* b)
{
    return strcmp(a->messageName, b->messageName) < 0;
}

// Masked messages first, then by name in byte order.
bool IdentifierOrder(const MessageIdentifier* a, const MessageIdentifier* b)
{
    bool aMasked = a->HasOption(MessageIdentifier::kUseMessageMask);
    bool bMasked = b->HasOption(MessageIdentifier::kUseMessageMask);
    if (aMasked != bMasked)
        return aMasked;
    return strcmp(a->messageName, b->messageName) < 0;
}

// The location logged is that of this helper, not of its caller, so the text itself has to name
// the message or operation.
void LogMessageError(const char* text)
{
    LogString(text, __FILE__, __LINE__, kLogModeError);
}

// Only logs; the first definition stays in force whatever differs. The three checks are
// independent, so one pair of declarations can log up to three errors. Script parameter names are
// compared as text, because equal literals need not share an address.
void ReportConflicts(const MessageIdentifier& first, const MessageIdentifier& second)
{
    core::string name(first.messageName);
    if (first.parameterType != second.parameterType)
    {
        core::string text = "There are conflicting definitions of the message: " + name +
                            ". The parameter of one message has to be the same across all definitions of that message.";
        LogMessageError(text.c_str());
    }
    if (!SameText(first.scriptParamName, second.scriptParamName))
    {
        core::string text = "There are conflicting definitions of the message: " + name +
                            ". The parameter of one message has to be the same across all definitions of that message.";
        LogMessageError(text.c_str());
    }
    if (first.options != second.options)
    {
        core::string text = "There are conflicting options of the message: " + name;
        LogMessageError(text.c_str());
    }
}
}

MessageHandler::MessageHandler()
    : m_Types(nullptr)
    , m_Root(nullptr)
    , m_SupportedMessages(kMemPermanent)
    , m_Registered(kMemPermanent)
    , m_Forwarders(kMemPermanent)
    , m_ClassCount(0)
    , m_MessageCount(0)
    , m_MaskedMessageCount(0)
    , m_Messages(nullptr)
{
}

void MessageHandler::Initialize(const TypeRegistry& types, const TypeRecord* root)
{
    // The masked count is published for the whole process only on this path. The overload that
    // takes a caller's list keeps its count in the handler, so numbering a private list leaves the
    // shared value alone.
    Initialize(types, root, MessageIdentifier::GetRegisteredMessages());
    MessageIdentifier::SetMaskedMessageCount(m_MaskedMessageCount);
}

void MessageHandler::Initialize(const TypeRegistry& types, const TypeRecord* root,
                                MessageIdentifier::RegisteredMessages& messages)
{
    m_Types = &types;
    m_Root = root;
    m_Messages = &messages;

    // One entry per name, kept sorted so that a later declaration of a name
    // is found by halving search. Later declarations are set aside with the
    // one they repeat and share its ID: two IDs for one name would make a
    // send with one of them miss the receivers registered under the other.
    dynamic_array<MessageIdentifier*> unique(kMemTempAlloc);
    // A repeated declaration and the first one of the same name, whose ID it receives once the
    // numbering is done.
    struct Duplicate
    {
        MessageIdentifier* repeat;
        MessageIdentifier* first;
    };
    dynamic_array<Duplicate> duplicates(kMemTempAlloc);
    unique.reserve(messages.size());
    for (MessageIdentifier* message : messages)
    {
        if (message == nullptr || message->messageName == nullptr)
            continue;
        // lower_bound gives the first entry whose name is not less than this one. That entry
        // either has the same name or marks the place where inserting keeps the array sorted.
        MessageIdentifier** position = std::lower_bound(unique.begin(), unique.end(), message, NameLess);
        if (position != unique.end() && strcmp((*position)->messageName, message->messageName) == 0)
        {
            ReportConflicts(**position, *message);
            // Keeps the identifier's pointer rather than its slot, since later insertions and
            // sorts move the slots.
            duplicates.push_back(Duplicate{message, *position});
            continue;
        }
        unique.insert(position, message);
    }

    std::sort(unique.begin(), unique.end(), IdentifierOrder);

    // Masked messages take one bit each of a 32-bit mask: from the 33rd on
    // (by name) they would shift past it, so they lose the option and are
    // numbered with the others.
    size_t maskedCount = 0;
    // The sort put masked messages in front, so the length of that leading run is their number.
    while (maskedCount < unique.size() && unique[maskedCount]->HasOption(MessageIdentifier::kUseMessageMask))
        ++maskedCount;
    if (maskedCount > MessageIdentifier::kMaxMaskedMessages)
    {
        for (size_t i = MessageIdentifier::kMaxMaskedMessages; i < maskedCount; ++i)
        {
            MessageIdentifier* message = unique[i];
            char text[512];
            snprintf(text, sizeof(text),
                     "The message: %s can not use the message mask, which has room for %d messages; it is sent "
                     "without it.",
                     message->messageName, static_cast<int>(MessageIdentifier::kMaxMaskedMessages));
            LogMessageError(text);
            message->options &= ~MessageIdentifier::kUseMessageMask;
        }
        maskedCount = MessageIdentifier::kMaxMaskedMessages;
        // The messages that just lost the option still stand ahead of the unmasked ones, whose
        // names may sort before theirs. With 35 masked messages, the first 32 keep positions 0 to
        // 31 and the other three are merged by name into the rest.
        std::sort(unique.begin(), unique.end(), IdentifierOrder);
    }

    for (size_t i = 0; i < unique.size(); ++i)
        unique[i]->messageID = static_cast<int32_t>(i);
    // Has to follow the loop above, because the first declaration has its final ID only then.
    for (const Duplicate& duplicate : duplicates)
        duplicate.repeat->messageID = duplicate.first->messageID;

    // From here on a message's position in the list equals its ID, which GetMessageByID and
    // ResolveCallbacks rely on. Null, nameless and repeated entries are gone from the list.
    messages.assign(unique.begin(), unique.end());
    m_MaskedMessageCount = static_cast<int>(maskedCount);
}

// Makes m_Registered long enough for type's index and, when the root has a range, for that whole
// range at once. Returns false for an unnumbered class or when the array could not grow; callers
// must then leave without indexing it. Growing may move the entries, so callers take their
// reference to a forwarder afterwards.
bool MessageHandler::GrowForwarders(const TypeRecord* type, const char* operation)
{
    if (type == nullptr || type->runtimeTypeIndex >= kObjectTypeIndexUnset)
    {
        char text[256];
        snprintf(text, sizeof(text), "%s: the class %s is not numbered; its message callback is ignored.", operation,
                 type != nullptr ? type->className : "null");
        LogMessageError(text);
        return false;
    }
    size_t needed = type->runtimeTypeIndex;
    if (m_Root != nullptr && m_Root->descendantCount != 0)
    {
        // The root counts itself in descendantCount: a root at index 0 with a count of 50 ends at
        // 49, so a type with index 12 still gets 50 entries.
        size_t rootEnd = static_cast<size_t>(m_Root->runtimeTypeIndex) + m_Root->descendantCount - 1;
        needed = std::max(needed, rootEnd);
    }
    needed += 1;
    if (m_Registered.size() < needed)
        m_Registered.resize_initialized(needed, MessageForwarder());
    return m_Registered.size() >= needed;
}

void MessageHandler::SetMessageCallback(const TypeRecord* type, const MessageIdentifier& message,
                                        MessageCallback callback, const TypeRecord* parameterType)
{
    // The ID is used as an array index below, so a negative one must stop here.
    if (message.messageID < 0)
    {
        char text[256];
        snprintf(text, sizeof(text),
                 "SetMessageCallback: the message %s is not numbered yet; its callback is ignored.",
                 message.messageName);
        LogMessageError(text);
        return;
    }
    if (!GrowForwarders(type, "SetMessageCallback"))
        return;

    MessageForwarder& forwarder = m_Registered[type->runtimeTypeIndex];
    // ID 5 needs six entries. The slots skipped over stay null, which ResolveCallbacks reads as a
    // gap to fill from an ancestor.
    size_t needed = static_cast<size_t>(message.messageID) + 1;
    if (forwarder.callbacks.size() < needed)
        forwarder.callbacks.resize_initialized(needed, nullptr);
    if (forwarder.parameterTypes.size() < needed)
        forwarder.parameterTypes.resize_initialized(needed, nullptr);
    // Nothing is written unless both arrays reach the ID. A non-null callback therefore has a
    // parameter slot at the same index, and ResolveCallbacks reads that slot without a check of
    // its own.
    if (forwarder.callbacks.size() < needed || forwarder.parameterTypes.size() < needed)
        return;
    forwarder.callbacks[message.messageID] = callback;
    forwarder.parameterTypes[message.messageID] = parameterType;
}

void MessageHandler::RegisterAllMessagesCallback(const TypeRecord* type, MessageCallback generalCallback,
                                                 CanHandleMessageCallback canHandleCallback)
{
    if (!GrowForwarders(type, "RegisterAllMessagesCallback"))
        return;
    // Both pointers are replaced together, so a later call for the same type leaves nothing of the
    // earlier pair.
    MessageForwarder& forwarder = m_Registered[type->runtimeTypeIndex];
    forwarder.generalCallback = generalCallback;
    forwarder.canHandleCallback = canHandleCallback;
}

void MessageHandler::ResolveCallbacks()
{
    // Start from the registrations each time, so a second call (after more
    // classes registered) gives what one call after all of them would.
    m_Forwarders.clear();
    size_t classCount = m_Registered.size();
    if (m_Root != nullptr && m_Root->descendantCount != 0)
        classCount = std::max(classCount, static_cast<size_t>(m_Root->runtimeTypeIndex) + m_Root->descendantCount);
    // Inheritance is written into this copy, so m_Registered goes on holding only what each class
    // registered itself.
    m_Forwarders.assign(m_Registered.begin(), m_Registered.end());
    if (m_Forwarders.size() < classCount)
        m_Forwarders.resize_initialized(classCount, MessageForwarder());
    // Takes the size actually reached, so the loops below stay inside the array even if it could
    // not grow.
    classCount = m_Forwarders.size();

    for (size_t i = 0; i < classCount && m_Types != nullptr; ++i)
    {
        const TypeRecord* type = m_Types->GetTypeByRuntimeTypeIndex(static_cast<RuntimeTypeIndex>(i));
        if (type == nullptr)
            continue;
        MessageForwarder& forwarder = m_Forwarders[i];
        // Nearest ancestor first: the first callback found for a message
        // wins. The walk is bounded so that a broken base chain cannot hang.
        size_t depth = 0;
        for (const TypeRecord* base = type->base; base != nullptr && depth < classCount; base = base->base, ++depth)
        {
            if (base->runtimeTypeIndex >= m_Registered.size())
                continue;
            // Reads the ancestor's own registrations rather than its resolved entry, so the result
            // does not depend on which class is visited first. More distant callbacks still
            // arrive, because the walk goes on up the base chain.
            const MessageForwarder& inherited = m_Registered[base->runtimeTypeIndex];
            size_t length = std::max(forwarder.callbacks.size(), inherited.callbacks.size());
            forwarder.callbacks.resize_initialized(length, nullptr);
            forwarder.parameterTypes.resize_initialized(length, nullptr);
            if (forwarder.callbacks.size() < length || forwarder.parameterTypes.size() < length)
                break;
            for (size_t j = 0; j < inherited.callbacks.size(); ++j)
            {
                // If a class has a callback for message 4 and its base has callbacks for 4 and 7,
                // the class keeps its own 4 and takes 7. The parameter type moves with the
                // callback, so the check further down compares the pair that was registered.
                if (forwarder.callbacks[j] == nullptr && inherited.callbacks[j] != nullptr)
                {
                    forwarder.callbacks[j] = inherited.callbacks[j];
                    forwarder.parameterTypes[j] = j < inherited.parameterTypes.size() ? inherited.parameterTypes[j]
                                                                                      : nullptr;
                }
            }
            if (forwarder.generalCallback == nullptr)
                forwarder.generalCallback = inherited.generalCallback;
        }
    }

    size_t messageCount = m_Messages != nullptr ? m_Messages->size() : 0;
    m_ClassCount = static_cast<int>(classCount);
    m_MessageCount = static_cast<int>(messageCount);
    m_SupportedMessages.resize(0);
    if (!m_SupportedMessages.resize(classCount * messageCount, false))
    {
        LogMessageError("ResolveCallbacks: out of memory for the message support table; no message is delivered.");
        // With both counts at 0, HasMessageCallback answers false for every pair and never reads
        // the missing table.
        m_ClassCount = 0;
        m_MessageCount = 0;
        return;
    }

    for (size_t i = 0; i < classCount; ++i)
    {
        const MessageForwarder& forwarder = m_Forwarders[i];
        for (size_t j = 0; j < messageCount; ++j)
        {
            const MessageIdentifier* message = (*m_Messages)[j];
            bool handled = false;
            if (j < forwarder.callbacks.size() && forwarder.callbacks[j] != nullptr)
            {
                handled = true;
                // A null declared type skips the comparison, so a callback registered without one
                // is accepted for any message.
                const TypeRecord* declared = forwarder.parameterTypes[j];
                if (declared != nullptr && declared != message->parameterType)
                {
                    char text[512];
                    snprintf(text, sizeof(text),
                             "The message: %s in the class with type index: %d uses a parameter type that is "
                             "different from the message's parameter type: %s != %s.",
                             message->messageName, static_cast<int>(i), declared->className,
                             message->parameterType != nullptr ? message->parameterType->className : "null");
                    LogMessageError(text);
                    // The general callback is considered only when there is no specific one, so a
                    // mismatched message does not fall through to it.
                    handled = false;
                }
            }
            else if (forwarder.generalCallback != nullptr && message->HasOption(MessageIdentifier::kSendToScripts))
            {
                handled = true;
            }
            // Bits are grouped by message, one run of classCount bits each. With 100 classes,
            // class 7 and message 3 use bit 7 + 3 * 100 = 307. HasMessageCallback must compute the
            // same index.
            m_SupportedMessages.set(i + j * classCount, handled);
        }
    }
}

bool MessageHandler::HasMessageCallback(RuntimeTypeIndex classIndex, const MessageIdentifier& message) const
{
    // Both limits matter, since an index past the class count would land in the next message's
    // run: with 100 classes, index 100 and message 3 give bit 400, which belongs to class 0 and
    // message 4. Before ResolveCallbacks the count is 0 and every class index is refused.
    if (classIndex >= static_cast<uint32_t>(m_ClassCount) || message.messageID < 0 ||
        message.messageID >= m_MessageCount)
        return false;
    return m_SupportedMessages.test(static_cast<size_t>(classIndex) +
                                    static_cast<size_t>(message.messageID) * static_cast<size_t>(m_ClassCount));
}

void MessageHandler::HandleMessage(Object* receiver, RuntimeTypeIndex classIndex, const MessageIdentifier& message,
                                   MessageData* data) const
{
    if (classIndex >= m_Forwarders.size())
        return;
    // A callback whose parameter type did not match is still in this table; only its support bit
    // is off. That is why callers have to test the bit before they come here.
    const MessageForwarder& forwarder = m_Forwarders[classIndex];
    int id = message.messageID;
    if (id >= 0 && static_cast<size_t>(id) < forwarder.callbacks.size() && forwarder.callbacks[id] != nullptr)
        forwarder.callbacks[id](receiver, id, data);
    else if (forwarder.generalCallback != nullptr)
        forwarder.generalCallback(receiver, id, data);
}

// Looks at the resolved callbacks, not at the support bits, and may run the class's can-handle
// callback, so it costs more than HasMessageCallback and depends on the receiver as well as its
// class.
bool MessageHandler::WillHandleMessage(Object* receiver, RuntimeTypeIndex classIndex,
                                       const MessageIdentifier& message) const
{
    if (classIndex >= m_Forwarders.size())
        return false;
    const MessageForwarder& forwarder = m_Forwarders[classIndex];
    int id = message.messageID;
    if (id >= 0 && static_cast<size_t>(id) < forwarder.callbacks.size() && forwarder.callbacks[id] != nullptr)
        return true;
    // The can-handle callback is not inherited: a class that only inherits a
    // general callback cannot say, and does not claim the message.
    if (forwarder.generalCallback != nullptr && forwarder.canHandleCallback != nullptr &&
        message.HasOption(MessageIdentifier::kSendToScripts))
    {
        // The can-handle callback gets a value with a null type and zero data, so it has to decide
        // from the receiver and the ID alone.
        MessageData empty;
        return forwarder.canHandleCallback(receiver, id, &empty);
    }
    return false;
}

const MessageIdentifier* MessageHandler::GetMessageByID(int id) const
{
    if (m_Messages == nullptr || id < 0 || static_cast<size_t>(id) >= m_Messages->size())
        return nullptr;
    return (*m_Messages)[id];
}

// Afterwards the queries find empty tables: HasMessageCallback and WillHandleMessage answer false,
// HandleMessage returns without a call and GetMessageByID gives null. The list of messages belongs
// to the caller of Initialize, so only the pointer to it is dropped.
void MessageHandler::Cleanup()
{
    m_Types = nullptr;
    m_Root = nullptr;
    m_SupportedMessages.resize(0);
    m_Registered.clear_dealloc();
    m_Forwarders.clear_dealloc();
    m_ClassCount = 0;
    m_MessageCount = 0;
    m_MaskedMessageCount = 0;
    m_Messages = nullptr;
}

MessageHandler& GetMessageHandler()
{
    // Never destroyed: static destructors run after the memory manager's
    // teardown, and Cleanup frees what the handler holds.
    alignas(MessageHandler) static unsigned char s_Storage[sizeof(MessageHandler)];
    // A function-local static is initialised once, on the first call. It is a plain pointer, so no
    // destructor of the handler is set to run at exit.
    static MessageHandler* s_Handler = new (s_Storage) MessageHandler();
    return *s_Handler;
}
