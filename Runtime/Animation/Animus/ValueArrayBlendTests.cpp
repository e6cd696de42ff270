// A layer laid over the values below it, against the rules in double
// precision with Eigen's quaternion product: override below and at weight 1,
// additive, integers taken only above weight 0.5, the default as the base
// where nothing was below.
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace animus;

// Eigen's constructor takes w first while float4 keeps it last, so the components are passed by
// name; passing them in storage order would give a different rotation.
Eigen::Quaterniond ToEigen(const float4& q)
{
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}

class ValueArrayLayerBlendTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no values or flags carry over from one
    // test to the next.
    void SetUp() override
    {
        // The four entries start as positions numbered 0 to 3. The loop then gives each its own
        // kind and index 0, since an index counts within a kind, not within the table.
        layout = CreateValueArrayConstant(kPositionType, 4, allocator);
        const uint32_t types[] = {kPositionType, kQuaternionType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 4; ++i)
        {
            layout->m_ValueArray[i].m_Type = types[i];
            layout->m_ValueArray[i].m_Index = 0;
        }
        for (ValueArray** v : {&defaults, &layer, &below})
            *v = CreateValueArray(layout, allocator);
        layerMask = CreateValueArrayMask(layout, allocator);
        belowMask = CreateValueArrayMask(layout, allocator);
        // With h the root of one half, (0, 0, h, h) is a quarter turn about z of unit length.
        const float h = std::sqrt(0.5f);
        defaults->m_PositionValues[0] = float3{10, 20, 30, 0};
        // The floats 100, 4 and 8 of defaults, layer and below lie far apart, so a blend over the
        // wrong base shows at once.
        defaults->m_FloatValues[0] = 100;
        defaults->m_IntValues[0] = 9;
        layer->m_PositionValues[0] = float3{1, 2, 3, 0};
        layer->m_QuaternionValues[0] = float4{0, 0, h, h};
        layer->m_FloatValues[0] = 4;
        layer->m_IntValues[0] = 5;
        SetValueMask(*layerMask, true);
    }
    void TearDown() override
    {
        DestroyValueArrayMask(belowMask, allocator);
        DestroyValueArrayMask(layerMask, allocator);
        for (ValueArray* v : {defaults, layer, below})
            DestroyValueArray(v, allocator);
        DestroyValueArrayConstant(layout, allocator);
    }
    // What lies below: a pose of its own, all claimed.
    void SetBelow()
    {
        below->m_PositionValues[0] = float3{-2, 0, 4, 0};
        // Half the angle goes into sine and cosine: this is a turn of 0.6 radians about x.
        below->m_QuaternionValues[0] = float4{std::sin(0.3f), 0, 0, std::cos(0.3f)};
        below->m_FloatValues[0] = 8;
        below->m_IntValues[0] = 6;
        SetValueMask(*belowMask, true);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* layer = nullptr;
    ValueArray* below = nullptr;
    ValueArrayMask* layerMask = nullptr;
    ValueArrayMask* belowMask = nullptr;
};

