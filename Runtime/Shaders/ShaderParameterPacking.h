// Packing the parameter values of one pass's six stages for a threadable
// device, which takes programs, parameter layouts and value blocks together.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
namespace ShaderLab
{
class SubProgram;
}

namespace GraphicsHelper
{
// For each stage with a sub-program: its GPU program, its parameter layout
// and its values (material sheet, then globals, then built-ins) appended to
// buffer; stages without one get null entries and add nothing. The data
// pointers are set only once every stage is written, so they point into the
// final buffer even when it moved while growing. The buffer belongs to the
// caller and is not cleared first.
void SetShaders(dynamic_array<uint8_t>& buffer, GpuProgram* programs[kShaderTypeCount],
                const GpuProgramParameters* layouts[kShaderTypeCount], const uint8_t* data[kShaderTypeCount],
                ShaderLab::SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* material,
                const ShaderPropertySheet* global);
} // namespace GraphicsHelper
