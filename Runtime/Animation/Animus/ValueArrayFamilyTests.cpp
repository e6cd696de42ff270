// The five blending families on value arrays: the worked numbers of their
// rules as a table, then every family and variant against a scalar
// double-precision implementation of the same rules (Eigen's quaternion
// product) over random arrays and masks, rotations compared up to sign.
#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace animus;

// One slot of each kind at index 0.
struct OneOfEach
{
    OneOfEach()
    {
        layout = CreateValueArrayConstant(kPositionType, 4, allocator);
        const uint32_t types[] = {kPositionType, kQuaternionType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 4; ++i)
        {
            layout->m_ValueArray[i].m_Type = types[i];
            layout->m_ValueArray[i].m_Index = 0;
        }
    }
    // Whatever Values, Mask and Weights hand out is owned here, so a case can create arrays right
    // inside a call's arguments and never free them.
    ~OneOfEach()
    {
        for (ValueArray* v : arrays)
            DestroyValueArray(v, allocator);
        for (ValueArrayMask* m : masks)
            DestroyValueArrayMask(m, allocator);
        DestroyValueArrayWeight(weights, allocator);
        DestroyValueArrayConstant(layout, allocator);
    }
    // Only the float and the integer must be given; the rotation defaults to the identity and the
    // position to zero.
    ValueArray* Values(float f, int32_t i, const float4& q = float4{0, 0, 0, 1}, const float3& t = float3{})
    {
        ValueArray* v = CreateValueArray(layout, allocator);
        v->m_FloatValues[0] = f;
        v->m_IntValues[0] = i;
        v->m_QuaternionValues[0] = q;
        v->m_PositionValues[0] = t;
        arrays.push_back(v);
        return v;
    }
    ValueArrayMask* Mask(bool flag)
    {
        ValueArrayMask* m = CreateValueArrayMask(layout, allocator);
        SetValueMask(*m, flag);
        masks.push_back(m);
        return m;
    }
    // The weights are created on first use and then shared, so each input adds to the same totals
    // and the completion reads them. A case that needs totals of its own must create a second
    // block.
    ValueArrayWeight* Weights()
    {
        if (weights == nullptr)
            weights = CreateValueArrayWeight(layout, allocator);
        return weights;
    }
    memory::AnimusAllocator allocator{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
    ValueArrayWeight* weights = nullptr;
};

TEST(ValueArrayFamilies, TheRulesWorkedNumbers)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        // The case builds its own arrays and hands back the one to check with its mask; the fields
        // after it are the expected float, integer, rotation and integer flag.
        std::function<void(OneOfEach&, ValueArray*& out, ValueArrayMask*& outMask)> run;
        float f;
        int32_t i;
        float4 q;
        bool intFlag;
    };
    // Feeds the inputs in order, each under a full mask. The weights are walked in step with the
    // inputs, so both lists must be equally long.
    auto accumulate = [](OneOfEach& s, ValueArray* dst, ValueArrayMask* mask, std::initializer_list<ValueArray*> in,
                         std::initializer_list<float> w) {
        auto weight = w.begin();
        for (ValueArray* v : in)
            ValueArrayAccumulate(ValueBlendSlots::All(), *v, *s.Mask(true), *dst, *mask, *s.Weights(), *weight++);
    };
    // The lambdas hold h and accumulate by reference, which works because they run before this
    // function returns.
    const Case cases[] = {
        {"0.25 of 4 and 0.5 of 8, completed with 2",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             out = s.Values(0, 0);
             m = s.Mask(false);
             // 0.25 * 4 + 0.5 * 8 = 5 at a total weight of 0.75. The missing 0.25 is filled with
             // the default 2, which gives 5.5; the integer 2 wins by its larger weight.
             accumulate(s, out, m, {s.Values(4, 1), s.Values(8, 2)}, {0.25f, 0.5f});
             EXPECT_EQ(out->m_FloatValues[0], 5.0f);
             EXPECT_EQ(s.Weights()->m_FloatValues[0], 0.75f);
             ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), s.Values(2, 0), *m, *s.Weights(), *out);
         },
         5.5f, 2, float4{0, 0, 0, 1}, true},
        {"q and -q sum to q; integers 3 at 0.6 beat 7 at 0.4",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             out = s.Values(0, 0);
             m = s.Mask(false);
             // The second rotation lies opposite the sum so far, so it is negated before it is
             // added: 0.6q + 0.4q = q, where a plain sum would leave 0.2q.
             accumulate(s, out, m, {s.Values(0, 3, float4{0, h, 0, h}), s.Values(0, 7, float4{0, -h, 0, -h})},
                        {0.6f, 0.4f});
             // Without defaults nothing is filled in; the rotation is still normalized.
             ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), nullptr, *m, *s.Weights(), *out);
         },
         0.0f, 3, float4{0, h, 0, h}, true},
        {"equal integer weights keep the first; a total of 1.5 is not divided",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             out = s.Values(0, 0);
             m = s.Mask(false);
             // 1 * 4 + 0.5 * 8 = 8. The total of 1.5 leaves no room for the default 2, and
             // dividing by it would give about 5.33.
             accumulate(s, out, m, {s.Values(4, 3), s.Values(8, 7)}, {1.0f, 0.5f});
             ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), s.Values(2, 0), *m, *s.Weights(), *out);
             ValueArray* tie = s.Values(0, 0);
             ValueArrayMask* tieMask = s.Mask(false);
             // The shared weights already hold the totals of the first two inputs, so the tie
             // needs a fresh block. The second 0.5 is not greater than the first, so the 3 stays.
             ValueArrayWeight* w = CreateValueArrayWeight(s.layout, s.allocator);
             ValueArrayAccumulate(ValueBlendSlots::All(), *s.Values(0, 3), *s.Mask(true), *tie, *tieMask, *w, 0.5f);
             ValueArrayAccumulate(ValueBlendSlots::All(), *s.Values(0, 7), *s.Mask(true), *tie, *tieMask, *w, 0.5f);
             EXPECT_EQ(tie->m_IntValues[0], 3);
             DestroyValueArrayWeight(w, s.allocator);
         },
         8.0f, 3, float4{0, 0, 0, 1}, true},
        {"a layer weight that is not a number replaces",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             out = s.Values(1, 1);
             m = s.Mask(true);
             // Every comparison with a NaN is false. The weight is thus not below 1, so floats and
             // rotations are replaced, and not above 0.5, so the integer keeps the 1 from below
             // and loses its flag.
             ValueArrayLayerBlend(ValueBlendSlots::All(), s.Values(0, 0), *s.Values(6, 9, float4{h, 0, 0, h}),
                                  *s.Mask(true), false, *out, *m, std::numeric_limits<float>::quiet_NaN());
         },
         6.0f, 1, float4{h, 0, 0, h}, false},
        {"half an additive layer over the default; its integer falls to the default and is unclaimed",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             out = s.Values(1, 1);
             m = s.Mask(false);
             // Nothing is claimed below, so the base is the default and not the 1 in the output:
             // 0.5 * 6 + 10 = 13, and x is 0.5 * 2 + 1 = 2. A weight of exactly 0.5 does not take
             // the integer, so it becomes the default's 4.
             ValueArrayLayerBlend(ValueBlendSlots::All(), s.Values(10, 4, float4{0, 0, 0, 1}, float3{1, 1, 1, 0}),
                                  *s.Values(6, 9, float4{0, 0, 0, 1}, float3{2, 0, 0, 0}), *s.Mask(true), true, *out,
                                  *m, 0.5f);
             EXPECT_EQ(out->m_PositionValues[0].x, 2.0f);
             EXPECT_EQ(out->m_PositionValues[0].y, 1.0f);
         },
         13.0f, 4, float4{0, 0, 0, 1}, false},
        {"a pose less itself is zero and the identity",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             // All four components of 0.5 make a unit quaternion, so the product of its conjugate
             // with itself is the identity. The integer is not subtracted and stays 5.
             out = s.Values(3, 5, float4{0.5f, 0.5f, 0.5f, 0.5f}, float3{1, 2, 3, 0});
             m = s.Mask(true);
             ValueArray* same = s.Values(3, 5, float4{0.5f, 0.5f, 0.5f, 0.5f}, float3{1, 2, 3, 0});
             ValueArraySubtractReference(ValueBlendSlots::All(), *same, *m, *out);
             EXPECT_EQ(out->m_PositionValues[0].z, 0.0f);
         },
         0.0f, 5, float4{0, 0, 0, 1}, true},
        {"a delta of weight 0 changes nothing but normalizes",
         [&](OneOfEach& s, ValueArray*& out, ValueArrayMask*& m) {
             // The rotation starts with length 2. A delta of weight 0 turns it by nothing, but the
             // product is normalized, so z comes out as 1; the float gains 0 * (9 - 1) and stays
             // 3.
             out = s.Values(3, 5, float4{0, 0, 2, 0});
             m = s.Mask(true);
             ValueArrayAddDelta(ValueBlendSlots::All(), *s.Values(9, 0, float4{h, 0, 0, h}), *s.Values(1, 0), *m,
                                *out, 0.0f);
         },
         3.0f, 5, float4{0, 0, 1, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new set for each case keeps the weights and flags of one case out of the next.
        OneOfEach s;
        ValueArray* out = nullptr;
        ValueArrayMask* mask = nullptr;
        c.run(s, out, mask);
        EXPECT_FLOAT_EQ(out->m_FloatValues[0], c.f);
        EXPECT_EQ(out->m_IntValues[0], c.i);
        EXPECT_EQ(mask->m_IntValues[0] != 0, c.intFlag);
        const float4& q = out->m_QuaternionValues[0];
        // The components are compared with their sign here, so a case also fixes which of the two
        // equal quaternions comes out.
        EXPECT_NEAR(q.x, c.q.x, 1e-6f);
        EXPECT_NEAR(q.y, c.q.y, 1e-6f);
        EXPECT_NEAR(q.z, c.q.z, 1e-6f);
        EXPECT_NEAR(q.w, c.q.w, 1e-6f);
    }
}

