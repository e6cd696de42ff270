// What the layer's sources share and callers do not see.
#pragma once

#include "Platform/Metal/Metal.h"

#include <functional>
#include <string>

namespace mtl
{

// Logs "Metal layer refused <selector>: <reason>" as an error and counts it.
void ReportRejected(const char* selector, const char* reason);
void ResetRejectedCallCount();
// Logs "Metal layer hazard: <selector>: <what>" as an error and counts it.
void ReportHazard(const char* selector, const char* what);
void ResetHazardCount();

// Hands a committed command buffer to the GPU thread (retained there).
void SubmitToGpu(CommandBuffer* commandBuffer);

// Writes a clear value over a whole level image of a slice (all depth planes),
// for the formats PixelFormatInfo describes by components; depth formats
// take the depth value, stencil formats the stencil value. Other formats are
// left as they are.
void ClearTextureLevel(Texture* texture, uint32_t level, uint32_t slice, const double value[4]);

// A 2 x 2 (x 2 in 3D) box filter from level - 1 into level of a slice, for the
// formats PixelFormatInfo describes by components.
void BoxFilterLevel(Texture* texture, uint32_t level, uint32_t slice);

// What a function's source says of it as part of a textured copy (none for
// any other function).
TextureCopyTraits ReadTextureCopyTraits(const std::string& source, const std::string& name, FunctionType type);
// The GPU's work for a draw of a textured-copy pipeline (MetalCopyDraws.cpp),
// from the encoder's bound state; empty for any other draw.
std::function<void()> TextureCopyDrawWork(const RenderCommandEncoder& encoder, PrimitiveType type, bool indexed,
                                          uint64_t first, uint64_t count, IndexType indexType, Buffer* indexBuffer,
                                          uint64_t indexOffset, int64_t baseVertex);

} // namespace mtl
