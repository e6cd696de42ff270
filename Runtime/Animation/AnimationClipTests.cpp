// The animation clip over the engine's classes: its time range, its motion
// queries over a muscle clip, the event passes of a window against a brute
// force over every loop, its notices and the compressed-curve warning.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace
{
// A minimal object that owns a user list, so a clip can take it as a user through AddUser. It
// keeps no state about the notices it gets: the callbacks registered for its type count them in
// s_Notices.
class TestMotionUser : public Object
{
    DOROD_DECLARE_OBJECT(TestMotionUser, Object)
public:
    TestMotionUser(MemLabel label, ObjectCreationMode mode) : Object(label, mode), users(this) {}
    ObjectUserList users;
};
DOROD_IMPLEMENT_OBJECT(TestMotionUser)

void RegisterTestMotionClasses()
{
    RegisterEngineClass(MakeTypeRegistration<TestMotionUser>(1932, "TestMotionUser", ""));
}
// The comma expression is there for its side effect: the registration is added during static
// initialization, ahead of any SetUpTestSuite that starts the engine classes. The constant itself
// just holds true.
const bool kTestMotionClasses = (AddTestClassRegistration(&RegisterTestMotionClasses), true);

// Counts are keyed by the address of the message identifier. operator[] creates a missing entry as
// 0, so a test can read a notice that was never sent.
std::map<const MessageIdentifier*, int> s_Notices;
// The receiver is ignored, so the count is a total over every TestMotionUser alive, not a count
// per object.
void CountModified(Object*, int, MessageData*)
{
    ++s_Notices[&kOnDidModifyMotion];
}
void CountDeleted(Object*, int, MessageData*)
{
    ++s_Notices[&kOnDidDeleteMotion];
}

std::vector<float> s_Fired;
// Stores the event's own time, not its place in the window. An event at 0.5 fired on two passes of
// a loop is therefore recorded as 0.5 twice, which is also the form BruteForceForward returns.
int RecordEvent(AnimationEvent& event, Animator*, const void* legacy, const AnimatorStateInfo* state,
                const AnimatorClipInfo* clip)
{
    EXPECT_EQ(legacy, nullptr);
    EXPECT_NE(state, nullptr);
    EXPECT_NE(clip, nullptr);
    s_Fired.push_back(event.time);
    return 1;
}

class AnimationClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        GetMessageHandler().SetMessageCallback(TypeOf<TestMotionUser>(), kOnDidModifyMotion, &CountModified, nullptr);
        GetMessageHandler().SetMessageCallback(TypeOf<TestMotionUser>(), kOnDidDeleteMotion, &CountDeleted, nullptr);
        GetMessageHandler().ResolveCallbacks();
    }
    static void TearDownTestSuite()
    {
        // The callbacks are registered with the global message handler, so they are taken out
        // again here; otherwise they would go on counting into s_Notices for suites that run later
        // in the same process.
        GetMessageHandler().SetMessageCallback(TypeOf<TestMotionUser>(), kOnDidModifyMotion, nullptr, nullptr);
        GetMessageHandler().SetMessageCallback(TypeOf<TestMotionUser>(), kOnDidDeleteMotion, nullptr, nullptr);
        GetMessageHandler().ResolveCallbacks();
    }
    void SetUp() override
    {
        // Both recorders are globals that outlive a test, so each test has to start from empty
        // ones.
        s_Notices.clear();
        s_Fired.clear();
    }
    void TearDown() override
    {
        // Destroys in reverse order of creation. Going through the instance ID rather than a
        // pointer lets a test destroy an object itself: the lookup then finds nothing and the
        // entry is passed over.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
    }

    // Produces an object with default contents and notes its ID for TearDown. It does not call
    // AwakeAfterLoad, so a test that checks a clip's range must make that call after filling the
    // clip.
    template <class T>
    T* New()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

    // A clip with a muscle clip from start to stop.
    AnimationClip* NewClipWithMuscleClip(float start, float stop, bool loop)
    {
        AnimationClip* clip = New<AnimationClip>();
        // The constant is allocated from the clip's own blob allocator, so the tests hold only a
        // borrowed pointer and never free it.
        animus::ClipMuscleConstant* constant = animus::CreateClipMuscleConstant(clip->GetBlobAllocator());
        constant->m_StartTime = start;
        constant->m_StopTime = stop;
        constant->m_LoopTime = loop;
        // The size must not be 0 here, because GetMuscleClip returns null for a clip whose muscle
        // clip size is 0.
        clip->SetMuscleClip(constant, sizeof(animus::ClipMuscleConstant));
        clip->AwakeAfterLoad(0);
        return clip;
    }

    // Appends in the order given and neither sorts nor refreshes the range. Callers pass ascending
    // times, and call AwakeAfterLoad afterwards when the range matters.
    static void AddEvents(AnimationClip& clip, const std::vector<float>& times)
    {
        for (float t : times)
        {
            AnimationEvent event;
            event.time = t;
            clip.GetEvents().push_back(event);
        }
    }

    std::vector<InstanceID> m_Made;
};

