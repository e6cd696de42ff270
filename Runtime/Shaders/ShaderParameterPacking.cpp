/*
 * Works in two passes over the stages: the first appends each present stage's values to the shared
 * buffer and remembers the block by offset, the second turns the offsets into pointers.
 */
#include "Runtime/Shaders/ShaderParameterPacking.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderLabProgram.h"

namespace GraphicsHelper
{
void SetShaders(dynamic_array<uint8_t>& buffer, GpuProgram* programs[kShaderTypeCount],
                const GpuProgramParameters* layouts[kShaderTypeCount], const uint8_t* data[kShaderTypeCount],
                ShaderLab::SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* material,
                const ShaderPropertySheet* global)
{
    size_t offsets[kShaderTypeCount] = {};
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        programs[i] = nullptr;
        layouts[i] = nullptr;
        data[i] = nullptr;
        ShaderLab::SubProgram* sub = subPrograms[i];
        if (sub == nullptr)
            continue;
        // Taken before WriteValues appends, so it marks where this stage's block starts.
        offsets[i] = buffer.size();
        sub->GetParameters().WriteValues(material, global, buffer, 0, nullptr, nullptr);
        programs[i] = sub->GetGpuProgram();
        layouts[i] = &sub->GetParameters();
    }
    // Only now: an earlier stage's block may have moved with the buffer.
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        // The layout marks a stage as present; the offset cannot, since 0 is a real offset for the
        // first block in an empty buffer.
        if (layouts[i] != nullptr)
            data[i] = buffer.data() + offsets[i];
    }
}
} // namespace GraphicsHelper
