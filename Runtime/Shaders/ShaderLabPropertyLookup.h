// Property values as passes and GPU programs read them: a material sheet,
// then the global sheet, then the device's built-in values, with defined
// defaults when none has the property. Lookups are linear scans over one
// value type's ids of a sheet. Any thread that may read the sheets; built-in
// values are the current device's (none without a device).
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class ShaderPropertySheet;
struct BuiltinTextureValue;

enum ShaderPropertySource : int32_t
{
    kShaderPropertySourceFirstSheet = 0,
    kShaderPropertySourceSecondSheet = 1,
    kShaderPropertySourceBuiltin = 2,
    kShaderPropertySourceNoProperty = 3,
    kShaderPropertySourceNotFound = 4
};

// A found value: its bytes, its offset in its sheet's data (or the built-in
// index; 0xFFFFFFFF for a default), its array size (1 for defaults) and where
// it came from.
struct ShaderPropertyValueRef
{
    static constexpr uint32_t kNoOffset = 0xFFFFFFFFu;

    const void* value = nullptr;
    uint32_t offset = kNoOffset;
    uint32_t arraySize = 1;
    ShaderPropertySource source = kShaderPropertySourceNotFound;

    float AsFloat() const;
};

// Either sheet may be null. Defaults: 0 for floats and vectors, the identity
// for matrices, a zero handle for buffers; id -1 gives the zero value with
// source "no property". A buffer entry holding no buffer counts as absent.
ShaderPropertyValueRef FindShaderPropertyFloat(const ShaderPropertySheet* sheetA, const ShaderPropertySheet* sheetB,
                                               int32_t id);
ShaderPropertyValueRef FindShaderPropertyVector(const ShaderPropertySheet* sheetA, const ShaderPropertySheet* sheetB,
                                                int32_t id);
ShaderPropertyValueRef FindShaderPropertyMatrix(const ShaderPropertySheet* sheetA, const ShaderPropertySheet* sheetB,
                                                int32_t id);
ShaderPropertyValueRef FindShaderPropertyBuffer(const ShaderPropertySheet* sheetA, const ShaderPropertySheet* sheetB,
                                                int32_t id);

// A texture entry (it begins with the TextureID and the dimension) of a
// fitting dimension (kTexDimAny accepts every one): a built-in one for a
// built-in id whose device entry fits; else sheetA's, then sheetB's, or the
// built-in texture its default names (built-in ids too); else the default
// texture of the dimension.
ShaderPropertyValueRef FindShaderPropertyTexture(const ShaderPropertySheet* sheetA, const ShaderPropertySheet* sheetB,
                                                 int32_t id, int dimension);
// The device's built-in texture entry for a built-in texture id when it
// holds a texture of the dimension, else null.
const BuiltinTextureValue* FindBuiltinTexture(int32_t id, int dimension);

struct ShaderTextureBinding
{
    int32_t index = 0;
    int32_t samplerIndex = 0;
    TextureID texture;
};
// The entry's texture, or the default texture of its dimension when it has
// none.
ShaderTextureBinding ResolveTextureBinding(const ShaderPropertyValueRef& entry, int32_t index, int32_t samplerIndex);
