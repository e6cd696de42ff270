/*
 * Turns a list of stream ids into the byte layout of a particle vertex and fills the custom part
 * of it for each particle. The layout functions set flags for the fixed parts and add up the sizes
 * of the other streams, after which FinishLayout assigns offsets. WriteCustomVertexStreams then
 * walks the same list in the same order with the same size table, so its running offset matches
 * the layout as long as recordSize is that layout's customRecordSize. Unknown ids take no bytes in
 * either walk.
 */
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by stream id, so the entries must stay in the order of the enum. Both the layout and the
// fill read their sizes here.
const uint8_t kParticleStreamSizes[kMaxParticleVertexStreams] = {
    12, 12, 16, 4, 8, 8, 8, 8,  // Position .. UV3
    4, 4, 12, 4,                // SheetBlend, SheetFrame, Center, CornerIndex
    4, 8, 12, 4, 12, 4, 12,     // sizes, rotations, angular velocities
    12, 4, 4, 4,                // Velocity, Speed, AgeFraction, InvStartLifetime
    4, 8, 12, 16, 4, 8, 12, 16, // seed and age randoms
    4, 8, 12, 16, 4, 8, 12, 16, // custom data
    4, 8, 12, 4, 8, 12,         // noise
};

// The float components 0..n of the record's custom part spread over four
// texture-coordinate channels; past the sixteenth all fall into the fourth.
void PackTexCoords(ParticleVertexLayout& layout)
{
    const uint32_t components = layout.customRecordSize / 4;
    for (uint32_t c = 0; c < 4; ++c)
    {
        const uint32_t start = c * 4;
        // Channels that are not reached keep their default of 0 components.
        if (components <= start)
            break;
        const uint32_t left = components - start;
        // A channel takes at most four floats: a 20-byte record has 5 components and gives 4 and
        // 1. A 72-byte record has 18 and gives 4, 4, 4, 4, while the stride still counts all 72
        // bytes.
        layout.texCoordComponents[c] = static_cast<uint8_t>(left > 4 ? 4 : left);
    }
}

// Needs the flags and customRecordSize to be set already. Position always takes the first 12
// bytes. For the default list the normal is at 12, the colour at 24, the custom record at 28 and
// the stride is 36.
void FinishLayout(ParticleVertexLayout& l)
{
    uint32_t offset = 12;
    if (l.hasNormal)
    {
        l.normalOffset = static_cast<uint16_t>(offset);
        offset += 12;
    }
    if (l.hasColor)
    {
        l.colorOffset = static_cast<uint16_t>(offset);
        offset += 4;
    }
    // Set even when the record is empty; the offsets of an absent normal, colour or tangent stay
    // 0.
    l.customOffset = static_cast<uint16_t>(offset);
    offset += l.customRecordSize;
    if (l.hasTangent)
    {
        l.tangentOffset = static_cast<uint16_t>(offset);
        offset += 16;
    }
    l.stride = static_cast<uint16_t>(offset);
}
} // namespace

const uint8_t kDefaultParticleVertexStreams[5] = {kParticleStreamPosition, kParticleStreamNormal, kParticleStreamColor,
                                                  kParticleStreamUV0, kParticleStreamListEnd};

// The range test keeps ids past the table from reading outside it, and the 0 lets callers add the
// size of an unknown id without effect.
uint32_t GetParticleVertexStreamSize(uint8_t stream)
{
    return stream < kMaxParticleVertexStreams ? kParticleStreamSizes[stream] : 0;
}

// The place of the normal, colour and tangent in the list does not matter and naming one twice
// changes nothing, since they only set flags. Custom streams are laid out in list order, and a
// repeated one takes its bytes again.
ParticleVertexLayout CalculateParticleVertexLayout(const uint8_t* streams)
{
    ParticleVertexLayout l;
    uint32_t custom = 0;
    // The index is tested before the entry is read, so a list of 45 entries needs no end marker.
    for (size_t i = 0; i < kMaxParticleVertexStreams && streams[i] != kParticleStreamListEnd; ++i)
    {
        switch (streams[i])
        {
        // No flag is needed: FinishLayout reserves the position even for a list that does not name
        // it.
        case kParticleStreamPosition: break;
        case kParticleStreamNormal: l.hasNormal = true; break;
        case kParticleStreamColor: l.hasColor = true; break;
        case kParticleStreamTangent: l.hasTangent = true; break;
        default: custom += GetParticleVertexStreamSize(streams[i]); break;
        }
    }
    l.customRecordSize = static_cast<uint16_t>(custom);
    PackTexCoords(l);
    FinishLayout(l);
    return l;
}

