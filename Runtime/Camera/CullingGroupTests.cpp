// Culling groups against a brute force in double precision over random
// spheres, planes and thresholds (on eight workers), the list's swap-removal,
// the order of the two sends, and handlers that disable or dispose groups
// while their events are sent.
#include "Runtime/Camera/CullingGroup.h"

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
// One call of the send function. The group pointer is for comparison only, since a handler may
// have freed the group before the test looks at it.
struct SentCullingEvents
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
std::vector<SentCullingEvents> g_SentCullingEvents;
std::function<void(CullingGroup&)> g_CullingGroupHandler;

void RecordCullingEvents(CullingGroup& group, CullingGroupEvent* events, int count)
{
    // Copies the events, because the sender's array ends with the call, and records them before
    // the handler runs, because the handler may free the group.
    g_SentCullingEvents.push_back({&group, std::vector<CullingGroupEvent>(events, events + count)});
    if (g_CullingGroupHandler)
        g_CullingGroupHandler(group);
}

constexpr InstanceID kGroupCamera = InstanceID(42);

// Sends go to RecordCullingEvents instead of managed objects, so these tests need no scripting
// objects. The manager is shared between tests, and each test's groups leave its list when they
// are destroyed.
class CullingGroupTest : public ::testing::Test
{
protected:
    // Uses a job system that is already running and otherwise starts one. The flag remembers
    // which, so that the teardown destroys only what this suite started.
    static void SetUpTestSuite()
    {
        if (GetJobScheduler() == nullptr)
        {
            InitializeJobSystem(8);
            s_StartedJobs = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_StartedJobs)
            DestroyJobSystem();
        s_StartedJobs = false;
    }
    void SetUp() override
    {
        CreateCullingGroupManager();
        SetCullingGroupSendEventsFunc(&RecordCullingEvents);
        g_SentCullingEvents.clear();
        g_CullingGroupHandler = nullptr;
    }
    void TearDown() override
    {
        // Cleared because handlers capture locals of the test body by reference, and those are
        // gone by now.
        g_CullingGroupHandler = nullptr;
        SetCullingGroupSendEventsFunc(nullptr);
        // Destroying the groups also takes them off the manager's list, so the next test starts
        // with an empty one.
        m_Groups.clear();
    }
    // The fixture owns the group. Growing m_Groups moves only the owning pointers, so the returned
    // address stays valid until the group is disposed or the list is cleared.
    CullingGroup* MakeGroup(std::vector<CullingGroupSphere> spheres, std::vector<float> thresholds = {},
                            InstanceID camera = kGroupCamera)
    {
        m_Groups.push_back(std::make_unique<CullingGroup>());
        CullingGroup* group = m_Groups.back().get();
        m_Spheres.push_back(std::move(spheres));
        group->SetBoundingSpheres(m_Spheres.back().data(), int(m_Spheres.back().size()));
        group->SetDistanceThresholds(thresholds.data(), int(thresholds.size()));
        group->SetTargetCamera(camera);
        group->SetEnabled(true);
        return group;
    }
    // Frees the group as the managed Dispose does.
    void Dispose(CullingGroup* group)
    {
        // Leaves an empty slot rather than erasing it, so the other entries stay where they are.
        // It may be called from inside the group's own send.
        for (auto& owned : m_Groups)
            if (owned.get() == group)
                owned.reset();
    }
    // Returns after the jobs and both sends are done, so the planes need to live only for the
    // duration of the call, and a temporary vector is enough.
    void Cull(const std::vector<Plane>& planes)
    {
        CullingGroupCullParameters parameters;
        parameters.planes = planes.data();
        parameters.planeCount = int(planes.size());
        CullAndNotifyCullingGroups(*GetCullingGroupManager(), parameters, kGroupCamera, nullptr);
    }

