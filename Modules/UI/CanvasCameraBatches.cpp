// Camera and world canvases draw in their cameras as one-frame renderers:
// the emission sink turns each emitted batch group into a canvas batch
// renderer queued for that camera, with the group's sorting word, its
// running number and one entry per sub-batch. Installed with the runtime.
#include "Modules/UI/CanvasCameraBatches.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGeometryJobs.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace UI
{
namespace
{
void InstallCanvasCameraBatches(void*)
{
    if (GetCanvasBatchSink() == nullptr)
        SetCanvasBatchSink(&QueueCanvasBatchForCamera);
}

void RemoveCanvasCameraBatches(void*)
{
    if (GetCanvasBatchSink() == &QueueCanvasBatchForCamera)
        SetCanvasBatchSink(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_CanvasCameraBatchesRegistration(&InstallCanvasCameraBatches,
                                                                      &RemoveCanvasCameraBatches, 0);
} // namespace

void QueueCanvasBatchForCamera(const CanvasBatchEmission& emission)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || emission.canvas == nullptr || emission.vertexBuffer == nullptr ||
        emission.indexBuffer == nullptr || emission.subBatches.empty())
        return;
    VertexDeclaration* declaration =
        device->GetVertexDeclaration(BuildCanvasVertexLayout(emission.additionalChannels));
    const int32_t cameraID = emission.camera != nullptr ? int32_t(emission.camera->GetInstanceID()) : 0;
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
        &emission.canvas->GetAssetUsers(), emission.vertexBuffer, declaration, emission.vertexStride,
        emission.indexBuffer, emission.matrix, int16_t(emission.batchNumber), emission.bounds, emission.material,
        int32_t(emission.layer), 0, false, cameraID, emission.clip);
    if (renderer == nullptr)
        return;
    renderer->SetSortingData(emission.sortingWord);
    for (const CanvasSubBatch* sub : emission.subBatches)
    {
        if (sub == nullptr)
            continue;
        DrawBuffersRange range;
        range.topology = GfxPrimitiveType(sub->range.topology);
        range.firstIndexByte = sub->range.firstIndexByte;
        range.indexCount = sub->range.indexCount;
        range.baseVertex = sub->range.baseVertex;
        range.firstVertex = sub->range.firstVertex;
        range.vertexCount = sub->range.vertexCount;
        renderer->AddBatchEntry(range, sub->sheet);
    }
}

} // namespace UI
