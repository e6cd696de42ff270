// Engine strings to and from managed values for the bindings that carry
// lists of names.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

// A new managed System.String[] holding each string of strings in order (an
// empty vector gives an empty array, never null). Null only when the runtime
// cannot allocate. Main thread (or an attached thread).
ScriptingArrayPtr StringVectorToScriptingStringArray(const dynamic_array<core::string>& strings);
