/*
 * Builds player data folders out of live engine objects and runs code in forked children whose
 * output is captured. Each file is gathered as a description of types and object payloads, turned
 * into bytes and written; a planted fault changes or leaves out one of these steps. Scenes also
 * need a temporary persistent manager, so that references between their objects become path IDs.
 * Since the engine classes start once per process, the folder writer has a variant that does all
 * of this in a child and reports back through the exit status. The log filter at the end makes the
 * captured output of two runs comparable.
 */
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(DOROD_SANITIZE)
#include <sanitizer/lsan_interface.h>
#endif

using namespace serializedfiletesting;

namespace
{
// Stands in for the persistent manager while objects made in memory are
// written: their instance IDs become the path IDs they get in the file.
class PathIDMapping : public PersistentManager
{
public:
    // Must hold an object before anything that refers to it is streamed; an ID that is missing
    // here is written as 0.
    std::map<InstanceID, int64_t> pathIDs;

    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID) override {}
    void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) override
    {
        auto it = pathIDs.find(id);
        identifier.localSerializedFileIndex = 0;
        identifier.localIdentifierInFile = it != pathIDs.end() ? it->second : 0;
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID& id) override { id = 0; }
};

// Objects of one class share a type entry: the first appends it and later ones find it by class
// ID. For a scene of three game objects that gives type 0 for GameObject and 1 for Transform, with
// the six objects alternating between them.
void AddObject(SerializedFileDescription& d, const TypeRecord* type, int64_t pathID, std::vector<uint8_t> payload)
{
    uint32_t typeIndex = 0;
    for (; typeIndex < d.types.size(); ++typeIndex)
    {
        if (d.types[typeIndex].classID == type->classID)
            break;
    }
    if (typeIndex == d.types.size())
    {
        TypeEntry entry;
        entry.classID = type->classID;
        d.types.push_back(entry);
    }
    ObjectEntry object;
    object.pathID = pathID;
    object.typeID = typeIndex;
    object.payload = std::move(payload);
    d.objects.push_back(object);
}

// The caller picks the instance ID, which must be unused in the process. The ranges are kept
// apart: managers count up from 900000 and scene preloads from 980000, both in steps of two, and
// the assets file's preload takes 990000. Null when the type cannot be produced.
Object* Make(const TypeRecord* type, InstanceID id)
{
    Object* object = Object::Produce(type, type, id, kMemSerialization, kCreateObjectFromNonMainThread);
    if (object != nullptr)
        object->Reset();
    return object;
}

// The build settings name the test's scenes and the engine version the
// reader requires.
std::vector<uint8_t> BuildSettingsPayload(BuildSettings& buildSettings, const TestDataFolderLayout& layout)
{
    dynamic_array<core::string> scenes(kMemTempAlloc);
    for (int i = 0; i < layout.sceneCount; ++i)
        scenes.push_back(core::string(TestScenePath(i).c_str()));
    buildSettings.SetScenes(scenes);
    buildSettings.SetVersion(core::string(GetEngineVersionText()));
    dynamic_array<int32_t> apis(kMemTempAlloc);
    for (int32_t api : layout.graphicsAPIs)
        apis.push_back(api);
    buildSettings.SetGraphicsAPIs(apis);
    return StreamedPayload(buildSettings);
}

bool WriteManagers(const std::string& folder, const TestDataFolderLayout& layout)
{
    const std::string path = folder + "/globalgamemanagers";
    // A missing file is the wanted outcome here, so it counts as success.
    if (layout.fault == TestDataFolderLayout::kNoManagers)
        return true;
    if (layout.fault == TestDataFolderLayout::kManagersDirectory)
        return mkdir(path.c_str(), 0755) == 0;
    if (layout.fault == TestDataFolderLayout::kCorruptManagers)
        return WriteBytesToFile(path, std::vector<uint8_t>(300, 0xA5));

    SerializedFileDescription d;
    ManagerContext& table = GetGameManagerTable();
    for (int index = 0; index < kGlobalManagerCount; ++index)
    {
        const TypeRecord* type = table.m_ManagerClasses[index];
        // Just the class changes; the object keeps the input manager's slot and path ID.
        if (index == kInputManager && layout.fault == TestDataFolderLayout::kWrongInputManager)
            type = TypeOf<TagManager>();
        // A skipped slot leaves a gap in the path IDs. The ID is always index + 1, so later
        // managers do not move down.
        if (type == nullptr)
            continue;
        Object* manager = Make(type, 900000 + 2 * index);
        if (manager == nullptr)
            continue;
        // The test games start without the engine splash screen, as the data
        // builder writes them.
        if (index == kPlayerSettingsManager)
            static_cast<PlayerSettings*>(manager)->GetSplashScreenSettings().m_ShowDorodSplashScreen = false;
        std::vector<uint8_t> payload = index == kBuildSettingsManager
                                           ? BuildSettingsPayload(*static_cast<BuildSettings*>(manager), layout)
                                                                      : StreamedPayload(*manager);
        AddObject(d, type, index + 1, std::move(payload));
    }
    if (layout.fault == TestDataFolderLayout::kTruncatedManagers)
    {
        // Serialized once without the fault to learn the full size, then again below with the cut:
        // 1001 bytes would be cut to 500.
        const size_t size = WriteSerializedFile(d).size();
        d.faults.truncateTo = size / 2;
    }
    return WriteBytesToFile(path, WriteSerializedFile(d));
}

