// DorodEngine.Networking.PlayerConnection: the managed end of the player's
// connection to an outside tool. One hidden scriptable object keeps the
// connected players and, per message type (a GUID), an event that scripts
// listen to; the engine delivers into it through three static entry points
// that it finds by name.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoGuid.h"

#include <cstdint>

namespace DorodEngine
{
// The closed DorodEvent<T0> as the base of a concise class.
template <class Argument> struct DorodEvent1Of : DorodEvent1_o
{
    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(DorodEvent1_o::vo_Class(), Argument::Class()); }
};
struct PlayerIdArgument
{
    static vo::ClassInfo* Class() { return vo::corlib::Int32(); }
};
struct MessageEventDataArgument
{
    static vo::ClassInfo* Class();
};
// System.Object as the base of a concise class.
struct PlayerConnectionRoot : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Object(); }
};

#define DORODENGINE_PLAYERCONNECTION_NS "DorodEngine.Networking.PlayerConnection"

VO_MANAGED_CLASS(MessageEventData, PlayerConnectionRoot, kCoreModuleAssembly, DORODENGINE_PLAYERCONNECTION_NS,
                 vo::kClassPublic,
    FIELD(Public, int32_t, playerId),
    FIELD(Public, vo::Array<uint8_t>*, data));

VO_MANAGED_CLASS(PlayerIdEvent, DorodEvent1Of<PlayerIdArgument>, kCoreModuleAssembly, DORODENGINE_PLAYERCONNECTION_NS,
                 vo::kClassPublic,
    CTOR(Public, ()));
VO_MANAGED_CLASS(IncomingMessageEvent, DorodEvent1Of<MessageEventDataArgument>, kCoreModuleAssembly,
                 DORODENGINE_PLAYERCONNECTION_NS, vo::kClassPublic,
    CTOR(Public, ()));
IncomingMessageEvent_o* NewIncomingMessageEvent();
PlayerIdEvent_o* NewPlayerIdEvent();

VO_MANAGED_CLASS(MessageTypeSubscription, PlayerConnectionRoot, kCoreModuleAssembly, DORODENGINE_PLAYERCONNECTION_NS,
                 vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, messageTypeId),
    FIELD(Public, int32_t, subscriberCount, 0),
    FIELD(Public, IncomingMessageEvent_o*, callback, NewIncomingMessageEvent()),
    // The value of messageTypeId as last parsed, and the text it was read
    // from: strings are immutable, so the value holds while messageTypeId
    // is still that same string.
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, m_ParsedTypeIdText),
    FIELD(Private | NonSerialized, uint64_t, m_ParsedTypeIdLow),
    FIELD(Private | NonSerialized, uint64_t, m_ParsedTypeIdHigh));
// new MessageTypeSubscription(messageId): the GUID kept as its text.
MessageTypeSubscription_o* NewMessageTypeSubscription(vo::Guid messageId);
// MessageTypeId: messageTypeId read with the runtime's GUID parser (the
// value is parsed once per text; a text that does not parse raises on every
// read, as the parser does).
vo::Guid MessageTypeSubscription_get_MessageTypeId(MessageTypeSubscription_o* self);

using MessageTypeSubscriptionList = vo::List<MessageTypeSubscription_o*>;

VO_MANAGED_CLASS(PlayerConnectionEvents, PlayerConnectionRoot, kCoreModuleAssembly, DORODENGINE_PLAYERCONNECTION_NS,
                 vo::kClassPublic,
    FIELD(Public, MessageTypeSubscriptionList*, messageSubscriptions, MessageTypeSubscriptionList::New()),
    FIELD(Public, PlayerIdEvent_o*, connected, NewPlayerIdEvent()),
    FIELD(Public, PlayerIdEvent_o*, disconnected, NewPlayerIdEvent()));
// The subscriptions of messageId, in list order, receive one shared
// MessageEventData; with none, an error naming the GUID is logged.
void PlayerConnectionEvents_InvokeMessageIdSubscribers(PlayerConnectionEvents_o* self, vo::Guid messageId,
                                                       vo::Array<uint8_t>* data, int32_t playerId);
// The event of messageId's subscription, a new subscription at the end when
// there is none.
IncomingMessageEvent_o* PlayerConnectionEvents_AddAndCreate(PlayerConnectionEvents_o* self, vo::Guid messageId);

PlayerConnectionEvents_o* NewPlayerConnectionEvents();
using PlayerIdList = vo::List<int32_t>;

// Hide flags of the connection object: hidden, not saved, not unloaded.
constexpr int32_t kPlayerConnectionHideFlags = 61;

VO_MANAGED_CLASS(PlayerConnection, ScriptableObject_o, kCoreModuleAssembly, DORODENGINE_PLAYERCONNECTION_NS,
                 vo::kClassPublic,
    FIELD(Private, PlayerConnectionEvents_o*, connectionEvents, NewPlayerConnectionEvents()),
    FIELD(Private, PlayerIdList*, connectedPlayers, PlayerIdList::New()),
    STATIC_FIELD(Private, PlayerConnection_o*, s_Instance),
    CTOR(Public, ()),
    // The one connection, made again when it is missing or destroyed.
    STATIC_METHOD(Public | SpecialName, PlayerConnection_o*, get_instance, ()),
    STATIC_METHOD(Private, PlayerConnection_o*, CreateInstance, ()),
    // The engine's entry points.
    STATIC_METHOD(Private, void, ConnectedCallbackInternal, (int32_t playerId)),
    STATIC_METHOD(Private, void, DisconnectedCallback, (int32_t playerId)),
    STATIC_METHOD(Private, void, MessageCallbackInternal,
                  (intptr_t data, uint64_t size, uint64_t guid, vo::Vo2ZozString* messageId)));
// Scripts: the event of one message type.
IncomingMessageEvent_o* PlayerConnection_Register(PlayerConnection_o* self, vo::Guid messageId);
} // namespace DorodEngine
