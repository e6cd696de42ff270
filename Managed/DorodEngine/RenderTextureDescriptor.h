// DorodEngine.RenderTextureDescriptor: a render-texture request as it goes to
// the engine by reference, eleven 32-bit integers in this order. The depth
// buffer is asked for by an index into the depth-bits table {0, 16, 24}: a
// depth below 1 gives 0, 1 to 16 gives 16 bits, more gives 24.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// The depth-bits table {0, 16, 24}, a new array (the class constructor's).
vo::Array<int32_t>* NewRenderTextureDepthBitsTable();

VO_MANAGED_STRUCT(RenderTextureDescriptor, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, width),
    FIELD(Private, int32_t, height),
    FIELD(Private, int32_t, sampleCount),
    FIELD(Private, int32_t, sliceCount),
    FIELD(Private, int32_t, colorFormat),
    FIELD(Private, int32_t, depthBitsIndex),
    FIELD(Private, int32_t, dimension),
    FIELD(Private, int32_t, shadowSamplingMode),
    FIELD(Private, int32_t, vrUsage),
    FIELD(Private, int32_t, creationFlags),
    FIELD(Private, int32_t, memorylessMode),
    STATIC_FIELD(Private | InitOnly, vo::Array<int32_t>*, depthFormatBits, NewRenderTextureDepthBitsTable()),
    CTOR(Public, (int32_t width, int32_t height)),
    CTOR(Public, (int32_t width, int32_t height, int32_t colorFormat, int32_t depthBufferBits)),
    METHOD(Public | SpecialName, int32_t, get_width, ()),
    METHOD(Public | SpecialName, void, set_width, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_height, ()),
    METHOD(Public | SpecialName, void, set_height, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_sampleCount, ()),
    METHOD(Public | SpecialName, void, set_sampleCount, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_sliceCount, ()),
    METHOD(Public | SpecialName, void, set_sliceCount, (int32_t value)),
    METHOD(Public | SpecialName, void, set_colorFormat, (int32_t value)),
    METHOD(Public | SpecialName, void, set_dimension, (int32_t value)),
    METHOD(Public | SpecialName, void, set_shadowSamplingMode, (int32_t value)),
    METHOD(Public | SpecialName, void, set_vrUsage, (int32_t value)),
    METHOD(Public | SpecialName, void, set_memorylessMode, (int32_t value)),
    // The table's entry at depthBitsIndex (IndexOutOfRangeException outside
    // 0 to 2).
    METHOD(Public | SpecialName, int32_t, get_depthBufferBits, ()),
    METHOD(Public | SpecialName, void, set_depthBufferBits, (int32_t value)),
    METHOD(Public | SpecialName, void, set_sRGB, (bool value)),
    METHOD(Public | SpecialName, void, set_createdFromScript, (bool value)),
    METHOD(Private, void, SetOrClearRenderTextureCreationFlag, (bool value, int32_t flag)));
static_assert(sizeof(RenderTextureDescriptor_v) == 44, "the engine reads the descriptor as eleven integers");

// The creation-flag bits managed code sets.
enum : int32_t
{
    kRenderTextureCreationFlagsDefault = 0x82,
    kRenderTextureCreationFlagSRGB = 0x04,
    kRenderTextureCreationFlagCreatedFromScript = 0x20,
};

// The table index of a depth request.
int32_t RenderTextureDescriptor_DepthBitsIndexOf(int32_t depthBufferBits);
} // namespace DorodEngine