TEST_F(ValueArrayLayerBlendTest, OverrideAndAdditiveLayersFollowTheirRules)
{
    struct Case
    {
        bool additive;
        float w;
        bool belowSet;
        int32_t integer;
        uint8_t integerClaimed;
    };
    // An override at 0.4 keeps the integer below and leaves it unclaimed.
    const Case cases[] = {{false, 0.4f, true, 6, 0},  {false, 1.0f, true, 5, 1}, {true, 0.6f, true, 5, 1},
                          {false, 0.4f, false, 9, 0}, {true, 0.3f, false, 9, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "additive " << c.additive << " w " << c.w << " below " << c.belowSet);
        // The blend writes its results and flags into below, so each case clears the flags first.
        // Numbers left by earlier cases stay in the unflagged slots and must not be used as the
        // base.
        SetValueMask(*belowMask, false);
        below->m_QuaternionValues[0] = float4{0, 0, 0, 1};
        if (c.belowSet)
            SetBelow();
        // The base in double precision: below where claimed, else defaults.
        const double w = c.w;
        // The base is copied out before the blend, which overwrites below in place.
        const float3 bp = c.belowSet ? below->m_PositionValues[0] : defaults->m_PositionValues[0];
        const double bf = c.belowSet ? below->m_FloatValues[0] : defaults->m_FloatValues[0];
        const Eigen::Quaterniond bq = ToEigen(c.belowSet ? below->m_QuaternionValues[0] : defaults->m_QuaternionValues[0]);
        const Eigen::Quaterniond lq = ToEigen(layer->m_QuaternionValues[0]);
        double px, pf;
        Eigen::Quaterniond q;
        if (c.additive)
        {
            // An additive layer leaves the base at full strength: at 0.6 over the pose below, x is
            // 0.6 * 1 - 2 = -1.4 and the float 0.6 * 4 + 8 = 10.4.
            px = w * 1 + bp.x;
            pf = w * 4 + bf;
            // A rotation is weighted by scaling x, y and z, keeping w and normalizing. At 0.6 the
            // quarter turn becomes about (0, 0, 0.514, 0.857), which multiplies the base from the
            // right.
            Eigen::Quaterniond scaled(lq.w(), w * lq.x(), w * lq.y(), w * lq.z());
            q = bq * scaled.normalized();
        }
        else if (w < 1)
        {
            // At 0.4 over the pose below, x is -2 + 0.4 * 3 = -0.8 and the float 1.6 + 0.6 * 8 =
            // 6.4; over the defaults they are 6.4 and 61.6.
            px = bp.x + w * (1 - bp.x);
            pf = w * 4 + (1 - w) * bf;
            // A quaternion and its negative are the same rotation, so the layer's is flipped to
            // the base's side before mixing; otherwise the mix would take the long way round.
            const double sign = bq.dot(lq) < 0 ? -1 : 1;
            Eigen::Vector4d mixed = bq.coeffs() + w * (sign * lq.coeffs() - bq.coeffs());
            q = Eigen::Quaterniond(mixed[3], mixed[0], mixed[1], mixed[2]).normalized();
        }
        else
        {
            px = 1;
            pf = 4;
            q = lq;
        }
        ValueArrayLayerBlend(ValueBlendSlots::All(), defaults, *layer, *layerMask, c.additive, *below, *belowMask, c.w);
        EXPECT_NEAR(below->m_PositionValues[0].x, px, 1e-5);
        EXPECT_NEAR(below->m_FloatValues[0], pf, 1e-4);
        const float4& out = below->m_QuaternionValues[0];
        EXPECT_NEAR(out.x, q.x(), 1e-5);
        EXPECT_NEAR(out.y, q.y(), 1e-5);
        EXPECT_NEAR(out.z, q.z(), 1e-5);
        EXPECT_NEAR(out.w, q.w(), 1e-5);
        EXPECT_EQ(below->m_IntValues[0], c.integer);
        EXPECT_EQ(belowMask->m_IntValues[0], c.integerClaimed);
        // A float is claimed at every weight used here, even where nothing was set below; an
        // integer is claimed only when the layer's is taken.
        EXPECT_EQ(belowMask->m_FloatValues[0], 1);
    }
}

// A layer restricted to its floats leaves the transform below alone.
TEST_F(ValueArrayLayerBlendTest, OnlyTheLayersClaimedSlotsAreLaid)
{
    SetBelow();
    layerMask->m_PositionValues[0] = 0;
    layerMask->m_QuaternionValues[0] = 0;
    layerMask->m_IntValues[0] = 0;
    // At weight 1 a slot that got past its cleared flag would be replaced outright: x would be 1
    // instead of -2 and the integer 5 instead of 6.
    ValueArrayLayerBlend(ValueBlendSlots::All(), defaults, *layer, *layerMask, false, *below, *belowMask, 1.0f);
    EXPECT_EQ(below->m_PositionValues[0].x, -2.0f);
    EXPECT_EQ(below->m_IntValues[0], 6);
    EXPECT_EQ(below->m_FloatValues[0], 4.0f);
}
} // namespace