// A backward window is one whose previous time is greater than its current time. The speed is set
// apart from that direction, which lets a test make the two disagree.
ClipEventWindow Window(AnimationClip* clip, float previous, float current, float speed = 1.0f,
                       bool zeroTime = false)
{
    ClipEventWindow window;
    window.clip = clip;
    window.previousTime = previous;
    window.currentTime = current;
    window.speed = speed;
    window.fireZeroTimeEventsOnLastLoopPass = zeroTime;
    return window;
}

// Every instance e + k x d of every event inside (p, c], pass by pass, the
// event at 0 left out of the last of several passes unless asked for.
std::vector<float> BruteForceForward(const std::vector<float>& events, float d, bool loop, float p, float c,
                                     bool zeroTime)
{
    // With d = 1 and c = 2.1 this gives floor(2.1) + 1 = 3 passes, k = 0 to 2. An end exactly on
    // the loop point counts the pass that begins there: c = 1 gives 2. Testing d against 0 first
    // keeps the division from being reached with a zero duration.
    const int passes = loop && c >= d && d != 0.0f ? int(std::floor(c / d)) + 1 : 1;
    std::vector<float> fired;
    for (int k = 0; k < passes; ++k)
        for (float e : events)
        {
            // With d = 1 and c = 2.1 the last pass has k = 2, so its event at 0 would land on 2.0,
            // inside the window, yet it is left out. A single pass is not affected by this rule.
            if (passes >= 2 && k == passes - 1 && e == 0.0f && !zeroTime)
                continue;
            const float t = e + float(k) * d;
            // The start is open and the end closed, so of two windows that meet at an event's time
            // only the earlier one fires it.
            if (p < t && t <= c)
                fired.push_back(e);
        }
    return fired;
}
} // namespace

TEST_F(AnimationClipTest, TheRangeComesFromTheMuscleClipTheCurvesAndTheEvents)
{
    AnimationClip* empty = New<AnimationClip>();
    empty->AwakeAfterLoad(0);
    // A clip with no curves, events or muscle clip falls back to the range 0 to 1, although its
    // GetDuration is 0 as the next test shows.
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(empty->GetLength(), 1.0f);

    // Object curves reach a frame past their last key.
    AnimationClip* sprites = New<AnimationClip>();
    PPtrCurve frames;
    frames.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>()});
    frames.curve.push_back(PPtrKeyframe{2.0f, PPtr<Object>()});
    sprites->GetPPtrCurves().push_back(frames);
    sprites->AwakeAfterLoad(0);
    EXPECT_EQ(sprites->GetRange(), std::make_pair(0.0f, 2.0f + 1.0f / 60.0f));

    // Curves and finite event times widen the muscle clip's range; a legacy
    // clip leaves the muscle clip out.
    AnimationClip* clip = NewClipWithMuscleClip(0.5f, 1.0f, false);
    FloatCurve alpha;
    alpha.curve.AddKey(AnimationCurve::Keyframe(0.75f, 1.0f));
    alpha.curve.AddKey(AnimationCurve::Keyframe(1.25f, 0.0f));
    clip->GetFloatCurves().push_back(alpha);
    clip->GetFloatCurves().push_back(FloatCurve()); // no keys: no range
    // The infinite time must be passed over: if it counted, the range would start at minus
    // infinity. The event at 3 moves the end beyond the last key at 1.25.
    AddEvents(*clip, {-std::numeric_limits<float>::infinity(), 3.0f});
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 3.0f));
    clip->SetLegacy(true);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 3.0f)) << "only a load resets the range";
    clip->AwakeAfterLoad(0);
    // With the muscle clip out, the start moves from its 0.5 to the first key at 0.75, while the
    // event still sets the end at 3.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.75f, 3.0f));
}

