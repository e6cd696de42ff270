// The messages sent by 3D physics: collisions, triggers, bodies, joints and character controllers.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnCollisionEnter;
extern MessageIdentifier kOnCollisionExit;
extern MessageIdentifier kOnCollisionStay;
extern MessageIdentifier kOnTriggerEnter;
extern MessageIdentifier kOnTriggerExit;
extern MessageIdentifier kOnTriggerStay;
extern MessageIdentifier kOnDidVelocityChange;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kOnJointBreak;
extern MessageIdentifier kOnControllerColliderHit;
