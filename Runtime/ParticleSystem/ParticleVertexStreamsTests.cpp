/*
 * Checks the vertex layouts and the custom records against values worked out by hand. The first
 * test compares strides, offsets and channels for several lists, the second fills records from a
 * small particle storage and reads the floats back, and the third compares two fills at different
 * ages. The record size passed to the fill is the layout's own, except where a too small record is
 * the point of the test.
 */
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Rand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The cases cover parts listed out of vertex order, a stream split across two channels, a record
// of more than sixteen floats and an id outside the table.
TEST(ParticleVertexStreams, LayoutsFollowTheFixedPartOrder)
{
    using S = ParticleVertexStream;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> list;
        uint16_t stride, custom;
        uint16_t colorOffset, customOffset, tangentOffset;
        std::vector<uint8_t> texCoords;
    } cases[] = {
        {"default", {0, 1, 3, 4}, 36, 8, 24, 28, 0, {2}},
        {"position alone", {0}, 12, 0, 0, 12, 0, {}},
        {"tangent before color", {0, 2, 3, 4}, 40, 8, 12, 16, 24, {2}},
        {"3 + 2 straddle", {0, kParticleStreamCenter, kParticleStreamUV0}, 32, 20, 0, 12, 0, {4, 1}},
        {"above sixteen components", {0, kParticleStreamSeedRandomXYZW, kParticleStreamAgeRandomXYZW,
                                      kParticleStreamCustom1XYZW, kParticleStreamCustom2XYZW, kParticleStreamSizeXY},
         12 + 72, 72, 0, 12, 0, {4, 4, 4, 4}},
        {"unknown id skipped", {0, 46, kParticleStreamSizeX}, 16, 4, 0, 12, 0, {1}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> list = c.list;
        // The end marker is added here, so the lists in the table leave it out.
        list.push_back(S::kParticleStreamListEnd);
        const ParticleVertexLayout l = CalculateParticleVertexLayout(list.data());
        EXPECT_EQ(l.stride, c.stride) << c.name;
        EXPECT_EQ(l.customRecordSize, c.custom) << c.name;
        // Offsets of absent parts are not compared, so the 0 in the table carries no expectation
        // for them.
        if (l.hasColor)
        {
            EXPECT_EQ(l.colorOffset, c.colorOffset) << c.name;
        }
        EXPECT_EQ(l.customOffset, c.customOffset) << c.name;
        if (l.hasTangent)
        {
            EXPECT_EQ(l.tangentOffset, c.tangentOffset) << c.name;
        }
        // Channels beyond those listed must report 0 components.
        for (size_t t = 0; t < 4; ++t)
            EXPECT_EQ(l.texCoordComponents[t], t < c.texCoords.size() ? c.texCoords[t] : 0) << c.name << " " << t;
    }
    // The default list constant is the 36-byte vertex.
    EXPECT_EQ(CalculateParticleVertexLayout(kDefaultParticleVertexStreams).stride, 36);

    // Mesh mode: channels from the mesh; sets of 2, 4, 2, 2 floats.
    const ParticleVertexLayout mesh = CalculateMeshParticleVertexLayout(true, false, 2);
    // Position, normal and colour, then two sets of 2 and 4 floats: 52 bytes.
    EXPECT_EQ(mesh.stride, 12 + 12 + 4 + 24);
    EXPECT_EQ(mesh.texCoordComponents[1], 4);
    // No sets at all still leaves position, colour and tangent.
    EXPECT_EQ(CalculateMeshParticleVertexLayout(false, true, 0).stride, 12 + 4 + 16);

    // Only 45 entries are read: a list without an end marker stops there.
    std::vector<uint8_t> full(60, kParticleStreamSizeX);
    // The list has 60 entries, so reading on past the limit would give 240 bytes instead of 180.
    EXPECT_EQ(CalculateParticleVertexLayout(full.data()).customRecordSize, 45 * 4);
}

