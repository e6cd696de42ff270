/*
 * Checks the clip stack without a device: nesting, mouse and delta conversion, error reports, and
 * the projection and clip texture matrices. Each test begins a pass with BeginOnGUI, which puts a
 * base entry on the stack, then pushes areas and compares the results with hand-worked numbers or
 * with a double-precision glm reference. The stack rewrites the event it is given as areas and
 * matrices change, so the same event has to be passed through the whole pass. One test records
 * paintings through the global hook and takes it out again at its end.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/Testing/LogCapture.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// glm indexes by column and then row, while Get takes the row first. Without the swap the matrix
// would be transposed and its translation would end up in the bottom row.
Matrix4x4f GUIClipTestFromGlm(const glm::dmat4& m)
{
    Matrix4x4f result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.Get(r, c) = float(m[c][r]);
    return result;
}

GUIEvent GUIClipTestEvent(int32_t type, Vector2f mouse, Vector2f delta = Vector2f(0.0f, 0.0f))
{
    GUIEvent event(0);
    event.SetType(type);
    event.mousePosition = mouse;
    event.delta = delta;
    return event;
}

// Kept as edges rather than position and size, so intersecting is a plain max of the low edges and
// min of the high ones. An empty intersection shows as x1 <= x0 or y1 <= y0.
struct GUIClipTestRect
{
    double x0, y0, x1, y1;
};

TEST(GUIClipState, NestedAreasAgreeWithABruteForceReferenceUnderRandomMatrices)
{
    // The fixed seed makes each run draw the same sequence, so a failing round can be repeated.
    // Adding or removing a draw changes all the values after it.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> position(-150.0, 250.0);
    std::uniform_real_distribution<double> size(0.0, 300.0);
    std::uniform_real_distribution<double> scroll(-40.0, 40.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int nonEmpty = 0;
    for (int round = 0; round < 200; ++round)
    {
        glm::dmat4 m(1.0);
        m = glm::translate(m, glm::dvec3(position(random), position(random), 0.0));
        m = glm::rotate(m, unit(random) * 6.0, glm::dvec3(0.0, 0.0, 1.0));
        // Both scales lie between 0.5 and 2.5 and z stays 1, so the matrix can be inverted;
        // SetMatrix would ignore one that cannot.
        m = glm::scale(m, glm::dvec3(0.5 + unit(random) * 2.0, 0.5 + unit(random) * 2.0, 1.0));
        const glm::dmat4 inverse = glm::inverse(m);
        const glm::dvec2 absoluteMouse(position(random), position(random));

        GUIClipState clip;
        GUIEvent event = GUIClipTestEvent(kGUIEventMouseDown, Vector2f(float(absoluteMouse.x), float(absoluteMouse.y)));
        clip.BeginOnGUI(event);
        // The matrix must follow BeginOnGUI, which starts each pass from the identity.
        clip.SetMatrix(event, GUIClipTestFromGlm(m));

        // The reference: each area's unclipped rectangle in pre-matrix screen
        // units, its local origin, and the intersection of every enclosing one.
        GUIClipTestRect visible = {-1e9, -1e9, 1e9, 1e9};
        glm::dvec2 origin(0.0, 0.0);
        // Gives one to four nested areas.
        const int depth = 1 + int(unit(random) * 4.0);
        for (int level = 0; level < depth; ++level)
        {
            const Rectf r(float(position(random)), float(position(random)), float(size(random)), float(size(random)));
            const Vector2f s0(float(scroll(random)), float(scroll(random)));
            // Push takes the scroll by reference and can change it when an area is cut off, so it
            // gets a copy and the reference goes on with the value drawn.
            Vector2f s = s0;
            clip.Push(event, r, s, Vector2f(0.0f, 0.0f));
            // With the origin at (0, 0), an area at (50, 20) scrolled by (5, 0) has its corner at
            // (50, 20) and hands (55, 20) on as the next origin. A child at (10, 10) then starts
            // at (65, 30). Scroll moves the contents, not the area's own edges.
            const glm::dvec2 areaMin = origin + glm::dvec2(r.x, r.y);
            visible = {std::max(visible.x0, areaMin.x), std::max(visible.y0, areaMin.y),
                       std::min(visible.x1, areaMin.x + r.width), std::min(visible.y1, areaMin.y + r.height)};
            origin = areaMin + glm::dvec2(s0.x, s0.y);
        }
        // One more than the pushes, for the base entry.
        ASSERT_EQ(clip.GetCount(), size_t(depth + 1));

        const Rectf& v = clip.GetVisibleRect();
        if (visible.x1 > visible.x0 && visible.y1 > visible.y0)
        {
            // Counted so that the check after the loop can prove that enough rounds compared real
            // edges and did not all take the empty branch.
            ++nonEmpty;
            // The reference edges are in screen units before the matrix, while the visible
            // rectangle is local to the innermost area, so the origin is taken off.
            EXPECT_NEAR(v.x, visible.x0 - origin.x, 1e-3) << round;
            EXPECT_NEAR(v.y, visible.y0 - origin.y, 1e-3) << round;
            EXPECT_NEAR(v.x + v.width, visible.x1 - origin.x, 1e-3) << round;
            EXPECT_NEAR(v.y + v.height, visible.y1 - origin.y, 1e-3) << round;
        }
        else
            EXPECT_TRUE(v.width <= 1e-3f || v.height <= 1e-3f) << round;

        // The event's mouse is local to the innermost area.
        const glm::dvec4 unmapped = inverse * glm::dvec4(absoluteMouse, 0.0, 1.0);
        EXPECT_NEAR(event.mousePosition.x, unmapped.x - origin.x, 1e-3) << round;
        EXPECT_NEAR(event.mousePosition.y, unmapped.y - origin.y, 1e-3) << round;
        // The left and top edges count as inside, the right and bottom ones do not, so two areas
        // that touch never both claim the mouse.
        const bool inside = unmapped.x >= visible.x0 && unmapped.x < visible.x1 && unmapped.y >= visible.y0 &&
                            unmapped.y < visible.y1;
        EXPECT_EQ(clip.IsMouseInside(), inside) << round;

        // Screen to local and back, and local to screen against glm.
        for (int i = 0; i < 4; ++i)
        {
            // The point may lie well outside the visible rectangle: Clip and Unclip only convert
            // coordinates and do not limit them.
            const Vector2f local(float(position(random)), float(position(random)));
            // The origin is added before the matrix is applied, because areas are nested in units
            // the GUI matrix has not yet transformed.
            const glm::dvec4 screen = m * glm::dvec4(origin + glm::dvec2(local.x, local.y), 0.0, 1.0);
            const Vector2f clipped = clip.Clip(local);
            EXPECT_NEAR(clipped.x, screen.x, 1e-3 * std::max(1.0, std::abs(screen.x)));
            EXPECT_NEAR(clipped.y, screen.y, 1e-3 * std::max(1.0, std::abs(screen.y)));
            // Single precision: 1e-4 relative to the screen coordinates passed through.
            const double magnitude = std::max(1.0, std::abs(screen.x) + std::abs(screen.y));
            const Vector2f back = clip.Unclip(clipped);
            EXPECT_NEAR(back.x, local.x, 1e-4 * magnitude) << round;
            EXPECT_NEAR(back.y, local.y, 1e-4 * magnitude) << round;
        }
        // The expected scale is the mean length of the matrix's x and y columns, which rotation
        // does not change: scales of 2 and 1 give 1.5.
        EXPECT_NEAR(clip.GetTopScale(),
                    (glm::length(glm::dvec3(m[0])) + glm::length(glm::dvec3(m[1]))) * 0.5, 1e-4);

        // Each push is undone before EndOnGUI, which then removes the base entry and leaves the
        // stack empty.
        for (int level = 0; level < depth; ++level)
            clip.Pop(event);
        clip.EndOnGUI(event);
        EXPECT_EQ(clip.GetCount(), 0u);
        // Compared without a tolerance: the event must get back its exact starting position, with
        // no rounding left over from the conversions.
        EXPECT_EQ(event.mousePosition, Vector2f(float(absoluteMouse.x), float(absoluteMouse.y)));
    }
    EXPECT_GT(nonEmpty, 20);
}

TEST(GUIClipState, AWindowPushedPartlyOffTheLeftEdgeKeepsItsContentsInPlace)
{
    GUIClipState clip;
    GUIEvent event = GUIClipTestEvent(kGUIEventRepaint, Vector2f(5.0f, 30.0f));
    clip.BeginOnGUI(event);
    Vector2f screenScroll(0.0f, 0.0f);
    // This area stands for the screen; its left edge at 0 is what cuts the window below.
    clip.Push(event, Rectf(0.0f, 0.0f, 200.0f, 100.0f), screenScroll, Vector2f(0.0f, 0.0f));
    Vector2f scroll(0.0f, 0.0f);
    clip.Push(event, Rectf(-30.0f, 10.0f, 100.0f, 50.0f), scroll, Vector2f(0.0f, 0.0f));
    const GUIClipEntry& top = clip.GetTop();
    // The window spans x from -30 to 70 and is cut at 0, which leaves a width of 100 - 30 = 70.
    // Its y range, 10 to 60, fits and stays whole.
    EXPECT_EQ(top.clippedRect.x, 0.0f);
    EXPECT_EQ(top.clippedRect.y, 10.0f);
    EXPECT_EQ(top.clippedRect.width, 70.0f);
    EXPECT_EQ(top.clippedRect.height, 50.0f);
    // The 30 units cut from the left are moved into the scroll offset, and the caller's variable
    // receives the adjusted value. Without that shift the contents would slide right to the cut
    // edge.
    EXPECT_EQ(scroll, Vector2f(-30.0f, 0.0f));
    EXPECT_EQ(top.scrollOffset, Vector2f(-30.0f, 0.0f));
    EXPECT_EQ(top.globalScrollOffset, Vector2f(-30.0f, 0.0f));
    // The window's (0, 0) is still at screen x -30.
    EXPECT_EQ(clip.Clip(Vector2f(0.0f, 0.0f)), Vector2f(-30.0f, 10.0f));
    // Screen x 5 less the contents' origin at -30 gives 35, and y is 30 - 10 = 20.
    EXPECT_EQ(event.mousePosition, Vector2f(35.0f, 20.0f));
    // The first 30 units of the window are off screen, so the visible part runs from local x 30 to
    // 100.
    EXPECT_EQ(clip.GetVisibleRect().x, 30.0f);
    EXPECT_EQ(clip.GetVisibleRect().width, 70.0f);
}

TEST(GUIClipState, UnbalancedStacksAndBadMatricesAreReportedAndLeaveTheStackUsable)
{
    LogCapture log;
    GUIClipState clip;
    GUIEvent event = GUIClipTestEvent(kGUIEventRepaint, Vector2f(0.0f, 0.0f));
    Vector2f scroll(0.0f, 0.0f);

    // No pass has begun, so there is no base entry to nest in: the push is reported and adds
    // nothing.
    clip.Push(event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(log.Count(LogType_Error, "GUIClip pushing empty stack not allowed."), 1u);
    EXPECT_EQ(clip.GetCount(), 0u);

    clip.BeginOnGUI(event);
    // Only the base entry is on the stack, and Pop refuses to take it, so the count stays at 1.
    clip.Pop(event);
    EXPECT_EQ(log.Count(LogType_Error, "Invalid GUIClip stack popping"), 1u);
    EXPECT_EQ(clip.GetCount(), 1u);

    Matrix4x4f flat;
    // A z scale of 0 makes the determinant 0. The matrix has no inverse, even though its x and y
    // parts look usable for flat drawing.
    flat.SetScale(Vector3f(2.0f, 2.0f, 0.0f));
    clip.SetMatrix(event, flat);
    EXPECT_EQ(log.Count(LogType_Error, "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                       "invertible. Did you scale by 0 on Z-axis?"),
              1u);
    EXPECT_TRUE(CompareApproximately(clip.GetMatrix(), Matrix4x4f().SetIdentity()));

    // One entry left pushed: reported, and the base entry still goes.
    clip.Push(event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll, Vector2f(0.0f, 0.0f));
    clip.EndOnGUI(event);
    EXPECT_EQ(log.Count(LogType_Error, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they "
                                       "are balanced)"),
              1u);
    EXPECT_EQ(clip.GetCount(), 1u);
    // Clearing leaves EndOnGUI no entry to remove, which brings out the opposite report.
    clip.Clear();
    clip.EndOnGUI(event);
    EXPECT_EQ(log.Count(LogType_Error, "GUI Error: You are popping more GUIClips than you are pushing. Make sure they "
                                       "are balanced)"),
              1u);

    // Ignored and used events end their pass without the balance check.
    log.Clear();
    // Each round leaves one push without its pop, which was reported for the repaint above. The
    // count taken afterwards has no filter, so a message of any kind would fail it.
    for (int32_t type : {int32_t(kGUIEventIgnore), int32_t(kGUIEventUsed)})
    {
        GUIEvent quiet = GUIClipTestEvent(type, Vector2f(0.0f, 0.0f));
        clip.BeginOnGUI(quiet);
        clip.Push(quiet, Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll, Vector2f(0.0f, 0.0f));
        clip.EndOnGUI(quiet);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(GUIClipState, ScrollWheelEventsKeepTheirDeltaWhileOtherEventsGetALocalOne)
{
    GUIClipState clip;
    GUIEvent wheel = GUIClipTestEvent(6, Vector2f(50.0f, 50.0f), Vector2f(0.0f, 3.0f));
    clip.BeginOnGUI(wheel);
    Vector2f scroll(0.0f, 0.0f);
    clip.Push(wheel, Rectf(20.0f, 20.0f, 100.0f, 100.0f), scroll, Vector2f(0.0f, 0.0f));
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clip.SetMatrix(wheel, doubled);
    // Converted the way the drag's is below, this delta would have become (0, 1.5).
    EXPECT_EQ(wheel.delta, Vector2f(0.0f, 3.0f));
    clip.Pop(wheel);
    EXPECT_EQ(wheel.delta, Vector2f(0.0f, 3.0f));
    clip.EndOnGUI(wheel);
    EXPECT_EQ(wheel.delta, Vector2f(0.0f, 3.0f));

    // A drag's delta follows the GUI matrix, and is screen-sized again after.
    GUIEvent drag = GUIClipTestEvent(kGUIEventMouseDrag, Vector2f(50.0f, 50.0f), Vector2f(4.0f, 2.0f));
    clip.BeginOnGUI(drag);
    // The pass before left its matrix set: a new pass starts from the identity.
    for (int i = 0; i < 16; ++i)
    {
        // In a 4 x 4 matrix stored as 16 values the diagonal sits at 0, 5, 10 and 15, the
        // multiples of 5. The inverse is checked too, since a stale one would send the mouse to
        // the wrong place.
        EXPECT_EQ(clip.GetMatrix()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(clip.GetInverseMatrix()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(drag.delta, Vector2f(4.0f, 2.0f));
    clip.SetMatrix(drag, doubled);
    // Screen values go through the inverse of the matrix: at scale 2 the delta (4, 2) becomes (2,
    // 1), and the mouse at 50 becomes 25.
    EXPECT_EQ(drag.delta, Vector2f(2.0f, 1.0f));
    EXPECT_EQ(drag.mousePosition, Vector2f(25.0f, 25.0f));
    clip.EndOnGUI(drag);
    EXPECT_EQ(drag.delta, Vector2f(4.0f, 2.0f));
    EXPECT_EQ(drag.mousePosition, Vector2f(50.0f, 50.0f));
}

// Kept at file level because the hook's lambda captures nothing. The entry and matrix in a
// painting are pointers into the clip stack, so the test reads only the other values from these
// copies.
std::vector<GUIClipPainting> g_GUIClipTestPaintings;

TEST(GUIClipState, RepaintsHandTheTopEntryToThePainterAndProjectLocalCoordinatesOntoTheTarget)
{
    g_GUIClipTestPaintings.clear();
    SetGUIClipPaintingHook([](const GUIClipPainting& painting) { g_GUIClipTestPaintings.push_back(painting); });
    GUIClipState clip;
    GUIEvent layout = GUIClipTestEvent(8, Vector2f(0.0f, 0.0f));
    clip.BeginOnGUI(layout);
    // A layout event begins a pass without painting, so the first record below comes from the
    // repaint.
    EXPECT_TRUE(g_GUIClipTestPaintings.empty());
    GUIEvent repaint = GUIClipTestEvent(kGUIEventRepaint, Vector2f(0.0f, 0.0f));
    repaint.displayIndex = 2;
    clip.BeginOnGUI(repaint);
    ASSERT_EQ(g_GUIClipTestPaintings.size(), 1u);
    EXPECT_EQ(g_GUIClipTestPaintings[0].displayIndex, 2);
    EXPECT_EQ(g_GUIClipTestPaintings[0].pixelsPerPoint, 1.0f);

    // The base entry on a 200 × 100 target: local (0, 0) is the top-left
    // corner, (200, 100) the bottom-right.
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    // Local y grows downwards and projected y upwards, so the top-left corner maps to (-1, 1).
    const Matrix4x4f base = ComputeGUIClipProjection(clip.GetTop(), identity, 200.0f, 100.0f, 1.0f);
    const Vector3f topLeft = base.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    const Vector3f bottomRight = base.PerspectiveMultiplyPoint3(Vector3f(200.0f, 100.0f, 0.0f));
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-3f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-3f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-3f);

    // An area at (50, 20): its (0, 0) lands on that pixel (worked by hand:
    // x = 50 / 200 × 2 − 1, y = 1 − 20 / 100 × 2).
    Vector2f scroll(0.0f, 0.0f);
    clip.Push(repaint, Rectf(50.0f, 20.0f, 100.0f, 60.0f), scroll, Vector2f(0.0f, 0.0f));
    ASSERT_EQ(g_GUIClipTestPaintings.size(), 2u);
    const Matrix4x4f area = ComputeGUIClipProjection(clip.GetTop(), identity, 200.0f, 100.0f, 1.0f);
    const Vector3f corner = area.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(corner.x, -0.5f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.6f, 1e-5f);
    // The far corner is at pixel (150, 80): x = 150 / 200 × 2 - 1 = 0.5 and y = 1 - 80 / 100 × 2 =
    // -0.6.
    const Vector3f far = area.PerspectiveMultiplyPoint3(Vector3f(100.0f, 60.0f, 0.0f));
    EXPECT_NEAR(far.x, 0.5f, 1e-5f);
    EXPECT_NEAR(far.y, -0.6f, 1e-5f);
    EXPECT_EQ(g_GUIClipTestPaintings[1].visibleRect.width, 100.0f);
    // The hook is shared by the whole process; left in place, it would go on recording the
    // repaints of later tests.
    SetGUIClipPaintingHook(nullptr);
}

TEST(GUIClipState, TheClipTextureMatrixMapsTheVisibleRectangleInsideTheBorder)
{
    Matrix4x4f m;
    // The rectangle is stretched over the 14 inner texels, 0.875 of the texture: 0.875 / 35 =
    // 0.025 per unit in x and 0.875 / 70 = 0.0125 in y. So x = 10 gives 0.0625 and x = 45 gives
    // 0.0625 + 35 × 0.025 = 0.9375.
    ASSERT_TRUE(ComputeGUIClipTextureMatrix(Rectf(10.0f, 20.0f, 35.0f, 70.0f), m));
    const Vector3f low = m.MultiplyPoint3(Vector3f(10.0f, 20.0f, 0.5f));
    const Vector3f high = m.MultiplyPoint3(Vector3f(45.0f, 90.0f, 0.5f));
    EXPECT_FLOAT_EQ(low.x, 0.0625f);
    EXPECT_FLOAT_EQ(low.y, 0.0625f);
    EXPECT_FLOAT_EQ(high.x, 0.9375f);
    EXPECT_FLOAT_EQ(high.y, 0.9375f);
    EXPECT_EQ(low.z, 1.0f);

    // Empty or non-finite rectangles draw nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The four cases are a zero width, a negative height, a NaN origin and an infinite width. The
    // last two have sizes above zero, so a test for an empty rectangle alone would let them
    // through.
    for (const Rectf& bad : {Rectf(0.0f, 0.0f, 0.0f, 10.0f), Rectf(0.0f, 0.0f, 10.0f, -1.0f),
                             Rectf(nan, 0.0f, 10.0f, 10.0f), Rectf(0.0f, 0.0f, inf, 10.0f)})
        EXPECT_FALSE(ComputeGUIClipTextureMatrix(bad, m));
}
} // namespace
