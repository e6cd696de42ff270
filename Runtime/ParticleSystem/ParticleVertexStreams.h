// The particle vertex layout that the particle shaders read: the stream
// identifiers, each stream's size, the order of the parts of a vertex, the
// packing of the custom record into texture-coordinate channels, and the fill
// of the per-particle custom records.
#pragma once

#include <cstddef>
#include <cstdint>

class ParticleSystemParticles;

enum ParticleVertexStream : uint8_t
{
    kParticleStreamPosition = 0,
    kParticleStreamNormal,
    kParticleStreamTangent,
    kParticleStreamColor,
    kParticleStreamUV0,
    kParticleStreamUV1,
    kParticleStreamUV2,
    kParticleStreamUV3,
    kParticleStreamSheetBlend,
    kParticleStreamSheetFrame,
    kParticleStreamCenter,
    kParticleStreamCornerIndex,
    kParticleStreamSizeX,
    kParticleStreamSizeXY,
    kParticleStreamSizeXYZ,
    kParticleStreamRotation,
    kParticleStreamRotation3D,
    kParticleStreamAngularVelocity,
    kParticleStreamAngularVelocity3D,
    kParticleStreamVelocity,
    kParticleStreamSpeed,
    kParticleStreamAgeFraction,
    kParticleStreamInvStartLifetime,
    kParticleStreamSeedRandomX,
    kParticleStreamSeedRandomXY,
    kParticleStreamSeedRandomXYZ,
    kParticleStreamSeedRandomXYZW,
    kParticleStreamAgeRandomX,
    kParticleStreamAgeRandomXY,
    kParticleStreamAgeRandomXYZ,
    kParticleStreamAgeRandomXYZW,
    kParticleStreamCustom1X,
    kParticleStreamCustom1XY,
    kParticleStreamCustom1XYZ,
    kParticleStreamCustom1XYZW,
    kParticleStreamCustom2X,
    kParticleStreamCustom2XY,
    kParticleStreamCustom2XYZ,
    kParticleStreamCustom2XYZW,
    kParticleStreamNoiseSumX,
    kParticleStreamNoiseSumXY,
    kParticleStreamNoiseSumXYZ,
    kParticleStreamNoiseImpulseX,
    kParticleStreamNoiseImpulseXY,
    kParticleStreamNoiseImpulseXYZ,
    kParticleStreamListEnd = 45,
};

// A list holds at most this many entries before its end marker.
inline constexpr size_t kMaxParticleVertexStreams = 45;

// Bytes of a stream in a vertex; 0 for the end marker and unknown ids.
uint32_t GetParticleVertexStreamSize(uint8_t stream);

struct ParticleVertexLayout
{
    uint16_t stride = 0;
    uint16_t customRecordSize = 0;
    bool hasNormal = false;
    bool hasColor = false;
    bool hasTangent = false;
    // Float components of texture-coordinate channels 0..3 (0: unused).
    uint8_t texCoordComponents[4] = {0, 0, 0, 0};
    // Byte offsets of the parts in a vertex.
    uint16_t normalOffset = 0;
    uint16_t colorOffset = 0;
    uint16_t customOffset = 0;
    uint16_t tangentOffset = 0;
};

// The layout of a list (at most 45 entries read, up to the end marker):
// position, normal, colour, the custom record in list order, tangent last.
ParticleVertexLayout CalculateParticleVertexLayout(const uint8_t* streams);

// The default list of the billboard modes: Position, Normal, Color, UV0.
extern const uint8_t kDefaultParticleVertexStreams[5];

// The mesh mode without custom streams: position, normal and tangent as the
// mesh has them, colour, then uvSets texture-coordinate sets (set 0 two
// floats, set 1 four, sets 2 and 3 two each; at most 4).
ParticleVertexLayout CalculateMeshParticleVertexLayout(bool meshHasNormals, bool meshHasTangents, int uvSets);

// Where a stream lives in the custom record (streams filled per vertex).
struct ParticleStreamLocation
{
    bool present = false;
    int32_t offset = -1;
};

// Fills the custom record of every particle (record i at base + i × recordSize)
// with the streams of the list that have per-particle values, and records in
// locations (45 entries, cleared here) where the per-vertex streams live.
// sheetFrames (one per particle, may be null) and sheetFrameCount feed the
// texture-sheet streams. A stream that would pass the record's end is logged
// and the walk stops.
void WriteCustomVertexStreams(const uint8_t* streams, uint8_t* base, size_t recordSize, bool rotation3D,
                              float sheetFrameCount, const ParticleSystemParticles& particles,
                              const float* sheetFrames, ParticleStreamLocation locations[kMaxParticleVertexStreams]);
