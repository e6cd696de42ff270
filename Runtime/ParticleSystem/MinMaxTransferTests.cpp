/*
 * Pins down the serialized form of MinMaxCurve and MinMaxGradient. The helpers build the expected
 * bytes by hand, and the tests compare them with the written stream or feed them back in.
 * Version-1 data is made by writing OldCurve and OldGradient, generating a type tree from the same
 * object, and reading both through SafeBinaryReader into the current classes. Further tests read
 * JSON that carries no version, and run the PPtr remapper to see which curves and gradients it
 * allocates.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Low byte first on every host, so 2 becomes the bytes 2, 0, 0, 0.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float f) { PutU32(out, std::bit_cast<uint32_t>(f)); }
// The state is 16 bits wide; the two zero bytes stand for the padding that Transfer's Align call
// adds after it.
void PutState(std::vector<uint8_t>& out, uint16_t s)
{
    out.push_back(uint8_t(s));
    out.push_back(uint8_t(s >> 8));
    out.push_back(0);
    out.push_back(0);
}
// An "AnimationCurve": key count, keys (time, value, inSlope, outSlope), the
// clamp wrap numbers (2) and the rotation order 4.
void PutCurve(std::vector<uint8_t>& out, const std::vector<std::array<float, 4>>& keys)
{
    // The count is written even with no keys, so an empty curve takes 4 + 12 = 16 bytes and one
    // with two keys 4 + 32 + 12 = 48.
    PutU32(out, uint32_t(keys.size()));
    for (const auto& k : keys)
        for (float f : k)
            PutF32(out, f);
    PutU32(out, 2);
    PutU32(out, 2);
    PutU32(out, 4);
}

// Makes a plain value usable as the root object. It forwards Transfer directly instead of
// transferring a named field, so the value's fields sit at the root, where OldCurve and
// OldGradient have theirs.
template <class T>
struct AtRoot
{
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        value.Transfer(transfer);
    }
    T value;
    static TypeRecord s_Record;
};
template <class T>
TypeRecord AtRoot<T>::s_Record;

// Reads data by the tree that describes it, not by the current layout, so fields that a newer
// class has added may be absent. The bytes are copied into an array that outlives both readers.
template <class T>
void ReadTolerantly(T& object, const TypeTree& tree, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(object);
    reader.End();
}

// Writes a lone gradient, which gives the expected bytes of a default one without spelling out its
// layout here.
struct OneGradient
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gradient, "maxGradient");
    }
    Gradient gradient;
};

// The version-1 layouts as they were stored.
struct OldCurve
{
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
    }
    uint16_t minMaxState = kMMCTwoConstants;
    float scalar = 2.0f;
    AnimationCurve maxCurve{kMemParticles};
    AnimationCurve minCurve{kMemParticles};
    static TypeRecord s_Record;
};
TypeRecord OldCurve::s_Record;

// Has neither maxColor nor minGradient, so reading it also covers fields that the stored data
// lacks.
struct OldGradient
{
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxGradient, "maxGradient");
    }
    uint16_t minMaxState = kMMGTwoColors;
    ColorRGBA32 minColor{255, 0, 51, 255};
    Gradient maxGradient;
    static TypeRecord s_Record;
};
TypeRecord OldGradient::s_Record;
} // namespace

TEST(MinMaxCurveTransfer, WritesTheFieldTablesByteForByte)
{
    MinMaxCurve constant;
    constant.scalar = 3.0f;
    std::vector<uint8_t> expected;
    PutState(expected, kMMCScalar);
    PutF32(expected, 3.0f);
    // The second float is minScalar, still at its starting value of 1 because only scalar was set.
    PutF32(expected, 1.0f);
    PutCurve(expected, {});
    PutCurve(expected, {});
    EXPECT_EQ(WriteStreamed(constant), expected);
    EXPECT_EQ(constant.maxCurvePtr(), nullptr); // writing a constant allocates nothing
    EXPECT_EQ(constant.minCurvePtr(), nullptr);

    MinMaxCurve two;
    two.Reset(kMMCTwoCurves, 2.0f);
    expected.clear();
    PutState(expected, kMMCTwoCurves);
    PutF32(expected, 2.0f);
    PutF32(expected, 2.0f);
    PutCurve(expected, {{0, 0, 0, 1}, {1, 1, 1, 0}});
    PutCurve(expected, {{0, 0, 0, 1}, {1, 1, 1, 0}});
    EXPECT_EQ(WriteStreamed(two), expected);

    // Read back: the state's curves land in holders, others are discarded.
    MinMaxCurve read;
    ReadStreamed(read, expected);
    EXPECT_EQ(read.minMaxState, kMMCTwoCurves);
    EXPECT_TRUE(read.GetCurvesBuilt());
    // The ramp from 0 to 1 is 0.5 at time 0.5, and the scalar 2 makes it 1.
    EXPECT_NEAR(read.Evaluate(0.5f, 0.0f), 1.0f, 1e-6f);

    std::vector<uint8_t> curveKeysButConstant;
    PutState(curveKeysButConstant, kMMCScalar);
    PutF32(curveKeysButConstant, 4.0f);
    PutF32(curveKeysButConstant, 4.0f);
    // A key that the constant state must drop: the value read below has to stay 4, and no curve
    // may be allocated.
    PutCurve(curveKeysButConstant, {{0, 7, 0, 0}});
    PutCurve(curveKeysButConstant, {});
    MinMaxCurve c;
    ReadStreamed(c, curveKeysButConstant);
    EXPECT_EQ(c.maxCurvePtr(), nullptr);
    EXPECT_EQ(c.Evaluate(0.5f, 0.5f), 4.0f);
}

TEST(MinMaxCurveTransfer, VersionOneTwoConstantsComeFromTheCurvesFirstKeys)
{
    OldCurve old;
    Keyframe lo(0.0f, 0.5f), hi(0.0f, 3.0f);
    old.minCurve.Assign(&lo, &lo + 1);
    old.maxCurve.Assign(&hi, &hi + 1);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree has to come from the same old object whose bytes are read, or names and offsets
    // would not match the data.
    generator.TransferRoot(old);
    AtRoot<MinMaxCurve> current;
    ReadTolerantly(current, tree, WriteStreamed(old));
    EXPECT_EQ(current.value.minMaxState, kMMCTwoConstants);
    // Each constant is the curve's first key times the old scalar of 2: 0.5 × 2 = 1 for the
    // minimum and 3 × 2 = 6 for the maximum.
    EXPECT_EQ(current.value.minScalar, 1.0f);
    EXPECT_EQ(current.value.scalar, 6.0f);
}

TEST(MinMaxGradientTransfer, VersionTwoLayoutAndVersionOneColours)
{
    MinMaxGradient g;
    g.minColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    std::vector<uint8_t> expected;
    PutState(expected, kMMGColor);
    // Four floats of minColor, then four of maxColor, which is still white.
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        PutF32(expected, f);
    OneGradient defaultGradient;
    const std::vector<uint8_t> gradientBytes = WriteStreamed(defaultGradient);
    expected.insert(expected.end(), gradientBytes.begin(), gradientBytes.end());
    expected.insert(expected.end(), gradientBytes.begin(), gradientBytes.end());
    EXPECT_EQ(WriteStreamed(g), expected);
    EXPECT_EQ(g.maxGradientPtr(), nullptr);

    OldGradient old;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(old);
    AtRoot<MinMaxGradient> current;
    // Starts as something other than white, so that the white checked below can only come from the
    // read.
    current.value.maxColor = ColorRGBAf(0, 0, 0, 0);
    ReadTolerantly(current, tree, WriteStreamed(old));
    EXPECT_EQ(current.value.minMaxState, kMMGTwoColors);
    EXPECT_EQ(current.value.minColor.r, 1.0f);
    EXPECT_EQ(current.value.minColor.g, 0.0f);
    // The stored byte is 51, and 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(current.value.minColor.b, 0.2f);
    // Absent in the data: white.
    EXPECT_EQ(current.value.maxColor.r, 1.0f);
    EXPECT_EQ(current.value.maxColor.a, 1.0f);
}

TEST(MinMaxCurveTransfer, JSONGivesTheFieldsByName)
{
    // As a game description gives it: no "serializedVersion", which must not
    // count as the old two-constants format.
    const char* text = R"({"c":{"minMaxState":3,"scalar":4,"minScalar":2},)"
                       R"("d":{"minMaxState":1,"scalar":3,"maxCurve":{"m_Curve":[)"
                       R"({"time":0,"value":0,"inSlope":0,"outSlope":1},{"time":1,"value":1,"inSlope":1,"outSlope":0}]}}})";
    core::string error;
    JSONObjectReader* reader = JSONObjectReader::Create(text, std::strlen(text), error, 0);
    ASSERT_NE(reader, nullptr) << error.c_str();
    MinMaxCurve c, d;
    reader->Transfer(c, "c");
    reader->Transfer(d, "d");
    JSONObjectReader::Destroy(reader);
    EXPECT_EQ(c.minMaxState, kMMCTwoConstants);
    EXPECT_EQ(c.minScalar, 2.0f);
    EXPECT_EQ(c.scalar, 4.0f);
    EXPECT_EQ(d.minMaxState, kMMCCurve);
    EXPECT_TRUE(d.GetCurvesBuilt());
    // The ramp gives 0.5, and the scalar 3 makes it 1.5.
    EXPECT_NEAR(d.Evaluate(0.5f, 0.0f), 1.5f, 1e-5f);
}

namespace
{
// Maps each ID to itself, so the remapper's pass leaves references alone and the allocations are
// what the test observes.
struct KeepIDs : GenerateIDFunctor
{
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override { return id; }
};
} // namespace

TEST(MinMaxTransfer, TheRemapperOnlyAllocatesWhatTheStateUses)
{
    KeepIDs keep;
    PPtrRemapper remapper(keep, 0);
    MinMaxCurve curve;
    // The state is written straight into the field, without Reset, so the curves checked below
    // must come from the remapper's pass.
    curve.minMaxState = kMMCTwoCurves;
    curve.scalar = 0.0f;
    curve.Transfer(remapper);
    ASSERT_NE(curve.maxCurvePtr(), nullptr);
    ASSERT_NE(curve.minCurvePtr(), nullptr);
    // Flat first keys: 0 for a scalar of 0, 1 for minScalar 1.
    EXPECT_EQ(curve.maxCurvePtr()->editorCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(curve.minCurvePtr()->editorCurve.GetKey(0).value, 1.0f);

    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomColor;
    gradient.Transfer(remapper);
    EXPECT_NE(gradient.maxGradientPtr(), nullptr);
    EXPECT_EQ(gradient.minGradientPtr(), nullptr);
}
