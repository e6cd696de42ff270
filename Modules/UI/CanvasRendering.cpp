// Drawing the canvases: overlay canvases straight through the graphics device
// after the cameras of their display; camera and world canvases handed to
// cameras as one-frame renderers through the emission sink.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasEmission.h"
#include "Modules/UI/CanvasGeometryJobs.h"
#include "Modules/UI/CanvasManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

namespace UI
{
namespace
{
// The depth comparison the UI shaders read: always while overlays draw,
// less-or-equal while canvases render with cameras.
const float kCanvasZTestAlways = 8.0f;

// Both names are resolved in the constructor, so later lookups use the stored index instead of the
// string.
struct CanvasDrawNames
{
    FastPropertyName guiZTestMode, useClipRect;
    CanvasDrawNames()
    {
        guiZTestMode.Init("dorod_GUIZTestMode");
        useClipRect.Init("_UseClipRect");
    }
};

// The function-local static is built on the first call, not while the program loads; every later
// call returns the same object.
const CanvasDrawNames& GetCanvasDrawNames()
{
    static const CanvasDrawNames names;
    return names;
}

// A null sheet and a sheet without the float property both count as not clipping; otherwise any
// value but zero means the sub-batch is clipped.
bool CanvasSheetClips(const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr)
        return false;
    const int index = sheet->FindPropertyIndex(GetCanvasDrawNames().useClipRect.index, kShaderPropFloat);
    return index >= 0 && sheet->GetFloatAt(index) != 0.0f;
}
} // namespace

// Draws the listed overlay canvases of one display in list order. Nested canvases that do not
// override sorting are not in this list; they are reached through their parent's DrawOverlay.
void CanvasManager::DrawOverlays(int display)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The device is set up only when the first matching canvas turns up, so a display without
    // overlays keeps its stencil, viewport and depth comparison as they were.
    bool first = true;
    // A copy, so the walk does not depend on the list staying unchanged while canvases draw.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetTargetDisplay() != display || canvas->GetRenderMode() != kScreenSpaceOverlay)
            continue;
        if (first)
        {
            first = false;
            // Only the stencil is cleared. The picture the cameras left must stay under the
            // overlays, so the colour and depth arguments have no effect here.
            device->Clear(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            const Vector2f size = GetCanvasDisplaySize(display);
            const CameraPixelRect pixels = RoundToPixelRect(Rectf(0, 0, size.x, size.y));
            RectInt viewport;
            viewport.x = pixels.x;
            viewport.y = pixels.y;
            viewport.width = pixels.width;
            viewport.height = pixels.height;
            device->SetViewport(viewport);
            // Size in x and y, one plus the reciprocal in z and w: 2048 x 1536 gives (2048, 1536,
            // 1.000488, 1.000651).
            device->GetTransforms().SetBuiltinVector(
                kShaderVecScreenParams, Vector4f(size.x, size.y, 1.0f + 1.0f / size.x, 1.0f + 1.0f / size.y));
            // This goes to the global sheet and stays there after the call. The two emission entry
            // points write their own value first for the same reason.
            GetGlobalShaderPropertySheet().SetFloat(GetCanvasDrawNames().guiZTestMode.index, 0, kCanvasZTestAlways);
        }
        // No VR device exists in this player, so the overlay-in-VR warning
        // never applies.
        canvas->DrawOverlay();
    }
}

// Draws this canvas and its nested ones depth first. The group list fixes the order: a nested
// group marks the place where the next child canvas draws itself.
void Canvas::DrawOverlay()
{
    // The jobs fill m_BatchData, so nothing below may read groups, buffers or sub-batches before
    // they have finished.
    WaitForBatches();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const Vector2f size = GetCanvasDisplaySize(m_TargetDisplay);
    Matrix4x4f ortho;
    // Maps display pixels to clip space: at a width of 2048, x = 0 becomes -1, 1024 becomes 0 and
    // 2048 becomes 1.
    ortho.SetOrtho(0.0f, size.x, 0.0f, size.y, -1000.0f, 1000.0f);
    const Canvas* root = GetRootCanvas();
    Transform* rootTransform = root != nullptr ? root->GetTransformPtr() : nullptr;
    const Matrix4x4f rootToWorld =
        rootTransform != nullptr ? rootTransform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // The root's matrix applies first, then the projection. Nested canvases use the root's matrix
    // too, not their own, so their vertices have to be in the root canvas's space.
    m_OverlayProjection = ortho * rootToWorld;

    const std::vector<Canvas*> children = m_ChildCanvases;
    // Without groups there are no nested entries to mark the children's places, so they are drawn
    // here in list order; otherwise an empty parent would hide them.
    if (m_BatchData.groups.empty())
    {
        for (Canvas* child : children)
            child->DrawOverlay();
        return;
    }
    // Nested groups and children are paired by position: the second nested group draws the second
    // child.
    size_t nextChild = 0;
    // Drawing a nested canvas may not change this one's groups, but copy the
    // few group records so the walk never depends on it.
    const std::vector<CanvasBatchGroup> groups = m_BatchData.groups;
    for (const CanvasBatchGroup& group : groups)
    {
        if (group.nested)
        {
            if (nextChild < children.size())
                children[nextChild++]->DrawOverlay();
            continue;
        }
        // Set again for each group, because a nested canvas drawn in between has put its own
        // projection on the device.
        device->SetProjectionMatrix(m_OverlayProjection);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(Matrix4x4f::identity);
        if (m_BatchData.vertexBuffer != nullptr && m_BatchData.indexBuffer != nullptr)
            DrawBatchGroup(group);
    }
}

