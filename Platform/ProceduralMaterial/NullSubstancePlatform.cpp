/*
 * Provides a linker and an engine that refuse each call with kErrorUnsupported, so calling code
 * can run where no real engine exists. Neither class holds state, writes through an out pointer or
 * invokes a callback. Callers reach them only through the two getters, because the classes sit in
 * an unnamed namespace.
 */
#include "Platform/ProceduralMaterial/SubstancePlatform.h"

namespace SubstancePlatform
{
namespace
{
class NullSubstanceLinker final : public ISubstanceLinker
{
public:
    // The out pointer is left untouched, so the caller's variable keeps its former value and only
    // the return code tells of the failure.
    uint32_t CreateContext(uint32_t, uint32_t, LinkerContext*) override { return kErrorUnsupported; }
    uint32_t SetCallback(LinkerContext, uint32_t, LinkerUIDCallback, void*) override { return kErrorUnsupported; }
    uint32_t CreateHandle(LinkerContext, LinkerHandle*) override { return kErrorUnsupported; }
    uint32_t PushAssemblyFromMemory(LinkerHandle, const void*, size_t) override { return kErrorUnsupported; }
    uint32_t DeclareOutput(LinkerHandle, int32_t, int32_t, int32_t, const ChannelMapping&, uint32_t*) override
    {
        return kErrorUnsupported;
    }
    uint32_t SetConstantInput(LinkerHandle, uint32_t, const int32_t*) override { return kErrorUnsupported; }
    uint32_t SelectOutputs(LinkerHandle, uint32_t, uint32_t) override { return kErrorUnsupported; }
    uint32_t Link(LinkerHandle, const void**, size_t*) override { return kErrorUnsupported; }
    // No create call succeeds, so there is nothing to give back; releasing still answers the error
    // instead of 0.
    uint32_t ReleaseHandle(LinkerHandle) override { return kErrorUnsupported; }
    uint32_t ReleaseContext(LinkerContext) override { return kErrorUnsupported; }
};

class NullSubstanceEngine final : public ISubstanceEngine
{
public:
    // The callbacks are dropped, not stored, so no pixels get allocated through them.
    uint32_t CreateContext(AllocateCallback, OutputDoneCallback, void*, EngineContext*) override
    {
        return kErrorUnsupported;
    }
    uint32_t CreateHandle(EngineContext, const void*, size_t, EngineHandle*) override { return kErrorUnsupported; }
    uint32_t GetInputDescription(EngineHandle, uint32_t, InputDescription*) override { return kErrorUnsupported; }
    uint32_t SetInput(EngineHandle, uint32_t, int32_t, const void*) override { return kErrorUnsupported; }
    uint32_t SetInputHint(EngineHandle, uint32_t) override { return kErrorUnsupported; }
    uint32_t RequestOutputs(EngineHandle, uint32_t, const uint32_t*, size_t) override { return kErrorUnsupported; }
    // Returns without an output-done call, so a caller must go by the code and not wait for
    // results.
    uint32_t ComputeSynchronously(EngineHandle) override { return kErrorUnsupported; }
    uint32_t EndBatch(EngineHandle) override { return kErrorUnsupported; }
    uint32_t SwitchHardwareResources(EngineHandle, const HardwareResources&) override { return kErrorUnsupported; }
    uint32_t ReleaseHandle(EngineHandle) override { return kErrorUnsupported; }
    uint32_t ReleaseContext(EngineContext) override { return kErrorUnsupported; }
};
} // namespace

ISubstanceLinker& GetNullSubstanceLinker()
{
    // Constructed once, on the first call, even if several threads arrive together; the caller
    // gets a reference and must not delete it.
    static NullSubstanceLinker linker;
    return linker;
}

ISubstanceEngine& GetNullSubstanceEngine()
{
    static NullSubstanceEngine engine;
    return engine;
}
} // namespace SubstancePlatform