TEST_F(AnimationClipTest, MotionQueriesReadTheMuscleClip)
{
    AnimationClip* bare = New<AnimationClip>();
    EXPECT_EQ(bare->GetDuration(), 0.0f);
    EXPECT_FALSE(bare->IsLoopTime());
    EXPECT_EQ(bare->GetMuscleClip(), nullptr);

    AnimationClip* clip = NewClipWithMuscleClip(0.25f, 1.5f, true);
    // The constant is changed in place with no further AwakeAfterLoad, so the checks below also
    // show that the queries read it at the time of the call.
    animus::ClipMuscleConstant* constant = clip->GetMuscleClipConstant();
    // The components 3, 4, 0 have length 5, which is the first factor of the expected effective
    // speed.
    constant->m_AverageSpeed = animus::float3{3.0f, 4.0f, 0.0f, 0.0f};
    constant->m_AverageAngularSpeed = 0.3f;
    EXPECT_EQ(clip->GetDuration(), 1.25f);
    EXPECT_TRUE(clip->IsLoopTime());
    // 5 x (1 + 0.15^2), the square and the product in double precision.
    const float half = 0.3f * 0.5f;
    // The comparison is exact, so the expression must keep the same mix of precisions: half is a
    // float, the rest is double, and the result is rounded once at the end. It comes to about
    // 5.1125.
    EXPECT_EQ(clip->GetEffectiveSpeed(), float(5.0 * (1.0 + double(half) * double(half))));
    EXPECT_EQ(clip->CollectAnimationClips().size(), 1u);
    EXPECT_EQ(clip->CollectAnimationClips()[0], clip->GetInstanceID());

    // A size of 0 means no muscle clip for the runtime, though the queries
    // still read the constant.
    clip->SetMuscleClip(constant, 0);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetDuration(), 1.25f);
}

TEST_F(AnimationClipTest, MuscleCurvesAreThoseBeyondTheMotionAndRootSlots)
{
    AnimationClip* clip = NewClipWithMuscleClip(0.0f, 1.0f, false);
    animus::ClipMuscleConstant* constant = clip->GetMuscleClipConstant();
    // Slot 13 is the last one that does not count as a muscle, so filling it must leave the answer
    // false.
    constant->m_IndexArray[13] = 0;
    EXPECT_FALSE(clip->HasMuscleCurves());
    constant->m_IndexArray[160] = 1;
    EXPECT_TRUE(clip->HasMuscleCurves());

    // Without a muscle clip: an Animator float curve whose name is a slot
    // past 13.
    const struct
    {
        const char* attribute;
        bool animatorClass;
        bool expected;
    } cases[] = {
        {"RootQ.w", true, false},         {"LeftFootT.x", true, true},      {"Jaw Close", true, true},
        {"RightShoulderTDOF.z", true, true}, {"Jaw Close", false, false}, {"Not a muscle", true, false},
    };
    // The rows that expect false each fail for one reason: a root slot, a missing Animator class,
    // or a name that is in no slot. AwakeAfterLoad is not called, so the answer comes from the
    // curves as they stand.
    for (const auto& c : cases)
    {
        AnimationClip* curves = New<AnimationClip>();
        FloatCurve curve;
        curve.attribute = c.attribute;
        curve.classID = c.animatorClass ? TypeOf<Animator>() : nullptr;
        curves->GetFloatCurves().push_back(curve);
        EXPECT_EQ(curves->HasMuscleCurves(), c.expected) << c.attribute;
    }
    EXPECT_EQ(animus::GetMuscleBindingName(41), "RightHandQ.w");
    EXPECT_EQ(animus::GetMuscleBindingName(97), "LeftHand.Thumb.1 Stretched");
    EXPECT_EQ(animus::GetMuscleBindingName(136), "RightHand.Little.3 Stretched");
    // The lookup takes the CRC of the name, here over its 16 characters without the terminator.
    // These checks pin positions in the name table, where an inserted or removed entry would shift
    // the ones after it.
    EXPECT_EQ(animus::FindMuscleBindingIndex(ComputeCRC32("Spine Front-Back", 16)), 42);
}

