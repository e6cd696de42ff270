// From a Mesh to cooked collision meshes: the positions and 16-bit triangles
// of its sub-meshes (strips unrolled, duplicates welded), the cook into a
// stream with the one cooking library, and the mesh objects made from it.
// Every refusal is one error naming the mesh. Cooking runs on the main
// thread and on the loading thread (prebaking); one lock covers each cook
// and the cooking parameters it swaps.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace Physics3D
{
class OutputStream;
}

// The transform's scale kinds handed to the cook.
enum PhysicsScaleFlags : int
{
    kPhysicsScaleUniform = 0x1,
    kPhysicsScaleNonUniform = 0x2,
    kPhysicsScaleOddNegative = 0x4
};

// The mesh's owner, asset and name for messages.
core::string DescribeMeshForLog(const Mesh& mesh);

// False (with one error, except for a mesh without vertices) when the mesh
// cannot give a collision mesh.
bool ExtractCollisionMesh(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<uint16_t>& indices,
                          std::vector<uint32_t>& remap);

// Cooks with the current cooking parameters; positions go through matrix when
// scaleFlags is not 0.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix, int scaleFlags,
              Physics3D::OutputStream& stream);

// A triangle mesh (Physics3D::TriangleMesh*) or a convex mesh
// (Physics3D::ConvexMesh*) cooked with this skin width, or null.
void* CookAndCreateMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix, int scaleFlags,
                        float skinWidth);

// The cooked bytes for target platform 2 (alternativeTarget) or 0; empty on
// failure.
bool CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool alternativeTarget, std::vector<uint8_t>& bytes);

// A mesh object from stored cooked bytes (null bytes: a zeroed buffer of
// count bytes, which no mesh reads from); null and one error when bad.
void* CreateMeshFromCookedBytes(bool convex, const void* bytes, size_t count);