// Does not use PackTexCoords, because each set keeps a channel of its own: two sets give channels
// of 2 and 4 floats, where packing their 6 floats would give 4 and 2.
ParticleVertexLayout CalculateMeshParticleVertexLayout(bool meshHasNormals, bool meshHasTangents, int uvSets)
{
    static const uint8_t kSetComponents[4] = {2, 4, 2, 2};
    ParticleVertexLayout l;
    l.hasNormal = meshHasNormals;
    // The colour comes from the particle, not the mesh, so it is present whatever the mesh holds.
    l.hasColor = true;
    l.hasTangent = meshHasTangents;
    uint32_t custom = 0;
    for (int s = 0; s < uvSets && s < 4; ++s)
    {
        l.texCoordComponents[s] = kSetComponents[s];
        custom += kSetComponents[s] * 4U;
    }
    l.customRecordSize = static_cast<uint16_t>(custom);
    FinishLayout(l);
    return l;
}

namespace
{
// Callers add everything into start themselves, so the factor's own offset stays 0.
inline float StreamRandom(uint32_t start)
{
    return ParticleRandomFactor(start, 0);
}

struct ParticleStreamPointers
{
    const float* c[4];
};

// Writes one stream into all records: particle i's value goes to base + offset + i * stride. The
// walk moves offset on after each custom stream.
struct StreamWriter
{
    uint8_t* base;
    size_t stride;
    size_t count;
    uint32_t offset;

    // One tight loop per stream; the component count is a constant of the
    // loop so that each record write is a fixed-size store.
    template <int N, class F>
    void FloatsN(F&& value)
    {
        uint8_t* out = base + offset;
        for (size_t i = 0; i < count; ++i, out += stride)
        {
            // Four floats whatever N is, so a callback may fill more components than the stream
            // has; only the first N are copied. The size streams depend on this.
            float v[4];
            value(i, v);
            std::memcpy(out, v, N * sizeof(float));
        }
    }
    // Turns a count known at run time into the template constant of FloatsN. Anything other than 1
    // to 3 is written as four floats.
    template <class F>
    void Floats(int components, F&& value)
    {
        switch (components)
        {
        case 1: FloatsN<1>(value); break;
        case 2: FloatsN<2>(value); break;
        case 3: FloatsN<3>(value); break;
        default: FloatsN<4>(value); break;
        }
    }
};
} // namespace

