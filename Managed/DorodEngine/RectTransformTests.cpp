// The managed RectTransform operations over natives of this test that keep
// each rect transform's values and compute its rect from a parent size: the
// corner queries and their errors, the offsets' round trips, placing against
// an edge, sizing under a parent that is or is not a rect transform, and the
// re-drive handler changed from several threads.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;

// One rect transform's values as the natives below see them. The defaults describe a 100 by 100
// rect anchored and pivoted at the centre, so a test sets only what differs from that.
struct FakeRectTransform
{
    Vector2_v anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, anchoredPosition{0, 0}, sizeDelta{100, 100}, pivot{0.5f, 0.5f};
    Vector3_v localPosition{0, 0, 0};
    // Feeds only FakeRectTransformGetRect. It is not derived from parent, so a test that needs
    // both sets both.
    Vector2_v parentSize{0, 0};
    vo::Vo2ZozObject* parent = nullptr;
};
// Keyed by the managed object's address. Inserting into a std::map leaves references to other
// entries valid, so a test can hold one while more objects get theirs.
std::map<vo::Vo2ZozObject*, FakeRectTransform> g_FakeRects;
std::atomic<int> g_ReapplyCalls{0};

// The first lookup of an object creates its entry with the defaults, so no object has to be
// registered beforehand.
FakeRectTransform& FakeOf(vo::Vo2ZozObject* self)
{
    return g_FakeRects[self];
}

// Writes x, y, width and height as four floats, with x and y measured from the pivot. A 300 by 200
// parent, anchors 0.25 to 0.75 and 0 to 1, size delta (20, 40) and pivot (0.25, 0.75) give a width
// of 150 + 20 = 170, a height of 200 + 40 = 240, and a corner at (-42.5, -180).
void FakeRectTransformGetRect(vo::Vo2ZozObject* self, void* out)
{
    const FakeRectTransform& f = FakeOf(self);
    const float w = f.parentSize.x * (f.anchorMax.x - f.anchorMin.x) + f.sizeDelta.x;
    const float h = f.parentSize.y * (f.anchorMax.y - f.anchorMin.y) + f.sizeDelta.y;
    float* r = static_cast<float*>(out);
    r[0] = -f.pivot.x * w;
    r[1] = -f.pivot.y * h;
    r[2] = w;
    r[3] = h;
}

// NAME has to be a Vector2_v field of FakeRectTransform. FAKE_RECT_ENTRIES in SetUp builds the
// same function names from it, so both lists must name the same properties.
#define FAKE_RECT_PROPERTY(NAME)                                                                      \
    void FakeGet_##NAME(vo::Vo2ZozObject* self, void* out) { *static_cast<Vector2_v*>(out) = FakeOf(self).NAME; } \
    void FakeSet_##NAME(vo::Vo2ZozObject* self, void* in) { FakeOf(self).NAME = *static_cast<Vector2_v*>(in); }
FAKE_RECT_PROPERTY(anchorMin)
FAKE_RECT_PROPERTY(anchorMax)
FAKE_RECT_PROPERTY(anchoredPosition)
FAKE_RECT_PROPERTY(sizeDelta)
FAKE_RECT_PROPERTY(pivot)
#undef FAKE_RECT_PROPERTY

void FakeGetLocalPosition(vo::Vo2ZozObject* self, void* out)
{
    *static_cast<Vector3_v*>(out) = FakeOf(self).localPosition;
}
void FakeSetLocalPosition(vo::Vo2ZozObject* self, void* in)
{
    FakeOf(self).localPosition = *static_cast<Vector3_v*>(in);
}
vo::Vo2ZozObject* FakeGetParent(vo::Vo2ZozObject* self)
{
    return FakeOf(self).parent;
}
// Each component is its own transform here, so an entry in g_FakeRects serves both roles.
vo::Vo2ZozObject* FakeGetTransform(vo::Vo2ZozObject* self)
{
    return self;
}
// World space: a translation by (100, 200, 0).
void FakeTransformPoint(vo::Vo2ZozObject*, void* in, void* out)
{
    // The input is copied before the output is written, so a caller may pass the same vector for
    // both.
    const Vector3_v p = *static_cast<Vector3_v*>(in);
    *static_cast<Vector3_v*>(out) = Vector3_v{p.x + 100.0f, p.y + 200.0f, p.z};
}

