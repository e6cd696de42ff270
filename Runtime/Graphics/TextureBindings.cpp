/*
 * Implements the native side of the managed texture classes and the creation, pixel-read and
 * conversion helpers behind it. A call from a script arrives through the table s_TextureEntries,
 * which RegisterInternalCalls_Textures hands to the scripting layer. A native first resolves its
 * receiver, and those that touch pixels also require readable memory; then it turns script
 * booleans, arrays and floats into native values and forwards to the texture object. On a bad
 * receiver it returns without touching the texture, giving zero or null where a result is due.
 * Creation runs the other way: an existing script object gets a new texture bound to it.
 */
#include "Runtime/Graphics/TextureBindings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptCreatedObjects.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// static Texture2D.Internal_Create(Texture2D self, int width, int height,
// TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex): self
// becomes the new texture's wrapper.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format,
                                      ScriptingBool mipmap, ScriptingBool linear, void* nativeTexture)
{
    // The returned pointer is dropped on purpose: success shows in the wrapper bound to self, and
    // a failure has already been raised as an exception inside the helper.
    CreateTexture2DFromScript(self, width, height, format, ScriptingBoolToBool(mipmap), ScriptingBoolToBool(linear),
                              nativeTexture);
}

// The receiver of a pixel native: its pixels must be in memory, or the
// script learns why before anything is touched.
template <class T> T* ReadableTextureOrThrow(ScriptingObjectPtr texture)
{
    // Null here means the receiver could not be resolved, so it is passed on as it is. Raising
    // does not end the native function, so callers must test the result and return themselves.
    T* self = ScriptingReceiverOrThrow<T>(texture);
    if (self == nullptr || self->IsReadable())
        return self;
    RaiseDorodException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                        "make the texture readable in the Texture Import Settings.",
                        self->GetName());
    return nullptr;
}

// The colours of a script's Color[] (none for null); false when the array
// cannot be read (the exception is raised).
bool ColorsOfArray(ScriptingArrayPtr colors, const ColorRGBAf*& data, size_t& count)
{
    // Both outputs are reset before the null test, so a null array yields a null pointer and a
    // count of 0 whatever the caller's variables held.
    data = nullptr;
    count = 0;
    if (colors == nullptr)
        return true;
    data = ScriptingArrayDataOrThrow<ColorRGBAf>(colors, &count);
    // An empty array may come back with a null pointer, and with count 0 it still passes. A null
    // pointer with a count above 0 is the failure that makes the caller stop.
    return data != nullptr || count == 0;
}

// ---- DorodEngine.Texture: every texture kind.

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    Texture* self = ScriptingReceiverOrThrow<Texture>(texture);
    // Answers the size of the stored data, which is asked for separately from the device size
    // (GetGPUWidth) used by the copy functions.
    return self != nullptr ? self->GetDataWidth() : 0;
}

int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    Texture* self = ScriptingReceiverOrThrow<Texture>(texture);
    return self != nullptr ? self->GetDataHeight() : 0;
}

void Texture_CUSTOM_set_filterMode(ScriptingObjectPtr texture, int32_t mode)
{
    if (Texture* self = ScriptingReceiverOrThrow<Texture>(texture))
        self->SetFilterMode(mode);
}

void Texture_CUSTOM_set_anisoLevel(ScriptingObjectPtr texture, int32_t level)
{
    if (Texture* self = ScriptingReceiverOrThrow<Texture>(texture))
        self->SetAnisoLevel(level);
}

// The wrap mode of the U axis stands for the texture's.
int32_t Texture_CUSTOM_get_wrapMode(ScriptingObjectPtr texture)
{
    Texture* self = ScriptingReceiverOrThrow<Texture>(texture);
    return self != nullptr ? self->GetSettings().m_WrapU : 0;
}

void Texture_CUSTOM_set_wrapMode(ScriptingObjectPtr texture, int32_t mode)
{
    if (Texture* self = ScriptingReceiverOrThrow<Texture>(texture))
        self->SetWrapMode(mode);
}

// The caller supplies room for two floats, x then y. They are left unwritten when the receiver
// cannot be resolved.
void Texture_CUSTOM_INTERNAL_get_texelSize(ScriptingObjectPtr texture, float* result)
{
    Texture* self = ScriptingReceiverOrThrow<Texture>(texture);
    if (self == nullptr || result == nullptr)
        return;
    self->GetTexelSize(result[0], result[1]);
}