// Draws the sub-batches of one group with its one material, taking them straight from the canvas's
// shared vertex and index buffers.
void Canvas::DrawBatchGroup(const CanvasBatchGroup& group)
{
    // The material is held as an instance ID, which may by now resolve to nothing or to an object
    // of another type; both cases draw nothing.
    Object* object = ResolveInstanceID(group.material);
    if (object == nullptr || !object->Is<Material>())
        return;
    Material& material = *static_cast<Material*>(object);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The range must fit both the count in use and the vector. First 2 with count 3 ends at 5, so
    // five sub-batches must be in use.
    const uint32_t end = group.firstSubBatch + group.subBatchCount;
    if (end > m_BatchData.subBatchesInUse || end > m_BatchData.subBatches.size())
        return;
    // The keyword is chosen once for the whole group, so one clipping sub-batch turns the clipping
    // variant on for all of them.
    bool clips = false;
    for (uint32_t s = group.firstSubBatch; s < end; ++s)
        clips = clips || CanvasSheetClips(m_BatchData.subBatches[s].sheet);
    // Written in both directions: the material is shared, and a keyword left on by an earlier
    // group would select the wrong variant. It must be set before SetPass.
    if (clips)
        material.EnableKeyword("DOROD_UI_CLIP_RECT");
    else
        material.DisableKeyword("DOROD_UI_CLIP_RECT");

    VertexDeclaration* declaration =
        device->GetVertexDeclaration(BuildCanvasVertexLayout(m_BatchData.additionalChannels));
    VertexStreamSource stream;
    stream.buffer = m_BatchData.vertexBuffer;
    stream.stride = uint32_t(m_BatchData.vertexStride);
    const int passes = material.GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        if (material.SetPass(pass, GetGlobalShaderState()) == -1)
            continue;
        // All sub-batches go through one pass before the next pass starts, which saves setting the
        // pass again for each of them.
        for (uint32_t s = group.firstSubBatch; s < end; ++s)
        {
            const CanvasSubBatch& sub = m_BatchData.subBatches[s];
            // Applied after SetPass, so the sub-batch's own values are the last ones written
            // before its draw.
            if (sub.sheet != nullptr)
                device->ApplyShaderProperties(*sub.sheet);
            DrawBuffersRange range;
            range.topology = GfxPrimitiveType(sub.range.topology);
            range.firstIndexByte = sub.range.firstIndexByte;
            range.indexCount = sub.range.indexCount;
            range.baseVertex = sub.range.baseVertex;
            range.firstVertex = sub.range.firstVertex;
            range.vertexCount = sub.range.vertexCount;
            device->DrawBuffers(m_BatchData.indexBuffer, &stream, 1, &range, 1, declaration);
        }
    }
}

} // namespace UI

// ---- emission to cameras ----

