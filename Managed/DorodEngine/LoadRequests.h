// The asynchronous operations of loads that the engine's table of core
// classes names: DorodEngine.ResourceRequest (a load from the Resources
// folders, its path and asked-for type) and DorodEngine.AssetBundleRequest
// (a load of assets out of an asset bundle). Both add nothing to
// AsyncOperation's progress and completion; the player makes neither yet.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ResourceRequest, AsyncOperation_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, m_Path),
    FIELD(Private, vo::Vo2ZozReflectionType*, m_Type));

VO_MANAGED_CLASS(AssetBundleRequest, AsyncOperation_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic);
} // namespace DorodEngine
