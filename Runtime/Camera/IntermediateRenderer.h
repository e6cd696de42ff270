// Renderers that live for one frame only: a scripted draw-mesh call or a
// canvas batch queues one, every camera (or the one camera it was queued
// for) culls it like a scene renderer, and its list destroys it after the
// frame or after that camera has rendered. They have no component behind
// them (renderer type 11); each kind allocates from a pool of its own.
//
// Main thread, except the render nodes they fill, which carry their own
// references to everything they point at.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"

#include <cstdint>

class ShaderPropertySheet;

// The scene key of a renderer that belongs to no particular scene.
constexpr uint64_t kIntermediateNoSceneKey = uint64_t(1) << 63;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    // Clears the visible bit and drops the own and the published sheets.
    ~IntermediateRenderer() override;

    uint32_t GetLayer() const override { return uint32_t(m_Layer); }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int index) const override
    {
        (void)index;
        return m_Material;
    }
    virtual uint32_t GetLayerMask() const { return 1u << m_Layer; }
    virtual uint64_t GetSceneKey() const { return m_SceneKey; }

    // Material, layer (0 above 31), scene key, the shadow bits of the flag
    // word, the matrix with its transform type and both boxes; the renderer
    // starts visible.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material, int32_t layer,
                    uint64_t sceneKey, int32_t castShadows, bool receiveShadows);
    // Copies sheet into the renderer's private sheet unless it already holds
    // the same values (by hash; sheet's hash is computed when stale), and
    // publishes the private sheet as the renderer's custom properties.
    void SetPropertyBlock(ShaderPropertySheet& sheet);

    InstanceID GetMaterial() const { return m_Material; }
    const ShaderPropertySheet* GetOwnProperties() const { return m_OwnProperties; }

protected:
    InstanceID m_Material = kInstanceIDNone;
    ShaderPropertySheet* m_OwnProperties = nullptr;
    int32_t m_Layer = 0;
    uint64_t m_SceneKey = kIntermediateNoSceneKey;
};

// The per-camera lists (kept by the intermediate renderer store of the
// graphics layer): the camera's list, made on demand when create is set;
// null when there is none or no store is installed.
typedef IntermediateRenderers* (*CameraIntermediateRenderersFunction)(int32_t cameraID, bool create);
void SetCameraIntermediateRenderersFunction(CameraIntermediateRenderersFunction function);
IntermediateRenderers* GetCameraIntermediateRenderers(int32_t cameraID, bool create);

// Queues renderer for camera cameraID, or for every camera with 0. Without
// a list to take it (no camera store, no renderer scene) the renderer is
// destroyed and the answer is false.
bool AddIntermediateRenderer(IntermediateRenderer* renderer, int32_t cameraID);

// The transform type of a matrix: 4 for an odd negative scale; uniform
// scales give 0 (within 1e-5 of 1) or 1; other scales 2 (plus 4 when odd
// negative).
int32_t ComputeIntermediateTransformType(const Matrix4x4f& matrix);
