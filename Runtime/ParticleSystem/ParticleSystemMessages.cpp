/*
 * Defines both identifiers; only the collision one is given a type argument, for GameObject.
 */
#include "Runtime/ParticleSystem/ParticleSystemMessages.h"

#include "Runtime/BaseClasses/GameObject.h"

MessageIdentifier kOnParticleCollision("OnParticleCollision", MessageIdentifier::kSendToScripts, TypeOf<GameObject>());
MessageIdentifier kOnParticleTrigger("OnParticleTrigger", MessageIdentifier::kSendToScripts);
