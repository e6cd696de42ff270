/*
 * Checks the JSON layout of the engine's value types, such as vectors, rectangles, curves and
 * gradients, in both directions. WriteOne prints a value as the single member "v" of an object,
 * ReadOne reads that member back, and RoundTrip chains the two so that ExpectSameBytes can compare
 * the result with the source. The later tests feed handwritten text with missing members, older
 * versions or wrong kinds into values set beforehand, which shows what the text changed and what
 * it left alone.
 */
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/PropertyName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// The default name must stay the "v" that ReadOne looks up, or nothing that is written here would
// be read back.
template<class T>
std::string WriteOne(T& value, const char* name = "v", bool pretty = false)
{
    JSONObjectWriter writer(0x4000);
    writer.Transfer(value, name);
    core::string out;
    writer.OutputToString(out, pretty);
    return std::string(out.c_str(), out.size());
}

// Reads member "v" of text into value; answers whether the member was read.
template<class T>
bool ReadOne(const std::string& text, T& value)
{
    core::string error;
    JSONObjectReader* reader = JSONObjectReader::Create(text.c_str(), text.size(), error, 0);
    EXPECT_NE(reader, nullptr) << error.c_str();
    // EXPECT_NE reports but does not stop, and ASSERT_NE cannot be used in a function that returns
    // a value, so the null case leaves by hand.
    if (reader == nullptr)
        return false;
    reader->Transfer(value, "v");
    // Fetched before Destroy, because the answer lives in the reader.
    bool read = reader->DidReadLastProperty();
    JSONObjectReader::Destroy(reader);
    return read;
}

// Starts from a value-initialized T, so a member that the writer or the reader forgets comes back
// as its default and differs from the source. A failed read is reported here, and the default is
// still returned.
template<class T>
T RoundTrip(T value)
{
    T back{};
    EXPECT_TRUE(ReadOne(WriteOne(value), back));
    return back;
}

// Comparing bytes tells -0.0 from 0.0 and needs no operator==. It suits types without padding or
// pointers, whose bytes could differ between equal values. NaN is checked separately for a similar
// reason.
template<class T>
void ExpectSameBytes(const T& a, const T& b, const char* what)
{
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(T)), 0) << what;
}

// Three keys of each sort and the fixed mode all differ from a new gradient, which has two of each
// and mode 0, so settings lost on the way are noticed.
Gradient SampleGradient()
{
    Gradient g;
    GradientColorKey colors[3] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f},
                                  {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    GradientAlphaKey alphas[3] = {{1.0f, 0.0f}, {0.25f, 0.3f}, {0.5f, 1.0f}};
    g.SetColorKeys(colors, 3);
    g.SetAlphaKeys(alphas, 3);
    g.SetMode(Gradient::kGradientModeFixed);
    return g;
}
} // namespace

