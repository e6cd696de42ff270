/*
 * Turns serialized shader code into program objects for the running device and decides which
 * program types that device can take. CreateGpuProgram picks a path by type and renderer, either
 * building a NullGpuProgram here or calling a factory registered through SetGpuProgramFactories. A
 * GpuProgramCreateInfo travels with each creation, carrying inputs down and results back, and owns
 * the parameter record built in it. Factories must be registered before the first creation, or
 * GLSL and Metal types yield null on a real back end.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// Stored with release and loaded with acquire, so a thread that sees a factory also sees what was
// set up before its registration.
std::atomic<GpuProgramBackEndFactory> s_GlslFactory{nullptr};
std::atomic<GpuProgramBackEndFactory> s_MetalFactory{nullptr};

bool IsGlesRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLES31;
}

bool IsAcceptedGlslType(int programType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int count = caps.gpuProgramTypeCount;
    // Clamped to the array's capacity so that the loop cannot leave the caps table.
    if (count < 0)
        count = 0;
    if (count > kGraphicsCapsMaxGpuProgramTypes)
        count = kGraphicsCapsMaxGpuProgramTypes;
    for (int i = 0; i < count; ++i)
    {
        if (caps.gpuProgramTypes[i] == programType)
            return true;
    }
    return false;
}

int RendererOf(GfxDevice* device)
{
    // -1 equals no renderer id, so without a device the renderer tests fail.
    return device != nullptr ? int(device->GetRenderer()) : -1;
}

GpuProgram* NewNullProgram(int programType, const uint8_t* code, size_t codeSize, const GpuProgramCreateInfo& info)
{
    NullGpuProgram* program = new NullGpuProgram(programType, code, codeSize);
    std::memcpy(program->m_StageWordsA, info.stageWordsA, 16);
    std::memcpy(program->m_StageWordsB, info.stageWordsB, 16);
    return program;
}
} // namespace

NullGpuProgram::NullGpuProgram(int programType, const uint8_t* code, size_t codeSize)
    : m_ProgramType(programType), m_Code(kMemGfxDevice)
{
    if (code != nullptr && codeSize != 0)
        m_Code.assign(code, code + codeSize);
}

void SetGpuProgramFactories(GpuProgramBackEndFactory glsl, GpuProgramBackEndFactory metal)
{
    s_GlslFactory.store(glsl, std::memory_order_release);
    s_MetalFactory.store(metal, std::memory_order_release);
}

GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info)
{
    // Null code with size 0 passes; only a size without bytes is refused.
    if (code == nullptr && codeSize != 0)
    {
        LogString("GpuProgram creation error: the sub-program's code is missing.", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    int renderer = RendererOf(GetRealGfxDevice());
    if (programType == kGpuProgramNone)
        return nullptr;
    if (programType >= kGpuProgramGLSLFirst && programType <= kGpuProgramGLSLLast)
    {
        if (renderer == kGfxRendererNull)
            return NewNullProgram(programType, code, codeSize, info);
        GpuProgramBackEndFactory factory = s_GlslFactory.load(std::memory_order_acquire);
        if (IsGlesRenderer(renderer) && IsAcceptedGlslType(programType) && factory != nullptr)
            return factory(programType, code, codeSize, info);
        return nullptr;
    }
    if (programType >= kGpuProgramOtherPlatformFirst && programType <= kGpuProgramOtherPlatformLast)
        return nullptr;
    if (programType == kGpuProgramMetalVS || programType == kGpuProgramMetalFS)
    {
        if (renderer == kGfxRendererNull)
            return NewNullProgram(programType, code, codeSize, info);
        GpuProgramBackEndFactory factory = s_MetalFactory.load(std::memory_order_acquire);
        if (renderer != kGfxRendererMetal || factory == nullptr)
            return nullptr;
        GpuProgram* program = factory(programType, code, codeSize, info);
        // Copied after the factory returns, so words the factory changed in info reach the program
        // too.
        if (program != nullptr)
        {
            std::memcpy(program->m_StageWordsA, info.stageWordsA, 16);
            std::memcpy(program->m_StageWordsB, info.stageWordsB, 16);
        }
        return program;
    }
    if (programType == kGpuProgramUnusedKind)
        return nullptr;
    // Reached by types below 1 or above 25, since the tests above cover 1 to 25.
    LogString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader "
              "asset from an old Dorod version.",
              __FILE__, __LINE__, kLogModeWarning);
    return nullptr;
}

// The type ranges mirror those in CreateGpuProgram and must change with them: a type left out here
// returns 0 and goes on to creation.
int CheckGpuProgramType(int programType)
{
    int renderer = RendererOf(GetGfxDevice());
    if (programType == kGpuProgramNone)
        return 1;
    if (programType >= kGpuProgramGLSLFirst && programType <= kGpuProgramGLSLLast)
        return IsGlesRenderer(renderer) && IsAcceptedGlslType(programType) ? 0 : 1;
    if (programType >= kGpuProgramOtherPlatformFirst && programType <= kGpuProgramOtherPlatformLast)
        return 1;
    if (programType == kGpuProgramMetalVS || programType == kGpuProgramMetalFS)
        return renderer == kGfxRendererMetal ? 0 : 1;
    if (programType == kGpuProgramUnusedKind)
        return 1;
    return 0;
}

// The highest level matched in either table wins and then indexes kLevels. A full set counts only
// with all its bits present, a single feature with any of its bits. For 0x11, mask 0x1 gives level
// 0 and mask 0x10 gives level 2, so the result is 30.
int ShaderLevelFromRequirements(uint32_t requirements)
{
    struct Rule
    {
        uint32_t mask;
        int level;
    };
    static const Rule kFullSets[] = {{0x1, 0},    {0x21, 1},    {0xE3, 2},    {0xFF7, 3},  {0x1FF7, 4},
                                     {0xCFF7, 5}, {0x31FF7, 6}, {0x3DFF7, 7}, {0x24000, 7}};
    static const Rule kSingleFeatures[] = {{0x10, 2},   {0xC00, 3},   {0x1000, 4},
                                           {0x4000, 5}, {0x20000, 6}, {0x40000, 7}};
    static const int kLevels[] = {20, 25, 30, 35, 40, 45, 46, 50};
    int level = -1;
    for (const Rule& rule : kFullSets)
    {
        if ((requirements & rule.mask) == rule.mask && rule.level > level)
            level = rule.level;
    }
    for (const Rule& rule : kSingleFeatures)
    {
        if ((requirements & rule.mask) != 0 && rule.level > level)
            level = rule.level;
    }
    // Bits that match no rule, such as 0 or 0x20, get level 2, which is 30.
    if (level < 0)
        level = 2;
    return kLevels[level];
}

// Resets the pointer without freeing, so a record that holds built parameters needs Destroy first.
void GpuProgramCreateInfo::Init()
{
    builtParameters = nullptr;
    resultWord = -1;
    nameList = nullptr;
    shaderName = nullptr;
    std::memset(stageWordsA, 0xFF, sizeof(stageWordsA));
    std::memset(stageWordsB, 0xFF, sizeof(stageWordsB));
    parameters.Clear();
    flag = 0;
}

// Can run twice: the pointer is cleared, so the destructor after an explicit call finds nothing to
// free.
void GpuProgramCreateInfo::Destroy()
{
    if (builtParameters != nullptr)
    {
        // CreateParameters built the record with placement new, so it takes an explicit destructor
        // call and a MemoryFree with the same label.
        builtParameters->~GpuProgramParameters();
        MemoryFree(builtParameters, kMemGfxDevice);
        builtParameters = nullptr;
    }
    parameters.Clear();
}

GpuProgramParameters* GpuProgramCreateInfo::CreateParameters()
{
    // Allocated before the old record is freed, so a failed allocation returns null and leaves the
    // earlier record in place.
    void* memory = MemoryAllocate(sizeof(GpuProgramParameters), alignof(GpuProgramParameters), kMemGfxDevice,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    if (builtParameters != nullptr)
    {
        builtParameters->~GpuProgramParameters();
        MemoryFree(builtParameters, kMemGfxDevice);
    }
    builtParameters = new (memory) GpuProgramParameters();
    return builtParameters;
}
