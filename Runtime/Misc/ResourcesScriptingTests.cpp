/*
 * Tests the script-facing resource calls with managed classes defined here in place of the
 * engine's own. The fixture registers those classes and gives each test its own persistent
 * manager, then puts the shared state back. The tests follow a managed type to its native class,
 * then run built-in and path lookups through it, checking the object found, the errors logged and
 * the exceptions raised. Exceptions are observed in two ways: caught as managed exceptions, or
 * recorded by a hook that returns instead of throwing.
 */
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Managed stand-ins for the engine's classes, one script class and a class
// outside the engine's hierarchy.
struct EngineObject_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The mapping to native classes goes by the namespace and name given here and by the parent, not
// by the name of the C++ struct.
VO_DEFINE_CLASS(EngineObject_o, vo::NoStatics, "Tests.dll", "DorodEngine", "Object", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Texture2D_o : EngineObject_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Texture2D_o, vo::NoStatics, "Tests.dll", "DorodEngine", "Texture2D", EngineObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Mesh_o : EngineObject_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Mesh_o, vo::NoStatics, "Tests.dll", "DorodEngine", "Mesh", EngineObject_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct ScriptableObject_o : EngineObject_o
{
    VO_CLASS();
};
// Its native class has another name: the mapping answers MonoBehaviour.
VO_DEFINE_CLASS(ScriptableObject_o, vo::NoStatics, "Tests.dll", "DorodEngine", "ScriptableObject", EngineObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct MyTexture_o : Texture2D_o
{
    VO_CLASS();
};
// Plays a game's script class. Its namespace is not the engine's, so the mapping moves on to its
// base and answers Texture2D.
VO_DEFINE_CLASS(MyTexture_o, vo::NoStatics, "Tests.dll", "Game", "MyTexture", Texture2D_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Texture2DLookalike_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Has the engine's namespace and the name of a native class, but its parent is the plain managed
// object, so only the check on the base classes can turn it down.
VO_DEFINE_CLASS(Texture2DLookalike_o, vo::NoStatics, "Tests.dll", "DorodEngine", "Texture2D", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

ScriptingObjectPtr SystemType(ScriptingClassPtr klass)
{
    return ScriptingClassGetSystemType(klass);
}

struct Raised
{
    int count = 0;
    ScriptingExceptionKind kind = kScriptingDorodException;
    std::string message;
};
// At file scope because the hook is a plain function with no context argument; SetUp resets it so
// counts do not carry over between tests.
Raised s_Raised;
// Returns to the caller, so the code after the raise goes on running; a test with this hook also
// sees what the call answers then.
void RecordRaise(ScriptingExceptionKind kind, const char* message)
{
    ++s_Raised.count;
    s_Raised.kind = kind;
    s_Raised.message = message;
}

// The class and message of the managed exception that call raises; empty
// when it raises none.
template<class Call>
std::string ManagedExceptionOf(Call call)
{
    // Only managed exceptions become text, such as "ArgumentException: Invalid path"; a C++
    // exception of another type passes through and fails the test.
    try
    {
        call();
    }
    catch (const vo::ManagedException& e)
    {
        return std::string(e.GetException()->klass->name) + ": " +
               ScriptingStringToCppString(e.GetException()->message).c_str();
    }
    return "";
}

class ResourcesScripting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime();
        for (ScriptingClassPtr klass : {EngineObject_o::vo_Class(), Texture2D_o::vo_Class(), Mesh_o::vo_Class(),
                                         ScriptableObject_o::vo_Class(), MyTexture_o::vo_Class(),
                                         Texture2DLookalike_o::vo_Class()})
            vo::RegisterClass(klass);
        // Saved before the new manager takes its place, so TearDown can put it back.
        m_PreviousPersistent = GetPersistentManagerPtr();
        CreatePersistentManager();
        s_Raised = Raised();
    }
    void TearDown() override
    {
        // The raiser is global: left in place, it would make later tests record exceptions where
        // they expect them to be thrown.
        SetScriptingExceptionRaiser(nullptr);
        // Built-in resources go while this test's persistent manager still exists. The fresh
        // BuiltinResourceManager that follows has no table, the state in which the next test
        // expects to start.
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        CleanupPersistentManager();
        SetPersistentManager(m_PreviousPersistent);
    }
    // The full text of the logged error, with the name as the script gave it, so "arial.ttf" and
    // "Arial.ttf" are counted apart.
    static std::string NotLoaded(const char* name)
    {
        return std::string("The resource ") + name + " could not be loaded from the resource file!";
    }

    PersistentManager* m_PreviousPersistent = nullptr;
};

// Covers a direct match, a match through a base, the renamed class, the root of the hierarchy, and
// the two ways to get null.
TEST_F(ResourcesScripting, ManagedClassesMapToTheirNativeClasses)
{
    EXPECT_EQ(FindNativeTypeForManagedClass(Texture2D_o::vo_Class()), TypeOf<Texture2D>());
    EXPECT_EQ(FindNativeTypeForManagedClass(MyTexture_o::vo_Class()), TypeOf<Texture2D>());
    EXPECT_EQ(FindNativeTypeForManagedClass(ScriptableObject_o::vo_Class()), TypeOf<MonoBehaviour>());
    EXPECT_EQ(FindNativeTypeForManagedClass(EngineObject_o::vo_Class()), TypeOf<Object>());
    // Not derived from DorodEngine.Object, whatever its name.
    EXPECT_EQ(FindNativeTypeForManagedClass(Texture2DLookalike_o::vo_Class()), nullptr);
    EXPECT_EQ(FindNativeTypeForManagedClass(nullptr), nullptr);
}

TEST_F(ResourcesScripting, BuiltinResourceFromScript)
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    ScriptingStringPtr arial = ScriptingStringNew("Arial.ttf");

    // Before the table is built: the empty name still raises, other names
    // answer null without a message.
    LogCapture log;
    // A null path counts as the empty name, and that check comes before the table is needed.
    EXPECT_EQ(ManagedExceptionOf([&] { Resources_GetBuiltinResource(SystemType(Texture2D_o::vo_Class()), nullptr); }),
              "ArgumentException: Invalid path");
    EXPECT_EQ(Resources_GetBuiltinResource(SystemType(Texture2D_o::vo_Class()), arial), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    resources.InitializeResources();
    // The object made next must carry the ID the table gave to this pair of type and name, so that
    // the lookup finds it already present.
    const InstanceID textureID = resources.GetResourceInstanceID(TypeOf<Texture2D>(), "Arial.ttf");
    // Stands in for the object the file would give.
    Object* texture = Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), textureID, kMemBaseObject,
                                      kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);

    EXPECT_EQ(Resources_GetBuiltinResource(SystemType(Texture2D_o::vo_Class()), arial), texture);
    EXPECT_EQ(GetBuiltinResourceFromScript(SystemType(Texture2D_o::vo_Class()), "Arial.ttf"), texture);
    EXPECT_EQ(log.Count(), 0u);
    // A script class deriving from Texture2D: the texture's wrapper is not
    // one, and nothing more is logged.
    EXPECT_EQ(GetBuiltinResourceFromScript(SystemType(MyTexture_o::vo_Class()), "Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    // Names are exact; a missing pair logs the error.
    EXPECT_EQ(GetBuiltinResourceFromScript(SystemType(Texture2D_o::vo_Class()), "arial.ttf"), nullptr);
    EXPECT_EQ(GetBuiltinResourceFromScript(SystemType(Mesh_o::vo_Class()), "Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("arial.ttf")), 1u);
    // The log keeps every message since its construction, so a count of one shows that the Mesh
    // lookup logged the error and the earlier MyTexture lookup did not.
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Arial.ttf")), 1u);

    // The raisers: a null type, and the empty name through the test hook.
    EXPECT_EQ(ManagedExceptionOf([&] { Resources_GetBuiltinResource(nullptr, arial); }),
              "NullReferenceException: (null)");
    // Set only after the checks that expect a thrown exception, since from here on a raise is
    // recorded and the call returns.
    SetScriptingExceptionRaiser(&RecordRaise);
    EXPECT_EQ(GetBuiltinResourceFromScript(SystemType(Texture2D_o::vo_Class()), ""), nullptr);
    EXPECT_EQ(s_Raised.count, 1);
    EXPECT_EQ(s_Raised.kind, kScriptingArgumentException);
    EXPECT_EQ(s_Raised.message, "Invalid path");
}

TEST_F(ResourcesScripting, LoadFromScriptFoldsCaseAndSlashes)
{
    ResourceManager* manager = static_cast<ResourceManager*>(Object::Produce(
        TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(manager, nullptr);
    // Resources_Load takes its manager from the game-manager table, so the manager has to be put
    // there first.
    ASSERT_TRUE(SetGameManager(kResourceManager, manager));
    Object* texture = Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);
    manager->AddResource("textures/logo", texture->GetInstanceID());

    ScriptingStringPtr mixed = ScriptingStringNew("Textures\\Logo");
    EXPECT_EQ(Resources_Load(mixed, SystemType(Texture2D_o::vo_Class())), texture);
    EXPECT_EQ(Resources_Load(ScriptingStringNew("TEXTURES/LOGO"), SystemType(EngineObject_o::vo_Class())), texture);
    // Three different reasons for null: the texture is not a Mesh; MyTexture maps to Texture2D and
    // finds the texture, but its wrapper would not be a MyTexture; the lookalike has no native
    // class at all.
    EXPECT_EQ(Resources_Load(mixed, SystemType(Mesh_o::vo_Class())), nullptr);
    EXPECT_EQ(Resources_Load(mixed, SystemType(MyTexture_o::vo_Class())), nullptr);
    EXPECT_EQ(Resources_Load(mixed, SystemType(Texture2DLookalike_o::vo_Class())), nullptr);
    EXPECT_EQ(Resources_Load(ScriptingStringNew("textures/logo.png"), SystemType(Texture2D_o::vo_Class())), nullptr);
    // A null path is looked up as the empty path, which has no entry; unlike a null type, it
    // raises nothing.
    EXPECT_EQ(Resources_Load(nullptr, SystemType(Texture2D_o::vo_Class())), nullptr);
    EXPECT_EQ(ManagedExceptionOf([&] { Resources_Load(mixed, nullptr); }), "NullReferenceException: (null)");

    // Cleared before the manager is destroyed, so the table does not keep a pointer to a dead
    // object. It also sets up the next check: without a manager the load answers null.
    SetGameManager(kResourceManager, nullptr);
    EXPECT_EQ(Resources_Load(mixed, SystemType(Texture2D_o::vo_Class())), nullptr);
    DestroySingleObject(texture);
    DestroySingleObject(manager);
}
} // namespace