// The texts below are worked out by hand from the layouts: member names and
// order, integers without a point, floats printed as doubles.
TEST(JSONValueTypes, WritesEachLayout)
{
    struct Case
    {
        std::string written;
        const char* expected;
    };
    Vector3f v3(1, 2, 3);
    int3_storage v3i{1, 2, 3};
    Vector2f v2(0.5f, -1);
    int2_storage v2i{-4, 5};
    Quaternionf q(0, 0, 0, 1);
    Vector4f v4(1, 2, 3, 4);
    ColorRGBAf color(1, 0, 0, 0.5f);
    ColorRGBA32 color32(255, 0, 0, 128);
    AABB bounds(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    BoundsInt boundsInt{{1, 2, 3}, {4, 5, 6}};
    Rectf rect(1, 2, 3, 4);
    RectInt rectInt{1, 2, 3, 4};
    BitField mask{32};
    PropertyName property{77};
    Keyframe key(0.5f, 2.0f);
    // Among these types Rectf, BitField and Keyframe carry a serializedVersion, and it comes
    // first; RectInt has none although its members match those of Rectf. ColorRGBAf prints floats
    // and ColorRGBA32 integers. An AABB is written as center and extent, not as two corners.
    const Case cases[] = {
        {WriteOne(v3), "{\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}}"},
        {WriteOne(v3i), "{\"v\":{\"x\":1,\"y\":2,\"z\":3}}"},
        {WriteOne(v2), "{\"v\":{\"x\":0.5,\"y\":-1.0}}"},
        {WriteOne(v2i), "{\"v\":{\"x\":-4,\"y\":5}}"},
        {WriteOne(q), "{\"v\":{\"x\":0.0,\"y\":0.0,\"z\":0.0,\"w\":1.0}}"},
        {WriteOne(v4), "{\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":4.0}}"},
        {WriteOne(color), "{\"v\":{\"r\":1.0,\"g\":0.0,\"b\":0.0,\"a\":0.5}}"},
        {WriteOne(color32), "{\"v\":{\"r\":255,\"g\":0,\"b\":0,\"a\":128}}"},
        {WriteOne(bounds), "{\"v\":{\"m_Center\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},"
                           "\"m_Extent\":{\"x\":4.0,\"y\":5.0,\"z\":6.0}}}"},
        {WriteOne(boundsInt), "{\"v\":{\"m_Position\":{\"x\":1,\"y\":2,\"z\":3},\"m_Size\":{\"x\":4,\"y\":5,\"z\":6}}}"},
        {WriteOne(rect), "{\"v\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}}"},
        {WriteOne(rectInt), "{\"v\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4}}"},
        {WriteOne(mask), "{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}"},
        {WriteOne(property), "{\"v\":{\"id\":77}}"},
        {WriteOne(key), "{\"v\":{\"serializedVersion\":\"2\",\"time\":0.5,\"value\":2.0,\"inSlope\":0.0,\"outSlope\":0.0}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);

    // Storage order 0..15 is column-major: e01 (row 0, column 1) is element 4.
    Matrix4x4f matrix;
    // Each element holds its own index, so the printed number shows where it is stored: row r,
    // column c is r + 4 * c, and e23 gives 2 + 12 = 14.
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    EXPECT_EQ(WriteOne(matrix), "{\"v\":{\"e00\":0.0,\"e01\":4.0,\"e02\":8.0,\"e03\":12.0,"
                                "\"e10\":1.0,\"e11\":5.0,\"e12\":9.0,\"e13\":13.0,"
                                "\"e20\":2.0,\"e21\":6.0,\"e22\":10.0,\"e23\":14.0,"
                                "\"e30\":3.0,\"e31\":7.0,\"e32\":11.0,\"e33\":15.0}}");

    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    // Both the curve and its key carry a version. The infinity modes 2 and 2 and the rotation
    // order 4 are what a new curve holds, since nothing sets them here.
    EXPECT_EQ(WriteOne(curve), "{\"v\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"2\","
                               "\"time\":0.0,\"value\":1.0,\"inSlope\":0.0,\"outSlope\":0.0}],"
                               "\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":4}}");

    Gradient gradient;
    std::string text = WriteOne(gradient);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("{\"v\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":1.0,\"g\":1.0,\"b\":1.0,\"a\":1.0},", 0), 0u)
        << text;
    // All eight key slots are written, the unused ones as zeros, and the times follow them as
    // integers.
    EXPECT_NE(text.find("\"key7\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},\"ctime0\":0,\"ctime1\":65535,"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"atime7\":0,\"m_Mode\":0,\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2}}"), std::string::npos)
        << text;
}

