// What a script's class says about how its fields are serialized:
// DorodEngine.SerializeField (a private field that is serialized all the
// same), DorodEngine.SerializePrivateVariables (every private field of the
// class is), and DorodEngine.ISerializationCallbackReceiver, whose
// OnBeforeSerialize runs before a write and OnAfterDeserialize after a read.
// The engine finds them by class through the core scripting-class table.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ScriptAttributes.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(SerializeField, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(SerializePrivateVariables, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_INTERFACE(ISerializationCallbackReceiver, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public, void, OnBeforeSerialize, ()),
    METHOD(Public, void, OnAfterDeserialize, ()));
} // namespace DorodEngine
