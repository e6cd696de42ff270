#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(AssetBundle)

AssetBundle::AssetBundle(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AssetBundle()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AssetBundle>(142, "AssetBundle", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
    SetKeptByAssetBundlesCallback(
        [](dynamic_array<InstanceID>& output) { GetAssetBundleManager().CollectKeptInstanceIDs(output); });
}
