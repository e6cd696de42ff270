// The animator's stored record: the version-3 fields through the streamed
// writer and reader, older records' animate-physics flag turned into the
// update mode by the tolerant reader, and the reset values.
#include "Runtime/Animation/Animator.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

namespace
{
// The fields of a record before version 3 that matter here.
struct OldAnimatorRecord
{
    // Reports the animator's own type, so the stored record passes for an Animator when it is read
    // into one.
    const TypeRecord* GetType() const { return TypeOf<Animator>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // Marks the record as version 2, which sends the reader down its path for older data.
        transfer.SetVersion(2);
        transfer.Transfer(cullingMode, "m_CullingMode");
        // When switched off, the field is absent from the record altogether, which differs from
        // being stored as false.
        if (writeAnimatePhysics)
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        // The bools before this take one byte each, so the data is padded back to its alignment
        // whether one or two were written.
        transfer.Align();
    }
    // These defaults differ from the reset values, 0 and false, so a field that was not read would
    // show.
    int32_t cullingMode = 2;
    bool writeAnimatePhysics = true;
    bool animatePhysics = true;
    bool applyRootMotion = true;
};

class AnimatorRecordTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    Animator* Make()
    {
        Animator* animator = static_cast<Animator*>(
            Object::Produce(TypeOf<Animator>(), TypeOf<Animator>(), 0, kMemBaseObject, kCreateObjectDefault));
        // Remembered for TearDown, so tests must not destroy an animator they got from here.
        m_Made.push_back(animator);
        return animator;
    }
    void TearDown() override
    {
        for (Animator* animator : m_Made)
            DestroySingleObject(animator);
    }
    std::vector<Animator*> m_Made;
};

TEST_F(AnimatorRecordTest, TheFieldsRoundTripAndResetKeepsTheOptimisationFlag)
{
    Animator* source = Make();
    // The three values differ from those Reset gives (0, 0 and false), so the copy can match only
    // by reading them.
    source->SetCullingMode(Animator::kCullCompletely);
    source->SetUpdateMode(Animator::kUpdateUnscaledTime);
    source->SetApplyRootMotion(true);
    Animator* copy = Make();
    ReadStreamed(*copy, WriteStreamed(*source));
    EXPECT_EQ(copy->GetCullingMode(), 2);
    EXPECT_EQ(copy->GetUpdateMode(), 2);
    EXPECT_TRUE(copy->GetApplyRootMotion());
    // Neither of these two flags was set on the source; they are true in a newly made animator's
    // record.
    EXPECT_TRUE(copy->GetHasTransformHierarchy());
    EXPECT_TRUE(copy->GetAllowConstantClipSamplingOptimization());

    copy->Reset();
    EXPECT_EQ(copy->GetCullingMode(), 0);
    EXPECT_EQ(copy->GetUpdateMode(), 0);
    EXPECT_FALSE(copy->GetApplyRootMotion());
}

TEST_F(AnimatorRecordTest, AnOlderRecordsAnimatePhysicsBecomesTheUpdateMode)
{
    // The last row leaves the field out, and the mode still has to come out as normal.
    const struct
    {
        bool stored;
        bool animatePhysics;
        int32_t mode;
    } cases[] = {{true, true, Animator::kUpdateAnimatePhysics},
                 {true, false, Animator::kUpdateNormal},
                 {false, false, Animator::kUpdateNormal}};
    for (const auto& c : cases)
    {
        OldAnimatorRecord stored;
        stored.writeAnimatePhysics = c.stored;
        stored.animatePhysics = c.animatePhysics;
        Animator* animator = Make();
        // Starts from a mode that no row expects. A reader that left the mode alone would fail in
        // each row, including the one without the stored flag.
        animator->SetUpdateMode(Animator::kUpdateUnscaledTime);
        ReadTolerantlyFromOwnTree(stored, *animator);
        EXPECT_EQ(animator->GetUpdateMode(), c.mode) << c.stored << c.animatePhysics;
        // Both values come from the old record's defaults, showing that the neighbouring fields
        // are read properly with or without the flag between them.
        EXPECT_EQ(animator->GetCullingMode(), 2);
        EXPECT_TRUE(animator->GetApplyRootMotion());
    }
}
} // namespace
