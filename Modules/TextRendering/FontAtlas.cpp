// The dynamic font atlas: glyphs rasterised by FreeType on demand and packed
// into the font's 8-bit alpha texture in square tiles, with repacking and
// growth when a request does not fit, and the rebuild notifications.
#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/RichText.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace TextRendering
{

namespace
{

// Glyphs of another pixel mode are converted here; made on first use.
FT_Bitmap s_AtlasConversionBitmap;
// Whether s_AtlasConversionBitmap has been initialised. RasterizeGlyph sets it on first use, and
// ReleaseFontConversionBitmap clears it so that a later glyph initialises the bitmap again.
bool s_AtlasConversionBitmapReady = false;
// The flipped or packed copy of the glyph being placed.
std::vector<uint8_t> s_AtlasStoredGlyph;
// Called by NotifyFontTextureRebuilt; null means nobody is told.
FontTextureRebuiltFunction s_AtlasRebuiltFunction = nullptr;
// The face, transform and character height last set: glyphs of one size
// follow each other, and FreeType's size request is not cheap.
FT_Face s_AtlasSizedFace = nullptr;
// Holds a 26.6 fixed-point height, and counts only while s_AtlasSizedFace is not null.
FT_F26Dot6 s_AtlasSizedHeight = 0;
// Only these two matrix entries are compared, because RasterizeGlyph sets the other two to
// constants.
FT_Fixed s_AtlasSizedXX = 0, s_AtlasSizedXY = 0;
// Characters already seen by the present-glyph pass of a request.
std::vector<uint64_t> s_AtlasSeenCharacters;

// The largest texture side a font may use.
uint32_t AtlasMaximumSize()
{
    // A device limit of zero or less counts as unknown and gives 4096, which is also the ceiling
    // for larger devices.
    const int deviceMax = GetGraphicsCaps().maxTextureSize;
    return deviceMax > 0 ? uint32_t(std::min(deviceMax, 4096)) : 4096u;
}

// The next power of two at least value (value up to 2^40), at least 1.
int64_t AtlasNextPowerOfTwo(int64_t value)
{
    int64_t result = 1;
    // The second test ends the doubling at 2^40, so the shift cannot overflow. A value of 5 gives
    // 8, 64 stays 64, and 0 gives 1.
    while (result < value && result < (int64_t(1) << 40))
        result <<= 1;
    return result;
}

// min(W, max(S, next power of two at least value)), with value saturated.
int32_t AtlasTileSizeFor(uint32_t width, int32_t tileSize, double value)
{
    // Converting a NaN or an out-of-range double to an integer is undefined, so both are removed
    // first. The bound of 1e12 lies below 2^40, where the doubling stops.
    const double bounded = std::isnan(value) ? 0.0 : std::min(std::max(value, 0.0), 1e12);
    const int64_t wanted = std::max<int64_t>(tileSize, AtlasNextPowerOfTwo(int64_t(std::ceil(bounded))));
    // The width has the last word, so a tile is never wider than the texture. With width 256,
    // tileSize 64 and value 100 the result is 128; with value 300 it would be 512 and is cut to
    // 256.
    return int32_t(std::min<int64_t>(width, wanted));
}

// True when glyphs are written to the texture's CPU image and uploaded later by Apply, false when
// each one goes straight to the device.
bool AtlasUsesCPUImage()
{
    return GetGraphicsCaps().dynamicFontTexturesThroughImage;
}

// Whether the device keeps no texture across its re-initialisation (the
// OpenGL ES and Metal devices): the font texture is always made again.
bool AtlasDeviceRecreatesTextures()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    const int renderer = device->GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLES31 || renderer == kGfxRendererMetal;
}

// Writes width x height bytes at (x, y) of level 0 of texture, through its
// image or the device; nothing outside the texture is ever written.
void AtlasWritePixels(Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels)
{
    // The limits are tested by subtraction, so x + width cannot overflow. A block wider than the
    // texture makes the right side negative, and any valid x is then refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > texture.GetDataWidth() - width ||
        y > texture.GetDataHeight() - height)
        return;
    if (AtlasUsesCPUImage())
    {
        // Bytes written here reach the device only with the next Apply, which PrepareCharacters
        // issues once per request. Row offsets use the image's width, so an image of another width
        // or format is left untouched.
        TextureImageData* image = texture.GetImageDataForWriting();
        uint8_t* data = image != nullptr ? image->GetImageData() : nullptr;
        if (data == nullptr || image->format != kTexFormatAlpha8 || image->width != texture.GetDataWidth())
            return;
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(data + (size_t(y) + row) * size_t(image->width) + x, pixels + size_t(row) * width,
                        size_t(width));
        return;
    }
    if (GfxDevice* device = GetGfxDevice())
        device->UploadTextureSubData2D(texture.GetTextureID(), pixels, size_t(width) * size_t(height), 0, x, y,
                                       width, height, GetGraphicsFormat(kTexFormatAlpha8, false), 0);
}

} // namespace

