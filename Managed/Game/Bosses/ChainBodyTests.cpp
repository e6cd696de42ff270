// The serpent chains: a lone segment growing its followers, the follow step
// (bend limit, frozen links, z kept), unlinking; the body's curve
// parameters, growth, swing, glide, depth order and removal; the row's arc;
// the hit points wearing the body down one segment at a time.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/Bosses/ChainHitPoints.h"
#include "Managed/Game/Bosses/ChainRowSpawner.h"
#include "Managed/Game/Bosses/ChainSegment.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SpaceShooter
{
// Counts the hit points' damage callbacks.
VO_MANAGED_CLASS(ChainDamageCounter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnDamaged, ()),
    FIELD(Public, int32_t, calls));
void ChainDamageCounter_o::OnDamaged()
{
    ++calls;
}
VO_DEFINE_TYPE(SpaceShooter::ChainDamageCounter_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Pi / 180, for the standard trigonometric functions; the angles in the tests are in degrees.
constexpr float kDegToRad = 0.017453292f;

// Offers two ways to set up a chain: loose segments linked by hand through Segment and Chain, or a
// whole body built by its own enable through Body and read back through Links.
class ChainTest : public gametest::LevelsTest
{
protected:
    // x and y come from at, but the depth comes from the separate z argument, so at.z is ignored.
    ChainSegment_o* Segment(const char* name, Vector3_v at, float z = 0.0f)
    {
        ChainSegment_o* s = Add<ChainSegment_o>(MakeObject(name));
        s->get_transform()->set_position(Vector3_v{at.x, at.y, z});
        return s;
    }
    // A head at the origin and count links behind it along -x, each
    // link 0.4 long; Start has already run (the links are set, so none grows).
    std::vector<ChainSegment_o*> Chain(int count)
    {
        std::vector<ChainSegment_o*> chain{Segment("Head", Vector3_v{0.0f, 0.0f, 0.0f})};
        for (int i = 1; i <= count; ++i)
        {
            ChainSegment_o* s = Segment("Link", Vector3_v{-0.4f * static_cast<float>(i), 0.0f, 0.0f}, 0.01f * i);
            chain.back()->Attach(s);
            chain.push_back(s);
        }
        Frame(0.0f);
        return chain;
    }
    // The template is left inactive; the body works with copies made from it.
    GameObject_o* SegmentPrefab(const char* name)
    {
        GameObject_o* prefab = MakeObject(name, nullptr, false);
        Add<ChainSegment_o>(prefab);
        return prefab;
    }
    // A body with its relay, head and segment prefabs, woken after configure.
    template <class F> ChainBody_o* Body(F configure, bool withHitPoints = false)
    {
        // Kept inactive until every field is set, because activation runs Awake and OnEnable, and
        // OnEnable builds the chain from those fields at once.
        GameObject_o* go = MakeObject("Serpent", nullptr, false);
        Add<CollisionRelay_o>(go);
        ChainBody_o* body = Add<ChainBody_o>(go);
        if (withHitPoints)
            Add<ChainHitPoints_o>(go);
        body->headPrefab = SegmentPrefab("SerpentHead");
        body->segmentPrefab = SegmentPrefab("SerpentLink");
        configure(body);
        go->SetActive(true);
        return body;
    }
    // Both tangents equal the slope b - a, so the curve between the two keys is a straight line:
    // Line(2, 6) gives 3 at 0.25.
    static DorodEngine::AnimationCurve_o* Line(float a, float b)
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, a, b - a, b - a};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, b, b - a, b - a};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    // Leaves the head out, so links[0] is the body's segment n = 1. The body must have a head.
    static std::vector<ChainSegment_o*> Links(ChainBody_o* body)
    {
        std::vector<ChainSegment_o*> links;
        for (ChainSegment_o* at = body->head->next; DorodEngine::Object_o::op_Implicit(at); at = at->next)
            links.push_back(at);
        return links;
    }
};

