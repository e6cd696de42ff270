// Animations and the timeline kinds against values worked out by hand:
// curves, the frame search, rotate and scale keys, looping remainders, key
// crossing of attachments, flips and events, the draw order, deform growth.
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/AttachmentTimeline.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipYTimeline.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintTimeline.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Gives the timelines one root bone, four slots on it and one IK constraint to write to. All are
// added to the data before the skeleton is built from it. The tests call Apply directly, without
// an animation state, and so choose last time, time and alpha freely.
class AnimationTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        m_Data = NewData();
        m_Root = AddBone(m_Data, "root", nullptr);
        for (const char* name : {"a", "b", "c", "d"})
            AddSlot(m_Data, name, m_Root);
        AddIk(m_Data, "ik", {m_Root}, m_Root);
        m_Skeleton = vo::New<Skeleton_o>(m_Data);
    }
    Bone_o* Root() { return (*m_Skeleton->bones)[0]; }
    Slot_o* SlotAt(int32_t i) { return (*m_Skeleton->slots)[i]; }
    // Wraps a single timeline, for cases that need the looping done by the animation itself and
    // not by the timeline.
    Animation_o* AnimationOf(Timeline_o* timeline, float duration)
    {
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        timelines->Add(timeline);
        return vo::New<Animation_o>(S("anim"), timelines, duration);
    }
    template <class T> Timeline_o* AsTimeline(T* t) { return reinterpret_cast<Timeline_o*>(t); }

    SkeletonData_o* m_Data = nullptr;
    BoneData_o* m_Root = nullptr;
    Skeleton_o* m_Skeleton = nullptr;
};

