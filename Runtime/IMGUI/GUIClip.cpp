/*
 * Keeps a stack of nested clip areas and derives from its top entry the local mouse, the visible
 * rectangle and what the painting hook receives. A pass runs from BeginOnGUI, which saves the
 * screen mouse and lays down the base entry, through balanced Push and Pop calls, to EndOnGUI,
 * which gives the event its screen mouse back. Push, Pop and SetMatrix finish in ApplyTop, which
 * works from the saved screen mouse, so a pop has nothing to undo. Under an identity GUI matrix a
 * shorter path gives the same results without projecting points.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
GUIClipPaintingHook g_GUIClipPaintingHook = nullptr;

const Rectf kGUIClipReferenceRect(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
// For an event of this type the delta is left as the event carries it; for other types it is
// rewritten as mouse movement in local coordinates.
const int32_t kGUIClipScrollWheel = 6;

// (x / w, y / w) of m × (p, 0, 1); (0, 0) when w is about zero.
Vector2f ProjectGUIClipPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const Vector4f v = m.MultiplyVector4(Vector4f(p.x, p.y, 0.0f, 1.0f));
    // A point with w near zero has no finite image, and dividing would spread infinities into the
    // mouse and the visible rectangle.
    if (std::fabs(v.w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(v.x / v.w, v.y / v.w);
}

void LogGUIClipError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The visible part of top, in its local coordinates, from the extent of the
// reference area as seen through the GUI matrix.
Rectf GUIClipVisibleRect(const GUIClipEntry& top, float minX, float maxX, float minY, float maxY)
{
    // The origin is where local (0, 0) lies before the GUI matrix. With clippedRect x 8, width 22
    // and scroll -10 it is -2, so the visible part starts at local 10 and ends at 22 + 10 = 32.
    // The extent is moved into the same coordinates before the two are intersected. Without an
    // overlap the width or height comes out negative, which ComputeGUIClipTextureMatrix refuses.
    const float originX = top.clippedRect.x + top.scrollOffset.x;
    const float originY = top.clippedRect.y + top.scrollOffset.y;
    Rectf visible;
    visible.x = std::max(-top.scrollOffset.x, minX - originX);
    visible.width = std::min(maxX - originX, top.clippedRect.width - top.scrollOffset.x) - visible.x;
    visible.y = std::max(-top.scrollOffset.y, minY - originY);
    visible.height = std::min(maxY - originY, top.clippedRect.height - top.scrollOffset.y) - visible.y;
    return visible;
}

// The same under the identity matrix, where the extent is the reference
// area itself.
Rectf GUIClipIdentityVisibleRect(const GUIClipEntry& top, const Rectf& ref)
{
    // Taking the smaller and larger edge keeps the extent in order even for a rectangle of
    // negative size.
    return GUIClipVisibleRect(top, std::min(ref.x, ref.x + ref.width), std::max(ref.x, ref.x + ref.width),
                              std::min(ref.y, ref.y + ref.height), std::max(ref.y, ref.y + ref.height));
}

// The entry every pass begins with: the whole reference area, its local
// origin at the screen's.
const GUIClipEntry kGUIClipBaseEntry = {kGUIClipReferenceRect, kGUIClipReferenceRect, Vector2f(10000.0f, 10000.0f),
                                        Vector2f(0.0f, 0.0f),  Vector2f(0.0f, 0.0f),  1.0f};
} // namespace

void SetGUIClipPaintingHook(GUIClipPaintingHook hook)
{
    // One hook serves all GUIClipState objects: a later call replaces the earlier hook, and null
    // turns painting off.
    g_GUIClipPaintingHook = hook;
}

Matrix4x4f ComputeGUIClipProjection(const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, float width, float height,
                                    float pixelsPerPoint)
{
    // The target size is a divisor here, so neither width nor height may be zero.
    const Vector3f scale(std::max(entry.clippedRect.width, 0.0f) / width,
                         std::max(entry.clippedRect.height, 0.0f) / height, 1.0f);
    const Vector2f p = ProjectGUIClipPoint(
        guiMatrix, Vector2f(entry.clippedRect.x - entry.renderOffset.x, entry.clippedRect.y - entry.renderOffset.y));
    Matrix4x4f placement;
    placement.SetScale(scale);
    placement.SetPosition(Vector3f(scale.x * p.x, scale.y * p.y, 0.0f));
    const Matrix4x4f k = placement * guiMatrix;

    // The local point (-scroll) is the top left corner of the clipped area, and it fixes the left
    // and top of the projection. For clippedRect x 8, width 22, scroll -10 on a target 64 wide,
    // scale is 0.34375, left 3.4375 and right 25.4375. Local x 10 goes to 0.34375 * (10 + 8) =
    // 6.1875, which the projection maps to -0.75, pixel 8. The clipped width cancels out: it is
    // both in the scale and in the span.
    const Vector2f c = ProjectGUIClipPoint(guiMatrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    const float left = scale.x * c.x;
    const float top = scale.y * c.y;
    const float right = left + entry.clippedRect.width / pixelsPerPoint;
    const float bottom = top + entry.clippedRect.height / pixelsPerPoint;
    Matrix4x4f ortho;
    // Bottom is the larger value, so y grows downwards on the target as it does in the GUI.
    ortho.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    return ortho * k;
}

bool ComputeGUIClipTextureMatrix(const Rectf& rect, Matrix4x4f& matrix)
{
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
        !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return false;
    // 0.875 is 14 / 16 and 0.0625 is 1 / 16: the rectangle covers a 16-texel texture less a border
    // of one texel on each side. For x 10 and width 22 the offset is about -0.3352, which sends 10
    // to 0.0625 and 32 to 0.9375.
    const float scaleX = 0.875f / rect.width;
    const float scaleY = 0.875f / rect.height;
    matrix.SetIdentity();
    matrix.Get(0, 0) = scaleX;
    matrix.Get(1, 1) = scaleY;
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(0, 3) = 0.0625f - rect.x * scaleX;
    matrix.Get(1, 3) = 0.0625f - rect.y * scaleY;
    matrix.Get(2, 3) = 1.0f;
    return true;
}

GUIClipState::GUIClipState(GUIState* owner)
    : m_AbsoluteMouse(0.0f, 0.0f), m_PreviousAbsoluteMouse(0.0f, 0.0f), m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f),
      m_ReferenceRect(kGUIClipReferenceRect), m_MouseInside(1), m_Owner(owner)
{
    // The flags start out saying that both matrices are the identity, and BeginOnGUI skips the
    // reset on their word, so the matrices must be set here.
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipState::BeginOnGUI(GUIEvent& event)
{
    m_AbsoluteMouse = event.mousePosition;
    // Kept as a position, not a delta, so that it can be taken through the same clip conversion as
    // the current mouse. EndOnGUI gets the screen delta back by subtracting.
    m_PreviousAbsoluteMouse = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    // Every pass starts from the identity: the two matrices are written again
    // only after SetMatrix changed them.
    if (!m_MatricesAreReset)
    {
        m_Matrix.SetIdentity();
        m_InverseMatrix.SetIdentity();
        m_MatricesAreReset = true;
    }
    m_MatrixIsIdentity = true;
    // The stack keeps its storage between passes: the base entry takes the
    // first slot. A first pass whose reservation fails leaves the size as it
    // was, and push_back reports running out of memory.
    m_Stack.resize_uninitialized(1);
    if (m_Stack.size() == 1)
        m_Stack[0] = kGUIClipBaseEntry;
    else
    {
        m_Stack.clear();
        m_Stack.push_back(kGUIClipBaseEntry);
    }
    m_ReferenceRect = kGUIClipReferenceRect;
    // The base entry's visible part under the identity is the same every pass.
    static const Rectf kBaseVisible = GUIClipIdentityVisibleRect(kGUIClipBaseEntry, kGUIClipReferenceRect);
    // Comes last because it reads the screen mouse and, on a repaint, passes the matrix on to the
    // hook. The base entry's position -10000 and scroll 10000 cancel, so local and screen
    // coordinates agree at this level.
    ApplyIdentityTop(event, m_Stack[0], kBaseVisible);
}

void GUIClipState::EndOnGUI(GUIEvent& event)
{
    const int32_t type = event.GetType();
    // Events that were ignored or used are exempt from the balance check.
    if (type != kGUIEventIgnore && type != kGUIEventUsed)
    {
        if (m_Stack.empty())
        {
            LogGUIClipError("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        if (m_Stack.size() > 1)
            LogGUIClipError("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // Takes off one entry. Surplus entries stay until the next BeginOnGUI cuts the stack back to
    // its base.
    if (!m_Stack.empty())
        m_Stack.pop_back();
    event.mousePosition = m_AbsoluteMouse;
    event.delta = Vector2f(m_AbsoluteMouse.x - m_PreviousAbsoluteMouse.x, m_AbsoluteMouse.y - m_PreviousAbsoluteMouse.y);
}

void GUIClipState::Push(GUIEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset)
{
    if (m_Stack.empty())
    {
        LogGUIClipError("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Stack.back();
    const Rectf& pc = parent.clippedRect;

    // The parent's position plus its scroll turns the pushed rectangle into screen units. In a
    // parent at x 8 without scroll, a pushed x of -10 becomes -2: 10 units are cut off, x becomes
    // 8 and the scroll -10, so the contents stay where they were.
    float x = rect.x + pc.x + parent.scrollOffset.x;
    if (x < pc.x)
    {
        scrollOffset.x += x - pc.x;
        x = pc.x;
    }
    float y = rect.y + pc.y + parent.scrollOffset.y;
    if (y < pc.y)
    {
        scrollOffset.y += y - pc.y;
        y = pc.y;
    }
    // Measured from the uncut rectangle, so a cut at the left also narrows the entry: x -10 and
    // width 32 in that parent end at 30, leaving 30 - 8 = 22. A cut at the right or bottom does
    // not touch the scroll.
    const float right = std::min(rect.x + rect.width + pc.x + parent.scrollOffset.x, pc.x + pc.width);
    const float bottom = std::min(rect.y + rect.height + pc.y + parent.scrollOffset.y, pc.y + pc.height);

    GUIClipEntry entry;
    // An area wholly outside its parent gets size zero instead of a negative one. It is still
    // pushed, so the matching Pop stays balanced.
    entry.clippedRect = Rectf(x, y, std::max(right, x) - x, std::max(bottom, y) - y);
    entry.pushedRect = rect;
    entry.scrollOffset = scrollOffset;
    entry.globalScrollOffset = Vector2f(parent.globalScrollOffset.x + scrollOffset.x,
                                        parent.globalScrollOffset.y + scrollOffset.y);
    entry.renderOffset = Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    entry.scale = 1.0f;
    m_Stack.push_back(entry);
    ApplyTop(event);
}

void GUIClipState::Pop(GUIEvent& event)
{
    // The base entry cannot be popped here; it is left for EndOnGUI to remove.
    if (m_Stack.size() < 2)
    {
        LogGUIClipError("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    ApplyTop(event);
}

void GUIClipState::SetMatrix(GUIEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a matrix that is refused leaves the current pair in place
    // and the two stay each other's inverse.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4_Full(matrix, inverse))
    {
        LogGUIClipError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                        "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    m_MatricesAreReset = false;
    m_MatrixIsIdentity = true;
    // Elements 0, 5, 10 and 15 are the diagonal. The comparison is exact, so a matrix that is
    // merely close to the identity takes the projecting path.
    for (int i = 0; i < 16; ++i)
        m_MatrixIsIdentity = m_MatrixIsIdentity && matrix[i] == (i % 5 == 0 ? 1.0f : 0.0f);
    if (!m_Stack.empty())
        ApplyTop(event);
}

Vector2f GUIClipState::Unclip(const Vector2f& screenPoint) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Stack.back();
    // Undoes Clip in reverse order: first the matrix, then the entry's origin. For an entry with
    // origin (-2, 10) under the identity, screen (8, 10) becomes local (10, 0).
    const Vector2f p = Project(m_InverseMatrix, screenPoint);
    return Vector2f(p.x - top.clippedRect.x - top.scrollOffset.x, p.y - top.clippedRect.y - top.scrollOffset.y);
}

Vector2f GUIClipState::Clip(const Vector2f& localPoint) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Stack.back();
    return Project(m_Matrix, Vector2f(localPoint.x + top.clippedRect.x + top.scrollOffset.x,
                                      localPoint.y + top.clippedRect.y + top.scrollOffset.y));
}

Vector2f GUIClipState::Project(const Matrix4x4f& m, const Vector2f& p) const
{
    return m_MatrixIsIdentity ? p : ProjectGUIClipPoint(m, p);
}

void GUIClipState::ApplyTop(GUIEvent& event)
{
    GUIClipEntry& top = m_Stack.back();
    const Rectf& ref = m_ReferenceRect;
    if (m_MatrixIsIdentity)
    {
        ApplyIdentityTop(event, top, GUIClipIdentityVisibleRect(top, ref));
        return;
    }
    top.scale = (Magnitude(m_Matrix.GetAxisX()) + Magnitude(m_Matrix.GetAxisY())) * 0.5f;

    // The event's mouse is kept in the top entry's local coordinates.
    event.mousePosition = Unclip(m_AbsoluteMouse);
    // Compared before the entry's origin is taken off, since clippedRect is in the units that lie
    // between screen and local.
    const Vector2f mouse = Project(m_InverseMatrix, m_AbsoluteMouse);
    m_MouseInside = top.clippedRect.Contains(mouse) ? 1 : 0;
    if (event.GetType() != kGUIClipScrollWheel)
    {
        // Both positions go through the same entry, so its origin drops out and just the matrix
        // counts: under a scale of 2, a move of 10 on the screen is a delta of 5.
        const Vector2f previous = Unclip(m_PreviousAbsoluteMouse);
        event.delta = Vector2f(event.mousePosition.x - previous.x, event.mousePosition.y - previous.y);
    }

    // The visible part of the top entry: the reference area seen through the
    // GUI matrix, cut to the entry.
    const Vector2f corners[4] = {
        Project(m_InverseMatrix, Vector2f(ref.x, ref.y)),
        Project(m_InverseMatrix, Vector2f(ref.x + ref.width, ref.y)),
        Project(m_InverseMatrix, Vector2f(ref.x, ref.y + ref.height)),
        Project(m_InverseMatrix, Vector2f(ref.x + ref.width, ref.y + ref.height)),
    };
    // A rotation can make any of the four corners the outermost one, so the extent is the bounding
    // box of them all.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2f& c : corners)
    {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    m_VisibleRect = GUIClipVisibleRect(top, minX, maxX, minY, maxY);
    PaintTop(event, top);
}

void GUIClipState::ApplyIdentityTop(GUIEvent& event, GUIClipEntry& top, const Rectf& visible)
{
    // Every point stays as it is: the local mouse is the screen mouse less
    // the entry's position and scroll.
    top.scale = 1.0f;
    event.mousePosition = Vector2f(m_AbsoluteMouse.x - top.clippedRect.x - top.scrollOffset.x,
                                   m_AbsoluteMouse.y - top.clippedRect.y - top.scrollOffset.y);
    m_MouseInside = top.clippedRect.Contains(m_AbsoluteMouse) ? 1 : 0;
    if (event.GetType() != kGUIClipScrollWheel)
    {
        const Vector2f previous(m_PreviousAbsoluteMouse.x - top.clippedRect.x - top.scrollOffset.x,
                                m_PreviousAbsoluteMouse.y - top.clippedRect.y - top.scrollOffset.y);
        event.delta = Vector2f(event.mousePosition.x - previous.x, event.mousePosition.y - previous.y);
    }
    m_VisibleRect = visible;
    // Stays last: the painting takes its visible rectangle from m_VisibleRect, set just above.
    PaintTop(event, top);
}

void GUIClipState::PaintTop(const GUIEvent& event, const GUIClipEntry& top)
{
    if (event.GetType() == kGUIEventRepaint && g_GUIClipPaintingHook != nullptr)
    {
        GUIClipPainting painting;
        painting.displayIndex = event.displayIndex;
        // The entry and the matrix are passed by address and the entry lives in the stack's
        // storage, so the hook must not keep these pointers after it returns.
        painting.entry = &top;
        painting.guiMatrix = &m_Matrix;
        painting.pixelsPerPoint = m_Owner != nullptr ? m_Owner->GetPixelsPerPoint() : 1.0f;
        painting.visibleRect = m_VisibleRect;
        g_GUIClipPaintingHook(painting);
    }
}