TEST_F(AnimationClipTest, AForwardWindowOverALoopFiresEachPassAsTheBruteForceDoes)
{
    AnimationClip* clip = NewClipWithMuscleClip(0.0f, 1.0f, true);
    AddEvents(*clip, {0.0f, 0.5f, 1.0f});
    clip->FireAnimationEvents(Window(clip, 0.9f, 2.1f), nullptr, &RecordEvent);
    // Pass 0 gives 1.0 at time 1.0; pass 1 gives 0 at 1.0, 0.5 at 1.5 and 1.0 at 2.0. Pass 2 would
    // give 0 at 2.0, which only the zero-time flag below lets through.
    EXPECT_EQ(s_Fired, (std::vector<float>{1.0f, 0.0f, 0.5f, 1.0f}));
    s_Fired.clear();
    clip->FireAnimationEvents(Window(clip, 0.9f, 2.1f, 1.0f, true), nullptr, &RecordEvent);
    EXPECT_EQ(s_Fired, (std::vector<float>{1.0f, 0.0f, 0.5f, 1.0f, 0.0f}));

    // Random events and windows on loops of 1 and 0.5 s.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float d : {1.0f, 0.5f})
    {
        AnimationClip* looped = NewClipWithMuscleClip(0.0f, d, true);
        // An event at exactly 0 is always present, so the rule for the last pass is exercised in
        // the random windows too.
        std::vector<float> events{0.0f};
        for (int i = 0; i < 6; ++i)
            events.push_back(std::round(unit(random) * d * 64.0f) / 64.0f);
        std::sort(events.begin(), events.end());
        AddEvents(*looped, events);
        for (int w = 0; w < 200; ++w)
        {
            const float p = std::round(unit(random) * 256.0f) / 64.0f;
            // Event times, loop lengths and window starts are all multiples of 1/64, which floats
            // of this size hold exactly, so rounding cannot make the two sides differ. The extra
            // 1/128 keeps the window from being empty and its end from falling on an event, while
            // its start still may.
            const float c = p + std::round(unit(random) * 128.0f) / 64.0f + 1.0f / 128.0f;
            const bool zeroTime = (w & 1) != 0;
            s_Fired.clear();
            looped->FireAnimationEvents(Window(looped, p, c, 1.0f, zeroTime), nullptr, &RecordEvent);
            ASSERT_EQ(s_Fired, BruteForceForward(events, d, true, p, c, zeroTime)) << d << " " << p << " " << c;
        }
    }
}

TEST_F(AnimationClipTest, WindowsThatDoNotLoopOrRunBackwardOrAgainstTheSpeed)
{
    AnimationClip* once = NewClipWithMuscleClip(0.0f, 1.0f, false);
    AddEvents(*once, {0.0f, 0.5f, 1.0f});
    AnimationClip* bare = New<AnimationClip>();
    AddEvents(*bare, {0.0f, 0.5f, 1.0f});
    // One clip has a muscle clip that does not loop, the other has none at all. Both must make a
    // single pass, so only the event at 1.0 lies in (0.9, 2.1].
    for (AnimationClip* clip : {once, bare})
    {
        s_Fired.clear();
        clip->FireAnimationEvents(Window(clip, 0.9f, 2.1f), nullptr, &RecordEvent);
        EXPECT_EQ(s_Fired, (std::vector<float>{1.0f}));
    }

    // The speed's sign bit, -0 included, blocks forward windows only.
    for (float speed : {-1.0f, -0.0f})
    {
        // The same window at a positive speed would hold the events at 0.5 and 1.0, so an empty
        // result comes from the sign alone.
        s_Fired.clear();
        once->FireAnimationEvents(Window(once, 0.0f, 1.0f, speed), nullptr, &RecordEvent);
        EXPECT_TRUE(s_Fired.empty()) << speed;
    }
    s_Fired.clear();
    once->FireAnimationEvents(Window(once, 0.75f, 0.0f, -1.0f), nullptr, &RecordEvent);
    EXPECT_EQ(s_Fired, (std::vector<float>{0.5f, 0.0f})) << "an event at the window's end fires and ends the pass";
    s_Fired.clear();
    // A window of no length fires nothing, even with an event exactly at its time.
    once->FireAnimationEvents(Window(once, 0.5f, 0.5f), nullptr, &RecordEvent);
    EXPECT_TRUE(s_Fired.empty());
}

