// The table-driven property binding: names found by their CRC-32, property
// indices in registration order, calls reaching exactly the registered
// functions, and the refusals (object-reference curves, unknown names, a
// full table, unbound curves).
#include "Runtime/BaseClasses/GenericPropertyBinding.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// One more than kMaxProperties (16), so the registration that must be refused has an accessor pair
// of its own: 14 light properties and three extras.
const int kSlots = 17;
// Not reset between tests, unlike the three variables below, so a test has to write a slot before
// it reads it.
float g_Values[kSlots];
int g_LastGetter = -1;
int g_LastSetter = -1;
Object* g_LastTarget = nullptr;

template<int I>
float GetSlot(Object* target, const BoundCurve& bound)
{
    EXPECT_EQ(target, bound.targetObject);
    g_LastGetter = I;
    g_LastTarget = target;
    return g_Values[I];
}

template<int I>
void SetSlot(Object* target, float value)
{
    g_LastSetter = I;
    g_LastTarget = target;
    g_Values[I] = value;
}

typedef std::pair<GenericPropertyBinding::GetFloatFunction, GenericPropertyBinding::SetFloatFunction> Accessors;

template<int... I>
const Accessors* MakeAccessors(std::integer_sequence<int, I...>)
{
    // The pack expands to one pair for each number in the sequence, so entry 7 is GetSlot<7> with
    // SetSlot<7>. The array is static because its address is returned.
    static const Accessors accessors[] = {Accessors(GetSlot<I>, SetSlot<I>)...};
    return accessors;
}

const Accessors* AllAccessors()
{
    return MakeAccessors(std::make_integer_sequence<int, kSlots>());
}

struct Property
{
    const char* name;
    bool isBool;
};

// The light's animatable properties, in its registration order.
const Property kLightProperties[] = {
    {"m_Color.r", false},           {"m_Color.g", false},         {"m_Color.b", false},
    {"m_Color.a", false},           {"m_CookieSize", false},      {"m_DrawHalo", true},
    {"m_Intensity", false},         {"m_Range", false},           {"m_Shadows.m_Strength", false},
    {"m_Shadows.m_Bias", false},    {"m_Shadows.m_NormalBias", false}, {"m_Shadows.m_NearPlane", false},
    {"m_SpotAngle", false},         {"m_ColorTemperature", true},
};
// 14, which leaves two rows of the table free. The tests below rely on this count and on the
// order: they expect m_DrawHalo at index 5 and m_Range at 7, and they fill rows 14 and 15
// themselves.
const int kLightPropertyCount = sizeof(kLightProperties) / sizeof(kLightProperties[0]);

// Gives each test a fresh binding in which light property i uses accessor pair i, so a property
// index and the slot its functions record are the same number.
class GenericPropertyBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        m_Binding = GenericPropertyBinding::Create();
        for (int i = 0; i < kLightPropertyCount; ++i)
        {
            const TypeRecord* type = kLightProperties[i].isBool ? GetBoolValueType() : GetFloatValueType();
            // A failed ASSERT here leaves SetUp, and the test body is then skipped, so no test
            // runs on a partly filled table.
            ASSERT_TRUE(m_Binding->Register(kLightProperties[i].name, type, AllAccessors()[i].first,
                                            AllAccessors()[i].second));
        }
        m_Target = static_cast<GameObject*>(Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), kInstanceIDNone,
                                                            kMemBaseObject, kCreateObjectDefault));
        // These are globals and would otherwise still hold the calls of the previous test; -1
        // stands for no call yet.
        g_LastGetter = g_LastSetter = -1;
        g_LastTarget = nullptr;
    }

    void TearDown() override
    {
        // The binding keeps no pointer to a target, only the curves do, so it does not depend on
        // m_Target here.
        GenericPropertyBinding::Destroy(m_Binding);
        DestroySingleObject(m_Target);
    }

    // Generates and binds name the way the animation module does.
    const TypeRecord* Bind(const char* name, BoundCurve& bound)
    {
        GenericBinding binding;
        if (!m_Binding->GenerateBinding(core::string(name), false, binding))
            return nullptr;
        // BindValue fills in the index but not the target, so the target is set here; without it
        // the curve would be refused as unbound.
        bound.targetObject = m_Target;
        return m_Binding->BindValue(*m_Target, binding, bound);
    }

    GenericPropertyBinding* m_Binding = nullptr;
    GameObject* m_Target = nullptr;
};

TEST_F(GenericPropertyBindingTest, GenerateBindingStoresTheNameCrc32)
{
    // Hashes worked out with zlib's crc32 of the bare names.
    struct Case
    {
        const char* name;
        bool pptr;
        bool found;
        uint32_t attribute;
    };
    // The refused rows expect 0x1234, the value put in before the call, which shows that a refusal
    // writes nothing. The name with a trailing space is refused because names are hashed as they
    // are, without trimming.
    const Case cases[] = {
        {"m_Intensity", false, true, 0x35929989u},
        {"m_DrawHalo", false, true, 0x37f20d83u},
        {"m_ColorTemperature", false, true, 0xfa61d98fu},
        {"m_Intensity", true, false, 0x1234u},
        {"m_Intensity ", false, false, 0x1234u},
        {"", false, false, 0x1234u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.pptr ? " (pptr)" : ""));
        GenericBinding binding;
        binding.attribute = 0x1234u;
        EXPECT_EQ(m_Binding->GenerateBinding(core::string(c.name), c.pptr, binding), c.found);
        EXPECT_EQ(binding.attribute, c.attribute);
    }
}

