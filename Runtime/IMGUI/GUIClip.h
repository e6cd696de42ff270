// GUIClipState: the clip stack of one GUIState, from the whole screen down to
// the innermost clip area, with the GUI matrix, the mouse in screen and local
// coordinates and the visible rectangle of the innermost area. On a repaint
// the innermost area is handed to the painting hook, which sets the device's
// projection and the clip texture matrix. Main thread only.
#pragma once

#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstddef>
#include <cstdint>

class GUIState;

struct GUIClipEntry
{
    // The visible part of the area inside its parent, screen units before the
    // GUI matrix.
    Rectf clippedRect;
    // As pushed, in the parent's local coordinates.
    Rectf pushedRect;
    // As pushed, less what was cut off at the left or top.
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
    // The GUI matrix's average axis scale while the entry is the top.
    float scale;
};

// What a repaint hands to the device for the top entry.
struct GUIClipPainting
{
    int32_t displayIndex;
    // The painter sizes its target (the active render texture, else the
    // display) and projects with ComputeGUIClipProjection.
    const GUIClipEntry* entry;
    const Matrix4x4f* guiMatrix;
    float pixelsPerPoint;
    Rectf visibleRect;
};
typedef void (*GUIClipPaintingHook)(const GUIClipPainting& painting);
// Installed by the painting side (the device set-up); without it a repaint
// changes nothing on the device.
void SetGUIClipPaintingHook(GUIClipPaintingHook hook);

// The projection of entry on a target of width × height pixels.
Matrix4x4f ComputeGUIClipProjection(const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, float width, float height,
                                    float pixelsPerPoint);
// The clip texture matrix that maps (x, y) of rect to (0.0625, 0.0625) and
// its far corner to (0.9375, 0.9375). False (matrix untouched) for a
// rectangle that is empty or not finite, which draws nothing.
bool ComputeGUIClipTextureMatrix(const Rectf& rect, Matrix4x4f& matrix);

class GUIClipState
{
public:
    explicit GUIClipState(GUIState* owner = nullptr);

    void BeginOnGUI(GUIEvent& event);
    void EndOnGUI(GUIEvent& event);
    // scrollOffset is adjusted by what the parent cuts off at the left or top.
    void Push(GUIEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset);
    void Pop(GUIEvent& event);
    void SetMatrix(GUIEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }
    // Screen point to the top entry's local coordinates; (0, 0) without an entry.
    Vector2f Unclip(const Vector2f& screenPoint) const;
    // Local point of the top entry back to the screen.
    Vector2f Clip(const Vector2f& localPoint) const;
    float GetTopScale() const { return m_Stack.empty() ? 1.0f : m_Stack.back().scale; }
    void Clear() { m_Stack.clear(); }

    size_t GetCount() const { return m_Stack.size(); }
    const GUIClipEntry& GetTop() const { return m_Stack.back(); }
    const GUIClipEntry& GetEntry(size_t index) const { return m_Stack[index]; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside != 0; }
    void SetMouseInside(bool inside) { m_MouseInside = inside ? 1 : 0; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMouse; }

private:
    void ApplyTop(GUIEvent& event);
    // ApplyTop under the identity matrix, with top's visible part given.
    void ApplyIdentityTop(GUIEvent& event, GUIClipEntry& top, const Rectf& visible);
    // On a repaint, hands top to the painting hook.
    void PaintTop(const GUIEvent& event, const GUIClipEntry& top);
    // p through m, taken as it is while the GUI matrix is the identity (the
    // usual case: the projection then changes nothing).
    Vector2f Project(const Matrix4x4f& m, const Vector2f& p) const;

    dynamic_array<GUIClipEntry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMouse;
    Vector2f m_PreviousAbsoluteMouse;
    Rectf m_VisibleRect;
    Rectf m_ReferenceRect;
    int32_t m_MouseInside;
    bool m_MatrixIsIdentity = true;
    // Both matrices hold exactly the identity that BeginOnGUI sets.
    bool m_MatricesAreReset = true;
    GUIState* m_Owner;
};