// The scalar rules in double precision.
struct Ref
{
    // Rotations are held as plain four-vectors in the order x, y, z, w, because the rules add and
    // scale them before they are normalized. Positions and scales use the same type with a fourth
    // lane of 0.
    std::vector<Eigen::Vector4d> p, q, s;
    std::vector<double> f;
    std::vector<int32_t> i;
};
struct RefMask
{
    std::vector<bool> p, q, s, f, i;
};

Eigen::Quaterniond Quat(const Eigen::Vector4d& v)
{
    return Eigen::Quaterniond(v.w(), v.x(), v.y(), v.z());
}
Eigen::Vector4d Vec(const Eigen::Quaterniond& q)
{
    return Eigen::Vector4d(q.x(), q.y(), q.z(), q.w());
}
// Returns b or its negative, whichever lies on a's side. The sign bit decides, so a dot product of
// -0.0 also flips b, where a test for less than 0 would not.
Eigen::Vector4d Signed(const Eigen::Vector4d& b, const Eigen::Vector4d& a)
{
    return std::signbit(a.dot(b)) ? Eigen::Vector4d(-b) : b;
}
// A zero quaternion has no direction, so it becomes the identity instead of being divided by a
// zero length.
Eigen::Vector4d Normalized(const Eigen::Vector4d& q)
{
    return q.squaredNorm() > 0 ? Eigen::Vector4d(q.normalized()) : Eigen::Vector4d(0, 0, 0, 1);
}
// Scales the vector part and keeps w, so weight 1 returns a unit q unchanged. The angle does not
// scale evenly: half of a quarter turn about z gives about (0, 0, 0.447, 0.894), a turn of about
// 53 degrees.
Eigen::Vector4d Weighted(const Eigen::Vector4d& q, double w)
{
    return Normalized(Eigen::Vector4d(w * q.x(), w * q.y(), w * q.z(), q.w()));
}
// The order matters: applied to a vector, the product turns by b first and by a second.
Eigen::Vector4d Mul(const Eigen::Vector4d& a, const Eigen::Vector4d& b)
{
    return Vec(Quat(a) * Quat(b));
}

