/*
 * Checks what the solver is built on: the global settings, the sweep and matrix math, the two
 * allocators and the timer. The settings are plain globals shared by the whole test program, so
 * the test that changes them saves them first and writes them back at the end. The allocator tests
 * read the allocation count of the physics memory label before and after a step and compare the
 * difference, which shows when memory is really taken or returned. Most numbers are chosen so that
 * the result can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2Math.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2StackAllocator.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// The count covers everything under the label, including objects of other tests, so only
// differences between two readings mean anything.
uint32_t Rb2CommonLabelAllocations()
{
    return GetMemoryManager().GetAllocator(kMemPhysics2D)->GetNumberOfAllocations();
}

// The settings asset's defaults (angles in degrees).
rb2SettingsValues Rb2CommonAssetDefaults()
{
    // The angles are the fourth, sixth and eleventh values: 8, 9000 and 2 degrees. These eleven
    // inputs fill thirteen globals, because the two squares are derived.
    return {0.01f, 1.0f, 0.2f, 8.0f, 100.0f, 9000.0f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f};
}

// Copies the globals straight out and back without rb2ApplySettings, so they return bit for bit,
// with no new rounding from degrees.
struct Rb2CommonSettingsSnapshot
{
    float v[13];
    // The order of the slots must match the expected array in the initial-value test. A further
    // setting needs the size 13 changed in the arrays and in the loops.
    static float* const* Slots()
    {
        static float* const slots[13] = {&rb2_polygonRadius, &rb2_velocityThreshold, &rb2_maxLinearCorrection,
                                         &rb2_maxAngularCorrection, &rb2_maxTranslation, &rb2_maxTranslationSquared,
                                         &rb2_maxRotation, &rb2_maxRotationSquared, &rb2_baumgarte, &rb2_toiBaugarte,
                                         &rb2_timeToSleep, &rb2_linearSleepTolerance, &rb2_angularSleepTolerance};
        return slots;
    }
    void Save() { for (int i = 0; i < 13; ++i) v[i] = *Slots()[i]; }
    void Restore() const { for (int i = 0; i < 13; ++i) *Slots()[i] = v[i]; }
};
}

TEST(Rb2Settings, InitialValuesAreTheListedOnes)
{
    // The comparison is exact, so this test depends on every earlier test having put the settings
    // back.
    const float expected[13] = {0.01f, 1.0f, 0.2f, 0.13962635f, 100.0f, 10000.0f, 157.07964f, 24674.012f,
                                0.2f, 0.75f, 0.5f, 0.01f, 0.034906588f};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(*Rb2CommonSettingsSnapshot::Slots()[i], expected[i]) << "setting " << i;
}

TEST(Rb2Settings, ApplyConvertsDegreesAndWritesSquares)
{
    Rb2CommonSettingsSnapshot saved;
    saved.Save();

    // The angles here are 45, 90 and 10 degrees, expected as pi/4, pi/2 and pi/18 in radians.
    rb2SettingsValues values = {0.02f, 2.0f, 0.3f, 45.0f, 50.0f, 90.0f, 0.4f, 0.6f, 1.5f, 0.05f, 10.0f};
    rb2ApplySettings(values);
    EXPECT_EQ(rb2_polygonRadius, 0.02f);
    EXPECT_EQ(rb2_velocityThreshold, 2.0f);
    EXPECT_EQ(rb2_maxLinearCorrection, 0.3f);
    EXPECT_FLOAT_EQ(rb2_maxAngularCorrection, 0.78539816f);
    EXPECT_EQ(rb2_maxTranslation, 50.0f);
    EXPECT_EQ(rb2_maxTranslationSquared, 2500.0f);
    EXPECT_FLOAT_EQ(rb2_maxRotation, 1.5707963f);
    // Exact equality shows that the square is taken from the stored, already rounded radians, so
    // the two globals agree with each other.
    EXPECT_EQ(rb2_maxRotationSquared, rb2_maxRotation * rb2_maxRotation);
    EXPECT_FLOAT_EQ(rb2_maxRotationSquared, 2.4674011f);
    EXPECT_EQ(rb2_baumgarte, 0.4f);
    EXPECT_EQ(rb2_toiBaugarte, 0.6f);
    EXPECT_EQ(rb2_timeToSleep, 1.5f);
    EXPECT_EQ(rb2_linearSleepTolerance, 0.05f);
    EXPECT_FLOAT_EQ(rb2_angularSleepTolerance, 0.17453292f);

    // The asset's defaults give the initial values back (the degrees within
    // one rounding of the listed radians).
    rb2ApplySettings(Rb2CommonAssetDefaults());
    EXPECT_FLOAT_EQ(rb2_maxAngularCorrection, 0.13962635f);
    EXPECT_FLOAT_EQ(rb2_maxRotation, 157.07964f);
    EXPECT_FLOAT_EQ(rb2_maxRotationSquared, 24674.012f);
    EXPECT_FLOAT_EQ(rb2_angularSleepTolerance, 0.034906588f);

    // The checks above are all EXPECT, which do not leave the test, so a failure still reaches
    // this line. Applying the defaults is not enough, because they match only within rounding.
    saved.Restore();
}

// Advance moves the start of the sweep towards its end and leaves the end alone; Normalize shifts
// both angles by the same number of whole turns.
TEST(Rb2Math, SweepAdvanceAndNormalizeOnChosenAngles)
{
    rb2Sweep sweep;
    sweep.localCenter.Set(0.0f, 0.0f);
    sweep.c0.Set(0.0f, 0.0f);
    sweep.c.Set(4.0f, 2.0f);
    sweep.a0 = 0.0f;
    sweep.a = 2.0f;
    sweep.alpha0 = 0.0f;

    sweep.Advance(0.5f);  // beta 0.5
    EXPECT_EQ(sweep.c0.x, 2.0f);
    EXPECT_EQ(sweep.c0.y, 1.0f);
    EXPECT_EQ(sweep.a0, 1.0f);
    EXPECT_EQ(sweep.alpha0, 0.5f);
    // The start goes half of the remaining way, from 2 to 3 in x and from 1 to 1.5 in angle. Using
    // 0.75 directly as the fraction would overshoot.
    sweep.Advance(0.75f);  // beta (0.75 - 0.5) / 0.5 = 0.5 of the rest
    EXPECT_EQ(sweep.c0.x, 3.0f);
    EXPECT_EQ(sweep.a0, 1.5f);

    struct Case { float a0, a, a0After, aAfter; };
    // The start angle alone decides the shift. For -1 and 0.5 both gain one turn, although 0.5 is
    // already in range, so the rotation of 1.5 between them is kept. For 13, two turns come off.
    const Case cases[] = {
        {1.0f, 2.0f, 1.0f, 2.0f},                       // already in [0, 2pi)
        {7.0f, 8.0f, 7.0f - 6.2831855f, 8.0f - 6.2831855f},
        {-1.0f, 0.5f, -1.0f + 6.2831855f, 0.5f + 6.2831855f},
        {13.0f, 13.0f, 13.0f - 2.0f * 6.2831855f, 13.0f - 2.0f * 6.2831855f},
    };
    for (const Case& c : cases)
    {
        rb2Sweep s = sweep;
        s.a0 = c.a0;
        s.a = c.a;
        s.Normalize();
        EXPECT_EQ(s.a0, c.a0After) << c.a0;
        EXPECT_EQ(s.a, c.aAfter) << c.a0;
    }
}

TEST(Rb2Math, SweepTransformPlacesTheCentreOfMass)
{
    rb2Sweep sweep;
    sweep.localCenter.Set(1.0f, 0.0f);
    sweep.c0.Set(0.0f, 0.0f);
    sweep.c.Set(2.0f, 0.0f);
    sweep.a0 = 0.0f;
    sweep.a = 3.1415927f;
    sweep.alpha0 = 0.0f;
    rb2Transform xf;
    sweep.GetTransform(&xf, 0.5f);  // angle pi/2, centre (1, 0)
    EXPECT_NEAR(xf.q.s, 1.0f, 1e-6f);
    EXPECT_NEAR(xf.q.c, 0.0f, 1e-6f);
    // The origin is the centre less the rotated local centre: (1, 0) - (0, 1) = (1, -1). The body
    // turns about its centre of mass, not its origin.
    EXPECT_NEAR(xf.p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(xf.p.y, -1.0f, 1e-6f);
    // The body's local centre lands on the world centre.
    rb2Vec2 centre = rb2Mul(xf, sweep.localCenter);
    EXPECT_NEAR(centre.x, 1.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    // And the inverse application takes it back.
    rb2Vec2 back = rb2MulT(xf, centre);
    EXPECT_NEAR(back.x, 1.0f, 1e-6f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
}

TEST(Rb2Math, MatrixSolvesAndInversesAndZeroDeterminant)
{
    // A = [[4, 1, 2], [1, 3, 0], [2, 0, 5]] (symmetric), x = (1, 2, 3): b = A x.
    rb2Mat33 A(rb2Vec3(4.0f, 1.0f, 2.0f), rb2Vec3(1.0f, 3.0f, 0.0f), rb2Vec3(2.0f, 0.0f, 5.0f));
    // The right-hand side by rows: 4 + 2 + 6 = 12, 1 + 6 = 7 and 2 + 15 = 17.
    rb2Vec3 x = A.Solve33(rb2Vec3(12.0f, 7.0f, 17.0f));
    EXPECT_NEAR(x.x, 1.0f, 1e-5f);
    EXPECT_NEAR(x.y, 2.0f, 1e-5f);
    EXPECT_NEAR(x.z, 3.0f, 1e-5f);
    // Upper-left block [[4, 1], [1, 3]], x = (1, 2): b = (6, 7).
    rb2Vec2 x2 = A.Solve22(rb2Vec2(6.0f, 7.0f));
    EXPECT_NEAR(x2.x, 1.0f, 1e-5f);
    EXPECT_NEAR(x2.y, 2.0f, 1e-5f);

    rb2Mat33 inv;
    A.GetSymInverse33(&inv);
    rb2Vec3 columns[3] = {rb2Vec3(1, 0, 0), rb2Vec3(0, 1, 0), rb2Vec3(0, 0, 1)};
    for (int j = 0; j < 3; ++j)
    {
        // Multiplying A by each column of the inverse must give back the unit vector, which checks
        // all nine entries.
        rb2Vec3 e = rb2Mul(A, rb2Mul(inv, columns[j]));
        EXPECT_NEAR(e.x, columns[j].x, 1e-5f);
        EXPECT_NEAR(e.y, columns[j].y, 1e-5f);
        EXPECT_NEAR(e.z, columns[j].z, 1e-5f);
    }
    // The same matrix is reused on purpose of the checks on z below: the third row and column left
    // by the 3x3 inverse must be overwritten with zeros.
    A.GetInverse22(&inv);
    // Inverse of [[4, 1], [1, 3]] is [[3, -1], [-1, 4]] / 11.
    EXPECT_NEAR(inv.ex.x, 3.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(inv.ey.x, -1.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(inv.ex.y, -1.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(inv.ey.y, 4.0f / 11.0f, 1e-6f);
    EXPECT_EQ(inv.ex.z, 0.0f);
    EXPECT_EQ(inv.ey.z, 0.0f);
    EXPECT_EQ(inv.ez.x, 0.0f);
    EXPECT_EQ(inv.ez.z, 0.0f);

    // A zero determinant is used as zero: every result is zero.
    rb2Mat33 S(rb2Vec3(1, 2, 3), rb2Vec3(2, 4, 6), rb2Vec3(0, 0, 0));
    // The second column is twice the first and the third is zero, so the determinant is 0. The
    // result has to be zero, not the infinity or NaN that a division would give.
    rb2Vec3 z3 = S.Solve33(rb2Vec3(1, 1, 1));
    EXPECT_EQ(z3.x, 0.0f);
    EXPECT_EQ(z3.y, 0.0f);
    EXPECT_EQ(z3.z, 0.0f);
    // The upper-left block is singular as well: 1 * 4 - 2 * 2 = 0.
    rb2Vec2 z2 = S.Solve22(rb2Vec2(1, 1));
    EXPECT_EQ(z2.x, 0.0f);
    EXPECT_EQ(z2.y, 0.0f);
    S.GetSymInverse33(&inv);
    EXPECT_EQ(inv.ex.x, 0.0f);
    EXPECT_EQ(inv.ez.z, 0.0f);
    S.GetInverse22(&inv);
    EXPECT_EQ(inv.ex.x, 0.0f);
    EXPECT_EQ(inv.ey.y, 0.0f);
    rb2Mat22 M(1.0f, 2.0f, 2.0f, 4.0f);
    EXPECT_EQ(M.Solve(rb2Vec2(1, 1)).x, 0.0f);
    EXPECT_EQ(M.GetInverse().ex.x, 0.0f);
}

TEST(Rb2BlockAllocator, SizeClasses)
{
    struct Case { int32_t size, block; };
    // The sizes sit on both sides of the class limits: 16 still fits a 16-byte block, 17 needs 32.
    // A result of 0 means that there is no class, which holds for 0 and for anything above 640, as
    // 641 shows.
    const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {33, 64}, {65, 96}, {97, 128}, {129, 160}, {161, 192},
                          {193, 224}, {225, 256}, {257, 320}, {321, 384}, {385, 448}, {449, 512}, {513, 640},
                          {640, 640}, {641, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rb2BlockAllocator::GetBlockSize(c.size), c.block) << c.size;
}

TEST(Rb2BlockAllocator, ChunksFreeListsAndLargeBlocks)
{
    rb2BlockAllocator allocator;
    EXPECT_EQ(allocator.GetChunkSpace(), 128);
    // A request for zero bytes gives null, and handing that null back with size 0 must be
    // accepted.
    EXPECT_EQ(allocator.Allocate(0), nullptr);
    allocator.Free(nullptr, 0);

    // Read after the constructor has run, so that only the new chunk is counted.
    uint32_t before = Rb2CommonLabelAllocations();
    void* a = allocator.Allocate(640);  // a new 640 chunk: 25 blocks
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_EQ(Rb2CommonLabelAllocations(), before + 1);
    std::vector<char*> blocks{static_cast<char*>(a)};
    // A 16384-byte chunk holds 25 blocks of 640, with 384 bytes left over. Asking for 600 stays in
    // the same class, so no second chunk is needed yet.
    for (int i = 1; i < 16384 / 640; ++i)
        blocks.push_back(static_cast<char*>(allocator.Allocate(600)));
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i], blocks[i - 1] + 640) << "blocks are handed out in chunk order";
    memset(blocks.back(), 0xab, 640);  // the whole block is usable
    EXPECT_NE(allocator.Allocate(640), nullptr);  // the 26th: a second chunk
    EXPECT_EQ(allocator.GetChunkCount(), 2);

    // A freed block is the next one served.
    allocator.Free(blocks[3], 640);
    // The free list is last in, first out. The block comes back even for 513 bytes, because 513
    // and 640 share a class.
    EXPECT_EQ(allocator.Allocate(513), blocks[3]);

    // 641 bytes come from the memory manager and go back with 641.
    uint32_t beforeLarge = Rb2CommonLabelAllocations();
    void* large = allocator.Allocate(641);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 16, 0u);
    EXPECT_EQ(Rb2CommonLabelAllocations(), beforeLarge + 1);
    // Free is told the size again and uses it to choose between free list and memory manager, so
    // it must be the size that was requested.
    allocator.Free(large, 641);
    EXPECT_EQ(Rb2CommonLabelAllocations(), beforeLarge);
}

// No block is freed one by one; the allocator's destructor at the end of the scope has to return
// the chunks and the grown array.
TEST(Rb2BlockAllocator, ChunkArrayGrowsBy128AndEverythingIsReturned)
{
    uint32_t before = Rb2CommonLabelAllocations();
    {
        rb2BlockAllocator allocator;
        // 16-byte blocks: 1024 a chunk; 129 chunks need a grown chunk array.
        for (int i = 0; i < 129 * 1024; ++i)
            ASSERT_NE(allocator.Allocate(16), nullptr);
        EXPECT_EQ(allocator.GetChunkCount(), 129);
        EXPECT_EQ(allocator.GetChunkSpace(), 256);
    }
    EXPECT_EQ(Rb2CommonLabelAllocations(), before);
}

TEST(Rb2StackAllocator, BufferEdgeAndHeapFallback)
{
    uint32_t before = Rb2CommonLabelAllocations();
    auto stack = std::make_unique<rb2StackAllocator>();
    void* a = stack->Allocate(102400 - 100);
    void* b = stack->Allocate(100);  // ends exactly at byte 102,400
    EXPECT_TRUE(stack->IsFromBuffer(a));
    EXPECT_TRUE(stack->IsFromBuffer(b));
    EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 102300);
    // The buffer holds 102,400 bytes, so 102,300 and 100 fill it exactly without touching the
    // memory label.
    EXPECT_EQ(Rb2CommonLabelAllocations(), before);
    void* c = stack->Allocate(1);  // one byte more: the heap
    EXPECT_FALSE(stack->IsFromBuffer(c));
    EXPECT_EQ(Rb2CommonLabelAllocations(), before + 1);
    // Bytes served by the heap count as well: 102,400 + 1.
    EXPECT_EQ(stack->GetAllocation(), 102401);
    EXPECT_EQ(stack->GetMaxAllocation(), 102401);
    // The entries are released in reverse order, as the stack requires. The heap entry goes back
    // to the memory manager at once.
    stack->Free(c);
    EXPECT_EQ(Rb2CommonLabelAllocations(), before);
    stack->Free(b);
    stack->Free(a);
    EXPECT_EQ(stack->GetAllocation(), 0);
    // The maximum is a high-water mark, so releasing everything does not lower it.
    EXPECT_EQ(stack->GetMaxAllocation(), 102401);

    // After the releases the buffer is served from its start again, and
    // slices are not padded.
    char* d = static_cast<char*>(stack->Allocate(3));
    char* e = static_cast<char*>(stack->Allocate(5));
    EXPECT_EQ(d, static_cast<char*>(a));
    // The second slice starts 3 bytes after the first, so the sizes taken before it decide how a
    // slice is aligned.
    EXPECT_EQ(e, d + 3);
    stack->Free(e);
    stack->Free(d);
    EXPECT_EQ(stack->GetEntryCount(), 0);
}

TEST(Rb2StackAllocatorDeathTest, OverrunAndOutOfOrderFreeStopAtOnce)
{
    // This style runs each death test in a freshly started process, which is more dependable when
    // the program already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first block asks for a 33rd live entry; the second frees the lower of two live entries.
    // Each must stop the process with a message containing the given text.
    EXPECT_DEATH(
        {
            auto stack = std::make_unique<rb2StackAllocator>();
            for (int i = 0; i < 33; ++i)
                stack->Allocate(8);
        },
        "more than 32 live entries");
    EXPECT_DEATH(
        {
            auto stack = std::make_unique<rb2StackAllocator>();
            void* first = stack->Allocate(8);
            stack->Allocate(8);
            stack->Free(first);
        },
        "last-in-first-out");
}

TEST(Rb2Timer, MeasuresForward)
{
    rb2Timer timer;
    float first = timer.GetMilliseconds();
    EXPECT_GE(first, 0.0f);
    // The volatile variable keeps the compiler from dropping the loop, so some time really passes.
    volatile double sink = 0.0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + std::sqrt(static_cast<double>(i));
    // Equality is allowed, because a coarse clock may show the same time twice.
    EXPECT_GE(timer.GetMilliseconds(), first);
    timer.Reset();
    EXPECT_LT(timer.GetMilliseconds(), 1000.0f);
}
