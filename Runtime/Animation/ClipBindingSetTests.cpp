// The clip binding set: constants shared within 1e-6, Euler and quaternion
// rotations sharing an entry, the gravity weight, refused clips, and random
// clips against a quadratic gather with the entry rules and a stable sort.
#include "Runtime/Animation/ClipBindingSet.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Type ID 4 makes this a transform binding. customType matters for Euler rotations, where 10 plus
// the rotation order is expected.
GenericBinding Transform(uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    GenericBinding b;
    b.path = path;
    b.attribute = attribute;
    b.typeID = 4;
    b.customType = customType;
    return b;
}

// The default type 212 stands for an ordinary component property; passing 1 for pptr turns the
// binding into an object reference.
GenericBinding Property(uint32_t path, uint32_t attribute, int32_t typeID = 212, uint8_t pptr = 0)
{
    GenericBinding b;
    b.path = path;
    b.attribute = attribute;
    b.typeID = typeID;
    b.isPPtrCurve = pptr;
    return b;
}

// Curve counts are written out here instead of calling GenericBindingCurveCount, so the oracle
// does not lean on the helper that the build uses: 4 for a quaternion, 3 for position, scale and
// Euler, otherwise 1.
int32_t Curves(const GenericBinding& b)
{
    return b.typeID == 4 ? (b.attribute == 2 ? 4 : (b.attribute == 1 || b.attribute == 3 || b.attribute == 4) ? 3 : 1)
                         : 1;
}

// Remembers each set and clip a test makes, so that the tests can build freely and leave the
// cleanup to TearDown.
class ClipBindingSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void TearDown() override
    {
        // Sets are released while the clips still exist, because their curve maps point at clips
        // and into clip data.
        for (const ClipBindingSet* set : m_Sets)
            ReleaseClipBindingSet(const_cast<ClipBindingSet*>(set), m_Allocator);
        // Clips are tracked by instance ID and looked up again, so one that has already gone is
        // skipped.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
    }

    // A clip whose first sampled curves are streamed and whose others are
    // the constants given.
    AnimationClip* NewClip(const std::vector<GenericBinding>& bindings, uint32_t sampled,
                           const std::vector<float>& constants)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(
            TypeOf<AnimationClip>(), TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(clip->GetInstanceID());
        animus::memory::ChainedAllocator& blob = clip->GetBlobAllocator();
        animus::ClipMuscleConstant* muscle = animus::CreateClipMuscleConstant(blob);
        animus::Clip* runtime = animus::CreateClip(blob);
        // Only the count is set and no streamed data is supplied; building a set reads the number
        // of curves, not their samples.
        runtime->m_StreamedClip.curveCount = sampled;
        // Without constants the constant clip keeps its default state, and the clip has sampled
        // curves only.
        if (!constants.empty())
        {
            // The values come from the clip's own blob allocator, like the muscle clip, so the
            // fixture does not free them itself.
            float* values = static_cast<float*>(blob.Allocate(sizeof(float) * constants.size(), 4));
            std::copy(constants.begin(), constants.end(), values);
            runtime->m_ConstantClip.data.count = uint32_t(constants.size());
            runtime->m_ConstantClip.data.data = values;
        }
        muscle->m_Clip = runtime;
        clip->SetMuscleClip(muscle, 4096);
        // The bindings are not checked against the curve counts, which lets a test make a clip
        // whose bindings need more curves than it has.
        for (const GenericBinding& b : bindings)
            clip->GetBindingConstant().genericBindings.push_back(b);
        return clip;
    }

    // Records the result for TearDown, so callers must not release the set themselves.
    const ClipBindingSet* Build(std::vector<AnimationClip*> clips)
    {
        const ClipBindingSet* set = BuildClipBindingSet(clips.data(), uint32_t(clips.size()), m_Allocator);
        m_Sets.push_back(set);
        return set;
    }

    animus::memory::AnimusAllocator m_Allocator{kMemAnimation};
    std::vector<const ClipBindingSet*> m_Sets;
    std::vector<InstanceID> m_Made;
};
} // namespace

