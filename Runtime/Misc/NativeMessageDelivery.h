// The engine's side of the native message queue (Classes/Dorod/
// NativeMessageQueue.h): the managed value of a message's argument, and the
// delivery of the queued messages to the scripts of the game objects they
// name, which the player loop's send-messages step runs once a frame.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class NativeMessageArgument;

// The managed value of argument: a boxed System.Int32 or System.Single, a
// string (its bytes as UTF-8 with the stored length; no text gives ""), or a
// System.Object[] of the converted elements; null for any other kind. Arrays
// are converted ten levels deep: elements at the eleventh level and below are
// null. Main thread; the boxes and the array need the mono manager's classes
// (null without them).
ScriptingObjectPtr ToScriptingObject(const NativeMessageArgument& argument);

// Delivers the process's queued messages (creating the queue when no sender
// did): each to the first active game object of its name or path
// (FindGameObjectByPath), by SendMessage to its scripts. Main thread.
void DeliverNativeMessages();
