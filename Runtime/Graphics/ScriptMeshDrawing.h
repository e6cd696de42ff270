// Meshes drawn by scripts outside the render loops (Graphics.DrawMeshNow with
// the pass of the last Material.SetPass), and the full-screen quad of the
// cameras' blits: 4 vertices of position and texture coordinate 0 (20 bytes,
// channel mask 9) in the device's dynamic vertex buffer. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Utilities/AssetUserList.h"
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

// A mesh queued for one frame (Graphics.DrawMesh): culled and drawn like a
// mesh renderer of one sub-mesh and one material (the default material when
// it does not resolve). It is one of its mesh's asset users and forgets the
// mesh when the mesh goes; it then stays queued and draws nothing.
class MeshIntermediateRenderer final : public IntermediateRenderer, public AssetUser
{
public:
    // The new renderer, already queued for camera cameraID (every camera
    // with 0); null when no pool block or no list could take it. A
    // sub-mesh index outside the mesh's sub-meshes draws sub-mesh 0.
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                            InstanceID material, int32_t layer, int32_t castShadows,
                                            bool receiveShadows, int32_t subMeshIndex, uint64_t sceneKey,
                                            int32_t cameraID);
    ~MeshIntermediateRenderer() override;
    // Blocks come from and go back to the class's pool.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    int GetSubsetIndex(int materialIndex) const override
    {
        (void)materialIndex;
        return m_SubMeshIndex;
    }
    // No node once the mesh is gone; pending mesh edits are uploaded first.
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    bool DrawsMesh() const { return true; }

    // The mesh is going: no more nodes of it.
    void AssetDestroyed() override { m_Mesh = nullptr; }
    void AssetChanged() override {}

    Mesh* GetMesh() const { return m_Mesh; }
    int32_t GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    MeshIntermediateRenderer() = default;

    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
    // Linked into the mesh's asset users while the mesh lives.
    AssetUserNode m_MeshUserNode;
};
// Blocks of the pool in use (tests).
int GetMeshIntermediateRendererCount();

// Graphics.DrawMeshNow: sub-mesh subMeshIndex (-1: all) of mesh with matrix,
// seen from the current camera when one renders. Without a successful
// SetPass before, an error and nothing drawn.
void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);

// Graphics.DrawMesh: queues mesh as a transient renderer for camera, or for
// every camera without one, with the arguments' probe settings and a copy of
// properties; the renderer is answered (owned by its list), null when none
// could be queued.
MeshIntermediateRenderer* DrawMeshQueued(const Internal_DrawMeshMatrixArguments& arguments,
                                         const ShaderPropertySheet* properties, Material* material, Mesh& mesh,
                                         Camera* camera);

// Writes the quad for the texture rectangle (x, y, width, height), v flipped
// when flip is set, into a new chunk; false when the buffer has no room.
bool FillQuadVertices(GfxDevice& device, bool flip, const Rectf& rectangle, DynamicVBOChunkHandle& chunk);
// Draws a quad chunk that FillQuadVertices wrote.
void DrawQuadChunk(GfxDevice& device, GfxPrimitiveType topology, const DynamicVBOChunkHandle& chunk);

void RegisterScriptMeshDrawingBindings();
