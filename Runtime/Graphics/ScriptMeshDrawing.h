// Meshes drawn by scripts outside the render loops (Graphics.DrawMeshNow with
// the pass of the last Material.SetPass), and the full-screen quad of the
// cameras' blits: 4 vertices of position and texture coordinate 0 (20 bytes,
// channel mask 9) in the device's dynamic vertex buffer. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

class Camera;
class GfxDevice;
class Material;
class Mesh;
class ShaderPropertySheet;
struct Rectf;

// The arguments of Graphics.DrawMesh as the script side passes them.
struct Internal_DrawMeshMatrixArguments
{
    int32_t layer;
    int32_t subMeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
    int32_t reflectionProbeAnchorInstanceID;
    bool useLightProbes;
};

// A mesh queued by Graphics.DrawMesh for the next rendering.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    ~MeshIntermediateRenderer() override;

    Matrix4x4f matrix;
    InstanceID mesh = kInstanceIDNone;
    AABB bounds;
    InstanceID material = kInstanceIDNone;
    int32_t castShadows = 0;
    bool receiveShadows = false;
    int32_t subMeshIndex = 0;
    // 3 (use the anchor's probes) with a reflection-probe anchor, 1 with light probes.
    int32_t reflectionProbeUsage = 0;
    InstanceID reflectionProbeAnchor = kInstanceIDNone;
    int32_t lightProbeUsage = 0;
    // The copied property block and its hash; null without one.
    ShaderPropertySheet* properties = nullptr;
    uint32_t propertiesHash = 0;
};

// Graphics.DrawMeshNow: sub-mesh subMeshIndex (-1: all) of mesh with matrix,
// seen from the current camera when one renders. Without a successful
// SetPass before, an error and nothing drawn.
void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);

// Graphics.DrawMesh: queues mesh as a transient renderer for camera, or for
// every camera without one; the renderer is answered (owned by its list).
MeshIntermediateRenderer* DrawMeshQueued(const Internal_DrawMeshMatrixArguments& arguments,
                                         const ShaderPropertySheet* properties, Material* material, Mesh& mesh,
                                         Camera* camera);

// Writes the quad for the texture rectangle (x, y, width, height), v flipped
// when flip is set, into a new chunk; false when the buffer has no room.
bool FillQuadVertices(GfxDevice& device, bool flip, const Rectf& rectangle, DynamicVBOChunkHandle& chunk);
// Draws a quad chunk that FillQuadVertices wrote.
void DrawQuadChunk(GfxDevice& device, GfxPrimitiveType topology, const DynamicVBOChunkHandle& chunk);

void RegisterScriptMeshDrawingBindings();
