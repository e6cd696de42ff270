// The stored form of a compressed mesh (m_MeshCompression 1 to 3): every
// attribute quantised into a packed bit vector. Compress fills it from a
// mesh with the bit counts of a level; Decompress checks every vector before
// it rebuilds the mesh's indices, vertices and skin, so that stored data
// never makes it read or write outside the vectors or the mesh.
#pragma once

#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <cstdint>

class Mesh;

// Bits per value of a compression level.
struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};

// Levels 1 to 3; false for any other level (no bit counts).
bool GetMeshCompressionBits(int level, MeshCompressionBits& bits);

struct CompressedMesh
{
    PackedBitVector m_Vertices;
    PackedBitVector m_UV;
    PackedBitVector m_Normals;
    PackedBitVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedBitVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

    // Fills every field from mesh (positions, normals and tangents read as
    // floats whatever their stored format).
    void Compress(const Mesh& mesh, const MeshCompressionBits& bits);
    // Rebuilds mesh's index buffer, vertex data and skin. Stored fields that
    // do not describe a mesh log "Corrupt compressed mesh" and leave mesh as
    // it was; false then.
    bool Decompress(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    // Defined in CompressedMeshTransfer.h.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
