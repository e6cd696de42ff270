// Sprite (ClassID 213): a named asset that says which rectangle of a 2D
// texture is drawn, where its pivot lies, how many texture pixels make one
// world unit, where its nine-slice border runs, and which mesh and texture
// mapping draw it (its SpriteRenderData). Sprite renderers and other users
// link a node into the sprite's user list to hear when its render data
// changes or the sprite goes away. A sprite may be bound to a sprite atlas
// through its tags: it then takes the atlas's texture mapping and keeps its
// own mesh.
//
// The object model reads the few inline accessors below (the rect
// transform's reset from a sprite) without linking the graphics library.
// Main thread, except IsRenderDataReady.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <utility>
#include <vector>

class Texture2D;

// The mesh a sprite is built with.
enum SpriteMeshType : int32_t
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

// What a sprite tells its users, in this slot order.
class SpriteUser
{
public:
    // The sprite is going away: the user forgets its pointer to it (the
    // sprite unlinks the user's node itself).
    virtual void SpriteDestroyed() = 0;
    // The sprite's render data changed (its atlas binding, for instance).
    virtual void SpriteDataChanged() = 0;
    virtual ~SpriteUser() {}
    // Re-resolves the sprite and relinks the user's node.
    virtual void RefreshSprite(bool updateBounds) = 0;
};

// A node of a sprite's user list; the user owns it. Both links are null while
// it is not linked.
struct SpriteUserNode
{
    SpriteUserNode* next = nullptr;
    SpriteUserNode* previous = nullptr;
    SpriteUser* user = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        next = nullptr;
        previous = nullptr;
    }
};

// The stored reference to a sprite atlas ("PPtr<SpriteAtlas>"): the atlas
// class comes with the atlas manager, so the reference is held as its ID.
struct SpriteAtlasReference
{
    InstanceID id = kInstanceIDNone;

    static const char* GetTypeString() { return "PPtr<SpriteAtlas>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
    DOROD_DECLARE_OBJECT(Sprite, NamedObject)
    DOROD_DECLARE_SERIALIZE(Sprite)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1. An empty
    // rectangle, no offset, border or pivot, 100 pixels per unit, a fresh
    // render data with both flags set, no users, no atlas.
    Sprite(MemLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    // Tells every user the sprite goes away and empties the list, releases
    // the render data and returns the sprite id.
    void CleanupBeforeDestroy() override;
    // Binds to an atlas (unless the mode has bit value 4), then takes a
    // sprite id when it has none.
    void AwakeAfterLoad(int awakeMode) override;

    // Fills the sprite from the texture region rect (pixels) and builds its
    // mesh: the quad, or for the tight mesh type on a texture whose pixels
    // are in memory (rect at least 32 x 32) or a polygon sprite, the traced
    // mesh, which falls back to the quad while no tracer exists. Pixels per
    // unit of 0 or less keeps the current value.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, uint32_t extrude,
                    SpriteMeshType meshType, const Vector4f& border, bool isPolygon, float pixelsPerUnit,
                    float detail);

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }

    // Local bounds of m_Rect in units, relative to the pivot, shifted by
    // translation and mirrored by the flips; z extent 0.1. Inline: the
    // object model reads it.
    AABB GetBounds(const Vector2f& translation = Vector2f(0.0f, 0.0f), bool flipX = false, bool flipY = false) const
    {
        const float ppu = m_PixelsToUnits;
        const float w = m_Rect.width / ppu, h = m_Rect.height / ppu;
        const float ox = m_Offset.x / ppu, oy = m_Offset.y / ppu;
        float left = -w / 2.0f - ox + translation.x, right = w / 2.0f - ox + translation.x;
        float bottom = -h / 2.0f - oy + translation.y, top = h / 2.0f - oy + translation.y;
        if (flipX)
            std::swap(left, right), left = -left, right = -right;
        if (flipY)
            std::swap(bottom, top), bottom = -bottom, top = -top;
        return AABB(Vector3f((left + right) / 2.0f, (bottom + top) / 2.0f, 0.0f),
                    Vector3f((right - left) / 2.0f, (top - bottom) / 2.0f, 0.1f));
    }
    // The lower and upper corners of GetBounds (x, y) with no flip. False,
    // with nothing written, when the pixels-to-units scale is 0 (the bounds
    // would be infinite).
    bool GetBounds(const Vector2f& translation, Vector2f& min, Vector2f& max) const
    {
        if (m_PixelsToUnits == 0.0f)
            return false;
        const AABB bounds = GetBounds(translation);
        min = Vector2f(bounds.GetCenter().x - bounds.GetExtent().x, bounds.GetCenter().y - bounds.GetExtent().y);
        max = Vector2f(bounds.GetCenter().x + bounds.GetExtent().x, bounds.GetCenter().y + bounds.GetExtent().y);
        return true;
    }

