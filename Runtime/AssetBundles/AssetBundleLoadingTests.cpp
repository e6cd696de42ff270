// Bundles loaded from memory and from chunked streams, in three
// compressions, their failures, cancelling, unloading and a scene loaded
// from a bundle. The bundles are built by the test bundle builder; the
// expected CRC comes from zlib.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/ChunkedStreamDriver.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/AssetBundles/Testing/TestAssetBundles.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace assetbundletesting;

namespace
{
class AssetBundleLoadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
        {
            FileSystemHandlerFactory factory{};
            factory.createMemoryFileSystem = &CreateMemoryFileSystemHandler;
            SetFileSystemHandlerFactory(factory);
            CreateFileSystem();
        }
        s_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        s_Folder = testing::TempDir() + "bundles_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + s_Folder + "'").c_str()), 0);
        s_Props = new BuiltAssetBundle(BuildAssetBundle(AssetBundleLayout(), s_Folder));
    }

    static void TearDownTestSuite()
    {
        delete s_Props;
        s_Props = nullptr;
        DestroyPreloadManager();
        CleanupPersistentManager();
        SetPersistentManager(s_Previous);
        system(("rm -rf '" + s_Folder + "'").c_str());
    }

    void TearDown() override
    {
        EXPECT_EQ(GetAssetBundleManager().GetLoadedBundleCount(), 0u);
    }

    static std::vector<std::string> ContainerPaths(const AssetBundle& bundle)
    {
        std::vector<std::string> paths;
        for (const auto& entry : bundle.m_Container)
            paths.push_back(entry.first.c_str());
        return paths;
    }

    static std::vector<std::string> ExpectedPaths()
    {
        AssetBundleLayout layout;
        std::vector<std::string> paths = {MeshAssetPath()};
        for (int i = 0; i < layout.gameObjects; ++i)
            paths.push_back(PrefabPath(layout, i));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static std::map<std::string, InstanceID> GameObjectsNamed(const std::string& prefix)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), objects, false);
        std::map<std::string, InstanceID> byName;
        for (Object* object : objects)
        {
            const std::string name = object->GetName();
            if (name.rfind(prefix, 0) == 0)
                byName[name] = object->GetInstanceID();
        }
        return byName;
    }

    // The registered meshes named name that are not in before.
    static size_t NewMeshesNamed(const char* name, const std::set<InstanceID>& before)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<Mesh>(), objects, false);
        size_t count = 0;
        for (Object* object : objects)
            count += std::string(object->GetName()) == name && before.count(object->GetInstanceID()) == 0 ? 1 : 0;
        return count;
    }

    static std::set<InstanceID> MeshIDs()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<Mesh>(), objects, false);
        std::set<InstanceID> ids;
        for (Object* object : objects)
            ids.insert(object->GetInstanceID());
        return ids;
    }

    static bool CabStreamLoaded() { return GetPersistentManager()->IsStreamLoaded(s_Props->cabPath.c_str()); }

    static PersistentManager* s_Previous;
    static std::string s_Folder;
    static BuiltAssetBundle* s_Props;
};

PersistentManager* AssetBundleLoadingTest::s_Previous = nullptr;
std::string AssetBundleLoadingTest::s_Folder;
BuiltAssetBundle* AssetBundleLoadingTest::s_Props = nullptr;

struct Compression
{
    const char* name;
    std::vector<uint8_t> BuiltAssetBundle::*bytes;
};
const Compression kCompressions[] = {
    {"stored", &BuiltAssetBundle::stored},
    {"lz4", &BuiltAssetBundle::lz4},
    {"lzma", &BuiltAssetBundle::lzma},
};
} // namespace

// Stored, LZ4 and LZMA copies of one bundle pass the same zlib CRC, hold the
// same assets, end up LZ4 in a "mem:/" folder, and unload without a trace.
TEST_F(AssetBundleLoadingTest, ThreeCompressionsLoadTheSameAssetsFromMemory)
{
    ASSERT_NE(s_Props->crc, 0u);
    for (const Compression& compression : kCompressions)
    {
        SCOPED_TRACE(compression.name);
        LogCapture log;
        const std::vector<uint8_t>& bytes = s_Props->*compression.bytes;
        int32_t result = -1;
        AssetBundle* bundle = LoadAssetBundleFromMemory(bytes.data(), bytes.size(), s_Props->crc, &result);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(ContainerPaths(*bundle), ExpectedPaths());
        EXPECT_STREQ(bundle->m_AssetBundleName.c_str(), "props");
        EXPECT_TRUE(GetAssetBundleManager().IsRegistered(bundle));
        ASSERT_NE(bundle->GetArchive(), nullptr);
        for (const ArchiveBlock& block : bundle->GetArchive()->GetBlocks())
            EXPECT_EQ(block.GetCompressionType() & ~1, 2);
        const core::string folder = bundle->GetPath();
        EXPECT_EQ(std::string(folder.c_str()).rfind("mem:/CAB-0123456789abcdef", 0), 0u) << folder.c_str();
        EXPECT_TRUE(DirectoryExists(folder));
        EXPECT_FALSE(bundle->IsCached());
        EXPECT_TRUE(CabStreamLoaded());

        Object* main = GetAssetBundleManager().LoadMainAsset(bundle);
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->GetName(), "Prop 0");
        GameObject* go = ObjectCast<GameObject>(main);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->QueryComponent<Transform>(), nullptr);
        EXPECT_NE(go->QueryComponent<MeshFilter>(), nullptr);
        const InstanceID goID = go->GetInstanceID();

        UnloadAssetBundle(bundle, true);
        EXPECT_EQ(FindObjectInRegistry(goID), nullptr);
        EXPECT_FALSE(DirectoryExists(folder));
        EXPECT_FALSE(CabStreamLoaded());
        EXPECT_EQ(log.Count(), 0u);
    }
}

