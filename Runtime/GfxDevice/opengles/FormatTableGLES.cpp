/*
 * Fills the table that turns a graphics format number into GL's internal format, transfer format,
 * type and storage flag, and maps a GL internal format back to a graphics format.
 * BuildFormatTableGLES clears the rows, then writes them through a small builder that stamps the
 * storage flag on each row it sets. Some rows are made from rows written earlier, so the order of
 * the calls matters. The capabilities and the context level pick between sized, unsized and
 * fallback formats. The way back is a fixed switch that reads no capabilities, so a round trip
 * does not have to end at the format it began with.
 */
#include "Runtime/GfxDevice/opengles/FormatTableGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"
#include "Runtime/GfxDevice/opengles/TranslationTablesGLES.h"

namespace
{
// Formats the ES headers do not name.
const uint32_t kFormatTableAlpha16 = 0x803E;

// Writes rows by graphics format number into an array it does not own. It checks no bounds: the
// caller's first format plus the length of the list must stay inside the table.
struct FormatTableRowBuilderGLES
{
    // Borrowed from the caller of BuildFormatTableGLES; the builder lives only for that call.
    FormatDescGLES* rows;
    // The flags that Set puts on each row with an internal format: the immutable-storage bit or 0.
    uint32_t storage;

    void Set(int format, uint32_t internalFormat, uint32_t externalFormat, uint32_t type)
    {
        // A row without a GL form keeps flags 0 as well, so that it never asks for immutable
        // storage with internal format 0.
        rows[format] = {internalFormat, externalFormat, type, internalFormat != 0 ? storage : 0u};
    }
    // Consecutive formats of one external format and type.
    void Run(int first, std::initializer_list<uint32_t> internalFormats, uint32_t externalFormat, uint32_t type)
    {
        // The position in the list decides the format number, so leaving an entry out would shift
        // the ones after it by one.
        int format = first;
        for (uint32_t internalFormat : internalFormats)
            Set(format++, internalFormat, externalFormat, type);
    }
    // Four formats R, RG, RGB and RGBA.
    void Quad(int first, std::initializer_list<uint32_t> internalFormats, const uint32_t externals[4], uint32_t type)
    {
        // Quad(5, {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8}, plain, ...) writes row 5 with GL_RED, row 6
        // with GL_RG, row 7 with GL_RGB and row 8 with GL_RGBA. The list must not be longer than
        // four, the size of externals.
        int format = first;
        int i = 0;
        for (uint32_t internalFormat : internalFormats)
            Set(format++, internalFormat, externals[i++], type);
    }
    // Block-compressed formats carry no transfer format or type.
    void Compressed(int first, std::initializer_list<uint32_t> internalFormats, uint32_t flags)
    {
        // The flags come from the caller and not from the storage member, and the rows are written
        // directly, without Set's test for internal format 0.
        int format = first;
        for (uint32_t internalFormat : internalFormats)
            rows[format++] = {internalFormat, 0, 0, flags};
    }
    // Copies the flags along with the formats. The source row must already be filled, or the copy
    // is an empty row.
    void Copy(int format, int from) { rows[format] = rows[from]; }
};
} // namespace