// Every random array is created together with a copy in double precision. A test runs the same
// operation on both sides, slot by slot on the copy, and then compares them.
class ValueArrayFamilyOracle : public ::testing::TestWithParam<uint32_t>
{
protected:
    // Sixteen, four and one slots: every width of the loops.
    static constexpr uint32_t kCount = 21;
    void SetUp() override
    {
        // The seed is the test's parameter, so a failing run can be repeated with the same values.
        random.seed(GetParam());
        // The kinds lie one after another in blocks of 21 entries, with indices that restart at 0
        // in each block: entry 63 is the first float, at index 0.
        layout = CreateValueArrayConstant(kPositionType, 5 * kCount, allocator);
        const uint32_t types[] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type};
        for (uint32_t k = 0; k < 5; ++k)
            for (uint32_t n = 0; n < kCount; ++n)
                layout->m_ValueArray[k * kCount + n] = ValueConstant{0, types[k], n};
    }
    void TearDown() override
    {
        for (ValueArray* v : arrays)
            DestroyValueArray(v, allocator);
        for (ValueArrayMask* m : masks)
            DestroyValueArrayMask(m, allocator);
        DestroyValueArrayConstant(layout, allocator);
    }
    float Unit() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); }
    // Fills an array and records the same numbers in ref, replacing whatever ref held. The fixture
    // keeps the array and frees it in TearDown.
    ValueArray* RandomValues(Ref& ref)
    {
        ValueArray* v = CreateValueArray(layout, allocator);
        arrays.push_back(v);
        ref = Ref();
        for (uint32_t n = 0; n < kCount; ++n)
        {
            v->m_PositionValues[n] = float3{Unit(), Unit(), Unit(), 0.0f};
            v->m_ScaleValues[n] = float3{Unit(), Unit(), Unit(), 0.0f};
            // The rotation is normalized before it is recorded, so both sides start from the same
            // single-precision numbers and differ only by the blending.
            v->m_QuaternionValues[n] = QuatNormalize(float4{Unit(), Unit(), Unit(), Unit()});
            v->m_FloatValues[n] = 4.0f * Unit();
            v->m_IntValues[n] = int32_t(std::uniform_int_distribution<int>(0, 100)(random));
            auto lanes = [](const float3& a) { return Eigen::Vector4d(a.x, a.y, a.z, 0.0); };
            const float4& q = v->m_QuaternionValues[n];
            ref.p.push_back(lanes(v->m_PositionValues[n]));
            ref.s.push_back(lanes(v->m_ScaleValues[n]));
            ref.q.push_back(Eigen::Vector4d(q.x, q.y, q.z, q.w));
            ref.f.push_back(v->m_FloatValues[n]);
            ref.i.push_back(v->m_IntValues[n]);
        }
        return v;
    }
    ValueArrayMask* RandomMask(RefMask& ref, bool whole = false)
    {
        ValueArrayMask* m = CreateValueArrayMask(layout, allocator);
        masks.push_back(m);
        ref = RefMask();
        // The two lists must name the kinds in the same order, because one loop index serves both.
        BlobArray<uint8_t>* arraysOf[] = {&m->m_PositionValues, &m->m_QuaternionValues, &m->m_ScaleValues,
                                          &m->m_FloatValues, &m->m_IntValues};
        std::vector<bool>* refs[] = {&ref.p, &ref.q, &ref.s, &ref.f, &ref.i};
        for (int k = 0; k < 5; ++k)
            for (uint32_t n = 0; n < kCount; ++n)
            {
                // The generator's lowest bit sets about half of the flags. A whole mask draws no
                // random numbers, so it does not advance the sequence.
                const bool flag = whole || (random() & 1) != 0;
                (*arraysOf[k])[n] = flag;
                refs[k]->push_back(flag);
            }
        return m;
    }
    void Expect(const ValueArray& v, const Ref& r, const ValueArrayMask* m = nullptr, const RefMask* rm = nullptr)
    {
        // The tolerance is absolute up to 1 and relative above it: 1e-5 for an expected 0.5, 4e-5
        // for an expected 4.
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b)); };
        for (uint32_t n = 0; n < kCount; ++n)
        {
            SCOPED_TRACE(n);
            for (int k = 0; k < 3; ++k)
            {
                // Reaches y and z by stepping on from x, which relies on the three floats lying
                // side by side.
                EXPECT_TRUE(near((&v.m_PositionValues[n].x)[k], r.p[n][k]));
                EXPECT_TRUE(near((&v.m_ScaleValues[n].x)[k], r.s[n][k]));
            }
            const float4& q = v.m_QuaternionValues[n];
            // The expected rotation is flipped to the side of the computed one, so the two signs
            // of one rotation count as equal.
            const Eigen::Vector4d e = Signed(r.q[n], Eigen::Vector4d(q.x, q.y, q.z, q.w));
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(near((&q.x)[k], e[k])) << (&q.x)[k] << " against " << e[k];
            EXPECT_TRUE(near(v.m_FloatValues[n], r.f[n])) << v.m_FloatValues[n] << " against " << r.f[n];
            EXPECT_EQ(v.m_IntValues[n], r.i[n]);
            // The flags are compared only when a mask is passed; operations that only read the
            // mask are checked by their values.
            if (m != nullptr)
            {
                EXPECT_EQ(m->m_PositionValues[n] != 0, bool(rm->p[n]));
                EXPECT_EQ(m->m_QuaternionValues[n] != 0, bool(rm->q[n]));
                EXPECT_EQ(m->m_FloatValues[n] != 0, bool(rm->f[n]));
                EXPECT_EQ(m->m_IntValues[n] != 0, bool(rm->i[n]));
            }
        }
    }

    std::mt19937 random;
    memory::AnimusAllocator allocator{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
};

