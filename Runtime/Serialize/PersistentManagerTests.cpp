#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <unistd.h>

using namespace serializedfiletesting;
using Bytes = std::vector<uint8_t>;

namespace
{
Bytes PersistentGameObjectPayload(const char* name, uint32_t layer = 0)
{
    GameObject* object = static_cast<GameObject*>(Object::Produce(
        TypeOf<GameObject>(), TypeOf<GameObject>(), 999994, kMemSerialization, kCreateObjectFromNonMainThread));
    object->SetName(name);
    if (layer != 0)
        object->SetLayer(layer);
    Bytes bytes = StreamedPayload(*object);
    DeleteObjectMemory(object);
    return bytes;
}

// A version 17 file of game objects, one per path ID, named "object <p>".
SerializedFileDescription GameObjects(const std::vector<int64_t>& pathIDs)
{
    SerializedFileDescription d;
    TypeEntry type;
    type.classID = 1;
    d.types.push_back(type);
    for (int64_t pathID : pathIDs)
    {
        ObjectEntry o;
        o.pathID = pathID;
        o.typeID = 0;
        o.payload = PersistentGameObjectPayload(("object " + std::to_string(pathID)).c_str(), static_cast<uint32_t>(pathID & 31));
        d.objects.push_back(o);
    }
    return d;
}

class PersistentManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
    }

    void SetUp() override
    {
        m_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        m_Manager = GetPersistentManager();
        m_Folder = testing::TempDir() + "pm_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(system(("mkdir -p '" + m_Folder + "'").c_str()), 0);
    }

    void TearDown() override
    {
        for (InstanceID id : m_Destroy)
            DestroyObjectByInstanceID(id);
        CleanupPersistentManager();
        SetPersistentManager(m_Previous);
        system(("rm -rf '" + m_Folder + "'").c_str());
    }

    std::string Write(const char* name, const SerializedFileDescription& d)
    {
        const std::string path = m_Folder + "/" + name;
        EXPECT_TRUE(WriteBytesToFile(path, WriteSerializedFile(d)));
        return path;
    }

    GameObject* Load(InstanceID id)
    {
        Object* object = ResolveInstanceID(id);
        if (object != nullptr)
            m_Destroy.push_back(id);
        return ObjectCast<GameObject>(object);
    }

    PersistentManager* m_Previous = nullptr;
    PathNamePersistentManager* m_Manager = nullptr;
    std::string m_Folder;
    std::vector<InstanceID> m_Destroy;
};
} // namespace

TEST_F(PersistentManagerTest, PathsKeepTheirIndexIgnoringASCIICase)
{
    EXPECT_EQ(m_Manager->InsertPathName("Assets/Level", false), -1);
    const int index = m_Manager->InsertPathName("Assets/Level", true);
    EXPECT_EQ(m_Manager->InsertPathName("aSSETS/lEVEL", true), index);
    EXPECT_STREQ(m_Manager->GetPathName(index).c_str(), "Assets/Level");
    EXPECT_EQ(m_Manager->InsertPathName("other", true), index + 1);

    const std::string target = Write("real", GameObjects({1}));
    m_Manager->SetPathRemap("Remapped/Name", target.c_str());
    m_Manager->SetPathRemap("remapped/name", (m_Folder + "/nothing").c_str());
    EXPECT_NE(m_Manager->GetSerializedFile("REMAPPED/NAME"), nullptr);
    m_Manager->SetPathRemap("Remapped/Name", "");
    m_Manager->UnloadStream("Remapped/Name");
    LogCapture log;
    EXPECT_EQ(m_Manager->GetSerializedFile("Remapped/Name"), nullptr);
}

TEST_F(PersistentManagerTest, MissingAndTooNewFilesAreReported)
{
    LogCapture log;
    const std::string missing = m_Folder + "/missing";
    EXPECT_EQ(m_Manager->GetSerializedFile(missing.c_str()), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "missing' does not exist"));
    EXPECT_STREQ(m_Manager->GetLoadErrorMessage(missing.c_str()).c_str(), "");

    SerializedFileDescription d = GameObjects({1});
    d.faults.headerVersion = 18;
    const std::string newer = Write("newer", d);
    EXPECT_EQ(m_Manager->GetSerializedFile(newer.c_str()), nullptr);
    EXPECT_EQ(std::string(m_Manager->GetLoadErrorMessage(newer.c_str()).c_str()),
              "Failed to load '" + newer + "' because its serialized file version is higher than what this version of Dorod supports.");
    d.faults.headerVersion = 1;
    const std::string broken = Write("broken", d);
    EXPECT_EQ(std::string(m_Manager->GetLoadErrorMessage(broken.c_str()).c_str()), "Unknown error occurred while loading '" + broken + "'.");
}