TEST_F(ChainTest, ALoneSegmentGrowsItsFollowersAndALinkedOneNone)
{
    ChainSegment_o* lone = Segment("Lone", Vector3_v{1.0f, 0.0f, 0.0f});
    lone->followerCount = 3;
    ChainSegment_o* linked = Segment("Linked", Vector3_v{0.0f, 0.0f, 0.0f});
    linked->followerCount = 3;
    linked->Attach(Segment("Behind", Vector3_v{-0.4f, 0.0f, 0.0f}));
    Frame(0.02f);
    // GetCount includes the segment it is called on: three followers and the lone one make 4.
    EXPECT_EQ(lone->GetCount(), 4);
    EXPECT_EQ(lone->GetLast()->GetFirst(), lone);
    // The linked segment asked for three followers too but already had one, so it stays at two.
    EXPECT_EQ(linked->GetCount(), 2);
    // Each follower is placed behind its leader along the leader's heading.
    ChainSegment_o* first = lone->next;
    EXPECT_NEAR(first->get_transform()->position().x, 1.0f - 0.4f, 1e-4f);

    LogCapture log;
    ChainSegment_o* greedy = Segment("Greedy", Vector3_v{0.0f, 2.0f, 0.0f});
    greedy->followerCount = 5000;
    // Being frozen does not stop a segment from growing its followers, as the count below shows.
    greedy->frozen = true;
    Frame(0.02f);
    EXPECT_TRUE(log.Contains(LogType_Error, "Chain: Greedy asks for 5000 followers; held to 1000"));
    // The 1000 followers it was held to, plus the segment itself.
    EXPECT_EQ(greedy->GetCount(), 1001);
}

TEST_F(ChainTest, ANoBendChainLiesAlongEachLeadersHeading)
{
    std::vector<ChainSegment_o*> chain = Chain(3);
    chain[0]->get_transform()->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    for (ChainSegment_o* s : chain)
    {
        // With no bend allowed and no carry, each link has to take its leader's heading exactly.
        s->maxBend = 0.0f;
        s->turnCarry = 0.0f;
    }
    Frame(0.02f);
    // Every link on the head's 30 degrees, each 0.4 behind its leader.
    for (size_t i = 1; i < chain.size(); ++i)
    {
        const Vector3_v p = chain[i]->get_transform()->position();
        // The second link, for example, sits 0.8 along the heading from the head, at about
        // (-0.693, -0.4).
        EXPECT_NEAR(p.x, -0.4f * i * std::cos(30.0f * kDegToRad), 1e-4f) << i;
        EXPECT_NEAR(p.y, -0.4f * i * std::sin(30.0f * kDegToRad), 1e-4f) << i;
        EXPECT_NEAR(chain[i]->get_transform()->localEulerAngles().z, 30.0f, 1e-3f) << i;
    }
}

TEST_F(ChainTest, AFrozenLinkHoldsItselfAndTheRestWhileTheFrontFollows)
{
    std::vector<ChainSegment_o*> chain = Chain(4);
    chain[2]->frozen = true;
    // Taken before the head moves, to compare with after the frame.
    const Vector3_v held2 = chain[2]->get_transform()->position();
    const Vector3_v held4 = chain[4]->get_transform()->position();
    chain[0]->get_transform()->set_position(Vector3_v{0.0f, 1.0f, 0.0f});
    Frame(0.02f);
    const Vector3_v front = chain[1]->get_transform()->position();
    // The head now stands at (0, 1), so the distance is measured from there.
    EXPECT_NEAR(std::hypot(front.x, front.y - 1.0f), 0.4f, 1e-4f) << "the link in front follows the head";
    EXPECT_EQ(chain[2]->get_transform()->position().y, held2.y);
    EXPECT_EQ(chain[4]->get_transform()->position().x, held4.x);
    // Only chain[2] carries the frozen flag; the last link stays put because it is behind it.
    EXPECT_EQ(chain[4]->get_transform()->position().y, held4.y);
}