TEST_F(AnimationClipTest, StoredDurationsThatCannotCountLoopsGiveOnePassOrABoundedCount)
{
    // A negative, NaN or infinite duration: one pass. A sliver of a
    // duration: the passes before the window are skipped and the rest are
    // bounded, so the call returns.
    const struct
    {
        float start, stop;
        size_t fired;
    } cases[] = {
        {1.0f, 0.0f, 1},
        {0.0f, std::numeric_limits<float>::quiet_NaN(), 1},
        {0.0f, std::numeric_limits<float>::infinity(), 1},
        {0.0f, 1e-30f, 1u << 16},
    };
    for (const auto& c : cases)
    {
        AnimationClip* clip = NewClipWithMuscleClip(c.start, c.stop, true);
        AddEvents(*clip, {0.5f});
        s_Fired.clear();
        // The event at 0.5 lies in (0, 2], so one pass fires it once. With the duration of 1e-30
        // each pass shifts it by next to nothing, so every visited pass fires it and the number
        // recorded is the bound on passes, 65536.
        clip->FireAnimationEvents(Window(clip, 0.0f, 2.0f, 1.0f, true), nullptr, &RecordEvent);
        EXPECT_EQ(s_Fired.size(), c.fired) << c.stop;
    }
    // Far past the window's start on a short loop: only the passes that
    // reach it are visited, and they fire as the brute force says.
    AnimationClip* fast = NewClipWithMuscleClip(0.0f, 0.25f, true);
    AddEvents(*fast, {0.0f, 0.125f});
    s_Fired.clear();
    fast->FireAnimationEvents(Window(fast, 1000.0f, 1000.3f), nullptr, &RecordEvent);
    // The count is floor(1000.3 / 0.25) + 1 = 4002 passes. Pass 4000 puts the event at 0 on the
    // open start and 0.125 at 1000.125; pass 4001 is the last, so its event at 0 is left out. A
    // single 0.125 remains.
    EXPECT_EQ(s_Fired, BruteForceForward({0.0f, 0.125f}, 0.25f, true, 1000.0f, 1000.3f, false));
}

TEST_F(AnimationClipTest, UsersHearOfLoadsRenamesThatChangeTheNameAndDestruction)
{
    AnimationClip* clip = New<AnimationClip>();
    TestMotionUser* user = New<TestMotionUser>();
    clip->AddUser(user->users);
    clip->SetName("Pulse");
    clip->SetName("Pulse");
    clip->AwakeAfterLoad(0);
    // The first SetName and the load make the two notices; setting the same name again sends none.
    EXPECT_EQ(s_Notices[&kOnDidModifyMotion], 2);
    DestroySingleObject(clip);
    EXPECT_EQ(s_Notices[&kOnDidDeleteMotion], 1);
    // Destroying the clip must also take its entry out of the user's list, or the list would keep
    // a link to a dead object.
    EXPECT_EQ(user->users.Count(), 0);
}

TEST_F(AnimationClipTest, CompressingCurvesThatStartBelowZeroLogsOncePerCall)
{
    AnimationClip* clip = New<AnimationClip>();
    clip->SetName("Dive");
    for (int i = 0; i < 2; ++i)
    {
        QuaternionCurve record;
        const AnimationCurveQuat::Keyframe keys[] = {AnimationCurveQuat::Keyframe(-1.0f, Quaternionf(0, 0, 0, 1)),
                                                     AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 0, 0, 1))};
        record.curve.Assign(keys, keys + 2);
        // The paths differ so that the curve left after decoding can be told from the one dropped.
        record.path = i == 0 ? "A" : "B";
        clip->GetRotationCurves().push_back(record);
    }
    dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
    LogCapture log;
    clip->CompressRotationCurves(packed);
    const char* message = "Animation Clip Dive contains negative time keys. This may cause your animation to look "
                          "wrong, as negative time keys are not supported in compressed animation clips!";
    ASSERT_EQ(log.Count(LogType_Log, message), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, clip->GetInstanceID());
    ASSERT_EQ(packed.size(), 2u);

    // Decoding brings the curves back shifted to start at 0; a corrupt
    // record leaves no curve.
    packed[1].m_Values.m_NumItems = 5;
    clip->DecompressRotationCurves(packed);
    // The clip still held both original curves before the call, so a size of 1 shows that decoding
    // replaces the list rather than adding to it.
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_TRUE(clip->GetRotationCurves()[0].path == "A");
    // The keys were at -1 and 1; moving the first to 0 shifts the second by the same amount, to 2,
    // so their spacing is kept.
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(log.Count(LogType_Error, "Animation Clip Dive: a compressed rotation curve is corrupt and was dropped"),
              1u);
}
