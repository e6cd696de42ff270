// The messages sent by the object model: layers, culling scenes and the component list.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kOnCullSceneChanged;
extern MessageIdentifier kOnDidAddComponent;
extern MessageIdentifier kOnDidRemoveComponent;