// RasterizeGlyph uses the result twice: to load the glyph, and through FT_LOAD_TARGET_MODE to
// choose how an outline is rendered. Mode 2 therefore yields one-bit bitmaps that need conversion
// to 8-bit alpha.
int32_t GetFreeTypeLoadFlags(int32_t renderingMode)
{
    switch (renderingMode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    // The error is logged at every call with an unknown mode, and the glyph is then loaded as in
    // modes 0 and 3.
    default:
        LogString("Unknown font rendering mode.", __FILE__, __LINE__, kLogModeError);
        return FT_LOAD_NO_HINTING;
    }
}

// The size cache compares face pointers, so a new face allocated at a freed one's address would
// pass for already sized. Clearing the face alone is enough, since RasterizeGlyph never compares a
// null face.
void ForgetFontFaceSizes()
{
    s_AtlasSizedFace = nullptr;
}

void ReleaseFontConversionBitmap()
{
    if (s_AtlasConversionBitmapReady && GetFreeTypeLibrary() != nullptr)
        FT_Bitmap_Done(GetFreeTypeLibrary(), &s_AtlasConversionBitmap);
    s_AtlasConversionBitmapReady = false;
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<uint8_t>().swap(s_AtlasStoredGlyph);
}

// Replaces the previous function, as only one is held.
void SetFontTextureRebuiltFunction(FontTextureRebuiltFunction function)
{
    s_AtlasRebuiltFunction = function;
}

void NotifyFontTextureRebuilt()
{
    if (s_AtlasRebuiltFunction != nullptr)
        s_AtlasRebuiltFunction();
}

// Every font found is emptied first and the notification is sent once afterwards, so the listener
// never runs between two resets. The script callback is not invoked from here.
void RebuildAllDynamicFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Font>(), fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetDynamicTexture();
    NotifyFontTextureRebuilt();
}

void Font::InvokeTextureRebuiltCallback()
{
    // Without a wrapper or without the method there is nobody to call, and the notification is
    // dropped silently.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(this);
    if (wrapper == nullptr)
        return;
    ScriptingMethodPtr method = GetTextRenderingScriptingClasses().fontInvokeTextureRebuiltInternal;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    call.Arguments().AddObject(wrapper);
    // The exception ends in this local and does not reach the caller; it is logged against this
    // font's instance ID.
    ScriptingExceptionPtr exception = nullptr;
    call.SetLogContext(GetInstanceID());
    call.SetLogExceptions(true);
    call.Invoke(&exception);
}

// Starts an empty tile. It touches neither tileIndex nor pixels, so callers set the index
// themselves.
void Font::ResetPlacement()
{
    FontImpl& impl = *m_Impl;
    impl.usedRects.clear();
    impl.candidates.clear();
    // Clearing the candidates invalidated the old cursor, so it must be set again before
    // RenderAndPlaceCharacter walks from it.
    impl.cursor = impl.candidates.insert(FontPlacementPosition{0, 0}).first;
}

// Coordinates are relative to the current tile, and usedRects holds that tile's rectangles only.
bool Font::IsPlacementFree(const FontPlacementRect& r) const
{
    const int64_t s = m_Impl->tileSize;
    if (r.x < 0 || r.y < 0 || int64_t(r.x) + r.width > s || int64_t(r.y) + r.height > s)
        return false;
    // Rectangles that merely touch do not overlap: one at x = 0 with width 10 leaves x = 10 free.
    for (const FontPlacementRect& u : m_Impl->usedRects)
        if (u.x < r.x + r.width && r.x < u.x + u.width && u.y < r.y + r.height && r.y < u.y + u.height)
            return false;
    return true;
}

