// The messages sent by the transform hierarchy and rect transforms.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnTransformChanged;
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;