void WriteCustomVertexStreams(const uint8_t* streams, uint8_t* base, size_t recordSize, bool rotation3D,
                              float sheetFrameCount, const ParticleSystemParticles& ps, const float* sheetFrames,
                              ParticleStreamLocation locations[kMaxParticleVertexStreams])
{
    for (size_t i = 0; i < kMaxParticleVertexStreams; ++i)
        locations[i] = ParticleStreamLocation();
    StreamWriter w{base, recordSize, ps.count(), 0};
    const bool sizes3D = ps.has3DSize;
    // The x and y rotations count only if both the caller asks for them and the storage has them.
    const bool rot3 = rotation3D && ps.has3DRotation;
    // Raw pointers in the loops: the arrays' checked indexing stays out of
    // the per-particle work.
    auto ptrs = [](const ParticleArray<float>* arrays, int n) {
        // Value-initialised, so components beyond n are null pointers.
        ParticleStreamPointers p{};
        for (int c = 0; c < n; ++c)
            p.c[c] = arrays[c].data();
        return p;
    };
    // The current size is used once it exists, otherwise the start size.
    const ParticleStreamPointers size = ptrs(ps.hasCurrentSize ? ps.currentSize : ps.startSize, 3);
    const ParticleStreamPointers rotation = ptrs(ps.rotation, 3);
    const ParticleStreamPointers angular = ptrs(ps.angularVelocity, 3);
    const ParticleStreamPointers custom1 = ptrs(ps.customData1, 4);
    const ParticleStreamPointers custom2 = ptrs(ps.customData2, 4);
    const ParticleStreamPointers noiseSum = ptrs(ps.noiseSum, 3);
    const ParticleStreamPointers noiseImpulse = ptrs(ps.noiseImpulse, 3);
    const float* agePercent = ps.agePercent.data();
    const float* invStartLifetime = ps.invStartLifetime.data();
    const uint32_t* randomSeed = ps.randomSeed.data();

    for (size_t entry = 0; entry < kMaxParticleVertexStreams; ++entry)
    {
        const uint8_t id = streams[entry];
        if (id == kParticleStreamListEnd)
            break;
        // Unknown numbers are logged by the renderer's layout build.
        if (id > kParticleStreamListEnd)
            continue;
        // These parts live outside the custom record, so they are marked present while their
        // offset stays -1.
        if (id <= kParticleStreamColor)
        {
            locations[id].present = true;
            continue;
        }
        const uint32_t bytes = GetParticleVertexStreamSize(id);
        // Tested before anything of the stream is written. Streams earlier in the list stay
        // filled, and later ones keep their cleared locations.
        if (w.offset + bytes > recordSize)
        {
            char message[128];
            snprintf(message, sizeof(message),
                     "Particle System vertex stream (%d) does not fit the %zu-byte custom vertex record", int(id),
                     recordSize);
            LogString(message, __FILE__, __LINE__, kLogModeError);
            return;
        }
        switch (id)
        {
        case kParticleStreamUV0:
        case kParticleStreamUV1:
        case kParticleStreamUV2:
        case kParticleStreamUV3:
            // Filled per vertex by the geometry; billboards compute no UV2
            // and UV3, which stay zero.
            locations[id] = {true, int32_t(w.offset)};
            if (id >= kParticleStreamUV2)
                w.Floats(2, [](size_t, float* v) { v[0] = v[1] = 0.0f; });
            break;
        // Only the place is noted; the bytes are left as they are for the per-vertex fill.
        case kParticleStreamCenter:
        case kParticleStreamCornerIndex:
            locations[id] = {true, int32_t(w.offset)};
            break;
        case kParticleStreamVelocity:
        case kParticleStreamSpeed:
        {
            // Both are filled here per particle and also have their location recorded, unlike the
            // other per-particle streams.
            locations[id] = {true, int32_t(w.offset)};
            const float* v0 = ps.velocity[0].data();
            const float* v1 = ps.velocity[1].data();
            const float* v2 = ps.velocity[2].data();
            const float* a0 = ps.animatedVelocity[0].data();
            const float* a1 = ps.animatedVelocity[1].data();
            const float* a2 = ps.animatedVelocity[2].data();
            if (id == kParticleStreamVelocity)
                w.FloatsN<3>([&](size_t i, float* v) {
                    v[0] = v0[i] + a0[i];
                    v[1] = v1[i] + a1[i];
                    v[2] = v2[i] + a2[i];
                });
            else
                w.FloatsN<1>([&](size_t i, float* v) {
                    // Speed is the length of the combined velocity: (1, 2, 3) plus an animated (1,
                    // 1, 1) gives the square root of 4 + 9 + 16.
                    const float x = v0[i] + a0[i], y = v1[i] + a1[i], z = v2[i] + a2[i];
                    v[0] = std::sqrt(x * x + y * y + z * z);
                });
            break;
        }
        case kParticleStreamSheetBlend:
        case kParticleStreamSheetFrame:
            w.Floats(1, [&](size_t i, float* v) {
                // sheetFrames holds a fraction of the sheet: 0.3 of 8 frames is 2.4, so SheetFrame
                // gets 2.4 and SheetBlend the remaining 0.4.
                const float frame = sheetFrames != nullptr ? sheetFrames[i] * sheetFrameCount : 0.0f;
                v[0] = id == kParticleStreamSheetFrame ? frame : frame - std::trunc(frame);
            });
            break;
        case kParticleStreamSizeX:
        case kParticleStreamSizeXY:
        case kParticleStreamSizeXYZ:
            // The component count comes from the distance between ids, so X, XY and XYZ must stay
            // consecutive in the enum. The same holds for the random, custom and noise streams.
            w.Floats(int(id - kParticleStreamSizeX) + 1, [&](size_t i, float* v) {
                v[0] = size.c[0][i];
                // Without 3D sizes x is repeated, so a shader reading y or z still sees a uniform
                // size.
                v[1] = sizes3D ? size.c[1][i] : v[0];
                v[2] = sizes3D ? size.c[2][i] : v[0];
            });
            break;
        case kParticleStreamRotation:
            w.Floats(1, [&](size_t i, float* v) { v[0] = rotation.c[2][i]; });
            break;
        case kParticleStreamRotation3D:
            w.Floats(3, [&](size_t i, float* v) {
                v[0] = rot3 ? rotation.c[0][i] : 0.0f;
                v[1] = rot3 ? rotation.c[1][i] : 0.0f;
                // The z rotation is passed on even when x and y are forced to 0, as it is the one
                // flat particles turn by.
                v[2] = rotation.c[2][i];
            });
            break;
        case kParticleStreamAngularVelocity:
            w.Floats(1, [&](size_t i, float* v) { v[0] = ps.hasAngularVelocity ? angular.c[2][i] : 0.0f; });
            break;
        case kParticleStreamAngularVelocity3D:
            w.Floats(3, [&](size_t i, float* v) {
                const bool av = ps.hasAngularVelocity;
                v[0] = av && rot3 ? angular.c[0][i] : 0.0f;
                v[1] = av && rot3 ? angular.c[1][i] : 0.0f;
                v[2] = av ? angular.c[2][i] : 0.0f;
            });
            break;
        case kParticleStreamAgeFraction:
            w.Floats(1, [&](size_t i, float* v) { v[0] = agePercent[i] * 0.01f; });
            break;
        case kParticleStreamInvStartLifetime:
            w.Floats(1, [&](size_t i, float* v) { v[0] = invStartLifetime[i]; });
            break;
        case kParticleStreamSeedRandomX:
        case kParticleStreamSeedRandomXY:
        case kParticleStreamSeedRandomXYZ:
        case kParticleStreamSeedRandomXYZW:
        {
            // Component j depends on the seed and j alone, so it stays the same for the particle's
            // whole life, and the XY stream begins with the value of the X stream.
            const int n = int(id - kParticleStreamSeedRandomX) + 1;
            w.Floats(n, [&](size_t i, float* v) {
                for (int j = 0; j < n; ++j)
                    v[j] = StreamRandom(randomSeed[i] + 1068538453U + uint32_t(j));
            });
            break;
        }
        case kParticleStreamAgeRandomX:
        case kParticleStreamAgeRandomXY:
        case kParticleStreamAgeRandomXYZ:
        case kParticleStreamAgeRandomXYZW:
        {
            const int n = int(id - kParticleStreamAgeRandomX) + 1;
            w.Floats(n, [&](size_t i, float* v) {
                // The age becomes part of the random start: 10 percent gives 1000000 and 11
                // percent 1100000, so the values change as the particle ages. The limit is the
                // largest float below 2^32, since converting a larger one to uint32_t is
                // undefined.
                const float scaled = agePercent[i] * 100000.0f;
                // Saturating: NaN gives 0.
                const uint32_t age = scaled > 0.0f ? (scaled < 4294967040.0f ? uint32_t(scaled) : 4294967040U) : 0U;
                for (int j = 0; j < n; ++j)
                    v[j] = StreamRandom(age + randomSeed[i] + 1068538453U + uint32_t(j));
            });
            break;
        }
        case kParticleStreamCustom1X:
        case kParticleStreamCustom1XY:
        case kParticleStreamCustom1XYZ:
        case kParticleStreamCustom1XYZW:
        case kParticleStreamCustom2X:
        case kParticleStreamCustom2XY:
        case kParticleStreamCustom2XYZ:
        case kParticleStreamCustom2XYZW:
        {
            const int stream = id >= kParticleStreamCustom2X ? 1 : 0;
            const int n = int(id - (stream ? kParticleStreamCustom2X : kParticleStreamCustom1X)) + 1;
            const ParticleStreamPointers& data = stream ? custom2 : custom1;
            // Tested inside the loop so that absent custom data is written as zeros and its arrays
            // are not read.
            const bool present = ps.hasCustomData[stream];
            w.Floats(n, [&](size_t i, float* v) {
                for (int j = 0; j < n; ++j)
                    v[j] = present ? data.c[j][i] : 0.0f;
            });
            break;
        }
        default:
        {
            // The noise streams, 1 to 3 components.
            const bool impulse = id >= kParticleStreamNoiseImpulseX;
            // Ids from the end marker up have left the walk already and the other streams have
            // cases of their own, so only noise ids arrive here and the difference stays within 1
            // to 3.
            const int n = int(id - (impulse ? kParticleStreamNoiseImpulseX : kParticleStreamNoiseSumX)) + 1;
            const ParticleStreamPointers& data = impulse ? noiseImpulse : noiseSum;
            const bool present = impulse ? ps.hasNoiseImpulse : ps.hasNoiseSum;
            w.Floats(n, [&](size_t i, float* v) {
                for (int j = 0; j < n; ++j)
                    v[j] = present ? data.c[j][i] : 0.0f;
            });
            break;
        }
        }
        // The same size the layout added for this id, which keeps the next stream at its expected
        // offset.
        w.offset += bytes;
    }
}