TEST_P(ValueArrayFamilyOracle, AccumulateAndCompleteAgreeWithTheRules)
{
    Ref dst, defaults;
    RefMask dstMask;
    // The output starts with random values under an empty mask, so a sum that failed to clear a
    // slot at its first input would carry them along.
    ValueArray* out = RandomValues(dst);
    ValueArrayMask* outMask = CreateValueArrayMask(layout, allocator);
    masks.push_back(outMask);
    dstMask = RefMask{std::vector<bool>(kCount), std::vector<bool>(kCount), std::vector<bool>(kCount),
                      std::vector<bool>(kCount), std::vector<bool>(kCount)};
    ValueArrayWeight* weights = CreateValueArrayWeight(layout, allocator);
    std::vector<double> wp(kCount), wq(kCount), ws(kCount), wf(kCount), wi(kCount);
    for (int input = 0; input < 4; ++input)
    {
        Ref src;
        RefMask srcMask;
        ValueArray* in = RandomValues(src);
        // The first two inputs claim every slot, so that later ones meet
        // runs of slots both masks hold.
        ValueArrayMask* inMask = RandomMask(srcMask, input < 2);
        // Weights lie between 0.1 and 0.5, so the four inputs can total less or more than 1 and
        // the completion can meet both cases.
        const float w = 0.1f + 0.4f * std::fabs(Unit());
        ValueArrayAccumulate(ValueBlendSlots::All(), *in, *inMask, *out, *outMask, *weights, w);
        for (uint32_t n = 0; n < kCount; ++n)
        {
            auto vec = [&](std::vector<Eigen::Vector4d>& d, const std::vector<Eigen::Vector4d>& s,
                           const std::vector<bool>& sf, std::vector<bool>& df, std::vector<double>& wt, bool quat) {
                if (!sf[n])
                    return;
                // The first input to reach a slot resets its value and weight and claims it; later
                // ones only add. Slots no input reaches keep their old content.
                if (!df[n])
                {
                    wt[n] = 0;
                    d[n].setZero();
                    df[n] = true;
                }
                wt[n] += w;
                // The sign is taken against the sum so far, not against the first input, so the
                // order of the inputs can change the result.
                d[n] += double(w) * (quat ? Signed(s[n], d[n]) : s[n]);
            };
            vec(dst.p, src.p, srcMask.p, dstMask.p, wp, false);
            vec(dst.s, src.s, srcMask.s, dstMask.s, ws, false);
            vec(dst.q, src.q, srcMask.q, dstMask.q, wq, true);
            if (srcMask.f[n])
            {
                if (!dstMask.f[n])
                {
                    wf[n] = 0;
                    dst.f[n] = 0;
                    dstMask.f[n] = true;
                }
                wf[n] += w;
                dst.f[n] += double(w) * src.f[n];
            }
            if (srcMask.i[n])
            {
                if (!dstMask.i[n])
                {
                    // Starting below zero lets the first input win at any weight from 0 up.
                    wi[n] = -1;
                    dst.i[n] = 0;
                    dstMask.i[n] = true;
                }
                // The comparison is strict, so on equal weights the earlier integer stays.
                if (w > wi[n])
                {
                    wi[n] = w;
                    dst.i[n] = src.i[n];
                }
            }
        }
    }
    // Compares the raw sums, with rotations not yet normalized, so an error here is not mixed up
    // with one in the completion.
    Expect(*out, dst, outMask, &dstMask);

    ValueArray* fallback = RandomValues(defaults);
    ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), fallback, *outMask, *weights, *out);
    for (uint32_t n = 0; n < kCount; ++n)
    {
        // Only the missing share comes from the defaults: a slot with weight 0.7 gets 0.3 of its
        // default, and one at 1 or more gets none.
        if (dstMask.p[n] && wp[n] < 1)
            dst.p[n] += (1 - wp[n]) * defaults.p[n];
        if (dstMask.s[n] && ws[n] < 1)
            dst.s[n] += (1 - ws[n]) * defaults.s[n];
        if (dstMask.f[n] && wf[n] < 1)
            dst.f[n] += (1 - wf[n]) * defaults.f[n];
        if (dstMask.q[n])
        {
            // The default's rotation is turned to the side of the sum before it is added, as the
            // inputs were, so that it does not cancel part of it.
            if (wq[n] < 1)
                dst.q[n] += Signed((1 - wq[n]) * defaults.q[n], dst.q[n]);
            // Normalization applies to each claimed rotation, also when the total is 1 or more and
            // no default was added.
            dst.q[n] = Normalized(dst.q[n]);
        }
    }
    Expect(*out, dst);
    DestroyValueArrayWeight(weights, allocator);
}