// A pointer into a missing file is followed again every frame: the file is
// reported once and not looked for again until the file system changes or
// a scene loads; then it is looked for (and reported) once more. A file that
// fails to open is remembered the same way.
TEST_F(PersistentManagerTest, AFileThatCannotBeOpenedIsReportedOnceUntilTheFileSystemChanges)
{
    LogCapture log;
    const std::string missing = m_Folder + "/appears-later";
    const std::string notFound = "The serialized file '" + missing + "' does not exist.";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_Manager->GetSerializedFile(missing.c_str()), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, notFound), 1u);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(m_Manager->GetInstanceIDFromPath(missing.c_str(), 1)));
    EXPECT_EQ(log.Count(), 1u);

    // The file appears; it is seen once the file system has moved on.
    Write("appears-later", GameObjects({1}));
    EXPECT_EQ(m_Manager->GetSerializedFile(missing.c_str()), nullptr);
    NoteFilesMayHaveChanged();
    EXPECT_NE(m_Manager->GetSerializedFile(missing.c_str()), nullptr);
    EXPECT_EQ(log.Count(), 1u);

    // Still missing after the change: reported once more.
    const std::string gone = m_Folder + "/never-there";
    EXPECT_EQ(m_Manager->GetSerializedFile(gone.c_str()), nullptr);
    NoteFilesMayHaveChanged();
    EXPECT_EQ(m_Manager->GetSerializedFile(gone.c_str()), nullptr);
    EXPECT_EQ(m_Manager->GetSerializedFile(gone.c_str()), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "The serialized file '" + gone + "' does not exist."), 2u);

    // A file that fails to open is not read again either until then.
    SerializedFileDescription d = GameObjects({1});
    d.faults.headerVersion = 1;
    const std::string broken = Write("mended-later", d);
    EXPECT_EQ(m_Manager->GetSerializedFile(broken.c_str()), nullptr);
    Write("mended-later", GameObjects({1}));
    EXPECT_EQ(m_Manager->GetSerializedFile(broken.c_str()), nullptr);
    NoteFilesMayHaveChanged();
    EXPECT_NE(m_Manager->GetSerializedFile(broken.c_str()), nullptr);

    // A path remapped to where a file is opens at once: the remap is a change.
    const std::string remapped = m_Folder + "/remapped";
    EXPECT_EQ(m_Manager->GetSerializedFile(remapped.c_str()), nullptr);
    const std::string target = Write("remap-target", GameObjects({1}));
    m_Manager->SetPathRemap(remapped.c_str(), target.c_str());
    EXPECT_NE(m_Manager->GetSerializedFile(remapped.c_str()), nullptr);
}

// Dereferencing a persistent ID on the main thread reads, registers and
// awakes the object; the ID stays bound to its file object across an
// unload of the stream.
TEST_F(PersistentManagerTest, MainThreadDereferenceLoadsAndIntegrates)
{
    const std::string path = Write("assets", GameObjects({1, 2, 7}));
    const InstanceID id7 = m_Manager->GetInstanceIDFromPath(path.c_str(), 7);
    const InstanceID id1 = m_Manager->GetInstanceIDFromPath(path.c_str(), 1);
    EXPECT_EQ(id7, 2);
    EXPECT_EQ(id1, 4);
    EXPECT_EQ(FindObjectInRegistry(id7), nullptr);
    EXPECT_TRUE(IsObjectAvailable(id7));

    GameObject* object = Load(id7);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FindObjectInRegistry(id7), object);
    EXPECT_EQ(object->GetInstanceID(), id7);
    EXPECT_STREQ(object->GetName(), "object 7");
    EXPECT_EQ(object->GetLayer(), 7u);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 0u);
    EXPECT_EQ(ResolveInstanceID(id7), object);

    m_Manager->UnloadStream(path.c_str());
    EXPECT_FALSE(m_Manager->IsStreamLoaded(path.c_str()));
    EXPECT_EQ(m_Manager->GetInstanceIDFromPath(path.c_str(), 7), id7);
    GameObject* first = Load(id1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "object 1");
    EXPECT_TRUE(m_Manager->IsStreamLoaded(path.c_str()));
    EXPECT_EQ(m_Manager->GetSerializedType(id1), TypeOf<GameObject>());

    // Absent path IDs load as nothing.
    EXPECT_EQ(ResolveInstanceID(m_Manager->GetInstanceIDFromPath(path.c_str(), 3)), nullptr);
}

TEST_F(PersistentManagerTest, SceneLoadTakesAContiguousRangeThatLeavesTheRemapper)
{
    const std::string path = Write("level0", GameObjects({1, 2, 3}));
    m_Manager->GetInstanceIDFromPath("elsewhere", 1); // counter 2
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, true, nullptr));
    ASSERT_EQ(ids, (std::vector<InstanceID>{6, 8, 10}));
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 3u);
    Object* queued = m_Manager->FindInLoadingQueue(8);
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->IsPersistent());
    EXPECT_EQ(FindObjectInRegistry(8), nullptr);
    m_Manager->IntegrateAllThreadedObjects();
    for (InstanceID id : ids)
    {
        ASSERT_NE(FindObjectInRegistry(id), nullptr);
        m_Destroy.push_back(id);
    }
    FileObjectIdentifier fileObject;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(8, fileObject));
    EXPECT_EQ(m_Manager->GetInstanceIDFromPath("another", 1), 12);
}

// Negative path IDs (or a range past the positive IDs) fall back to one
// remapped ID per object instead of computing IDs that overflow.
TEST_F(PersistentManagerTest, SceneLoadWithPathIDsOutsideTheRangeFallsBackToRemappedIDs)
{
    const std::string path = Write("level1", GameObjects({-4, 1, int64_t(1) << 40}));
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, true, nullptr));
    EXPECT_EQ(ids, (std::vector<InstanceID>{2, 4, 6}));
    FileObjectIdentifier fileObject;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(4, fileObject));
    EXPECT_FALSE(m_Manager->FindInLoadingQueue(4)->IsPersistent());
    m_Manager->IntegrateAllThreadedObjects();
    for (InstanceID id : ids)
    {
        ASSERT_GT(id, 0);
        ASSERT_NE(FindObjectInRegistry(id), nullptr);
        m_Destroy.push_back(id);
    }
    EXPECT_STREQ(FindObjectInRegistry(6)->GetName(), "object 1099511627776");
}

