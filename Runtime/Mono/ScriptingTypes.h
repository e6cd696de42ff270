// The handle types through which engine code sees the scripting runtime's
// objects, classes, methods, fields, strings, arrays and type descriptions.
// Each is a plain pointer-sized value; null means none. Handles of the same
// object convert to each other as identities (an array or a string is an
// object).
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

typedef vo::Vo2ZozObject ScriptingObject;
typedef vo::Vo2ZozObject* ScriptingObjectPtr;
typedef vo::Vo2ZozArray* ScriptingArrayPtr;
typedef vo::Vo2ZozString* ScriptingStringPtr;
typedef vo::Vo2ZozException* ScriptingExceptionPtr;
typedef vo::ClassInfo* ScriptingClassPtr;
typedef const vo::MethodInfo* ScriptingMethodPtr;
typedef vo::FieldInfo* ScriptingFieldPtr;
typedef const vo::TypeInfo* ScriptingTypePtr;
typedef vo::ImageInfo* ScriptingAssemblyPtr;
typedef vo::Domain* ScriptingDomainPtr;
typedef vo::ThreadInfo* ScriptingThreadPtr;

// The runtime's type kind codes that the bridge tests for.
enum
{
    kScriptingTypeMultiDimensionalArray = 20,
    kScriptingTypeSingleDimensionalArray = 29,
};
