#include "Managed/DorodEngine/AssetBundleCreateRequest.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void AssetBundleCreateRequest__ctor(AssetBundleCreateRequest_o* self)
{
    AsyncOperation__ctor(self);
}

#define ASSETBUNDLECREATEREQUEST_METHODS(METHOD) \
    METHOD(.ctor, AssetBundleCreateRequest__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AssetBundleCreateRequest_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "AssetBundleCreateRequest", AsyncOperation_o, vo::kClassPublic, VO_NO_FIELDS,
                ASSETBUNDLECREATEREQUEST_METHODS, nullptr)
} // namespace DorodEngine
