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

PlayerConnectionEvents_o* NewPlayerConnectionEvents()
{
    auto* events = static_cast<PlayerConnectionEvents_o*>(vo::ObjectNewChecked(PlayerConnectionEvents_o::vo_Class()));
    PlayerConnectionEvents_o::vo_Initialise(events);
    return events;
}

void PlayerConnectionEvents_InvokeMessageIdSubscribers(PlayerConnectionEvents_o* self, vo::Guid messageId,
                                                       vo::Array<uint8_t>* data, int32_t playerId)
{
    auto selected = vo::Where(vo::NullCheck(self)->messageSubscriptions, [messageId](MessageTypeSubscription_o* x) {
        return MessageTypeSubscription_get_MessageTypeId(x) == messageId;
    });
    // The walk that finds the first subscriber goes on to deliver: the filter
    // is read once, in list order.
    if (!selected.MoveNext())
    {
        Debug_o::LogError(vo::StringConcat(VO_LITERAL("PlayerConnection: no subscriber for message type "),
                                        vo::GuidToString(messageId)));
        return;
    }
    auto* eventData = static_cast<MessageEventData_o*>(vo::ObjectNewChecked(MessageEventData_o::vo_Class()));
    eventData->playerId = playerId;
    eventData->data = data;
    do
        DorodEvent1_Invoke(selected.Current()->callback, eventData);
    while (selected.MoveNext());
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

PlayerConnection_o* PlayerConnection_o::get_instance()
{
    PlayerConnection_o* instance = vo_GetStatics()->s_Instance;
    if (DorodEngine::Object_o::op_Equality(instance, nullptr))
        return CreateInstance();
    return instance;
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
    PlayerConnection_o* connection = get_instance();
    connection->connectedPlayers->Add(playerId);
    DorodEvent1_Invoke(connection->connectionEvents->connected, &playerId);
}

void PlayerConnection_o::DisconnectedCallback(int32_t playerId)
{
    DorodEvent1_Invoke(get_instance()->connectionEvents->disconnected, &playerId);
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
        // The copy fills the whole array: it is not cleared first.
        bytes = static_cast<vo::Array<uint8_t>*>(vo::ArrayNewForOverwrite(vo::corlib::Byte(), intptr_t(size)));
        vo::MarshalCopy(data, bytes, 0, int32_t(size));
    }
    PlayerConnection_o* connection = get_instance();
    PlayerConnectionEvents_InvokeMessageIdSubscribers(connection->connectionEvents, vo::GuidParse(messageId), bytes,
                                                      int32_t(uint32_t(guid)));
}
} // namespace DorodEngine
