// Applying a pass to the device for a draw (ShaderLab::Pass::ApplyPass, in
// ShaderLabObjects.h): one variant per stage chosen for the active keywords,
// the GPU programs bound with the material's and the global properties, and
// the four device render states of the material's state key bound. Also the
// keys and hashes materials keep for their passes.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GlobalShaderState;
class ShaderPropertySheet;
namespace ShaderLab
{
class ShaderState;
}

enum
{
    kRenderStateOverrideBlend = 1,
    kRenderStateOverrideRaster = 2,
    kRenderStateOverrideDepth = 4,
    kRenderStateOverrideStencil = 8
};

// States a caller puts in place of the pass's own: each bit of mask replaces
// one; the stencil bit also replaces the stencil reference.
struct RenderStateOverride
{
    DeviceBlendState* blend = nullptr;
    DeviceDepthState* depth = nullptr;
    DeviceRasterState* raster = nullptr;
    DeviceStencilState* stencil = nullptr;
    int stencilRef = 0;
    uint32_t mask = 0;
};

// The key of a material's current values of the properties a shader's
// render states read (ids: the shader's list): xxHash32 of their float
// values in order, with the shader seed; 0 for an empty list.
uint32_t ComputeRenderStateKey(const dynamic_array<int32_t>& propertyIds, const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global);

// A hash of everything a pass binds for these keywords and values: the
// state's identity, the keywords, then each stage variant's current
// parameter values.
uint32_t ComputePassParameterHash(const ShaderLab::ShaderState& state, const ShaderKeywordSet& keywords,
                                  const ShaderPropertySheet* material, GlobalShaderState& context);

// The stencil reference an integer: clamped to 0..255, NaN giving 0.
int StencilReferenceFromFloat(float value);