TEST_P(ValueArrayFamilyOracle, LayerBlendAgreesWithTheRules)
{
    // 0.3 and 0.7 lie on either side of the integers' limit of 0.5, and 1 reaches the branch where
    // an override replaces its base.
    for (const bool additive : {false, true})
        for (const float w : {0.3f, 0.7f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << "additive " << additive << " weight " << w);
            Ref dst, src, defaults;
            RefMask dstMask, srcMask;
            ValueArray* out = RandomValues(dst);
            ValueArrayMask* outMask = RandomMask(dstMask);
            ValueArray* in = RandomValues(src);
            ValueArrayMask* inMask = RandomMask(srcMask);
            ValueArray* fallback = RandomValues(defaults);
            ValueArrayLayerBlend(ValueBlendSlots::All(), fallback, *in, *inMask, additive, *out, *outMask, w);
            for (uint32_t n = 0; n < kCount; ++n)
            {
                auto vec = [&](std::vector<Eigen::Vector4d>& d, const std::vector<Eigen::Vector4d>& s,
                               const std::vector<Eigen::Vector4d>& def, const std::vector<bool>& sf,
                               std::vector<bool>& df) {
                    if (!sf[n])
                        return;
                    // The base is chosen before the flag is set below; in the other order every
                    // slot would seem claimed and the default would never be used.
                    const Eigen::Vector4d base = df[n] ? d[n] : def[n];
                    // An additive layer keeps the whole base and adds w times its value. An
                    // override moves from the base towards the layer, and at weight 1 copies the
                    // layer so that no rounding from the base remains.
                    d[n] = additive ? Eigen::Vector4d(w * s[n] + base)
                                    : (w < 1 ? Eigen::Vector4d(base + w * (s[n] - base)) : s[n]);
                    df[n] = true;
                };
                vec(dst.p, src.p, defaults.p, srcMask.p, dstMask.p);
                vec(dst.s, src.s, defaults.s, srcMask.s, dstMask.s);
                if (srcMask.q[n])
                {
                    const Eigen::Vector4d base = dstMask.q[n] ? dst.q[n] : defaults.q[n];
                    // The additive product has the base on the left, so the weighted rotation acts
                    // in the base's own frame. The override mixes the components on one side and
                    // normalizes the result.
                    dst.q[n] = additive ? Mul(base, Weighted(src.q[n], w))
                                        : (w < 1 ? Normalized(base + w * (Signed(src.q[n], base) - base)) : src.q[n]);
                    dstMask.q[n] = true;
                }
                if (srcMask.f[n])
                {
                    const double base = dstMask.f[n] ? dst.f[n] : defaults.f[n];
                    dst.f[n] = additive ? w * src.f[n] + base : (w < 1 ? w * src.f[n] + (1 - w) * base : src.f[n]);
                    dstMask.f[n] = true;
                }
                if (srcMask.i[n])
                {
                    const bool takes = w > 0.5f;
                    // An integer cannot be mixed, so it is taken whole or not at all. When it is
                    // not taken, the slot keeps its base but loses its flag, even if it was
                    // claimed before; its old flag must therefore be read first.
                    dst.i[n] = takes ? src.i[n] : (dstMask.i[n] ? dst.i[n] : defaults.i[n]);
                    dstMask.i[n] = takes;
                }
            }
            Expect(*out, dst, outMask, &dstMask);
        }
}