// Two objects far apart take one ID each: the counter stays where a range
// would not have left it, and objects named afterwards still get IDs.
TEST_F(PersistentManagerTest, SparseSceneDoesNotUseUpTheInstanceIDs)
{
    const std::string path = Write("level2", GameObjects({1, 1073741000}));
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, true, nullptr));
    EXPECT_EQ(ids, (std::vector<InstanceID>{2, 4}));
    m_Manager->IntegrateAllThreadedObjects();
    for (InstanceID id : ids)
    {
        ASSERT_NE(FindObjectInRegistry(id), nullptr);
        m_Destroy.push_back(id);
    }
    EXPECT_STREQ(FindObjectInRegistry(4)->GetName(), "object 1073741000");
    FileObjectIdentifier fileObject;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(4, fileObject));
    for (int64_t p = 1; p <= 1000; ++p)
        ASSERT_EQ(m_Manager->GetInstanceIDFromPath("many", p), 4 + 2 * p);
}

// The loading thread reads; the objects stay out of the registry until the
// main thread integrates them.
TEST_F(PersistentManagerTest, LoadingThreadReadsThenMainThreadIntegrates)
{
    const std::string path = Write("shared", GameObjects({1, 2, 3, 4}));
    LoadProgress progress;
    float reported = -1.0f;
    progress.output = &reported;
    progress.scale = 0.9f;
    std::vector<InstanceID> seen;
    progress.callbacks.push_back({[](Object* object, void* user) {
                                      static_cast<std::vector<InstanceID>*>(user)->push_back(object->GetInstanceID());
                                  },
                                  &seen});
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    std::thread loader([&] { m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, false, &progress); });
    loader.join();
    EXPECT_FLOAT_EQ(reported, 0.9f);
    EXPECT_EQ(seen, ids);
    std::vector<InstanceID> queued;
    m_Manager->CopyThreadedObjectIDs(queued);
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(queued, ids);
    std::vector<const TypeRecord*> types;
    std::vector<FileObjectIdentifier> locations;
    m_Manager->GetSerializedTypesAndLocations(ids.data(), 2, types, locations);
    EXPECT_EQ(types, (std::vector<const TypeRecord*>{TypeOf<GameObject>(), TypeOf<GameObject>()}));
    EXPECT_EQ(locations[1].pathID, 2);
    for (InstanceID id : ids)
    {
        EXPECT_EQ(FindObjectInRegistry(id), nullptr);
        EXPECT_NE(FindObjectIncludingPendingLoads(id, 1), nullptr);
    }
    // A main-thread dereference of a ready entry integrates that object alone,
    // without reading the file again; the rest waits for integration.
    GameObject* object = Load(ids[2]);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "object 3");
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 3u);
    EXPECT_EQ(FindObjectInRegistry(ids[0]), nullptr);
    m_Manager->IntegrateAllThreadedObjects();
    for (InstanceID id : ids)
    {
        EXPECT_NE(FindObjectInRegistry(id), nullptr);
        if (id != ids[2])
            m_Destroy.push_back(id);
    }
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 0u);
}

// The main thread integrates a read object after the loading thread found
// it missing from the registry and before it reads it (a scene's preload
// list): the read answers the integrated object and makes no second one.
TEST_F(PersistentManagerTest, ReadOfAnObjectIntegratedMeanwhileAnswersTheIntegratedObject)
{
    const std::string path = Write("shared", GameObjects({1, 2}));
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    std::thread loader([&] { m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, false, nullptr); });
    loader.join();
    ASSERT_EQ(ids.size(), 2u);
    // The time-sliced integration step of a loading operation.
    ASSERT_TRUE(m_Manager->TryLockLoadingQueue());
    Object* integrated = m_Manager->FindLoadedObject(ids[0]);
    ASSERT_NE(integrated, nullptr);
    m_Destroy.push_back(ids[0]);
    EXPECT_EQ(m_Manager->ReadObjectFromFile(ids[0]), integrated);
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 1u);
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(FindObjectInRegistry(ids[0]), integrated);
    ASSERT_NE(FindObjectInRegistry(ids[1]), nullptr);
    m_Destroy.push_back(ids[1]);
}

// A loading thread loading files while the main thread dereferences IDs of
// the same files: both take the locks in the same order (run under TSan).
TEST_F(PersistentManagerTest, LoadingThreadAndMainThreadAtOnce)
{
    std::vector<std::string> paths;
    std::vector<int64_t> pathIDs;
    for (int p = 1; p <= 64; ++p)
        pathIDs.push_back(p);
    for (int f = 0; f < 4; ++f)
        paths.push_back(Write(("file" + std::to_string(f)).c_str(), GameObjects(pathIDs)));
    std::vector<InstanceID> mainIDs;
    for (int p = 1; p <= 64; ++p)
        mainIDs.push_back(m_Manager->GetInstanceIDFromPath(paths[0].c_str(), p));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int f = 1; f < 4; ++f)
        {
            std::vector<int64_t> pathIDs;
            std::vector<InstanceID> ids;
            m_Manager->LoadFileCompletely(paths[static_cast<size_t>(f)].c_str(), pathIDs, ids, -1, false, nullptr);
        }
        done = true;
    });
    for (InstanceID id : mainIDs)
        EXPECT_NE(Load(id), nullptr);
    loader.join();
    m_Manager->IntegratePendingObjects();
    for (int f = 1; f < 4; ++f)
    {
        for (int p = 1; p <= 64; ++p)
        {
            const InstanceID id = m_Manager->GetInstanceIDFromPath(paths[static_cast<size_t>(f)].c_str(), p);
            ASSERT_NE(FindObjectInRegistry(id), nullptr);
            m_Destroy.push_back(id);
        }
    }
    EXPECT_TRUE(done);
}