TEST_F(ClipBindingSetTest, ConstantsWithinAMillionthStayConstant)
{
    // Near 3 neighbouring floats lie about 2.4e-7 apart, so 3.0000005f ends up roughly 4.8e-7
    // away, inside the tolerance. 3.00001f is about 1e-5 away and outside it.
    const struct
    {
        float z;
        bool constant;
    } cases[] = {{3.0f, true}, {3.0000005f, true}, {3.00001f, false}};
    for (const auto& c : cases)
    {
        AnimationClip* a = NewClip({Transform(7, 1)}, 0, {1, 2, 3});
        AnimationClip* b = NewClip({Transform(7, 1)}, 0, {1, 2, c.z});
        const ClipBindingSet* set = Build({a, b});
        ASSERT_EQ(set->transformBindingCount, 1u);
        EXPECT_EQ(set->animatedTransformCount, c.constant ? 0u : 1u) << c.z;
        ASSERT_EQ(set->constantValueCount, c.constant ? 3u : 0u);
        if (c.constant)
        {
            EXPECT_EQ(set->constantValues[2], 3.0f) << "the first clip's values";
        }
        // Clip 0 holds only constant curves in each case. When the clips agree nothing needs
        // evaluation; when they differ the entry becomes animated and its run of three curves
        // counts for this clip as well.
        EXPECT_EQ(set->clipSet->curveMaps[0].evaluatedCurveCount, c.constant ? 0 : 3);
    }
    // Animated in one clip, constant in another: animated.
    const ClipBindingSet* mixed = Build({NewClip({Transform(7, 1)}, 0, {1, 2, 3}), NewClip({Transform(7, 1)}, 3, {})});
    // The second clip samples all three curves, which raises the shared entry from constant to
    // animated and discards the first clip's values.
    EXPECT_EQ(mixed->animatedTransformCount, 1u);
    EXPECT_EQ(mixed->constantValueCount, 0u);
    // A stored curve index at the int32 limit counts every curve.
    AnimationClip* far = NewClip({Transform(7, 1)}, 3, {});
    // One more than this index does not fit in int32, so the expected 3 shows that the sum is
    // formed in a wider type and then capped at the clip's curve count.
    far->GetMuscleClipConstant()->m_IndexArray[0] = 0x7FFFFFFF;
    EXPECT_EQ(Build({far})->clipSet->curveMaps[0].evaluatedCurveCount, 3);
}

