// The attributes of DorodEngine.Collections that mark native containers and
// how jobs may touch them: a container type (NativeContainerAttribute, with
// its atomic-write and min-max-range variants), a container freed when its
// job completes, and a job field that is only read, only written or both.
// The engine's table of core classes names them; the player's job system
// reads none of them.
#pragma once

#include "Managed/DorodEngine/ScriptAttributes.h"

namespace DorodEngine
{
namespace Collections
{
VO_MANAGED_CLASS(NativeContainerAttribute, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(NativeContainerSupportsAtomicWriteAttribute, ScriptAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(NativeContainerSupportsMinMaxWriteRestrictionAttribute, ScriptAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(DeallocateOnJobCompletionAttribute, ScriptAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(ReadOnlyAttribute, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(WriteOnlyAttribute, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(ReadWriteAttribute, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
} // namespace Collections
} // namespace DorodEngine