    static bool s_StartedJobs;
    std::vector<std::unique_ptr<CullingGroup>> m_Groups;
    std::vector<std::vector<CullingGroupSphere>> m_Spheres;
};
bool CullingGroupTest::s_StartedJobs = false;

// Everything in front of x = 0 is visible.
const std::vector<Plane> kGroupHalfSpace = {Plane(1, 0, 0, 0)};
} // namespace

TEST_F(CullingGroupTest, StatesMatchABruteForceInDouble)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), radius(0.0f, 5.0f), unit(-1.0f, 1.0f);
    for (int round = 0; round < 6; ++round)
    {
        m_Groups.clear();
        m_Spheres.clear();
        std::vector<Plane> planes;
        for (int p = 0; p < 6; ++p)
        {
            Vector3f n(unit(random), unit(random), unit(random));
            // The small addition keeps the division away from zero. Normals come out slightly
            // shorter than 1, which does not matter here because both calculations use the same
            // plane.
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + 1e-3f;
            planes.push_back(Plane(n.x / length, n.y / length, n.z / length, coordinate(random)));
        }
        // The sizes add up to 1320 with starts at 0, 0, 3, 303 and 1303. Over ceil(1320 / 256) = 6
        // jobs the slices hold 220 spheres, and the one from 220 to 440 crosses from the 300 group
        // into the 1000 group.
        const int sizes[] = {0, 3, 300, 1000, 17};
        for (int g = 0; g < 5; ++g)
        {
            std::vector<CullingGroupSphere> spheres(static_cast<size_t>(sizes[g]));
            for (CullingGroupSphere& s : spheres)
                s = CullingGroupSphere{Vector3f(coordinate(random), coordinate(random), coordinate(random)), radius(random)};
            std::vector<float> thresholds;
            // Groups 1 and 3 get three rising thresholds, each three times the one before; a first
            // value of 100 gives 100, 300 and 900. The others have none and stay in band 0.
            if (g % 2 == 1)
                for (float t = 100.0f + 400.0f * (unit(random) + 1.0f); thresholds.size() < 3; t *= 3.0f)
                    thresholds.push_back(t);
            // The last group targets another camera, so its spheres must come out invisible
            // whatever the planes say.
            CullingGroup* group = MakeGroup(spheres, thresholds, g == 4 ? InstanceID(7) : kGroupCamera);
            group->SetReferencePoint(Vector3f(coordinate(random), 0, coordinate(random)));
            // Even rounds keep the visibility of spheres beyond the last band and odd rounds clear
            // it, so both settings are compared.
            group->SetKeepVisibilityBeyondLastBand(round % 2 == 0);
        }
        Cull(planes);

        for (const auto& owned : m_Groups)
        {
            const CullingGroup& group = *owned;
            const Vector3f reference = group.GetReferencePoint();
            for (int i = 0; i < group.GetSphereCount(); ++i)
            {
                const CullingGroupSphere& s = group.GetSpheres()[i];
                // Starts from the camera match, because a group of another camera has no visible
                // spheres after this cull.
                bool visible = group.GetTargetCamera() == kGroupCamera;
                for (const Plane& p : planes)
                    visible = visible && double(p.normal.x) * s.position.x + double(p.normal.y) * s.position.y +
                                                 double(p.normal.z) * s.position.z + p.distance >= -double(s.radius);
                const double dx = double(s.position.x) - reference.x, dy = double(s.position.y) - reference.y,
                             dz = double(s.position.z) - reference.z;
                const double v = dx * dx + dy * dy + dz * dz - double(s.radius) * s.radius;
                int band = 0;
                for (int t = 0; t < group.GetThresholdCount(); ++t)
                    band += v > double(group.GetThresholds()[t]) ? 1 : 0;
                // The threshold count is tested first: without thresholds, band 0 >= 0 would hide
                // every sphere.
                if (group.GetThresholdCount() > 0 && band >= group.GetThresholdCount() &&
                    !group.GetKeepVisibilityBeyondLastBand())
                    visible = false;
                EXPECT_EQ(int(group.GetStates()[i]), (visible ? 0x80 : 0) | band) << "round " << round << " sphere " << i;
            }
        }
    }
}