// ---- DorodEngine.Texture2D

ScriptingObjectPtr Texture2D_CUSTOM_get_whiteTexture()
{
    Texture2D* white = GetBuiltinWhiteTexture();
    // The built-in texture may be absent, and a wrapper is requested only for a real object; the
    // script then receives null.
    return white != nullptr ? GetOrCreateScriptingWrapper(white) : nullptr;
}

// The colour arrives by pointer rather than by value, hence the null test next to the receiver's.
// The leading 0 passed to SetPixel and GetPixelBilinear selects the first image.
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObjectPtr texture, int32_t x, int32_t y,
                                            const ColorRGBAf* color)
{
    Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture);
    if (self != nullptr && color != nullptr)
        self->SetPixel(0, x, y, *color);
}

void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr texture, float u, float v, ColorRGBAf* result)
{
    Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture);
    if (self != nullptr && result != nullptr)
        *result = self->GetPixelBilinear(0, u, v);
}

void Texture2D_CUSTOM_SetPixels(ScriptingObjectPtr texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                ScriptingArrayPtr colors, int32_t miplevel)
{
    Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture);
    if (self == nullptr)
        return;
    size_t count = 0;
    const ColorRGBAf* data = nullptr;
    // False means an exception is pending, so nothing is written. A null array is no failure: it
    // goes on with count 0 and the texture decides what that means for the rectangle.
    if (!ColorsOfArray(colors, data, count))
        return;
    // The texture checks the count against the rectangle.
    self->SetPixels(x, y, width, height, static_cast<int64_t>(count), data, miplevel);
}

ScriptingArrayPtr Texture2D_CUSTOM_GetPixels(ScriptingObjectPtr texture, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t miplevel)
{
    Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture);
    if (self == nullptr)
        return nullptr;
    // The managed colour class gives the result array its element type, so it must be present
    // before any array is allocated.
    ScriptingClassPtr colorClass = GetCoreScriptingClasses().color;
    if (colorClass == nullptr)
    {
        RaiseDorodException("The managed class DorodEngine.Color is not loaded.");
        return nullptr;
    }
    return ReadTexture2DPixelsIntoArray(*self, x, y, width, height, miplevel, colorClass);
}

void Texture2D_CUSTOM_Apply(ScriptingObjectPtr texture, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    // The readable test covers the call that gives readability up too: a texture whose pixels are
    // already gone raises the exception instead of being applied.
    if (Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture))
        self->Apply(ScriptingBoolToBool(updateMipmaps), ScriptingBoolToBool(makeNoLongerReadable));
}

// The source rectangle is four floats (x, y, width, height) in pixels of the
// active render target, read the way the device draws now (flipped while it
// inverts the projection).
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr texture, const float* source, int32_t destX,
                                              int32_t destY, ScriptingBool recalculateMipMaps)
{
    Texture2D* self = ReadableTextureOrThrow<Texture2D>(texture);
    if (self == nullptr || source == nullptr)
        return;
    GfxDevice* device = GetGfxDevice();
    // The flags are built up by OR, so a rebuild of the mip levels and a vertical flip can be
    // asked for together.
    uint32_t flags = ScriptingBoolToBool(recalculateMipMaps) ? uint32_t(Texture2D::kReadPixelsRebuildMipMaps) : 0u;
    if (device != nullptr && device->GetInvertProjectionMatrix())
        flags |= Texture2D::kReadPixelsFlipY;
    // The floats go through the saturating conversion because a plain cast of NaN or of a value
    // beyond the int range is undefined in C++. A source x of 10.9 reads from column 10. The
    // destination coordinates are integers already.
    self->ReadPixels(0, PixelCoordinateOfScriptFloat(source[0]), PixelCoordinateOfScriptFloat(source[1]),
                     PixelCoordinateOfScriptFloat(source[2]), PixelCoordinateOfScriptFloat(source[3]), destX, destY,
                     flags);
}

// ---- DorodEngine.Texture3D

// static Texture3D.Internal_Create(Texture3D mono, int width, int height,
// int depth, TextureFormat format, bool mipmap): mono becomes the new
// texture's wrapper.
void Texture3D_CUSTOM_Internal_Create(ScriptingObjectPtr mono, int32_t width, int32_t height, int32_t depth,
                                      int32_t format, ScriptingBool mipmap)
{
    CreateTexture3DFromScript(mono, width, height, depth, format, ScriptingBoolToBool(mipmap));
}