TEST(JSONValueTypes, EveryTypeReadsBackWhatItWrote)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    Vector3f v3(0.1f, -2.5e-7f, 3e30f);
    ExpectSameBytes(RoundTrip(v3), v3, "Vector3f");
    // The minimum is written as a subtraction because 2147483648 alone does not fit an int.
    int3_storage v3i{-2147483647 - 1, 0, 2147483647};
    ExpectSameBytes(RoundTrip(v3i), v3i, "int3_storage");
    // Infinities survive because the writer prints them as words that the reader accepts.
    Vector2f v2(inf, -inf);
    ExpectSameBytes(RoundTrip(v2), v2, "Vector2f");
    int2_storage v2i{-1, 1};
    ExpectSameBytes(RoundTrip(v2i), v2i, "int2_storage");
    Quaternionf q(0.5f, -0.5f, 0.5f, -0.5f);
    ExpectSameBytes(RoundTrip(q), q, "Quaternionf");
    // A float below the normal range, the smallest normal one, the largest one and negative zero,
    // whose sign only the byte comparison would miss.
    Vector4f v4(1e-38f, 1.17549435e-38f, 3.4028235e38f, -0.0f);
    ExpectSameBytes(RoundTrip(v4), v4, "Vector4f");
    ColorRGBAf color(0.2f, 0.4f, 0.6f, 0.8f);
    ExpectSameBytes(RoundTrip(color), color, "ColorRGBAf");
    ColorRGBA32 color32(1, 127, 128, 255);
    ExpectSameBytes(RoundTrip(color32), color32, "ColorRGBA32");
    AABB bounds(Vector3f(-1, 0.25f, 9), Vector3f(0.5f, 0.5f, 1e6f));
    ExpectSameBytes(RoundTrip(bounds), bounds, "AABB");
    BoundsInt boundsInt{{-3, 4, 5}, {6, 7, -8}};
    ExpectSameBytes(RoundTrip(boundsInt), boundsInt, "BoundsInt");
    Rectf rect(-1.5f, 2.25f, 100, 0.001f);
    ExpectSameBytes(RoundTrip(rect), rect, "Rectf");
    RectInt rectInt{-1, -2, 3, 4};
    ExpectSameBytes(RoundTrip(rectInt), rectInt, "RectInt");
    Matrix4x4f matrix;
    // Sixteen different values, so two swapped elements are noticed, many of them without a short
    // decimal form.
    for (int i = 0; i < 16; ++i)
        matrix[i] = 1.0f / static_cast<float>(i + 3);
    ExpectSameBytes(RoundTrip(matrix), matrix, "Matrix4x4f");
    // With all 32 bits set the value exceeds the int32 maximum and must stay unsigned both ways.
    BitField mask{0xffffffffu};
    ExpectSameBytes(RoundTrip(mask), mask, "BitField");
    PropertyName property{-5};
    ExpectSameBytes(RoundTrip(property), property, "PropertyName");

    // NaN survives as NaN (its bits need not).
    Vector3f withNaN(nan, 1, 2);
    Vector3f nanBack = RoundTrip(withNaN);
    EXPECT_TRUE(std::isnan(nanBack.x));
    // The members after the NaN are still read.
    EXPECT_EQ(nanBack.z, 2.0f);

    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    Keyframe sloped(2.0f, -3.0f);
    sloped.inSlope = 0.75f;
    sloped.outSlope = inf;
    curve.AddKey(sloped);
    // These three differ from the 2, 2 and 4 of a new curve, so a setting that is not read back
    // fails below.
    curve.SetPreInfinityInternal(0);
    curve.SetPostInfinityInternal(1);
    curve.SetRotationOrder(2);
    AnimationCurve curveBack;
    ASSERT_TRUE(ReadOne(WriteOne(curve), curveBack));
    ASSERT_EQ(curveBack.GetKeyCount(), 2);
    ExpectSameBytes(curveBack.GetKey(1), curve.GetKey(1), "Keyframe");
    EXPECT_EQ(curveBack.GetPreInfinityInternal(), 0);
    EXPECT_EQ(curveBack.GetPostInfinityInternal(), 1);
    EXPECT_EQ(curveBack.GetRotationOrder(), 2);
    // Time 1 lies between the keys at 0 and 2, so this compares interpolation and not just the
    // stored numbers.
    EXPECT_EQ(curveBack.Evaluate(1.0f), curve.Evaluate(1.0f));

    Gradient gradient = SampleGradient();
    Gradient gradientBack;
    ASSERT_TRUE(ReadOne(WriteOne(gradient), gradientBack));
    // Covers every slot, including those beyond the three keys in use, because the text holds them
    // all.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        ExpectSameBytes(gradientBack.GetKey(i), gradient.GetKey(i), "key");
        EXPECT_EQ(gradientBack.GetColorTime(i), gradient.GetColorTime(i));
        EXPECT_EQ(gradientBack.GetAlphaTime(i), gradient.GetAlphaTime(i));
    }
    EXPECT_EQ(gradientBack.GetNumColorKeys(), 3);
    EXPECT_EQ(gradientBack.GetNumAlphaKeys(), 3);
    EXPECT_EQ(gradientBack.GetMode(), static_cast<int>(Gradient::kGradientModeFixed));

    // Arrays of value types are JSON arrays of objects, resized on reading.
    dynamic_array<Vector3f> points(kMemTempAlloc);
    points.push_back(Vector3f(1, 2, 3));
    points.push_back(Vector3f(4, 5, 6));
    EXPECT_EQ(WriteOne(points), "{\"v\":[{\"x\":1.0,\"y\":2.0,\"z\":3.0},{\"x\":4.0,\"y\":5.0,\"z\":6.0}]}");
    dynamic_array<Vector3f> pointsBack(kMemTempAlloc);
    // Three elements for an empty array: it has to grow to the number of objects in the text, each
    // of which names a single component.
    ASSERT_TRUE(ReadOne("{\"v\":[{\"x\":1},{\"y\":2},{\"z\":3}]}", pointsBack));
    ASSERT_EQ(pointsBack.size(), 3u);
    EXPECT_EQ(pointsBack[1].y, 2.0f);
    EXPECT_EQ(pointsBack[2].z, 3.0f);
}