// A memory load hands its whole array over at once; one larger than the
// converter's buffer before its output is chosen (2 MiB) still loads.
TEST_F(AssetBundleLoadingTest, LargeArrayLoadsFromMemoryInOneCall)
{
    AssetBundleLayout large;
    large.cabName = "CAB-large";
    large.resourceBytes = 3u << 20;
    const BuiltAssetBundle built = BuildAssetBundle(large, s_Folder);
    ASSERT_GT(built.stored.size(), 2u << 20);
    int32_t result = -1;
    AssetBundle* bundle = LoadAssetBundleFromMemory(built.stored.data(), built.stored.size(), built.crc, &result);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bundle->GetArchive()->GetUncompressedSize(), built.stream.size());
    UnloadAssetBundle(bundle, true);
}

// A download's chunks, of random sizes, converted on the converter's thread
// while they arrive on a thread of their own.
TEST_F(AssetBundleLoadingTest, ChunkedStreamInRandomPiecesLoads)
{
    const std::pair<uint32_t, size_t> feeds[] = {{1u, 7}, {2u, 333}, {3u, 4096}, {4u, 70000}};
    for (const Compression& compression : kCompressions)
    {
        for (const auto& feed : feeds)
        {
            SCOPED_TRACE(std::string(compression.name) + " " + std::to_string(feed.second));
            AssetBundleLoadFromMemoryAsyncOperation* op =
                NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
            op->SetExpectedCRC(s_Props->crc);
            const std::vector<uint8_t>& bytes = s_Props->*compression.bytes;
            {
                // The pieces arrive on the driver's own thread, as a web
                // request's callbacks do.
                ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(*op), feed.first, 1, feed.second);
                ASSERT_TRUE(driver.RunOnThread(bytes.data(), bytes.size()));
                EXPECT_TRUE(driver.Wait());
                EXPECT_EQ(driver.GetBytesAccepted(), bytes.size());
            }
            op->IntegrateNow();
            AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(op->GetBundleInstanceID()));
            ASSERT_NE(bundle, nullptr) << op->GetErrorMessage().c_str();
            EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
            EXPECT_EQ(op->GetResult(), 0);
            EXPECT_EQ(ContainerPaths(*bundle), ExpectedPaths());
            op->Release();
            UnloadAssetBundle(bundle, true);
        }
    }
}

