// Game-centre answers on their way into the managed GameCenterPlatform
// (namespace "DorodEngine.SocialPlatforms.GameCenter" of
// "DorodEngine.GameCenterModule.dll"), whose static methods are called by
// name.
//
// Two roads: data (players, images, descriptions, achievements, scores) is
// pushed at once on the thread that received it (GameCenterInvokeMethod);
// the completion signals that run a script's callback are queued
// (GameCenterQueue*) and delivered on the main thread by player-loop slot 111
// (GameCenterDeliverCallbacks), one record a frame, in queueing order.
//
// A queued record keeps every managed reference it holds alive through a
// strong handle of its own (the callback, each string, object and array
// argument): the collector does not scan native storage. The handles are
// released when the record is delivered or dropped.
//
// Threads: invoking and queueing from any thread (the calling thread is
// attached to the scripting domain for the call); delivery on the main thread
// only. The queue's lock is the engine's recursive mutex, held while a
// delivered method runs, so a method that queues again does not block and its
// record waits for a later frame.
#pragma once

#include "Runtime/Mono/ScriptingArgumentList.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

#include <cstddef>
#include <cstdint>

// Calls the named static method of GameCenterPlatform now, on the calling
// thread, with the arguments as they stand. A managed exception is logged
// and goes no further; a class or method that cannot be found calls nothing.
void GameCenterInvokeMethod(const char* methodName, ScriptingArgumentList& arguments);

// The builders of the immediate calls.
void GameCenterInvokeIntString(const char* methodName, int32_t value, const char* text);
void GameCenterInvokeAddressInt(const char* methodName, void* record, int32_t value);
void GameCenterInvokeObjectInt(const char* methodName, ScriptingObjectPtr object, int32_t value);
void GameCenterInvokeObjectArray(const char* methodName, ScriptingObjectPtr object, ScriptingArrayPtr array);
void GameCenterInvokeInt(const char* methodName, int32_t value);

// Appends one record: the method name (static text), the callback (its
// handle is taken over by the record and released at delivery; null or
// empty for none) and the arguments, the callback object first when there
// is one. methodName must outlive the record.
void GameCenterQueueResult(const char* methodName, ScriptingGCHandle* callback, const ScriptingArgumentList& arguments);
// The variants: int and string (null text for a null string) without
// callback; callback alone; int alone; callback and int.
void GameCenterQueueIntString(const char* methodName, int32_t value, const char* text);
void GameCenterQueueCallback(const char* methodName, ScriptingGCHandle& callback);
void GameCenterQueueInt(const char* methodName, int32_t value);
void GameCenterQueueCallbackInt(const char* methodName, ScriptingGCHandle& callback, int32_t value);

// The player-loop step: delivers the oldest record, if any. Main thread.
void GameCenterDeliverCallbacks();
// Puts GameCenterDeliverCallbacks into slot 111 (after the memory
// maintenance, before the frame's last step). Main thread, at start-up.
void InstallGameCenterDeliveryStep();

// Records waiting. Any thread.
size_t GameCenterPendingResultCount();
// Drops every waiting record, releasing its handles (shutdown, tests). Main
// thread.
void GameCenterDropPendingResults();
