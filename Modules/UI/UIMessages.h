// The messages sent by canvases and canvas groups.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnCanvasGroupChanged;
extern MessageIdentifier kOnCanvasHierarchyChanged;