// Each failure ends in its one result code and message, and leaves no
// registration, no open stream and no folder behind.
TEST_F(AssetBundleLoadingTest, FailuresSetTheirResultAndLeaveNothingBehind)
{
    AssetBundleLayout noFile;
    noFile.cabName = "CAB-nofile";
    noFile.withoutSerializedFile = true;
    const BuiltAssetBundle withoutFile = BuildAssetBundle(noFile, s_Folder);
    AssetBundleLayout old;
    old.cabName = "CAB-old";
    old.runtimeCompatibility = 0;
    const BuiltAssetBundle incompatible = BuildAssetBundle(old, s_Folder);
    std::vector<uint8_t> truncated = s_Props->lz4;
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> notAnArchive(300, 0x5a);

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        uint32_t crc;
        int32_t result;
        std::string message;
        const char* stream;
    };
    char mismatch[160];
    std::snprintf(mismatch, sizeof(mismatch),
                  "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle 'Memory'",
                  s_Props->crc ^ 1u, s_Props->crc);
    const std::vector<uint8_t> empty;
    const Case cases[] = {
        {"wrong crc lz4", &s_Props->lz4, s_Props->crc ^ 1u, 2, mismatch, nullptr},
        {"wrong crc lzma", &s_Props->lzma, s_Props->crc ^ 1u, 2, mismatch, nullptr},
        {"truncated", &truncated, 0, 9, "Failed to decompress data for the AssetBundle 'Memory'.", nullptr},
        {"not an archive", &notAnArchive, 0, 9, "Failed to decompress data for the AssetBundle 'Memory'.", nullptr},
        {"empty", &empty, 0, 9, "Failed to decompress data for the AssetBundle 'Memory'.", nullptr},
        {"no serialized file", &withoutFile.lz4, 0, 4, "The 'Memory' file is not a valid AssetBundle.", nullptr},
        {"incompatible", &incompatible.lz4, 0, 6,
         "The AssetBundle 'Memory' could not be loaded because it is not compatible with this newer version of the "
         "Dorod runtime. Rebuild the AssetBundle to fix this error.",
         "archive:/CAB-old/CAB-old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AssetBundleLoadFromMemoryAsyncOperation* op =
            NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
        op->SetExpectedCRC(c.crc);
        if (op->FeedData(c.bytes->data(), c.bytes->size()))
            op->FinishData();
        const core::string folder = op->GetPath();
        op->IntegrateNow();
        EXPECT_EQ(op->GetResult(), c.result);
        EXPECT_TRUE(op->IsDone());
        EXPECT_STREQ(op->GetErrorMessage().c_str(), c.message.c_str());
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u);
        EXPECT_EQ(op->GetBundleInstanceID(), kInstanceIDNone);
        EXPECT_EQ(op->GetRefCount(), 1);
        // Later input is refused.
        EXPECT_FALSE(op->FeedData(s_Props->lz4.data(), 10));
        EXPECT_FALSE(op->FinishData());
        op->Release();
        EXPECT_EQ(GetAssetBundleManager().GetLoadedBundleCount(), 0u);
        EXPECT_FALSE(CabStreamLoaded());
        if (c.stream != nullptr)
        {
            EXPECT_FALSE(GetPersistentManager()->IsStreamLoaded(c.stream));
        }
        if (!folder.empty())
        {
            EXPECT_FALSE(DirectoryExists(folder)) << folder.c_str();
        }
    }
    // A null array gives nothing, without an operation.
    int32_t result = -1;
    EXPECT_EQ(LoadAssetBundleFromMemory(nullptr, 10, 0, &result), nullptr);
    EXPECT_EQ(result, 0);
}

