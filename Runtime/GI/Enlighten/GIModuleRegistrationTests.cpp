// The GI module's start-up: the stepper's holder creates its record once,
// with its first values, and frees it at clean-up; holder names keep 31
// characters; the module's initialiser puts the kit's memory on the engine's.
#include "Runtime/GI/Enlighten/GIModuleRegistration.h"

#include "Platform/RealtimeGI/GeoMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(GIModuleRegistration, TheStepperIsCreatedOnceAndFreedAtCleanUp)
{
    RuntimeLifetimeStatic<GIDebugSystemStepper>& holder = GetGIDebugSystemStepperHolder();
    // The holder is global and runtime initialisation may already have filled it, so the test
    // empties it to start from a known state.
    holder.Destroy();
    EXPECT_EQ(holder.Get(), nullptr);
    holder.Create();
    GIDebugSystemStepper* stepper = holder.Get();
    ASSERT_NE(stepper, nullptr);
    // A second Create must keep the existing record, because pointers handed out by Get would
    // otherwise dangle.
    holder.Create();
    EXPECT_EQ(holder.Get(), stepper) << "created once";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stepper) % 16, 0u);
    EXPECT_EQ(holder.GetLabel(), kMemGI);
    EXPECT_EQ(stepper->textureKind, 3u);
    EXPECT_EQ(stepper->stepSeconds, 2.0f);
    EXPECT_EQ(stepper->enable, 0);
    EXPECT_FALSE(stepper->shownSystem.IsValid());
    holder.Destroy();
    EXPECT_EQ(holder.Get(), nullptr);

    // Both names exceed 31 characters and are cut without an error; the object name ends inside
    // "thirty", at "thi".
    RuntimeLifetimeStatic<GIDebugSystemStepper> named("an area name of more than thirty-one characters",
                                                      "an object name of more than thirty-one characters",
                                                      kRuntimeLifetimeCreateOnDemand, 0, kMemGI, 16);
    EXPECT_EQ(std::strlen(named.GetAreaName()), 31u);
    EXPECT_EQ(std::string(named.GetObjectName()), std::string("an object name of more than thi"));
}

TEST(GIModuleRegistration, TheModulePutsTheKitsMemoryOnTheEngines)
{
    // Null selects the default allocator, which gives the later comparison a known starting point.
    Geo::SetMemoryAllocator(nullptr);
    EXPECT_EQ(&Geo::GetMemoryAllocator(), &Geo::GetDefaultAnsiAllocator());
    InitializeGIModule();
    Geo::MemoryAllocator& allocator = Geo::GetMemoryAllocator();
    EXPECT_NE(&allocator, &Geo::GetDefaultAnsiAllocator());
    void* block = allocator.Allocate(100, 16, __FILE__, __LINE__, "test");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // The block goes back through the allocator that made it, before the default one is restored.
    allocator.Free(block, __FILE__, __LINE__, "test");
    // The setting is process-wide, so it is put back for the tests that follow.
    Geo::SetMemoryAllocator(nullptr);
}
} // namespace
