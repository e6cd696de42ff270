// Opens the input as an asset bundle from memory, the way a script's memory
// load does (converted, integrated), then loads its main asset and every
// asset of its container and unloads it with its objects. The input must be
// refused with a logged reason or load; either way nothing stays registered,
// opened or mounted.
//
// The load is the script's memory load step by step, with one difference:
// the conversion runs on the calling thread. A memory load hands every byte
// over at once, so its worker only carries the same conversion to another
// thread; starting a thread per input was most of the target's time. The
// suites cover the threaded hand-over.
#include "FuzzSupport.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static bool started = false;
    if (!started)
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
        {
            FileSystemHandlerFactory factory{};
            factory.createMemoryFileSystem = &CreateMemoryFileSystemHandler;
            SetFileSystemHandlerFactory(factory);
            CreateFileSystem();
        }
        CreatePersistentManager();
        started = true;
    }
    AssetBundleLoadFromMemoryAsyncOperation* operation =
        NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
    DOROD_FUZZ_CHECK(operation != nullptr);
    operation->SetThreadedConversion(false);
    // libFuzzer's buffer of an empty input may be null; a script's empty
    // array is not.
    if (operation->FeedData(size != 0 ? data : reinterpret_cast<const uint8_t*>(""), size))
        operation->FinishData();
    operation->IntegrateNow();
    AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(operation->GetBundleInstanceID()));
    operation->Release();
    if (bundle != nullptr)
    {
        // A streamed-scene bundle is registered under its scenes; one whose
        // data names none has nothing to be found by.
        DOROD_FUZZ_CHECK(GetAssetBundleManager().IsRegistered(bundle) ||
                         (bundle->m_IsStreamedSceneAssetBundle && bundle->m_Container.empty()));
        GetAssetBundleManager().LoadMainAsset(bundle);
        std::vector<InstanceID> assets;
        for (const auto& entry : bundle->m_Container)
            assets.push_back(entry.second.asset.GetInstanceID());
        for (InstanceID id : assets)
            ResolveInstanceID(id);
        UnloadAssetBundle(bundle, true);
    }
    DOROD_FUZZ_CHECK(GetAssetBundleManager().GetLoadedBundleCount() == 0);
    return 0;
}