// A bundle object stored with a type tree is read tolerantly: with its own
// layout it loads; stored without the compatibility marker (as an older
// runtime's bundle is) it ends with marker 0 and is refused with the runtime
// text, and nothing of it stays.
TEST_F(AssetBundleLoadingTest, StoredTreeWithoutTheCompatibilityMarkerIsRefused)
{
    AssetBundle* model = static_cast<AssetBundle*>(Object::Produce(
        TypeOf<AssetBundle>(), TypeOf<AssetBundle>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    model->VirtualRedirectTransfer(generator);
    DestroySingleObject(model);

    StoredAssetBundle stored;
    stored.name = "treed";
    stored.assetBundleName = "treed";
    const std::vector<uint8_t> payload = AssetBundlePayload(stored);
    for (bool renameMarker : {false, true})
    {
        SCOPED_TRACE(renameMarker);
        TypeTree copy = tree;
        if (renameMarker)
        {
            for (size_t i = 0; i < copy.Nodes().size(); ++i)
            {
                TypeTreeIterator node(&copy, i);
                if (std::string(node.Name()) == "m_RuntimeCompatibility")
                    copy.SetName(node, "m_FormerField");
            }
            copy.GetNode(copy.Root()).m_Version = 2;
        }
        dynamic_array<uint8_t> treeBytes(kMemTempAlloc);
        ASSERT_TRUE(copy.WriteStored(treeBytes, 17, false));
        serializedfiletesting::SerializedFileDescription d;
        d.enableTypeTree = true;
        serializedfiletesting::TypeEntry type;
        type.classID = 142;
        type.tree.assign(treeBytes.begin(), treeBytes.end());
        d.types.push_back(type);
        serializedfiletesting::ObjectEntry object;
        object.pathID = 1;
        object.typeID = 0;
        object.payload = payload;
        d.objects.push_back(object);
        const BuiltAssetBundle built =
            PackAssetBundle({{"CAB-treed", 4, serializedfiletesting::WriteSerializedFile(d)}}, s_Folder);

        LogCapture log;
        int32_t result = -1;
        AssetBundle* bundle = LoadAssetBundleFromMemory(built.lz4.data(), built.lz4.size(), built.crc, &result);
        if (!renameMarker)
        {
            ASSERT_NE(bundle, nullptr);
            EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
            EXPECT_STREQ(bundle->m_AssetBundleName.c_str(), "treed");
            UnloadAssetBundle(bundle, true);
            continue;
        }
        EXPECT_EQ(bundle, nullptr);
        EXPECT_EQ(result, AssetBundleLoadFromAsyncOperation::kResultIncompatible);
        EXPECT_EQ(log.Count(LogType_Error,
                            "The AssetBundle 'Memory' could not be loaded because it is not compatible with this newer "
                            "version of the Dorod runtime. Rebuild the AssetBundle to fix this error."),
                  1u);
        EXPECT_FALSE(GetPersistentManager()->IsStreamLoaded("archive:/CAB-treed/CAB-treed"));
        dynamic_array<Object*> bundles(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<AssetBundle>(), bundles, false);
        EXPECT_TRUE(bundles.empty());
    }
}

// A CRC test whose read fails reports the read failure, not a mismatch.
TEST_F(AssetBundleLoadingTest, UnreadableDataIsAReadFailureNotACRCMismatch)
{
    // The first LZ4 block's bytes made undecodable; the records stay intact.
    std::vector<uint8_t> corrupt = s_Props->lz4;
    {
        const std::string intact = s_Folder + "/intact.dorod";
        ASSERT_TRUE(serializedfiletesting::WriteBytesToFile(intact, corrupt));
        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        FileEntryData entry(intact.c_str());
        ASSERT_EQ(reader->Initialize(entry, 0, true), 0);
        ASSERT_EQ(reader->GetBlocks()[0].GetCompressionType(), 2);
        const size_t start = static_cast<size_t>(reader->GetDataStart());
        const size_t size = reader->GetBlocks()[0].compressedSize;
        reader->ReleaseFile();
        reader->Release();
        for (size_t i = start; i < start + size; ++i)
            corrupt[i] = i % 2 == 0 ? 0xf0 : 0xff;
    }
    const std::string path = s_Folder + "/corrupt.dorod";
    ASSERT_TRUE(serializedfiletesting::WriteBytesToFile(path, corrupt));
    LogCapture log;
    AssetBundleLoadFromMemoryAsyncOperation* op = NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
    op->SetExpectedCRC(s_Props->crc);
    EXPECT_EQ(op->InitializeArchive(core::string(path.c_str()), 0), -1);
    EXPECT_EQ(op->GetResult(), AssetBundleLoadFromAsyncOperation::kResultReadFailure);
    EXPECT_STREQ(op->GetErrorMessage().c_str(), "Failed to read data for the AssetBundle 'Memory'.");
    EXPECT_EQ(op->GetArchive(), nullptr);
    op->Cancel();
    op->Release();
}

TEST_F(AssetBundleLoadingTest, SecondLoadOfTheSameFilesFailsAndLeavesTheFirst)
{
    AssetBundle* first = LoadAssetBundleFromMemory(s_Props->lz4.data(), s_Props->lz4.size(), 0);
    ASSERT_NE(first, nullptr);
    LogCapture log;
    int32_t result = 0;
    EXPECT_EQ(LoadAssetBundleFromMemory(s_Props->stored.data(), s_Props->stored.size(), 0, &result), nullptr);
    EXPECT_EQ(result, AssetBundleLoadFromAsyncOperation::kResultAlreadyLoaded);
    EXPECT_EQ(log.Count(LogType_Error, "The AssetBundle 'Memory' can't be loaded because another AssetBundle with the "
                                       "same files is already loaded."),
              1u);
    EXPECT_TRUE(GetAssetBundleManager().IsRegistered(first));
    EXPECT_TRUE(CabStreamLoaded());
    EXPECT_NE(GetAssetBundleManager().LoadMainAsset(first), nullptr);
    UnloadAssetBundle(first, true);
}

// Without the objects, loaded assets stay and are untied from their file: a
// new load gives new IDs. With them, every loaded object goes, the
// components added at run time first; the bundle object itself is
// destroyed once.
TEST_F(AssetBundleLoadingTest, UnloadWithAndWithoutObjects)
{
    AssetBundle* bundle = LoadAssetBundleFromMemory(s_Props->lz4.data(), s_Props->lz4.size(), 0);
    ASSERT_NE(bundle, nullptr);
    GameObject* go = ObjectCast<GameObject>(GetAssetBundleManager().LoadMainAsset(bundle));
    ASSERT_NE(go, nullptr);
    const InstanceID keptID = go->GetInstanceID();
    const InstanceID bundleID = bundle->GetInstanceID();
    UnloadAssetBundle(bundle, false);
    EXPECT_EQ(FindObjectInRegistry(bundleID), nullptr);
    ASSERT_EQ(FindObjectInRegistry(keptID), go);
    EXPECT_FALSE(CabStreamLoaded());

    bundle = LoadAssetBundleFromMemory(s_Props->stored.data(), s_Props->stored.size(), 0);
    ASSERT_NE(bundle, nullptr);
    GameObject* again = ObjectCast<GameObject>(GetAssetBundleManager().LoadMainAsset(bundle));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), keptID);
    EXPECT_STREQ(again->GetName(), "Prop 0");
    // Load every asset, then add a component at run time.
    for (int i = 1; i < AssetBundleLayout().gameObjects; ++i)
        EXPECT_NE(ResolveInstanceID(GetPersistentManager()->GetInstanceIDFromPath(s_Props->cabPath.c_str(),
                                                                                 10 + 3 * i)),
                  nullptr);
    MeshFilter* added = static_cast<MeshFilter*>(Object::Produce(TypeOf<MeshFilter>(), TypeOf<MeshFilter>(),
                                                                 kInstanceIDNone, kMemBaseObject,
                                                                 kCreateObjectDefault));
    again->AddComponentInternal(added);
    const InstanceID addedID = added->GetInstanceID();
    const std::map<std::string, InstanceID> loaded = GameObjectsNamed("Prop ");
    EXPECT_EQ(loaded.size(), 4u); // "Prop 0" of the first load has another ID; the map keeps one per name
    UnloadAssetBundle(bundle, true);
    EXPECT_EQ(FindObjectInRegistry(addedID), nullptr);
    for (const auto& entry : GameObjectsNamed("Prop "))
        EXPECT_EQ(entry.second, keptID) << entry.first;
    EXPECT_EQ(GameObjectsNamed("Prop ").size(), 1u);
    DestroyObjectByInstanceID(keptID);

    // A bundle object without an archive: unregistered, error, left alive.
    LogCapture log;
    AssetBundle* plain = static_cast<AssetBundle*>(Object::Produce(
        TypeOf<AssetBundle>(), TypeOf<AssetBundle>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    GetAssetBundleManager().RegisterAssetBundle(plain);
    UnloadAssetBundle(plain, true);
    EXPECT_EQ(log.Count(LogType_Error, "Resource file has already been unloaded."), 1u);
    EXPECT_FALSE(GetAssetBundleManager().IsRegistered(plain));
    EXPECT_EQ(FindObjectInRegistry(plain->GetInstanceID()), plain);
    DestroySingleObject(plain);
}

// Cancelling at each stage gives up the integration reference exactly once
// and leaves only the creator's.
TEST_F(AssetBundleLoadingTest, CancelAtEveryStage)
{
    enum Stage
    {
        kBeforeData,
        kDuringData,
        kAfterFinish,
        kAfterIntegration
    };
    for (Stage stage : {kBeforeData, kDuringData, kAfterFinish, kAfterIntegration})
    {
        SCOPED_TRACE(stage);
        LogCapture log;
        AssetBundleLoadFromMemoryAsyncOperation* op =
            NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
        EXPECT_EQ(op->GetRefCount(), 2);
        const std::vector<uint8_t>& bytes = s_Props->lzma;
        if (stage >= kDuringData)
        {
            EXPECT_TRUE(op->FeedData(bytes.data(), stage == kDuringData ? bytes.size() / 2 : bytes.size()));
        }
        if (stage >= kAfterFinish)
        {
            EXPECT_TRUE(op->FinishData());
        }
        if (stage >= kAfterIntegration)
        {
            op->IntegrateNow();
            EXPECT_NE(op->GetBundleInstanceID(), kInstanceIDNone);
            EXPECT_EQ(op->GetRefCount(), 1);
        }
        op->Cancel();
        EXPECT_EQ(op->GetRefCount(), 1);
        EXPECT_EQ(op->GetResult(), AssetBundleLoadFromAsyncOperation::kResultCancelled);
        EXPECT_TRUE(op->IsDone());
        op->Cancel();
        EXPECT_EQ(op->GetRefCount(), 1);
        // Integration after a cancel loads nothing and logs nothing.
        op->IntegrateNow();
        EXPECT_EQ(op->GetRefCount(), 1);
        EXPECT_FALSE(op->FeedData(bytes.data(), 1));
        const core::string folder = op->GetPath();
        const InstanceID bundleID = op->GetBundleInstanceID();
        op->Release();
        EXPECT_EQ(log.Count(), 0u);
        if (!folder.empty())
        {
            EXPECT_FALSE(DirectoryExists(folder));
        }
        if (stage == kAfterIntegration)
            UnloadAssetBundle(ObjectCast<AssetBundle>(FindObjectInRegistry(bundleID)), true);
        EXPECT_FALSE(CabStreamLoaded());
    }
}

// A scene of a streamed-scene bundle loads by name and by path, with build
// index -1, through the scene loader's seam; its AssetBundle object sits at
// path ID 2 of the shared-assets file.
TEST_F(AssetBundleLoadingTest, SceneLoadsFromABundle)
{
    const BuiltAssetBundle scenes = BuildSceneBundle("Level", 12, s_Folder);
    AssetBundle* bundle = LoadAssetBundleFromMemory(scenes.lzma.data(), scenes.lzma.size(), scenes.crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->m_IsStreamedSceneAssetBundle);

    AssetBundleManager& manager = GetAssetBundleManager();
    struct Lookup
    {
        const char* request;
        bool found;
    };
    const Lookup lookups[] = {{"Level", true},          {"level", false}, {"Scenes/Level", true},
                              {"Assets/Scenes/Level.dorod", true}, {"assets/Scenes/Level", false},
                              {"Scenes/Other", false}};
    for (const Lookup& lookup : lookups)
    {
        core::string path, file;
        EXPECT_EQ(manager.FindSceneInBundles(core::string(lookup.request), path, file), lookup.found)
            << lookup.request;
        if (lookup.found)
        {
            EXPECT_STREQ(path.c_str(), "Assets/Scenes/Level.dorod");
            EXPECT_STREQ(file.c_str(), "archive:/BuildPlayer-Level/BuildPlayer-Level");
        }
    }

    if (GetRuntimeSceneManager().GetActiveScene() == nullptr)
        GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    LogCapture log;
    LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string("Level"), -1, true, false);
    ASSERT_NE(op, nullptr);
    for (int frames = 0; !op->IsDone() && frames < 20000; ++frames)
    {
        GetPreloadManager().IntegrateWithinBudget();
        if (!op->IsDone())
            usleep(200);
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->HasFailed()) << op->GetError().c_str();
    Scene* scene = op->GetScene();
    EXPECT_EQ(scene->GetBuildIndex(), -1);
    EXPECT_EQ(scene->GetPath(), "Assets/Scenes/Level.dorod");
    op->Release();
    EXPECT_EQ(GameObjectsNamed("Level ").size(), 12u);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_NE(entry.type, LogType_Error) << entry.message;
    ShutdownPreloadManager();
    UnloadSceneObjects();
    UnloadAssetBundle(bundle, true);
    EXPECT_EQ(GameObjectsNamed("Level ").size(), 0u);
}

// A bundle scene with a mesh of its own, loaded twice in each order of the
// two modes with a teardown after each load: every load registers its
// objects without a clash, and once the bundle is unloaded with its objects
// nothing of the scene is left, the mesh that no teardown reaches included.
TEST_F(AssetBundleLoadingTest, BundleSceneLoadsTwiceAndLeavesNothingBehind)
{
    const BuiltAssetBundle scenes = BuildSceneBundle("Twice", 3, s_Folder);
    if (GetRuntimeSceneManager().GetActiveScene() == nullptr)
        GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    // Meshes of earlier tests, which their single loads may have left to a
    // later collection, are not this test's.
    const std::set<InstanceID> meshesBefore = MeshIDs();
    for (const bool firstAdditive : {true, false})
    {
        SCOPED_TRACE(firstAdditive ? "additive, then single" : "single, then additive");
        AssetBundle* bundle = LoadAssetBundleFromMemory(scenes.lz4.data(), scenes.lz4.size(), scenes.crc);
        ASSERT_NE(bundle, nullptr);
        LogCapture log;
        for (const bool additive : {firstAdditive, !firstAdditive})
        {
            LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string("Twice"), -1, additive, false);
            ASSERT_NE(op, nullptr);
            GetPreloadManager().WaitForAll();
            ASSERT_TRUE(op->IsDone());
            EXPECT_FALSE(op->HasFailed()) << op->GetError().c_str();
            op->Release();
            EXPECT_EQ(GameObjectsNamed("Twice ").size(), 3u);
            // A single load's collection of unused assets takes the mesh,
            // which nothing refers to; an additive load keeps it.
            if (additive)
            {
                EXPECT_EQ(NewMeshesNamed("scene mesh", meshesBefore), 1u);
            }
            UnloadSceneObjects();
            EXPECT_EQ(GameObjectsNamed("Twice ").size(), 0u);
        }
        UnloadAssetBundle(bundle, true);
        EXPECT_EQ(NewMeshesNamed("scene mesh", meshesBefore), 0u);
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_NE(entry.type, LogType_Error) << entry.message;
    }
    ShutdownPreloadManager();
}

