// Packed bit vectors and compressed meshes against Tools/packed_bit_vector.py,
// the format's second implementation: for random inputs, the engine packs
// the same bytes the script packed (so the script decodes what the engine
// writes), and decodes the script's bytes to the values the script expects.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/CompressedMesh.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Testing/TestDataFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Cursor over the text of one reference line. Every read takes the next whitespace-separated
// token, so callers must read the fields in exactly the order they stand on the line: one read too
// many or too few shifts every value after it.
struct ReferenceLine
{
    std::istringstream in;
    explicit ReferenceLine(const std::string& line) : in(line) {}
    // Past the end of the line the extraction fails and gives 0 without throwing. The detour
    // through 64 bits means the cast keeps the low 32 bits.
    uint32_t U() { uint64_t v = 0; in >> v; return uint32_t(v); }
    int32_t I() { int64_t v = 0; in >> v; return int32_t(v); }
    // A float is written as the hex digits of its bit pattern, which avoids decimal rounding:
    // 3f800000 gives exactly 1.0. Unlike U and I, a missing token throws here, because std::stoul
    // rejects an empty string.
    float F()
    {
        std::string hex;
        in >> hex;
        const uint32_t bits = uint32_t(std::stoul(hex, nullptr, 16));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Two hex digits make a byte, so "0aff" gives 10, 255. An empty array needs the visible mark
    // "-": with nothing written, the extraction would skip the gap and swallow the next field.
    std::vector<uint8_t> Bytes()
    {
        std::string hex;
        in >> hex;
        std::vector<uint8_t> out;
        if (hex == "-")
            return out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return out;
    }
    // Arguments of one call are evaluated in no fixed order: read in turn.
    void Floats(float* out, int count)
    {
        // out must point at count floats in a row; callers pass the address of a vector's first
        // component.
        for (int i = 0; i < count; ++i)
            out[i] = F();
    }
    // The statements follow the field order of the line and can't be swapped. The bit size goes
    // through U because extracting straight into a uint8_t would read a single character, not a
    // number.
    void Read(PackedBitVector& v)
    {
        v.m_NumItems = U();
        v.m_Range = F();
        v.m_Start = F();
        v.m_BitSize = uint8_t(U());
        const std::vector<uint8_t> b = Bytes();
        v.m_Data.assign(b.data(), b.data() + b.size());
    }
    // Integer vectors carry no range or start on the line, so this overload takes three tokens
    // where the float one takes five.
    void Read(PackedIntVector& v)
    {
        v.m_NumItems = U();
        v.m_BitSize = uint8_t(U());
        const std::vector<uint8_t> b = Bytes();
        v.m_Data.assign(b.data(), b.data() + b.size());
    }
};

// Reopens the file at each call and returns the matching lines in file order. A file that can't be
// opened gives an empty list, which the count assertions on the 'F' and 'M' lines turn into a
// failure.
std::vector<std::string> ReferenceLines(char kind)
{
    std::ifstream file(FindTestDataFolder("DOROD_PACKED_BIT_VECTOR_TESTDATA", DOROD_PACKED_BIT_VECTOR_TESTDATA_RELATIVE) +
                       "/reference.txt");
    std::vector<std::string> lines;
    std::string line;
    // The first character selects the line, and substr(2) drops it with the separator after it: "I
    // 2 5 9" becomes "2 5 9".
    while (std::getline(file, line))
        if (!line.empty() && line[0] == kind)
            lines.push_back(line.substr(2));
    return lines;
}

// As a std::vector the bytes can be compared by EXPECT_EQ in size and content, and printed when
// they differ.
std::vector<uint8_t> BytesOfVector(const dynamic_array<uint8_t>& d)
{
    return std::vector<uint8_t>(d.begin(), d.end());
}

// Uses EXPECT throughout, so one differing field doesn't hide the others; name tells which vector
// failed.
void ExpectSameFloat(const PackedBitVector& a, const PackedBitVector& b, const char* name)
{
    EXPECT_EQ(a.m_NumItems, b.m_NumItems) << name;
    EXPECT_EQ(a.m_BitSize, b.m_BitSize) << name;
    // Range and start are compared by bit pattern, which is stricter than ==: 0.0 and -0.0 count
    // as different.
    EXPECT_EQ(std::memcmp(&a.m_Range, &b.m_Range, 4), 0) << name;
    EXPECT_EQ(std::memcmp(&a.m_Start, &b.m_Start, 4), 0) << name;
    EXPECT_EQ(BytesOfVector(a.m_Data), BytesOfVector(b.m_Data)) << name;
}

void ExpectSameInt(const PackedIntVector& a, const PackedIntVector& b, const char* name)
{
    EXPECT_EQ(a.m_NumItems, b.m_NumItems) << name;
    EXPECT_EQ(a.m_BitSize, b.m_BitSize) << name;
    EXPECT_EQ(BytesOfVector(a.m_Data), BytesOfVector(b.m_Data)) << name;
}

// Each line holds the inputs, then the packed result and, for floats and quaternions, the decoded
// values. The cursor is left after the packed part, so the expected values are read inside the
// comparing loops.
TEST(PackedBitVectorReference, VectorsPackAndUnpackAsTheSecondImplementation)
{
    const std::vector<std::string> floats = ReferenceLines('F');
    ASSERT_EQ(floats.size(), 40u);
    for (const std::string& text : floats)
    {
        ReferenceLine line(text);
        const int bits = line.I();
        const bool adjust = line.U() != 0;
        const uint32_t count = line.U();
        std::vector<float> values(count);
        for (float& v : values)
            v = line.F();
        PackedBitVector theirs;
        line.Read(theirs);
        PackedBitVector ours;
        ours.PackFloats(values.data(), 1, sizeof(float), count, bits, adjust);
        ExpectSameFloat(ours, theirs, "floats");
        std::vector<float> decoded(count);
        // Decodes the script's vector, not ours, so a packing mismatch above can't disturb this
        // check. The expected values come from the line because quantised floats need not equal
        // the inputs.
        ASSERT_TRUE(theirs.UnpackFloats(decoded.data(), 1, sizeof(float)));
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(decoded[i], line.F()) << i;
    }
    for (const std::string& text : ReferenceLines('I'))
    {
        ReferenceLine line(text);
        const uint32_t count = line.U();
        std::vector<uint32_t> values(count);
        for (uint32_t& v : values)
            v = line.U();
        PackedIntVector ours;
        ours.PackInts(values.data(), count);
        EXPECT_EQ(ours.m_BitSize, line.U());
        EXPECT_EQ(BytesOfVector(ours.m_Data), line.Bytes());
        // Integers have no decoded values on the line: packing them loses nothing, so the round
        // trip must return the inputs.
        std::vector<uint32_t> back(count);
        ASSERT_TRUE(ours.UnpackInts(back.data()));
        EXPECT_EQ(back, values);
    }
    for (const std::string& text : ReferenceLines('Q'))
    {
        ReferenceLine line(text);
        const uint32_t count = line.U();
        std::vector<Quaternionf> quats(count);
        for (Quaternionf& q : quats)
            line.Floats(&q.x, 4);
        PackedQuatVector ours;
        ours.PackQuats(quats.data(), count);
        const std::vector<uint8_t> theirs = line.Bytes();
        EXPECT_EQ(BytesOfVector(ours.m_Data), theirs);
        std::vector<Quaternionf> back(count);
        ASSERT_TRUE(ours.UnpackQuats(back.data()));
        for (const Quaternionf& q : back)
        {
            EXPECT_EQ(q.x, line.F());
            EXPECT_EQ(q.y, line.F());
            EXPECT_EQ(q.z, line.F());
            EXPECT_EQ(q.w, line.F());
        }
    }
}

// Two meshes are used per line: one is built from the raw inputs and compressed, the other is
// filled by decompressing the script's data. The two directions are thus checked independently.
TEST(PackedBitVectorReference, CompressedMeshesMatchTheSecondImplementation)
{
    StartEngineClassesForTests();
    const std::vector<std::string> meshes = ReferenceLines('M');
    ASSERT_EQ(meshes.size(), 3u);
    for (const std::string& text : meshes)
    {
        ReferenceLine line(text);
        const int level = line.I();
        const uint32_t n = line.U();
        const uint32_t indexCount = line.U();
        std::vector<Vector3f> positions(n), normals(n);
        std::vector<Vector4f> tangents(n);
        std::vector<float> uv(2 * n);
        std::vector<ColorRGBA32> colours(n);
        std::vector<BoneWeights4> skin(n);
        std::vector<int32_t> indices(indexCount);
        for (Vector3f& p : positions)
            line.Floats(&p.x, 3);
        for (Vector3f& p : normals)
            line.Floats(&p.x, 3);
        for (Vector4f& t : tangents)
            line.Floats(&t.x, 4);
        for (float& f : uv)
            f = line.F();
        // The list fixes the reading order as r, g, b, a, whatever the order of the members in
        // memory.
        for (ColorRGBA32& c : colours)
            for (uint8_t* byte : {&c.r, &c.g, &c.b, &c.a})
                *byte = uint8_t(line.U());
        for (BoneWeights4& w : skin)
        {
            for (float& f : w.weight)
                f = line.F();
            for (int32_t& b : w.boneIndex)
                b = line.I();
        }
        for (int32_t& i : indices)
            i = line.I();
        // This sequence is the layout of the line, with float and integer vectors mixed; the
        // member's type picks the Read overload.
        CompressedMesh theirs;
        line.Read(theirs.m_Vertices);
        line.Read(theirs.m_UV);
        line.Read(theirs.m_Normals);
        line.Read(theirs.m_Tangents);
        line.Read(theirs.m_Weights);
        line.Read(theirs.m_NormalSigns);
        line.Read(theirs.m_TangentSigns);
        line.Read(theirs.m_FloatColors);
        line.Read(theirs.m_BoneIndices);
        line.Read(theirs.m_Triangles);
        theirs.m_UVInfo = line.U();

        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(mesh->SetVertices(positions.data(), n));
        ASSERT_TRUE(mesh->SetNormals(normals.data(), n));
        ASSERT_TRUE(mesh->SetTangents(tangents.data(), n));
        ASSERT_TRUE(mesh->SetUVs(0, uv.data(), 2, n));
        ASSERT_TRUE(mesh->SetColors32(colours.data(), n));
        ASSERT_TRUE(mesh->SetIndices(0, indices.data(), indexCount, kPrimitiveLines));
        ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), n));
        MeshCompressionBits bits;
        ASSERT_TRUE(GetMeshCompressionBits(level, bits));
        CompressedMesh ours;
        ours.Compress(*mesh, bits);
        // From here the order is free, since both structures are already filled and nothing is
        // read from the line.
        ExpectSameFloat(ours.m_Vertices, theirs.m_Vertices, "m_Vertices");
        ExpectSameFloat(ours.m_UV, theirs.m_UV, "m_UV");
        ExpectSameFloat(ours.m_Normals, theirs.m_Normals, "m_Normals");
        ExpectSameFloat(ours.m_Tangents, theirs.m_Tangents, "m_Tangents");
        ExpectSameFloat(ours.m_FloatColors, theirs.m_FloatColors, "m_FloatColors");
        ExpectSameInt(ours.m_Weights, theirs.m_Weights, "m_Weights");
        ExpectSameInt(ours.m_NormalSigns, theirs.m_NormalSigns, "m_NormalSigns");
        ExpectSameInt(ours.m_TangentSigns, theirs.m_TangentSigns, "m_TangentSigns");
        ExpectSameInt(ours.m_BoneIndices, theirs.m_BoneIndices, "m_BoneIndices");
        ExpectSameInt(ours.m_Triangles, theirs.m_Triangles, "m_Triangles");
        EXPECT_EQ(ours.m_UVInfo, theirs.m_UVInfo);

        Mesh* decoded = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(theirs.Decompress(*decoded));
        // Fatal on mismatch, because the buffers below are sized from n.
        ASSERT_EQ(decoded->GetVertexCount(), n);
        // The factors 3, 3, 4 and 2 are the components per vertex and must match the counts passed
        // to ReadChannel.
        std::vector<float> p(3 * n), nor(3 * n), tan(4 * n), tex(2 * n);
        decoded->ReadChannel(kShaderChannelPosition, 3, p.data());
        decoded->ReadChannel(kShaderChannelNormal, 3, nor.data());
        decoded->ReadChannel(kShaderChannelTangent, 4, tan.data());
        decoded->ReadChannel(kShaderChannelTexCoord0, 2, tex.data());
        // The channels are listed in the order of their expected values on the line. A failure
        // prints the compression level and the float's index within its channel.
        for (std::vector<float>* channel : {&p, &nor, &tan, &tex})
            for (size_t i = 0; i < channel->size(); ++i)
                EXPECT_EQ((*channel)[i], line.F()) << level << " " << i;
        std::vector<ColorRGBA32> c(n);
        decoded->GetColors32(c.data());
        for (const ColorRGBA32& colour : c)
            for (uint8_t byte : {colour.r, colour.g, colour.b, colour.a})
                EXPECT_EQ(byte, line.U());
        const dynamic_array<BoneWeights4>& out = decoded->GetSharedData().skin;
        ASSERT_EQ(out.size(), n);
        for (const BoneWeights4& w : out)
        {
            for (float f : w.weight)
                EXPECT_EQ(f, line.F());
            for (int32_t b : w.boneIndex)
                EXPECT_EQ(b, line.I());
        }
        // Both meshes are held by raw pointers, so leaving the scope wouldn't release them. This
        // must follow the skin loop, as out refers to data inside decoded.
        DestroyObjectHighLevel(mesh);
        DestroyObjectHighLevel(decoded);
    }
}
} // namespace
