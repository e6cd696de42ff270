// The messages sent by 2D physics: collisions, triggers, composite colliders, joints and shapes.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnCollisionEnter2D;
extern MessageIdentifier kOnCollisionExit2D;
extern MessageIdentifier kOnCollisionStay2D;
extern MessageIdentifier kOnTriggerEnter2D;
extern MessageIdentifier kOnTriggerExit2D;
extern MessageIdentifier kOnTriggerStay2D;
extern MessageIdentifier kOnCompositeColliderAdded;
extern MessageIdentifier kOnCompositeColliderRemoved;
extern MessageIdentifier kOnJointBreak2D;
extern MessageIdentifier kOnSetPolygon2D;
