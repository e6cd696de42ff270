// The messages sent by legacy networking and the master server.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnConnectedToServer;
extern MessageIdentifier kOnDisconnectedFromMasterServer;
extern MessageIdentifier kOnDisconnectedFromServer;
extern MessageIdentifier kOnFailedToConnect;
extern MessageIdentifier kOnFailedToConnectToMasterServer;
extern MessageIdentifier kOnMasterServerEvent;
extern MessageIdentifier kOnPlayerConnected;
extern MessageIdentifier kOnPlayerDisconnected;
extern MessageIdentifier kOnServerInitialized;