void Texture3D_CUSTOM_SetPixels(ScriptingObjectPtr texture, ScriptingArrayPtr colors, int32_t miplevel)
{
    Texture3D* self = ReadableTextureOrThrow<Texture3D>(texture);
    if (self == nullptr)
        return;
    size_t count = 0;
    const ColorRGBAf* data = nullptr;
    if (!ColorsOfArray(colors, data, count))
        return;
    // The texture checks the count against the level.
    self->SetPixels(static_cast<int64_t>(count), data, miplevel);
}

// The readability goes first, so the upload below already drops the pixels.
void Texture3D_CUSTOM_Apply(ScriptingObjectPtr texture, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    Texture3D* self = ReadableTextureOrThrow<Texture3D>(texture);
    if (self == nullptr)
        return;
    // This must come after the receiver check above, which insists on readable pixels, and before
    // Apply.
    if (ScriptingBoolToBool(makeNoLongerReadable))
        self->MarkNoLongerReadable();
    self->Apply(ScriptingBoolToBool(updateMipmaps));
}

// The cast to a plain pointer erases the function's signature, so the compiler cannot compare it
// with the managed declaration. Whoever changes a native's parameters must change the managed side
// to match.
#define TEXTURE_ROW(name, function) {name, reinterpret_cast<const void*>(&function)}
// Maps each managed method name to its native function. A new native needs a row here, or
// registration will not pass it on.
const ScriptingInternalCallEntry s_TextureEntries[] = {
    TEXTURE_ROW("DorodEngine.Texture::Internal_GetWidth", Texture_CUSTOM_Internal_GetWidth),
    TEXTURE_ROW("DorodEngine.Texture::Internal_GetHeight", Texture_CUSTOM_Internal_GetHeight),
    TEXTURE_ROW("DorodEngine.Texture::set_filterMode", Texture_CUSTOM_set_filterMode),
    TEXTURE_ROW("DorodEngine.Texture::set_anisoLevel", Texture_CUSTOM_set_anisoLevel),
    TEXTURE_ROW("DorodEngine.Texture::get_wrapMode", Texture_CUSTOM_get_wrapMode),
    TEXTURE_ROW("DorodEngine.Texture::set_wrapMode", Texture_CUSTOM_set_wrapMode),
    TEXTURE_ROW("DorodEngine.Texture::INTERNAL_get_texelSize", Texture_CUSTOM_INTERNAL_get_texelSize),
    TEXTURE_ROW("DorodEngine.Texture2D::Internal_Create", Texture2D_CUSTOM_Internal_Create),
    TEXTURE_ROW("DorodEngine.Texture2D::get_whiteTexture", Texture2D_CUSTOM_get_whiteTexture),
    TEXTURE_ROW("DorodEngine.Texture2D::INTERNAL_CALL_SetPixel", Texture2D_CUSTOM_INTERNAL_CALL_SetPixel),
    TEXTURE_ROW("DorodEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
                Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear),
    TEXTURE_ROW("DorodEngine.Texture2D::SetPixels", Texture2D_CUSTOM_SetPixels),
    TEXTURE_ROW("DorodEngine.Texture2D::GetPixels", Texture2D_CUSTOM_GetPixels),
    TEXTURE_ROW("DorodEngine.Texture2D::Apply", Texture2D_CUSTOM_Apply),
    TEXTURE_ROW("DorodEngine.Texture2D::INTERNAL_CALL_ReadPixels", Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels),
    TEXTURE_ROW("DorodEngine.Texture3D::Internal_Create", Texture3D_CUSTOM_Internal_Create),
    TEXTURE_ROW("DorodEngine.Texture3D::SetPixels", Texture3D_CUSTOM_SetPixels),
    TEXTURE_ROW("DorodEngine.Texture3D::Apply", Texture3D_CUSTOM_Apply),
};
#undef TEXTURE_ROW
} // namespace