// The delegate needs a managed method to point at, so the counter is reached through a small
// managed class.
VO_MANAGED_CLASS(RectHandlers, vo::Object_o, "RectTransformTests.dll", "Tests", vo::kClassPublic,
    STATIC_METHOD(Public, void, OnReapply, (RectTransform_o*)));
VO_DEFINE_TYPE(RectHandlers_o);
void RectHandlers_o::OnReapply(RectTransform_o*)
{
    ++g_ReapplyCalls;
}

RectTransform_ReapplyDrivenPropertiesHandler_o* MakeReapplyHandler()
{
    // The target is null because OnReapply is static. The handlers made here differ in identity
    // only, with the same method and no target.
    return static_cast<RectTransform_ReapplyDrivenPropertiesHandler_o*>(
        vo::DelegateCreate(RectTransform_ReapplyDrivenPropertiesHandler_o::vo_Class(), nullptr,
                           vo::ClassGetMethod(RectHandlers_o::vo_Class(), "OnReapply", -1)));
}

// Registers the fake natives and starts every test without rect entries or counted calls. The
// tests then reach the values either through the managed methods or directly through FakeOf.
class RectTransformTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        // Each name is the lookup key the managed side uses, parameter types included. A changed
        // signature there needs the same change here, or the fake is no longer found.
        const struct
        {
            const char* name;
            void* native;
        } natives[] = {
            {"DorodEngine.RectTransform::INTERNAL_get_rect(DorodEngine.Rect&)", reinterpret_cast<void*>(&FakeRectTransformGetRect)},
#define FAKE_RECT_ENTRIES(NAME)                                                                                    \
    {"DorodEngine.RectTransform::INTERNAL_get_" #NAME "(DorodEngine.Vector2&)", reinterpret_cast<void*>(&FakeGet_##NAME)}, \
        {"DorodEngine.RectTransform::INTERNAL_set_" #NAME "(DorodEngine.Vector2&)", reinterpret_cast<void*>(&FakeSet_##NAME)},
            FAKE_RECT_ENTRIES(anchorMin) FAKE_RECT_ENTRIES(anchorMax) FAKE_RECT_ENTRIES(anchoredPosition)
                FAKE_RECT_ENTRIES(sizeDelta) FAKE_RECT_ENTRIES(pivot)
#undef FAKE_RECT_ENTRIES
            {"DorodEngine.Transform::INTERNAL_get_localPosition(DorodEngine.Vector3&)",
             reinterpret_cast<void*>(&FakeGetLocalPosition)},
            {"DorodEngine.Transform::INTERNAL_set_localPosition(DorodEngine.Vector3&)",
             reinterpret_cast<void*>(&FakeSetLocalPosition)},
            {"DorodEngine.Transform::get_parentInternal()", reinterpret_cast<void*>(&FakeGetParent)},
            {"DorodEngine.Component::get_transform()", reinterpret_cast<void*>(&FakeGetTransform)},
            {"DorodEngine.Transform::INTERNAL_CALL_TransformPoint(DorodEngine.Transform,DorodEngine.Vector3&,"
             "DorodEngine.Vector3&)",
             reinterpret_cast<void*>(&FakeTransformPoint)},
        };
        for (const auto& n : natives)
            vo::RegisterInternalCall(n.name, n.native);
        // Entries are keyed by address, so one left by an earlier test could otherwise hand its
        // values to a new object at the same address.
        g_FakeRects.clear();
        g_ReapplyCalls = 0;
    }
    // A live object needs a non-null m_CachedPtr. It points at the object itself, and the fakes do
    // not read it. With alive false the field is left alone, which gives the tests a destroyed
    // object.
    template <class T> T* Make(bool alive = true)
    {
        T* o = static_cast<T*>(vo::ObjectNew(T::vo_Class()));
        if (alive)
            o->m_CachedPtr = o;
        return o;
    }
};
} // namespace

