/*
 * Defines the four player messages with the parameter each one carries: a bool for focus and
 * pause, an int for level loading, and nothing for quit.
 */
#include "Runtime/BaseClasses/PlayerMessages.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"

MessageIdentifier kOnApplicationFocus("OnApplicationFocus", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Bool);
MessageIdentifier kOnApplicationPause("OnApplicationPause", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Bool);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kSendToScripts, &NonObjectTypes::s_Int);