namespace
{
// The caching manager over a cache root of the test's own for the scope
// (XDG_DATA_HOME), made again on the way in and out.
struct ScopedTestCacheRoot
{
    explicit ScopedTestCacheRoot(const std::string& folder)
    {
        const std::string dataHome = folder + "/data-home";
        EXPECT_EQ(system(("mkdir -p '" + dataHome + "'").c_str()), 0);
        const char* old = getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        oldHome = hadOld ? old : "";
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        DestroyCachingManager();
    }
    ~ScopedTestCacheRoot()
    {
        DestroyCachingManager();
        if (hadOld)
            setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    bool hadOld = false;
    std::string oldHome;
};

const char kCachedBundleURL[] = "https://example.test/bundles/props.bundle?v=3";

AssetBundleLoadFromCacheAsyncOperation* MakeCacheLoad(uint32_t crc)
{
    AssetBundleLoadFromCacheAsyncOperation* op =
        NewSharedObject<AssetBundleLoadFromCacheAsyncOperation>(kMemFile, core::string(kCachedBundleURL));
    op->Setup(core::string(), Hash128(1, 2, 3, 4), crc);
    return op;
}

// Runs a cache load whose stream, when the cache does not serve it, is data;
// answers the loaded bundle or null, and the result.
AssetBundle* RunCacheLoad(AssetBundleLoadFromCacheAsyncOperation* op, const std::vector<uint8_t>& data,
                          int32_t* result = nullptr)
{
    {
        ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(*op), 9, 1, 5000);
        if (!driver.Start())
        {
            EXPECT_TRUE(driver.Deliver(data.data(), data.size()));
            EXPECT_TRUE(driver.Complete());
        }
    }
    op->IntegrateNow();
    AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(op->GetBundleInstanceID()));
    if (result != nullptr)
        *result = op->GetResult();
    op->Release();
    return bundle;
}
} // namespace