TEST_F(PersistentManagerTest, DestroyedObjectIsNotLoadedFromItsFileAgain)
{
    const std::string path = Write("assets", GameObjects({1, 2}));
    const InstanceID id = m_Manager->GetInstanceIDFromPath(path.c_str(), 2);
    Object* object = ResolveInstanceID(id);
    ASSERT_NE(object, nullptr);
    DestroySingleObject(object);
    EXPECT_EQ(m_Manager->GetLoadableObjectIDs(path.c_str()), (std::vector<int64_t>{1}));
    const InstanceID again = m_Manager->GetInstanceIDFromPath(path.c_str(), 2);
    EXPECT_NE(again, id);
    EXPECT_EQ(ResolveInstanceID(again), nullptr);
    // The stream with a destroyed object stays loaded.
    EXPECT_EQ(m_Manager->UnloadUnusedStreams(), 0);
    EXPECT_TRUE(m_Manager->IsStreamLoaded(path.c_str()));
}

// Only the registered objects of a file count as loaded; forgetting the file's
// IDs unbinds them, so naming the same object again gives a new, higher ID.
TEST_F(PersistentManagerTest, LoadedIDsOfAFileAndForgettingThem)
{
    const std::string path = Write("bundle", GameObjects({1, 2, 3}));
    const std::string other = Write("other", GameObjects({2}));
    const InstanceID first = m_Manager->GetInstanceIDFromPath(path.c_str(), 1);
    const InstanceID second = m_Manager->GetInstanceIDFromPath(path.c_str(), 2);
    const InstanceID elsewhere = m_Manager->GetInstanceIDFromPath(other.c_str(), 2);
    ASSERT_NE(Load(second), nullptr);
    ASSERT_NE(Load(elsewhere), nullptr);
    std::set<InstanceID> loaded;
    m_Manager->GetLoadedInstanceIDsAtPath(path.c_str(), loaded);
    EXPECT_EQ(loaded, (std::set<InstanceID>{second}));
    loaded.clear();
    m_Manager->GetLoadedInstanceIDsAtPath((m_Folder + "/never").c_str(), loaded);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(m_Manager->ForgetFileInstanceIDs((m_Folder + "/never").c_str()));
    EXPECT_FALSE(m_Manager->IsStreamLoaded((m_Folder + "/never").c_str()));

    EXPECT_TRUE(m_Manager->ForgetFileInstanceIDs(path.c_str()));
    const InstanceID again = m_Manager->GetInstanceIDFromPath(path.c_str(), 1);
    EXPECT_GT(again, elsewhere);
    EXPECT_NE(again, first);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPath(other.c_str(), 2), elsewhere);
}

// An object that was only preallocated and whose file object is destroyed
// before it is read cannot be read any more: integration ends all the same and
// hands it over in its produced state.
TEST_F(PersistentManagerTest, PreallocatedObjectWhoseFileObjectIsGoneStillIntegrates)
{
    const std::string path = Write("assets", GameObjects({1, 2}));
    const InstanceID id = m_Manager->GetInstanceIDFromPath(path.c_str(), 2);
    Object* preallocated = m_Manager->PreallocateObject(id);
    ASSERT_NE(preallocated, nullptr);
    m_Manager->MarkObjectUnloaded(id);
    m_Manager->IntegratePendingObjects();
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 0u);
    EXPECT_EQ(FindObjectInRegistry(id), preallocated);
    EXPECT_STREQ(static_cast<GameObject*>(preallocated)->GetName(), "");
    m_Destroy.push_back(id);
}

// A game object's component reference is resolved while it is read without
// a nested load: the target is taken from the loading queue or produced
// there (here it names no object of the file, so the link is empty), and no
// recursion is reported.
TEST_F(PersistentManagerTest, ReferenceReadDuringAReadIsNotLoadedRecursively)
{
    SerializedFileDescription d = GameObjects({1});
    // One component, {file 0, path ID 5}: count 1, fileID, pathID (i64).
    Bytes& payload = d.objects[0].payload;
    payload[0] = 1;
    Bytes reference = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
    payload.insert(payload.begin() + 4, reference.begin(), reference.end());
    const std::string path = Write("recursive", d);
    LogCapture log;
    GameObject* object = Load(m_Manager->GetInstanceIDFromPath(path.c_str(), 1));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(log.Contains(LogType_Error, "Recursive Serialization is not supported."));
    EXPECT_EQ(object->GetComponentCount(), 1);
    EXPECT_EQ(object->GetComponentAtIndex(0), nullptr);
    EXPECT_STREQ(object->GetName(), "object 1");
}

TEST_F(PersistentManagerTest, ExternalsMapLocalFileIDsAndOutsidePathsAreNotOpened)
{
    const std::string target = Write("target", GameObjects({3}));
    SerializedFileDescription d = GameObjects({1});
    ExternalEntry inside;
    inside.pathName = target;
    ExternalEntry outside;
    outside.pathName = "../../etc/passwd";
    d.externals = {inside, outside};
    const std::string path = Write("source", d);
    const int source = m_Manager->InsertPathName(path.c_str(), true);
    ASSERT_NE(m_Manager->GetSerializedFile(path.c_str()), nullptr);
    LocalFileObjectIdentifier local;
    local.fileID = 1;
    local.pathID = 3;
    const InstanceID id = m_Manager->LocalIdentifierToInstanceID(source, local);
    EXPECT_EQ(id, m_Manager->GetInstanceIDFromPath(target.c_str(), 3));
    local.fileID = 3;
    EXPECT_EQ(m_Manager->LocalIdentifierToInstanceID(source, local), 0);
    local.fileID = 0;
    local.pathID = 0;
    EXPECT_EQ(m_Manager->LocalIdentifierToInstanceID(source, local), 0);

    LogCapture log;
    local.fileID = 2;
    local.pathID = 1;
    EXPECT_EQ(ResolveInstanceID(m_Manager->LocalIdentifierToInstanceID(source, local)), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "The serialized file '../../etc/passwd' lies outside the data folder and is not opened."));
}

