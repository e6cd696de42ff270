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
VO_MANAGED_CLASS(NativeContainerAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(NativeContainerSupportsAtomicWriteAttribute, EngineAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(NativeContainerSupportsMinMaxWriteRestrictionAttribute, EngineAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(DeallocateOnJobCompletionAttribute, EngineAttributeBase, kCoreModuleAssembly,
                 "DorodEngine.Collections", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(ReadOnlyAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(WriteOnlyAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(ReadWriteAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine.Collections",
                 vo::kClassPublic | vo::kClassSealed);
} // namespace Collections
} // namespace DorodEngine