TEST_F(AnimationTest, CurvesStartLinearAndSampleTheBezier)
{
    RotateTimeline_o* timeline = vo::New<RotateTimeline_o>(3);
    EXPECT_EQ(timeline->get_FrameCount(), 3);
    // Three frames have two segments between them. A segment takes 19 floats, one for the type and
    // nine x, y pairs, so the array holds 2 * 19 = 38.
    EXPECT_EQ(timeline->Curves()->maxLength, 38u);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(timeline->GetCurveType(i), 0.0f);
        EXPECT_EQ(timeline->GetCurvePercent(i, 0.3f), 0.3f);
    }
    timeline->SetStepped(1);
    EXPECT_EQ(timeline->GetCurveType(1), 1.0f);
    // A stepped segment stays at 0 right up to the next key, so the earlier key's value holds
    // until then.
    EXPECT_EQ(timeline->GetCurvePercent(1, 0.99f), 0.0f);
    timeline->SetLinear(1);
    EXPECT_EQ(timeline->GetCurveType(1), 0.0f);

    // Both control points lie on the diagonal, so each sampled y equals its x and the curve runs
    // through (0.5, 0.5).
    timeline->SetCurve(0, 0.25f, 0.25f, 0.75f, 0.75f);
    const float* block = timeline->Curves()->Data();
    EXPECT_EQ(block[0], 2.0f);
    // The x values at t = 0.1 to 0.9. For t = 0.1: 3 * 0.81 * 0.1 * 0.25 + 3 * 0.9 * 0.01 * 0.75 +
    // 0.001 = 0.082.
    const double expected[] = {0.082, 0.176, 0.279, 0.388, 0.5, 0.612, 0.721, 0.824, 0.918};
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(block[1 + 2 * i], expected[i], 0.0005) << i;
        EXPECT_FLOAT_EQ(block[2 + 2 * i], block[1 + 2 * i]) << i;
    }
    EXPECT_FLOAT_EQ(timeline->GetCurvePercent(0, 0.5f), 0.5f);

    timeline->SetCurve(1, 0.25f, 0.1f, 0.25f, 1.0f);
    // The second segment's block starts 19 floats in, after the first one's type and nine points.
    const float* second = timeline->Curves()->Data() + 19;
    // Index 1 + 2i is the x of point i and 2i - 1 that of the point before. The x values must
    // rise, because a percent is looked up by finding the points on either side of it.
    for (int32_t i = 1; i < 9; ++i)
        EXPECT_GT(second[1 + 2 * i], second[2 * i - 1]);
    // The last stored x stays below 1; the stretch from there to the end runs to (1, 1), as the
    // percent at 1 shows.
    EXPECT_LT(second[17], 1.0f);
    EXPECT_EQ(timeline->GetCurvePercent(1, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(timeline->GetCurvePercent(1, 1.0f), 1.0f);

    // The first point from the exact single-precision constants:
    // (0.25 * 0.3 + (0.75 - 0.5) * 0.030000001) + ((0.25 - 0.75) * 3 + 1) * 0.001.
    EXPECT_EQ(block[1], (0.25f * 0.3f + 0.25f * 0.030000001f) + -0.5f * 0.001f);

    // No frames would mean -1 segments and so an array of negative length, which raises.
    EXPECT_EQ(RaisedClass([] { vo::New<RotateTimeline_o>(0); }), "System.OverflowException");
}

TEST_F(AnimationTest, SearchesFindTheNextFrame)
{
    // Frames are two floats wide here, so the result 2 is the array index of the second key. With
    // two frames that is the answer for any target, even one before the first or after the last
    // key; range checks are up to the caller.
    vo::Array<float>* two = Floats({0, 5, 1, 6});
    for (float target : {-1.0f, 0.0f, 0.5f, 7.0f})
        EXPECT_EQ(Animation_o::BinarySearch(two, target, 2), 2);
    vo::Array<float>* times = Floats({0, 1, 2, 3, 4});
    EXPECT_EQ(Animation_o::BinarySearch(times, 2.0f), 3); // equal to a key: the following frame
    EXPECT_EQ(Animation_o::BinarySearch(times, 0.5f), 1);
    EXPECT_EQ(Animation_o::BinarySearch(times, 3.5f), 4);
    EXPECT_EQ(Animation_o::LinearSearch(times, 2.0f, 1), 3);
    // Past the last key the linear search gives -1, so a caller has to handle "no next frame".
    EXPECT_EQ(Animation_o::LinearSearch(times, 9.0f, 1), -1);
    // The step of 2 skips the values between the times: 0.5 lies before the time 1 at index 2. The
    // result is an array index, not a frame number.
    EXPECT_EQ(Animation_o::LinearSearch(Floats({0, 9, 1, 9, 2, 9}), 0.5f, 2), 2);
}

// The amount is setup plus keyed angle less the current rotation, wrapped to at most half a turn,
// scaled by alpha and added to the current rotation. The wrap is applied twice: between two keys
// and on the amount.
TEST_F(AnimationTest, RotateTakesTheShorterWay)
{
    struct Case
    {
        float setup, before, alpha, time;
        std::vector<std::pair<float, float>> keys;
        float after;
    };
    // In the first case the keyed angle is 170 + 20 * 0.5 = 180. An amount of exactly 180 is not
    // wrapped, so the bone ends at 180 and not at -180. The second case starts from -170 and goes
    // -10 instead of 350.
    const Case cases[] = {
        {0, 0, 1, 0.5f, {{0, 170}, {1, -170}}, 180},     // the keyed -340 wraps to 20
        {0, -170, 1, 0.5f, {{0, 170}, {1, -170}}, -180}, // amount 350 wraps to -10
        {30, 50, 0.5f, 2, {{0, 20}}, 50},               // 30 + 20 - 50 = 0
        {0, 350, 1, 0, {{0, 10}}, 370},                 // -340 wraps to 20; not normalised
        {0, 5, 1, -1, {{0, 10}}, 5},                    // before the first key
        {0, 0, 1, 1, {{0, 10}, {1, 40}}, 40},           // exactly at the last key
    };
    for (const Case& c : cases)
    {
        // The setup angle is set on the bone data and the current one on the skeleton's bone,
        // since the timeline reads both.
        m_Root->rotation = c.setup;
        Root()->rotation = c.before;
        RotateTimeline_o* timeline = vo::New<RotateTimeline_o>(static_cast<int32_t>(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i)
            timeline->SetFrame(static_cast<int32_t>(i), c.keys[i].first, c.keys[i].second);
        timeline->Apply(m_Skeleton, 0, c.time, nullptr, c.alpha);
        EXPECT_EQ(Root()->rotation, c.after) << c.before << " at " << c.time;
    }
    // An infinite or huge angle ends: the wrap reduces it first.
    EXPECT_TRUE(std::isnan(WrapDegrees(std::numeric_limits<float>::infinity())));
    // The remainder of so large a value is not worked out by hand, so fmod supplies it. fmod is
    // exact and takes no longer for a large quotient in the way repeated subtraction would.
    EXPECT_EQ(WrapDegrees(1.0e30f), std::fmod(1.0e30f, 360.0f) > 180.0f ? std::fmod(1.0e30f, 360.0f) - 360.0f
                                                                         : std::fmod(1.0e30f, 360.0f));
    // Floats above 2^24 are 2 apart, so adding 720 is exact, and two full turns leave the
    // remainder as it was.
    EXPECT_EQ(WrapDegrees(16777216.0f + 720.0f), 136.0f); // 2^24 = 46603 * 360 + 136
    // 1000 - 2 * 360 = 280, which is above 180 and so becomes -80.
    EXPECT_EQ(WrapDegrees(1000.0f), -80.0f);
}

TEST_F(AnimationTest, ScaleMultipliesAndTranslateAddsTheSetup)
{
    m_Root->scaleX = 0.5f;
    m_Root->scaleY = 1.0f;
    ScaleTimeline_o* scale = vo::New<ScaleTimeline_o>(2);
    scale->SetFrame(0, 0, 2, 2);
    scale->SetFrame(1, 1, 4, 1);
    Root()->scaleX = 9;
    Root()->scaleY = 9;
    // Before the first key the timeline leaves the bone alone, so the 9 stays.
    scale->Apply(m_Skeleton, 0, -0.5f, nullptr, 1);
    EXPECT_EQ(Root()->scaleX, 9.0f);
    // The keyed scale halfway is 3 and 1.5. Times the setup of 0.5 and 1 this gives 1.5 for both,
    // and at alpha 1 nothing remains of the 9.
    scale->Apply(m_Skeleton, 0, 0.5f, nullptr, 1);
    EXPECT_EQ(Root()->scaleX, 1.5f);
    EXPECT_EQ(Root()->scaleY, 1.5f);
    scale->Apply(m_Skeleton, 0, 1, nullptr, 1);
    EXPECT_EQ(Root()->scaleX, 2.0f);
    EXPECT_EQ(Root()->scaleY, 1.0f);

    m_Root->x = 10;
    Root()->x = 0;
    Root()->y = 0;
    TranslateTimeline_o* translate = vo::New<TranslateTimeline_o>(2);
    translate->SetFrame(0, 0, 0, 0);
    translate->SetFrame(1, 2, 4, 8);
    // For y the setup is 0, so the result is (0 + 8 * 0.5 - 0) * 0.5 = 2.
    translate->Apply(m_Skeleton, 0, 1, nullptr, 0.5f); // ((10 + 0) + 4 * 0.5 - 0) * 0.5
    EXPECT_EQ(Root()->x, 6.0f);
    EXPECT_EQ(Root()->y, 2.0f);
}

TEST_F(AnimationTest, ColorSetsAtFullAlphaAndBlendsBelow)
{
    ColorTimeline_o* color = vo::New<ColorTimeline_o>(2);
    color->SetFrame(0, 0, 0, 0, 0, 0);
    color->SetFrame(1, 1, 1, 0.5f, 0.25f, 1);
    color->SetStepped(0);
    Slot_o* slot = SlotAt(0);
    // Full alpha also brings all four channels to a known 0, from which the next call blends.
    color->Apply(m_Skeleton, 0, 0.9f, nullptr, 1); // stepped: the first key's values
    EXPECT_EQ(slot->r, 0.0f);
    // The time is that of the last key, so the stepped curve plays no part. Each channel goes
    // halfway from its current 0 to the key: 0.5, 0.25, 0.125 and 0.5.
    color->Apply(m_Skeleton, 0, 1, nullptr, 0.5f);
    EXPECT_EQ(slot->r, 0.5f);
    EXPECT_EQ(slot->g, 0.25f);
    EXPECT_EQ(slot->b, 0.125f);
    EXPECT_EQ(slot->a, 0.5f);
}

TEST_F(AnimationTest, LoopingTakesTheDividendsSignAndEventsFireOnce)
{
    EventData_o* data = vo::New<EventData_o>(S("hit"));
    // Each event carries its frame number as intValue, so a result such as {1, 2} names the keys
    // that fired, even when two keys share a time.
    auto keyed = [&](std::initializer_list<float> times) {
        EventTimeline_o* timeline = vo::New<EventTimeline_o>(static_cast<int32_t>(times.size()));
        int32_t i = 0;
        for (float t : times)
        {
            SkeletonEvent_o* e = vo::New<SkeletonEvent_o>(data);
            e->intValue = i;
            timeline->SetFrame(i++, t, e);
        }
        return timeline;
    };
    EventList* fired = EventList::New();
    // The list is emptied first because Apply appends to it.
    auto fire = [&](EventTimeline_o* timeline, float lastTime, float time) {
        fired->Clear();
        timeline->Apply(m_Skeleton, lastTime, time, fired, 1);
        std::vector<int32_t> values;
        for (int32_t i = 0; i < fired->Count; ++i)
            values.push_back((*fired)[i]->intValue);
        return values;
    };
    EventTimeline_o* same = keyed({0.5f, 0.5f});
    // The span excludes the last time and includes the current one. A key at 0.5 therefore fires
    // on the step that lands on 0.5 and not again on the step that leaves it.
    EXPECT_EQ(fire(same, 0.4f, 0.5f), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(fire(same, 0.5f, 0.6f), std::vector<int32_t>{});
    EventTimeline_o* late = keyed({0.9f});
    EXPECT_EQ(fire(late, 0.95f, 0.05f), std::vector<int32_t>{});
    // A time below the last time means the loop wrapped. The keys after 0.85 up to the end fire
    // first, then those from the start up to 0.05.
    EXPECT_EQ(fire(late, 0.85f, 0.05f), std::vector<int32_t>{0});
    EventTimeline_o* three = keyed({0.1f, 0.2f, 0.2f, 0.7f});
    EXPECT_EQ(fire(three, 0.1f, 0.5f), (std::vector<int32_t>{1, 2}));
    // After the wrap the keys at 0.2, 0.2 and 0.7 fire as the rest of the old round. The key at
    // 0.1 lies beyond 0.05 in the new round and must wait.
    EXPECT_EQ(fire(three, 0.15f, 0.05f), (std::vector<int32_t>{1, 2, 3}));
    three->Apply(m_Skeleton, 0, 1, nullptr, 1); // no list: nothing to fire into

    // A new entry's first application (lastTime -1) through the looping
    // animation: the key at 0 fires for duration 2, not for 1 or 0.5 (-1
    // becomes -0 there).
    for (float duration : {2.0f, 1.0f, 0.5f, 0.0f})
    {
        // A duration of 0 is not used as a divisor, so the last time stays -1 and the key fires as
        // it does for duration 2.
        fired->Clear();
        AnimationOf(AsTimeline(keyed({0.0f})), duration)->Apply(m_Skeleton, -1, 0, true, fired);
        EXPECT_EQ(fired->Count, duration == 2.0f || duration == 0.0f ? 1 : 0) << duration;
    }
    EXPECT_EQ(RaisedClass([&] { AnimationOf(AsTimeline(same), 1)->Apply(nullptr, 0, 0, false, fired); }),
              "System.ArgumentNullException");
    EXPECT_EQ(votesting::Utf8(vo::New<SkeletonEvent_o>(data)->ToString()), "hit");
}

TEST_F(AnimationTest, AttachmentAndFlipKeysActWhenCrossed)
{
    Skin_o* skin = vo::New<Skin_o>(S("default"));
    BoundingBoxAttachment_o* box = vo::New<BoundingBoxAttachment_o>(S("box"));
    skin->AddAttachment(0, S("box"), box);
    // The timeline holds just the name "box"; the skeleton finds the attachment for slot 0 through
    // the default skin.
    m_Data->defaultSkin = skin;
    AttachmentTimeline_o* timeline = vo::New<AttachmentTimeline_o>(2);
    timeline->SetFrame(0, 0, S("box"));
    timeline->SetFrame(1, 0.5f, nullptr);
    Slot_o* slot = SlotAt(0);
    // Alpha is 0 here and the attachment still changes: a key is either applied or not, without
    // blending.
    timeline->Apply(m_Skeleton, 0.9f, 0.1f, nullptr, 0); // wrapped: the key at 0 applies again
    EXPECT_EQ(slot->attachment, box);
    // The crossed key at 0.5 has a null name, which empties the slot.
    timeline->Apply(m_Skeleton, 0.4f, 0.6f, nullptr, 1);
    EXPECT_EQ(slot->attachment, nullptr);
    slot->set_Attachment(box);
    // The box set by hand stays, because a key acts when it is crossed and is not enforced on
    // later steps.
    timeline->Apply(m_Skeleton, 0.9f, 0.95f, nullptr, 1); // no key crossed
    EXPECT_EQ(slot->attachment, box);

    FlipYTimeline_o* flipY = vo::New<FlipYTimeline_o>(2);
    flipY->SetFrame(0, 0.2f, true);
    flipY->SetFrame(1, 0.8f, false);
    flipY->Apply(m_Skeleton, 0, 0.5f, nullptr, 1);
    EXPECT_TRUE(Root()->flipY);
    // Both flip timelines work on the same bone, so each must leave the other's flag as it is.
    EXPECT_FALSE(Root()->flipX);
    FlipXTimeline_o* flipX = vo::New<FlipXTimeline_o>(1);
    flipX->SetFrame(0, 0.2f, true);
    flipX->Apply(m_Skeleton, 0.9f, 0.1f, nullptr, 1); // wrapped, but the only key lies before lastTime
    EXPECT_FALSE(Root()->flipX);
    flipX->Apply(m_Skeleton, 0.1f, 0.3f, nullptr, 1);
    EXPECT_TRUE(Root()->flipX);
}

TEST_F(AnimationTest, DrawOrderWritesItemsAndDeformGrowsTheBuffer)
{
    DrawOrderTimeline_o* order = vo::New<DrawOrderTimeline_o>(2);
    // Place i of the draw order takes the slot whose index stands at i, so 2, 0, 1 puts slot 2
    // first.
    vo::Array<int32_t>* indices = vo::Array<int32_t>::New(3);
    indices->Data()[0] = 2;
    indices->Data()[1] = 0;
    indices->Data()[2] = 1;
    order->SetFrame(0, 0, indices);
    order->SetFrame(1, 1, nullptr);
    // Shortens the list to the three places the indices cover. Apply writes places without setting
    // the count, so a count of 4 would hide whether it was touched.
    m_Skeleton->drawOrder->RemoveAt(3);
    order->Apply(m_Skeleton, 0, 0.5f, nullptr, 1);
    EXPECT_EQ(m_Skeleton->drawOrder->Count, 3); // Count untouched
    EXPECT_EQ((*m_Skeleton->drawOrder)[0], SlotAt(2));
    EXPECT_EQ((*m_Skeleton->drawOrder)[1], SlotAt(0));
    EXPECT_EQ((*m_Skeleton->drawOrder)[2], SlotAt(1));
    // The null key rebuilds the whole list from the slots, so the removed fourth slot comes back
    // and the count is 4 again.
    order->Apply(m_Skeleton, 0, 1, nullptr, 1); // null: the setup order
    ASSERT_EQ(m_Skeleton->drawOrder->Count, 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*m_Skeleton->drawOrder)[i], SlotAt(i));

    BoundingBoxAttachment_o* shown = vo::New<BoundingBoxAttachment_o>(S("m"));
    DeformTimeline_o* deform = vo::New<DeformTimeline_o>(2);
    deform->slotIndex = 1;
    deform->attachment = shown;
    deform->SetFrame(0, 0, Floats({0, 0, 0}));
    deform->SetFrame(1, 1, Floats({2, 4, 8}));
    Slot_o* slot = SlotAt(1);
    // The slot does not show the timeline's attachment, so the deform must not write vertices
    // meant for another shape.
    deform->Apply(m_Skeleton, 0, 0.5f, nullptr, 1); // the slot shows something else
    EXPECT_EQ(slot->attachmentVertices == nullptr || slot->attachmentVertices->maxLength == 0, true);
    slot->set_Attachment(shown);
    // The keyed values halfway are 1, 2 and 4. Blended from zeros at alpha 0.5, the third one
    // becomes 2.
    deform->Apply(m_Skeleton, 0, 0.5f, nullptr, 0.5f); // new zeroed buffer, blended from zeros
    ASSERT_EQ(slot->attachmentVertices->maxLength, 3u);
    EXPECT_EQ(slot->attachmentVerticesCount, 3);
    EXPECT_EQ(slot->attachmentVertices->Data()[2], 2.0f);
    slot->attachmentVertices = Floats({1, 1, 1, 1, 1});
    // The old buffer has five floats instead of three, so its content is not taken as a pose to
    // blend from. Alpha 0.5 would give 1 + 7 * 0.5 = 4.5; the key's 8 is written instead. The
    // floats past the third stay, and the count tells how many are in use.
    deform->Apply(m_Skeleton, 0, 2, nullptr, 0.5f); // longer buffer: alpha 1
    EXPECT_EQ(slot->attachmentVertices->Data()[2], 8.0f);
    EXPECT_EQ(slot->attachmentVertices->Data()[3], 1.0f);
    EXPECT_EQ(slot->attachmentVerticesCount, 3);
}

TEST_F(AnimationTest, IkKeysBlendTheMixAndSetTheBend)
{
    IkConstraint_o* constraint = (*m_Skeleton->ikConstraints)[0];
    constraint->mix = 0;
    constraint->bendDirection = 1;
    IkConstraintTimeline_o* ik = vo::New<IkConstraintTimeline_o>(2);
    ik->SetFrame(0, 0, 1, 1);
    ik->SetFrame(1, 1, 0.5f, -1);
    // Time 3 is past the last key, so that key applies: mix goes from 0 halfway to 0.5, and the
    // bend is set outright to -1.
    ik->Apply(m_Skeleton, 0, 3, nullptr, 0.5f);
    EXPECT_EQ(constraint->mix, 0.25f);
    EXPECT_EQ(constraint->bendDirection, -1);
    // The mix halfway between the keys is 1 + (0.5 - 1) * 0.5 = 0.75. The bend cannot be blended
    // and comes from the earlier key.
    ik->Apply(m_Skeleton, 0, 0.5f, nullptr, 1);
    EXPECT_EQ(constraint->mix, 0.75f);
    EXPECT_EQ(constraint->bendDirection, 1);
    ik->ikConstraintIndex = 4;
    EXPECT_EQ(RaisedClass([&] { ik->Apply(m_Skeleton, 0, 0.5f, nullptr, 1); }), "System.IndexOutOfRangeException");
}
} // namespace
} // namespace SkeletalAnimation::Testing
