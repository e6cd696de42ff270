// The managed logic of the core module's Transform, scenes, playables,
// property names and data attributes, called through their wrapper members
// over engine objects and checked against values worked out by hand.
#include "Managed/DorodEngine/AttributeHelperEngine.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DelegateExtensions.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Playable.h"
#include "Managed/DorodEngine/PlayableAsset.h"
#include "Managed/DorodEngine/PropertyName.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

namespace
{
using namespace DorodEngine;

// Fixture for the tests below. It adds one helper to the scripting fixture, which supplies
// CreateGameObject and the m_Owned list, so that a test can work on Transform wrappers backed by
// real engine objects instead of bare managed ones.
class ManagedApiTest : public EngineScriptingTest
{
protected:
    // Builds a native object with the named transform class and returns the managed wrapper of its
    // transform. A parent is attached afterwards through the wrapper with the flag that keeps the
    // world placement, so the child's local values are whatever the parent's current turn makes
    // them. Tests that depend on local values set them explicitly.
    Transform_o* NewTransform(const char* name, Transform_o* parent = nullptr, const char* transformClass = "Transform")
    {
        GameObject& go = CreateGameObject(name, transformClass, nullptr);
        // The object is recorded by instance ID rather than by pointer, so the entry stays
        // meaningful even if the test destroys the object.
        m_Owned.push_back(go.GetInstanceID());
        auto* t = static_cast<Transform_o*>(GetOrCreateScriptingWrapper(go.QueryTransform()));
        if (parent != nullptr)
            t->SetParent(parent, true);
        return t;
    }
};

::testing::AssertionResult ManagedApiSame(Vector3_v expected, Vector3_v actual, float tolerance = 1e-4f)
{
    // The tolerance is absolute and per component, and the comparison is strict. A NaN component
    // makes its comparison false and so ends in the failure branch. Angles get no wrap-around: -90
    // and 270 count as different, so expected values must be in the form the getter returns.
    if (std::fabs(expected.x - actual.x) < tolerance && std::fabs(expected.y - actual.y) < tolerance &&
        std::fabs(expected.z - actual.z) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
::testing::AssertionResult ManagedApiSame(Quaternion_v expected, Quaternion_v actual)
{
    // q and -q are the same rotation.
    float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    // For unit quaternions the dot product is 1 or -1 exactly when they describe the same
    // rotation. For example (0, 0, -0.707, 0.707) against (0, 0, 0.707, -0.707) gives -0.5 - 0.5 =
    // -1 and passes. The test assumes unit length and does not check it separately.
    if (std::fabs(std::fabs(dot) - 1.0f) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ")";
}

// About 0.7071, the sine and cosine of 45 degrees. A quaternion holds half the angle, so a quarter
// turn about an axis has this value both on that axis and in w.
const float kHalf = std::sqrt(0.5f);

// A listener of the scene events and a delegate type to hold it.
std::vector<std::string> g_Heard;
#define SCENELISTENER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Id, vo::kFieldPublic)
// Managed class with two instance handlers and one static handler. m_Id goes into the recorded
// text, so the order in which several listeners ran can be read from g_Heard.
struct SceneListener_o : vo::Vo2ZozObject
{
    VO_FIELDS(SCENELISTENER_FIELDS)
    VO_CLASS();
};
// Native body of an instance method: the managed object arrives as the first parameter, followed
// by the managed arguments.
void SceneListener_Loaded(SceneListener_o* self, Scene_v scene, int32_t mode)
{
    g_Heard.push_back(std::to_string(self->m_Id) + " loaded " + std::to_string(scene.m_Handle) + " mode " +
                      std::to_string(mode));
}
void SceneListener_Unloaded(SceneListener_o* self, Scene_v scene)
{
    g_Heard.push_back(std::to_string(self->m_Id) + " unloaded " + std::to_string(scene.m_Handle));
}
// Static handler, so it has no self parameter. It has to be registered with the static flag and
// bound with a null target.
void SceneListener_Changed(Scene_v previous, Scene_v next)
{
    g_Heard.push_back("changed " + std::to_string(previous.m_Handle) + " to " + std::to_string(next.m_Handle));
}
// Ties each managed name to its function and flags. The names are what ClassGetMethod searches
// for, and the static flag on Changed must agree with its function having no self.
#define SCENELISTENER_METHODS(METHOD)                            \
    METHOD(Loaded, SceneListener_Loaded, vo::kMethodPublic)      \
    METHOD(Unloaded, SceneListener_Unloaded, vo::kMethodPublic)  \
    METHOD(Changed, SceneListener_Changed, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(SceneListener_o, vo::NoStatics, "Tests.dll", "", "SceneListener", vo::ObjectParent, vo::kClassPublic,
                SCENELISTENER_FIELDS, SCENELISTENER_METHODS, nullptr)
struct MulticastParent
{
    // VO_DEFINE_CLASS takes the parent as a type with a vo_Class function. The multicast delegate
    // class comes from the corlib accessor, so this small type wraps it in that shape.
    static vo::ClassInfo* vo_Class() { return vo::corlib::MulticastDelegate(); }
};
// One delegate class serves the three scene events, although their handlers take different
// arguments: a scene and a mode, one scene, or two scenes. It declares no methods of its own and
// therefore no signature.
struct SceneAction_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(SceneAction_o, vo::NoStatics, "Tests.dll", "", "SceneAction", MulticastParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

TEST_F(ManagedApiTest, TransformEulerAnglesAndAxisDirections)
{
    Transform_o* t = NewTransform("Ship");
    // Half of -90 degrees is -45, which gives z = -kHalf and w = kHalf. Read back as angles the
    // same turn is 270, not -90. The looser tolerance allows for the rounding of a trip from
    // degrees to a quaternion and back.
    t->set_eulerAngles(Vector3_v{0, 0, -90});
    EXPECT_TRUE(ManagedApiSame({0, 0, 270}, t->eulerAngles(), 1e-3f));
    EXPECT_TRUE(ManagedApiSame({0, 0, -kHalf, kHalf}, t->rotation()));

    // A quarter turn about y: forward (+z) becomes +x, right (+x) becomes -z.
    t->set_rotation(Quaternion_v{0, kHalf, 0, kHalf});
    EXPECT_TRUE(ManagedApiSame({1, 0, 0}, t->forward()));
    EXPECT_TRUE(ManagedApiSame({0, 0, -1}, t->right()));
    EXPECT_TRUE(ManagedApiSame({0, 1, 0}, t->up()));
    // Up is already +y here, yet the rotation must become the identity. set_up replaces the whole
    // rotation with the one that takes the world y axis to the given direction, so the earlier
    // heading is lost.
    t->set_up(Vector3_v{0, 1, 0});
    EXPECT_TRUE(ManagedApiSame({0, 0, 0, 1}, t->rotation()));
    t->set_rotation(Quaternion_v{0, kHalf, 0, kHalf});
    // set_forward likewise replaces the rotation, so looking along +z ends at the identity
    // whatever the turn was before.
    t->set_forward(Vector3_v{0, 0, 1});
    EXPECT_TRUE(ManagedApiSame({0, 0, 0, 1}, t->rotation()));
    t->set_up(Vector3_v{1, 0, 0});
    EXPECT_TRUE(ManagedApiSame({1, 0, 0}, t->up()));

    // Local angles under a turned parent.
    Transform_o* child = NewTransform("Turret", t);
    t->set_rotation(Quaternion_v{0, kHalf, 0, kHalf});
    // Sets the local rotation outright, so it does not matter which local value the child got when
    // it was attached to the then differently turned parent.
    child->set_localEulerAngles(Vector3_v{0, 90, 0});
    EXPECT_TRUE(ManagedApiSame({0, 90, 0}, child->localEulerAngles(), 1e-3f));
    // The parent's quarter turn and the child's add up to 180 degrees about y. The half angle is
    // 90 degrees, so y is 1 and w is 0.
    EXPECT_TRUE(ManagedApiSame({0, 1, 0, 0}, child->rotation()));
}

TEST_F(ManagedApiTest, TransformRotateInLocalAndWorldSpaceAndAroundAPoint)
{
    Transform_o* parent = NewTransform("Parent");
    Transform_o* t = NewTransform("Child", parent);
    // Turned a quarter about z, the local y axis is the world -x axis.
    t->set_rotation(Quaternion_v{0, 0, kHalf, kHalf});
    // The start is kept because the next two turns, by 90 and then -90 about the same axis, must
    // cancel. They also exercise the overload without a space argument.
    const Quaternion_v start = t->rotation();
    t->Rotate(Vector3_v{0, 90, 0});
    t->Rotate(Vector3_v{0, -90, 0});
    EXPECT_TRUE(ManagedApiSame(start, t->rotation()));

    // Local: about the transform's own y axis (world -x), which takes the
    // forward axis from +z to +y ...
    t->Rotate(Vector3_v{0, 90, 0}, Space_Self);
    EXPECT_TRUE(ManagedApiSame({0, 1, 0}, t->forward()));
    // ... world: about the world y axis, whatever the parent's turn.
    parent->set_rotation(Quaternion_v{kHalf, 0, 0, kHalf});
    // The world rotation is reset after the parent was turned, since turning the parent carries
    // the child along. The child's local rotation is then the inverse of the parent's, so a turn
    // made by mistake in the parent's space would show: the parent's y axis is now the world z
    // axis, and forward would stay at +z.
    t->set_rotation(Quaternion_v{0, 0, 0, 1});
    t->Rotate(Vector3_v{0, 90, 0}, Space_World);
    EXPECT_TRUE(ManagedApiSame({0, kHalf, 0, kHalf}, t->rotation()));
    EXPECT_TRUE(ManagedApiSame({1, 0, 0}, t->forward()));
    // Any value other than 1 is world space.
    t->set_rotation(Quaternion_v{0, 0, 0, 1});
    t->Rotate(Vector3_v{0, 90, 0}, 7);
    EXPECT_TRUE(ManagedApiSame({1, 0, 0}, t->forward()));

    // RotateAround: the place moves about the point, the rotation turns.
    parent->set_rotation(Quaternion_v{0, 0, 0, 1});
    // The parent is straightened first and the child second. In the other order the parent's
    // change would turn the child again.
    t->set_rotation(Quaternion_v{0, 0, 0, 1});
    t->set_position(Vector3_v{3, 0, 0});
    // The offset from the point is (1, 0, 0). A quarter turn about y takes it to (0, 0, -1), and
    // adding the point (2, 0, 0) back gives (2, 0, -1).
    t->RotateAround(Vector3_v{2, 0, 0}, Vector3_v{0, 1, 0}, 90.0f);
    EXPECT_TRUE(ManagedApiSame({2, 0, -1}, t->position()));
    EXPECT_TRUE(ManagedApiSame({0, kHalf, 0, kHalf}, t->rotation()));
    // About its own place it only turns.
    t->RotateAround(Vector3_v{2, 0, -1}, Vector3_v{0, 1, 0}, 90.0f);
    EXPECT_TRUE(ManagedApiSame({2, 0, -1}, t->position()));
    // The second quarter turn adds to the first, which makes a half turn about y.
    EXPECT_TRUE(ManagedApiSame({0, 1, 0, 0}, t->rotation()));

    // LookAt with the default up.
    t->set_position(Vector3_v{0, 0, 0});
    // With the transform at the origin the direction is the target itself, (-4, 0, 0), and forward
    // is its unit vector. The direction is at right angles to the default up axis, so the rotation
    // is well defined.
    t->LookAt(Vector3_v{-4, 0, 0});
    EXPECT_TRUE(ManagedApiSame({-1, 0, 0}, t->forward()));
}

// Checks lookup by name and parameter count, then walks a transform's children through the
// runtime's own invoke path instead of through direct C++ calls.
TEST_F(ManagedApiTest, TransformMembersAreFoundByName)
{
    // The parameter count is part of the key because Rotate and LookAt both have overloads that
    // differ in it.
    struct Member
    {
        const char* name;
        int parameters;
    };
    const Member members[] = {
        {"get_eulerAngles", 0}, {"set_eulerAngles", 1}, {"get_localEulerAngles", 0}, {"set_localEulerAngles", 1},
        {"get_right", 0},       {"get_up", 0},          {"set_up", 1},               {"get_forward", 0},
        {"set_forward", 1},     {"Rotate", 1},          {"Rotate", 2},               {"RotateAround", 3},
        {"RotateAroundInternal", 2}, {"LookAt", 1},     {"LookAt", 2},               {"GetEnumerator", 0},
        {"get_worldToLocalMatrix", 0}, {"get_localToWorldMatrix", 0}, {"set_parent", 1}, {"SetParent", 2},
    };
    for (const Member& m : members)
        EXPECT_NE(nullptr, vo::ClassGetMethod(Transform_o::vo_Class(), m.name, m.parameters)) << m.name;
    for (const char* name : {"MoveNext", "get_Current", "Reset"})
        EXPECT_NE(nullptr, vo::ClassGetMethod(TransformEnumerator_o::vo_Class(), name, 0)) << name;
    // Through the runtime: a script's foreach over a transform.
    Transform_o* root = NewTransform("Root");
    Transform_o* child = NewTransform("Child", root);
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* e =
        vo::RuntimeInvoke(vo::ClassGetMethod(Transform_o::vo_Class(), "GetEnumerator", 0), root, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    // The method is looked up on the IEnumerator interface and then resolved against the actual
    // object, as a caller that knows just the interface would do it. This also proves that the
    // enumerator implements the interface.
    const vo::MethodInfo* moveNext =
        vo::GetVirtualMethod(e, vo::ClassGetMethod(vo::corlib::IEnumerator(), "MoveNext", 0));
    ASSERT_NE(nullptr, moveNext);
    // The runtime hands back a value type result as a boxed object, so the bool must be unboxed.
    // The null check comes first because a failed call leaves nothing to unbox.
    vo::Vo2ZozObject* more = vo::RuntimeInvoke(moveNext, e, nullptr, &exception);
    ASSERT_NE(nullptr, more);
    EXPECT_TRUE(*static_cast<bool*>(vo::Unbox(more)));
    const vo::MethodInfo* current =
        vo::GetVirtualMethod(e, vo::ClassGetMethod(vo::corlib::IEnumerator(), "get_Current", 0));
    // The result is a reference, so no unboxing is needed. Comparing pointers requires the engine
    // to return the same wrapper for the child that NewTransform obtained.
    EXPECT_EQ(child, vo::RuntimeInvoke(current, e, nullptr, &exception));
}

// The enumerator holds a position, not a snapshot of the children. The test changes the child list
// between steps to show it.
TEST_F(ManagedApiTest, TransformChildEnumeratorIsLive)
{
    Transform_o* root = NewTransform("Root");
    TransformEnumerator_o* e = root->GetEnumerator();
    // The index starts one before the first child, so MoveNext has to be called before
    // get_Current.
    EXPECT_EQ(-1, e->currentIndex);
    EXPECT_FALSE(e->MoveNext());
    Transform_o* a = NewTransform("A", root);
    // MoveNext has already reported the end, so the walk is started over. The next step must then
    // land on A, the child at index 0.
    e->Reset();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(a, e->get_Current());
    // A child added during the walk is reached.
    Transform_o* b = NewTransform("B", root);
    // B did not exist when the enumerator was created or when A was reached. This step succeeds
    // only if the child count is read again at the time of the call.
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(b, e->get_Current());
    EXPECT_FALSE(e->MoveNext());
    // The walk has ended, so reading the current child must raise a managed exception. The failure
    // line runs only if the read returns normally.
    try
    {
        e->get_Current();
        ADD_FAILURE() << "Current past the end raised nothing";
    }
    catch (const vo::ManagedException&)
    {
    }
    // A nested class is named with a slash after its outer class, and that form has to work in
    // both directions: in the full name and in the lookup by namespace and name.
    EXPECT_STREQ("DorodEngine.Transform/Enumerator", vo::ClassGetFullName(TransformEnumerator_o::vo_Class()));
    EXPECT_EQ(TransformEnumerator_o::vo_Class(),
              vo::ClassFromName(vo::ImageGet(kCoreModuleAssembly), "DorodEngine", "Transform/Enumerator"));
}

// Assigning the parent property of a RectTransform logs a warning but still takes effect.
// SetParent, or the property on a plain Transform, adds no warning.
TEST_F(ManagedApiTest, RectTransformParentPropertyWarnsAndStillReparents)
{
    Transform_o* canvas = NewTransform("Canvas", nullptr, "RectTransform");
    Transform_o* panel = NewTransform("Panel", nullptr, "RectTransform");
    Transform_o* plain = NewTransform("Plain");
    // Capturing starts after the objects are made, so the counts below cover the parent changes
    // alone.
    LogCapture log;
    panel->set_parent(canvas);
    EXPECT_EQ(canvas, panel->parent());
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Warning, "Parent of RectTransform is being set with parent property"));
    panel->SetParent(nullptr, false);
    plain->set_parent(canvas);
    // The count is cumulative. Still 1 means that neither the SetParent call nor the plain
    // transform's property added a message.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ManagedApiTest, ScenesCompareByHandleAndNotificationsWithoutHandlersDoNothing)
{
    Scene_v a{7};
    Scene_v same{7};
    Scene_v other{8};
    EXPECT_TRUE(a.Equals(vo::Box(Scene_v::vo_Class(), &same)));
    EXPECT_FALSE(a.Equals(vo::Box(Scene_v::vo_Class(), &other)));
    int32_t seven = 7;
    // The boxed integer holds the same 32 bits as the scene's handle, so this fails only because
    // Equals also looks at the class of the boxed value.
    EXPECT_FALSE(a.Equals(vo::Box(vo::corlib::Int32(), &seven)));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(7, a.GetHashCode());

    SceneManager_o::vo_Statics* statics = SceneManager_GetStatics();
    // The calls that follow are meant to meet empty events. A handler left in place would make
    // them test something else, so the test stops here in that case.
    ASSERT_EQ(nullptr, statics->sceneLoaded);
    SceneManager_o::Internal_SceneLoaded(a, LoadSceneMode_Additive);
    SceneManager_o::Internal_SceneUnloaded(a);
    SceneManager_o::Internal_ActiveSceneChanged(a, other);

    // With handlers: every listener in order, with the engine's values.
    auto listener = [](int32_t id) {
        // ObjectNew allocates the object without running a constructor, so the field is filled in
        // directly.
        auto* l = static_cast<SceneListener_o*>(vo::ObjectNew(SceneListener_o::vo_Class()));
        l->m_Id = id;
        return l;
    };
    // A count of -1 finds the method whatever its number of parameters, which lets one helper bind
    // Loaded, Unloaded and Changed. The names must therefore be unique within the class.
    auto bind = [](vo::Vo2ZozObject* target, const char* method) {
        return vo::DelegateCreate(SceneAction_o::vo_Class(), target,
                                  vo::ClassGetMethod(SceneListener_o::vo_Class(), method, -1));
    };
    SceneListener_o* first = listener(1);
    SceneListener_o* second = listener(2);
    // EventAdd gets the address of the static field because it stores the combined delegate there.
    // The first call starts from null, and the second appends behind the first, which gives the
    // order expected below.
    vo::EventAdd(&statics->sceneLoaded, bind(first, "Loaded"));
    vo::EventAdd(&statics->sceneLoaded, bind(second, "Loaded"));
    vo::EventAdd(&statics->sceneUnloaded, bind(second, "Unloaded"));
    vo::EventAdd(&statics->activeSceneChanged, bind(nullptr, "Changed"));
    // g_Heard is a global, so it is emptied before a sequence whose whole content is compared.
    g_Heard.clear();
    SceneManager_o::Internal_SceneLoaded(a, LoadSceneMode_Additive);
    SceneManager_o::Internal_SceneUnloaded(other);
    SceneManager_o::Internal_ActiveSceneChanged(a, other);
    EXPECT_EQ((std::vector<std::string>{"1 loaded 7 mode 1", "2 loaded 7 mode 1", "2 unloaded 8", "changed 7 to 8"}),
              g_Heard);
    // The engine calls them through the scripting runtime, a scene as its
    // handle alone.
    g_Heard.clear();
    int32_t handle = 9;
    int32_t mode = 0;
    // Value type arguments are passed as the addresses of their raw data, not as boxed objects. An
    // int32 can serve as the scene because the handle is the one value the struct is built from.
    // The instance argument is null as the method is static.
    void* args[] = {&handle, &mode};
    vo::Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(vo::ClassGetMethod(SceneManager_o::vo_Class(), "Internal_SceneLoaded", 2), nullptr, args,
                      &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ((std::vector<std::string>{"1 loaded 9 mode 0", "2 loaded 9 mode 0"}), g_Heard);
    // The events live in class statics and not in the fixture object. Handlers left behind would
    // be called by later notifications and would stop a repeat of this test at its null check.
    statics->sceneLoaded = nullptr;
    statics->sceneUnloaded = nullptr;
    statics->activeSceneChanged = nullptr;

    // The engine finds them by name.
    for (const char* name : {"Internal_SceneLoaded", "Internal_SceneUnloaded", "Internal_ActiveSceneChanged"})
        EXPECT_NE(nullptr, vo::ClassGetMethod(SceneManager_o::vo_Class(), name, -1)) << name;
}

TEST_F(ManagedApiTest, PlayableHandlesNullValuesEqualityAndHash)
{
    PlayableHandle_v nullHandle = PlayableHandle_v::get_Null();
    PlayableOutputHandle_v nullOutput = PlayableOutputHandle_v::get_Null();
    EXPECT_EQ(nullptr, nullHandle.m_Handle);
    EXPECT_EQ(10, nullHandle.m_Version);
    EXPECT_EQ(nullptr, nullOutput.m_Handle);
    EXPECT_EQ(2147483647, nullOutput.m_Version);
    // The version takes part in equality, so a zero-filled handle is not the null handle, whose
    // version is 10. Code that needs a null playable must use get_Null rather than clear the
    // memory.
    PlayableHandle_v zeroed{nullptr, 0};
    EXPECT_FALSE(PlayableHandle_v::op_Equality(zeroed, nullHandle));
    EXPECT_TRUE(PlayableHandle_v::op_Inequality(zeroed, nullHandle));

    // ManagedApiSame fields, another handle type: not equal.
    PlayableOutputHandle_v asOutput{nullptr, 10};
    EXPECT_FALSE(nullHandle.Equals(vo::Box(PlayableOutputHandle_v::vo_Class(), &asOutput)));
    PlayableHandle_v copy = nullHandle;
    EXPECT_TRUE(nullHandle.Equals(vo::Box(PlayableHandle_v::vo_Class(), &copy)));

    // Hash: low 32 bits of the address XOR the version.
    PlayableHandle_v h{reinterpret_cast<void*>(static_cast<uintptr_t>(0x123456789abcull)), 0x0f};
    // The low 32 bits of 0x123456789abc are 0x56789abc, and XOR with 0x0f changes the last digit
    // from c to 3, giving 0x56789ab3. The high part of the address does not count.
    EXPECT_EQ(static_cast<int32_t>(0x56789abcu ^ 0x0fu), h.GetHashCode());
    // A null address contributes zero, so the hash is the version itself.
    EXPECT_EQ(static_cast<int32_t>(2147483647), nullOutput.GetHashCode());

    EXPECT_EQ(10, Playable_v::get_Null().m_Handle.m_Version);
    EXPECT_EQ(2147483647, PlayableOutput_v::get_Null().m_Handle.m_Version);
    Playable_v p;
    p.Constructor(nullHandle);
    EXPECT_TRUE(p.Equals(Playable_v::get_Null()));
    // None is an array of length zero, not a null reference.
    EXPECT_EQ(0u, vo::ArrayLength(PlayableBinding_GetStatics()->None));
    EXPECT_EQ(std::numeric_limits<double>::infinity(), PlayableBinding_GetStatics()->UnboundedDuration);
}

// A script asset that makes a playable of its own and knows its length.
#define CLIPASSET_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Calls, vo::kFieldPublic)
// m_Calls counts the runs of CreatePlayable, so the test can tell a skipped call from one whose
// result was discarded.
struct ClipAsset_o : PlayableAsset_o
{
    VO_FIELDS(CLIPASSET_FIELDS)
    VO_CLASS();
};
// Packs its arguments into the result so the caller can check that they arrived: the graph's
// handle is copied, and a non-null owner adds 100 to the graph's version. The handle is never
// followed, so any address will do.
Playable_v ClipAsset_CreatePlayable(ClipAsset_o* self, PlayableGraph_v graph, GameObject_o* owner)
{
    self->m_Calls += 1;
    Playable_v made;
    made.m_Handle.m_Handle = graph.m_Handle;
    made.m_Handle.m_Version = graph.m_Version + (owner != nullptr ? 100 : 0);
    return made;
}
double ClipAsset_get_duration(ClipAsset_o*)
{
    return 2.5;
}
// Both entries have the names of base class members and the virtual flag, so the base class's
// entry points reach these bodies when given a ClipAsset.
#define CLIPASSET_METHODS(METHOD)                                                  \
    METHOD(CreatePlayable, ClipAsset_CreatePlayable, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(get_duration, ClipAsset_get_duration, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ClipAsset_o, vo::NoStatics, "Tests.dll", "", "ClipAsset", PlayableAsset_o, vo::kClassPublic,
                CLIPASSET_FIELDS, CLIPASSET_METHODS, nullptr)

#define FADEBEHAVIOUR_FIELDS(FIELD, STATIC)       \
    FIELD(float, m_Alpha, vo::kFieldPublic)       \
    FIELD(vo::Vo2ZozString*, m_Label, vo::kFieldPublic)
struct FadeBehaviour_o : PlayableBehaviour_o
{
    // One plain value and one reference, so a clone can be checked for both a copied number and a
    // shared string.
    VO_FIELDS(FADEBEHAVIOUR_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(FadeBehaviour_o, vo::NoStatics, "Tests.dll", "", "FadeBehaviour", PlayableBehaviour_o,
                vo::kClassPublic, FADEBEHAVIOUR_FIELDS, VO_NO_METHODS, nullptr)

TEST_F(ManagedApiTest, PlayableAssetEntryPoints)
{
    // A live asset: its own override, with the graph and the owner.
    int engineObject = 0;
    auto* clip = static_cast<ClipAsset_o*>(vo::ObjectNew(ClipAsset_o::vo_Class()));
    // A non-null pointer marks the asset as live, and the address of a local is enough for that.
    // It is set back to null further down to play the destroyed object.
    clip->m_CachedPtr = &engineObject;
    // The owner never gets an engine object. The override compares the C++ pointer with nullptr,
    // so this bare wrapper still counts as an owner there.
    auto* owner = static_cast<GameObject_o*>(vo::ObjectNew(GameObject_o::vo_Class()));
    Playable_v made;
    PlayableGraph_v graph{reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000)), 3};
    PlayableAsset_o::Internal_CreatePlayable(clip, graph, owner, &made);
    EXPECT_EQ(graph.m_Handle, made.m_Handle.m_Handle);
    // The graph's version 3 plus 100 for the owner.
    EXPECT_EQ(103, made.m_Handle.m_Version);
    double clipDuration = 0;
    PlayableAsset_o::Internal_GetPlayableAssetDuration(clip, &clipDuration);
    EXPECT_EQ(2.5, clipDuration);
    // Once its engine object is gone it counts as null and is not called.
    clip->m_CachedPtr = nullptr;
    PlayableAsset_o::Internal_CreatePlayable(clip, graph, owner, &made);
    // The count is still 1 from the live call, so the override was not entered. The values that
    // follow show that the earlier result was overwritten with the null playable.
    EXPECT_EQ(1, clip->m_Calls);
    EXPECT_EQ(10, made.m_Handle.m_Version);
    EXPECT_EQ(nullptr, made.m_Handle.m_Handle);

    // A null asset, and one whose engine object is gone, give the null
    // playable without a call.
    Playable_v result;
    // Filling the result with a pattern makes sure that the checks see values written by the call
    // and not leftovers.
    std::memset(&result, 0xab, sizeof(result));
    PlayableAsset_o::Internal_CreatePlayable(nullptr, PlayableGraph_v{}, nullptr, &result);
    EXPECT_TRUE(result.Equals(Playable_v::get_Null()));
    // A new object's fields start at zero, so m_CachedPtr is null from the outset and the asset
    // counts as destroyed.
    auto* dead = static_cast<PlayableAsset_o*>(vo::ObjectNew(PlayableAsset_o::vo_Class()));
    std::memset(&result, 0xab, sizeof(result));
    PlayableAsset_o::Internal_CreatePlayable(dead, PlayableGraph_v{}, nullptr, &result);
    EXPECT_EQ(10, result.m_Handle.m_Version);

    // The base duration is unbounded; a null asset raises.
    double duration = 0;
    // Unlike creation, the duration query still answers for an asset without an engine object. A
    // null reference is the case that raises.
    PlayableAsset_o::Internal_GetPlayableAssetDuration(dead, &duration);
    EXPECT_EQ(std::numeric_limits<double>::infinity(), duration);
    EXPECT_THROW(PlayableAsset_o::Internal_GetPlayableAssetDuration(nullptr, &duration), vo::ManagedException);

    for (const char* name : {"Internal_CreatePlayable", "Internal_GetPlayableAssetDuration"})
        EXPECT_NE(nullptr, vo::ClassGetMethod(PlayableAsset_o::vo_Class(), name, -1)) << name;

    // A behaviour's clone is a shallow copy of the derived object.
    auto* behaviour = static_cast<FadeBehaviour_o*>(vo::ObjectNew(FadeBehaviour_o::vo_Class()));
    behaviour->m_Alpha = 0.25f;
    behaviour->m_Label = vo::StringNew("fade");
    // Clone is declared on the base class, but the copy must have the derived class and its
    // fields. The label is compared by pointer: the clone shares the string.
    auto* clone = static_cast<FadeBehaviour_o*>(behaviour->Clone());
    EXPECT_NE(behaviour, clone);
    EXPECT_EQ(FadeBehaviour_o::vo_Class(), clone->klass);
    EXPECT_EQ(0.25f, clone->m_Alpha);
    EXPECT_EQ(behaviour->m_Label, clone->m_Label);
    // The thunk makes the call with a null object and turns it into a managed exception. Calling
    // the member directly through a null pointer would be undefined behaviour in C++.
    EXPECT_THROW(vo::MemberThunk<&PlayableBehaviour_o::Clone>::Call(nullptr), vo::ManagedException);
}

TEST_F(ManagedApiTest, PropertyNamesFromTheSameNameAreEqual)
{
    PropertyName_v a = PropertyName_v::op_Implicit(vo::StringNew("_MainTex"));
    PropertyName_v b;
    // The constructor and the implicit conversion must give the same id for the same text, even
    // from two separate string objects.
    b.Constructor(vo::StringNew("_MainTex"));
    PropertyName_v c = PropertyName_v::op_Implicit(vo::StringNew("_Color"));
    EXPECT_NE(0, a.id);
    EXPECT_TRUE(PropertyName_v::op_Equality(a, b));
    EXPECT_FALSE(PropertyName_v::op_Equality(a, c));
    EXPECT_EQ(a.id, a.GetHashCode());
    // A null name converts to id 0 instead of raising.
    EXPECT_EQ(0, PropertyName_v::op_Implicit(nullptr).id);
    EXPECT_TRUE(a.Equals(vo::Box(PropertyName_v::vo_Class(), &b)));
    int32_t sameId = a.id;
    EXPECT_FALSE(a.Equals(vo::Box(vo::corlib::Int32(), &sameId)));
    // The integer overload takes its argument as the id itself, so an id that was read out can be
    // turned back into an equal name.
    PropertyName_v fromId = PropertyName_v::op_Implicit(sameId);
    EXPECT_TRUE(PropertyName_v::op_Equality(a, fromId));
    EXPECT_EQ("PropertyName(" + std::to_string(a.id) + ")",
              std::string(ScriptingStringToCppString(a.ToString()).c_str()));
}

// [RequiredComponent(typeof(Transform), typeof(Rigid))] class Thruster
struct Rigid_o : MonoBehaviour_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Rigid_o, vo::NoStatics, "Tests.dll", "", "Rigid", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)
struct Thruster_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Builds the attribute objects of Thruster when the runtime asks for them. The result is an array
// of the base Attribute type with one element, which native code has to construct by hand.
vo::Vo2ZozArray* Thruster_Attributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = static_cast<RequiredComponentAttribute_o*>(vo::ObjectNew(RequiredComponentAttribute_o::vo_Class()));
    // The constructor has overloads, so the cast picks the one that takes two types. ObjectNew has
    // only allocated the object, and the fields are unset until this call.
    vo::ConstructorThunk<static_cast<void (RequiredComponentAttribute_o::*)(vo::Vo2ZozReflectionType*, vo::Vo2ZozReflectionType*)>(
        &RequiredComponentAttribute_o::Constructor)>::Call(required, vo::ClassGetSystemType(Transform_o::vo_Class()),
                                   vo::ClassGetSystemType(Rigid_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[0] = required;
    return array;
}
// Passed as the last argument of the class definition, this attaches the generator to the class,
// so that the attribute query finds it.
void Thruster_Hook(vo::ClassInfo* k)
{
    vo::SetClassAttributeGenerator(k, &Thruster_Attributes);
}
VO_DEFINE_CLASS(Thruster_o, vo::NoStatics, "Tests.dll", "", "Thruster", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, &Thruster_Hook)

TEST_F(ManagedApiTest, RequiredComponentAttributeIsReadByTheRequiredComponentsQuery)
{
    vo::Vo2ZozArray* types = AttributeHelperEngine_o::GetRequiredComponents(vo::ClassGetSystemType(Thruster_o::vo_Class()));
    ASSERT_NE(nullptr, types);
    // The length is 3 although two types were named: there is one slot for each type field of the
    // attribute, and the unused one is null. Callers must skip null elements.
    ASSERT_EQ(3u, vo::ArrayLength(types));
    auto** elements = reinterpret_cast<vo::Vo2ZozReflectionType**>(vo::ArrayData(types));
    // Pointers can be compared because a class yields the same type object each time it is asked
    // for.
    EXPECT_EQ(vo::ClassGetSystemType(Transform_o::vo_Class()), elements[0]);
    EXPECT_EQ(vo::ClassGetSystemType(Rigid_o::vo_Class()), elements[1]);
    EXPECT_EQ(nullptr, elements[2]);
}

TEST_F(ManagedApiTest, AttributeRecordsAndTrackedReferences)
{
    auto* spacing = static_cast<SpacingAttribute_o*>(vo::ObjectNew(SpacingAttribute_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (SpacingAttribute_o::*)()>(&SpacingAttribute_o::Constructor)>::Call(spacing);
    EXPECT_EQ(8.0f, spacing->height);
    vo::Vo2ZozReflectionType* type = vo::ClassGetSystemType(Transform_o::vo_Class());
    auto* one = static_cast<RequiredComponentAttribute_o*>(vo::ObjectNew(RequiredComponentAttribute_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (RequiredComponentAttribute_o::*)(vo::Vo2ZozReflectionType*)>(
        &RequiredComponentAttribute_o::Constructor)>::Call(one, type);
    // The fields for types that were not given stay null, which is how the query sees that they
    // are unused.
    EXPECT_EQ(type, one->m_Type0);
    EXPECT_EQ(nullptr, one->m_Type1);
    EXPECT_EQ(nullptr, one->m_Type2);
    auto* two = static_cast<RequiredComponentAttribute_o*>(vo::ObjectNew(RequiredComponentAttribute_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (RequiredComponentAttribute_o::*)(vo::Vo2ZozReflectionType*, vo::Vo2ZozReflectionType*)>(
        &RequiredComponentAttribute_o::Constructor)>::Call(two, type, type);
    // The same type given twice is kept twice; the constructor removes no duplicates.
    EXPECT_EQ(type, two->m_Type1);
    EXPECT_EQ(nullptr, two->m_Type2);
    // The required-components query reads it as its own kind.
    EXPECT_TRUE(vo::ClassIsSubclassOf(RequiredComponentAttribute_o::vo_Class(),
                                      RequiredComponentsAttribute_o::vo_Class(), false));
    EXPECT_EQ(FormerlySerializedAsAttribute_o::vo_Class(),
              vo::ClassFromName(vo::ImageGet(kCoreModuleAssembly), "DorodEngine.Serialization",
                                "FormerlySerializedAsAttribute"));
    auto* rule = static_cast<TypeRuleAttribute_o*>(vo::ObjectNew(TypeRuleAttribute_o::vo_Class()));
    auto ruleText = [&] { return std::string(ScriptingStringToCppString(rule->ToString()).c_str()); };
    // Holds the constructor as a plain function, so it can be run twice on one object. The second
    // run replaces the kind stored by the first.
    auto kind = vo::ConstructorThunk<static_cast<void (TypeRuleAttribute_o::*)(int32_t)>(&TypeRuleAttribute_o::Constructor)>::Call;
    kind(rule, TypeRuleKind_TypeOfFirstArgument);
    EXPECT_EQ("TypeOfFirstArgument", ruleText());
    // A value without a named member is printed as its digits.
    kind(rule, 9);
    EXPECT_EQ("9", ruleText());

    // Makes separate objects around a chosen address. The address is compared and hashed in this
    // test but never followed.
    auto tracked = [](uintptr_t address) {
        auto* r = static_cast<TrackedReference_o*>(vo::ObjectNew(TrackedReference_o::vo_Class()));
        r->m_Ptr = reinterpret_cast<void*>(address);
        return r;
    };
    TrackedReference_o* zeroA = tracked(0);
    TrackedReference_o* zeroB = tracked(0);
    TrackedReference_o* live = tracked(0x40);
    TrackedReference_o* liveToo = tracked(0x40);
    struct Case
    {
        TrackedReference_o* x;
        TrackedReference_o* y;
        bool equal;
    };
    // A reference whose pointer is zero equals null from either side, and two objects with the
    // same address are equal although they are distinct. live against zeroA is the case of two
    // real objects with different addresses.
    for (const Case& c : {Case{nullptr, nullptr, true}, Case{zeroA, zeroB, true}, Case{zeroA, nullptr, true},
                          Case{nullptr, zeroA, true}, Case{live, nullptr, false}, Case{live, liveToo, true},
                          Case{live, zeroA, false}})
        EXPECT_EQ(c.equal, TrackedReference_o::op_Equality(c.x, c.y));
    // A string argument counts as null.
    EXPECT_TRUE(zeroA->Equals(vo::StringNew("x")));
    // The same argument gives the opposite answer here, since a live reference does not equal
    // null.
    EXPECT_FALSE(live->Equals(vo::StringNew("x")));
    EXPECT_EQ(0x40, live->GetHashCode());
}
TEST_F(ManagedApiTest, DelegateUtilitiesBindAndReadBackTheirMethod)
{
    auto* target = static_cast<SceneListener_o*>(vo::ObjectNew(SceneListener_o::vo_Class()));
    vo::Vo2ZozReflectionType* type = vo::ClassGetSystemType(SceneAction_o::vo_Class());
    vo::Vo2ZozReflectionMethod* unloaded =
        vo::MethodGetObject(vo::ClassGetMethod(SceneListener_o::vo_Class(), "Unloaded", 1));
    vo::Vo2ZozReflectionMethod* changed =
        vo::MethodGetObject(vo::ClassGetMethod(SceneListener_o::vo_Class(), "Changed", 2));

    // The instance method comes first in this form and the target last. The result must have the
    // requested delegate class, not the general one.
    vo::Vo2ZozDelegate* bound = DelegateExtensions_o::CreateDelegate(unloaded, type, target);
    EXPECT_EQ(SceneAction_o::vo_Class(), bound->klass);
    EXPECT_EQ(target, bound->target);
    // Compares pointers, so the method object read back must be the very one that was passed in,
    // not an equal copy.
    EXPECT_EQ(unloaded, DelegateExtensions_o::GetMethodInfo(bound));
    // The factory form takes the type first and no target, so it suits static methods, and the
    // delegate's target stays null.
    vo::Vo2ZozDelegate* unbound = DelegateFactory_o::CreateDelegate(type, changed);
    EXPECT_EQ(nullptr, unbound->target);
    EXPECT_EQ(changed, DelegateExtensions_o::GetMethodInfo(unbound));

    // Runs the call and returns the class name of the managed exception it raised, or an empty
    // string if it raised none. A missing exception then shows up as an unequal name and the
    // remaining checks still run.
    auto raised = [](auto fn) -> std::string {
        try
        {
            fn();
        }
        catch (const vo::ManagedException& e)
        {
            return vo::ClassGetFullName(e.GetException()->klass);
        }
        return "";
    };
    const std::string argument = "System.ArgumentException";
    // An instance method needs an object to run on, so a null target is rejected.
    EXPECT_EQ(argument, raised([&] { DelegateExtensions_o::CreateDelegate(unloaded, type, nullptr); }));
    // The target is not null, but a string is not an instance of the method's class.
    EXPECT_EQ(argument, raised([&] { DelegateExtensions_o::CreateDelegate(unloaded, type, vo::StringNew("x")); }));
    // The factory form has no way to supply a target, so an instance method is rejected there too.
    EXPECT_EQ(argument, raised([&] { DelegateFactory_o::CreateDelegate(type, unloaded); }));
    // The reverse mismatch: a static method must not be given a target.
    EXPECT_EQ(argument, raised([&] { DelegateExtensions_o::CreateDelegate(changed, type, target); }));
    // The method is valid here, but String is not a delegate class.
    EXPECT_EQ(argument, raised([&] {
                  DelegateFactory_o::CreateDelegate(vo::ClassGetSystemType(vo::corlib::String()), changed);
              }));
    // A missing method or type has its own exception class, separate from the mismatches above.
    EXPECT_EQ("System.ArgumentNullException", raised([&] { DelegateFactory_o::CreateDelegate(type, nullptr); }));
    EXPECT_EQ("System.ArgumentNullException", raised([&] { DelegateFactory_o::CreateDelegate(nullptr, changed); }));
    // The delegate is the object being read here rather than an argument to be checked, and null
    // raises a null reference exception.
    EXPECT_EQ("System.NullReferenceException", raised([&] { DelegateExtensions_o::GetMethodInfo(nullptr); }));
}
} // namespace

#undef SCENELISTENER_FIELDS
#undef SCENELISTENER_METHODS
#undef CLIPASSET_FIELDS
#undef CLIPASSET_METHODS
#undef FADEBEHAVIOUR_FIELDS
