// A named message that the engine delivers to the components of a game
// object ("OnTriggerEnter", "OnDidAddComponent"), with its options and the
// type of the value sent with it.
//
// Each message is declared once, as a static MessageIdentifier in the module
// that sends it; the declarations collect themselves into one list during
// static construction. MessageHandler::Initialize numbers them at engine
// start: messages that use the message mask first, then by name, so the IDs
// do not depend on the order in which the modules' statics were built.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

struct TypeRecord;

class MessageIdentifier
{
public:
    enum Options
    {
        kNoOptions = 0,
        // Offered to script components through their general callback.
        kSendToScripts = 1 << 0,
        // A script receives it only while its behaviour is enabled.
        kDontSendToDisabled = 1 << 2,
        // Numbered before every other message and given a bit of the
        // per-class 32-bit supported-message mask.
        kUseMessageMask = 1 << 3,
    };

    // The most messages that can carry kUseMessageMask: one bit each in a
    // 32-bit mask.
    enum { kMaxMaskedMessages = 32 };

    typedef dynamic_array<MessageIdentifier*> RegisteredMessages;

    // Declares a message and appends it to the process's list (created on
    // first use, its header under label Permanent). name and
    // scriptParameterName are not copied: pass texts that live as long as the
    // identifier (literals). parameterType is null for a message that carries
    // nothing. Static construction, before main.
    MessageIdentifier(const char* name, int options, const TypeRecord* parameterType = nullptr,
                      const char* scriptParameterName = nullptr);

    // The same, appended to list instead of the process's list (null: no
    // list). Tests number lists of their own this way.
    MessageIdentifier(const char* name, int options, const TypeRecord* parameterType,
                      const char* scriptParameterName, RegisteredMessages* list);

    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    // The process's list. After MessageHandler::Initialize, element i is the
    // identifier with ID i (a second declaration of a name is not in it: it
    // shares the first one's ID). Main thread after start-up.
    static RegisteredMessages& GetRegisteredMessages();

    // How many messages carry kUseMessageMask, as counted by the last
    // MessageHandler::Initialize of the process's list (0 before).
    static int GetMaskedMessageCount();

    // Frees the process's list (run-time clean-up). The identifiers keep
    // their IDs.
    static void CleanupRegisteredMessages();

    bool HasOption(int option) const { return (options & option) != 0; }

    // The method name a script implements.
    const char* messageName;
    // The managed type (namespace "DorodEngine") a script method's single
    // parameter must have, or null.
    const char* scriptParamName;
    // -1 until the messages are numbered.
    int32_t messageID;
    // The record of the value sent with the message, or null.
    const TypeRecord* parameterType;
    int32_t options;

private:
    friend class MessageHandler;
    static void SetMaskedMessageCount(int count);
};