// A download is stored in the cache on its first run and served from it on
// the second, without data; unloading releases the entry's in-use mark and
// leaves it in place. A cached copy that fails the CRC test is deleted and
// fails the load.
TEST_F(AssetBundleLoadingTest, DownloadIsCachedAndServedFromTheCacheOnTheSecondRun)
{
    ScopedTestCacheRoot root(s_Folder);

    // First run: streamed in pieces, stored.
    AssetBundleLoadFromCacheAsyncOperation* op = MakeCacheLoad(s_Props->crc);
    ASSERT_FALSE(op->GetCacheFolderName().empty());
    {
        ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(*op), 9, 1, 5000);
        EXPECT_FALSE(driver.Start());
        EXPECT_TRUE(driver.Deliver(s_Props->lzma.data(), s_Props->lzma.size()));
        EXPECT_TRUE(driver.Complete());
    }
    op->IntegrateNow();
    AssetBundle* bundle = ObjectCast<AssetBundle>(ResolveInstanceID(op->GetBundleInstanceID()));
    ASSERT_NE(bundle, nullptr) << op->GetErrorMessage().c_str();
    op->Release();
    EXPECT_TRUE(bundle->IsCached());
    const core::string entry = bundle->GetPath();
    Cache* cache = GetCachingManager().GetCurrentCache();
    ASSERT_NE(cache, nullptr);
    // Base from the URL's last component, then the hash's bytes in hex.
    EXPECT_EQ(entry, cache->GetFolderPath(core::string("props/01000000020000000300000004000000"), false));
    EXPECT_TRUE(cache->IsInUse(entry));
    EXPECT_TRUE(FileExists(AppendPathName(entry, "__data")));
    EXPECT_TRUE(FileExists(AppendPathName(entry, "__info")));
    UnloadAssetBundle(bundle, true);
    EXPECT_FALSE(cache->IsInUse(entry));
    EXPECT_TRUE(DirectoryExists(entry));

    // Second run: from the cache, no data wanted.
    op = MakeCacheLoad(s_Props->crc);
    {
        ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(*op), 9, 1, 5000);
        EXPECT_TRUE(driver.Start());
    }
    op->IntegrateNow();
    bundle = ObjectCast<AssetBundle>(ResolveInstanceID(op->GetBundleInstanceID()));
    ASSERT_NE(bundle, nullptr) << op->GetErrorMessage().c_str();
    op->Release();
    EXPECT_EQ(ContainerPaths(*bundle), ExpectedPaths());
    EXPECT_EQ(bundle->GetPath(), entry);
    UnloadAssetBundle(bundle, true);

    // A cached copy with another CRC: deleted, result 2.
    LogCapture log;
    op = MakeCacheLoad(s_Props->crc ^ 0x10u);
    EXPECT_FALSE(op->TryLoadFromCache());
    EXPECT_EQ(op->GetResult(), AssetBundleLoadFromAsyncOperation::kResultCRCMismatch);
    EXPECT_FALSE(DirectoryExists(entry));
    op->IntegrateNow();
    op->Release();
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "CRC Mismatch. Provided"));
}