TEST_F(ClipBindingSetTest, EulerAndQuaternionRotationsOfAPathShareAnEntry)
{
    // The position takes curves 0 to 2 and the Euler rotation 3 to 5, which is why eulerMap is
    // expected to hold 3. Custom type 12 gives rotation order 2.
    AnimationClip* euler = NewClip({Transform(5, 1), Transform(9, 4, 12)}, 6, {});
    AnimationClip* quaternion = NewClip({Transform(9, 2)}, 4, {});
    // This clip never receives a muscle clip. It takes no part, yet keeps its place so that later
    // clips keep their map numbers.
    AnimationClip* bare = static_cast<AnimationClip*>(Object::Produce(
        TypeOf<AnimationClip>(), TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(bare->GetInstanceID());
    const ClipBindingSet* set = Build({euler, bare, nullptr, quaternion});
    const animus::ClipSet& clips = *set->clipSet;
    ASSERT_EQ(clips.rotationCount, 1u);
    EXPECT_EQ(clips.curveMaps[0].eulerMap[0], 3);
    EXPECT_EQ(clips.curveMaps[0].eulerOrderMap[0], 2);
    EXPECT_EQ(clips.curveMaps[0].quaternionMap[0], -1);
    // The entry was created from the Euler binding, but the quaternion clip still fills its own
    // map, and its order slot keeps the 0 it was initialised with.
    EXPECT_EQ(clips.curveMaps[3].quaternionMap[0], 0);
    EXPECT_EQ(clips.curveMaps[3].eulerOrderMap[0], 0);
    EXPECT_EQ(clips.curveMaps[3].positionMap[0], -1);
    // Taking no part leaves the maps null but keeps the clip pointer, unlike a refused clip.
    EXPECT_EQ(clips.curveMaps[1].positionMap, nullptr);
    EXPECT_EQ(clips.curveMaps[1].clip, bare);
    EXPECT_EQ(clips.curveMaps[2].clip, nullptr);
    EXPECT_EQ(clips.rootMotion, 0);
    // Position before rotation: the value table in set order.
    ASSERT_EQ(clips.valueTable->m_ValueArray.count, 2u);
    EXPECT_EQ(clips.valueTable->m_ValueArray[0].m_Type, 6u);
    EXPECT_EQ(clips.valueTable->m_ValueArray[1].m_ID, 9u);
    EXPECT_EQ(clips.valueTable->m_ValueArray[1].m_Type, 7u);
}

TEST_F(ClipBindingSetTest, TheGravityWeightAndTheAnimatorsOwnCurves)
{
    // Pins the literal used as an attribute below to the hash of the name.
    EXPECT_EQ(ComputeCRC32("GravityWeight", 13), 0x7d7fbe84u);
    const int32_t animator = TypeOf<Animator>()->classID;
    // With the Animator's type and custom type 8 this binding is classified as none. It uses up
    // one of the three curves but must not appear among the floats.
    GenericBinding own = Property(0, 99, animator);
    own.customType = 8;
    AnimationClip* clip = NewClip({Property(0, 11), Property(0, 0x7d7fbe84u, animator), own}, 3, {});
    const ClipBindingSet* set = Build({clip});
    EXPECT_EQ(set->floatBindingCount, 2u);
    // The Animator (95) sorts before the sprite renderer (212).
    EXPECT_EQ(set->clipSet->gravityWeightIndex, 0);
    // Without the gravity weight among the bindings, the index keeps its default.
    EXPECT_EQ(Build({NewClip({Property(0, 11)}, 1, {})})->clipSet->gravityWeightIndex, -1);
}

TEST_F(ClipBindingSetTest, AClipWhoseBindingsRunPastItsCurvesContributesNothing)
{
    LogCapture log;
    // The quaternion needs 4 curves and the property 1, so 5 are needed where the clip has only 2.
    AnimationClip* broken = NewClip({Transform(1, 2), Property(0, 5)}, 2, {});
    // Shares the property with the broken clip, so the single float entry expected below can come
    // from this clip alone.
    AnimationClip* fine = NewClip({Property(0, 5)}, 1, {});
    const ClipBindingSet* set = Build({broken, fine});
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(set->transformBindingCount, 0u);
    EXPECT_EQ(set->floatBindingCount, 1u);
    EXPECT_EQ(set->clipSet->curveMaps[0].floatMap, nullptr);
    EXPECT_EQ(set->clipSet->curveMaps[1].floatMap[0], 0);
    // Nothing binds to the refused clip.
    EXPECT_EQ(set->clipSet->curveMaps[0].clip, nullptr);
    EXPECT_EQ(set->clipSet->curveMaps[1].clip, fine);
}

namespace
{
// The entry rules and the set order, as the quadratic oracle applies them.
struct OracleEntry
{
    // The first binding met, as in the set under test; it decides the attribute listed and how
    // many constants are written.
    GenericBinding b;
    // Uses the numbers of the build's states: 0 new, 2 constant, 3 animated.
    int state = 0;
    std::vector<float> constants;
};

// States the identity rule a second time, independently of SameClipBindingEntry. Comparing script
// IDs is enough because the bindings made here leave the script at its default.
bool Same(const GenericBinding& a, const GenericBinding& b)
{
    auto rot = [](uint32_t x) { return x == 2 || x == 4; };
    auto one = [&](uint32_t x) { return rot(x) ? 2u : x; };
    return a.path == b.path && a.typeID == b.typeID && a.isPPtrCurve == b.isPPtrCurve &&
           one(a.attribute) == one(b.attribute) &&
           (a.customType == b.customType || (rot(a.attribute) && rot(b.attribute))) && a.script == b.script;
}

// The same sort keys as the build, written as pair and tuple comparisons. Entries with equal keys
// must remain unordered here, so that the stable sort keeps them as first met.
bool Before(const OracleEntry& x, const OracleEntry& y)
{
    auto one = [](uint32_t a) { return a == 4 ? 2u : a; };
    if (x.state != y.state)
        return x.state > y.state;
    const bool tx = x.b.typeID == 4, ty = y.b.typeID == 4;
    if (tx != ty)
        return tx;
    if (tx)
        return std::make_pair(one(x.b.attribute), x.b.path) < std::make_pair(one(y.b.attribute), y.b.path);
    return std::make_tuple(x.b.typeID, x.b.isPPtrCurve, x.b.customType, x.b.path, x.b.script, one(x.b.attribute)) <
           std::make_tuple(y.b.typeID, y.b.isPPtrCurve, y.b.customType, y.b.path, y.b.script, one(y.b.attribute));
}
} // namespace

TEST_F(ClipBindingSetTest, RandomClipsMatchAQuadraticGatherAndAStableSort)
{
    // A fixed seed lets a failing round be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<AnimationClip*> clips;
        std::vector<OracleEntry> oracle;
        for (int c = 0; c < 4; ++c)
        {
            std::vector<GenericBinding> bindings;
            const int n = 1 + int(random() % 40);
            for (int i = 0; i < n; ++i)
            {
                const uint32_t kind = random() % 6;
                // Kinds 0 to 3 become transform attributes 1 to 4, with Euler orders 0 to 2 for
                // the last. Kind 4 is a float property and kind 5 an object reference. The small
                // ranges make clips share many entries.
                GenericBinding b = kind < 4 ? Transform(random() % 5, 1 + kind, kind == 3 ? 10 + random() % 3 : 0)
                                            : Property(random() % 3, random() % 4, kind == 4 ? 212 : 114, kind == 5);
                // Keeps the bindings within one clip distinct, so an entry can be met again only
                // in another clip.
                if (std::none_of(bindings.begin(), bindings.end(), [&](const GenericBinding& o) { return Same(o, b); }))
                    bindings.push_back(b);
            }
            uint32_t total = 0;
            for (const GenericBinding& b : bindings)
                total += uint32_t(Curves(b));
            // The split may be anything from 0 to total, including a point inside a binding's run,
            // which then counts as animated.
            const uint32_t sampled = random() % (total + 1);
            std::vector<float> constants;
            // Constants are only 0 or 1, so two of them are equal or a whole 1 apart. The oracle
            // can therefore compare exactly and still agree with the build's tolerance.
            for (uint32_t k = sampled; k < total; ++k)
                constants.push_back(float(random() % 2));
            clips.push_back(NewClip(bindings, sampled, constants));

            uint32_t at = 0;
            for (const GenericBinding& b : bindings)
            {
                auto found = std::find_if(oracle.begin(), oracle.end(), [&](const OracleEntry& e) { return Same(e.b, b); });
                if (found == oracle.end())
                {
                    oracle.push_back(OracleEntry{b, 0, {}});
                    found = oracle.end() - 1;
                }
                if (at < sampled || b.typeID != 4)
                    found->state = 3;
                else
                {
                    // The binding's own curves against the first values
                    // kept (a rotation met as Euler then as quaternion
                    // compares its fourth value with 0).
                    std::vector<float> values(constants.begin() + (at - sampled),
                                              constants.begin() + (at - sampled) + Curves(b));
                    if (found->state == 0)
                    {
                        found->state = 2;
                        found->constants = values;
                        // Padding to four values lets a later quaternion be compared in full with
                        // an entry that began as a three-value Euler rotation.
                        found->constants.resize(4, 0.0f);
                    }
                    else if (found->state == 2 &&
                             !std::equal(values.begin(), values.end(), found->constants.begin()))
                        found->state = 3;
                }
                // Advances for each binding, sampled or constant, to stay in step with the clip's
                // curve numbering.
                at += uint32_t(Curves(b));
            }
        }
        // The oracle holds its entries in the order first met, and the stable sort keeps that
        // order for ties, as the build does.
        std::stable_sort(oracle.begin(), oracle.end(), Before);
        std::vector<std::pair<uint32_t, uint32_t>> transforms;
        std::vector<float> constants;
        std::vector<uint32_t> floats;
        uint32_t animated = 0;
        for (const OracleEntry& e : oracle)
        {
            if (e.b.typeID == 4)
            {
                transforms.emplace_back(e.b.path, e.b.attribute);
                // Animated transforms sort first, so the last one seen gives the length of the
                // prefix.
                if (e.state == 3)
                    animated = uint32_t(transforms.size());
                else
                    constants.insert(constants.end(), e.constants.begin(), e.constants.begin() + Curves(e.b));
            }
            else if (!e.b.isPPtrCurve)
                floats.push_back(e.b.attribute);
        }

        // The oracle is complete before the build runs, so the expected lists owe nothing to its
        // result.
        const ClipBindingSet* set = Build(clips);
        std::vector<std::pair<uint32_t, uint32_t>> gotTransforms;
        for (uint32_t k = 0; k < set->transformBindingCount; ++k)
            gotTransforms.emplace_back(set->transformBindings[k].path, set->transformBindings[k].attribute);
        std::vector<uint32_t> gotFloats;
        for (uint32_t k = 0; k < set->floatBindingCount; ++k)
            gotFloats.push_back(set->floatBindings[k].attribute);
        ASSERT_EQ(gotTransforms, transforms) << round;
        ASSERT_EQ(set->animatedTransformCount, animated) << round;
        // When nothing is constant, the pointer is null and the count 0, which still forms a valid
        // empty range.
        ASSERT_EQ(std::vector<float>(set->constantValues, set->constantValues + set->constantValueCount), constants);
        ASSERT_EQ(gotFloats, floats) << round;
    }
}
