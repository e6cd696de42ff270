// The messages sent by cameras and renderer visibility.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnPostRender;
extern MessageIdentifier kOnPreCull;
extern MessageIdentifier kOnPreRender;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kOnBecameInvisible;
extern MessageIdentifier kOnBecameVisible;