TEST_F(PersistentManagerTest, ExternalStreamsStayUntilUnloaded)
{
    const std::string physical = Write("bundle", GameObjects({1}));
    ASSERT_TRUE(m_Manager->LoadExternalStream("archive:/CAB-1/CAB-1", physical.c_str(), 0x100));
    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadExternalStream("archive:/CAB-1/CAB-1", physical.c_str(), 0x100));
    EXPECT_TRUE(log.Contains(LogType_Error, "Tryng to load a stream which is already loaded."));
    EXPECT_TRUE(m_Manager->IsExternalStream("archive:/CAB-1/CAB-1"));
    EXPECT_EQ(m_Manager->UnloadUnusedStreams(), 0);
    EXPECT_TRUE(m_Manager->IsStreamLoaded("archive:/CAB-1/CAB-1"));
    m_Manager->UnloadStream("archive:/CAB-1/CAB-1");
    EXPECT_FALSE(m_Manager->IsExternalStream("archive:/CAB-1/CAB-1"));

    // A path that took its file index first in another case (named by some
    // file) still leaves the set when its external stream is unloaded.
    const int index = m_Manager->InsertPathName("archive:/cab-2/cab-2", true);
    EXPECT_EQ(m_Manager->InsertPathName("archive:/CAB-2/CAB-2", false), index);
    ASSERT_TRUE(m_Manager->LoadExternalStream("archive:/CAB-2/CAB-2", physical.c_str(), 0x100));
    EXPECT_TRUE(m_Manager->IsExternalStream("archive:/CAB-2/CAB-2"));
    m_Manager->UnloadStream("archive:/CAB-2/CAB-2");
    EXPECT_FALSE(m_Manager->IsStreamLoaded("archive:/CAB-2/CAB-2"));
    EXPECT_FALSE(m_Manager->IsExternalStream("archive:/CAB-2/CAB-2"));
}

// The built-in resource file, named in any mixture of case, opens without the
// version test and its objects get hide flags 63.
TEST_F(PersistentManagerTest, BuiltinResourcesOpenWithTheirFlag)
{
    SerializedFileDescription d = GameObjects({5});
    d.versionString = "a build of its own";
    const std::string path = Write("dorod default resources", d);
    m_Manager->SetPathRemap("library/dorod default resources", path.c_str());
    GameObject* object = Load(m_Manager->GetInstanceIDFromPath("Library/Dorod DEFAULT Resources", 5));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetHideFlags(), 63);
}

TEST_F(PersistentManagerTest, ResourceFilesBesideTheFileAreReadWhole)
{
    const std::string path = Write("sharedassets0.assets", GameObjects({1}));
    ASSERT_TRUE(WriteBytesToFile(path + ".resG", Bytes(100, 7)));
    ASSERT_TRUE(WriteBytesToFile(path + ".resS", Bytes(10, 1)));
    SerializedFile* file = m_Manager->GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetResourceImage(0), nullptr);
    EXPECT_TRUE(file->GetResourceImage(0)->IsLoaded());
    EXPECT_EQ(file->GetResourceImage(1), nullptr);
    EXPECT_EQ(file->GetResourceImage(2), nullptr);
}

TEST_F(PersistentManagerTest, ReloadAndDetach)
{
    LogCapture log;
    Object* runtime = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemSerialization, kCreateObjectDefault);
    EXPECT_FALSE(m_Manager->ReloadFromDisk(runtime));
    EXPECT_TRUE(log.Contains(LogType_Error, "Trying to reload asset from disk that is not stored on disk"));
    m_Manager->DetachObjectFromFile(runtime->GetInstanceID(), kPersistentManagerDetachBeingDestroyed);
    DestroySingleObject(runtime);

    const std::string path = Write("assets", GameObjects({4}));
    GameObject* object = Load(m_Manager->GetInstanceIDFromPath(path.c_str(), 4));
    ASSERT_NE(object, nullptr);
    object->SetName("changed");
    EXPECT_TRUE(m_Manager->ReloadFromDisk(object));
    EXPECT_STREQ(object->GetName(), "object 4");
    m_Manager->DetachObjectFromFile(object->GetInstanceID(), kPersistentManagerDetachNormal);
    EXPECT_FALSE(object->IsPersistent());
    FileObjectIdentifier fileObject;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(object->GetInstanceID(), fileObject));
}

// ---- Scripts of loaded objects -------------------------------------------

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/LoadedScriptBinder.h"

#include <map>

namespace
{
// A stand-in for the scripting bridge: remembers what loading bound.
struct TestBinder
{
    struct Binding
    {
        InstanceID scriptID;
        Object* script;
    };
    static std::map<const Object*, Binding> bindings;
    static int cleared;
    static int restored;
    static int contextToken;