TEST_F(ChainTest, UnlinkingJoinsTheNeighboursAndMakesANewHead)
{
    std::vector<ChainSegment_o*> chain = Chain(3);
    // Taking out a middle link joins its neighbours and clears both of its own links.
    chain[2]->Unlink();
    EXPECT_EQ(chain[1]->next, chain[3]);
    EXPECT_EQ(chain[3]->previous, chain[1]);
    EXPECT_EQ(chain[2]->previous, nullptr);
    EXPECT_EQ(chain[2]->next, nullptr);
    // Taking out the head leaves chain[1] in front, with chain[3] as its only follower.
    chain[0]->Unlink();
    EXPECT_EQ(chain[1]->previous, nullptr);
    EXPECT_EQ(chain[3]->GetFirst(), chain[1]);
    EXPECT_EQ(chain[1]->GetCount(), 2);
    // A disabled link leaves its chain.
    chain[3]->get_gameObject()->SetActive(false);
    EXPECT_EQ(chain[1]->next, nullptr);
}

TEST_F(ChainTest, ZStaysAsTheBuilderSetItThroughAThousandSteps)
{
    std::vector<ChainSegment_o*> chain = Chain(5);
    DorodEngine::Transform_o* head = chain[0]->get_transform();
    for (int frame = 0; frame < 1000; ++frame)
    {
        // Turning and moving the head every frame keeps all the links in motion.
        head->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 7.0f * static_cast<float>(frame)});
        head->set_position(Vector3_v{std::cos(0.01f * frame), std::sin(0.03f * frame), 0.0f});
        Frame(0.02f);
    }
    for (size_t i = 1; i < chain.size(); ++i)
    {
        // Compared exactly, not within a tolerance, so even a small drift from repeated writes of
        // z would show.
        EXPECT_EQ(chain[i]->get_transform()->position().z, 0.01f * static_cast<float>(i)) << i;
        // The depths are subtracted on both sides because the 0.4 link length is measured in the
        // plane.
        EXPECT_NEAR(Vector3_v::Distance(chain[i]->get_transform()->position() - Vector3_v{0, 0, 0.01f * i},
                                        chain[i - 1]->get_transform()->position() -
                                            Vector3_v{0, 0, i > 1 ? 0.01f * (i - 1) : 0.0f}),
                    0.4f, 1e-3f)
            << i;
    }
}

TEST_F(ChainTest, CurveParametersRunToOneAndWrapAndAZeroMaximumGivesZero)
{
    ChainBody_o* body = Body([](ChainBody_o* b) { b->maxSegments = 4; });
    // Index 5 wraps: 5 modulo 5 is 0, so it is back at the curve's start.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f};
    for (int32_t n = 0; n <= 5; ++n)
        EXPECT_FLOAT_EQ(body->CurveParameter(n), expected[n]) << n;
    // Changed after the build, so only the formula is tested here; no segment is added or removed.
    body->maxSegments = 0;
    EXPECT_EQ(body->CurveParameter(1), 0.0f);
    body->maxSegments = -3;
    EXPECT_EQ(body->CurveParameter(2), 0.0f);
}

