// The object model's side of registering the engine's classes: where each
// class's RegisterClass_<BareName>() function hands its image, and the records
// of the message parameter types. The list of every engine class and the call
// of all their registration functions (RegisterEngineClasses) sit at the top,
// with the player: Runtime/Engine/RegisterEngineClasses.h.
#pragma once

#include "Runtime/BaseClasses/TypeRecord.h"

// Registers the twelve non-object types (ClassIDs 100000-100011, in their
// fixed order). Called once, by RegisterEngineClasses, before the classes.
void RegisterNonObjectTypes();

// Where every RegisterClass_ function hands its image: the global registry,
// unless a capture is installed. Main thread.
void RegisterEngineClass(const TypeRegistrationDesc& desc);

// Lets tests see the images the registration functions build (class
// callbacks, attributes) without registering them: while a capture is
// installed, RegisterEngineClass passes each image to it instead of the
// registry. Null restores the registry. Main thread.
typedef void (*EngineClassCapture)(const TypeRegistrationDesc& desc, void* userData);
void SetEngineClassCapture(EngineClassCapture capture, void* userData);

// The twelve non-object types' records (no base, no factory, size 0).
namespace NonObjectTypes
{
extern TypeRecord s_Int;
extern TypeRecord s_Bool;
extern TypeRecord s_Float;
extern TypeRecord s_Void;
extern TypeRecord s_Polygon2D;
extern TypeRecord s_Vector3f;
extern TypeRecord s_AudioMixerLiveUpdateBool;
extern TypeRecord s_AudioMixerLiveUpdateFloat;
extern TypeRecord s_Collision;
extern TypeRecord s_Collision2D;
extern TypeRecord s_MonoObject;
extern TypeRecord s_RootMotionData;
} // namespace NonObjectTypes
