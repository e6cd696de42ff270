// Sprite outlines and tight meshes from the alpha of a sprite's texture
// pixels, and the physics outline of polygon sprites from their mesh edges.
// Main thread; generation happens when a sprite is made or a 2D collider
// asks for an outline, never per frame.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <vector>

class MeshSharedData;
class Texture2D;

// The whole-pixel area under rect on a texture of width x height: x0 and
// y0 rounded down, x1 and y1 rounded up and clamped to the texture. False
// (rejected) when the area starts below 0 or ends more than one pixel past
// the texture's far sides.
bool ComputeSpritePixelRect(int32_t width, int32_t height, const Rectf& rect, int32_t& x0, int32_t& y0, int32_t& x1,
                            int32_t& y1);

// What a generation asks of the tracer and how its results are placed.
struct SpriteOutlineSettings
{
    Rectf rect;               // the sprite's rectangle in texture pixels
    Vector2f offset;          // the pivot relative to the rect centre, pixels
    uint32_t alphaThreshold;  // 0 for render meshes, 200 for physics outlines
    bool holeDetection;
    uint32_t extrude;         // the dilation, 1 .. 32 (0 counts as 1)
    bool polygon;             // its inverse snaps the mesh to whole pixels
    float pixelsPerUnit;
    float detail;             // 0 .. 1 keeps more vertices; negative: automatic
};

// The outputs wanted (null: not produced; what is not produced stays as it
// is).
struct SpriteOutlineOutputs
{
    std::vector<dynamic_array<Vector2f>>* outlines = nullptr; // pixels relative to the pivot
    MeshSharedData* mesh = nullptr;                          // positions in units
    Rectf* bounds = nullptr;                                 // pixels in the traced area
    Vector4f* uvTransform = nullptr;
};

// The tracer's dilation for an extrude: 0 gives 1, at most 32.
int32_t SpriteExtrudeToDilation(uint32_t extrude);
// The tracer's reduction for a detail: negative passes (automatic), else
// 1 - min(detail, 1).
float SpriteDetailToReduction(float detail);

// Traces the texture's pixels under the sprite's rect. Nothing happens
// without a texture or for a rect outside it; unreadable pixels log an
// error and write nothing.
void GenerateSpriteOutlines(const Texture2D* texture, const SpriteOutlineSettings& settings,
                            const SpriteOutlineOutputs& outputs);

// The boundary of a triangle list (the edges that only one triangle uses),
// chained into closed loops: one path per loop, each point the (x, y) of a
// loop edge's first vertex. Triangles naming a vertex past vertexCount are
// skipped.
void GenerateOutlineFromMeshEdges(const uint16_t* indices, size_t indexCount, const uint8_t* positions,
                                  uint32_t stride, size_t vertexCount, std::vector<dynamic_array<Vector2f>>& out);
