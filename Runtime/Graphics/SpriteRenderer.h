// SpriteRenderer (ClassID 212, final): the scene component that draws one
// Sprite at its game object's transform. It is a Renderer of type 3 and a
// SpriteUser of its sprite: the sprite tells it when its render data changes
// or it goes away. It tints with a colour, flips on X and Y, interacts with
// sprite masks through a stencil state, keeps its local bounds, fills render
// nodes, tells 2D colliders on its game object when its tiling changes
// ("OnSpriteTilingPropertyChange"), and lets animation clips swap its sprite
// ("m_Sprite", custom binding 23).
//
// In sliced and tiled draw modes it draws a render data of its own sized by
// m_Size; while the nine-slice generator is not part of the engine, that
// mesh is one quad stretched over m_Size.
//
// Main thread.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class RenderNodeQueue;
struct DeviceStencilState;
struct GfxStencilState;
struct RenderNodeRequest;

// What the renderer sends to 2D colliders with "OnSpriteTilingPropertyChange"
// and what they compare.
struct SpriteTilingProperty
{
    // The sprite's border divided by its pixels per unit.
    Vector4f border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f pivot = Vector2f(0.0f, 0.0f);
    // The sprite's rectangle size in units.
    Vector2f oldSize = Vector2f(0.0f, 0.0f);
    Vector2f newSize = Vector2f(0.0f, 0.0f);
    int32_t drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;

    // Float by float on the vectors; the thresholds within 1e-6.
    bool Equals(const SpriteTilingProperty& other) const;
};

// The per-node data of a sprite node, 40 bytes in the node queue's pages:
// the buffer set and mesh with one reference each held by the node.
struct SpriteRenderNodeData
{
    MeshGPUData* buffers;
    MeshSharedData* mesh;
    ColorRGBAf color;
    uint8_t flipX;
    uint8_t flipY;
    uint8_t padding[2];
    uint32_t maskInteraction;
};
static_assert(sizeof(SpriteRenderNodeData) == 40, "40 bytes a sprite node");

// Drops the node data's mesh and buffer-set references (each freed at count
// 0). Any thread that cleans the queue.
void CleanupSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex);

// The device stencil state of a mask interaction: 0 the plain state, 1
// visible inside a mask (comparison 4), 2 visible outside (comparison 5);
// null for other values. The description alone, for the device to create.
bool GetSpriteMaskStencilDescription(int32_t interaction, GfxStencilState& out);
// The renderer module's three states (made when the engine's graphics are
// up), or null.
const DeviceStencilState* GetSpriteMaskStencilState(int32_t interaction);

class SpriteRenderer final : public Renderer, public SpriteUser
{
    DOROD_DECLARE_OBJECT(SpriteRenderer, Renderer)
    DOROD_DECLARE_SERIALIZE(SpriteRenderer)
public:
    enum DrawMode : int32_t
    {
        kDrawModeSimple = 0,
        kDrawModeSliced = 1,
        kDrawModeTiled = 2,
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1. White, no
    // flips, no mask interaction, no shadows, an own render data in the
    // sliced registry, zero local bounds.
    SpriteRenderer(MemLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // ---- Object operations -------------------------------------------------
    void Reset() override;
    // One default 2D material, simple draw mode, m_Size from the sprite.
    void ResetFromSiblings() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;

    // ---- SpriteUser --------------------------------------------------------
    void SpriteDestroyed() override { ClearCachedSprite(); }
    void SpriteDataChanged() override { OnSpriteChanged(); }
    void RefreshSprite(bool updateBounds) override;

    // ---- Renderer ----------------------------------------------------------
    // Fills one render node; -1 (with the warning) for two or more
    // materials, and -1 without a drawable render data.
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    int32_t AddAsRenderNode(RenderNodeRequest& request);
    InstanceID GetStaticBatchMeshID() const override;

    // ---- Sprite ------------------------------------------------------------
    // The sprite drawn; resolving it may load it. The object model reads it.
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // Nothing when equal to the current sprite; a first sprite sets m_Size
    // to its size in units.
    void SetSprite(InstanceID sprite);
    void SetSprite(PPtr<Sprite> sprite) { SetSprite(sprite.GetInstanceID()); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    void ClearCachedSprite() { m_CachedSprite = nullptr; }
    void OnSpriteChanged();

    // ---- Settings ------------------------------------------------------------
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Stored only: the colour reaches the vertices when the node is drawn.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX != 0; }
    bool GetFlipY() const { return m_FlipY != 0; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    int32_t GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(int32_t mode);
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t interaction);
    int32_t GetSpriteTileMode() const { return m_SpriteTileMode; }
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned != 0; }

    // ---- Derived data ------------------------------------------------------
    // Per-renderer shader properties: "_MainTex", "_MainTex_TexelSize",
    // "_MaskInteractionEnabled".
    void UpdateMaterialProperties();
    // The own render data, bounds and the tiling message; with
    // adjustTransform the world size is kept across a draw-mode change.
    void UpdateRenderData(bool adjustTransform);
    // Local bounds for a draw mode; the zero box without a sprite.
    AABB GetSpriteBounds(int32_t drawMode) const;
    void GetSpriteTilingProperty(SpriteTilingProperty& out) const;
    // The render data node preparation draws: the sprite's, or the own one
    // in sliced and tiled modes once it holds a mesh; null without a sprite.
    SpriteRenderData* GetRenderDataToDraw();
    // checkOnly (jobs): whether the data is ready; otherwise prepares and
    // uploads on the main thread.
    bool PrepareRenderData(bool checkOnly);
    SpriteRenderData& GetOwnRenderData() { return *m_OwnRenderData; }

    // The registry of every live renderer's own render data.
    static size_t GetSlicedRenderDataCount();
    // Adds rd, warning "Attempt to insert 9Slice RenderData twice" when it is
    // there already (it is then not added again).
    static void AddSlicedRenderData(SpriteRenderData* rd);
    static void RemoveSlicedRenderData(SpriteRenderData* rd);
    // The graphics device's clean-up: every own render data loses its GPU
    // buffers, and the three stencil states go.
    static void InvalidateAllSlicedRenderData();

private:
    // Keeps the world size when the draw mode changed: the local scale is
    // scaled per axis by old extent / new extent; an axis whose old or new
    // extent is 0 or not finite keeps its scale.
    void KeepWorldSize();
    void ReplaceOwnRenderData();
    // The sliced and tiled mesh, written by a job (SlicedSpriteMesh.h).
    void GenerateOwnMesh(Sprite& sprite);
    // Waits for the own mesh's generation job when one is pending.
    void WaitForMeshJob();

    Sprite* m_CachedSprite;
    SpriteUserNode m_UserNode;
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
    uint8_t m_FlipX;
    uint8_t m_FlipY;
    int32_t m_MaskInteraction;
    SpriteRenderData* m_OwnRenderData;
    Vector2f m_Size;
    int32_t m_DrawMode;
    float m_AdaptiveModeThreshold;
    int32_t m_SpriteTileMode;
    int32_t m_PreviousDrawMode;
    uint8_t m_WasSpriteAssigned;
    // The pending generation job of the own mesh; clear when none.
    JobGroupHandle m_MeshJob;
};