TEST_F(GenericPropertyBindingTest, BindValueGivesRegistrationIndexAndType)
{
    for (int i = 0; i < kLightPropertyCount; ++i)
    {
        SCOPED_TRACE(kLightProperties[i].name);
        BoundCurve bound;
        EXPECT_EQ(Bind(kLightProperties[i].name, bound),
                  kLightProperties[i].isBool ? GetBoolValueType() : GetFloatValueType());
        EXPECT_EQ(bound.propertyIndex, i);
    }
    BoundCurve halo;
    EXPECT_EQ(Bind("m_DrawHalo", halo), GetBoolValueType());
    EXPECT_EQ(halo.propertyIndex, 5);

    // The hash is that of a registered property, and the flag is set by hand afterwards, so
    // BindValue can refuse this binding only for being an object-reference one. The second binding
    // is refused for its hash instead.
    GenericBinding pptr;
    ASSERT_TRUE(m_Binding->GenerateBinding(core::string("m_Range"), false, pptr));
    pptr.isPPtrCurve = true;
    GenericBinding unknown;
    unknown.attribute = 0xdeadbeefu;
    for (const GenericBinding& refused : {pptr, unknown})
    {
        BoundCurve bound;
        EXPECT_EQ(m_Binding->BindValue(*m_Target, refused, bound), nullptr);
        // Relies on a new BoundCurve starting at index -1: a refusal must leave it there.
        EXPECT_EQ(bound.propertyIndex, -1);
    }
}

TEST_F(GenericPropertyBindingTest, BoundCurveReachesExactlyItsFunctions)
{
    // m_Range is the eighth light property, so its index and its slot are 7.
    BoundCurve range;
    ASSERT_NE(Bind("m_Range", range), nullptr);
    m_Binding->SetFloatValue(range, 12.5f);
    EXPECT_EQ(g_LastSetter, 7);
    EXPECT_EQ(g_LastTarget, m_Target);
    EXPECT_EQ(g_Values[7], 12.5f);
    // Changed behind the binding's back, so the next read must come from the getter and not from
    // the 12.5 set before.
    g_Values[7] = 3.0f;
    EXPECT_EQ(m_Binding->GetFloatValue(range), 3.0f);
    EXPECT_EQ(g_LastGetter, 7);

    EXPECT_EQ(m_Binding->GetPPtrValue(range), kInstanceIDNone);
    m_Binding->SetPPtrValue(range, 42);
    EXPECT_EQ(g_LastSetter, 7);
    EXPECT_TRUE(m_Binding->DescribeAttribute(GenericBinding()).empty());
    EXPECT_TRUE(m_Binding->DescribeTarget(range).empty());
}

TEST_F(GenericPropertyBindingTest, UnboundCurvesAreLoggedAndCallNothing)
{
    BoundCurve outside;
    outside.targetObject = m_Target;
    BoundCurve noTarget;
    noTarget.propertyIndex = 0;
    // One index below the table, the first unused row (14), the first past the arrays (16) and one
    // far outside. The target is set, so the index alone causes the refusal.
    for (int index : {-1, kLightPropertyCount, 16, 1000})
    {
        SCOPED_TRACE(index);
        outside.propertyIndex = index;
        LogCapture log;
        EXPECT_EQ(m_Binding->GetFloatValue(outside), 0.0f);
        m_Binding->SetFloatValue(outside, 1.0f);
        // One error from the read and one from the write; the capture is new for each index, so
        // the counts do not add up.
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(LogType_Error, "the curve is not bound to a property of this binding"));
    }
    LogCapture log;
    // Index 0 is registered, so here the missing target is the only reason to refuse.
    m_Binding->SetFloatValue(noTarget, 1.0f);
    EXPECT_TRUE(log.Contains(LogType_Error, "no target"));
    // Covers the loop above as well: SetUp set both to -1, and no refused call may have reached an
    // accessor.
    EXPECT_EQ(g_LastGetter, -1);
    EXPECT_EQ(g_LastSetter, -1);
}

TEST_F(GenericPropertyBindingTest, RegistrationPastTheTableIsRefused)
{
    // Rows 14 and 15 are the last two free ones, so these registrations still succeed and bring
    // the count to 16.
    ASSERT_TRUE(m_Binding->Register("extra.0", GetFloatValueType(), GetSlot<14>, SetSlot<14>));
    ASSERT_TRUE(m_Binding->Register("extra.1", GetFloatValueType(), GetSlot<15>, SetSlot<15>));
    EXPECT_EQ(m_Binding->GetPropertyCount(), GenericPropertyBinding::kMaxProperties);

    LogCapture log;
    EXPECT_FALSE(m_Binding->Register("extra.2", GetFloatValueType(), GetSlot<16>, SetSlot<16>));
    EXPECT_EQ(log.Count(LogType_Error,
                        "GenericPropertyBinding::Register: the binding already holds 16 properties; \"extra.2\" is "
                        "not registered."),
              1u);
    // Register checks its arguments before the room left, so these two are refused for the missing
    // name and getter although the table is full as well.
    EXPECT_FALSE(m_Binding->Register(nullptr, GetFloatValueType(), GetSlot<16>, SetSlot<16>));
    EXPECT_FALSE(m_Binding->Register("extra.3", GetFloatValueType(), nullptr, SetSlot<16>));
    EXPECT_EQ(m_Binding->GetPropertyCount(), GenericPropertyBinding::kMaxProperties);

    GenericBinding binding;
    EXPECT_FALSE(m_Binding->GenerateBinding(core::string("extra.2"), false, binding));
    BoundCurve last;
    // The last row must still be found, with its own index, after the refused registrations.
    EXPECT_EQ(Bind("extra.1", last), GetFloatValueType());
    EXPECT_EQ(last.propertyIndex, 15);
}
} // namespace