// Changes only the planned sizes. The texture and the placement follow in ResetDynamicTexture,
// which must run before the next glyph is placed. The shorter side doubles, and the height on a
// tie: 256x256 becomes 256x512, then 512x512.
void Font::GrowTexture(int32_t glyphPixels)
{
    FontImpl& impl = *m_Impl;
    // Sides stop doubling far beyond any device's maximum.
    if (impl.textureWidth < impl.textureHeight)
        impl.textureWidth = std::min<uint32_t>(impl.textureWidth * 2u, 1u << 20);
    else
        impl.textureHeight = std::min<uint32_t>(impl.textureHeight * 2u, 1u << 20);
    // Leaves room for about four of the largest glyphs along a tile's side: 40 pixels ask for 160,
    // hence a tile of 256 if the width allows it.
    impl.tileSize = AtlasTileSizeFor(impl.textureWidth, impl.tileSize, 4.0 * double(glyphPixels));
}

// Empties the atlas and makes the texture match the planned size. All records are dropped, so
// texture coordinates handed out earlier no longer hold. Returns false when the size exceeds the
// maximum or the texture cannot be made, and true at once for a font that is not dynamic.
bool Font::ResetDynamicTexture()
{
    if (!IsDynamic())
        return true;
    FontImpl& impl = *m_Impl;
    const uint32_t maximum = AtlasMaximumSize();
    // This test comes before anything is cleared, so a refused growth leaves the records and their
    // pixels usable.
    if (impl.textureWidth > maximum || impl.textureHeight > maximum)
    {
        const std::string message = "Failed to update dynamic font (" + std::string(GetName()) +
                                    ") texture; all the needed characters do not fit onto a single texture (max "
                                    "size " +
                                    std::to_string(maximum) + "). Try using less text or a smaller font size.";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        // The glyphs already placed stay where they are: the atlas goes back
        // to the texture that exists.
        if (impl.resetWidth != 0)
        {
            // The tile size goes back together with the sides, because the used rectangles, the
            // cursor and the tile index are only meaningful for the tile size they were made with.
            impl.textureWidth = impl.resetWidth;
            impl.textureHeight = impl.resetHeight;
            impl.tileSize = impl.resetTileSize;
        }
        else
            impl.textureWidth = impl.textureHeight = maximum;
        return false;
    }

    // The records point at pixels about to be erased, so they go before the texture is touched.
    impl.m_CharacterRects.clear_dealloc();
    impl.characterCache.clear();
    impl.pendingCache.clear();

    Texture2D* texture = GetTexture2D();
    if (texture == nullptr)
        return false;
    const bool throughImage = AtlasUsesCPUImage();
    // The image is kept readable only when glyphs are written through it.
    texture->SetIsReadable(throughImage);
    const int width = int(impl.textureWidth), height = int(impl.textureHeight);
    // A texture that already has the right size and format is kept and merely cleared; otherwise
    // its storage is made again.
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() ||
        AtlasDeviceRecreatesTextures() || texture->GetTextureFormat() != kTexFormatAlpha8)
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1))
            return false;
        texture->Apply(false, false);
    }

    // Clearing matters for a texture that is kept: old glyphs would otherwise show in the padding
    // and spacing around new ones, which are never written.
    std::vector<uint8_t> zeros(size_t(width) * size_t(height), 0);
    if (throughImage)
    {
        TextureImageData* image = texture->GetImageDataForWriting();
        if (image != nullptr && image->GetImageData() != nullptr)
            std::memset(image->GetImageData(), 0, zeros.size());
        texture->Apply(false, false);
    }
    else if (GfxDevice* device = GetGfxDevice())
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), zeros.size(), 0, 0, 0, width, height,
                                       GetGraphicsFormat(kTexFormatAlpha8, false), 0);

    ResetPlacement();
    impl.tileIndex = 0;
    // The tile aims at eight times the font size: size 16 gives 128 in a texture at least that
    // wide. Passing the current tile size keeps it from shrinking unless the width forces it.
    impl.tileSize = AtlasTileSizeFor(impl.textureWidth, impl.tileSize, 8.0 * double(m_FontSize));
    // Remembers the state to return to when a later growth is refused. A non-zero resetWidth also
    // tells PrepareCharacters that the texture has been set up.
    impl.resetWidth = impl.textureWidth;
    impl.resetHeight = impl.textureHeight;
    impl.resetTileSize = impl.tileSize;
    return true;
}

