#include "Managed/DorodEngine/PlayerConnection.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cstring>

namespace DorodEngine
{
vo::ClassInfo* MessageEventDataArgument::Class()
{
    return MessageEventData_o::vo_Class();
}

void PlayerIdEvent_o::Constructor()
{
}

void IncomingMessageEvent_o::Constructor()
{
}

PlayerIdEvent_o* NewPlayerIdEvent()
{
    auto* e = static_cast<PlayerIdEvent_o*>(vo::ObjectNewChecked(PlayerIdEvent_o::vo_Class()));
    vo::ConstructorThunk<&PlayerIdEvent_o::Constructor>::Call(e);
    return e;
}

IncomingMessageEvent_o* NewIncomingMessageEvent()
{
    auto* e = static_cast<IncomingMessageEvent_o*>(vo::ObjectNewChecked(IncomingMessageEvent_o::vo_Class()));
    vo::ConstructorThunk<&IncomingMessageEvent_o::Constructor>::Call(e);
    return e;
}

MessageTypeSubscription_o* NewMessageTypeSubscription(vo::Guid messageId)
{
    auto* subscription = static_cast<MessageTypeSubscription_o*>(vo::ObjectNewChecked(MessageTypeSubscription_o::vo_Class()));
    MessageTypeSubscription_o::vo_Initialise(subscription);
    subscription->messageTypeId = vo::GuidToString(messageId);
    return subscription;
}

vo::Guid MessageTypeSubscription_get_MessageTypeId(MessageTypeSubscription_o* self)
{
    static_assert(sizeof(vo::Guid) == 2 * sizeof(uint64_t), "the parsed value fills the two cache fields");
    vo::Vo2ZozString* text = vo::NullCheck(self)->messageTypeId;
    vo::Guid guid;
    if (text != nullptr && text == self->m_ParsedTypeIdText)
    {
        std::memcpy(&guid, &self->m_ParsedTypeIdLow, sizeof(uint64_t));
        std::memcpy(reinterpret_cast<char*>(&guid) + sizeof(uint64_t), &self->m_ParsedTypeIdHigh, sizeof(uint64_t));
        return guid;
    }
    guid = vo::GuidParse(text);
    std::memcpy(&self->m_ParsedTypeIdLow, &guid, sizeof(uint64_t));
    std::memcpy(&self->m_ParsedTypeIdHigh, reinterpret_cast<const char*>(&guid) + sizeof(uint64_t), sizeof(uint64_t));
    self->m_ParsedTypeIdText = text;
    return guid;
}

namespace
{
// A GUID as the two halves the subscriptions keep their parsed type in.
struct GuidHalves
{
    uint64_t low;
    uint64_t high;
};
GuidHalves HalvesOf(const vo::Guid& guid)
{
    GuidHalves halves;
    std::memcpy(&halves.low, &guid, sizeof(uint64_t));
    std::memcpy(&halves.high, reinterpret_cast<const char*>(&guid) + sizeof(uint64_t), sizeof(uint64_t));
    return halves;
}

// The filter's test: the subscription's message type equals the GUID. A
// subscription whose text was parsed already compares its kept value; any
// other goes through the query, which parses (and may raise).
bool SubscriptionIsOfType(MessageTypeSubscription_o* subscription, const GuidHalves& type)
{
    vo::Vo2ZozString* text = vo::NullCheck(subscription)->messageTypeId;
    if (text != nullptr && text == subscription->m_ParsedTypeIdText) [[likely]]
        return subscription->m_ParsedTypeIdLow == type.low && subscription->m_ParsedTypeIdHigh == type.high;
    const GuidHalves parsed = HalvesOf(MessageTypeSubscription_get_MessageTypeId(subscription));
    return parsed.low == type.low && parsed.high == type.high;
}

// A message nobody takes, out of the delivery's way.
[[gnu::noinline]] void LogNoSubscriber(const vo::Guid& messageId)
{
    Debug_o::LogError(vo::StringConcat(VO_LITERAL("PlayerConnection: no subscriber for message type "),
                                    vo::GuidToString(messageId)));
}
} // namespace

PlayerConnectionEvents_o* NewPlayerConnectionEvents()
{
    auto* events = static_cast<PlayerConnectionEvents_o*>(vo::ObjectNewChecked(PlayerConnectionEvents_o::vo_Class()));
    PlayerConnectionEvents_o::vo_Initialise(events);
    return events;
}

void PlayerConnectionEvents_InvokeMessageIdSubscribers(PlayerConnectionEvents_o* self, vo::Guid messageId,
                                                       vo::Array<uint8_t>* data, int32_t playerId)
{
    MessageTypeSubscriptionList* subscriptions = vo::NullCheck(self)->messageSubscriptions;
    if (subscriptions == nullptr)
        vo::RaiseArgumentNull("source");
    // The lazy filter over the list, walked once in list order: each step
    // first tests that the list is unchanged since the walk began (a listener
    // that subscribes or drops a type during delivery ends it with the
    // list's InvalidOperationException), then takes the next subscription of
    // the type. The record is made when the first one is found.
    const GuidHalves type = HalvesOf(messageId);
    const int32_t version = subscriptions->_version;
    MessageEventData_o* eventData = nullptr;
    for (int32_t index = 0;;)
    {
        if (subscriptions->_version != version)
            vo::RaiseListChangedWhileEnumerating();
        if (index >= subscriptions->_size)
            break;
        MessageTypeSubscription_o* subscription = subscriptions->_items->Data()[index++];
        if (!SubscriptionIsOfType(subscription, type))
            continue;
        if (eventData == nullptr)
        {
            eventData = static_cast<MessageEventData_o*>(vo::ObjectNewChecked(MessageEventData_o::vo_Class()));
            eventData->playerId = playerId;
            eventData->data = data;
        }
        DorodEvent1_Invoke(subscription->callback, eventData);
    }
    if (eventData == nullptr)
        LogNoSubscriber(messageId);
}

IncomingMessageEvent_o* PlayerConnectionEvents_AddAndCreate(PlayerConnectionEvents_o* self, vo::Guid messageId)
{
    MessageTypeSubscriptionList* subscriptions = vo::NullCheck(self)->messageSubscriptions;
    auto existing = vo::Where(subscriptions, [messageId](MessageTypeSubscription_o* x) {
        return MessageTypeSubscription_get_MessageTypeId(x) == messageId;
    });
    MessageTypeSubscription_o* subscription = existing.MoveNext() ? existing.Current() : nullptr;
    if (subscription == nullptr)
    {
        subscription = NewMessageTypeSubscription(messageId);
        subscriptions->Add(subscription);
    }
    subscription->subscriberCount++;
    return subscription->callback;
}

void PlayerConnection_o::Constructor()
{
}

namespace
{
// The instance read, inline in the entry points that take it on every call.
inline PlayerConnection_o* CurrentConnection()
{
    PlayerConnection_o* instance = PlayerConnection_o::vo_GetStatics()->s_Instance;
    if (DorodEngine::Object_o::op_Equality(instance, nullptr)) [[unlikely]]
        return PlayerConnection_o::CreateInstance();
    return instance;
}
} // namespace

PlayerConnection_o* PlayerConnection_o::get_instance()
{
    return CurrentConnection();
}

PlayerConnection_o* PlayerConnection_o::CreateInstance()
{
    PlayerConnection_o* instance = ScriptableObject_CreateInstanceOf<PlayerConnection_o>();
    vo_GetStatics()->s_Instance = instance;
    instance->set_hideFlags(kPlayerConnectionHideFlags);
    return instance;
}

IncomingMessageEvent_o* PlayerConnection_Register(PlayerConnection_o* self, vo::Guid messageId)
{
    return PlayerConnectionEvents_AddAndCreate(vo::NullCheck(self)->connectionEvents, messageId);
}

void PlayerConnection_o::ConnectedCallbackInternal(int32_t playerId)
{
    PlayerConnection_o* connection = CurrentConnection();
    connection->connectedPlayers->Add(playerId);
    DorodEvent1_Invoke(connection->connectionEvents->connected, &playerId);
}

void PlayerConnection_o::DisconnectedCallback(int32_t playerId)
{
    DorodEvent1_Invoke(CurrentConnection()->connectionEvents->disconnected, &playerId);
}

void PlayerConnection_o::MessageCallbackInternal(intptr_t data, uint64_t size, uint64_t guid, vo::Vo2ZozString* messageId)
{
    vo::Array<uint8_t>* bytes = nullptr;
    if (size != 0)
    {
        // A byte array holds at most INT32_MAX elements; larger sizes, and
        // those with the top bit set, overflow the conversion.
        if (size > uint64_t(INT32_MAX))
            vo::Raise(vo::CreateException(vo::corlib::OverflowException(), "Arithmetic operation resulted in an overflow."));
        // The copy fills the whole array: it is not cleared first. Of the
        // runtime copy's tests only the null address can fail here (the
        // range is the new array's own length).
        bytes = static_cast<vo::Array<uint8_t>*>(vo::ArrayNewForOverwrite(vo::corlib::Byte(), intptr_t(size)));
        if (data == 0)
            vo::RaiseArgumentNull("source");
        std::memcpy(bytes->Data(), reinterpret_cast<const void*>(data), size_t(size));
    }
    PlayerConnection_o* connection = CurrentConnection();
    PlayerConnectionEvents_InvokeMessageIdSubscribers(connection->connectionEvents, vo::GuidParse(messageId), bytes,
                                                      int32_t(uint32_t(guid)));
}
} // namespace DorodEngine
