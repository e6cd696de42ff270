// The messages sent by particle collisions and triggers.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnParticleCollision;
extern MessageIdentifier kOnParticleTrigger;