    static void Bind(Object* behaviour, InstanceID scriptID, Object* script)
    {
        bindings[behaviour] = {scriptID, script};
    }
    static InstanceID ScriptID(const Object* behaviour)
    {
        auto found = bindings.find(behaviour);
        return found != bindings.end() ? found->second.scriptID : kInstanceIDNone;
    }
    static core::string ClassName(Object*) { return "Game.Player"; }
    static void* Clear()
    {
        ++cleared;
        return &contextToken;
    }
    static void Restore(void* context)
    {
        if (context == &contextToken)
            ++restored;
    }
    static LoadedScriptBinder Table()
    {
        LoadedScriptBinder binder{};
        binder.bindBehaviourScript = &Bind;
        binder.getBehaviourScriptID = &ScriptID;
        binder.getScriptClassName = &ClassName;
        binder.clearThreadContext = &Clear;
        binder.restoreThreadContext = &Restore;
        return binder;
    }
};
std::map<const Object*, TestBinder::Binding> TestBinder::bindings;
int TestBinder::cleared = 0;
int TestBinder::restored = 0;
int TestBinder::contextToken = 0;

// A class that refers to a script through the script-reference attribute.
struct TestScriptReceiver : ScriptReferenceReceiver
{
    void SetScriptInstanceID(InstanceID id) override
    {
        received.push_back(id);
    }
    std::vector<InstanceID> received;
};
TestScriptReceiver g_Receiver;
ScriptReferenceReceiver* ReceiverOf(Object&)
{
    return &g_Receiver;
}

template<class T>
Bytes ProducedPayload(InstanceID id)
{
    Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), id, kMemSerialization, kCreateObjectFromNonMainThread);
    Bytes bytes = StreamedPayload(*object);
    DeleteObjectMemory(object);
    return bytes;
}

// Path 1: a script; 2 and 3: behaviours of script 1; 4: a behaviour of a
// script no file holds; 5: a behaviour of script 1 whose bytes are 3 too
// many; 6: a game object of script 1 (version 17 carries the script in the
// type entry).
SerializedFileDescription ScriptsAndBehaviours()
{
    SerializedFileDescription d;
    TypeEntry behaviour;
    behaviour.classID = 114;
    behaviour.scriptTypeIndex = 0;
    TypeEntry script;
    script.classID = 115;
    TypeEntry orphan = behaviour;
    orphan.scriptTypeIndex = 1;
    TypeEntry gameObject;
    gameObject.classID = 1;
    gameObject.scriptTypeIndex = 0;
    d.types = {behaviour, script, orphan, gameObject};
    d.scriptTypes = {{0, 1}, {0, 99}};
    const Bytes behaviourBytes = ProducedPayload<MonoBehaviour>(999990);
    Bytes longer = behaviourBytes;
    longer.insert(longer.end(), {1, 2, 3});
    const std::pair<uint32_t, Bytes> objects[6] = {{1, ProducedPayload<MonoScript>(999992)},
                                                   {0, behaviourBytes},
                                                   {0, behaviourBytes},
                                                   {2, behaviourBytes},
                                                   {0, longer},
                                                   {3, PersistentGameObjectPayload("scripted")}};
    for (int64_t p = 1; p <= 6; ++p)
    {
        ObjectEntry o;
        o.pathID = p;
        o.typeID = objects[p - 1].first;
        o.payload = objects[p - 1].second;
        d.objects.push_back(o);
    }
    return d;
}
} // namespace

// A behaviour produced from a file gets its script reference and the script
// object when that is queued (even before it is read) or registered, none
// otherwise; its layout-mismatch message names a script it can find; every
// loaded object awakes outside the scripting thread context. Without a
// binder behaviours load as plain behaviours.
TEST_F(PersistentManagerTest, BehavioursGetTheirScriptsAtProduction)
{
    const LoadedScriptBinder table = TestBinder::Table();
    SetLoadedScriptBinder(&table);
    struct Uninstall
    {
        ~Uninstall() { SetLoadedScriptBinder(nullptr); }
    } uninstall;
    TestBinder::bindings.clear();
    TestBinder::cleared = TestBinder::restored = 0;
    const std::string path = Write("scripts", ScriptsAndBehaviours());
    InstanceID ids[7] = {};
    for (int p = 1; p <= 6; ++p)
        ids[p] = m_Manager->GetInstanceIDFromPath(path.c_str(), p);

    // The script is only preallocated (queued, not read) when behaviour 2 is
    // produced.
    m_Manager->Lock();
    Object* preallocated = m_Manager->PreallocateObject(ids[1]);
    m_Manager->Unlock();
    ASSERT_NE(preallocated, nullptr);
    Object* second = ResolveInstanceID(ids[2]);
    ASSERT_NE(second, nullptr);
    m_Destroy.push_back(ids[2]);
    ASSERT_EQ(TestBinder::bindings.count(static_cast<MonoBehaviour*>(second)), 1u);
    EXPECT_EQ(TestBinder::bindings[static_cast<MonoBehaviour*>(second)].scriptID, ids[1]);
    EXPECT_EQ(TestBinder::bindings[static_cast<MonoBehaviour*>(second)].script, preallocated);
    // Integration read the preallocated script as well.
    EXPECT_EQ(FindObjectInRegistry(ids[1]), preallocated);
    m_Destroy.push_back(ids[1]);
    EXPECT_EQ(m_Manager->GetLoadingQueueSize(), 0u);

    Object* third = ResolveInstanceID(ids[3]);
    m_Destroy.push_back(ids[3]);
    EXPECT_EQ(TestBinder::bindings[static_cast<MonoBehaviour*>(third)].script, preallocated);
    Object* orphan = ResolveInstanceID(ids[4]);
    m_Destroy.push_back(ids[4]);
    ASSERT_NE(orphan, nullptr);
    EXPECT_NE(TestBinder::bindings[static_cast<MonoBehaviour*>(orphan)].scriptID, kInstanceIDNone);
    EXPECT_EQ(TestBinder::bindings[static_cast<MonoBehaviour*>(orphan)].script, nullptr);
    EXPECT_EQ(TestBinder::cleared, 4);
    EXPECT_EQ(TestBinder::restored, 4);

    {
        LogCapture log;
        Object* mismatched = ResolveInstanceID(ids[5]);
        m_Destroy.push_back(ids[5]);
        ASSERT_NE(mismatched, nullptr);
        EXPECT_TRUE(log.Contains(LogType_Error, "A script behaviour (probably Game.Player?) has a different "
                                                "serialization layout when loading. (Read"));
    }

    // The script-reference attribute of another class receives the script's
    // ID.
    TypeRecord& record = const_cast<TypeRecord&>(*TypeOf<GameObject>());
    const TypeAttribute* previousAttributes = record.attributes;
    const uint32_t previousCount = record.attributeCount;
    const TypeAttribute attribute = {GetScriptReferenceAttributeType(),
                                     reinterpret_cast<const void*>(&ReceiverOf)};
    record.attributes = &attribute;
    record.attributeCount = 1;
    g_Receiver.received.clear();
    EXPECT_NE(Load(ids[6]), nullptr);
    record.attributes = previousAttributes;
    record.attributeCount = previousCount;
    EXPECT_EQ(g_Receiver.received, std::vector<InstanceID>{ids[1]});

    // Without a binder a behaviour loads without a script, and the message
    // cannot name one.
    SetLoadedScriptBinder(nullptr);
    const std::string again = Write("again", ScriptsAndBehaviours());
    LogCapture log;
    const InstanceID plain = m_Manager->GetInstanceIDFromPath(again.c_str(), 5);
    EXPECT_NE(ResolveInstanceID(plain), nullptr);
    m_Destroy.push_back(plain);
    EXPECT_TRUE(log.Contains(LogType_Error, "A script behaviour (script unknown or not yet loaded)"));
}