TEST_F(ChainTest, TheBodyIsShapedAndOrderedAlongItsLength)
{
    for (bool reverse : {false, true})
    {
        ChainBody_o* body = Body([&](ChainBody_o* b) {
            b->initialSegments = 4;
            b->maxSegments = 4;
            b->reverseDepth = reverse;
            b->scaleCurve = Line(1.0f, 0.5f);
            b->speedCurve = Line(2.0f, 6.0f);
        });
        std::vector<ChainSegment_o*> links = Links(body);
        ASSERT_EQ(links.size(), 4u);
        EXPECT_EQ(body->segmentCount, 4);
        EXPECT_EQ(body->head->get_transform()->localPosition().z, 0.0f);
        // The head's scale is 1, and it is the leader of the first segment.
        float previousScale = 1.0f;
        for (int n = 1; n <= 4; ++n)
        {
            ChainSegment_o* s = links[n - 1];
            const float t = 0.25f * n;
            EXPECT_NEAR(s->get_transform()->localPosition().z, reverse ? 1.0f - 0.01f * n : 0.01f * n, 1e-6f) << n;
            const float scale = 1.0f - 0.5f * t;
            EXPECT_NEAR(s->get_transform()->localScale().x, scale, 1e-5f) << n;
            // The first link is (1 + 0.875) * 0.5 * 0.4 = 0.375, the second (0.875 + 0.75) * 0.5 *
            // 0.4 = 0.325.
            EXPECT_NEAR(s->linkLength, (previousScale + scale) * 0.5f * 0.4f, 1e-5f) << n;
            // The speed line from 2 to 6 gives 3, 4, 5 and 6 for the four segments.
            EXPECT_NEAR(s->followSpeed, 2.0f + 4.0f * t, 1e-4f) << n;
            EXPECT_NEAR(s->turnCarry, 0.9f, 1e-6f);
            previousScale = scale;
        }
        // At blend 0 the speed curve has no say, so the fixed values 12 and 0.2 remain.
        body->ApplyBodyProfile(0.0f);
        EXPECT_FLOAT_EQ(links[0]->followSpeed, 12.0f);
        EXPECT_FLOAT_EQ(links[0]->turnCarry, 0.2f);
    }
}

TEST_F(ChainTest, GrowthAddsOneSegmentPerIntervalThenStops)
{
    ChainBody_o* body = Body([](ChainBody_o* b) {
        b->initialSegments = 1;
        b->maxSegments = 5;
    });
    body->SetGrowDuration(2.0f);
    // Four segments are missing, and 2 seconds over four makes 0.5.
    EXPECT_FLOAT_EQ(body->growInterval, 0.5f);
    std::vector<int32_t> counts;
    for (int i = 0; i < 30; ++i)
    {
        Frame(0.1f);
        // Samples after every fifth frame of 0.1 seconds, which is once per growth interval.
        if (i % 5 == 4)
            counts.push_back(body->segmentCount);
    }
    // The body is full at the fourth sample, and the remaining frames leave room for the extra
    // step that switches growth off.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 3, 4, 5, 5, 5}));
    EXPECT_TRUE(body->IsFull());
    EXPECT_EQ(body->growInterval, 0.0f) << "the step after full stops growth";
    // Asking a full body to grow leaves the interval at 0.
    body->SetGrowDuration(2.0f);
    EXPECT_EQ(body->growInterval, 0.0f);
    // Paused, nothing grows.
    body->RemoveLast();
    // One segment is missing, so the interval is 1 second; the 2 seconds of frames below would be
    // enough to add it if the body were not paused.
    body->SetGrowDuration(1.0f);
    body->SetFrozen(true);
    Frames(20, 0.1f);
    EXPECT_EQ(body->segmentCount, 4);
}

TEST_F(ChainTest, TheSwingReversesAtItsAmplitude)
{
    ChainBody_o* body = Body([](ChainBody_o*) {});
    // 100 degrees a second over 0.1 second frames is 10 degrees a frame, so 30 is reached on the
    // third frame and -30 six frames later.
    body->StartSwing(30.0f, 100.0f);
    ASSERT_TRUE(body->swingActive);
    std::vector<float> angles;
    for (int i = 0; i < 12; ++i)
    {
        Frame(0.1f);
        angles.push_back(body->swingAngle);
    }
    const std::vector<float> expected{10, 20, 30, 20, 10, 0, -10, -20, -30, -20, -10, 0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(angles[i], expected[i], 1e-3f) << i;
    // The swing is back at 0 after twelve frames. DeltaAngle is used so that an angle read back
    // just below 360 still counts as close to 0.
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(0.0f, body->head->get_transform()->localEulerAngles().z), 0.0f,
                1e-3f);
    // A speed of 0 gives no swing, even while one is running.
    body->StartSwing(30.0f, 0.0f);
    EXPECT_FALSE(body->swingActive);
}