// Returns the glyph's top row as 8-bit coverage, with pitch as the step to the next row, negative
// for a bitmap stored upwards. The memory belongs to the face's glyph slot or the shared
// conversion bitmap, so it must be used before the next glyph is loaded. Null means no pixels, yet
// vert and advance may still be set, as for a space.
const uint8_t* Font::RasterizeGlyph(int32_t character, int32_t size, int32_t style, float scale, int32_t& width,
                                    int32_t& height, int32_t& pitch, Rectf& vert, float& advance)
{
    width = height = pitch = 0;
    vert = Rectf(0, 0, 0, 0);
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    FontImpl& impl = *m_Impl;
    FT_Face face = FindFontFaceForCharacter(*impl.faceCache, impl.m_FontNames, impl.m_FallbackFonts, style,
                                            uint32_t(character));
    if (face == nullptr)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Object* builtin = resources != nullptr ? resources->GetResource(TypeOf<Font>(), "Arial.ttf") : nullptr;
        // Comparing with this spares the built-in font a second search through its own faces.
        if (builtin != nullptr && builtin != this && builtin->Is<Font>())
        {
            FontImpl& arial = static_cast<Font*>(builtin)->GetImpl();
            face = FindFontFaceForCharacter(*arial.faceCache, arial.m_FontNames, arial.m_FallbackFonts, style,
                                            uint32_t(character));
        }
    }
    if (face == nullptr)
        return nullptr;

    // Pixel sizes beyond the largest texture render nothing (GUI matrices
    // and canvas scales can ask for any size).
    const double pixels = double(size) * double(scale);
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(pixels > 0.0) || pixels > double(AtlasMaximumSize()))
    {
        // Warnings are kept per whole pixel size, so 5000.2 and 5000.7 share one message and a
        // repeated request does not fill the log.
        const int64_t key = std::isnan(pixels) ? -1 : int64_t(std::min(pixels, 1e15));
        if (impl.oversizeWarnings.insert(key).second)
            LogString(("Font size " + std::to_string(pixels) + " of font '" + std::string(GetName()) +
                       "' cannot be rendered; its glyphs are left out.")
                          .c_str(),
                      __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return nullptr;
    }

    FT_Matrix matrix;
    // The entries are 16.16 fixed point. A missing bold is imitated by widening 1.25 times
    // (0x14000), a missing italic by a slant of 0.25 (0x4000); a face that already has the style
    // is left as it is.
    matrix.xx = (style & kFontStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 0x14000 : 0x10000;
    matrix.xy = (style & kFontStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // 26.6 fixed point: size 16 at scale 1.5 is 24 pixels, or 1536.
    const FT_F26Dot6 height26 = FT_F26Dot6(pixels * 64.0);
    if (face != s_AtlasSizedFace || height26 != s_AtlasSizedHeight || matrix.xx != s_AtlasSizedXX ||
        matrix.xy != s_AtlasSizedXY)
    {
        // Forgotten before the face is changed, so a failed size request cannot leave the cache
        // claiming the old size.
        s_AtlasSizedFace = nullptr;
        FT_Set_Transform(face, &matrix, nullptr);
        // At 72 dpi a point equals a pixel, and a width of 0 takes the height's value.
        if (FT_Set_Char_Size(face, 0, height26, 72, 72) != 0)
            return nullptr;
        s_AtlasSizedFace = face;
        s_AtlasSizedHeight = height26;
        s_AtlasSizedXX = matrix.xx;
        s_AtlasSizedXY = matrix.xy;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(uint32_t(character)));
    // Index 0 is FreeType's missing glyph, which is left out and not drawn as a box.
    if (glyph == 0)
        return nullptr;
    const int32_t loadFlags = GetFreeTypeLoadFlags(impl.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // A glyph larger than the largest texture is never placed: one whose
    // outline reaches far beyond its em would only make FreeType render a
    // bitmap of up to a gigabyte, and a request that needs it would grow
    // the texture to its largest and fail, at every frame.
    double glyphWidth = double(slot->bitmap.width), glyphHeight = double(slot->bitmap.rows);
    // An outline is measured before it is rendered, by its control box in 26.6 units: 640 units
    // are 10 pixels.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        glyphWidth = (double(box.xMax) - double(box.xMin)) / 64.0;
        glyphHeight = (double(box.yMax) - double(box.yMin)) / 64.0;
    }
    if (glyphWidth > double(AtlasMaximumSize()) || glyphHeight > double(AtlasMaximumSize()))
    {
        if (!impl.oversizeGlyphWarned)
            LogString(("A glyph of font '" + std::string(GetName()) + "' at size " + std::to_string(size) +
                       " is larger than the largest texture; such glyphs are left out.")
                          .c_str(),
                      __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        // One flag per font, so further glyphs of this kind are dropped without a message.
        impl.oversizeGlyphWarned = true;
        return nullptr;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return nullptr;

    const FT_Bitmap* bitmap = &slot->bitmap;
    // Dividing by scale returns the box to unscaled text units. The y axis points up and the box
    // starts at its top, so the height is negative: at scale 2, a top of 20 and 24 rows give y =
    // 10 and height -12.
    vert = Rectf(float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(bitmap->width) / scale,
                 -float(bitmap->rows) / scale);
    // The 26.6 advance is unscaled and rounded to a whole unit, halves upwards: 832 at scale 2 is
    // 13 pixels, then 6.5, then 7.
    advance = std::floor(float(slot->advance.x) / 64.0f / scale + 0.5f);
    // A glyph may come with a box and no pixels (a bitmap font's glyph
    // without bitmap rows, a space): it keeps its box and advance and has
    // nothing to convert or copy.
    if (bitmap->width == 0 || bitmap->rows == 0 || bitmap->buffer == nullptr)
        return nullptr;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY || bitmap->num_grays != 256)
    {
        if (!s_AtlasConversionBitmapReady)
        {
            FT_Bitmap_Init(&s_AtlasConversionBitmap);
            s_AtlasConversionBitmapReady = true;
        }
        // Conversion pads rows to four bytes, so the pitch may exceed the width;
        // RenderAndPlaceCharacter packs such rows. Grey bitmaps with another number of levels are
        // copied, so the rescaling below leaves the slot's own bitmap alone.
        if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
        {
            if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &s_AtlasConversionBitmap, 4) != 0)
                return nullptr;
        }
        else if (FT_Bitmap_Copy(GetFreeTypeLibrary(), bitmap, &s_AtlasConversionBitmap) != 0)
            return nullptr;
        FT_Bitmap& converted = s_AtlasConversionBitmap;
        const int levels = converted.num_grays;
        // Spreads the levels over 0 to 255. With 2 levels a 1 becomes 255; with 5 the factor is
        // 63.75, and a 2 becomes 127.
        if (levels != 256 && levels > 1)
        {
            const float factor = (1.0f / float(levels - 1)) * 255.0f;
            const size_t bytes = size_t(std::abs(converted.pitch)) * converted.rows;
            for (size_t i = 0; i < bytes; ++i)
                converted.buffer[i] = uint8_t(std::min(255.0f, factor * float(converted.buffer[i])));
        }
        bitmap = &converted;
    }

    width = int32_t(bitmap->width);
    height = int32_t(bitmap->rows);
    pitch = bitmap->pitch;
    if (width == 0 || height == 0 || bitmap->buffer == nullptr)
    {
        width = height = pitch = 0;
        return nullptr;
    }
    // A bitmap flowing upwards starts at its last row in memory.
    return pitch >= 0 ? bitmap->buffer : bitmap->buffer + size_t(-pitch) * size_t(height - 1);
}

// Rasterises one glyph, finds room for it, writes its pixels and records it. A glyph without
// pixels also gets a record, so Find succeeds next time and it is not tried again. False means
// that no remaining tile has room, and the caller must repack or grow.
bool Font::RenderAndPlaceCharacter(int32_t character, int32_t size, int32_t style, float scale)
{
    FontImpl& impl = *m_Impl;
    int32_t width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    // The default style affects only the drawing. The record keeps the requested style, so later
    // lookups with the same key find it.
    const uint8_t* source = RasterizeGlyph(character, size, style | int32_t(impl.m_DefaultStyle), scale, width,
                                           height, pitch, vert, advance);
    if (source == nullptr)
        width = height = 0;

    // Stored: mirrored across the anti-diagonal when wider than tall, else
    // with its rows packed to the width.
    const bool flipped = width > height;
    const int32_t storedWidth = flipped ? height : width, storedHeight = flipped ? width : height;
    const uint8_t* stored = source;
    if (flipped || pitch != width)
    {
        // Pixel (x, y) of a flipped glyph lands in column height - 1 - y and row width - 1 - x: in
        // a 3x2 glyph, (0, 0) goes to column 1, row 2. Unflipped rows are copied without their
        // pitch padding, as the writer expects tightly packed rows.
        s_AtlasStoredGlyph.resize(size_t(storedWidth) * size_t(storedHeight));
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* row = source + int64_t(y) * pitch;
            if (!flipped)
                std::memcpy(&s_AtlasStoredGlyph[size_t(y) * size_t(storedWidth)], row, size_t(width));
            else
                for (int32_t x = 0; x < width; ++x)
                    s_AtlasStoredGlyph[size_t(width - 1 - x) * size_t(storedWidth) + size_t(height - 1 - y)] = row[x];
        }
        stored = s_AtlasStoredGlyph.data();
    }

    const int32_t padding = impl.m_CharacterPadding;
    const float paddingUnits = float(padding) / scale;
    // The box grows by the padding on all four sides. Its height is negative, so subtracting makes
    // it taller.
    vert = Rectf(vert.x - paddingUnits, vert.y + paddingUnits, vert.width + 2.0f * paddingUnits,
                 vert.height - 2.0f * paddingUnits);
    FontPlacementRect rect;
    // Padding counts on both sides, spacing once: 10 texels with padding 1 and spacing 1 reserve
    // 13.
    rect.width = storedWidth + impl.m_CharacterSpacing + 2 * padding;
    rect.height = storedHeight + impl.m_CharacterSpacing + 2 * padding;

    // Tries the candidates from the cursor to the end, then once more from the start, then opens
    // the next tile. It ends because a failed walk from the start always advances tileIndex, which
    // the tile count limits.
    for (;;)
    {
        for (auto it = impl.cursor; it != impl.candidates.end(); ++it)
        {
            rect.x = it->x;
            rect.y = it->y;
            if (!IsPlacementFree(rect))
                continue;
            // Slide toward x = 0, then y = 0, while the rectangle one texel
            // further is free: it stops at the nearest edge in the way.
            int32_t slidX = 0;
            for (const FontPlacementRect& u : impl.usedRects)
                if (u.y < rect.y + rect.height && rect.y < u.y + u.height && u.x + u.width <= rect.x)
                    slidX = std::max(slidX, u.x + u.width);
            // The vertical slide below tests overlap at this new x, so the horizontal one has to
            // come first.
            rect.x = slidX;
            int32_t slidY = 0;
            for (const FontPlacementRect& u : impl.usedRects)
                if (u.x < rect.x + rect.width && rect.x < u.x + u.width && u.y + u.height <= rect.y)
                    slidY = std::max(slidY, u.y + u.height);
            rect.y = slidY;
            impl.usedRects.push_back(rect);
            // Erasing returns the next candidate, where the following glyph resumes its search.
            // The iterator it is no longer valid after this.
            impl.cursor = impl.candidates.erase(it);
            // The corners to the right and below become new candidates: a 13x17 rectangle at (0,
            // 0) adds (13, 0) and (0, 17). A corner on the tile's edge could hold nothing and is
            // not added.
            if (rect.x + rect.width < impl.tileSize)
                impl.candidates.insert(FontPlacementPosition{rect.x + rect.width, rect.y});
            if (rect.y + rect.height < impl.tileSize)
                impl.candidates.insert(FontPlacementPosition{rect.x, rect.y + rect.height});

            const uint32_t textureWidth = impl.textureWidth, textureHeight = impl.textureHeight;
            // Tiles run left to right, then down. With tiles of 128 in a width of 512, tile 5 has
            // origin 640, which gives x = 640 % 512 = 128 and y = 128 * (640 / 512) = 128.
            const uint64_t origin = uint64_t(impl.tileSize) * uint64_t(impl.tileIndex);
            const int64_t x = rect.x + int64_t(origin % textureWidth);
            const int64_t y = rect.y + int64_t(impl.tileSize) * int64_t(origin / textureWidth);
            if (storedWidth * storedHeight != 0)
            {
                // A texture destroyed since the last reset is not written to.
                if (Texture2D* texture = GetTexture2D())
                    AtlasWritePixels(*texture, int32_t(x + padding), int32_t(y + padding), storedWidth, storedHeight,
                                     stored);
            }
            // Covers the padding but not the spacing. It starts at the far edge with a negative
            // height, using the texture size that was current when the pixels were written.
            const Rectf uv(float(x) / float(textureWidth), float(y + storedHeight + 2 * padding) / float(textureHeight),
                           float(storedWidth + 2 * padding) / float(textureWidth),
                           -float(storedHeight + 2 * padding) / float(textureHeight));
            AddRenderedCharacter(uv, vert, character, flipped, size, style, advance, scale);
            return true;
        }
        if (impl.cursor != impl.candidates.begin())
        {
            impl.cursor = impl.candidates.begin();
            continue;
        }
        const int64_t tiles = int64_t(impl.textureHeight / uint32_t(impl.tileSize)) *
                              int64_t(impl.textureWidth / uint32_t(impl.tileSize));
        // This was the last tile. A glyph too large for any tile also ends here, after passing
        // through the rest.
        if (int64_t(impl.tileIndex) + 1 >= tiles)
            return false;
        // Earlier tiles are not searched again; the space left in them returns only with a reset.
        impl.tileIndex++;
        ResetPlacement();
    }
}

