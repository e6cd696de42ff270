/*
 * Defines the messages that legacy networking and the master server send to scripts, each pairing
 * a script method's name with the argument it carries. An argument travels as a plain int, and the
 * last string names the scripting type that the int stands for, so a script method can declare
 * NetworkPlayer while the native sender passes only a number.
 */
#include "Runtime/Network/NetworkMessages.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"

// Carries no argument type, unlike its neighbours: this is the kind of message that
// SendScriptMessage's hasArgument flag exists for.
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkDisconnection");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkConnectionError");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "MasterServerEvent");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkPlayer");
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkPlayer");
MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int, "NetworkPlayer");