// The array must have room for kTranslationGraphicsFormatCountGLES rows; whatever it held before
// is overwritten. No GL call is made here, so the result depends only on caps and level.
void BuildFormatTableGLES(const GraphicsCaps& caps, int level, FormatDescGLES* rows)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool es2 = level == kContextLevelES20;
    const bool desktop = IsContextLevelDesktop(level);
    const bool storage = gles.hasTextureStorage;
    const bool swizzle = gles.hasTextureSwizzle;
    // Used twice: as the builder's storage for the rows made with Set, and handed to Compressed
    // for the block formats.
    const uint32_t S = storage ? kFormatDescImmutableStorageGLES : 0u;
    // The capability record has no storage workaround for S3TC or ETC
    // formats: their rows take S like the others.
    const uint32_t compressedFlags = S;

    // Clearing comes first because the calls below leave gaps: rows 0, 58, 78 to 83 and 140, for
    // example, are not written again and must read as "no GL form".
    for (int format = 0; format < kTranslationGraphicsFormatCountGLES; ++format)
        rows[format] = {0, 0, 0, 0};
    FormatTableRowBuilderGLES b{rows, S};

    const uint32_t plain[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    const uint32_t integer[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};

    b.Run(1, {GL_SR8_EXT}, GL_RED, GL_UNSIGNED_BYTE);
    b.Run(2, {GL_SRG8_EXT}, GL_RG, GL_UNSIGNED_BYTE);
    // sRGB: the sized formats except on ES 2.0 without storage, where the
    // unsized ones (with their own transfer formats when sRGB exists) serve.
    const bool sizedSRGB = !es2 || storage;
    // On ES 2.0 without storage but with sRGB, row 3 becomes GL_SRGB_EXT for both internal and
    // transfer format, because ES 2.0 wants the two to be equal. On ES 3.0 it is GL_SRGB8 with
    // GL_RGB.
    const bool unsizedTransfer = es2 && !storage && caps.hasSRGBReadWrite;
    b.Set(3, sizedSRGB ? GL_SRGB8 : GL_SRGB_EXT, unsizedTransfer ? GL_SRGB_EXT : GL_RGB, GL_UNSIGNED_BYTE);
    b.Set(4, sizedSRGB ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT, unsizedTransfer ? GL_SRGB_ALPHA_EXT : GL_RGBA,
          GL_UNSIGNED_BYTE);
    // From here to row 52 each group of four is R, RG, RGB, RGBA. Integer groups take the
    // *_INTEGER transfer formats, normalized and float groups the plain ones; GL rejects an upload
    // that mixes the two kinds.
    b.Quad(5, {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8}, plain, GL_UNSIGNED_BYTE);
    b.Quad(9, {GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, plain, GL_BYTE);
    b.Quad(13, {GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, integer, GL_UNSIGNED_BYTE);
    b.Quad(17, {GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, integer, GL_BYTE);
    b.Quad(21, {GL_R16_EXT, GL_RG16_EXT, GL_RGB16_EXT, GL_RGBA16_EXT}, plain, GL_UNSIGNED_SHORT);
    b.Quad(25, {GL_R16_SNORM_EXT, GL_RG16_SNORM_EXT, GL_RGB16_SNORM_EXT, GL_RGBA16_SNORM_EXT}, plain, GL_SHORT);
    b.Quad(29, {GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, integer, GL_UNSIGNED_SHORT);
    b.Quad(33, {GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, integer, GL_SHORT);
    b.Quad(37, {GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, integer, GL_UNSIGNED_INT);
    b.Quad(41, {GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, integer, GL_INT);
    // The ES 2.0 half-float extension has its own type value, different from the core
    // GL_HALF_FLOAT, so the type has to follow the context level.
    b.Quad(45, {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F}, plain, es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT);
    b.Quad(49, {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}, plain, GL_FLOAT);
    b.Set(53, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    b.Set(54, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    b.Set(55, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    b.Set(56, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    // An unsigned-integer format takes an integer transfer format; GL_RGBA
    // would make every upload an error.
    b.Set(57, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV);
    // Row 58 is passed over and stays empty.
    b.Set(59, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV);
    b.Set(60, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV);
    // With swizzling, alpha is held in the red channel of a GL_R8 texture. Without it the unsized
    // GL_ALPHA is used, and the row is written directly to keep flags 0: glTexStorage accepts
    // sized formats only, so the flag from Set would make the creation fail.
    if (swizzle)
        b.Set(61, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    else
        rows[61] = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    b.Set(62, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT);
    // Rows 63, 64 and 84 take their internal format from rows 3 and 4, so the choice between sized
    // and unsized sRGB is made once and must come before them.
    b.Set(63, rows[3].internalFormat, rows[3].externalFormat, GL_UNSIGNED_BYTE);
    b.Set(64, rows[4].internalFormat, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    b.Set(65, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    uint32_t bgra;
    // The transfer format is GL_BGRA_EXT in each case and only the internal format varies. On ES
    // without swizzling it is GL_BGRA8_EXT with storage, which needs a sized name, and the unsized
    // GL_BGRA_EXT without it.
    if (swizzle)
        bgra = !es2 || storage ? GL_RGBA8 : GL_RGBA;
    else
        bgra = desktop ? GL_RGBA8 : (storage ? GL_BGRA8_EXT : GL_BGRA_EXT);
    b.Set(66, bgra, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    b.Set(67, GL_RGB8_SNORM, GL_RGB, GL_BYTE);
    b.Set(68, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE);
    // Eight-bit integer channels: the 8-bit integer formats (a 32-bit one
    // with byte data is an error on every upload).
    b.Set(69, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE);
    b.Set(70, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE);
    b.Set(71, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE);
    b.Set(72, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE);
    // Rows 73 to 77 repeat the packed rows 53 to 57, so 73 equals 53 (GL_RGB565) and 77 equals 57
    // (GL_RGB10_A2UI).
    for (int i = 0; i < 5; ++i)
        b.Copy(73 + i, 53 + i);
    b.Set(84, rows[3].internalFormat, GL_RGBA, GL_UNSIGNED_BYTE);
    b.Set(85, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    b.Set(86, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    b.Set(87, gles.hasNVDepthNonLinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16,
          GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    // Depth falls back step by step, which is why rows 87, 88 and 89 are filled in this order.
    // With neither 24-bit depth nor packed depth-stencil, row 89 copies row 88, which is itself a
    // copy of row 87: a 16-bit depth format with no stencil bits.
    if (gles.has24BitDepth)
        b.Set(88, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    else
        b.Copy(88, 87);
    if (gles.hasPackedDepthStencil)
        b.Set(89, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    else
        b.Copy(89, 88);
    b.Set(90, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
    b.Set(91, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
    b.Set(92, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE);

    // The compressed rows run without a gap from 93 to 139, each call starting where the list
    // before it ended: 93 plus six entries gives 99, 99 plus four gives 103. Adding an entry to a
    // list means moving every start after it.
    b.Compressed(93,
                 {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
                  GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                  GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
                 compressedFlags);
    b.Compressed(99,
                 {GL_COMPRESSED_RED_RGTC1_EXT, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, GL_COMPRESSED_RED_GREEN_RGTC2_EXT,
                  GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT},
                 S);
    b.Compressed(103,
                 {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT,
                  GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, GL_COMPRESSED_RGBA_BPTC_UNORM_EXT},
                 S);
    b.Compressed(107,
                 {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
                  GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
                  GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
                  GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG},
                 S);
    b.Compressed(115, {GL_ATC_RGB_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD}, S);
    // ETC2 decoders also read ETC1 data, so above ES 2.0 row 117 can use the ETC2 format. The
    // casts are required: a value chosen at run time is not a constant, and turning int into
    // uint32_t inside braces would be a narrowing error.
    b.Compressed(117,
                 {es2 ? static_cast<uint32_t>(GL_ETC1_RGB8_OES) : static_cast<uint32_t>(GL_COMPRESSED_RGB8_ETC2),
                  GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
                  GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC,
                  GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC,
                  GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC},
                 compressedFlags);
    b.Compressed(128,
                 {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR,
                  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
                  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
                  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR},
                 S);
    // These four formats share one row content, the same as row 55.
    for (int format = 141; format <= 144; ++format)
        b.Set(format, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
}

// Works from the internal format alone, so formats that share one cannot be told apart: where
// swizzling makes row 61 a GL_R8 texture, GL_R8 still comes back as kFormatR8_UNorm and not as the
// alpha format.
int GetGraphicsFormatFromGLFormatGLES(uint32_t internalFormat)
{
    switch (internalFormat)
    {
        case GL_SRGB8: return kFormatR8G8B8_SRGB;
        // The unsized and the sized name lead to the same graphics format, since row 4 can hold
        // either of them.
        case GL_SRGB_ALPHA_EXT:
        case GL_SRGB8_ALPHA8: return kFormatR8G8B8A8_SRGB;
        case GL_R8: return kFormatR8_UNorm;
        case GL_RG8: return kFormatR8G8_UNorm;
        case GL_RGB8: return kFormatR8G8B8_UNorm;
        case GL_R16_EXT: return kFormatR16_UNorm;
        case GL_RG16_EXT: return kFormatR16G16_UNorm;
        case GL_RGB16_EXT: return kFormatR16G16B16_UNorm;
        case GL_RGBA16_EXT: return kFormatR16G16B16A16_UNorm;
        case GL_R16F: return kFormatR16_SFloat;
        case GL_RG16F: return kFormatR16G16_SFloat;
        case GL_RGB16F: return kFormatR16G16B16_SFloat;
        case GL_RGBA16F: return kFormatR16G16B16A16_SFloat;
        case GL_R32F: return kFormatR32_SFloat;
        case GL_RG32F: return kFormatR32G32_SFloat;
        case GL_RGB32F: return kFormatR32G32B32_SFloat;
        case GL_RGBA32F: return kFormatR32G32B32A32_SFloat;
        case GL_RGB565: return kFormatR5G6B5_UNormPack16;
        case GL_RGB5_A1: return kFormatR5G5B5A1_UNormPack16;
        case GL_RGBA4: return kFormatR4G4B4A4_UNormPack16;
        case GL_RGB10_A2: return kFormatRGB10A2_UNormPack32;
        case GL_RGB9_E5: return kFormatRGB9E5_UFloatPack32;
        case GL_R11F_G11F_B10F: return kFormatRG11B10_UFloatPack32;
        // GL_ALPHA is what row 61 holds without swizzling; the sized name is accepted as well.
        case GL_ALPHA:
        case GL_ALPHA8_EXT: return kFormatA8_UNorm;
        case kFormatTableAlpha16: return kFormatA16_UNorm;
        case GL_BGRA8_EXT: return kFormatB8G8R8A8_UNorm;
        // Both names that row 87 can hold, the plain and the non-linear one, return to the same
        // depth format.
        case GL_DEPTH_COMPONENT16:
        case GL_DEPTH_COMPONENT16_NONLINEAR_NV: return kFormatD16;
        case GL_DEPTH_COMPONENT24: return kFormatD24;
        case GL_DEPTH24_STENCIL8: return kFormatD24S8;
        case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT: return kFormatRGB_DXT1_SRGB;
        case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return kFormatRGB_DXT1_UNorm;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT: return kFormatRGBA_DXT3_SRGB;
        case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: return kFormatRGBA_DXT3_UNorm;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT: return kFormatRGBA_DXT5_SRGB;
        case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return kFormatRGBA_DXT5_UNorm;
        case GL_COMPRESSED_RED_RGTC1_EXT: return kFormatR_BC4_UNorm;
        case GL_COMPRESSED_RED_GREEN_RGTC2_EXT: return kFormatRG_BC5_UNorm;
        case GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT: return kFormatRGB_BC6H_UFloat;
        case GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT: return kFormatRGB_BC6H_SFloat;
        case GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT: return kFormatRGBA_BC7_SRGB;
        case GL_COMPRESSED_RGBA_BPTC_UNORM_EXT: return kFormatRGBA_BC7_UNorm;
        case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT: return kFormatRGB_PVRTC_2Bpp_SRGB;
        case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return kFormatRGB_PVRTC_2Bpp_UNorm;
        case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT: return kFormatRGB_PVRTC_4Bpp_SRGB;
        case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return kFormatRGB_PVRTC_4Bpp_UNorm;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT: return kFormatRGBA_PVRTC_2Bpp_SRGB;
        case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return kFormatRGBA_PVRTC_2Bpp_UNorm;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT: return kFormatRGBA_PVRTC_4Bpp_SRGB;
        case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return kFormatRGBA_PVRTC_4Bpp_UNorm;
        case GL_ATC_RGB_AMD: return kFormatRGB_ATC_UNorm;
        case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD: return kFormatRGBA_ATC_UNorm;
        // ETC as the table gives it: ETC1 is format 117; the ETC2 RGB format
        // is 119 (117 shares it above ES 2.0).
        case GL_ETC1_RGB8_OES: return kFormatRGB_ETC_UNorm;
        case GL_COMPRESSED_SRGB8_ETC2: return kFormatRGB_ETC2_SRGB;
        case GL_COMPRESSED_RGB8_ETC2: return kFormatRGB_ETC2_UNorm;
        case GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2: return kFormatRGB_A1_ETC2_SRGB;
        case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2: return kFormatRGB_A1_ETC2_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC: return kFormatRGBA_ETC2_SRGB;
        case GL_COMPRESSED_RGBA8_ETC2_EAC: return kFormatRGBA_ETC2_UNorm;
        case GL_COMPRESSED_R11_EAC: return kFormatR_EAC_UNorm;
        case GL_COMPRESSED_SIGNED_R11_EAC: return kFormatR_EAC_SNorm;
        case GL_COMPRESSED_RG11_EAC: return kFormatRG_EAC_UNorm;
        case GL_COMPRESSED_SIGNED_RG11_EAC: return kFormatRG_EAC_SNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR: return kFormatRGBA_ASTC4X4_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_4x4_KHR: return kFormatRGBA_ASTC4X4_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR: return kFormatRGBA_ASTC5X5_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_5x5_KHR: return kFormatRGBA_ASTC5X5_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR: return kFormatRGBA_ASTC6X6_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_6x6_KHR: return kFormatRGBA_ASTC6X6_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR: return kFormatRGBA_ASTC8X8_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_8x8_KHR: return kFormatRGBA_ASTC8X8_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR: return kFormatRGBA_ASTC10X10_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_10x10_KHR: return kFormatRGBA_ASTC10X10_UNorm;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR: return kFormatRGBA_ASTC12X12_SRGB;
        case GL_COMPRESSED_RGBA_ASTC_12x12_KHR: return kFormatRGBA_ASTC12X12_UNorm;
        // GL_RGBA8 has no case of its own and gets its right answer here, so this default is also
        // a regular result and not just a fallback.
        default: return kFormatR8G8B8A8_UNorm;
    }
}