bool WriteAssets(const std::string& folder, const TestDataFolderLayout& layout)
{
    if (layout.fault == TestDataFolderLayout::kNoAssets)
        return true;
    SerializedFileDescription d;
    if (layout.fault == TestDataFolderLayout::kAssetsWithoutPreload)
    {
        // Takes path ID 1, the place the PreloadData has in a folder without this fault.
        GameObject& stray = CreateGameObject("NotPreloadData", nullptr);
        AddObject(d, TypeOf<GameObject>(), 1, StreamedPayload(stray));
    }
    else
    {
        Object* preload = Make(TypeOf<PreloadData>(), 990000);
        AddObject(d, TypeOf<PreloadData>(), 1, StreamedPayload(*preload));
    }
    return WriteBytesToFile(folder + "/globalgamemanagers.assets", WriteSerializedFile(d));
}

// Works in strict order: create all objects, give them all path IDs, then stream them. With two
// game objects the root gets 1, its transform 2, the child 3 and the child's transform 4.
bool WriteScene(const std::string& folder, int sceneIndex, int objectCount)
{
    PathIDMapping mapping;
    PersistentManager* previous = GetPersistentManagerPtr();
    // Streaming asks the current persistent manager for the identifiers of referenced objects, so
    // the mapping has to be installed before the payloads are made.
    SetPersistentManager(&mapping);

    std::vector<GameObject*> gameObjects;
    for (int i = 0; i < objectCount; ++i)
    {
        const std::string name = "Scene" + std::to_string(sceneIndex) + (i == 0 ? "Root" : "Child" + std::to_string(i));
        GameObject& gameObject = CreateGameObject(name.c_str(), "Transform", nullptr);
        // The root is entry 0 and was added in the first pass, so it exists for every child.
        if (i > 0)
            gameObject.QueryComponent<Transform>()->SetParent(gameObjects[0]->QueryComponent<Transform>());
        gameObjects.push_back(&gameObject);
    }
    // A separate pass, because a payload may refer to an object that comes later in the list;
    // numbering while streaming would write such a reference as 0.
    int64_t next = 1;
    for (GameObject* gameObject : gameObjects)
    {
        mapping.pathIDs[gameObject->GetInstanceID()] = next++;
        mapping.pathIDs[gameObject->QueryComponent<Transform>()->GetInstanceID()] = next++;
    }
    SerializedFileDescription d;
    for (GameObject* gameObject : gameObjects)
    {
        Transform* transform = gameObject->QueryComponent<Transform>();
        AddObject(d, TypeOf<GameObject>(), mapping.pathIDs[gameObject->GetInstanceID()], StreamedPayload(*gameObject, kReadWriteFromSerializedFile));
        AddObject(d, TypeOf<Transform>(), mapping.pathIDs[transform->GetInstanceID()], StreamedPayload(*transform, kReadWriteFromSerializedFile));
    }
    // The mapping is a local variable, so the earlier manager has to be back before this function
    // returns.
    SetPersistentManager(previous);
    const std::string base = folder + "/";
    SerializedFileDescription shared;
    Object* preload = Make(TypeOf<PreloadData>(), 980000 + 2 * sceneIndex);
    AddObject(shared, TypeOf<PreloadData>(), 1, StreamedPayload(*preload));
    return WriteBytesToFile(base + "level" + std::to_string(sceneIndex), WriteSerializedFile(d)) &&
           WriteBytesToFile(base + "sharedassets" + std::to_string(sceneIndex) + ".assets",
                            WriteSerializedFile(shared));
}
} // namespace

std::string TestScenePath(int index)
{
    return "Assets/Scenes/Scene" + std::to_string(index) + ".dorod";
}

// Stops at the first failure and leaves the files written so far in place.
bool WriteTestDataFolder(const std::string& folder, const TestDataFolderLayout& layout)
{
    if (system(("mkdir -p '" + folder + "'").c_str()) != 0)
        return false;
    if (layout.bootConfig)
    {
        std::ofstream boot(folder + "/boot.config");
        boot << "gfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\n";
        if (!boot)
            return false;
    }
    if (!WriteManagers(folder, layout) || !WriteAssets(folder, layout))
        return false;
    for (int i = 0; i < layout.sceneCount; ++i)
    {
        if (!WriteScene(folder, i, layout.objectsPerScene))
            return false;
    }
    return true;
}

ChildProcessResult RunProgramInChild(const std::vector<std::string>& arguments)
{
    return RunInChildProcess(
        [&] {
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            // execv finds the end of the argument list by this null entry. The pointers borrow
            // from arguments, which outlives the call.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached just when execv failed. On success the new program replaces this process,
            // and its output still lands in the file because descriptors 1 and 2 stay open across
            // the call.
            return 127;
        },
        false);
}

