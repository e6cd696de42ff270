// Everything needed to draw a sprite: its texture (and alpha texture), where
// the sprite lies in that texture, how mesh positions map to texture
// coordinates, a reference-counted mesh with one sub-mesh and a
// reference-counted set of GPU buffers ("Sprite-Mesh-VB", "Sprite-Mesh-IB").
//
// Every Sprite owns one; a sprite renderer in sliced or tiled mode owns
// another for its generated mesh. Changes of geometry or texture mapping set
// both dirty flags; UpdateUVs clears the UV flag and sets the upload flag;
// UploadBuffers clears the upload flag. The record is ready to draw when the
// buffer set exists and both flags are clear.
//
// Main thread, except AcquireMesh and the readiness test, which render-node
// preparation jobs call while the main thread changes no sprite.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/MeshGPUData.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Texture2D;

// Bits of SpriteRenderData::settingsRaw.
enum SpriteRenderDataSettings : uint32_t
{
    kSpriteSettingPacked = 1u << 0,
    // Valid when packed: 0 tight, 1 rectangle.
    kSpriteSettingPackingModeRectangle = 1u << 1,
    kSpriteSettingPackingRotationShift = 2,
    kSpriteSettingPackingRotationMask = 0xFu << 2,
    // 1 traced outline mesh, 0 full rectangle.
    kSpriteSettingMeshTypeTight = 1u << 6,
};

// The channels of every sprite mesh: position and the first texture
// coordinate.
constexpr uint32_t kSpriteMeshChannels = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);

// Resizes data to vertexCount vertices with exactly the position (Float x 3)
// and first texture-coordinate (Float x 2) channels in one stream, adding the
// missing one and removing all others; kept bytes stay. False (logged by the
// allocator) when the buffer cannot be had.
bool SetSpriteVertexCount(MeshSharedData& mesh, uint32_t vertexCount);

class SpriteRenderData
{
public:
    // A new mesh and a new buffer set, both under label 80 ("Sprites") with
    // count 1; both flags set.
    SpriteRenderData();
    // Release.
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Frees the GPU buffers of the buffer set (when this record is their only
    // holder), drops the mesh and buffer-set references. Harmless when done
    // already; the record then holds neither.
    void Release();

    // The texture, resolved through the object registry (which may load it);
    // null when it does not resolve.
    Texture2D* GetTexture() const;

    // The mesh with one more reference for the caller, who drops it with
    // MeshSharedData::Release. Null after Release. Any thread.
    MeshSharedData* AcquireMesh() const;
    // Makes the mesh the record's own first (copy on write), then as
    // AcquireMesh.
    MeshSharedData* AcquireWritableMesh();
    // The mesh for reading; null after Release.
    const MeshSharedData* GetMesh() const { return m_Mesh; }
    MeshGPUData* GetBuffers() const { return m_Buffers; }

    // The full-rectangle quad of rect (pixels) around the pivot offset
    // (pixels from the rect's centre) at pixelsPerUnit; sets uvTransform and
    // both flags. The mesh ends with exactly the quad's sub-mesh.
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit);
    // The tight mesh traced from the texture's alpha under rect; the quad
    // when nothing is traced (no texture, a rect outside it, unreadable
    // pixels, no opaque pixel). outBounds is the traced area in pixels from
    // the area's lower-left corner (the whole rect when nothing is traced).
    // texture, when given, is the record's texture as its owner holds it
    // (one that the registry may not resolve yet, as in a data builder).
    void GenerateTracedMesh(const Rectf& rect, const Vector2f& offset, uint32_t extrude, Rectf& outBounds,
                            bool polygon, float pixelsPerUnit, float detail, const Texture2D* texture = nullptr);
    // Regenerates the texture coordinates when the UV flag is set or force
    // is; nothing when the texture does not resolve (or has no device size
    // yet, which would give infinite coordinates: the flag then stays set).
    void UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    // Rebuilds the GPU buffers from the mesh when the upload flag is set.
    void UploadBuffers();
    // Makes the buffer set its own, frees its GPU buffers, sets both flags.
    void InvalidateBuffers();

    void SetDirty()
    {
        m_UVDirty = true;
        m_UploadDirty = true;
    }
    // The mesh was written with its texture coordinates (a generated sliced
    // or tiled mesh): the UV flag clears and the upload flag is set.
    void MarkUVsGenerated()
    {
        m_UVDirty = false;
        m_UploadDirty = true;
    }
    bool IsUVDirty() const { return m_UVDirty; }
    bool IsUploadDirty() const { return m_UploadDirty; }
    // A buffer set and neither flag: nothing to regenerate or upload. Any
    // thread (a render-preparation job).
    bool IsReady() const { return m_Buffers != nullptr && !m_UVDirty && !m_UploadDirty; }

    uint32_t GetPackingRotation() const
    {
        return (settingsRaw & kSpriteSettingPackingRotationMask) >> kSpriteSettingPackingRotationShift;
    }

    // Whether the mesh read from a file is one this record can draw: position
    // Float x 3 and first texture coordinate Float x 2 only, exactly one
    // sub-mesh inside the index buffer (or an entirely empty mesh), and every
    // index below the vertex count.
    bool IsMeshLayoutValid() const;
    // Replaces the mesh by an empty one of its own (no vertices, indices or
    // sub-meshes) and sets both flags.
    void ClearMesh();

    static const char* GetTypeString() { return "SpriteRenderData"; }
    // Type "SpriteRenderData", version 2; version-1 data (vertices and
    // indices) is converted by the tolerant reader.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    Vector2f atlasRectOffset;
    // x pixels per unit along x, y pivot x in texture pixels, z pixels per
    // unit along y, w pivot y in texture pixels.
    Vector4f uvTransform;
    float downscaleMultiplier;
    uint32_t settingsRaw;

private:
    // Copy on write: a mesh shared with anyone else is replaced by a copy
    // of the record's own (label 80). False when the copy cannot be had.
    bool MakeMeshUnique();
    // A buffer set shared with anyone else is replaced by a new empty one
    // (label 80); its holders keep the old set with its GPU buffers.
    void MakeBuffersUnique();
    void FreeGPUBuffers();

    MeshSharedData* m_Mesh;
    MeshGPUData* m_Buffers;
    bool m_UVDirty;
    bool m_UploadDirty;
    // The last read stored an index buffer of an odd number of bytes.
    bool m_ReadOddIndexBytes;
};