    // UV rectangles (x min, y min, x max, y max) of the texture rectangle and
    // of the part inside the nine-slice border, in the texture's device
    // size; (0, 0, 1, 1) when the texture does not resolve.
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;
    // The transparent margins (left, bottom, right, top) the texture
    // rectangle leaves inside m_Rect, in pixels.
    Vector4f GetPadding() const;

    // The render data has GPU buffers and neither dirty flag. Any thread (a
    // render-preparation job) while the main thread changes no sprite.
    bool IsRenderDataReady() const { return m_RD.IsReady(); }
    // Regenerates the UVs when needed and, with upload, the GPU buffers;
    // false when the texture does not resolve.
    bool PrepareRenderData(bool upload);

    // Binds to an atlas (asking the atlas manager with search set) and takes
    // the atlas's texture mapping.
    void ApplyAtlasRenderData(bool search);
    // Called by the atlas manager for each waiting sprite when an atlas with
    // one of its tags registers; the users are told.
    void SetSpriteAtlas(InstanceID atlas);
    InstanceID GetSpriteAtlas() const { return m_SpriteAtlas.id; }
    const std::pair<GUID, int64_t>& GetRenderDataKey() const { return m_RenderDataKey; }
    void SetRenderDataKey(const std::pair<GUID, int64_t>& key) { m_RenderDataKey = key; }
    const dynamic_array<core::string>& GetAtlasTags() const { return m_AtlasTags; }
    void SetAtlasTags(const dynamic_array<core::string>& tags) { m_AtlasTags = tags; }

    // Sets both dirty flags of the render data.
    void MarkRenderDataDirty() { m_RD.SetDirty(); }
    // Marks the render data of every loaded sprite dirty (after the texture
    // resolution of all textures changed).
    static void MarkAllSpritesDirty();

    // ---- Users --------------------------------------------------------------
    // Appends node (the user's own) at the end of the list; a linked node is
    // moved. Users unlink their node themselves (SpriteUserNode::Unlink).
    void AddUser(SpriteUserNode& node);
    // Tells every user, in list order, that the render data changed.
    void NotifyUsersDataChanged();
    size_t GetUserCount() const;

    // The id every render node drawn with this sprite carries; 0 while none
    // is held.
    uint32_t GetSpriteID() const { return m_SpriteID; }

    // ---- Fields -------------------------------------------------------------
    // The rectangle in pixels of the texture.
    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    // How many pixels make one unit of the sprite's local space.
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    // The pivot relative to the centre of the rectangle, in pixels.
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    // The pivot as a fraction of the rectangle.
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Nine-slice border in pixels: x left, y bottom, z right, w top.
    const Vector4f& GetBorder() const { return m_Border; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    const std::vector<dynamic_array<Vector2f>>& GetPhysicsShape() const { return m_PhysicsShape; }
    // Physics outlines in units relative to the pivot: a polygon sprite's
    // mesh boundary (one path per loop), else traced from the pixels under
    // the rect with the alpha tolerance, hole detection, extrude and detail.
    // Without readable pixels out stays as it is.
    void GeneratePhysicsShape(int32_t alphaTolerance, int32_t holeDetection, std::vector<dynamic_array<Vector2f>>& out,
                              int32_t extrude, float detail) const;
    // The same from the given texture (null: the render data's).
    void GeneratePhysicsShape(int32_t alphaTolerance, int32_t holeDetection, std::vector<dynamic_array<Vector2f>>& out,
                              int32_t extrude, float detail, const Texture2D* texture) const;

private:
    // Sends one of the two user notifications to every user in list order;
    // a user may unlink itself while it is told.
    void NotifyUsers(bool destroyed);

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    Vector2f m_Pivot;
    SpriteRenderData m_RD;
    float m_PixelsToUnits;
    uint32_t m_Extrude;
    bool m_IsPolygon;
    SpriteUserNode m_Users;
    std::pair<GUID, int64_t> m_RenderDataKey;
    dynamic_array<core::string> m_AtlasTags;
    SpriteAtlasReference m_SpriteAtlas;
    std::vector<dynamic_array<Vector2f>> m_PhysicsShape;
    uint32_t m_SpriteID;
};
