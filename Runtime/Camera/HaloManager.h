// The halos of lights: one record per light whose halo is on, drawn for the
// current camera after the opaque geometry as camera-facing discs, all in
// one draw from geometry written by jobs into the dynamic vertex buffer.
// Records change on the main thread only; the jobs read copies.
#pragma once

#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class CullResults;
class Transform;

struct Halo
{
    Transform* transform = nullptr;
    // Written at draw time.
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f viewPosition = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int32_t handle = 0;
    // 1 shifted left by the light's layer.
    uint32_t layerMask = 1;
};

// One vertex of a halo strip: camera space in mono.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "a halo vertex is 24 bytes");

constexpr int kHaloVertexCount = 21;
constexpr int kHalosPerJobBlock = 64;

// One job's share of the halos: copies, with what the strip needs to know.
struct HaloJobBlock
{
    Halo halos[kHalosPerJobBlock];
    Vector3f cameraPosition;
    int32_t count;
    uint8_t stereo;
    uint8_t linear;
};

class HaloManager
{
public:
    // The new record's handle: 1 for an empty list, else the last record's
    // handle + 1.
    int AddHalo();
    // Sets the four fields of the record of handle; an unknown handle
    // changes nothing.
    void UpdateHalo(int handle, Transform* transform, const ColorRGBA32& color, uint32_t layerMask, float size);
    // Erases the record of handle, keeping the order of the others.
    void RemoveHalo(int handle);
    bool HasHalos(const CullResults& cullResults) const;
    // Draws every halo the current camera sees.
    void RenderHalos(const CullResults& cullResults, ShaderPassContext& context, const Matrix4x4f& worldToCamera);

    const dynamic_array<Halo>& GetHalos() const { return m_Halos; }

private:
    dynamic_array<Halo> m_Halos;
};

// The manager the render manager keeps (null before its initialisation and
// after its shutdown).
HaloManager* GetHaloManager();
void CreateHaloManager();
void DestroyHaloManager();

// Fills blocks (room for ceil(halos / 64)) with the halos of list that are
// at least their size in front of the camera and on a layer of cullingMask,
// positions written; answers the number of blocks used.
int CullHalosIntoBlocks(dynamic_array<Halo>& halos, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                        HaloJobBlock* blocks);

// The colour of a halo whose camera-space depth is z: faded in integer
// lanes between size and twice size in front of the camera.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size);

// The 21 strip vertices of halo with color: around its camera-space position
// in mono, around its world position facing cameraPosition in stereo.
void WriteHaloVertices(const Halo& halo, ColorRGBA32 color, bool stereo, const Vector3f& cameraPosition,
                       HaloVertex* out);
