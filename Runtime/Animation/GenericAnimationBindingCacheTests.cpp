// The binding cache over engine components: field hashes against zlib's
// crc32, the value kinds a curve binds with, the fields never bound, the
// active state below the root only, custom bindings and the change answers
// of the writes.
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using animation::GenericAnimationBindingCache;

// Computes the reference hash with zlib instead of the engine's own CRC code, so a mistake in the
// engine's path hashing can't cancel itself out in the tests.
uint32_t ZlibHash(const char* text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

// Records what a custom binding is asked.
class CountingBinding final : public IAnimationBinding
{
public:
    // A fixed answer that no field in these tests holds, so reading 7 proves that the call went
    // through the binding.
    float GetFloatValue(const BoundCurve&) const override { return 7.0f; }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        lastTarget = bound.targetObject;
        lastValue = value;
    }
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return kInstanceIDNone; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
    const TypeRecord* BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        // Accepts attribute 1 and refuses all others, which lets one binding cover both outcomes
        // of BindCustom.
        if (binding.attribute != 1)
            return nullptr;
        // Marks the prepared curve; finding 3 in the caller's bound afterwards shows that the
        // whole copy was handed over.
        bound.propertyIndex = 3;
        return &NonObjectTypes::s_Float;
    }
    core::string DescribeAttribute(const GenericBinding&) const override { return core::string(); }
    core::string DescribeTarget(const BoundCurve&) const override { return core::string(); }

    // Mutable because the interface's write method is const, yet the test has to see what it was
    // given.
    mutable Object* lastTarget = nullptr;
    mutable float lastValue = 0.0f;
};

// Builds a root with one child carrying a sprite renderer and a camera, plus a separate object
// with a renderer of the same class. The cache is a plain member, so each test starts without
// tables or registrations and the process-wide cache stays out of play.
class GenericAnimationBindingCacheTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        m_Root = &CreateGameObject("root", "Transform", nullptr);
        m_Child = &CreateGameObject("child", "Transform", nullptr);
        // The child has to sit under the root, since the active state is bound for paths below the
        // animator's object.
        m_Child->QueryComponent<Transform>()->SetParent(m_Root->QueryComponent<Transform>());
        m_Renderer = Produce<SpriteRenderer>();
        m_Child->AddComponentInternal(m_Renderer);
        // Reset gives the new component its default values, which the write tests rely on as their
        // starting point.
        m_Renderer->Reset();
        m_Camera = Produce<Camera>();
        m_Child->AddComponentInternal(m_Camera);
        m_Camera->Reset();
        m_Second = &CreateGameObject("second", "Transform", nullptr);
        m_SecondRenderer = Produce<SpriteRenderer>();
        m_Second->AddComponentInternal(m_SecondRenderer);
        m_SecondRenderer->Reset();
    }
    void TearDown() override
    {
        // Two top-level objects are named here; m_Child has been parented under m_Root since
        // SetUp.
        DestroyObjectHighLevel(m_Root);
        DestroyObjectHighLevel(m_Second);
    }
    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // The path defaults to 1, meaning some object below the root; tests of the root itself pass 0.
    // The cache looks at nothing but whether it is zero, as the target transform is handed in
    // separately.
    static GenericBinding Binding(const TypeRecord* type, const char* attribute, uint32_t path = 1)
    {
        GenericBinding binding;
        binding.path = path;
        binding.typeID = type->classID;
        binding.attribute = ZlibHash(attribute);
        return binding;
    }
    Transform& ChildTransform() { return *m_Child->QueryComponent<Transform>(); }

    GenericAnimationBindingCache m_Cache;
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Second = nullptr;
    SpriteRenderer* m_Renderer = nullptr;
    Camera* m_Camera = nullptr;
    SpriteRenderer* m_SecondRenderer = nullptr;
};

