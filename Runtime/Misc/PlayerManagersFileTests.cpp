// The player's managers written into one serialized file with the test
// writer and loaded back through the persistent manager, with and without
// stored type trees.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace serializedfiletesting;

namespace
{
// Builds a T through the engine's own object factory, looked up by its registered type, so the
// engine classes must have been started first. Each call passes the same instance ID, 999990, so
// the test frees one object with DeleteObjectMemory before it makes the next.
template<class T>
T* Make()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), 999990, kMemSerialization, kCreateObjectFromNonMainThread));
}

// Appends value with its lowest byte first, whatever byte order the host has: 13 becomes 0D 00 00
// 00.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

class PlayerManagersFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine classes come first because Make and TypeOf depend on registered types. A file
        // system is created only when none exists, so one left by an earlier test is reused.
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        // The current manager is remembered before CreatePersistentManager installs a new one, so
        // that TearDown can put it back for other tests.
        m_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        m_Manager = GetPersistentManager();
        // The process ID in the folder name keeps test processes that run at the same time out of
        // each other's files.
        m_Folder = testing::TempDir() + "pmf_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + m_Folder + "'").c_str()), 0);
    }
    void TearDown() override
    {
        // Loaded objects go first, while the manager that loaded them still exists.
        for (InstanceID id : m_Loaded)
            DestroyObjectByInstanceID(id);
        // Cleanup takes no argument and so has to run while the fixture's manager is still the
        // current one; only then is the saved pointer restored.
        CleanupPersistentManager();
        SetPersistentManager(m_Previous);
        system(("rm -rf '" + m_Folder + "'").c_str());
    }

    // Adds object (type entry and object entry at pathID) to d.
    void Add(SerializedFileDescription& d, Object& object, int64_t pathID, std::vector<uint8_t> payload)
    {
        TypeEntry type;
        type.classID = object.GetType()->classID;
        // The tree is built with the description's version and byte order, so those and
        // enableTypeTree must be set before the first Add.
        if (d.enableTypeTree)
            type.tree = StoredTypeTree(object, d.version, d.bigEndian);
        ObjectEntry entry;
        entry.pathID = pathID;
        // The count before the push is the index the new type is about to get: the third Add finds
        // two types and stores 2. Taking it after push_back would point one entry too far.
        entry.typeID = static_cast<uint32_t>(d.types.size());
        entry.payload = std::move(payload);
        d.types.push_back(type);
        d.objects.push_back(entry);
    }

    // Turns the path and path ID into an instance ID and resolves that to an object. The ID is
    // recorded before the cast, so an object of an unexpected type is still destroyed in TearDown.
    template<class T>
    T* Load(const std::string& path, int64_t pathID)
    {
        const InstanceID id = m_Manager->GetInstanceIDFromPath(path.c_str(), pathID);
        Object* object = ResolveInstanceID(id);
        if (object != nullptr)
            m_Loaded.push_back(id);
        return ObjectCast<T>(object);
    }

    PersistentManager* m_Previous = nullptr;
    PathNamePersistentManager* m_Manager = nullptr;
    std::string m_Folder;
    std::vector<InstanceID> m_Loaded;
};