#include "Runtime/Serialize/ResourcePathFromFile.h"

// A resource path from a file that the engine remapped itself is trusted;
// other absolute paths are refused.
TEST_F(PersistentManagerTest, ResourcePathsFromAFileFollowTheManagersRemaps)
{
    m_Manager->SetPathRemap("/outside/clip.resS", (m_Folder + "/clip.resS").c_str());
    core::string remapped("/outside/clip.resS");
    EXPECT_TRUE(RestrictResourcePathFromFile(remapped));
    EXPECT_STREQ(remapped.c_str(), "/outside/clip.resS");
    LogCapture log;
    core::string other("/outside/other.resS");
    EXPECT_FALSE(RestrictResourcePathFromFile(other));
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(log.Contains(LogType_Error,
                             "The resource file '/outside/other.resS' lies outside the data folder and is not opened."));
}

#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Utilities/HostTicks.h"

namespace
{
// A clock in microseconds that only integrating an object moves: every
// awakening (which the persistent manager runs with the thread context
// cleared) costs 1.5 ms.
std::atomic<uint64_t> s_SlicingMicros{0};
uint64_t SlicingTicks(void*)
{
    return s_SlicingMicros.load();
}
void* CostlyAwake()
{
    s_SlicingMicros.fetch_add(1500);
    return nullptr;
}

// The operation's own slicing with the loading thread's hand-over done by
// the test.
class SlicedLoad : public LoadOperation
{
public:
    explicit SlicedLoad(MemLabel label) : LoadOperation(label) {}
    void Perform() override {}
    void Hand(InstanceID id) { QueueForIntegration(id); }
};
} // namespace

// The time budget of the streamed integration: the clock is checked before
// each object, so a call spends at most one object past its budget, a
// budget of 0 integrates nothing, and a busy loading queue postpones
// without waiting.
TEST_F(PersistentManagerTest, StreamedIntegrationStaysWithinOneObjectOfTheBudget)
{
    LoadedScriptBinder table = {};
    table.clearThreadContext = &CostlyAwake;
    SetLoadedScriptBinder(&table);
    s_SlicingMicros.store(0);
    SetHostTickSource(&SlicingTicks, nullptr, 1000, 1);
    struct Restore
    {
        ~Restore()
        {
            SetHostTickSource(nullptr, nullptr, 0, 0);
            SetLoadedScriptBinder(nullptr);
        }
    } restore;

    const std::string path = Write("heavy", GameObjects({1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), pathIDs, ids, -1, false, nullptr));
    ASSERT_EQ(m_Manager->GetLoadingQueueSize(), 8u);
    m_Destroy.insert(m_Destroy.end(), ids.begin(), ids.end());

    SlicedLoad* operation = NewSharedObject<SlicedLoad>(kMemSerialization);
    for (InstanceID id : ids)
        operation->Hand(id);

    // Worked out by hand for 1.5 ms per object: budget 4 takes objects at
    // 0, 1.5 and 3 ms (4.5 ms used); budget 0 takes none; budget 1 takes
    // one (1.5 ms); budget 3 takes two (3 ms) ... and answers true once
    // both queues are empty.
    struct Call
    {
        int32_t budget;
        size_t integrated;
        bool ready;
    };
    const Call calls[] = {{4, 3, false}, {0, 0, false}, {1, 1, false}, {3, 2, false}, {10, 2, true}, {4, 0, true}};
    size_t waiting = 8;
    for (const Call& call : calls)
    {
        SCOPED_TRACE(testing::Message() << "budget " << call.budget);
        const uint64_t start = s_SlicingMicros.load();
        EXPECT_EQ(operation->CanIntegrate(call.budget), call.ready);
        const uint64_t used = s_SlicingMicros.load() - start;
        EXPECT_EQ(used, 1500u * call.integrated);
        EXPECT_LE(used, 1000u * static_cast<uint64_t>(call.budget) + 1500u);
        waiting -= call.integrated;
        EXPECT_EQ(m_Manager->GetLoadingQueueSize(), waiting);
        EXPECT_EQ(operation->GetQueuedIntegrationCount(), waiting);
    }
    for (InstanceID id : ids)
        EXPECT_NE(FindObjectInRegistry(id), nullptr);

    // Another thread holding the loading queue: nothing is integrated and
    // the call returns at once.
    SlicedLoad* blocked = NewSharedObject<SlicedLoad>(kMemSerialization);
    const std::string other = Write("other", GameObjects({1}));
    ASSERT_FALSE(m_Manager->LoadFileCompletely(other.c_str(), pathIDs, ids, -1, false, nullptr));
    m_Destroy.insert(m_Destroy.end(), ids.begin(), ids.end());
    blocked->Hand(ids[0]);
    // 0 starting, 1 holding, 2 could not take it.
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        if (!m_Manager->TryLockLoadingQueue())
        {
            holding.store(2);
            return;
        }
        holding.store(1);
        while (!release.load())
            std::this_thread::yield();
        // Releases the mutex whatever it finds.
        m_Manager->FindLoadedObject(kInstanceIDNone);
    });
    while (holding.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(holding.load(), 1);
    EXPECT_FALSE(blocked->CanIntegrate(4));
    EXPECT_EQ(s_SlicingMicros.load(), 1500u * 8);
    release.store(true);
    holder.join();
    EXPECT_TRUE(blocked->CanIntegrate(4));
    EXPECT_NE(FindObjectInRegistry(ids[0]), nullptr);

    blocked->Integrate();
    operation->Integrate();
    blocked->ReleaseThreadSafe();
    operation->ReleaseThreadSafe();
}