TEST_P(ValueArrayFamilyOracle, SubtractReferenceAndAddDeltaAgreeWithTheRules)
{
    Ref values, reference, a, b;
    RefMask mask;
    ValueArray* out = RandomValues(values);
    ValueArrayMask* m = RandomMask(mask);
    ValueArray* ref = RandomValues(reference);
    ValueArraySubtractReference(ValueBlendSlots::All(), *ref, *m, *out);
    for (uint32_t n = 0; n < kCount; ++n)
    {
        if (mask.p[n])
            values.p[n] -= reference.p[n];
        if (mask.s[n])
            values.s[n] -= reference.s[n];
        if (mask.f[n])
            values.f[n] -= reference.f[n];
        // The difference is what the reference must be multiplied by from the right to give the
        // value: reference * (conjugate(reference) * value) is the value again for a unit
        // reference.
        if (mask.q[n])
            values.q[n] = Normalized(Vec(Quat(reference.q[n]).conjugate() * Quat(values.q[n])));
    }
    Expect(*out, values);

    ValueArray* av = RandomValues(a);
    ValueArray* bv = RandomValues(b);
    const float w = 0.6f;
    // The delta goes onto the output of the subtraction, under the same mask, so the second
    // comparison covers both steps in a row.
    ValueArrayAddDelta(ValueBlendSlots::All(), *av, *bv, *m, *out, w);
    for (uint32_t n = 0; n < kCount; ++n)
    {
        if (mask.p[n])
            values.p[n] += w * (a.p[n] - b.p[n]);
        if (mask.s[n])
            values.s[n] += w * (a.s[n] - b.s[n]);
        if (mask.f[n])
            values.f[n] += w * (a.f[n] - b.f[n]);
        // The difference from b to a is weighted first and then applied from the right, which
        // matches the side the subtraction uses.
        if (mask.q[n])
            values.q[n] = Normalized(Mul(values.q[n], Weighted(Vec(Quat(b.q[n]).conjugate() * Quat(a.q[n])), w)));
    }
    Expect(*out, values);

    // The float and transform variants touch only their own slots.
    Ref before;
    // The array itself is the snapshot to compare with; before only receives the recorded numbers
    // that RandomValues requires.
    ValueArray* floats = RandomValues(before);
    ValueArrayCopy(*floats, *out);
    ValueArraySubtractReferenceFloats(*ref, *m, *out);
    // The -1 arguments skip position and scale, and the two transforms are equal, so rotation slot
    // 2 must come through unchanged except for rounding.
    TransformValueAddDelta(-1, 2, -1, xform{}, xform{}, *out, 1.0f);
    for (uint32_t n = 0; n < kCount; ++n)
    {
        EXPECT_EQ(out->m_PositionValues[n].x, floats->m_PositionValues[n].x);
        EXPECT_NEAR(out->m_QuaternionValues[n].y, floats->m_QuaternionValues[n].y, 1e-6f) << "an identity delta";
        // Only flagged floats are checked for the subtraction, while positions and rotations must
        // stay as they were in every slot.
        if (mask.f[n])
        {
            EXPECT_FLOAT_EQ(out->m_FloatValues[n], floats->m_FloatValues[n] - ref->m_FloatValues[n]);
        }
    }
}

// Each of the three tests runs once for each seed.
INSTANTIATE_TEST_SUITE_P(RandomArrays, ValueArrayFamilyOracle, ::testing::Values(11u, 12u, 13u));
} // namespace
