/*
 * Checks the stored layout, the streamed bytes, the calling order and the skipping rules of the
 * start-up method manager against a scripting side made of a map and a call log. The tests stream
 * a hand-built byte image into a freshly produced manager; those that go on to run a phase do so
 * directly, through the scene-awake callback or through a real scene load, and then compare the
 * recorded method names. The map, the log and the installed hooks are global state, so the fixture
 * resets them around every test.
 */
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/SceneLoadingHooks.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/Testing/SceneFileFixtures.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The scripting side as the tests see it: methods by full name, with their
// parameter counts; calls are recorded.
struct FakeMethod
{
    std::string name;
    int32_t parameters;
};
// Keyed by "assembly|namespace|class|method". An empty namespace leaves two bars side by side, as
// in "DorodEngine.dll||Boot|Init".
std::map<std::string, FakeMethod> g_Methods;
std::vector<std::string> g_InitializeCalls;

void* FindMethod(const char* assembly, const char* nameSpace, const char* className, const char* method,
                 int32_t* parameterCount)
{
    auto found = g_Methods.find(std::string(assembly) + "|" + nameSpace + "|" + className + "|" + method);
    // A miss leaves parameterCount unwritten, so the caller may read it only after a non-null
    // answer.
    if (found == g_Methods.end())
        return nullptr;
    *parameterCount = found->second.parameters;
    // The handle is the address of the map's own element. std::map keeps elements in place when
    // others are added, so it stays valid until the entry is erased or the map is cleared.
    return &found->second;
}
void InvokeStatic(void* method)
{
    // Only the short method name is logged, so methods of different classes need different names
    // to be told apart in an expectation.
    g_InitializeCalls.push_back(static_cast<FakeMethod*>(method)->name);
}
const RuntimeInitializeMethodHooks kHooks = {&FindMethod, &InvokeStatic};

// The stored layout (depth, name, type, aligned after), written by hand.
struct InitializeNode
{
    int depth;
    const char* name;
    const char* type;
    // Whether the node itself carries kAlignBytesFlag, not whether some child does.
    bool align;
};
// Nodes stand in pre-order, each parent before its children, which is the order InitializeFlatten
// produces. Of the four order lists only the last is aligned; the flag on the m_NamespaceIndex and
// m_MethodIndex integers is part of the layout too, though four-byte values need no padding.
const InitializeNode kInitializeLayout[] = {
    {0, "Base", "RuntimeInitializeOnLoadManager", false},
    {1, "m_AssemblyNames", "vector", true},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "string", false},
    {4, "Array", "Array", true},
    {5, "size", "int", false},
    {5, "data", "char", false},
    {1, "m_NamespaceNames", "vector", true},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "string", false},
    {4, "Array", "Array", true},
    {5, "size", "int", false},
    {5, "data", "char", false},
    {1, "m_ClassInfos", "vector", true},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "ClassInfo", false},
    {4, "m_AssemblyNameIndex", "int", false},
    {4, "m_NamespaceIndex", "int", true},
    {4, "m_ClassName", "string", true},
    {5, "Array", "Array", true},
    {6, "size", "int", false},
    {6, "data", "char", false},
    {4, "m_NumOfMethods", "int", false},
    {4, "m_MethodIndex", "int", true},
    {4, "m_IsDorodClass", "bool", true},
    {1, "m_ClassMethodInfos", "vector", true},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "ClassMethodInfo", false},
    {4, "m_ClassIndex", "int", false},
    {4, "m_MethodName", "string", true},
    {5, "Array", "Array", true},
    {6, "size", "int", false},
    {6, "data", "char", false},
    {4, "m_OrderNumber", "int", true},
    {1, "m_BeforeDorodMethodExecutionOrders", "vector", false},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "int", false},
    {1, "m_AfterDorodMethodExecutionOrders", "vector", false},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "int", false},
    {1, "m_BeforeMethodExecutionOrders", "vector", false},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "int", false},
    {1, "m_AfterMethodExecutionOrders", "vector", true},
    {2, "Array", "Array", false},
    {3, "size", "int", false},
    {3, "data", "int", false},
};