TEST_F(GenericAnimationBindingCacheTest, NativeFieldsBindByTheirDottedPathHash)
{
    // Pins the hash to a literal, so the reference function is itself checked before the other
    // cases depend on it.
    EXPECT_EQ(ZlibHash("m_Color.r"), 0x969c9947u);
    EXPECT_EQ(m_Cache.GetActiveHash(), ZlibHash("m_IsActive"));
    struct Case
    {
        const TypeRecord* type;
        const char* attribute;
        bool pptr;
        const TypeRecord* answer;
        int32_t kind;
    };
    const TypeRecord* sprite = TypeOf<SpriteRenderer>();
    const TypeRecord* camera = TypeOf<Camera>();
    const Case cases[] = {
        {sprite, "m_Color.r", false, &NonObjectTypes::s_Float, kBoundCurveFloat},
        {sprite, "m_Color.a", false, &NonObjectTypes::s_Float, kBoundCurveFloat},
        {camera, "field of view", false, &NonObjectTypes::s_Float, kBoundCurveFloat},
        // A UInt8 shown as a check box is a bool.
        {camera, "m_Enabled", false, &NonObjectTypes::s_Bool, kBoundCurveBool},
        // The renderer writes its flag from a copy: no field to bind.
        {sprite, "m_Enabled", false, nullptr, kBoundCurveNone},
        // An object curve on a float field.
        {sprite, "m_Color.r", true, nullptr, kBoundCurveNone},
        // Fields marked not animatable, and their children.
        {sprite, "m_LightmapTilingOffset.x", false, nullptr, kBoundCurveNone},
        // Not a float or a bool.
        {sprite, "m_SortingOrder", false, nullptr, kBoundCurveNone},
        {sprite, "m_Color", false, nullptr, kBoundCurveNone},
        {sprite, "m_Color.q", false, nullptr, kBoundCurveNone},
    };
    for (const Case& c : cases)
    {
        GenericBinding binding = Binding(c.type, c.attribute);
        // The flag in the binding decides how the entry is judged, so an object curve can be tried
        // through BindFloatCurve as well.
        binding.isPPtrCurve = c.pptr ? 1 : 0;
        // A fresh curve per case keeps a result of the previous case from passing for this one.
        BoundCurve bound;
        EXPECT_EQ(m_Cache.BindFloatCurve(binding, ChildTransform(), bound), c.answer) << c.attribute;
        EXPECT_EQ(bound.kind, c.kind) << c.attribute;
        // Successful cases must name the component itself as target; refused ones must leave null
        // there.
        Object* target = c.type == camera ? static_cast<Object*>(m_Camera) : m_Renderer;
        EXPECT_EQ(bound.targetObject, c.answer != nullptr ? target : nullptr) << c.attribute;
    }

    BoundCurve red;
    ASSERT_NE(m_Cache.BindFloatCurve(Binding(TypeOf<SpriteRenderer>(), "m_Color.r"), ChildTransform(), red), nullptr);
    // Compares addresses, not values: the curve has to point into the live renderer's own colour.
    // The const_cast serves the comparison and nothing is written through it.
    EXPECT_EQ(red.targetPtr, &const_cast<ColorRGBAf&>(m_Renderer->GetColor()).r);
}