// A second load of a bundle that is loaded from the cache fails (result 7)
// and gives back only its own in-use mark: the loaded bundle's entry stays
// in use and survives eviction until that bundle is unloaded.
TEST_F(AssetBundleLoadingTest, FailedSecondCacheLoadLeavesTheLoadedBundlesEntryInUse)
{
    ScopedTestCacheRoot root(s_Folder);
    AssetBundle* bundle = RunCacheLoad(MakeCacheLoad(s_Props->crc), s_Props->lzma);
    ASSERT_NE(bundle, nullptr);
    const core::string entry = bundle->GetPath();
    Cache* cache = GetCachingManager().GetCurrentCache();
    ASSERT_NE(cache, nullptr);

    {
        LogCapture log;
        int32_t result = 0;
        EXPECT_EQ(RunCacheLoad(MakeCacheLoad(s_Props->crc), s_Props->lzma, &result), nullptr);
        EXPECT_EQ(result, AssetBundleLoadFromAsyncOperation::kResultAlreadyLoaded);
        EXPECT_TRUE(log.Contains(LogType_Error, "another AssetBundle with the same files is already loaded"));
    }
    EXPECT_TRUE(cache->IsInUse(entry));
    EXPECT_FALSE(GetCachingManager().DeleteCachedFolder(entry));
    cache->MakeSpace(UINT64_MAX);
    EXPECT_TRUE(DirectoryExists(entry));
    EXPECT_TRUE(GetAssetBundleManager().IsRegistered(bundle));

    // The bundle's own mark goes with it.
    UnloadAssetBundle(bundle, true);
    EXPECT_FALSE(cache->IsInUse(entry));
    EXPECT_TRUE(GetCachingManager().DeleteCachedFolder(entry));
}

