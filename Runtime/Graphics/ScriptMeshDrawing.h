// Meshes drawn by scripts outside the render loops (Graphics.DrawMeshNow with
// the pass of the last Material.SetPass), and the full-screen quad of the
// cameras' blits: 4 vertices of position and texture coordinate 0 (20 bytes,
// channel mask 9) in the device's dynamic vertex buffer. Main thread.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

class GfxDevice;
class Matrix4x4f;
class Mesh;
struct Rectf;

// Graphics.DrawMeshNow: sub-mesh subMeshIndex (-1: all) of mesh with matrix,
// seen from the current camera when one renders. Without a successful
// SetPass before, an error and nothing drawn.
void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);

// Writes the quad for the texture rectangle (x, y, width, height), v flipped
// when flip is set, into a new chunk; false when the buffer has no room.
bool FillQuadVertices(GfxDevice& device, bool flip, const Rectf& rectangle, DynamicVBOChunkHandle& chunk);
// Draws a quad chunk that FillQuadVertices wrote.
void DrawQuadChunk(GfxDevice& device, GfxPrimitiveType topology, const DynamicVBOChunkHandle& chunk);

void RegisterScriptMeshDrawingBindings();
