// Rect, Ray, Plane, IntegerRange and RectOffset's managed logic, against
// values worked out by hand.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/IntegerRange.h"
#include "Managed/DorodEngine/Plane.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace DorodEngine;

namespace
{
using events_test::Utf8;

// A stand-in for the engine's rectangle-offset natives that logs each call.
struct FakeOffset
{
    // Indexed 0 left, 1 right, 2 top, 3 bottom, which is the order of names in SetUp.
    int32_t sides[4];
};
// Each entry ends in a space, so the expected strings in the tests end in one too.
std::string g_Calls;
// The single value behind all the wrappers in these tests; two of them alive at once would share
// their sides.
FakeOffset g_Offset;

// Points the wrapper at the global, so nothing is allocated and Cleanup has nothing to free.
void FakeInit(vo::Vo2ZozObject* self)
{
    g_Calls += "Init ";
    static_cast<RectOffset_o*>(self)->nativeRectOffset = reinterpret_cast<intptr_t>(&g_Offset);
}
// Clears only the wrapper's pointer. The sides in g_Offset keep their values.
void FakeCleanup(vo::Vo2ZozObject* self)
{
    g_Calls += "Cleanup ";
    static_cast<RectOffset_o*>(self)->nativeRectOffset = 0;
}
// Side is a template argument because a registered function is a bare address with no room for
// extra state. Each instantiation gives one side its own address.
template <int Side> int32_t FakeGet(vo::Vo2ZozObject*)
{
    g_Calls += "get" + std::to_string(Side) + " ";
    return g_Offset.sides[Side];
}
template <int Side> void FakeSet(vo::Vo2ZozObject*, int32_t value)
{
    g_Calls += "set" + std::to_string(Side) + " ";
    g_Offset.sides[Side] = value;
}

class RectTest : public ::testing::Test
{
protected:
    // Runs before each test. The trace and the sides are reset at the end, so no test sees calls
    // or values left by an earlier one.
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
        vo::RegisterInternalCall("DorodEngine.RectOffset::Init", reinterpret_cast<void*>(&FakeInit));
        vo::RegisterInternalCall("DorodEngine.RectOffset::Cleanup", reinterpret_cast<void*>(&FakeCleanup));
        const char* names[4] = {"left", "right", "top", "bottom"};
        void* getters[4] = {reinterpret_cast<void*>(&FakeGet<0>), reinterpret_cast<void*>(&FakeGet<1>),
                            reinterpret_cast<void*>(&FakeGet<2>), reinterpret_cast<void*>(&FakeGet<3>)};
        void* setters[4] = {reinterpret_cast<void*>(&FakeSet<0>), reinterpret_cast<void*>(&FakeSet<1>),
                            reinterpret_cast<void*>(&FakeSet<2>), reinterpret_cast<void*>(&FakeSet<3>)};
        // names, getters and setters are matched by index alone: entry 2 ties "top" to FakeGet<2>
        // and FakeSet<2>. Reordering one array without the others would cross the sides.
        for (int i = 0; i < 4; ++i)
        {
            vo::RegisterInternalCall(("DorodEngine.RectOffset::get_" + std::string(names[i])).c_str(), getters[i]);
            vo::RegisterInternalCall(("DorodEngine.RectOffset::set_" + std::string(names[i])).c_str(), setters[i]);
        }
        g_Calls.clear();
        std::memset(&g_Offset, 0, sizeof(g_Offset));
    }
};


// Equals takes a managed object, so a rectangle must be boxed with its class before it can be
// passed.
vo::Vo2ZozObject* Boxed(Rect_v value)
{
    return vo::Box(Rect_v::vo_Class(), &value);
}

