// The messages sent by the player: application focus, pause and quit, and scene loading.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnApplicationFocus;
extern MessageIdentifier kOnApplicationPause;
extern MessageIdentifier kOnApplicationQuit;
extern MessageIdentifier kOnLevelWasLoaded;
