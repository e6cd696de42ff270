/*
 * Turns a GI texture kind and a size into a ready Texture2D in two steps. A switch first maps the
 * kind to a row of settings, and the builder then creates the object, gives it storage, applies
 * the row, zeroes the pixels and uploads them. Only the irradiance row depends on the graphics
 * caps, which are read anew on each call. A failure to create or initialise the texture ends in
 * null.
 */
#include "Runtime/GI/Enlighten/GISystemTextures.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Run-time textures of the GI: never saved, hidden.
constexpr int kGITextureHideFlags = 61;
// The awake mode of objects made from code.
constexpr int kGITextureCreatedFromCodeAwakeMode = 4;

struct GITextureKind
{
    // Points at a string literal, so the row can be returned by value without owning any text.
    const char* suffix;
    TextureFormat format;
    bool sRGB;
    int usageMode;
    // True sets filter mode 0; false leaves the mode the texture already has.
    bool point;
};

GITextureKind DescribeGITexture(GITextureType type)
{
    switch (type)
    {
    case kGITextureTypeCharting: return {" Charting", kTexFormatRGBA32, true, 0, true};
    case kGITextureTypeAlbedo: return {" Albedo", kTexFormatRGBA32, true, 0, true};
    case kGITextureTypeEmissive: return {" Emissive fp16", kTexFormatRGBAHalf, false, 0, true};
    case kGITextureTypeIrradiance:
        // Without shared-exponent support the same kind falls back to RGBA32 with usage mode 2, so
        // callers can't assume one format for irradiance.
        if (GetGraphicsCaps().hasRGB9e5Textures)
            return {" Irradiance RGB9e5", kTexFormatRGB9e5Float, false, 0, false};
        return {" Irradiance RGBM", kTexFormatRGBA32, false, 2, false};
    case kGITextureTypeDirectionality: return {" Directionality RGBM", kTexFormatRGBA32, false, 2, false};
    case kGITextureTypeBaked: return {" Baked", kTexFormatRGBA32, true, 2, false};
    case kGITextureTypeBakedDirectional: return {" Baked Dir", kTexFormatRGBA32, true, 0, false};
    case kGITextureTypeInputWorkspace: return {" Input Workspace", kTexFormatRGBA32, true, 0, true};
    case kGITextureTypeBakedAlbedo: return {" Baked Albedo", kTexFormatARGB32, true, 0, true};
    case kGITextureTypeBakedEmissive: return {" Baked Emissive fp16", kTexFormatRGBAHalf, false, 0, true};
    case kGITextureTypeBakedCharting: return {" Baked Charting", kTexFormatRGBA32, true, 0, true};
    case kGITextureTypeBakedTexelValidity: return {" Baked Texel Validity", kTexFormatRGBA32, true, 0, true};
    // Catches kGITextureTypeUnused, which has no case, and values outside the enum such as 40.
    default:
        LogString("Explicitly handle all the GI texture types in BuildSystemTexture.", __FILE__, __LINE__,
                  kLogModeError);
        return {"", kTexFormatRGBA32, true, 0, false};
    }
}
} // namespace

Texture2D* BuildSystemTexture(int32_t width, int32_t height, GITextureType type)
{
    const GITextureKind kind = DescribeGITexture(type);
    const core::string name = Format("Dorod GI (%dx%d)", width, height) + kind.suffix;

    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kGITextureCreatedFromCodeAwakeMode);
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->InitTexture(width, height, kind.format, 0, 1))
    {
        // The object already exists here, so it must be destroyed before returning or it would be
        // left behind.
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name.c_str());
    texture->SetUsageMode(kind.usageMode);
    texture->SetWrapMode(1);
    texture->SetStoredColorSpace(kind.sRGB ? 1 : 0);
    // Zeroing is skipped when there is no writable image data, and it has to come before the
    // upload so that the zeros are what gets uploaded.
    if (TextureImageData* data = texture->GetImageDataForWriting())
        if (uint8_t* pixels = data->GetImageData(0))
            std::memset(pixels, 0, size_t(data->GetPixelByteCount()));
    texture->UploadTexture();
    if (kind.point)
        texture->SetFilterMode(0);
    return texture;
}
