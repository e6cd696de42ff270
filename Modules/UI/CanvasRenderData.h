// The records through which canvas renderers hand their elements to their
// canvas: one CanvasRenderData per registered element (and one more for an
// element that draws a second time with its pop materials), the renderer's
// link into the canvas' record array, and the canvas' record set that holds
// both arrays, the vertex and index totals and the rebuild flags.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <vector>

namespace UI
{
class Canvas;
}

// Elements draw at most this many sub-meshes; the rest are ignored.
constexpr int kCanvasMaxSubMeshes = 8;

// The flags word of a canvas' record set.
enum CanvasRecordSetFlags : uint16_t
{
    kCanvasRebuildBatches = 2,
    kCanvasRebuildRecords = 4,
};

struct CanvasRecordSet;

// Where a renderer's record lives in its canvas; none and -1 while it is not
// registered.
struct CanvasRenderDataLink
{
    CanvasRecordSet* owner = nullptr;
    int32_t recordIndex = -1;
    int32_t linkPosition = -1;
    int32_t absoluteDepth = -1;

    void Reset()
    {
        owner = nullptr;
        recordIndex = -1;
        linkPosition = -1;
    }
};

struct CanvasRenderData
{
    int32_t materials[kCanvasMaxSubMeshes] = {};
    SubMesh subMeshes[kCanvasMaxSubMeshes];
    int32_t usedCount = 0;
    TextureID mainTexture;
    TextureID alphaTexture;
    float mainTextureSize[4] = {};
    // Holds one reference while set.
    MeshSharedData* meshData = nullptr;
    int32_t index = 0;
    // From the element's space into the topmost canvas' space.
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector3f localMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f localMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    Vector3f canvasMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f canvasMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    // (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y): two
    // rectangles P and Q overlap when every lane of P's negated rectangle is
    // greater than the same lane of Q's rectangle.
    Vector4f canvasRect = Vector4f(0, 0, 0, 0);
    Vector4f negatedCanvasRect = Vector4f(0, 0, 0, 0);
    ColorRGBAf colour = ColorRGBAf(1, 1, 1, 1);
    float inheritedAlpha = 1.0f;
    Rectf clipRect = Rectf(0, 0, 0, 0);
    bool format1Texture = false;
    bool clipping = false;
    bool placeholder = false;
    bool flat = true;
    bool cull = false;

    // Drops the mesh data reference.
    void ReleaseMeshData()
    {
        if (meshData != nullptr)
            meshData->Release();
        meshData = nullptr;
    }
    // The canvas bounds from the local bounds through the matrix (the eight
    // corners; an empty box stays empty), then both rectangles and the flat
    // flag.
    void UpdateCanvasBounds()
    {
        canvasMin = Vector3f(INFINITY, INFINITY, INFINITY);
        canvasMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
        if (localMin.x <= localMax.x && localMin.y <= localMax.y && localMin.z <= localMax.z)
        {
            for (int corner = 0; corner < 8; ++corner)
            {
                const Vector3f p((corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                                 (corner & 4) ? localMax.z : localMin.z);
                const Vector3f q = matrix.MultiplyPoint3(p);
                canvasMin = Min(canvasMin, q);
                canvasMax = Max(canvasMax, q);
            }
        }
        UpdateCanvasRectangles();
    }
    // Writes the canvas bounds' two rectangles and the flat flag.
    void UpdateCanvasRectangles()
    {
        canvasRect = Vector4f(canvasMin.x, canvasMin.y, -canvasMax.x, -canvasMax.y);
        negatedCanvasRect = Vector4f(canvasMax.x, canvasMax.y, -canvasMin.x, -canvasMin.y);
        flat = std::fabs(canvasMin.z) <= 0.001f && std::fabs(canvasMax.z) <= 0.001f;
    }
};

// A canvas' records of its elements, in collection order.
struct CanvasRecordSet
{
    ::UI::Canvas* canvas = nullptr;
    // The topmost canvas transform's world-to-local matrix.
    Matrix4x4f rootWorldToLocal = Matrix4x4f::identity;
    // Links in registration order; an unregistered one leaves a null entry
    // until the next rebuild.
    std::vector<CanvasRenderDataLink*> links;
    std::vector<CanvasRenderData> records;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    uint16_t flags = 0;

    CanvasRenderData* GetRecord(const CanvasRenderDataLink& link)
    {
        if (link.owner != this || link.recordIndex < 0 || size_t(link.recordIndex) >= records.size())
            return nullptr;
        return &records[size_t(link.recordIndex)];
    }
};
