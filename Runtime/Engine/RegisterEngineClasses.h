// Registration of every engine class with the global type registry: the
// message parameter types first, then every class of EngineClassList.h through
// its own RegisterClass_<BareName>() function. This sits at the top of the
// library graph (DorodEngine links every subsystem), so that the object model
// never links the subsystems whose classes it registers.
#pragma once

#include "Runtime/Engine/EngineClassList.h"

// Registers the twelve non-object types (ClassIDs 100000-100011, in their
// fixed order) and then every engine class except Object. Called once by the
// player's start-up (and by tests), after Object::StaticInitialize and before
// TypeRegistry::InitializeAllTypes. Main thread. A second call would register
// every ClassID twice, which the registry treats as a conflict, so it is
// refused with an error and registers nothing.
void RegisterEngineClasses();

#define DOROD_DECLARE_REGISTER_CLASS(NAME) void RegisterClass_##NAME();
DOROD_ENGINE_CLASS_LIST(DOROD_DECLARE_REGISTER_CLASS)
#undef DOROD_DECLARE_REGISTER_CLASS
