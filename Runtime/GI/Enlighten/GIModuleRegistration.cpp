/*
 * Routes the kit's allocations to the engine's allocator and then creates the Enlighten runtime,
 * both from a callback that runtime initialisation runs. The stepper lives in a separate holder,
 * reached through the accessor. InitializeGIModule can also be called directly.
 */
#include "Runtime/GI/Enlighten/GIModuleRegistration.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// The kit's memory is the engine's, under the GI label.
class GIEngineMemoryAllocator : public Geo::MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char*) override
    {
        // Requests below 16 are raised, so 8 becomes 16 while 64 stays. Running out of memory
        // gives the kit a null pointer to handle.
        return MemoryAllocate(size, alignment < 16 ? 16 : alignment, kMemGI, kAllocateOptionReturnNullIfOutOfMemory,
                              file, line);
    }
    void Free(void* pointer, const char*, int, const char*) override
    {
        if (pointer != nullptr)
            MemoryFree(pointer, kMemGI);
    }
};

GIEngineMemoryAllocator s_GIEngineMemoryAllocator;

void InitializeGIModuleAtStart(void*)
{
    InitializeGIModule();
}

// In this order: the module's initialiser, then the stepper's holder.
RegisterRuntimeInitializeAndCleanup s_GIModuleInitializer(&InitializeGIModuleAtStart, nullptr, 0);
RuntimeLifetimeStatic<GIDebugSystemStepper> s_GIDebugSystemStepper("", "", kRuntimeLifetimeCreateAtInitialize, 0,
                                                                   kMemGI, 16);
} // namespace

RuntimeLifetimeStatic<GIDebugSystemStepper>& GetGIDebugSystemStepperHolder()
{
    return s_GIDebugSystemStepper;
}

void InitializeGIModule()
{
    // The allocator must be in place first, so that what the kit allocates from here on is freed
    // through the same one.
    Geo::SetMemoryAllocator(&s_GIEngineMemoryAllocator);
    CreateEnlightenRuntime();
}