// The status stays -1 when the output file or the child cannot be made, and when a signal ends the
// child.
ChildProcessResult RunInChildProcess(const std::function<int()>& body, bool checkLeaks)
{
    ChildProcessResult result;
    char outputPath[] = "/tmp/dorod_child_XXXXXX";
    const int outputFile = mkstemp(outputPath);
    if (outputFile < 0)
        return result;
    // Text still buffered at the fork would be copied into the child and flushed there a second
    // time, into the captured output.
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(outputFile, 1);
        // Both descriptors share one file offset, so the two streams append to each other instead
        // of overwriting.
        dup2(outputFile, 2);
        // A test program that names a folder for them gives each child empty
        // XDG data and configuration folders of its own, so no run sees
        // another's saves. The cache folder stays the user's: Mesa keeps its
        // shader cache there, and a cold one in every child only costs time.
        if (const char* homes = getenv("DOROD_TEST_PLAYER_HOMES"))
        {
            std::string pattern = std::string(homes) + "/run-XXXXXX";
            // mkdtemp fills in the six X's in place, so pattern holds the real folder name
            // afterwards. The variables set below change the child's environment alone.
            if (mkdtemp(pattern.data()) != nullptr)
            {
                for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
                {
                    const std::string folder = pattern + "/" + name;
                    mkdir(folder.c_str(), 0700);
                    setenv(name, folder.c_str(), 1);
                }
            }
        }
        // Only the low eight bits of the status reach the parent: a body returning 256 would read
        // as 0.
        int status = body();
        // _exit below does not flush stdio buffers, so unflushed output would be lost.
        fflush(stdout);
        fflush(stderr);
#if defined(DOROD_SANITIZE)
        // A leak replaces the body's own status, even one that was already non-zero.
        if (checkLeaks && __lsan_do_recoverable_leak_check() != 0)
            status = 99;
#else
        (void)checkLeaks;
#endif
        // _exit skips the exit handlers, the display's among them, whose
        // termination stops the GL driver's threads; ThreadSanitizer would
        // hold a child that ends with them running for a second.
        EAGLContext::TerminateDisplayBeforeExit();
        _exit(status);
    }
    int waitStatus = 0;
    // The test for child > 0 comes first because waitpid with -1, the value of a failed fork,
    // would wait for any child.
    if (child > 0 && waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus))
        result.status = WEXITSTATUS(waitStatus);
    // Opened anew by path: outputFile shares its offset with the child, which leaves it at the end
    // of what was written.
    std::ifstream file(outputPath);
    std::stringstream text;
    text << file.rdbuf();
    result.output = text.str();
    close(outputFile);
    unlink(outputPath);
    return result;
}

std::string WithoutRunVaryingLines(const std::string& log)
{
    static const std::string kMarker = "-> registered mono modules ";
    std::string kept;
    kept.reserve(log.size());
    for (size_t start = 0; start < log.size();)
    {
        size_t end = log.find('\n', start);
        // The newline belongs to its line, so a dropped line leaves no blank one: "a", a marker
        // line and "b" become "a" and "b". A last line without a newline ends at the log's end.
        end = end == std::string::npos ? log.size() : end + 1;
        if (log.compare(start, kMarker.size(), kMarker) != 0)
            kept.append(log, start, end - start);
        start = end;
    }
    // Each run's own XDG folders (RunInChildProcess) differ only by their
    // made-up name.
    if (const char* homes = getenv("DOROD_TEST_PLAYER_HOMES"))
    {
        const std::string runPrefix = std::string(homes) + "/run-";
        const size_t nameLength = 6;
        for (size_t at = kept.find(runPrefix); at != std::string::npos; at = kept.find(runPrefix, at + 1))
        {
            // Six characters replace six, so "run-a1B2c3" becomes "run-XXXXXX" and the rest of the
            // text keeps its position. A name cut off by the end of the log is left as it is.
            if (at + runPrefix.size() + nameLength <= kept.size())
                kept.replace(at + runPrefix.size(), nameLength, "XXXXXX");
        }
    }
    // So do the fresh persistent folders the tests make for their runs.
    static const std::string kPersistentPrefix = "/tmp/dorod-persistent-";
    for (size_t at = kept.find(kPersistentPrefix); at != std::string::npos; at = kept.find(kPersistentPrefix, at + 1))
    {
        if (at + kPersistentPrefix.size() + 6 <= kept.size())
            kept.replace(at + kPersistentPrefix.size(), 6, "XXXXXX");
    }
    return kept;
}

// The lambda can capture by reference because the forked child has its own copy of the caller's
// memory. A crash in the child leaves the status at -1, which also answers false.
bool WriteTestDataFolderInChild(const std::string& folder, const TestDataFolderLayout& layout)
{
    ChildProcessResult result = RunInChildProcess([&] {
        StartEngineClassesForTests();
        const bool written = WriteTestDataFolder(folder, layout);
        // The child ends with the deletion thread joined: ThreadSanitizer
        // holds a process that exits with other threads still running for a
        // second (to catch races at exit), here on every folder written.
        StopBatchDeleteThread();
        return written ? 0 : 1;
    }, false);
    return result.status == 0;
}