TEST_F(CullingGroupTest, JobCountsFollowTheSphereTotalAndTheWorkers)
{
    // Together 1024 spheres. With four jobs of 256, the last one takes the end of the first group
    // and the whole second group.
    MakeGroup(std::vector<CullingGroupSphere>(1000, CullingGroupSphere{Vector3f(1, 0, 0), 1}));
    MakeGroup(std::vector<CullingGroupSphere>(24, CullingGroupSphere{Vector3f(1, 0, 0), 1}));
    CullingGroupCullParameters parameters;
    CullingGroupManager& manager = *GetCullingGroupManager();
    // ceil(1024 / 256) = 4; one job without workers; 2 x 1 + 2 = 4 with one.
    EXPECT_EQ(ProcessCullingGroups(manager, parameters, kGroupCamera, nullptr, 8), 4);
    EXPECT_EQ(ProcessCullingGroups(manager, parameters, kGroupCamera, nullptr, 0), 1);
    EXPECT_EQ(ProcessCullingGroups(manager, parameters, kGroupCamera, nullptr, 1), 4);
    m_Groups.clear();
    // An enabled group without spheres is still in the list, so the 0 below comes from the sphere
    // total and not from an empty list.
    MakeGroup({});
    EXPECT_EQ(ProcessCullingGroups(manager, parameters, kGroupCamera, nullptr, 8), 0);
}

TEST_F(CullingGroupTest, DisablingTheFirstOfThreeMovesTheThirdIntoItsPlace)
{
    CullingGroup* a = MakeGroup({});
    CullingGroup* b = MakeGroup({});
    CullingGroup* c = MakeGroup({});
    // The list goes from a, b, c to c, b: only the last entry moves, and b keeps its slot.
    a->SetEnabled(false);
    dynamic_array<CullingGroup*>& groups = GetCullingGroupManager()->GetGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], c);
    EXPECT_EQ(groups[1], b);
    EXPECT_EQ(c->GetManagerIndex(), 0);
    EXPECT_EQ(a->GetManagerIndex(), -1);
    // Already disabled, so this returns early and must not remove the group that now holds slot 0.
    a->SetEnabled(false);
    EXPECT_EQ(groups.size(), 2u);
}

TEST_F(CullingGroupTest, VisibleChangesComeInTheFirstSendAndTheRestInTheSecond)
{
    // Sphere 0 in front, sphere 1 behind; no thresholds: bands stay 0.
    CullingGroup* group = MakeGroup({{Vector3f(5, 0, 0), 1}, {Vector3f(-5, 0, 0), 1}});
    // Sphere 0 goes from 0 to 0x80. Sphere 1 is hidden, and as its state was 0 from the start it
    // yields no event in either send.
    Cull(kGroupHalfSpace);
    ASSERT_EQ(g_SentCullingEvents.size(), 2u);
    ASSERT_EQ(g_SentCullingEvents[0].events.size(), 1u);
    const CullingGroupEvent& shown = g_SentCullingEvents[0].events[0];
    EXPECT_EQ(shown.index, 0);
    EXPECT_EQ(shown.previousState, 0);
    EXPECT_EQ(shown.currentState, 0x80);
    EXPECT_EQ(shown.reserved[0] | shown.reserved[1], 0);
    EXPECT_TRUE(g_SentCullingEvents[1].events.empty());

    // Turn the plane round: sphere 0 hides (second send), sphere 1 shows (first).
    g_SentCullingEvents.clear();
    Cull({Plane(-1, 0, 0, 0)});
    ASSERT_EQ(g_SentCullingEvents.size(), 2u);
    ASSERT_EQ(g_SentCullingEvents[0].events.size(), 1u);
    EXPECT_EQ(g_SentCullingEvents[0].events[0].index, 1);
    ASSERT_EQ(g_SentCullingEvents[1].events.size(), 1u);
    EXPECT_EQ(g_SentCullingEvents[1].events[0].index, 0);
    EXPECT_EQ(g_SentCullingEvents[1].events[0].previousState, 0x80);
    EXPECT_EQ(g_SentCullingEvents[1].events[0].currentState, 0);
    // The second send also stores what it reported, so the hidden sphere will not be sent again.
    EXPECT_EQ(group->GetPreviousStates()[0], 0);

    // Nothing changed: both sends still happen, empty.
    g_SentCullingEvents.clear();
    Cull({Plane(-1, 0, 0, 0)});
    ASSERT_EQ(g_SentCullingEvents.size(), 2u);
    EXPECT_TRUE(g_SentCullingEvents[0].events.empty() && g_SentCullingEvents[1].events.empty());
}