// Walks the tree depth first and writes one line per node, for example "4 m_NamespaceIndex int
// align", so that a mismatch shows up as readable text.
void InitializeFlatten(TypeTreeIterator node, int depth, std::vector<std::string>& out)
{
    out.push_back(std::to_string(depth) + " " + node.Name() + " " + node.Type() +
                  ((node.GetNode().m_MetaFlag & kAlignBytesFlag) != 0 ? " align" : ""));
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        InitializeFlatten(child, depth + 1, out);
}

// Builds a little-endian byte image by hand, independent of the engine's own writer, so that a
// mistake shared by reading and writing cannot hide.
struct InitializeBytes
{
    std::vector<uint8_t> data;
    void U32(uint32_t v)
    {
        // Lowest byte first: 300 becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Adds no padding; the caller must call Align before the next four-byte value.
    void U8(uint8_t v) { data.push_back(v); }
    void Str(const std::string& s)
    {
        // The length counts the characters only, without terminator or padding. "Start" takes 4 +
        // 5 bytes and is padded to 12; an empty string is just its zero length.
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        Align();
    }
    void Align()
    {
        // Padding is measured from the start of the whole image, so an InitializeBytes has to hold
        // the image from its first byte.
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
    // A count followed by the values; the result is a multiple of four bytes and needs no Align.
    void Ints(const std::vector<int32_t>& values)
    {
        U32(static_cast<uint32_t>(values.size()));
        for (int32_t v : values)
            U32(static_cast<uint32_t>(v));
    }
};

// Two assemblies, classes Boot (engine) and Game.Start, methods as listed.
std::vector<uint8_t> StoredManager(const std::vector<std::string>& methods, const std::vector<int32_t>& methodClasses,
                                   const std::vector<int32_t>& beforeEngine, const std::vector<int32_t>& afterEngine,
                                   const std::vector<int32_t>& beforeGame, const std::vector<int32_t>& afterGame)
{
    // methodClasses runs parallel to methods and must be at least as long. Its values are written
    // unchecked, which lets a test store a class index that does not exist.
    InitializeBytes b;
    b.U32(2);
    b.Str("DorodEngine.dll");
    b.Str("Assembly-CSharp.dll");
    b.U32(2);
    b.Str("");
    b.Str("Game");
    b.U32(2);
    // Boot: assembly 0, global namespace; Start: assembly 1, "Game".
    b.U32(0); b.U32(0); b.Str("Boot"); b.U32(1); b.U32(0); b.U8(1); b.Align();
    // The method ranges, one from index 0 for Boot and three from index 1 for Start, are fixed
    // whatever methods are passed, so they need not agree with methodClasses.
    b.U32(1); b.U32(1); b.Str("Start"); b.U32(3); b.U32(1); b.U8(0); b.Align();
    b.U32(static_cast<uint32_t>(methods.size()));
    for (size_t i = 0; i < methods.size(); ++i)
    {
        b.U32(static_cast<uint32_t>(methodClasses[i]));
        b.Str(methods[i]);
        // Order numbers are 0, 10, 20 and so on by position. The calling order comes from the four
        // lists below, not from these numbers.
        b.U32(static_cast<uint32_t>(i * 10));
    }
    // The four lists must follow the layout's order: engine before, engine after, game before,
    // game after.
    b.Ints(beforeEngine);
    b.Ints(afterEngine);
    b.Ints(beforeGame);
    b.Ints(afterGame);
    return b.data;
}

class RuntimeInitializeOnLoadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback test relies on class start-up having registered OnBeforeSceneAwake, since
        // it registers nothing itself.
        StartEngineClassesForTests();
        m_Manager = static_cast<RuntimeInitializeOnLoadManager*>(
            Object::Produce(TypeOf<RuntimeInitializeOnLoadManager>(), TypeOf<RuntimeInitializeOnLoadManager>(),
                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure in SetUp keeps the test body from running with a null manager.
        ASSERT_NE(m_Manager, nullptr);
        g_Methods.clear();
        g_InitializeCalls.clear();
        SetRuntimeInitializeMethodHooks(&kHooks);
    }
    void TearDown() override
    {
        // The hooks are global; left installed, they would let later tests reach the fakes of this
        // file.
        SetRuntimeInitializeMethodHooks(nullptr);
        DestroySingleObject(m_Manager);
    }
    void Define(const std::string& fullName, int32_t parameters = 0)
    {
        // The short name is what follows the last bar: "DorodEngine.dll||Boot|Init" is logged as
        // "Init". Defining a name again replaces its parameter count.
        g_Methods[fullName] = FakeMethod{fullName.substr(fullName.rfind('|') + 1), parameters};
    }

    // Owned by the fixture. A test that puts it into the game-manager table must take it out again
    // before TearDown destroys it.
    RuntimeInitializeOnLoadManager* m_Manager = nullptr;
};

TEST_F(RuntimeInitializeOnLoadManagerTest, LayoutAndStreamedBytes)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Manager->VirtualRedirectTransfer(generator);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    std::vector<std::string> nodes, expected;
    InitializeFlatten(tree.Root(), 0, nodes);
    for (const InitializeNode& node : kInitializeLayout)
        expected.push_back(std::to_string(node.depth) + " " + node.name + " " + node.type + (node.align ? " align" : ""));
    EXPECT_EQ(nodes, expected);

    // The engine's after list is empty on purpose, so that a zero count makes the round trip as
    // well.
    const std::vector<uint8_t> data = StoredManager({"Init", "First", "Second"}, {0, 1, 1}, {0}, {}, {1, 2}, {2});
    // Consuming exactly the whole image shows that no field was missed and none read too far;
    // writing it back must then give the same bytes, padding included.
    EXPECT_EQ(ReadStreamed(*m_Manager, data), data.size());
    EXPECT_EQ(WriteStreamed(*m_Manager), data);
    ASSERT_EQ(m_Manager->m_ClassInfos.size(), 2u);
    EXPECT_EQ(m_Manager->m_ClassInfos[1].m_ClassName, "Start");
    EXPECT_EQ(m_Manager->m_ClassInfos[0].m_IsDorodClass, true);
    // The third method has position 2, hence order number 2 * 10 = 20.
    EXPECT_EQ(m_Manager->m_ClassMethodInfos[2].m_OrderNumber, 20);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, PhasesRunEngineMethodsFirst)
{
    // Method 3 names a class whose method does not exist: skipped silently.
    ReadStreamed(*m_Manager, StoredManager({"Init", "First", "Second", "Gone", "Late"}, {0, 1, 1, 1, 0},
                                           {0}, {4}, {2, 3, 1}, {1}));
    // "Gone" is deliberately left undefined, so its lookup fails.
    Define("DorodEngine.dll||Boot|Init");
    Define("DorodEngine.dll||Boot|Late");
    Define("Assembly-CSharp.dll|Game|Start|First");
    Define("Assembly-CSharp.dll|Game|Start|Second");
    LogCapture log;
    m_Manager->ExecuteInitializeOnLoad(true);
    // The engine list {0} gives Init; the game list {2, 3, 1} gives Second, nothing for Gone, then
    // First. Second precedes First although its order number is higher, 20 against 10.
    EXPECT_EQ(g_InitializeCalls, (std::vector<std::string>{"Init", "Second", "First"}));
    g_InitializeCalls.clear();
    m_Manager->ExecuteInitializeOnLoad(false);
    // First runs again here because index 1 is in both game lists; having run in one phase does
    // not keep a method out of the other.
    EXPECT_EQ(g_InitializeCalls, (std::vector<std::string>{"Late", "First"}));
    EXPECT_EQ(log.Count(), 0u);

    // Without the scripting bridge every lookup answers "no method".
    SetRuntimeInitializeMethodHooks(nullptr);
    g_InitializeCalls.clear();
    m_Manager->ExecuteInitializeOnLoad(true);
    // The methods are still defined in the map, so the silence comes from the removed hooks alone.
    EXPECT_TRUE(g_InitializeCalls.empty());
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, BadIndicesAndMethodsWithParametersAreSkipped)
{
    // Method 1 points at class 7; the lists hold -1 and 9.
    ReadStreamed(*m_Manager, StoredManager({"Init", "Broken", "Takes"}, {0, 7, 1}, {}, {}, {-1, 0, 9, 1, 2, 0}, {}));
    Define("DorodEngine.dll||Boot|Init");
    Define("Assembly-CSharp.dll|Game|Start|Takes", 2);
    LogCapture log;
    m_Manager->ExecuteInitializeOnLoad(true);
    // Of {-1, 0, 9, 1, 2, 0} only the two zeros can run. A bad entry does not end the list, and a
    // repeated index runs its method again.
    EXPECT_EQ(g_InitializeCalls, (std::vector<std::string>{"Init", "Init"}));
    EXPECT_EQ(log.Count(LogType_Warning, "Skipping a start-up method: method index -1 is out of range"), 1u);
    EXPECT_EQ(log.Count(LogType_Warning, "Skipping a start-up method: method index 9 is out of range"), 1u);
    EXPECT_EQ(log.Count(LogType_Warning, "Skipping start-up method 'Broken': class index 7 is out of range"), 1u);
    EXPECT_EQ(log.Count(LogType_Warning, "Skipping start-up method 'Start.Takes': it takes parameters"), 1u);
    // The total shows that each skipped entry warned once and that nothing else was logged.
    EXPECT_EQ(log.Count(), 4u);

    // A class whose assembly index is outside the names.
    m_Manager->m_ClassInfos[0].m_AssemblyNameIndex = 5;
    log.Clear();
    g_InitializeCalls.clear();
    m_Manager->ExecuteInitializeOnLoad(true);
    // Two warnings, because the list names method 0 twice. The other bad entries are still in the
    // list, so this time the total is not compared.
    EXPECT_EQ(log.Count(LogType_Warning, "Skipping start-up method 'Boot.Init': its assembly or namespace index is out of range"),
              2u);
    EXPECT_TRUE(g_InitializeCalls.empty());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, OnlyTheFirstSceneLoadRunsTheBeforePhase)
{
    ReadStreamed(*m_Manager, StoredManager({"Init", "First"}, {0, 1}, {0}, {}, {1}, {}));
    Define("DorodEngine.dll||Boot|Init");
    Define("Assembly-CSharp.dll|Game|Start|First");
    // The callback receives no manager and finds it through this table.
    ASSERT_TRUE(SetGameManager(kRuntimeInitializeOnLoadManager, m_Manager));
    IntegrationQueue queue;
    // The scene is null here: the load mode alone decides whether the phase runs.
    for (int32_t mode : {0, 1, 3})
        GlobalCallbacks::Get().beforeLoadedSceneAwake.Invoke(nullptr, queue, mode);
    EXPECT_TRUE(g_InitializeCalls.empty());
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Invoke(nullptr, queue, kFirstSceneLoadMode);
    EXPECT_EQ(g_InitializeCalls, (std::vector<std::string>{"Init", "First"}));
    // Taken out before TearDown destroys the manager, or the table would keep a dangling pointer.
    SetGameManager(kRuntimeInitializeOnLoadManager, nullptr);

    // With no manager in the table the phase does nothing.
    g_InitializeCalls.clear();
    // Hooks, methods and mode are those that ran both methods above; only the manager is gone.
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Invoke(nullptr, queue, kFirstSceneLoadMode);
    EXPECT_TRUE(g_InitializeCalls.empty());
}
// The phases around a real scene load: the first scene (load mode 2) runs
// the before-scene methods before its objects awake and the after-scene
// methods once it is loaded; an additive load runs neither.
TEST_F(RuntimeInitializeOnLoadManagerTest, FirstSceneLoadRunsBothPhasesAroundItsIntegration)
{
    // Both methods belong to the engine class: index 0 is in the before list, index 1 in the after
    // list, and the game lists are empty.
    ReadStreamed(*m_Manager, StoredManager({"Before", "After"}, {0, 0}, {0}, {1}, {}, {}));
    Define("DorodEngine.dll||Boot|Before");
    Define("DorodEngine.dll||Boot|After");
    ASSERT_TRUE(SetGameManager(kRuntimeInitializeOnLoadManager, m_Manager));
    // The after-scene phase reaches the manager through these hooks; the before-scene phase comes
    // through the awake callback instead.
    InstallSceneLoadingPlayerHooks();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    // The test works on a persistent manager of its own and puts the previous one back at the end.
    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    // The process ID keeps test processes running side by side from sharing the file.
    const std::string path = testing::TempDir() + "rtinit_level_" + std::to_string(getpid());
    serializedfiletesting::SceneFileLayout layout;
    layout.gameObjects = 5;
    layout.roots = 1;
    ASSERT_TRUE(serializedfiletesting::WriteBytesToFile(
        path, serializedfiletesting::WriteSerializedFile(serializedfiletesting::SceneFileDescription(layout))));

    // A snapshot of the objects that exist before loading, used at the end to tell which ones the
    // loads brought in.
    dynamic_array<Object*> before(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Object>(), before, false);
    for (int32_t mode : {int32_t(kFirstSceneLoadMode), int32_t(1)})
    {
        g_InitializeCalls.clear();
        LoadSceneOperation* op = LoadSceneAsync(core::string("Assets/First.dorod"), core::string(path.c_str()),
                                                core::string(), GUID(), 0, mode, false);
        ASSERT_NE(op, nullptr);
        // Integration advances only as this loop calls it, with a short sleep to let the loading
        // proceed. The bound of 20000 rounds, at least 4 seconds of sleeping, turns a stuck load
        // into a failure below instead of a hang.
        for (int frame = 0; frame < 20000 && !op->IsDone(); ++frame)
        {
            GetPreloadManager().IntegrateWithinBudget();
            usleep(200);
        }
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->HasFailed());
        // Gives up the test's reference; op must not be used after this.
        op->Release();
        const std::vector<std::string> expected =
            mode == kFirstSceneLoadMode ? std::vector<std::string>{"Before", "After"} : std::vector<std::string>();
        EXPECT_EQ(g_InitializeCalls, expected);
    }

    // Loading is shut down first, before the objects and the persistent manager it works with go
    // away.
    ShutdownPreloadManager();
    UnloadSceneObjects();
    // The scene file's assets (its mesh) outlive the scene's unloading; they
    // go with the persistent manager below, whose successor in another test
    // would hand out their instance IDs again.
    dynamic_array<Object*> after(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Object>(), after, false);
    for (Object* object : after)
    {
        // Only objects that appeared since the snapshot are destroyed; the earlier ones belong to
        // the engine or to other tests.
        if (std::find(before.begin(), before.end(), object) == before.end())
            DestroySingleObject(object);
    }
    RemoveSceneLoadingPlayerHooks();
    SetGameManager(kRuntimeInitializeOnLoadManager, nullptr);
    // Takes no argument and acts on the current manager, so it must run before the previous one is
    // put back.
    CleanupPersistentManager();
    SetPersistentManager(previous);
    unlink(path.c_str());
}
} // namespace
