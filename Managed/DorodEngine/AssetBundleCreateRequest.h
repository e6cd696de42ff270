// DorodEngine.AssetBundleCreateRequest: the asynchronous operation of an
// asset-bundle load; it adds nothing to AsyncOperation.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(AssetBundleCreateRequest, AsyncOperation_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic);
} // namespace DorodEngine