// The lambda initialises the new object inside the shared creation path, and returning false from
// it makes the creation fail. It captures the arguments by reference, which relies on it running
// before this function returns.
Texture2D* CreateTexture2DFromScript(ScriptingObjectPtr wrapper, int width, int height, TextureFormat format,
                                     bool mipChain, bool linear, void* nativeTexture)
{
    Texture2D* texture = CreateEngineObjectFromScript<Texture2D>(wrapper, [&](Texture2D& made) {
        if (!made.InitTexture(width, height, format, mipChain ? Texture2D::kMipmapMask : 0, 1, -1, nativeTexture,
                              kTexDim2D))
            return false;
        // Set within the callback because the object is woken, and its pixels uploaded, only after
        // the callback ends. Linear data is stored as 0 and sRGB as 1.
        made.SetStoredColorSpace(linear ? 0 : 1);
        return true;
    });
    if (texture == nullptr)
        RaiseDorodException("Failed to create texture because of invalid parameters.");
    return texture;
}

// Follows the 2D version, but the result of InitTexture is the callback's whole answer, as no
// colour space is set here.
Texture3D* CreateTexture3DFromScript(ScriptingObjectPtr wrapper, int width, int height, int depth, TextureFormat format,
                                     bool mipmap)
{
    Texture3D* texture = CreateEngineObjectFromScript<Texture3D>(
        wrapper, [&](Texture3D& made) { return made.InitTexture(width, height, depth, format, mipmap); });
    if (texture == nullptr)
        RaiseDorodException("Failed to create texture because of invalid parameters.");
    return texture;
}

int PixelCoordinateOfScriptFloat(float value)
{
    // NaN compares false with everything, so it would slip past both range tests below and reach
    // the cast.
    if (std::isnan(value))
        return 0;
    // The literal has no exact float and rounds to 2147483648, one above the int maximum. The next
    // smaller float is 2147483520, so whatever passes this test from above fits an int.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    // This bound is an exact float, so the comparison is precise and the limit itself maps to the
    // int minimum.
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    // The cast drops the fraction toward zero: 12.7 becomes 12 and -3.5 becomes -3.
    return static_cast<int>(value);
}

ScriptingArrayPtr ReadTexture2DPixelsIntoArray(const Texture2D& texture, int x, int y, int width, int height,
                                               int miplevel, ScriptingClassPtr colorClass)
{
    // A block whose element count leaves 32 bits has no array to go in.
    const int64_t count = static_cast<int64_t>(width) * height;
    // For example 65536 x 32768 is 2147483648, one more than an int32_t holds, so the answer is
    // null. The product was taken in 64 bits so that it could not wrap before this test.
    if (width != 0 && (count > std::numeric_limits<int32_t>::max() || count < std::numeric_limits<int32_t>::min()))
        return nullptr;
    // Nothing is allocated for a rectangle the texture cannot hold: it cannot
    // be inside level 0, so the read below refuses it with its message.
    const int64_t levelZero = static_cast<int64_t>(texture.GetDataWidth()) * texture.GetDataHeight();
    // Both signs are tested because two negative sides give a positive count: -2 x -3 is 6. For a
    // 4x4 texture a 5x5 request counts 25 against 16 and stops here, while 8x2 counts 16, passes,
    // and is left to GetPixels to refuse.
    if (width <= 0 || height <= 0 || count > levelZero)
    {
        // Called with no destination, only so that the texture reports the refusal.
        texture.GetPixels(x, y, width, height, miplevel, nullptr);
        return ScriptingArrayNew(colorClass, sizeof(ColorRGBAf), 0);
    }
    // The read writes every colour, so the array is not cleared first.
    ScriptingArrayPtr array =
        ScriptingArrayNewForOverwrite(colorClass, sizeof(ColorRGBAf), static_cast<size_t>(count));
    if (array == nullptr)
        return nullptr;
    ColorRGBAf* colors = static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf)));
    // On a refused read the colours are zero.
    if (!texture.GetPixels(x, y, width, height, miplevel, colors))
        std::memset(static_cast<void*>(colors), 0, static_cast<size_t>(count) * sizeof(ColorRGBAf));
    // The array keeps its requested length even after a refused read; the zero fill above matters
    // because it was allocated without being cleared.
    return array;
}

// The entry count is computed from the table, so adding a row needs no change here.
void RegisterInternalCalls_Textures()
{
    ScriptingAddInternalCalls(s_TextureEntries, sizeof(s_TextureEntries) / sizeof(s_TextureEntries[0]));
}
