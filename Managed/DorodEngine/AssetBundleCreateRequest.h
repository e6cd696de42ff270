// DorodEngine.AssetBundleCreateRequest: the asynchronous operation of an
// asset-bundle load; it adds nothing to AsyncOperation.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"

namespace DorodEngine
{
struct AssetBundleCreateRequest_o : AsyncOperation_o
{
    VO_CLASS();
};

void AssetBundleCreateRequest__ctor(AssetBundleCreateRequest_o* self);
} // namespace DorodEngine
