// Registration of the engine's classes with the global type registry: the
// message parameter types first, then every class of EngineClassList.h through
// its own RegisterClass_<BareName>() function.
#pragma once

#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/TypeRecord.h"

// Registers the twelve non-object types (ClassIDs 100000-100011, in their
// fixed order) and then every engine class except Object. Called once by the
// player's start-up (and by tests), after Object::StaticInitialize and before
// TypeRegistry::InitializeAllTypes. Main thread. A second call would register
// every ClassID twice, which the registry treats as a conflict, so it is
// refused with an error and registers nothing.
void RegisterEngineClasses();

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

#define DOROD_DECLARE_REGISTER_CLASS(NAME) void RegisterClass_##NAME();
DOROD_ENGINE_CLASS_LIST(DOROD_DECLARE_REGISTER_CLASS)
#undef DOROD_DECLARE_REGISTER_CLASS
