// What a script's class says about how its fields are serialized:
// DorodEngine.SerializeField (a private field that is serialized all the
// same), DorodEngine.SerializePrivateVariables (every private field of the
// class is), and DorodEngine.ISerializationCallbackReceiver, whose
// OnBeforeSerialize runs before a write and OnAfterDeserialize after a read.
// The engine finds them by class through the core scripting-class table.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct SerializeField_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

struct SerializePrivateVariables_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

struct ISerializationCallbackReceiver_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
} // namespace DorodEngine
