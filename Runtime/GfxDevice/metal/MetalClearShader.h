// The clear shader "Hidden/InternalClearMetal": clears colour, depth and
// stencil inside a render pass that is already open by drawing a quad over
// the whole target. The device makes the record on the first clear that
// needs it and frees it when it is destroyed.
//
// Used on the thread that executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

class GfxDevice;
class GpuProgramMetal;

struct MetalClearShader
{
    // Null when the source did not compile (the quad is then drawn without a
    // pipeline, which skips it).
    GpuProgramMetal* vertexProgram = nullptr;
    GpuProgramMetal* fragmentProgram = nullptr;
    // "Globals" (128 bytes at buffer 0): "dorod_ObjectToWorld" at 0 and
    // "dorod_MatrixVP" at 64. The fragment stage has no parameters.
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
    // Position and colour.
    uint32_t channelMask = 5;
};

// The shader's source text (one text for both stages).
const char* GetMetalClearShaderSource();

// Compiles both stages over device and fills the parameter sets.
MetalClearShader* CreateMetalClearShader(mtl::Device* device);
// Deletes the programs through the device (so that its caches forget them)
// and frees the record.
void DestroyMetalClearShader(GfxDevice& device, MetalClearShader* shader);
