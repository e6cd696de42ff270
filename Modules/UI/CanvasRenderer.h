// UI::CanvasRenderer (ClassID 222, final): the component of every visible UI
// element. Managed UI code pushes its mesh, materials, textures, colour and
// clip rectangle into it; the renderer keeps them, records what changed in a
// sixteen-bit change mask, and when its canvas asks copies the changed parts
// into its records in that canvas. It draws nothing and stores nothing of its
// own. Main thread.
#pragma once

#include "Modules/UI/CanvasRenderData.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Mesh;
class Object;
class Texture;

namespace UI
{
class Canvas;

// The change bits and the masks of the operations.
enum CanvasRendererChange : uint16_t
{
    kRendererCanvasBoundsStale = 0x001,
    kRendererTransformChanged = 0x002,
    kRendererLocalBoundsChanged = 0x004,
    kRendererMaterialsChanged = 0x008,
    kRendererClippingChanged = 0x010,
    kRendererMeshChanged = 0x020,
    kRendererColourChanged = 0x040,
    kRendererGroupAlphaChanged = 0x080,
    kRendererRecordAttached = 0x100,
    kRendererCullChanged = 0x200,
    kRendererSyncWhileInactive = 0x400,
    kRendererBatchLayoutAffected = 0x800,

    kRendererMaskSetMesh = 0x825,
    kRendererMaskMaterials = 0x808,
    kRendererMaskColour = 0x840,
    kRendererMaskClipping = 0x810,
    kRendererMaskCull = 0xA00,
    kRendererMaskGroupChanged = 0x880,
    kRendererMaskClear = 0xC6D,
    kRendererMaskAwake = 0xC02,
    kRendererMaskMoved = 0x813,
    kRendererMaskAttached = 0xBFF,
};

class CanvasRenderer final : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(CanvasRenderer, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(CanvasRenderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    CanvasRenderer(MemLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    // Class callbacks: the message reactions and the three transform-change
    // systems.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void GameObjectWillBeDestroyed() override;

    // ---- setters; each marks its bits and reports the renderer dirty ----
    void SetColor(const ColorRGBAf& colour);
    const ColorRGBAf& GetColor() const { return m_Colour; }
    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int count);
    void SetPopMaterialCount(int count);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetMaterial(Object* material, int index);
    void SetPopMaterial(Object* material, int index);
    InstanceID GetMaterial(int index) const;
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    TextureID GetAlphaTextureID() const { return m_AlphaTexture; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool IsClipping() const { return m_Clipping; }
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull; }
    void SetHasPopInstruction(bool pop);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    void Clear();

    // ---- queries ----
    // The main record's absolute depth; -1 without one.
    int32_t GetAbsoluteDepth() const;
    // Processes pending transform changes first; then whether the bounds,
    // transform, local bounds or sync-while-inactive bits are set.
    bool HasMoved();
    uint16_t GetChangeMask() const { return m_ChangeMask; }
    Canvas* GetCanvas() const { return m_Canvas; }
    const CanvasRenderDataLink& GetMainLink() const { return m_MainLink; }
    const CanvasRenderDataLink& GetPopLink() const { return m_PopLink; }
    int32_t GetVertexContribution() const { return m_VertexContribution; }

    // ---- the canvas side ----
    // Called by the canvas while it collects its elements.
    void RegisterWithCanvas(Canvas& canvas, bool pop);
    // Writes the changed parts into the records. Inline: canvases sync
    // thousands of elements a frame, most with nothing or only the colour
    // changed.
    void SyncDirtyElement()
    {
        if (m_MainLink.owner == nullptr || m_ChangeMask == 0)
            return;
        // Registered means active in the hierarchy: awake sets it on an
        // active game object and deactivation clears it, so the game object
        // is not asked.
        if (!m_Registered && (m_ChangeMask & kRendererSyncWhileInactive) == 0)
            return;
        if (m_ChangeMask == kRendererMaskColour)
            SyncColourOnly();
        else
            SyncChanges();
        m_ChangeMask = 0;
    }
    // Finds the nearest canvas at or above the game object.
    void FindCanvas();
    // Sets the canvas (none allowed) as a change of canvas does.
    void SetCanvas(Canvas* canvas);
    // Runs the three transform-change handlers for every canvas renderer.
    static void UpdateChangedTransforms();

    // Message reactions.
    void OnCanvasGroupChanged() { MarkChanged(kRendererMaskGroupChanged); }
    void OnCanvasHierarchyChanged();

    // Called by the handlers.
    void OnTransformMoved();
    void OnParentChanged();
    void OnSiblingOrderChanged();

private:
    void MarkChanged(uint16_t mask);
    void SetTransformInterest(bool interested);
    void UpdateCounts();
    void SyncRecord(CanvasRenderData& record, bool pop, uint16_t mask);
    // The most frequent change (fades, tints) touches only the colour: what
    // SyncRecord does for that mask, without its other steps' tests.
    void SyncColourOnly()
    {
        const ColorRGBAf colour = m_Colour;
        SyncColourInto(m_MainLink, colour);
        if (m_PopLink.owner != nullptr)
            SyncColourInto(m_PopLink, colour);
    }
    static void SyncColourInto(const CanvasRenderDataLink& link, const ColorRGBAf& colour)
    {
        CanvasRecordSet* set = link.owner;
        if (CanvasRenderData* record = set->GetRecord(link))
        {
            set->flags |= kCanvasRebuildBatches;
            record->colour = colour;
        }
    }
    // Both records through SyncRecord with the change mask.
    void SyncChanges();
    void ReleaseRecords();
    void SetMaterialAt(std::vector<InstanceID>& materials, Object* material, int index);

    // What every sync reads first sits together, in 56 bytes: the mask, the
    // activity, the main link, the colour and the pop link's owner.
    uint16_t m_ChangeMask;
    bool m_Registered;
    uint8_t m_HasPopInstruction;
    CanvasRenderDataLink m_MainLink;
    ColorRGBAf m_Colour;
    CanvasRenderDataLink m_PopLink;
    MeshSharedData* m_MeshData;
    Vector3f m_LocalMin;
    Vector3f m_LocalMax;
    std::vector<InstanceID> m_Materials;
    std::vector<InstanceID> m_PopMaterials;
    TextureID m_MainTexture;
    TextureID m_AlphaTexture;
    float m_MainTextureSize[4];
    bool m_Format1Texture;
    bool m_Cull;
    bool m_Clipping;
    Rectf m_ClipRect;
    Canvas* m_Canvas;
    int32_t m_VertexContribution;
    int32_t m_IndexContribution;
};

// Asks canvas and its parents to collect their elements again, walking up
// until a canvas that already has records.
void RequestCanvasRecordRebuild(Canvas* canvas);

} // namespace UI