TEST_F(CullingGroupTest, AVisibleSphereBeyondTheLastBandIsReportedInvisible)
{
    // Squared distances minus squared radii: 24, 99 - 1 = 98 (beyond 50).
    CullingGroup* group = MakeGroup({{Vector3f(5, 0, 0), 1}, {Vector3f(10, 0, 0), 1}}, {50.0f});
    // The first value, 24, is not above 50, so the sphere keeps band 0 and its visible bit. The
    // second is above 50: band 1 equals the threshold count, and the bit is cleared although the
    // sphere passes the plane.
    Cull(kGroupHalfSpace);
    EXPECT_EQ(group->GetStates()[0], 0x80);
    EXPECT_EQ(group->GetStates()[1], 1);
    group->SetKeepVisibilityBeyondLastBand(true);
    // The same band now leaves the visible bit alone: 0x80 | 1 = 0x81.
    Cull(kGroupHalfSpace);
    EXPECT_EQ(group->GetStates()[1], 0x81);
}

TEST_F(CullingGroupTest, HandlersThatDisposeOrDisableGroupsNeverSkipOrReadFreedGroups)
{
    const std::vector<CullingGroupSphere> one = {{Vector3f(5, 0, 0), 1}};
    CullingGroup* first = MakeGroup(one);
    CullingGroup* second = MakeGroup(one);
    CullingGroup* third = MakeGroup(one);
    // The first group's handler disposes the second and itself; the third,
    // swapped into the first's slot, must still get both its sends.
    g_CullingGroupHandler = [&](CullingGroup& group) {
        if (&group == first)
        {
            // Disposing of the second moves the third into slot 1, and disposing of the first then
            // moves it into slot 0. The walk goes over its own copy of the list, so neither move
            // affects it.
            Dispose(second);
            Dispose(first);
        }
    };
    Cull(kGroupHalfSpace);
    // One send for the first group, whose second is dropped once it is gone, none for the second
    // group, and two for the third.
    ASSERT_EQ(g_SentCullingEvents.size(), 3u);
    EXPECT_EQ(g_SentCullingEvents[0].group, first);
    EXPECT_EQ(g_SentCullingEvents[1].group, third);
    EXPECT_EQ(g_SentCullingEvents[2].group, third);
    EXPECT_EQ(g_SentCullingEvents[1].events.size(), 1u);
    EXPECT_EQ(GetCullingGroupManager()->GetGroups().size(), 1u);

    // A handler that disables its own group stops its second send.
    g_SentCullingEvents.clear();
    g_CullingGroupHandler = [&](CullingGroup& group) { group.SetEnabled(false); };
    // Puts the states back to 0, so the visible sphere counts as a change again.
    third->SetBoundingSpheres(one.data(), 1);
    Cull(kGroupHalfSpace);
    // The group still exists here, so it is the IsEnabled check, not the serial, that holds back
    // the second send.
    EXPECT_EQ(g_SentCullingEvents.size(), 1u);
}