namespace UI
{
namespace
{
CanvasBatchSink s_CanvasBatchSink = nullptr;
const float kCanvasZTestLessEqual = 4.0f;

// The game object pointer is tested before GetGameObject is used on it.
bool CameraTakesCanvases(const Camera& camera)
{
    return camera.GetEnabled() && camera.GetGameObjectPtr() != nullptr && camera.GetGameObject().IsActive();
}
} // namespace

// Adding 32768 turns signed values into unsigned ones that keep their order, so -1 sorts before 0.
// Layer 0 with order 5 gives 0x80008005 in the lower half. The layer sits above the order and
// therefore decides first.
uint64_t MakeCanvasSortingWord(int32_t sortingLayerValue, int16_t sortingOrder)
{
    const uint64_t upper = 0xFFFFFull; // no sorting group, group order 0
    const uint64_t layer = uint16_t(sortingLayerValue + 32768);
    const uint64_t order = uint16_t(int32_t(sortingOrder) + 32768);
    return (upper << 32) | (layer << 16) | order;
}

void SetCanvasBatchSink(CanvasBatchSink sink)
{
    s_CanvasBatchSink = sink;
}

CanvasBatchSink GetCanvasBatchSink()
{
    return s_CanvasBatchSink;
}

// Same walk as DrawOverlay, but each group becomes one emission for the camera. The unconditional
// flag skips the test for an enabled, active camera and is passed down to nested canvases.
void Canvas::EmitBatches(Camera& camera, int32_t& batchNumber, bool unconditional)
{
    WaitForBatches();
    if (!unconditional && !CameraTakesCanvases(camera))
        return;
    const std::vector<Canvas*> children = m_ChildCanvases;
    if (m_BatchData.groups.empty())
    {
        for (Canvas* child : children)
            child->EmitBatches(camera, batchNumber, unconditional);
        return;
    }
    size_t nextChild = 0;
    const std::vector<CanvasBatchGroup> groups = m_BatchData.groups;
    for (const CanvasBatchGroup& group : groups)
    {
        if (group.nested)
        {
            if (nextChild < children.size())
                children[nextChild++]->EmitBatches(camera, batchNumber, unconditional);
            continue;
        }
        // Counted before the checks below, so a skipped group leaves a gap. The counter is passed
        // by reference, so numbers keep rising through nested canvases.
        ++batchNumber;
        // Bounds, layer and order come from the sorting root, so a nested canvas sorts with it
        // unless it overrides sorting. The matrix below comes from the root canvas instead.
        Canvas* sortingRoot = const_cast<Canvas*>(GetSortingRoot());
        const AABB bounds = sortingRoot->GetBounds();
        const Vector3f min = bounds.GetMin(), max = bounds.GetMax();
        // A minimum of all +infinity or a maximum of all -infinity is a box that nothing was added
        // to: there is nothing to show.
        if ((min.x == INFINITY && min.y == INFINITY && min.z == INFINITY) ||
            (max.x == -INFINITY && max.y == -INFINITY && max.z == -INFINITY))
            continue;
        const uint32_t end = group.firstSubBatch + group.subBatchCount;
        if (end > m_BatchData.subBatchesInUse || end > m_BatchData.subBatches.size())
            continue;
        CanvasBatchEmission emission;
        emission.canvas = this;
        emission.camera = &camera;
        emission.vertexBuffer = m_BatchData.vertexBuffer;
        emission.indexBuffer = m_BatchData.indexBuffer;
        emission.additionalChannels = m_BatchData.additionalChannels;
        emission.vertexStride = m_BatchData.vertexStride;
        Canvas* root = GetRootCanvas();
        if (Transform* rootTransform = root != nullptr ? root->GetTransformPtr() : nullptr)
            emission.matrix = rootTransform->GetLocalToWorldMatrix();
        emission.batchNumber = batchNumber;
        emission.bounds = bounds;
        emission.material = group.material;
        emission.layer = GetGameObjectPtr() != nullptr ? GetGameObject().GetLayer() : 0;
        emission.sortingWord = MakeCanvasSortingWord(sortingRoot->GetSortingLayerValue(), sortingRoot->m_SortingOrder);
        for (uint32_t s = group.firstSubBatch; s < end; ++s)
        {
            emission.clip = emission.clip || CanvasSheetClips(m_BatchData.subBatches[s].sheet);
            // The emission points into m_BatchData rather than copying, so a sink must be done
            // with it before the canvas is batched again.
            emission.subBatches.push_back(&m_BatchData.subBatches[s]);
        }
        if (s_CanvasBatchSink != nullptr)
            s_CanvasBatchSink(emission);
    }
}

// Offers each world canvas to every camera in the list, and a camera canvas to its own camera
// only. One counter runs over all of them, starting at 1.
void CanvasManager::EmitToCameras(const std::vector<Camera*>& cameras)
{
    GetGlobalShaderPropertySheet().SetFloat(GetCanvasDrawNames().guiZTestMode.index, 0, kCanvasZTestLessEqual);
    int32_t batchNumber = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        const CanvasRenderMode mode = canvas->GetRenderMode();
        if (mode == kScreenSpaceOverlay)
            continue;
        // A canvas without a resolved camera gets null here, and null entries of the list are
        // skipped, so the two never match.
        Camera* own = mode == kScreenSpaceCamera ? canvas->ResolveCamera() : nullptr;
        for (Camera* camera : cameras)
            if (camera != nullptr && (mode == kWorldSpace || camera == own))
                canvas->EmitBatches(*camera, batchNumber, false);
    }
}

// Emission for one camera the caller has chosen: it goes ahead even if the camera is disabled or
// inactive, and numbering starts at 1 again on every call.
void CanvasManager::EmitForCamera(Camera& camera)
{
    GetGlobalShaderPropertySheet().SetFloat(GetCanvasDrawNames().guiZTestMode.index, 0, kCanvasZTestLessEqual);
    int32_t batchNumber = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        const CanvasRenderMode mode = canvas->GetRenderMode();
        if (mode == kWorldSpace || (mode == kScreenSpaceCamera && canvas->ResolveCamera() == &camera))
            canvas->EmitBatches(camera, batchNumber, true);
    }
}

} // namespace UI