TEST_F(PlayerManagersFileTest, ManagersLoadFromAFile)
{
    for (bool withTypeTrees : {false, true})
    {
        SCOPED_TRACE(withTypeTrees ? "with type trees" : "without type trees");
        SerializedFileDescription d;
        d.enableTypeTree = withTypeTrees;

        TimeManager* time = Make<TimeManager>();
        time->SetFixedDeltaTime(0.05f);
        // Add reads the live object for its type and, in the second pass, its type tree, so the
        // object may be freed only afterwards.
        Add(d, *time, 1, StreamedPayload(*time));
        DeleteObjectMemory(time);

        InputManager* input = Make<InputManager>();
        // The expected count is taken from the new object, so the check holds however many default
        // axes there are.
        const size_t axisCount = input->GetAxes().size();
        Add(d, *input, 2, StreamedPayload(*input));
        DeleteObjectMemory(input);

        PlayerSettings* settings = Make<PlayerSettings>();
        settings->productName = "Dorod Shooter";
        settings->defaultScreenWidth = 640;
        settings->GetSplashScreenSettings().m_SplashScreenOverlayOpacity = 0.3f;
        const int32_t traces[6] = {0, 1, 2, 2, 1, 0};
        settings->m_StackTraceTypes.assign(traces, traces + 6);
        Add(d, *settings, 3, StreamedPayload(*settings));
        DeleteObjectMemory(settings);

        // One container entry that names the settings object (file 0, path
        // 3) and one dependency record of it.
        ResourceManager* resources = Make<ResourceManager>();
        std::vector<uint8_t> payload;
        // The container count, then the key's length: "settings/main" has 13 characters.
        PutU32(payload, 1);
        PutU32(payload, 13);
        for (char c : std::string("settings/main"))
            payload.push_back(static_cast<uint8_t>(c));
        // 13 characters plus 3 zero bytes make 16, which brings the next field back to a 4-byte
        // boundary.
        payload.resize(payload.size() + 3, 0);
        // A reference is a file index followed by a 64-bit path ID, written here as low and high
        // halves: 0, then 3 and 0.
        PutU32(payload, 0);
        PutU32(payload, 3);
        PutU32(payload, 0);
        // One dependency record: the settings reference again, a count of 1, and a reference to
        // path 1, the time manager.
        PutU32(payload, 1);
        PutU32(payload, 0);
        PutU32(payload, 3);
        PutU32(payload, 0);
        PutU32(payload, 1);
        PutU32(payload, 0);
        PutU32(payload, 1);
        PutU32(payload, 0);
        Add(d, *resources, 4, payload);
        DeleteObjectMemory(resources);

        RuntimeInitializeOnLoadManager* onLoad = Make<RuntimeInitializeOnLoadManager>();
        onLoad->m_AssemblyNames.push_back("Assembly-CSharp.dll");
        onLoad->m_NamespaceNames.push_back("Game");
        RuntimeInitializeOnLoadManager::ClassInfo boot;
        boot.m_ClassName = "Boot";
        boot.m_NumOfMethods = 1;
        onLoad->m_ClassInfos.push_back(boot);
        RuntimeInitializeOnLoadManager::ClassMethodInfo start;
        start.m_MethodName = "Start";
        start.m_OrderNumber = 7;
        onLoad->m_ClassMethodInfos.push_back(start);
        onLoad->m_BeforeMethodExecutionOrders.push_back(0);
        Add(d, *onLoad, 5, StreamedPayload(*onLoad));
        DeleteObjectMemory(onLoad);

        // Each pass has its own file name, because the same persistent manager serves both and
        // would otherwise meet a path it already knows.
        const std::string path = m_Folder + (withTypeTrees ? "/managers_tt" : "/managers");
        ASSERT_TRUE(WriteBytesToFile(path, WriteSerializedFile(d)));

        TimeManager* loadedTime = Load<TimeManager>(path, 1);
        ASSERT_NE(loadedTime, nullptr);
        EXPECT_EQ(loadedTime->GetFixedDeltaTime(), 0.05f);

        InputManager* loadedInput = Load<InputManager>(path, 2);
        ASSERT_NE(loadedInput, nullptr);
        EXPECT_EQ(loadedInput->GetAxes().size(), axisCount);

        PlayerSettings* loadedSettings = Load<PlayerSettings>(path, 3);
        ASSERT_NE(loadedSettings, nullptr);
        EXPECT_EQ(loadedSettings->productName, "Dorod Shooter");
        EXPECT_EQ(loadedSettings->defaultScreenWidth, 640);
        EXPECT_EQ(loadedSettings->GetSplashScreenSettings().GetOverlayOpacity(), 0.3f);
        EXPECT_EQ(loadedSettings->m_StackTraceTypes.size(), 6u);
        EXPECT_EQ(loadedSettings->m_StackTraceTypes[2], 2);

        RuntimeInitializeOnLoadManager* loadedOnLoad = Load<RuntimeInitializeOnLoadManager>(path, 5);
        ASSERT_NE(loadedOnLoad, nullptr);
        ASSERT_EQ(loadedOnLoad->m_ClassInfos.size(), 1u);
        EXPECT_EQ(loadedOnLoad->m_ClassInfos[0].m_ClassName, "Boot");
        ASSERT_EQ(loadedOnLoad->m_ClassMethodInfos.size(), 1u);
        EXPECT_EQ(loadedOnLoad->m_ClassMethodInfos[0].m_MethodName, "Start");
        EXPECT_EQ(loadedOnLoad->m_ClassMethodInfos[0].m_OrderNumber, 7);
        ASSERT_EQ(loadedOnLoad->m_BeforeMethodExecutionOrders.size(), 1u);
        EXPECT_EQ(loadedOnLoad->m_AssemblyNames[0], "Assembly-CSharp.dll");

        ResourceManager* loadedResources = Load<ResourceManager>(path, 4);
        ASSERT_NE(loadedResources, nullptr);
        // The stored key is lower case, so this also checks that lookup ignores case. The next
        // line asks for the same key with another type and expects null.
        EXPECT_EQ(loadedResources->FindResource("Settings/Main", TypeOf<PlayerSettings>()), loadedSettings);
        EXPECT_EQ(loadedResources->FindResource("Settings/Main", TypeOf<TimeManager>()), nullptr);
        ASSERT_EQ(loadedResources->GetDependentAssets().size(), 1u);
        // The references stored as file 0 with paths 3 and 1 must have become the instance IDs of
        // the objects loaded above.
        EXPECT_EQ(loadedResources->GetDependentAssets()[0].m_Object.GetInstanceID(), loadedSettings->GetInstanceID());
        EXPECT_EQ(loadedResources->GetDependentAssets()[0].m_Dependencies[0].GetInstanceID(),
                  loadedTime->GetInstanceID());
    }
}
} // namespace
