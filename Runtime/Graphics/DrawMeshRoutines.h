// The small drawing routines between the renderers and the device: one or
// every sub-mesh of a mesh drawn at once, the checked procedural draws, and
// the colour gamut the display renders in (asked once per frame). Main
// thread.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class Mesh;
class MeshVertexFormat;
class Matrix4x4f;
struct RenderNode;
struct RenderNodeDrawEntry;

// Draws sub-mesh subMeshIndex of mesh for a shader reading channels (an
// index past the last draws the last one, a negative one the first), with
// the streams of additionalStreams after the mesh's own. Nothing when the
// mesh has no vertex buffer, no sub-mesh, or the range has no vertices.
void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex, Mesh* additionalStreams = nullptr);

// Draws subMeshIndex (-1: every sub-mesh in order) with matrix as the world
// matrix of the given transform type; the device's world matrix is restored.
void DrawMeshImmediate(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix,
                       uint32_t transformType);
// The same with transform type 1 (GUI textures, lights).
void DrawMeshImmediate(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix);

// The vertex layout of immediate-mode GUI meshes.
struct GUIVertexLayout
{
    uint32_t channelMask;
    MeshVertexFormat* format;
};
// An immediate-mode GUI mesh: sub-mesh 0 on OpenGL ES; on Metal its vertices
// and indices copied into one dynamic chunk drawn whole. Nothing for a mesh
// without indices, or whose vertex data is shorter than the layout needs.
void DrawGUIMesh(uint32_t channels, Mesh& mesh, const GUIVertexLayout& layout);

// A mesh renderer's node: sub-mesh subMeshIndex of the node's mesh data for
// the channels, with the node's own property sheet. Nothing for a node
// without mesh data, a sub-mesh that does not exist or one without vertices.
void MeshRenderNodeDraw(GfxDevice& device, const RenderNode& node, uint32_t channels, int subMeshIndex);
// Drops the node's reference to its mesh data.
void MeshRenderNodeCleanup(RenderNode& node);

// What a line renderer's node carries in its renderer data: the chunk its
// vertices were written into, where they start (bytes) and how many there
// are, and whether they hold normals and tangents (52-byte vertices of
// channels 143) or not (24 bytes, channels 13).
struct LineRenderGeometry
{
    DynamicVBOChunkHandle chunk;
    uint32_t firstVertexByte = 0;
    uint32_t vertexCount = 0;
    bool hasNormalsAndTangents = false;
};
enum
{
    kLineVertexStrideLit = 52,
    kLineVertexStride = 24,
    // Batches of fewer nodes keep their draw records on the stack.
    kLineBatchStackRecords = 100
};
// One line node, with the identity world matrix.
void LineRenderNodeDraw(GfxDevice& device, const RenderNode& node, uint32_t channels);
// A run of line nodes (entries name them) drawn from the first node's chunk
// in one draw, a record per node with geometry.
void LineRenderNodeDrawBatch(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                             uint32_t channels);

// Graphics.DrawProcedural: refused with an error for 2 or more instances on a
// device without instancing; counted in the frame statistics.
void DrawProceduralChecked(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// Graphics.DrawProceduralIndirect: refused with an error without indirect
// draws or without a buffer; counted in the frame statistics.
void DrawProceduralIndirectChecked(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t argumentsOffset);

// The first gamut of the player settings' list that the display supports (0
// when none, or without player settings); computed once per frame of the
// time manager (never without one: then 0).
int32_t GetActiveColorGamut();
// Whether the active gamut is 3 (Display P3).
bool DorodWideColorGamutActive();
