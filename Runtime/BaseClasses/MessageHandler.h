// Delivery of messages to engine objects: which classes handle which message,
// and the call into the class's callback.
//
// At engine start MessageHandler::Initialize numbers the declared messages;
// the classes' initialise callbacks register their callbacks; and
// MessageHandler::ResolveCallbacks passes callbacks down the class tree and
// builds one support bit per (class, message), so that sending a message to
// a game object costs one bit test per component. Script components get every
// message marked kSendToScripts through one general callback.
//
// Written on the main thread during start-up and shutdown only; delivery (main
// thread) only reads.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/DynamicBitset.h"

#include <cstdint>

class Object;
class TypeRegistry;
struct MessageData;

// A class's callback for one message: (receiver, message ID, value).
typedef void (*MessageCallback)(Object* receiver, int messageID, MessageData* data);
// Whether a receiver would act on a message it can only get through its
// class's general callback.
typedef bool (*CanHandleMessageCallback)(Object* receiver, int messageID, MessageData* data);

// The callbacks of one class, indexed by message ID.
struct MessageForwarder
{
    MessageForwarder() : callbacks(kMemPermanent), parameterTypes(kMemPermanent) {}

    // Null where the class has none.
    dynamic_array<MessageCallback> callbacks;
    // Parallel to callbacks: the type the class declared for its callback, or
    // null.
    dynamic_array<const TypeRecord*> parameterTypes;
    // Takes every message without a callback of its own.
    MessageCallback generalCallback = nullptr;
    CanHandleMessageCallback canHandleCallback = nullptr;
};

class MessageHandler
{
public:
    MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Remembers the registry (for the record of each class index) and the
    // root class (whose range bounds the class indices), then numbers the
    // process's messages: those with kUseMessageMask first, each group by
    // name in byte order. A name declared twice keeps one ID (the second
    // declaration shares it and is taken out of the list), and definitions
    // that differ are logged as errors. A masked message that would get an
    // ID of 32 or more loses its mask option, with an error. Once at engine
    // start, after the registry has numbered the classes and before any
    // class's initialise callback. Main thread.
    void Initialize(const TypeRegistry& types, const TypeRecord* root);
    // The same over a list of the caller's own (tests).
    void Initialize(const TypeRegistry& types, const TypeRecord* root, MessageIdentifier::RegisteredMessages& messages);

    // Registers type's own callback for message with the parameter type the
    // callback expects (null: none). A later registration of the same pair
    // replaces the earlier one. A class or message that is not numbered yet
    // is refused with an error. Main thread, after Initialize; the change
    // takes effect at the next ResolveCallbacks.
    void SetMessageCallback(const TypeRecord* type, const MessageIdentifier& message, MessageCallback callback,
                            const TypeRecord* parameterType);

    // Sets type's general callback and the callback that tells whether a
    // receiver would act on a message. Same rules as SetMessageCallback.
    void RegisterAllMessagesCallback(const TypeRecord* type, MessageCallback generalCallback,
                                     CanHandleMessageCallback canHandleCallback);

    // Rebuilds, from the registrations so far, every class's callbacks (the
    // nearest ancestor's callback fills each gap; the general callback is
    // inherited, the can-handle callback is not), checks the parameter types
    // (a mismatch is logged and that class loses that message) and the
    // support bits. The player calls it at the end of the start without
    // graphics, so that a headless player delivers messages, and again after
    // the classes' post-initialise callbacks; each call starts over, so
    // registrations made in between are taken in. Main thread.
    void ResolveCallbacks();

    // The support bit of (class index, message); false for a class index or
    // message ID outside the tables and before ResolveCallbacks.
    bool HasMessageCallback(RuntimeTypeIndex classIndex, const MessageIdentifier& message) const;

    // Calls the class's callback for message on receiver, else its general
    // callback; nothing when it has neither (or the class index is outside
    // the tables). Does not test the support bit: callers do. Main thread.
    void HandleMessage(Object* receiver, RuntimeTypeIndex classIndex, const MessageIdentifier& message,
                       MessageData* data) const;

    // Whether receiver would act on message: true when its class has a
    // callback for it; when only the general callback would take it (a
    // kSendToScripts message), what the class's can-handle callback answers
    // for an empty value (false without one); else false. Main thread.
    bool WillHandleMessage(Object* receiver, RuntimeTypeIndex classIndex, const MessageIdentifier& message) const;

    // The message numbered id, or null outside the list.
    const MessageIdentifier* GetMessageByID(int id) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }
    // The number of masked messages of the list this handler numbered.
    int GetMaskedMessageCount() const { return m_MaskedMessageCount; }

    // Forgets the registry and root, frees the support bits and every
    // class's callbacks; counts become 0. Engine shutdown, before the type
    // registry's clean-up. Main thread.
    void Cleanup();

private:
    bool GrowForwarders(const TypeRecord* type, const char* operation);

    const TypeRegistry* m_Types;
    const TypeRecord* m_Root;
    DynamicBitset m_SupportedMessages;
    // What the classes registered themselves; ResolveCallbacks builds
    // m_Forwarders from it.
    dynamic_array<MessageForwarder> m_Registered;
    dynamic_array<MessageForwarder> m_Forwarders;
    int m_ClassCount;
    int m_MessageCount;
    int m_MaskedMessageCount;
    MessageIdentifier::RegisteredMessages* m_Messages;
};

// The engine's handler (constructed on first use, never destroyed; its
// storage is freed by Cleanup). Main thread.
MessageHandler& GetMessageHandler();