TEST(JSONValueTypes, PartialAndMismatchedMembers)
{
    // Missing components keep their values; a member that is no object
    // reads nothing.
    Vector3f v(1, 2, 3);
    // The same v runs through the test, so each step builds on the previous one: the 9 read here
    // is expected again further down.
    EXPECT_TRUE(ReadOne("{\"v\":{\"y\":9}}", v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v.z, 3.0f);
    // True although an array fits no vector: the answer says that the name was found, not that a
    // component was stored.
    EXPECT_TRUE(ReadOne("{\"v\":[7,8,9]}", v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_TRUE(ReadOne("{\"v\":5}", v));
    EXPECT_EQ(v.y, 9.0f);

    // Inside a value the member names come from the value's type: a former
    // name registered for the type is found.
    RegisterFieldRename("Vector3f", "oldZ", "z");
    EXPECT_TRUE(ReadOne("{\"v\":{\"oldZ\":4}}", v));
    EXPECT_EQ(v.z, 4.0f);
    // The rename would otherwise still apply to vectors read by later tests.
    UnregisterFieldRenames("Vector3f");

    // A rectangle reads the same with or without a version.
    Rectf rect(0, 0, 0, 0);
    EXPECT_TRUE(ReadOne("{\"v\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4}}", rect));
    EXPECT_EQ(rect.height, 4.0f);
}

TEST(JSONValueTypes, LayerMasksOfTheOldLayoutGainTheUpperLayers)
{
    struct Case
    {
        const char* text;
        uint32_t bits;
    };
    // Without a version, or with version 1, 32 (0x20) becomes 0xffff0020: the lower half stays and
    // the upper 16 bits are set. The value 1 is an exception and stays 1. From version 2 on, given
    // as a string or as a number, the bits are taken as they are.
    const Case cases[] = {
        {"{\"v\":{\"m_Bits\":32}}", 0xffff0020u},
        {"{\"v\":{\"serializedVersion\":\"1\",\"m_Bits\":33}}", 0xffff0021u},
        {"{\"v\":{\"m_Bits\":1}}", 1u},
        {"{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", 32u},
        {"{\"v\":{\"serializedVersion\":2,\"m_Bits\":32}}", 32u},
        {"{\"v\":{\"serializedVersion\":2,\"m_Bits\":32768}}", 32768u},
    };
    for (const Case& c : cases)
    {
        BitField mask{0};
        EXPECT_TRUE(ReadOne(c.text, mask));
        EXPECT_EQ(mask.m_Bits, c.bits) << c.text;
    }
}

TEST(JSONValueTypes, GradientsOfTheOldLayoutAndCorruptKeyCounts)
{
    // Before version 2 the keys are bytes.
    Gradient old;
    EXPECT_TRUE(ReadOne("{\"v\":{\"key0\":{\"r\":255,\"g\":0,\"b\":51,\"a\":255},\"m_NumColorKeys\":2}}", old));
    EXPECT_EQ(old.GetKey(0).r, 1.0f);
    EXPECT_EQ(old.GetKey(0).g, 0.0f);
    // The byte 51 becomes 51 / 255 = 0.2, as 255 becomes 1.
    EXPECT_EQ(old.GetKey(0).b, 0.2f);
    EXPECT_EQ(old.GetKey(0).a, 1.0f);
    // From version 2 on they are floats.
    Gradient current;
    EXPECT_TRUE(ReadOne("{\"v\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":0.5,\"g\":2}}}", current));
    EXPECT_EQ(current.GetKey(0).r, 0.5f);
    // Floats are taken as they stand, so a 2 is neither scaled nor cut to 1.
    EXPECT_EQ(current.GetKey(0).g, 2.0f);

    // Counts are raised to 2 and, from corrupt text, cut to the 8 slots so
    // that evaluating never reads past them.
    struct Case
    {
        const char* counts;
        int colorKeys;
        int alphaKeys;
        size_t errors;
    };
    // Raising a count to 2 is silent, while each count cut to 8 logs one error: 9 and 255 give two
    // errors, 0 and 1 none. The 44 that remains of 300 is still above 8 and logs one, and the 0
    // from -1 is raised without a message.
    const Case cases[] = {
        {"\"m_NumColorKeys\":0,\"m_NumAlphaKeys\":1", 2, 2, 0},
        {"\"m_NumColorKeys\":8,\"m_NumAlphaKeys\":3", 8, 3, 0},
        {"\"m_NumColorKeys\":9,\"m_NumAlphaKeys\":255", 8, 8, 2},
        // 300 is cut to its low byte (44), and -1 converts to 0.
        {"\"m_NumColorKeys\":300,\"m_NumAlphaKeys\":-1", 8, 2, 1},
    };
    for (const Case& c : cases)
    {
        // Made anew for each row, so the count covers this row's read alone.
        LogCapture log;
        Gradient g;
        EXPECT_TRUE(ReadOne(std::string("{\"v\":{\"serializedVersion\":\"2\",") + c.counts + "}}", g));
        EXPECT_EQ(g.GetNumColorKeys(), c.colorKeys) << c.counts;
        EXPECT_EQ(g.GetNumAlphaKeys(), c.alphaKeys) << c.counts;
        EXPECT_EQ(log.Count(), c.errors) << c.counts;
        float times[4] = {0.0f, 0.3f, 0.7f, 1.0f};
        ColorRGBA32 out[4];
        // The colors are not checked; the call makes the gradient work with the adjusted counts at
        // times from the first to the last.
        g.EvaluateColor32x4(times, out);
    }
}

TEST(JSONValueTypes, CurvesReadOnlyWhatTheTextHolds)
{
    AnimationCurve curve;
    // Neither the curve nor its keys have a version, the first key has no slopes, and the settings
    // beside m_Curve are absent, so the defaults checked below remain.
    EXPECT_TRUE(ReadOne("{\"v\":{\"m_Curve\":[{\"time\":0,\"value\":1},{\"time\":1,\"value\":3,\"inSlope\":2}]}}", curve));
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 3.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetPreInfinityInternal(), 2);
    EXPECT_EQ(curve.GetPostInfinityInternal(), 2);
    EXPECT_EQ(curve.GetRotationOrder(), 4);
    // The evaluation cache of the earlier keys is dropped.
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);
    // Reads into the curve that was just evaluated at the same time, so a leftover cached result
    // would show as 1 instead of 5.
    EXPECT_TRUE(ReadOne("{\"v\":{\"m_Curve\":[{\"time\":0,\"value\":5},{\"time\":1,\"value\":5}]}}", curve));
    EXPECT_EQ(curve.Evaluate(0.0f), 5.0f);

    LogCapture log;
    // An object in place of the key array logs an error and keeps both keys. The read still counts
    // as done, because "v" itself was found.
    EXPECT_TRUE(ReadOne("{\"v\":{\"m_Curve\":{}}}", curve));
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 1u);
    // Null is taken as an empty array and removes the keys.
    EXPECT_TRUE(ReadOne("{\"v\":{\"m_Curve\":null}}", curve));
    EXPECT_EQ(curve.GetKeyCount(), 0);
}