TEST_F(GenericAnimationBindingCacheTest, WritesReportChangesAndBoolsTakeTheThreshold)
{
    BoundCurve alpha, enabled;
    m_Cache.BindFloatCurve(Binding(TypeOf<SpriteRenderer>(), "m_Color.a"), ChildTransform(), alpha);
    m_Cache.BindFloatCurve(Binding(TypeOf<Camera>(), "m_Enabled"), ChildTransform(), enabled);
    // The first write changes alpha to 0.25 and answers true; repeating it finds the same number
    // and answers false.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(alpha, 0.25f));
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(alpha, 0.25f));
    EXPECT_EQ(m_Renderer->GetColor().a, 0.25f);
    EXPECT_EQ(GenericAnimationBindingCache::GetBoundFloat(alpha), 0.25f);
    // Values compare as numbers: -0 equals 0, a NaN differs from itself.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(alpha, 0.0f));
    // The field holds 0 from the write before, and 0 equals -0 as a number, so no change is
    // reported.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(alpha, -0.0f));
    // Two NaN writes in a row both answer true, because a NaN is unequal even to the NaN already
    // stored.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(alpha, std::nanf("")));
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(alpha, std::nanf("")));

    const struct
    {
        float value;
        bool on;
        bool changed;
    } bools[] = {{0.5f, true, false}, {-0.002f, true, false}, {0.001f, false, true}, {-0.001f, false, false},
                 {-0.0011f, true, true}};
    // The rows run in order on one camera that starts enabled, so each changed value depends on
    // the row before. 0.5 and -0.002 keep it on, 0.001 turns it off, -0.001 leaves it off and
    // -0.0011 turns it on again. Reordering the rows would need new expectations.
    for (const auto& c : bools)
    {
        EXPECT_EQ(GenericAnimationBindingCache::SetBoundFloat(enabled, c.value), c.changed) << c.value;
        EXPECT_EQ(m_Camera->GetEnabled(), c.on) << c.value;
        EXPECT_EQ(GenericAnimationBindingCache::GetBoundFloat(enabled), c.on ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(GenericAnimationBindingCacheTest, TwoComponentsOfOneClassShareATable)
{
    BoundCurve first, second;
    m_Cache.BindFloatCurve(Binding(TypeOf<SpriteRenderer>(), "m_Color.g"), ChildTransform(), first);
    // The table exists from here on because the bind above built it; asking for it earlier would
    // give null.
    const animation::BoundPropertyTable* table = m_Cache.GetNativeClassTable(*TypeOf<SpriteRenderer>());
    ASSERT_NE(table, nullptr);
    m_Cache.BindFloatCurve(Binding(TypeOf<SpriteRenderer>(), "m_Color.g"), *m_Second->QueryComponent<Transform>(),
                           second);
    // The same pointer after binding the second renderer shows that its class was not analysed
    // again.
    EXPECT_EQ(m_Cache.GetNativeClassTable(*TypeOf<SpriteRenderer>()), table);
    // With a shared table the address must still be that of the second renderer, which checks that
    // the offset is applied to the component being bound.
    EXPECT_EQ(second.targetPtr, &const_cast<ColorRGBAf&>(m_SecondRenderer->GetColor()).g);
    // Strictly rising hashes are more than the binary search needs: they also rule out two fields
    // of the class sharing one hash.
    for (uint64_t i = 1; i < table->entryCount; ++i)
        EXPECT_LT(table->entries[i - 1].hash, table->entries[i].hash);
    // A class absent from the game object binds nothing.
    BoundCurve none;
    // The root carries neither renderer, so the component lookup fails although the class's table
    // is already built.
    EXPECT_EQ(m_Cache.BindFloatCurve(Binding(TypeOf<SpriteRenderer>(), "m_Color.g"),
                                     *m_Root->QueryComponent<Transform>(), none),
              nullptr);
}

TEST_F(GenericAnimationBindingCacheTest, TheActiveStateBindsBelowTheRootOnly)
{
    BoundCurve own;
    // Path 0 stands for the animator's own object, so even the right attribute is refused.
    EXPECT_EQ(m_Cache.BindFloatCurve(Binding(TypeOf<GameObject>(), "m_IsActive", 0),
                                     *m_Root->QueryComponent<Transform>(), own),
              nullptr);
    EXPECT_EQ(own.kind, kBoundCurveNone);
    BoundCurve other;
    // The path is allowed here, but m_IsActive is the one game object property that can be bound.
    EXPECT_EQ(m_Cache.BindFloatCurve(Binding(TypeOf<GameObject>(), "m_Name"), ChildTransform(), other), nullptr);

    BoundCurve child;
    ASSERT_EQ(m_Cache.BindFloatCurve(Binding(TypeOf<GameObject>(), "m_IsActive"), ChildTransform(), child),
              &NonObjectTypes::s_Bool);
    EXPECT_EQ(child.kind, kBoundCurveGameObjectActive);
    EXPECT_EQ(child.targetObject, m_Child);
    // 0.0005 lies within the threshold and means off. The answer is false although the object is
    // deactivated, since active-state writes never report a change.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(child, 0.0005f));
    EXPECT_FALSE(m_Child->IsSelfActive());
    EXPECT_EQ(GenericAnimationBindingCache::GetBoundFloat(child), 0.0f);
    // Values below -0.001 count as on just like positive ones, so this activates the child again.
    GenericAnimationBindingCache::SetBoundFloat(child, -0.5f);
    EXPECT_TRUE(m_Child->IsSelfActive());
}

TEST_F(GenericAnimationBindingCacheTest, AnimatorCurvesAnswerFloatAndCustomCurvesGoToTheirBinding)
{
    BoundCurve parameter;
    // An arbitrary marker: finding it again after the bind shows that an Animator curve leaves
    // bound untouched.
    parameter.propertyIndex = 42;
    GenericBinding animatorBinding = Binding(TypeOf<Animator>(), "Speed");
    // The child has no Animator component, yet the answer is float, because this route does not
    // look for one.
    EXPECT_EQ(m_Cache.BindFloatCurve(animatorBinding, ChildTransform(), parameter), &NonObjectTypes::s_Float);
    EXPECT_EQ(parameter.propertyIndex, 42);
    animatorBinding.customType = 8;
    EXPECT_TRUE(GenericAnimationBindingCache::IsAnimatorParameterBinding(animatorBinding));

    CountingBinding custom;
    // The cache keeps a bare pointer to this local object. The local goes away before the
    // fixture's cache does, which works because the cache's destructor makes no call on its
    // bindings.
    m_Cache.RegisterBinding(*TypeOf<SpriteRenderer>(), 12, &custom);
    GenericBinding binding;
    binding.path = 1;
    binding.typeID = TypeOf<SpriteRenderer>()->classID;
    binding.customType = 12;
    binding.attribute = 1;
    BoundCurve bound;
    ASSERT_EQ(m_Cache.BindFloatCurve(binding, ChildTransform(), bound), &NonObjectTypes::s_Float);
    // The kind equals the registered number, which is how later reads and writes find their way to
    // the binding.
    EXPECT_EQ(bound.kind, 12);
    EXPECT_EQ(bound.propertyIndex, 3);
    EXPECT_EQ(bound.targetObject, m_Renderer);
    EXPECT_EQ(GenericAnimationBindingCache::GetBoundFloat(bound), 7.0f);
    // Custom writes answer false even though the value arrives, so the two checks that follow look
    // at the binding's own record instead.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(bound, 2.5f));
    EXPECT_EQ(custom.lastValue, 2.5f);
    EXPECT_EQ(custom.lastTarget, m_Renderer);

    // The binding refuses the attribute; an unregistered number binds
    // nothing; numbers past 30 are refused at registration.
    binding.attribute = 2;
    EXPECT_EQ(m_Cache.BindFloatCurve(binding, ChildTransform(), bound), nullptr);
    // bound still held kind 12 from the successful bind, so this shows that a refusal clears old
    // contents.
    EXPECT_EQ(bound.kind, kBoundCurveNone);
    binding.attribute = 1;
    // The attribute is back to the accepted one, so the missing registration of 13 is the sole
    // reason for the refusal.
    binding.customType = 13;
    EXPECT_EQ(m_Cache.BindFloatCurve(binding, ChildTransform(), bound), nullptr);
    // 31 equals the number of slots and is the first value past the end, which makes it the edge
    // case of the range check.
    m_Cache.RegisterBinding(*TypeOf<SpriteRenderer>(), 31, &custom);
    EXPECT_EQ(m_Cache.GetCustomBinding(31), nullptr);
}
TEST_F(GenericAnimationBindingCacheTest, AReferenceFieldTakesItsClassOnlyAndLosesAVanishedObject)
{
    // A script field holding a sprite renderer, bound by hand.
    int sentinel = 0;
    // The address of a local stands in for a managed reference. It may be compared but not
    // followed, so GetBoundObject is called only after the field has become null.
    ScriptingObjectPtr field = reinterpret_cast<ScriptingObjectPtr>(&sentinel);
    BoundCurve bound;
    bound.kind = kBoundCurveObjectReference;
    bound.targetPtr = &field;
    bound.targetObject = m_Renderer;
    bound.referencedType = TypeOf<SpriteRenderer>();
    // An object of another class writes nothing.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundObject(bound, m_Camera->GetInstanceID()));
    EXPECT_EQ(field, reinterpret_cast<ScriptingObjectPtr>(&sentinel));
    // An ID whose object is gone clears the field, as None does.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundObject(bound, InstanceID(123456789)));
    EXPECT_EQ(field, nullptr);
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundObject(bound, InstanceID(123456789)));
    // Refills the field so that clearing it through None can be seen as a change of its own.
    field = reinterpret_cast<ScriptingObjectPtr>(&sentinel);
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundObject(bound, kInstanceIDNone));
    EXPECT_EQ(field, nullptr);
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundObject(bound, kInstanceIDNone));
    EXPECT_EQ(GenericAnimationBindingCache::GetBoundObject(bound), kInstanceIDNone);
}
} // namespace