TEST_F(ChainTest, GlidesOfDistanceScaleAndBaseAngle)
{
    ChainBody_o* body = Body([](ChainBody_o* b) {
        b->initialSegments = 3;
        b->maxSegments = 3;
    });
    // With no duration the value is on every segment before any frame has run.
    body->StartScaleTween(0.0f, 0.5f);
    for (ChainSegment_o* s : Links(body))
        EXPECT_EQ(s->distanceScale, 0.5f);
    body->StartScaleTween(1.0f, 1.5f);
    Frames(5, 0.1f);
    // The last segment is checked to show that the value reaches the whole chain: halfway from 0.5
    // to 1.5 is 1.
    EXPECT_NEAR(Links(body)[2]->distanceScale, 1.0f, 1e-4f) << "halfway from the first follower's 0.5";
    // Eleven frames in all make 1.1 seconds, past the end of the glide whatever the rounding of
    // the frame times.
    Frames(6, 0.1f);
    EXPECT_FLOAT_EQ(Links(body)[0]->distanceScale, 1.5f);
    EXPECT_FALSE(body->scaleTweenActive);

    body->StartAngleTween(1.0f, -90.0f);
    Frames(5, 0.1f);
    EXPECT_NEAR(body->baseAngle, -45.0f, 1e-3f);
    Frames(6, 0.1f);
    // Exact, because the end of the glide stores the target itself.
    EXPECT_EQ(body->baseAngle, -90.0f);
    // The transform reads its angle back as positive, so -90 appears as 270.
    EXPECT_NEAR(body->head->get_transform()->localEulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(ChainTest, RemovalKeepsTheHeadAndEndsOnALinkThatWillNotComeOff)
{
    ChainBody_o* body = Body([](ChainBody_o* b) {
        b->initialSegments = 3;
        b->maxSegments = 3;
    });
    body->RemoveLast();
    EXPECT_EQ(body->segmentCount, 2);
    // Two segments and the head: GetCount counts the head, segmentCount does not.
    EXPECT_EQ(body->head->GetCount(), 3);
    body->RemoveAll();
    EXPECT_EQ(body->segmentCount, 0);
    EXPECT_EQ(body->head->GetCount(), 1);
    body->RemoveLast();
    EXPECT_EQ(body->segmentCount, 0) << "the head is never counted nor removed";
    // The next enable rebuilds behind the same head.
    ChainSegment_o* head = body->head;
    // Turning the object off and on runs OnEnable again, and RemoveAll has cleared the flag that
    // would make Init return early.
    body->get_gameObject()->SetActive(false);
    body->get_gameObject()->SetActive(true);
    EXPECT_EQ(body->head, head);
    EXPECT_EQ(body->segmentCount, 3);

    // A last link whose own back link points elsewhere does not come off
    // through Unlink: the removal stops instead of looping.
    ChainSegment_o* stray = Segment("Stray", Vector3_v{0.0f, 0.0f, 0.0f});
    std::vector<ChainSegment_o*> links = Links(body);
    links.back()->previous = stray;
    body->RemoveAll();
    // The head and all three segments are still linked, and reaching this line shows that the loop
    // ended.
    EXPECT_EQ(body->head->GetCount(), 4);
}

TEST_F(ChainTest, CountsFromDataAboveTheLimitAreLoggedAndHeld)
{
    LogCapture log;
    ChainBody_o* body = Body([](ChainBody_o* b) {
        b->initialSegments = 2;
        b->maxSegments = 100000;
    });
    EXPECT_TRUE(log.Contains(LogType_Error, "Chain: Serpent asks for 100000 maxSegments; held to 1000"));
    EXPECT_EQ(body->maxSegments, 1000);
    // Only initialSegments decides what is built at once; a maximum of 1000 does not add segments
    // by itself.
    EXPECT_EQ(body->segmentCount, 2);
}

TEST_F(ChainTest, ARowSitsOnItsArcAndOnlyTopsUp)
{
    GameObject_o* prefab = MakeObject("RowSerpent", nullptr, false);
    Add<CollisionRelay_o>(prefab);
    ChainBody_o* template_ = Add<ChainBody_o>(prefab);
    template_->headPrefab = SegmentPrefab("RowHead");
    template_->segmentPrefab = SegmentPrefab("RowLink");
    ChainRowSpawner_o* row = Woken<ChainRowSpawner_o>("Row", [&](ChainRowSpawner_o* r) {
        r->bodyPrefab = prefab;
        r->bodyCount = 3;
        r->radius = 2.0f;
    });
    // The row is checked after a first frame has run.
    Frame(0.02f);
    ASSERT_EQ(row->bodies->Count(), 3);
    // Three bodies lie 30 degrees apart around 0, so at radius 2 the outer two are at about
    // (1.732, -1) and (1.732, 1).
    const float angles[] = {-30.0f, 0.0f, 30.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        DorodEngine::Transform_o* at = row->bodies->At(i)->get_transform();
        const Vector3_v p = at->localPosition();
        EXPECT_NEAR(p.x, 2.0f * std::cos(angles[i] * kDegToRad), 1e-4f) << i;
        EXPECT_NEAR(p.y, 2.0f * std::sin(angles[i] * kDegToRad), 1e-4f) << i;
        EXPECT_NEAR(p.z, -0.1f * i, 1e-6f) << i;
        // Each body is turned half a circle from its angle on the arc, compared through DeltaAngle
        // because the angle read back may differ by a full turn.
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(at->eulerAngles().z, angles[i] + 180.0f), 0.0f, 1e-3f) << i;
        EXPECT_TRUE(row->bodies->At(i)->initialised);
    }
    // A second call on a complete row adds nothing.
    row->Spawn();
    EXPECT_EQ(row->bodies->Count(), 3);
    // Indices outside the row are ignored: with three bodies, 5 and -1 start no swing.
    row->SetSwing(5, true);
    row->SetSwing(-1, true);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(row->bodies->At(i)->swingActive);
    row->SetSwing(1, true);
    EXPECT_EQ(row->bodies->At(1)->swingAmplitude, 90.0f);
    // The speed is drawn at random, so only its range can be checked.
    EXPECT_GE(row->bodies->At(1)->swingSpeed, 200.0f);
    EXPECT_LE(row->bodies->At(1)->swingSpeed, 400.0f);
    row->DespawnAll();
    EXPECT_EQ(row->bodies->Count(), 0);

    // A single body stands exactly at the centre angle, which is read back here from the direction
    // of its position.
    row->bodyCount = 1;
    row->centreAngle = 45.0f;
    row->Spawn();
    const Vector3_v p = row->bodies->At(0)->get_transform()->localPosition();
    EXPECT_NEAR(std::atan2(p.y, p.x), 45.0f * kDegToRad, 1e-4f);
}

// One row of the table: reset says whether a frame runs before the hits or the points are put at 0
// instead, and the last three fields are the state expected once all the hits have landed.
struct HitCase
{
    const char* what;
    bool reset;
    bool vulnerable;
    std::vector<int32_t> hits;
    int32_t segmentsLeft;
    int32_t hitPointsLeft;
    int32_t damagedCalls;
};

TEST_F(ChainTest, HitPointsWearTheBodyDownOneSegmentPerRefill)
{
    // A segment costs 10 points and the points then refill to 10. The excess of a large hit is not
    // carried over: 25 at once takes one segment, not two. With no segments left, hits still call
    // Damaged. With 0 points before the reset, or when not vulnerable, hits change nothing and
    // make no call.
    const HitCase cases[] = {
        {"ten of one", true, true, std::vector<int32_t>(10, 1), 2, 10, 10},
        {"nine of one", true, true, std::vector<int32_t>(9, 1), 3, 1, 9},
        {"twenty-five at once", true, true, {25}, 2, 10, 1},
        {"thirty of one", true, true, std::vector<int32_t>(30, 1), 0, 10, 30},
        {"forty of one, none left to lose", true, true, std::vector<int32_t>(40, 1), 0, 10, 40},
        {"before the reset", false, true, {5, 5}, 3, 0, 0},
        {"not vulnerable", true, false, {25}, 3, 10, 0},
    };
    for (const HitCase& c : cases)
    {
        ChainBody_o* body = Body(
            [](ChainBody_o* b) {
                b->initialSegments = 3;
                b->maxSegments = 3;
            },
            true);
        auto* points = body->GetComponent<ChainHitPoints_o>();
        // The points are filled during the first frame, so it has to run before the hits.
        if (c.reset)
            Frame(0.02f);
        else
            points->hitPoints = 0;
        points->vulnerable = c.vulnerable;
        auto* counter = vo::New<ChainDamageCounter_o>();
        // The method is found by its name and its count of 0 parameters.
        points->Damaged =
            DamagedHandler_o::New(counter, vo::ClassGetMethod(ChainDamageCounter_o::vo_Class(), "OnDamaged", 0));
        GameObject_o* shot = MakeObject("Shot");
        CollisionRelay_o* from = Add<CollisionRelay_o>(shot);
        // The hits enter through the body's relay, so the way from contact to hit points is tested
        // as well.
        for (int32_t amount : c.hits)
            body->relay->Receive(from, amount);
        EXPECT_EQ(body->segmentCount, c.segmentsLeft) << c.what;
        EXPECT_EQ(points->hitPoints, c.hitPointsLeft) << c.what;
        EXPECT_EQ(counter->calls, c.damagedCalls) << c.what;
    }
}

TEST_F(ChainTest, HitPointsStartTheSwingOnTheFrameAfterEnable)
{
    ChainBody_o* body = Body([](ChainBody_o*) {}, true);
    // Enabling alone does not start the swing; the next frame does.
    EXPECT_FALSE(body->swingActive);
    Frame(0.02f);
    EXPECT_TRUE(body->swingActive);
    EXPECT_EQ(body->swingAmplitude, 90.0f);
    EXPECT_EQ(body->swingSpeed, 200.0f);
}
TEST_F(ChainTest, SwingingSerpentsAllocateNothingAFrameAfterWarmUp)
{
    std::vector<ChainBody_o*> bodies;
    for (int k = 0; k < 3; ++k)
        bodies.push_back(Body(
            [](ChainBody_o* b) {
                // The initial count equals the maximum, so no growth takes segments from the pool
                // while allocations are measured.
                b->initialSegments = 8;
                b->maxSegments = 8;
            },
            true));
    // Lets the work of the first frames, such as starting the swings, finish before counting.
    Frames(3, 0.02f);
    vo::GCAllocationCounters allocated{};
    for (int i = 0; i < 40; ++i)
    {
        // Read right before and after the frame, so that only what the frame itself allocates is
        // added up.
        const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        Frame(0.02f);
        const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
        allocated.bytes += after.bytes - before.bytes;
        allocated.allocations += after.allocations - before.allocations;
    }
    // Shows that the bodies were moving, since idle ones would make the zero counts below say
    // little.
    EXPECT_TRUE(bodies[0]->swingActive);
    EXPECT_EQ(allocated.bytes, 0u);
    EXPECT_EQ(allocated.allocations, 0u);
}
} // namespace