// The flags for 3D size, 3D rotation, angular velocity and current size are not set here, so the
// test also covers the values that stand in for absent data.
TEST(ParticleVertexStreams, WritesEachStreamFromTheStorage)
{
    ParticleSystemParticles ps;
    ps.SetSize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            ps.position[c][i] = 0.0f;
            ps.velocity[c][i] = 1.0f + c;
            ps.animatedVelocity[c][i] = 1.0f;
        }
        ps.rotation[2][i] = 0.5f;
        // The two particles differ in size and seed, so a wrong step between records would show
        // up.
        ps.startSize[0][i] = 3.0f + i;
        ps.color[i] = ColorRGBA32{1, 2, 3, 4};
        ps.randomSeed[i] = 77 + uint32_t(i);
        ps.agePercent[i] = 25.0f;
        ps.invStartLifetime[i] = 0.5f;
    }
    // The unknown id 46 comes before any custom stream; if it took bytes, every offset checked
    // below would shift.
    const uint8_t list[] = {kParticleStreamPosition, 46, kParticleStreamRotation3D, kParticleStreamAngularVelocity3D,
                            kParticleStreamSizeXYZ, kParticleStreamSeedRandomXY, kParticleStreamVelocity,
                            kParticleStreamSpeed, kParticleStreamUV2, kParticleStreamCenter,
                            kParticleStreamAgeFraction, kParticleStreamListEnd};
    const ParticleVertexLayout layout = CalculateParticleVertexLayout(list);
    ASSERT_EQ(layout.customRecordSize, 12 + 12 + 12 + 8 + 12 + 4 + 8 + 12 + 4);
    // Filled with a non-zero byte, so streams expected to be zero must really have been written.
    std::vector<uint8_t> records(2 * layout.customRecordSize, 0xAB);
    ParticleStreamLocation where[kMaxParticleVertexStreams];
    LogCapture log;
    // 3D rotation is asked for while the storage has none, so x and y must come out as 0.
    WriteCustomVertexStreams(list, records.data(), layout.customRecordSize, true, 1.0f, ps, nullptr, where);
    EXPECT_EQ(log.Count(), 0U) << "unknown streams are skipped quietly here, the layout build logs them";

    for (size_t i = 0; i < 2; ++i)
    {
        // The record's 84 bytes: 21 floats.
        float f[21];
        static_assert(sizeof(f) == 12 + 12 + 12 + 8 + 12 + 4 + 8 + 12 + 4);
        // Copied out because the records are plain bytes. The floats run: rotation 0 to 2, angular
        // velocity 3 to 5, size 6 to 8, seed randoms 9 and 10, velocity 11 to 13, speed 14, UV2 15
        // and 16, centre 17 to 19, age 20.
        std::memcpy(f, records.data() + i * layout.customRecordSize, sizeof(f));
        // Rotation3D without 3D rotation, AngularVelocity3D without angular velocity.
        EXPECT_EQ(f[0], 0.0f);
        EXPECT_EQ(f[1], 0.0f);
        EXPECT_EQ(f[2], 0.5f);
        EXPECT_EQ(f[3] + f[4] + f[5], 0.0f);
        // SizeXYZ repeats x.
        EXPECT_EQ(f[6], 3.0f + i);
        EXPECT_EQ(f[7], 3.0f + i);
        EXPECT_EQ(f[8], 3.0f + i);
        // Seed randoms: the first output of the generator at seed + 1068538453 + j.
        for (int j = 0; j < 2; ++j)
        {
            Rand r(ps.randomSeed[i] + 1068538453U + uint32_t(j));
            // Compared exactly: the low 23 bits of the output are scaled to a fraction, and the
            // shader values must match the generator bit for bit.
            EXPECT_EQ(f[9 + j], float(r.Get() & 0x7FFFFF) * std::bit_cast<float>(0x34000001U));
        }
        EXPECT_EQ(f[11], 2.0f);
        EXPECT_EQ(f[12], 3.0f);
        EXPECT_EQ(f[13], 4.0f);
        EXPECT_FLOAT_EQ(f[14], std::sqrt(29.0f));
        EXPECT_EQ(f[15], 0.0f); // UV2 zeros
        EXPECT_EQ(f[16], 0.0f);
        EXPECT_EQ(f[20], 0.25f);
    }
    EXPECT_TRUE(where[kParticleStreamPosition].present);
    // Rotation, angular velocity, size and two randoms come first: 12 + 12 + 12 + 8 = 44.
    // Velocity, speed and UV2 add 24 more, which puts the centre at 68.
    EXPECT_EQ(where[kParticleStreamVelocity].offset, 44);
    EXPECT_EQ(where[kParticleStreamCenter].offset, 68);
    // Size is filled per particle and gets no location, although it is in the list.
    EXPECT_FALSE(where[kParticleStreamSizeXYZ].present);

    // A record too small for the list is refused with an error, not overrun.
    std::vector<uint8_t> small(2 * 8);
    log.Clear();
    // The first custom stream needs 12 bytes and the record has 8, so the walk stops before it
    // writes anything.
    WriteCustomVertexStreams(list, small.data(), 8, true, 1.0f, ps, nullptr, where);
    EXPECT_TRUE(log.Contains(LogType_Error, "does not fit"));
}

// Both streams start from the same seed and constant, so the age is the only thing that can set
// them apart.
TEST(ParticleVertexStreams, AgeRandomsChangeWithAgeAndSeedRandomsDoNot)
{
    ParticleSystemParticles ps;
    ps.SetSize(1);
    ps.randomSeed[0] = 5;
    ps.agePercent[0] = 10.0f;
    const uint8_t list[] = {kParticleStreamSeedRandomX, kParticleStreamAgeRandomX, kParticleStreamListEnd};
    float first[2], second[2];
    ParticleStreamLocation where[kMaxParticleVertexStreams];
    // Each record is two floats, the seed random and then the age random, which gives the 8 bytes.
    WriteCustomVertexStreams(list, reinterpret_cast<uint8_t*>(first), 8, false, 1.0f, ps, nullptr, where);
    // One percent of age moves the random start by 100000.
    ps.agePercent[0] = 11.0f;
    WriteCustomVertexStreams(list, reinterpret_cast<uint8_t*>(second), 8, false, 1.0f, ps, nullptr, where);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_NE(first[1], second[1]);
}