// The download object's cached load in one call: a miss asks for the data
// and logs nothing; the data is then stored and loaded; once unloaded, the
// same version comes from the cache without data, and another version asks
// again. Zero bytes are no bundle.
TEST_F(AssetBundleLoadingTest, CachedLoadAsksForDataOnlyWhenTheCacheHasNoCopy)
{
    ScopedTestCacheRoot root(s_Folder);
    const core::string url("file:///data/props.bundle");
    LogCapture log;
    bool wantsData = false;
    EXPECT_EQ(LoadCachedAssetBundle(url, core::string(), Hash128(0, 0, 0, 5), s_Props->crc, nullptr, 0, &wantsData),
              nullptr);
    EXPECT_TRUE(wantsData);
    EXPECT_EQ(log.Count(), 0u);

    AssetBundle* bundle = LoadCachedAssetBundle(url, core::string(), Hash128(0, 0, 0, 5), s_Props->crc,
                                                s_Props->lzma.data(), s_Props->lzma.size(), &wantsData);
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(wantsData);
    EXPECT_TRUE(bundle->IsCached());
    const core::string entry = bundle->GetPath();
    EXPECT_EQ(entry, GetCachingManager().GetCurrentCache()->GetFolderPath(
                         core::string("props/00000000000000000000000005000000"), false));
    UnloadAssetBundle(bundle, true);

    bundle = LoadCachedAssetBundle(url, core::string(), Hash128(0, 0, 0, 5), s_Props->crc, nullptr, 0, &wantsData);
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(wantsData);
    EXPECT_EQ(bundle->GetPath(), entry);
    EXPECT_EQ(ContainerPaths(*bundle), ExpectedPaths());
    UnloadAssetBundle(bundle, true);

    EXPECT_EQ(LoadCachedAssetBundle(url, core::string(), Hash128(0, 0, 0, 6), s_Props->crc, nullptr, 0, &wantsData),
              nullptr);
    EXPECT_TRUE(wantsData);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(LoadCachedAssetBundle(url, core::string(), Hash128(0, 0, 0, 6), 0, "", 0, &wantsData), nullptr);
    EXPECT_FALSE(wantsData);
    EXPECT_TRUE(log.Contains(LogType_Error, "is not a valid AssetBundle"));
}

// Writes the test bundles as the bundle fuzz target's seed corpus when
// DOROD_WRITE_BUNDLE_CORPUS names a folder; nothing otherwise.
TEST_F(AssetBundleLoadingTest, WriteFuzzCorpus)
{
    const char* folder = getenv("DOROD_WRITE_BUNDLE_CORPUS");
    if (folder == nullptr)
        GTEST_SKIP() << "DOROD_WRITE_BUNDLE_CORPUS not set";
    AssetBundleLayout small;
    small.gameObjects = 2;
    small.resourceBytes = 200;
    const BuiltAssetBundle props = BuildAssetBundle(small, s_Folder);
    const BuiltAssetBundle scenes = BuildSceneBundle("Level", 3, s_Folder);
    AssetBundleLayout second;
    second.gameObjects = 1;
    second.resourceBytes = 0;
    second.assetBundlePathID = 2;
    const BuiltAssetBundle atTwo = BuildAssetBundle(second, s_Folder);
    const std::pair<const char*, const std::vector<uint8_t>*> files[] = {
        {"props-stored", &props.stored}, {"props-lz4", &props.lz4},   {"props-lzma", &props.lzma},
        {"scene-lz4", &scenes.lz4},      {"scene-lzma", &scenes.lzma}, {"bundle-at-path-2", &atTwo.stored},
    };
    for (const auto& file : files)
        EXPECT_TRUE(serializedfiletesting::WriteBytesToFile(std::string(folder) + "/" + file.first, *file.second));
}