TEST_F(RectTransformTest, CornerQueriesFillFourCornersOrLogAndLeaveTheArray)
{
    RectTransform_o* rt = Make<RectTransform_o>();
    FakeOf(rt).sizeDelta = Vector2_v{40, 20};
    FakeOf(rt).pivot = Vector2_v{0, 0};
    auto* six = vo::Array<Vector3_v>::New(6);
    // Two elements more than needed: the marker at index 4 shows that only the first four are
    // written.
    six->Data()[4] = Vector3_v{7, 7, 7};
    rt->GetLocalCornerPoints(six);
    // Clockwise from the lower left: lower left, upper left, upper right, lower right. With the
    // pivot at (0, 0) the local rect starts at the origin.
    const float expected[4][2] = {{0, 0}, {0, 20}, {40, 20}, {40, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(six->Data()[i].x, expected[i][0]) << i;
        EXPECT_EQ(six->Data()[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(six->Data()[4].x, 7.0f);
    // The same array is filled again, now moved by (100, 200). Corner 2 goes from (40, 20) to
    // (140, 220).
    rt->GetWorldCornerPoints(six);
    EXPECT_EQ(six->Data()[2].x, 140.0f);
    EXPECT_EQ(six->Data()[2].y, 220.0f);
    EXPECT_TRUE(TakeLog().empty());

    // One element short: both queries must log and leave the marker at index 0 untouched. The null
    // array must log as well, which makes three entries.
    auto* three = vo::Array<Vector3_v>::New(3);
    three->Data()[0] = Vector3_v{5, 5, 5};
    rt->GetLocalCornerPoints(three);
    rt->GetWorldCornerPoints(three);
    rt->GetLocalCornerPoints(nullptr);
    EXPECT_EQ(three->Data()[0].x, 5.0f);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "GetLocalCornerPoints: the array needs room for 4 corners");
    EXPECT_EQ(log[1].text, "GetWorldCornerPoints: the array needs room for 4 corners");
    EXPECT_EQ(log[0].type, 0);
}

TEST_F(RectTransformTest, OffsetsRoundTripAndTheCurrentOffsetChangesNothing)
{
    RectTransform_o* rt = Make<RectTransform_o>();
    // The natives write to this same entry, so the checks below read what the setters stored.
    FakeRectTransform& f = FakeOf(rt);
    f.parentSize = Vector2_v{300, 200};
    f.anchorMin = Vector2_v{0.25f, 0};
    f.anchorMax = Vector2_v{0.75f, 1};
    f.pivot = Vector2_v{0.25f, 0.75f};
    f.anchoredPosition = Vector2_v{10, -6};
    f.sizeDelta = Vector2_v{20, 40};
    // The lower-left offset is the anchored position less size delta times pivot: (10 - 5, -6 -
    // 30) = (5, -36).
    const Vector2_v minBefore{10 - 20 * 0.25f, -6 - 40 * 0.75f};

    // The current lower-left offset leaves everything as it is.
    rt->set_offsetFromMinAnchor(minBefore);
    EXPECT_EQ(f.sizeDelta.x, 20.0f);
    EXPECT_EQ(f.anchoredPosition.y, -6.0f);

    // The upper-right offset moves from (25, 4) to (50, 12) while the lower left stays at (5,
    // -36). The size delta therefore becomes (45, 48) and the anchored position (5 + 45 * 0.25,
    // -36 + 48 * 0.75) = (16.25, 0).
    rt->set_offsetFromMaxAnchor(Vector2_v{50, 12});
    // The rect's right and top edges, from the rect the natives compute,
    // sit at the new offsets; the lower-left offset did not move.
    EXPECT_FLOAT_EQ(f.anchoredPosition.x + f.sizeDelta.x * 0.75f, 50.0f);
    EXPECT_FLOAT_EQ(f.anchoredPosition.y + f.sizeDelta.y * 0.25f, 12.0f);
    EXPECT_FLOAT_EQ(f.anchoredPosition.x - f.sizeDelta.x * 0.25f, minBefore.x);
    EXPECT_FLOAT_EQ(f.anchoredPosition.y - f.sizeDelta.y * 0.75f, minBefore.y);
    float rect[4];
    FakeRectTransformGetRect(rt, rect);
    // The anchors span half of the 300 wide parent, so the width is 150 + 45 = 195.
    EXPECT_FLOAT_EQ(rect[2], 150.0f + f.sizeDelta.x);

    // The x and y go to the anchored position, the z to the local position.
    rt->set_anchoredPositionWithDepth(Vector3_v{3, 4, 9});
    EXPECT_EQ(f.anchoredPosition.x, 3.0f);
    EXPECT_EQ(f.localPosition.z, 9.0f);
}

TEST_F(RectTransformTest, PlacesAgainstAnEdgeAndSizesUnderItsParent)
{
    RectTransform_o* rt = Make<RectTransform_o>();
    // Against the top edge both vertical anchors become 1. The pivot is 0.5, so the position is
    // -(10 + 50 * 0.5) = -35. The horizontal anchors keep their 0.5.
    rt->PlaceAgainstParentEdge(kRectEdgeTop, 10, 50);
    const FakeRectTransform& f = FakeOf(rt);
    EXPECT_EQ(f.anchorMin.y, 1.0f);
    EXPECT_EQ(f.anchorMax.y, 1.0f);
    EXPECT_EQ(f.sizeDelta.y, 50.0f);
    EXPECT_EQ(f.anchoredPosition.y, -35.0f);
    EXPECT_EQ(f.anchorMin.x, 0.5f);
    // From the left edge the inset counts upwards: 10 + 50 * 0.5 = 35.
    rt->PlaceAgainstParentEdge(kRectEdgeLeft, 10, 50);
    EXPECT_EQ(f.anchorMin.x, 0.0f);
    EXPECT_EQ(f.anchoredPosition.x, 35.0f);

    // A parent that is not a rect transform (or is destroyed) has size zero.
    FakeOf(rt).parent = Make<Transform_o>();
    rt->SetSizeKeepingAnchors(kRectAxisHorizontal, 80);
    EXPECT_EQ(FakeOf(rt).sizeDelta.x, 80.0f);
    RectTransform_o* dead = Make<RectTransform_o>(false);
    FakeOf(rt).parent = dead;
    rt->SetSizeKeepingAnchors(kRectAxisHorizontal, 70);
    EXPECT_EQ(FakeOf(rt).sizeDelta.x, 70.0f);
    RectTransform_o* parent = Make<RectTransform_o>();
    FakeOf(parent).sizeDelta = Vector2_v{200, 100};
    FakeOf(rt).parent = parent;
    FakeOf(rt).anchorMax.x = 0.5f; // anchors 0 .. 0.5 of 200
    // The parent's own rect is 200 wide and the anchors cover half of it, so 150 - 200 * 0.5 = 50
    // is left for the size delta.
    rt->SetSizeKeepingAnchors(kRectAxisHorizontal, 150);
    EXPECT_EQ(FakeOf(rt).sizeDelta.x, 50.0f);
}

TEST_F(RectTransformTest, HandlersAddedAndRemovedFromSeveralThreadsAreNotLost)
{
    EXPECT_STREQ(vo::ClassGetFullName(RectTransform_ReapplyDrivenPropertiesHandler_o::vo_Class()),
                 "DorodEngine.RectTransform/ReapplyDrivenPropertiesHandler");
    RectTransform_o* rt = Make<RectTransform_o>();
    // Sending without a handler must simply do nothing.
    RectTransform_o::SendReapplyDrivenProperties(rt);
    EXPECT_EQ(g_ReapplyCalls.load(), 0);

    // Keep kPerThread even. With 51 each thread would leave 26 handlers, 104 in all, while the
    // expected count below would come to 102.
    constexpr int kThreads = 4, kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            // A thread has to be attached to the runtime before it creates managed objects, and
            // detached before it ends.
            vo::ThreadInfo* thread = vo::ThreadAttach(vo::GetDomain());
            std::vector<RectTransform_ReapplyDrivenPropertiesHandler_o*> mine;
            for (int i = 0; i < kPerThread; ++i)
            {
                mine.push_back(MakeReapplyHandler());
                RectTransform_o::add_onReapplyDrivenProperties(mine.back());
            }
            // Removal starts while other threads may still be adding, so both changes compete for
            // the same handler list.
            for (int i = 0; i < kPerThread / 2; ++i)
                RectTransform_o::remove_onReapplyDrivenProperties(mine[size_t(i)]);
            vo::ThreadDetach(thread);
        });
    // All threads must be done before the event is sent, or the count would depend on timing.
    for (std::thread& t : threads)
        t.join();
    RectTransform_o::SendReapplyDrivenProperties(rt);
    // Four threads leave 25 handlers each, so 100 calls. A lost add would lower the count and a
    // lost removal would raise it.
    EXPECT_EQ(g_ReapplyCalls.load(), kThreads * kPerThread / 2);
}
