// UI::RectTransform (ClassID 224, final): the transform of user-interface
// objects.
//
// Besides the local pose it places a rectangle inside the parent's
// rectangle: two anchors as fractions of the parent's rectangle, the pivot's
// offset from the anchors (the anchored position), a size added to the
// anchors' span (the size delta) and a pivot as a fraction of its own
// rectangle. From these it derives the local x and y (z stays free) and a
// cached rectangle in its own space, pivot at the origin. The two stay
// consistent both ways: changing an anchor field moves the transform, and
// moving the transform through the ordinary setters changes the anchored
// position (through its "OnTransformChanged" callback). Rect transform
// children follow their parent's rectangle; they are updated, and told
// "OnRectTransformDimensionsChange", before their parent.
//
// The parent rectangle is the parent's rect when the parent is a rect
// transform, else (0, 0, 0, 0). Main thread only.
#pragma once

#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

namespace UI
{

class RectTransform final : public Transform
{
    DOROD_DECLARE_OBJECT(RectTransform, Transform)
    DOROD_DECLARE_SERIALIZE(RectTransform)
public:
    // Flags answered by RecalculateFromAnchors.
    enum RecalculateFlags
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    // What the scripting bridge installs to call the managed
    // "SendReapplyDrivenProperties" with the rect transform's managed object.
    typedef void (*ReapplyDrivenPropertiesFunction)(RectTransform& rectTransform);

    // Constructed by the class factory (or a subclass) under label: anchors
    // and pivot (0.5, 0.5), anchored position (0, 0), size delta (100, 100),
    // an empty rect marked dirty; the Transform part as a new Transform. Not
    // registered. Main thread, or the loading thread for mode 1.
    RectTransform(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the "m_Position" -> "m_AnchoredPosition"
    // field rename, the "OnTransformChanged" callback and, when the animation
    // module is present, the local z binding (label Animation), which the
    // clean-up frees.
    static void InitializeClass();
    static void CleanupClass();

    // The Transform's awake, then the rect update (with messages only when
    // mode & 0xD is 0), then, for mode 8 or mode & 0xD of 0, the managed
    // reapplication of driven properties. Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    // The Transform's reset, then the anchor fields to their defaults and
    // the rect marked dirty. Main thread.
    void Reset() override;
    // With a SpriteRenderer on the game object: the size delta becomes the
    // sprite's size in units and the pivot the sprite's pivot inside its
    // bounds; a renderer without a sprite gives size delta (1, 1). A sprite
    // whose pixels-to-units is 0 has no size: logged as an error, nothing
    // changes. Without game object or renderer nothing happens. Main thread.
    void ResetFromSiblings() override;
    // Mode 1 (removed) sends "OnRectTransformRemoved" to the game object and
    // all descendants; every mode then reapplies driven properties. Main
    // thread.
    void Deactivate(int deactivateMode) override;
    // After this rect transform took a plain Transform's place: anchors and
    // pivot (0.5, 0.5), size delta (100, 100), rect dirty, then
    // ResetFromSiblings. The anchored position stays as the replacement set
    // it. Main thread.
    void ResetAfterReplacement() override;

    // The rect in own space; recomputed first (without messages) when dirty.
    const Rectf& GetRect();
    bool IsRectDirty() const { return rectDirty != 0; }

    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetAnchoredPosition() const { return m_AnchoredPosition; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }
    // Each stores the value and updates the rect with messages, unless both
    // components equal the stored ones within 10 units in the last place
    // (+0 equals -0), in which case nothing happens. Main thread.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // Stores without any update (used when taking over from a Transform).
    void StoreAnchoredPosition(const Vector2f& value) { m_AnchoredPosition = value; }

    // Without rect: recomputes the local position and the rect from the
    // anchor fields; when the local position moved and notify is set,
    // delivers "OnTransformChanged" (0x101) and queues the block; when the
    // rect changed, updates the rect transform children and, with notify,
    // sends "OnRectTransformDimensionsChange" to the game object. With rect:
    // stores it (nothing when equal) and goes on with the children and the
    // message. Main thread.
    void UpdateRect(bool notify, const Rectf* rect = nullptr);

    // The rect's width and height (recomputed first when dirty) and the
    // world position. Main thread.
    void GetSizeAndWorldPosition(Vector2f& size, Vector3f& worldPosition);
    // Puts the rect back to size and its pivot to worldPosition after the
    // parent chain changed: the size delta and anchored position absorb the
    // difference (the latter through the parent's world-to-local matrix, or
    // the own one for a root). Main thread.
    void RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size, bool notify);

    // The canvas's driven-property hooks; properties are not driven here.
    void SetDriver(Object* driver) { (void)driver; }
    void SetDrivenMask(uint32_t mask) { (void)mask; }
    Object* GetDriver() const { return nullptr; }

    // Calls the installed bridge function when the scripting manager is
    // loaded; nothing otherwise. Main thread.
    void InvokeReapplyDrivenProperties();
    // Installs (null removes) the bridge function. Main thread, start-up.
    static void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);

    // The class's "OnTransformChanged" callback with the change flags: a new
    // parent updates the rect; a pure position change (flags & 0x301 ==
    // 0x01) moves the anchored position to follow the local position (with
    // 0x20 stored without update); anything else is ignored. Main thread.
    void HandleTransformChanged(uint32_t flags);

    // The rect in the parent's space from the anchor fields (the parent's
    // rect recomputed quietly first when it is dirty).
    Rectf CalculateParentSpaceRect();
    // The pivot point of parentSpaceRect, with the current local z.
    Vector3f CalculateLocalPosition(const Rectf& parentSpaceRect) const;
    // Applies the anchor fields: local x, y (quiet setter, block queued) and
    // rect; clears the dirty mark. Answers RecalculateFlags.
    int RecalculateFromAnchors();

private:
    Rectf GetParentRect();

    Rectf rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    uint8_t rectDirty;
};

} // namespace UI