// Stamps the characters found with the current frame and stops at the first one missing. Stamps
// already made do no harm, since PrepareCharacters then goes through the whole text.
bool Font::MarkPresentCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale)
{
    if (s_AtlasSeenCharacters.empty())
        s_AtlasSeenCharacters.assign(65536 / 64, 0);
    CharacterInfo key;
    // Size must be resolved and clamped as in PrepareCharacters, or the same text would produce
    // different keys in the two.
    key.size = std::min(size > 0 ? size : m_FontSize, kMaxFontSize);
    key.style = style;
    key.scale = scale;
    const int32_t currentFrame = FontCurrentFrame();
    bool allPresent = true;
    int32_t i = 0;
    for (; i < count && allPresent; ++i)
    {
        const uint16_t c = text[i];
        uint64_t& word = s_AtlasSeenCharacters[c >> 6];
        const uint64_t bit = uint64_t(1) << (c & 63);
        if ((word & bit) != 0)
            continue;
        word |= bit;
        key.index = CharacterKey(c);
        // The offset sum wraps to 16 bits. Codes below 32 are control characters that never get a
        // glyph, so they must not count as missing.
        const uint32_t code = (uint32_t(key.index) + uint32_t(m_Impl->m_AsciiStartOffset)) & 0xFFFFu;
        if (code < 32)
            continue;
        if (const CharacterInfo* present = Find(key))
            const_cast<CharacterInfo*>(present)->lastUsedFrame = currentFrame;
        else
            allPresent = false;
    }
    // Clears just the words this text touched, not the whole table. The index i already lies past
    // the missing character, so its bit is cleared too.
    for (int32_t j = 0; j < i; ++j)
        s_AtlasSeenCharacters[text[j] >> 6] = 0;
    return allPresent;
}