// A path that a file names is checked in the form the system opens, after
// '~', "." and ".." and symbolic links, against the folder that relative
// names resolve in (the data folder in the player).
TEST_F(PersistentManagerTest, ResourcePathsFromAFileAreCheckedInTheirFinalForm)
{
    const std::string data = m_Folder + "/Data";
    ASSERT_EQ(system(("mkdir -p '" + data + "/sub' '" + m_Folder + "/outside'").c_str()), 0);
    ASSERT_EQ(symlink((m_Folder + "/outside").c_str(), (data + "/out").c_str()), 0);
    ASSERT_EQ(symlink((m_Folder + "/outside/secret.resS").c_str(), (data + "/secret.resS").c_str()), 0);
    ASSERT_EQ(symlink((data + "/sub").c_str(), (data + "/inner").c_str()), 0);
    ASSERT_EQ(symlink((m_Folder + "/missing").c_str(), (data + "/dangling").c_str()), 0);
    ASSERT_TRUE(WriteBytesToFile(m_Folder + "/outside/secret.resS", Bytes{1}));
    const core::string previous = FileSystem::SetCurrentDirectory(data.c_str());

    struct Case
    {
        std::string path;
        bool allowed;
    };
    const Case cases[] = {
        {"clip.resS", true},
        {"sub/clip.resS", true},
        {"./sub//clip.resS", true},
        {"inner/clip.resS", true}, // a link that stays inside
        {"archive:/CAB-1/CAB-1.resS", true},
        {"~/clip.resS", false},
        {"~root/clip.resS", false},
        {"~", false},
        {"a/../../clip.resS", false},
        {"sub/../../outside/secret.resS", false},
        {"out/secret.resS", false},   // a linked folder outside
        {"secret.resS", false},       // a linked file outside
        {"dangling/clip.resS", false}, // a link to nothing
        {m_Folder + "/outside/secret.resS", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogCapture log;
        core::string path(c.path.c_str());
        EXPECT_EQ(RestrictResourcePathFromFile(path), c.allowed);
        EXPECT_EQ(path.empty(), !c.allowed);
        EXPECT_EQ(log.Contains(LogType_Error, std::string("The resource file '") + c.path +
                                                  "' lies outside the data folder and is not opened."),
                  !c.allowed);
    }
    FileSystem::SetCurrentDirectory(previous.c_str());
}

// The serialized files that a file names as externals follow the same rule:
// "~/" is the home folder, not a name in the data folder.
TEST_F(PersistentManagerTest, ExternalNamedFromTheHomeFolderIsNotOpened)
{
    const std::string data = m_Folder + "/Data";
    ASSERT_EQ(system(("mkdir -p '" + data + "'").c_str()), 0);
    const core::string previous = FileSystem::SetCurrentDirectory(data.c_str());
    Write("Data/inside.assets", GameObjects({3}));
    SerializedFileDescription d = GameObjects({1});
    ExternalEntry inside;
    inside.pathName = "inside.assets";
    ExternalEntry home;
    home.pathName = "~/x.assets";
    d.externals = {inside, home};
    const std::string path = Write("Data/source", d);
    const int source = m_Manager->InsertPathName(path.c_str(), true);
    ASSERT_NE(m_Manager->GetSerializedFile(path.c_str()), nullptr);

    LogCapture log;
    LocalFileObjectIdentifier local;
    local.fileID = 1;
    local.pathID = 3;
    EXPECT_NE(Load(m_Manager->LocalIdentifierToInstanceID(source, local)), nullptr);
    local.fileID = 2;
    local.pathID = 1;
    EXPECT_EQ(ResolveInstanceID(m_Manager->LocalIdentifierToInstanceID(source, local)), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "The serialized file '~/x.assets' lies outside the data folder and is not opened."));
    FileSystem::SetCurrentDirectory(previous.c_str());
}