::testing::AssertionResult SameRect(Rect_v expected, Rect_v actual)
{
    // Compares with plain float equality, so the expected numbers must be exact. A NaN field would
    // never match, while 0 and -0 would.
    if (expected.m_XMin == actual.m_XMin && expected.m_YMin == actual.m_YMin && expected.m_Width == actual.m_Width &&
        expected.m_Height == actual.m_Height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.m_XMin << ", " << actual.m_YMin << ", "
                                         << actual.m_Width << ", " << actual.m_Height << ")";
}

TEST_F(RectTest, EdgesMoveOneSideOnly)
{
    // The far edges are 10 + 30 = 40 and 20 + 40 = 60; the centre is 10 + 15 = 25 and 20 + 20 =
    // 40.
    Rect_v r = MakeRect(10, 20, 30, 40);
    EXPECT_EQ(40.0f, r.get_xMax());
    EXPECT_EQ(60.0f, r.get_yMax());
    Vector2_v center = r.get_center();
    EXPECT_EQ(25.0f, center.x);
    EXPECT_EQ(40.0f, center.y);
    EXPECT_EQ(40.0f, r.get_max().x);
    EXPECT_EQ(20.0f, r.get_min().y);
    EXPECT_EQ(30.0f, r.get_size().x);

    // The steps from here on build on each other, each starting from the rectangle the last one
    // left. Here the width becomes 40 - 15 = 25.
    r.set_xMin(15); // the right edge stays at 40
    EXPECT_TRUE(SameRect(MakeRect(15, 20, 25, 40), r));
    // The top edge stays at 60, so the height is 60 - 70 = -10.
    r.set_yMin(70); // past the top edge: the height turns negative
    EXPECT_TRUE(SameRect(MakeRect(15, 70, 25, -10), r));
    r.set_xMax(5); // the left edge stays at 15
    EXPECT_TRUE(SameRect(MakeRect(15, 70, -10, -10), r));
    // The height is measured from yMin, 100 - 70 = 30, so it turns positive again.
    r.set_yMax(100);
    EXPECT_TRUE(SameRect(MakeRect(15, 70, -10, 30), r));

    // The first vector is the position and the second the size, not a second corner.
    Rect_v fromVectors;
    fromVectors.Constructor(MakeVector2(1, 2), MakeVector2(3, 4));
    EXPECT_TRUE(SameRect(MakeRect(1, 2, 3, 4), fromVectors));
}

TEST_F(RectTest, ContainsTakesTheMinimumEdgesOnly)
{
    Rect_v r = MakeRect(0, 0, 10, 5);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Inside means 0 <= x < 10 and 0 <= y < 5, so (0, 0) counts while (10, 0) and (0, 5) don't.
    const Case cases[] = {{0, 0, true},    {9.999f, 4.999f, true}, {10, 0, false},   {0, 5, false},
                          {-0.001f, 1, false}, {5, 2.5f, true},    {5, -1e-7f, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.inside, r.Contains(MakeVector2(c.x, c.y))) << c.x << ", " << c.y;
        // The huge z shows that the three-component form ignores depth.
        EXPECT_EQ(c.inside, r.Contains(MakeVector3(c.x, c.y, 1e9f))) << c.x << ", " << c.y;
    }
    // A negative width covers nothing.
    Rect_v inverted = MakeRect(10, 0, -10, 5);
    // x = 5 would have to be at least 10 and below 10 - 10 = 0, which no number can be.
    EXPECT_FALSE(inverted.Contains(MakeVector2(5, 2)));
}

TEST_F(RectTest, OverlapsIsStrictAndOrdersOnlyWhenAsked)
{
    Rect_v r = MakeRect(0, 0, 10, 10);
    struct Case
    {
        Rect_v other;
        bool overlaps;
    };
    const Case cases[] = {
        {MakeRect(5, 5, 10, 10), true},   {MakeRect(10, 0, 5, 5), false}, // shares the right edge
        {MakeRect(-5, 0, 5, 5), false},   {MakeRect(0, 10, 5, 5), false}, // left edge, top edge
        {MakeRect(0, -5, 5, 5), false},   {MakeRect(2, 2, 1, 1), true},   // bottom edge, inside
        {MakeRect(-1, -1, 12, 12), true},
    };
    for (Case c : cases)
    {
        EXPECT_EQ(c.overlaps, r.Overlaps(c.other)) << c.other.m_XMin << ", " << c.other.m_YMin;
        // Swapping the two rectangles must not change the answer.
        EXPECT_EQ(c.overlaps, c.other.Overlaps(r));
    }

    // (15, 0) with width -10 covers 5..15 once ordered.
    Rect_v inverted = MakeRect(15, 0, -10, 5);
    // Taken as it stands, the rectangle starts at 15, beyond the right edge at 10, so it misses.
    // Ordered to 5..15 it shares 5..10 with r.
    EXPECT_FALSE(r.Overlaps(inverted, false));
    EXPECT_TRUE(r.Overlaps(inverted, true));
    // The flag orders the receiver as well as the argument.
    EXPECT_TRUE(inverted.Overlaps(r, true));

    // The minimum moves to 10 - 4 = 6 and the width becomes 4, so the same span is covered. In the
    // next line y moves to 4 - 7 = -3 in the same way.
    EXPECT_TRUE(SameRect(MakeRect(6, 0, 4, 5), Rect_v::SortedMinMax(MakeRect(10, 0, -4, 5))));
    EXPECT_TRUE(SameRect(MakeRect(1, -3, 2, 7), Rect_v::SortedMinMax(MakeRect(1, 4, 2, -7))));
    EXPECT_TRUE(SameRect(MakeRect(1, 2, 3, 4), Rect_v::SortedMinMax(MakeRect(1, 2, 3, 4))));
}

TEST_F(RectTest, EqualityHashAndText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Rect_v a = MakeRect(1, 2, 3, 4);
    Rect_v withNan = MakeRect(1, nan, 3, 4);
    EXPECT_TRUE(Rect_v::op_Equality(a, MakeRect(1, 2, 3, 4)));
    // 4.0000005f rounds to the float next above 4, the smallest difference there can be in that
    // direction.
    EXPECT_FALSE(Rect_v::op_Equality(a, MakeRect(1, 2, 3, 4.0000005f))); // exact, not approximate
    // The operators follow float comparison, where NaN differs from itself, but Equals below
    // treats two NaN fields as equal.
    EXPECT_FALSE(Rect_v::op_Equality(withNan, withNan));
    EXPECT_TRUE(Rect_v::op_Inequality(withNan, withNan));
    EXPECT_TRUE(withNan.Equals(Boxed(withNan)));
    EXPECT_FALSE(a.Equals(Boxed(withNan)));
    EXPECT_FALSE(a.Equals(nullptr));
    Vector4_v sameBytes = MakeVector4(1, 2, 3, 4);
    // The same four floats in a box of another class are not equal, so the class is checked and
    // not just the contents.
    EXPECT_FALSE(a.Equals(vo::Box(Vector4_v::vo_Class(), &sameBytes)));

    // h(x) ^ h(width) << 2 ^ h(y) >> 2 ^ h(height) >> 1, worked out by hand:
    // 0x3F800000 ^ (0x40400000 << 2 = 0x01000000) ^ (0x40000000 >> 2 =
    // 0x10000000) ^ (0x40800000 >> 1 = 0x20400000).
    EXPECT_EQ(static_cast<int32_t>(0x3F800000u ^ 0x01000000u ^ 0x10000000u ^ 0x20400000u), a.GetHashCode());
    Rect_v zeros = MakeRect(0, 0, 0, 0);
    // -0.0f has its sign bit set, so its bits differ from those of 0.0f. Since Equals accepts the
    // pair, the hash must not depend on that bit.
    Rect_v negativeZeros = MakeRect(-0.0f, -0.0f, -0.0f, -0.0f);
    EXPECT_TRUE(zeros.Equals(Boxed(negativeZeros)));
    EXPECT_EQ(zeros.GetHashCode(), negativeZeros.GetHashCode());
    // Negating the NaN changes its sign bit; values that Equals accepts must still hash alike.
    Rect_v otherNan = MakeRect(1, -nan, 3, 4);
    EXPECT_TRUE(withNan.Equals(Boxed(otherNan)));
    EXPECT_EQ(withNan.GetHashCode(), otherNan.GetHashCode());

    EXPECT_EQ("(x:1.00, y:2.00, width:3.00, height:4.00)", Utf8(a.ToString()));
}

TEST_F(RectTest, RayNormalisesItsDirection)
{
    Ray_v ray = MakeRay(MakeVector3(1, 2, 3), MakeVector3(0, 0, 10));
    EXPECT_EQ(1.0f, ray.get_direction().z);
    EXPECT_EQ(2.0f, ray.get_origin().y);
    // The direction is now (0, 0, 1), so a distance of -4 goes behind the origin: z = 3 - 4 = -1,
    // with x unchanged.
    Vector3_v p = ray.GetPoint(-4);
    EXPECT_EQ(-1.0f, p.z);
    EXPECT_EQ(1.0f, p.x);
    // Too short to normalise: the direction is zero and every point the origin.
    Ray_v stuck = MakeRay(MakeVector3(1, 2, 3), MakeVector3(1e-6f, 0, 0));
    EXPECT_EQ(0.0f, stuck.get_direction().x);
    EXPECT_EQ(1.0f, stuck.GetPoint(100).x);
    EXPECT_EQ("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)", Utf8(ray.ToString()));
}

TEST_F(RectTest, PlaneRaycastFindsTheEntryDistance)
{
    // The normal is stored unit length whatever its given length.
    Plane_v floor = MakePlane(MakeVector3(0, 5, 0), MakeVector3(7, 2, -3));
    EXPECT_EQ(1.0f, floor.m_Normal.y);
    // The distance is minus the dot product of the unit normal and the given point: -(1 * 2) = -2.
    EXPECT_EQ(-2.0f, floor.m_Distance);

    float enter = -1;
    // In front: from y = 5 down to y = 2 is 3.
    EXPECT_TRUE(floor.Raycast(MakeRay(MakeVector3(0, 5, 0), MakeVector3(0, -1, 0)), &enter));
    // The origin is 5 - 2 = 3 above the plane and the ray approaches at 1 per unit, so 3 / 1 = 3.
    EXPECT_EQ(3.0f, enter);
    // Behind the origin: false, but the negative distance is still given.
    EXPECT_FALSE(floor.Raycast(MakeRay(MakeVector3(0, 5, 0), MakeVector3(0, 1, 0)), &enter));
    EXPECT_EQ(-3.0f, enter);
    // Parallel: false with 0.
    enter = -1;
    // enter was reset to -1 so that the 0 below proves the call wrote it.
    EXPECT_FALSE(floor.Raycast(MakeRay(MakeVector3(0, 5, 0), MakeVector3(1, 0, 0)), &enter));
    EXPECT_EQ(0.0f, enter);
    // Nearly parallel still counts as parallel below Approximately's floor.
    enter = -1;
    Ray_v grazing = MakeRay(MakeVector3(0, 5, 0), MakeVector3(1, 0, 0));
    // Written into the field directly, so that the constructor's normalising can't alter it. The
    // value is below the smallest normal float but isn't zero, so a plain test against 0 would not
    // catch it.
    grazing.m_Direction.y = -1e-40f;
    EXPECT_FALSE(floor.Raycast(grazing, &enter));
    EXPECT_EQ(0.0f, enter);
    // A zero normal makes every ray parallel.
    Plane_v degenerate = MakePlane(MakeVector3(0, 0, 0), MakeVector3(1, 1, 1));
    EXPECT_FALSE(degenerate.Raycast(MakeRay(MakeVector3(0, 0, 0), MakeVector3(0, 1, 0)), &enter));

    EXPECT_EQ("(normal:(0.0, 1.0, 0.0), distance:-2.0)", Utf8(floor.ToString()));
}

TEST_F(RectTest, IntegerRangeEndWraps)
{
    // The end is start plus length, 5 + 7 = 12.
    IntegerRange_v range{5, 7};
    EXPECT_EQ(12, range.get_end());
    // INT_MAX + 1 must wrap round to INT_MIN instead of being clamped.
    IntegerRange_v edge{INT_MAX, 1};
    EXPECT_EQ(INT_MIN, edge.get_end());
}

TEST_F(RectTest, RectOffsetOwnsOrBorrowsItsNativeValue)
{
    RectOffset_o* owned = static_cast<RectOffset_o*>(vo::ObjectNewChecked(RectOffset_o::vo_Class()));
    owned->Constructor(1, 2, 3, 4);
    // Init has to come before any setter, and the sides follow in the order left, right, top,
    // bottom.
    EXPECT_EQ("Init set0 set1 set2 set3 ", g_Calls);
    EXPECT_EQ(4, g_Offset.sides[3]);
    g_Calls.clear();
    EXPECT_EQ("RectOffset (l:1 r:2 t:3 b:4)", Utf8(owned->ToString()));
    EXPECT_EQ("get0 get1 get2 get3 ", g_Calls);
    g_Calls.clear();
    // Called directly, so the check doesn't depend on when a collection runs.
    owned->Finalize();
    EXPECT_EQ("Cleanup ", g_Calls);

    // A style's offset borrows the style's native value: nothing created,
    // nothing released.
    g_Calls.clear();
    // A plain object can play the style, because the wrapper only stores the reference and tests
    // it for null.
    vo::Vo2ZozObject* style = vo::ObjectNewChecked(vo::corlib::Object());
    RectOffset_o* borrowed = static_cast<RectOffset_o*>(vo::ObjectNewChecked(RectOffset_o::vo_Class()));
    borrowed->Constructor(style, reinterpret_cast<intptr_t>(&g_Offset));
    EXPECT_EQ(style, borrowed->ownerStyle);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&g_Offset), borrowed->nativeRectOffset);
    borrowed->Finalize();
    // An empty trace shows that neither the constructor nor the finaliser reached a native
    // function.
    EXPECT_EQ("", g_Calls);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&g_Offset), borrowed->nativeRectOffset);
}
} // namespace