// Makes every glyph of the text available in the atlas at the given scale. False means that the
// texture could not be made or grown; some glyphs may then be missing. A repack invalidates
// earlier texture coordinates, which the notifications at the end announce.
bool Font::PrepareCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                             const dynamic_array<TextFormatChange>* changes, float scale)
{
    if (!IsDynamic())
        return true;
    FontImpl& impl = *m_Impl;
    // A texture that no longer resolves (or was never set up) is made again
    // before anything is written to it.
    if ((ResolveInstanceID(GetTexture()) == nullptr || impl.resetWidth == 0) && !ResetDynamicTexture())
        return false;

    // Without markup every character has the request's size and style: when
    // all of them are present, stamping them is the whole request.
    if ((changes == nullptr || changes->empty()) && text != nullptr && count > 0 && MarkPresentCharacters(text, count, size, style, scale))
        return true;

    // The keys the text needs, with the markup's sizes and styles.
    std::set<CharacterInfo, bool (*)(const CharacterInfo&, const CharacterInfo&)> needed(&FontKeyLess);
    double neededArea = 0.0;
    int32_t largest = 0;
    auto addKey = [&](const CharacterInfo& key) {
        // Only a new key adds to the area, so repeated characters count once.
        if (needed.insert(key).second)
        {
            neededArea += double(key.size) * double(key.size);
            largest = std::max(largest, key.size);
        }
    };
    dynamic_array<TextFormat> stack(kMemTempAlloc);
    TextFormat bottom;
    bottom.style = style;
    bottom.size = size;
    stack.push_back(bottom);
    size_t nextChange = 0;
    for (int32_t i = 0; text != nullptr && i < count; ++i)
    {
        // Relies on the changes being ordered by startIndex. Several may apply at one position,
        // since skipping one markup run can reach the next.
        while (changes != nullptr && nextChange < changes->size() && (*changes)[nextChange].startIndex <= i)
        {
            const TextFormatChange& change = (*changes)[nextChange++];
            ApplyFormatChange(stack, change);
            // Skips the markup itself: a change at 4 with length 3 moves i to 7.
            i = std::max(i, change.startIndex + std::max(change.length, 0));
        }
        // Markup may reach the end of the text, and text[i] would then lie outside it.
        if (i >= count)
            break;
        int32_t keySize = std::max(stack.back().size, 0);
        if (keySize == 0)
            keySize = m_FontSize;
        CharacterInfo key;
        key.index = CharacterKey(text[i]);
        key.size = std::min(keySize, kMaxFontSize);
        key.style = stack.back().style;
        key.scale = scale;
        addKey(key);
    }

    const bool throughImage = AtlasUsesCPUImage();
    const int32_t currentFrame = FontCurrentFrame();
    bool reset = false, added = false;
    struct DeferInserts
    {
        Font& font;
        explicit DeferInserts(Font& f) : font(f) { font.GetImpl().deferCacheInserts = true; }
        // Runs on every way out, including the early return when a reset fails, so the flag never
        // stays raised and no pending record is left behind.
        ~DeferInserts()
        {
            font.GetImpl().deferCacheInserts = false;
            font.FlushPendingCharacters();
        }
    } deferInserts(*this);
    // Each pass places the glyphs still missing. After a failure the atlas is emptied, so the next
    // pass renders all needed glyphs again.
    for (;;)
    {
        bool failed = false;
        for (const CharacterInfo& key : needed)
        {
            const uint32_t code = (uint32_t(key.index) + uint32_t(impl.m_AsciiStartOffset)) & 0xFFFFu;
            if (code < 32)
                continue;
            if (const CharacterInfo* present = Find(key))
            {
                const_cast<CharacterInfo*>(present)->lastUsedFrame = currentFrame;
                continue;
            }
            if (!RenderAndPlaceCharacter(int32_t(code), key.size, key.style, scale))
            {
                failed = true;
                break;
            }
            added = true;
        }
        // Has to come before the failure handling, which reads characterCache and would otherwise
        // miss the glyphs placed in this pass.
        FlushPendingCharacters();
        if (!failed)
            break;
        // Capped at 1e9 so that the rounded size fits an int32_t.
        const int32_t glyphPixels = int32_t(std::floor(std::min(double(largest) * scale, 1e9) + 0.5));
        if (!reset)
        {
            // Repack with this request's glyphs and those of the current
            // frame, in a texture grown as far as their area asks.
            double storedArea = 0.0;
            for (const CharacterInfo& record : impl.characterCache)
            {
                storedArea += double(record.size) * double(record.size);
                // Glyphs used earlier in this frame are carried over, so text already prepared can
                // find them again after the repack.
                if (record.lastUsedFrame == currentFrame)
                    addKey(record);
            }
            // Estimates how much squared glyph size fits per texel, or 2 for an empty cache. A
            // stored area of 98304 in 256x256 gives 1.5; a needed area of 150000 then asks for
            // 110000 texels including the 1.1 margin, and the texture grows to 256x512.
            const double density =
                storedArea > 0.0 ? storedArea / (double(impl.textureWidth) * double(impl.textureHeight)) : 2.0;
            const uint64_t wanted = uint64_t(std::min(neededArea / density * 1.1 + 0.5, 1e18));
            const uint32_t maximum = AtlasMaximumSize();
            // May leave a side above the maximum; ResetDynamicTexture then reports the failure and
            // restores the previous sizes. If the estimate already fits, the same size is
            // repacked, and later failures double one side at a time.
            while (wanted > uint64_t(impl.textureWidth) * uint64_t(impl.textureHeight) &&
                   impl.textureWidth <= maximum && impl.textureHeight <= maximum)
                GrowTexture(glyphPixels);
        }
        else
            GrowTexture(glyphPixels);
        if (!ResetDynamicTexture())
            return false;
        reset = true;
        // The reset erased what this request had written, so only glyphs of the coming passes
        // count.
        added = false;
    }

    // One upload serves the whole request; glyphs sent directly to the device need none.
    if (added && throughImage)
    {
        if (Texture2D* texture = GetTexture2D())
            texture->Apply(false, false);
    }
    // Lowered here because the destructor runs only after the notifications, whose listeners may
    // ask this font for more text.
    impl.deferCacheInserts = false;
    if (reset)
    {
        // A listener may cause another reset of this font. The depth holds back the script
        // callback in such nested calls, and the outermost call invokes it once at the end.
        impl.notificationDepth++;
        NotifyFontTextureRebuilt();
        impl.notificationDepth--;
        if (impl.notificationDepth == 0)
            InvokeTextureRebuiltCallback();
    }
    return true;
}

} // namespace TextRendering
