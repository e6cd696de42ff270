/*
 * Carries out the texture and sampler work of CallWrapperGLES: storage, uploads, sampling state,
 * copies and deletion. A graphics format number is turned into its GL enums by TextureFormatRow,
 * and bad arguments are refused before the texture is touched. CreateTextureStorage and
 * UploadTextureLevel must agree on the format row's immutable-storage flag, since it decides
 * whether an upload fills a level or defines it. Functions given a texture name bind it for their
 * duration through TextureBindingScopeGLES; CreateSparseTexture, CommitTexturePages, SetSwizzle
 * and ApplySamplerState take a target alone and work on whatever the caller has bound there.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

// A GL call through the wrapper's table; nothing when the entry point is
// missing.
#define DOROD_TEXTURE_GL(function, ...) \
    do \
    { \
        if (gl.function != nullptr) \
            gl.function(__VA_ARGS__); \
    } while (0)

namespace
{
// Enums of desktop GL and of the sparse-texture extensions that the ES
// headers do not name.
const GLenum kTextureLodBiasGLES = 0x8501;
const GLenum kTextureVirtualPageSizeXGLES = 0x9195;
const GLenum kTextureVirtualPageSizeYGLES = 0x9196;
const GLenum kTextureSparseGLES = 0x91A6;
const GLenum kTextureNumSparseLevelsGLES = 0x91AA;

// Written into the caller's variable after a delete, which makes a second delete of it do nothing.
// Zero is treated the same way.
const uint32_t kNoTextureNameGLES = 0xFFFFFFFFu;

// Default targets of texture dimensions 2..7.
const GLenum kTextureDefaultTargetsGLES[kTranslationTextureDimensionCountGLES] = {
    GL_TEXTURE_2D,       GL_TEXTURE_3D,         GL_TEXTURE_CUBE_MAP,
    GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER,
};

// Indexed by wrap mode. Entry 3 needs driver support, so look it up through TextureWrapModeGLES.
const GLint kTextureWrapModesGLES[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE_EXT};
const GLint kTextureMagFiltersGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
// Modes 1 and 2 are equal here because they differ in blending between mip levels, which the table
// below adds.
const GLint kTextureMinFiltersGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLint kTextureMipMinFiltersGLES[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                            GL_LINEAR_MIPMAP_LINEAR};
const GLint kTextureSwizzleSourcesGLES[6] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};

void ReportTextureErrorGLES(const char* operation, const char* what)
{
    // The text promises that nothing is done, so callers must report before they change anything
    // and then return. Text that does not fit is cut.
    char message[256];
    snprintf(message, sizeof(message), "GLES: %s: %s; nothing is done", operation, what);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

void ReportTextureValueGLES(const char* operation, const char* what, long long value)
{
    char text[160];
    snprintf(text, sizeof(text), "%s %lld is out of range", what, value);
    ReportTextureErrorGLES(operation, text);
}

bool TextureSizeValidGLES(const char* operation, int width, int height, int depth)
{
    // Callers pass 1 as depth for dimensions that have none, so that a meaningless depth argument
    // cannot make a valid size fail.
    if (width >= 1 && height >= 1 && depth >= 1)
        return true;
    char text[160];
    snprintf(text, sizeof(text), "size %dx%dx%d is not a texture size", width, height, depth);
    ReportTextureErrorGLES(operation, text);
    return false;
}

// The dimension of a face target is the cube's.
GLenum TextureBindTargetGLES(GLenum target)
{
    // GL numbers the six face targets consecutively, so a range test covers them.
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        return GL_TEXTURE_CUBE_MAP;
    return target;
}

bool IsLayeredTextureDimensionGLES(int dimension)
{
    // 3D, 2D array and cube array textures, numbered as in the default target table: index plus 2.
    // These use GL's 3D entry points.
    return dimension == 3 || dimension == 5 || dimension == 6;
}

// The largest block extent of format (1 for formats without blocks).
int TextureBlockExtentGLES(int format)
{
    // A format with 4 x 4 x 1 blocks gives 4. The leading 1 keeps the result usable should a
    // descriptor hold zeros.
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(static_cast<uint32_t>(format));
    return std::max({1, static_cast<int>(desc.blockWidth), static_cast<int>(desc.blockHeight),
                     static_cast<int>(desc.blockDepth)});
}

int MipCountOfExtentGLES(int extent)
{
    // 10 goes to 5, 2 and 1, which makes four levels; an extent of 1 or less counts as one.
    int count = 1;
    while (extent > 1)
    {
        extent >>= 1;
        ++count;
    }
    return count;
}

// Bytes of one pixel in the transfer format and type; 0 when unknown.
uint32_t TransferPixelBytesGLES(GLenum external, GLenum type)
{
    // Packed types hold a whole pixel in one value, so they are settled before components are
    // counted: 5_6_5 is 2 bytes, although GL_RGB has three components.
    switch (type)
    {
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_5_5_5_1:
        case GL_UNSIGNED_SHORT_4_4_4_4:
            return 2;
        case GL_UNSIGNED_INT_2_10_10_10_REV:
        case GL_UNSIGNED_INT_5_9_9_9_REV:
        case GL_UNSIGNED_INT_10F_11F_11F_REV:
        case GL_UNSIGNED_INT_24_8:
            return 4;
        case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
            return 8;
        default:
            break;
    }
    uint32_t components = 0;
    switch (external)
    {
        case GL_RED:
        case GL_RED_INTEGER:
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX:
            components = 1;
            break;
        case GL_RG:
        case GL_RG_INTEGER:
        case GL_LUMINANCE_ALPHA:
            components = 2;
            break;
        case GL_RGB:
        case GL_RGB_INTEGER:
        case GL_SRGB_EXT:
            components = 3;
            break;
        case GL_RGBA:
        case GL_RGBA_INTEGER:
        case GL_BGRA_EXT:
        case GL_SRGB_ALPHA_EXT:
            components = 4;
            break;
        default:
            return 0;
    }
    // Here the type describes a single component: GL_RGBA with half floats is 4 * 2 = 8 bytes.
    switch (type)
    {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return components;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT:
        case GL_HALF_FLOAT_OES:
            return components * 2;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT:
            return components * 4;
        default:
            return 0;
    }
}

// Binds a texture on the active unit through the mirror for the length of
// an operation, then binds the unit's previous texture again unless the
// mirror shows it still bound.
class TextureBindingScopeGLES
{
public:
    TextureBindingScopeGLES(CallWrapperGLES& api, uint32_t name, GLenum target) : m_Api(api)
    {
        // The previous binding is read from the mirror, which saves a driver query. A unit the
        // mirror does not cover leaves the defaults, and the destructor then restores nothing.
        const int unit = api.m_State.activeTextureUnit;
        if (unit >= 0 && unit < kStateCacheTextureUnitsGLES)
        {
            m_PreviousName = api.m_State.textureUnits[unit].name;
            m_PreviousTarget = api.m_State.textureUnits[unit].target;
        }
        api.BindTextureOnActiveUnit(name, target);
    }
    ~TextureBindingScopeGLES()
    {
        const int unit = m_Api.m_State.activeTextureUnit;
        if (unit < 0 || unit >= kStateCacheTextureUnitsGLES)
            return;
        // Covers the case where the operation's texture was bound to begin with, and saves a bind.
        if (m_Api.m_State.textureUnits[unit].name == m_PreviousName)
            return;
        // A unit with no recorded target still needs a valid one for the bind, even for name 0.
        m_Api.BindTextureOnActiveUnit(m_PreviousName, m_PreviousTarget != 0 ? m_PreviousTarget : GL_TEXTURE_2D);
    }
    TextureBindingScopeGLES(const TextureBindingScopeGLES&) = delete;
    TextureBindingScopeGLES& operator=(const TextureBindingScopeGLES&) = delete;

private:
    CallWrapperGLES& m_Api;
    uint32_t m_PreviousName = 0;
    uint32_t m_PreviousTarget = GL_TEXTURE_2D;
};

// Takes the probe's place once a dimension has been probed. It must be a real function, because
// GetTextureTarget calls the entry without a null check.
void TextureTargetsProbedGLES(CallWrapperGLES&, int)
{
}
} // namespace

void ProbeTextureTargetsGLES(CallWrapperGLES& api, int dimension)
{
    // Dimensions 2 to 7 map to entries 0 to 5, so a cube map, dimension 4, is entry 2.
    const int index = dimension - 2;
    if (index < 0 || index >= kTranslationTextureDimensionCountGLES)
        return;
    // No context this back end runs on gives a dimension further targets
    // that a texture could be recognised by.
    api.m_Translate->textureTargets[index].clear();
    api.m_TargetProbes[index] = TextureTargetsProbedGLES;
}

// Returns a pointer into the wrapper's own table, not a copy, or null after logging the reason.
// The table and range checks have to precede the lookup, and an internal format of 0 marks a
// format the context cannot hold.
const FormatDescGLES* CallWrapperGLES::TextureFormatRow(const char* operation, int format) const
{
    if (translate.formats == nullptr)
    {
        ReportTextureErrorGLES(operation, "the format table is not built (the wrapper is not initialised)");
        return nullptr;
    }
    if (format < 0 || format >= kTranslationGraphicsFormatCountGLES)
    {
        ReportTextureValueGLES(operation, "graphics format", format);
        return nullptr;
    }
    const FormatDescGLES* row = &translate.formats[format];
    if (row->internalFormat == 0)
    {
        char text[96];
        snprintf(text, sizeof(text), "graphics format %d has no GL form on this context", format);
        ReportTextureErrorGLES(operation, text);
        return nullptr;
    }
    return row;
}

namespace
{
// The internal format of a level defined without immutable storage: the
// transfer format on ES 2.0 (unsized formats), the row's own elsewhere.
GLenum MutableInternalFormatGLES(const FormatDescGLES& row, int level)
{
    // ES 2.0 accepts an internal format only when it equals the transfer format, so GL_RGBA has to
    // be passed where later levels take GL_RGBA8.
    return level == kContextLevelES20 ? row.externalFormat : row.internalFormat;
}

// True when size bytes hold a width x height x depth image in the row's
// transfer format at the given unpack alignment; logged otherwise.
bool TextureDataFitsGLES(const char* operation, const FormatDescGLES& row, int alignment, int width, int height,
                         int depth, uint32_t size, const void* data)
{
    if (data == nullptr)
    {
        ReportTextureErrorGLES(operation, "no data");
        return false;
    }
    const uint64_t pixelBytes = TransferPixelBytesGLES(row.externalFormat, row.type);
    if (pixelBytes == 0)
    {
        ReportTextureErrorGLES(operation, "the format's transfer layout is unknown");
        return false;
    }
    // Any other value falls back to 4, GL's default, which also keeps the division below from
    // dividing by zero.
    const uint64_t align = alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8 ? alignment : 4;
    const uint64_t rowBytes = pixelBytes * static_cast<uint64_t>(width);
    const uint64_t alignedRow = (rowBytes + align - 1) / align * align;
    const uint64_t rows = static_cast<uint64_t>(height) * static_cast<uint64_t>(depth);
    // The last row needs no padding. A 3 x 2 RGB byte image at alignment 4 has rows of 9 bytes
    // padded to 12 and needs 12 + 9 = 21 bytes. Callers have checked that the sizes are at least
    // 1, so rows - 1 cannot wrap.
    const uint64_t needed = (rows - 1) * alignedRow + rowBytes;
    if (needed <= size)
        return true;
    char text[160];
    snprintf(text, sizeof(text), "%u bytes of data for an image of %llu bytes", size,
             static_cast<unsigned long long>(needed));
    ReportTextureErrorGLES(operation, text);
    return false;
}

bool CompressedDataGivenGLES(const char* operation, uint32_t size, const void* data)
{
    // Checks presence alone; whether the size suits the block format is left to the driver, which
    // gets byteSize with the call.
    if (data != nullptr && size > 0)
        return true;
    ReportTextureErrorGLES(operation, "no data");
    return false;
}
} // namespace

uint32_t CallWrapperGLES::GenTexture()
{
    GLuint name = 0;
    DOROD_TEXTURE_GL(glGenTextures, 1, &name);
    return name;
}

uint32_t CallWrapperGLES::CreateTexture(uint32_t target, int format, int mipCount, int width, int height, int depth)
{
    uint32_t texture = GenTexture();
    if (texture == 0)
        return 0;
    if (CreateTextureStorage(texture, target, format, mipCount, width, height, depth) == 0)
    {
        // A storage result of 0 means that no storage was defined, so the fresh name is given
        // back. DeleteTexture overwrites the variable with its marker, hence the literal 0 below.
        DeleteTexture(texture);
        return 0;
    }
    return texture;
}

int CallWrapperGLES::CreateTextureStorage(uint32_t texture, uint32_t target, int format, int mipCount, int width,
                                          int height, int depth)
{
    static const char* const kOperation = "CreateTextureStorage";
    const FormatDescGLES* row = TextureFormatRow(kOperation, format);
    if (row == nullptr)
        return 0;
    // Turns away unknown targets, which give -1, and buffer textures, dimension 7, which have no
    // levels of their own and go through AttachTextureBuffer.
    const int dimension = GetTextureDimension(target);
    if (dimension < 2 || dimension > 6)
    {
        ReportTextureValueGLES(kOperation, "target", target);
        return 0;
    }
    if (!TextureSizeValidGLES(kOperation, width, height, dimension == 3 || dimension == 5 || dimension == 6 ? depth : 1))
        return 0;
    // Depth counts for 3D textures alone, as layers do not shrink from level to level: 16 x 16 x
    // 64 allows seven levels as a 3D texture but five as an array of 64 layers.
    const int largest = std::max(width, dimension == 3 ? std::max(height, depth) : height);
    if (mipCount < 1 || mipCount > MipCountOfExtentGLES(largest))
    {
        ReportTextureValueGLES(kOperation, "mip count", mipCount);
        return 0;
    }
    const bool compressed = IsCompressedFormat(static_cast<uint32_t>(format));
    const bool immutable = (row->flags & kFormatDescImmutableStorageGLES) != 0;
    // GL can allocate a compressed level only with its data; layered
    // compressed textures then have no way to be defined level by level.
    if (compressed && !immutable && IsLayeredTextureDimensionGLES(dimension))
    {
        ReportTextureErrorGLES(kOperation,
                               "compressed 3D and array textures need immutable texture storage on this context");
        return 0;
    }

    // Levels smaller than one block are not sampled.
    int levels = mipCount;
    // With 4 x 4 blocks blockLevels is 3, so a 256 x 256 texture with nine levels keeps 9 - 3 + 1
    // = 7, the last being 4 x 4. Formats without blocks have blockLevels 1 and keep the full
    // count.
    if (mipCount >= 2)
    {
        const int blockLevels = MipCountOfExtentGLES(TextureBlockExtentGLES(format));
        levels = mipCount < blockLevels ? 1 : mipCount - blockLevels + 1;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int level = GetLevel();
    const bool canSetMaxLevel = caps.hasMipMaxLevel;
    // Where the max level can be set, the whole chain is allocated and sampling is limited below.
    // Elsewhere the storage itself has to stop at the last sampled level.
    const int storageLevels = canSetMaxLevel ? mipCount : levels;

    TextureBindingScopeGLES binding(*this, texture, target);
    if (caps.gles.hasTextureStorage && gl.glGetTexParameteriv != nullptr)
    {
        GLint alreadyImmutable = 0;
        // Immutable storage cannot be defined twice; GL would raise an error. Such a texture keeps
        // its storage and parameters, and the call still counts as a success.
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &alreadyImmutable);
        if (alreadyImmutable != 0)
            return levels;
    }
    // GL's default min filter needs mip levels, so a single-level texture would be incomplete
    // until ApplySamplerState is called.
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MIN_FILTER,
                     mipCount < 2 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ES 2.0 has no base level parameter.
    if (level != kContextLevelES20)
        DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_BASE_LEVEL, 0);
    // The parameter is the index of the last level, so seven levels give 6.
    if (canSetMaxLevel)
        DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    if (immutable)
    {
        if (IsLayeredTextureDimensionGLES(dimension))
            DOROD_TEXTURE_GL(glTexStorage3D, target, storageLevels, row->internalFormat, width, height, depth);
        else
            DOROD_TEXTURE_GL(glTexStorage2D, target, storageLevels, row->internalFormat, width, height);
        return levels;
    }
    // Compressed levels are defined by their uploads, which carry the data.
    if (compressed)
        return levels;
    const GLenum internalFormat = MutableInternalFormatGLES(*row, level);
    if (dimension == 2)
        DOROD_TEXTURE_GL(glTexImage2D, target, 0, internalFormat, width, height, 0, row->externalFormat, row->type,
                         nullptr);
    else if (dimension == 4)
    {
        // A cube map is complete only when its six faces are defined alike.
        for (GLenum face = 0; face < 6; ++face)
            DOROD_TEXTURE_GL(glTexImage2D, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, width, height,
                             0, row->externalFormat, row->type, nullptr);
    }
    else
        DOROD_TEXTURE_GL(glTexImage3D, target, 0, internalFormat, width, height, depth, 0, row->externalFormat,
                         row->type, nullptr);
    // Only level 0 exists so far. Generating mipmaps defines the others in one call; their
    // contents do not matter yet, but array uploads write into existing levels and would fail
    // without them.
    if (mipCount > 1)
        DOROD_TEXTURE_GL(glGenerateMipmap, target);
    return levels;
}

bool CallWrapperGLES::CreateSparseTexture(uint32_t target, int format, int mipCount, int width, int height,
                                          int& pageWidth, int& pageHeight, int& firstTailMip)
{
    static const char* const kOperation = "CreateSparseTexture";
    // Cleared first so that an early failure leaves no stale values. A size that is not a multiple
    // of the page fails later, with the page size already filled in for the caller.
    pageWidth = 0;
    pageHeight = 0;
    firstTailMip = 0;
    const FormatDescGLES* row = TextureFormatRow(kOperation, format);
    if (row == nullptr || !TextureSizeValidGLES(kOperation, width, height, 1))
        return false;
    if (GetGraphicsCaps().sparseTextureSupport == 0 || gl.glGetInternalformativ == nullptr ||
        gl.glTexStorage2D == nullptr)
    {
        ReportTextureErrorGLES(kOperation, "sparse textures are not supported on this device");
        return false;
    }
    if (mipCount < 1 || mipCount > MipCountOfExtentGLES(std::max(width, height)))
    {
        ReportTextureValueGLES(kOperation, "mip count", mipCount);
        return false;
    }
    GLint pageX = 0;
    GLint pageY = 0;
    gl.glGetInternalformativ(target, row->internalFormat, kTextureVirtualPageSizeXGLES, 1, &pageX);
    gl.glGetInternalformativ(target, row->internalFormat, kTextureVirtualPageSizeYGLES, 1, &pageY);
    pageWidth = pageX;
    pageHeight = pageY;
    if (pageX <= 0 || pageY <= 0)
    {
        ReportTextureErrorGLES(kOperation, "the driver gives no page size for this format");
        return false;
    }
    // With pages of 128 x 128 a size of 256 x 384 passes and 256 x 200 does not.
    if (width % pageX != 0 || height % pageY != 0)
    {
        char message[256];
        snprintf(message, sizeof(message),
                 "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying "
                 "to create texture of size %ix%i",
                 pageX, pageY, width, height);
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return false;
    }
    // Must come before glTexStorage2D: once storage is immutable, a texture can no longer be made
    // sparse.
    DOROD_TEXTURE_GL(glTexParameteri, target, kTextureSparseGLES, 1);
    gl.glTexStorage2D(target, mipCount, row->internalFormat, width, height);
    // Starts as mipCount, meaning no tail, in case the query cannot be made.
    GLint tail = mipCount;
    DOROD_TEXTURE_GL(glGetTexParameteriv, target, kTextureNumSparseLevelsGLES, &tail);
    firstTailMip = tail;
    // The tail holds levels too small for pages of their own, so it is committed right away; the
    // larger levels stay uncommitted until CommitTexturePages is called. At 1024 wide and a tail
    // of 4 the width passed is 64.
    if (tail >= 0 && tail < mipCount)
        CommitTexturePages(target, tail, 0, 0, 0, std::max(1, width >> tail), std::max(1, height >> tail), 1, true);
    return true;
}

void CallWrapperGLES::CommitTexturePages(uint32_t target, int level, int x, int y, int z, int width, int height,
                                         int depth, bool commit)
{
    // Without the extension's entry point this does nothing and logs nothing.
    DOROD_TEXTURE_GL(glTexPageCommitmentARB, target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

void CallWrapperGLES::UploadTextureLevel(uint32_t texture, uint32_t target, int faceOrSlice, int format, int level,
                                         int width, int height, int depth, uint32_t byteSize, const void* data)
{
    static const char* const kOperation = "UploadTextureLevel";
    const FormatDescGLES* row = TextureFormatRow(kOperation, format);
    if (row == nullptr)
        return;
    const int dimension = GetTextureDimension(target);
    if (dimension < 2 || dimension > 6)
    {
        ReportTextureValueGLES(kOperation, "target", target);
        return;
    }
    // An array upload brings one slice, chosen by faceOrSlice, so its data is measured with a
    // depth of 1 whatever depth says.
    const int slices = dimension == 3 ? depth : 1;
    if (!TextureSizeValidGLES(kOperation, width, height, slices))
        return;
    if (level < 0)
    {
        ReportTextureValueGLES(kOperation, "level", level);
        return;
    }
    // Faces run from 0 to 5. For arrays the upper end is not checked here and is left to GL.
    if ((dimension == 4 && (faceOrSlice < 0 || faceOrSlice > 5)) || faceOrSlice < 0)
    {
        ReportTextureValueGLES(kOperation, "face or slice", faceOrSlice);
        return;
    }
    const bool compressed = IsCompressedFormat(static_cast<uint32_t>(format));
    const bool immutable = (row->flags & kFormatDescImmutableStorageGLES) != 0;
    if (compressed && !immutable && IsLayeredTextureDimensionGLES(dimension))
    {
        ReportTextureErrorGLES(kOperation,
                               "compressed 3D and array textures need immutable texture storage on this context");
        return;
    }
    GLint alignment = 4;
    if (!compressed)
    {
        // Read from GL because other code may have changed it, and the driver will step through
        // the rows with it. Compressed data has no such row padding, so the query is skipped
        // there.
        DOROD_TEXTURE_GL(glGetIntegerv, GL_UNPACK_ALIGNMENT, &alignment);
        if (!TextureDataFitsGLES(kOperation, *row, alignment, width, height, slices, byteSize, data))
            return;
    }
    else if (!CompressedDataGivenGLES(kOperation, byteSize, data))
        return;

    // Face targets follow one another, so face 3 is GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. The bind still
    // needs the cube target itself.
    const GLenum uploadTarget = dimension == 4 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrSlice : target;
    const bool arrayDimension = dimension == 5 || dimension == 6;
    // Made after the checks, so a refused upload leaves the bindings alone.
    TextureBindingScopeGLES binding(*this, texture, target);
    // 3D and array textures have immutable storage at this point, as anything else was refused
    // above, so sub-image calls are valid for them. A mutable 2D or cube level is defined here, by
    // its first data.
    if (compressed)
    {
        const GLsizei size = static_cast<GLsizei>(byteSize);
        if (dimension == 3)
            DOROD_TEXTURE_GL(glCompressedTexSubImage3D, target, level, 0, 0, 0, width, height, depth,
                             row->internalFormat, size, data);
        else if (arrayDimension)
            DOROD_TEXTURE_GL(glCompressedTexSubImage3D, target, level, 0, 0, faceOrSlice, width, height, 1,
                             row->internalFormat, size, data);
        else if (immutable)
            DOROD_TEXTURE_GL(glCompressedTexSubImage2D, uploadTarget, level, 0, 0, width, height,
                             row->internalFormat, size, data);
        else
            DOROD_TEXTURE_GL(glCompressedTexImage2D, uploadTarget, level, row->internalFormat, width, height, 0, size,
                             data);
        return;
    }
    // An array takes this way even without immutable storage: one slice cannot define a level, so
    // the level must exist from CreateTextureStorage.
    if (immutable || arrayDimension)
    {
        if (dimension == 3)
            DOROD_TEXTURE_GL(glTexSubImage3D, target, level, 0, 0, 0, width, height, depth, row->externalFormat,
                             row->type, data);
        else if (arrayDimension)
            DOROD_TEXTURE_GL(glTexSubImage3D, target, level, 0, 0, faceOrSlice, width, height, 1,
                             row->externalFormat, row->type, data);
        else
            DOROD_TEXTURE_GL(glTexSubImage2D, uploadTarget, level, 0, 0, width, height, row->externalFormat,
                             row->type, data);
        return;
    }
    // What is left is mutable 2D, cube or 3D. The call defines the level anew, so it works whether
    // or not the level existed.
    const GLenum internalFormat = MutableInternalFormatGLES(*row, GetLevel());
    if (dimension == 3)
        DOROD_TEXTURE_GL(glTexImage3D, target, level, internalFormat, width, height, depth, 0, row->externalFormat,
                         row->type, data);
    else
        DOROD_TEXTURE_GL(glTexImage2D, uploadTarget, level, internalFormat, width, height, 0, row->externalFormat,
                         row->type, data);
}

void CallWrapperGLES::UploadTextureRegion(uint32_t texture, uint32_t target, int format, int level, int x, int y,
                                          int z, int width, int height, int depth, uint32_t byteSize,
                                          const void* data)
{
    static const char* const kOperation = "UploadTextureRegion";
    const FormatDescGLES* row = TextureFormatRow(kOperation, format);
    if (row == nullptr)
        return;
    // A cube face is uploaded through its face target; the cube is bound.
    const GLenum bindTarget = TextureBindTargetGLES(target);
    const int dimension = GetTextureDimension(bindTarget);
    // For a cube the caller must name a face. If bindTarget equals target, the cube itself was
    // passed, which glTexSubImage2D does not accept.
    if (dimension < 2 || dimension > 6 || (dimension == 4 && bindTarget == target))
    {
        ReportTextureValueGLES(kOperation, "target", target);
        return;
    }
    const bool layered = IsLayeredTextureDimensionGLES(dimension);
    // Unlike UploadTextureLevel, a region may span several array slices, so depth counts for
    // arrays too.
    const int slices = layered ? depth : 1;
    if (!TextureSizeValidGLES(kOperation, width, height, slices) || level < 0 || x < 0 || y < 0 || z < 0)
    {
        // The size check has logged its own error; this adds the message for the other reason to
        // stop.
        if (level < 0 || x < 0 || y < 0 || z < 0)
            ReportTextureErrorGLES(kOperation, "a negative level or offset");
        return;
    }
    const bool compressed = IsCompressedFormat(static_cast<uint32_t>(format));
    GLint alignment = 4;
    if (!compressed)
    {
        DOROD_TEXTURE_GL(glGetIntegerv, GL_UNPACK_ALIGNMENT, &alignment);
        if (!TextureDataFitsGLES(kOperation, *row, alignment, width, height, slices, byteSize, data))
            return;
    }
    else if (!CompressedDataGivenGLES(kOperation, byteSize, data))
        return;

    TextureBindingScopeGLES binding(*this, texture, bindTarget);
    const GLsizei size = static_cast<GLsizei>(byteSize);
    // 3D and array textures take their regions through the 3D calls, z
    // being the depth or slice offset.
    if (compressed)
    {
        // Compressed regions must follow the format's block grid. That is not checked here, nor is
        // the region compared with the level's size; GL raises an error instead.
        if (layered)
            DOROD_TEXTURE_GL(glCompressedTexSubImage3D, target, level, x, y, z, width, height, depth,
                             row->internalFormat, size, data);
        else
            DOROD_TEXTURE_GL(glCompressedTexSubImage2D, target, level, x, y, width, height, row->internalFormat, size,
                             data);
    }
    else if (layered)
        DOROD_TEXTURE_GL(glTexSubImage3D, target, level, x, y, z, width, height, depth, row->externalFormat, row->type,
                         data);
    else
        DOROD_TEXTURE_GL(glTexSubImage2D, target, level, x, y, width, height, row->externalFormat, row->type, data);
}

void CallWrapperGLES::AttachTextureBuffer(uint32_t texture, int format, uint32_t buffer)
{
    const FormatDescGLES* row = TextureFormatRow("AttachTextureBuffer", format);
    if (row == nullptr)
        return;
    // The texture refers to the buffer's memory and holds no copy, so the buffer has to stay alive
    // while the texture is sampled.
    TextureBindingScopeGLES binding(*this, texture, GL_TEXTURE_BUFFER);
    DOROD_TEXTURE_GL(glTexBuffer, GL_TEXTURE_BUFFER, row->internalFormat, buffer);
}

void CallWrapperGLES::SetSwizzle(uint32_t target, int red, int green, int blue, int alpha)
{
    const int sources[4] = {red, green, blue, alpha};
    // All four are checked before the first is applied, so a bad argument cannot leave a
    // half-changed swizzle. Sources 4 and 5 are the constants 0 and 1: 0, 0, 0, 5 shows a red-only
    // texture as opaque grey.
    for (int source : sources)
        if (source < 0 || source > 5)
        {
            ReportTextureValueGLES("SetSwizzle", "swizzle source", source);
            return;
        }
    const GLenum parameters[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                  GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        DOROD_TEXTURE_GL(glTexParameteri, target, parameters[i], kTextureSwizzleSourcesGLES[sources[i]]);
}

namespace
{
bool SamplerArgumentsValidGLES(const char* operation, int filter, const int wraps[3])
{
    // These numbers index the filter and wrap tables directly, so the check has to come before a
    // lookup.
    if (filter < 0 || filter > 2)
    {
        ReportTextureValueGLES(operation, "filter mode", filter);
        return false;
    }
    for (int i = 0; i < 3; ++i)
        if (wraps[i] < 0 || wraps[i] > 3)
        {
            ReportTextureValueGLES(operation, "wrap mode", wraps[i]);
            return false;
        }
    return true;
}

// Mirror once falls back to mirror where the driver lacks it.
GLint TextureWrapModeGLES(const GraphicsCaps& caps, int wrap)
{
    if (wrap == 3 && !caps.hasMirrorOnce)
        wrap = 2;
    return kTextureWrapModesGLES[wrap];
}
} // namespace

void CallWrapperGLES::ApplySamplerState(uint32_t target, const SamplerStateGLES& state, int decodeSRGB)
{
    static const char* const kOperation = "ApplySamplerState";
    const int wraps[3] = {state.wrapU, state.wrapV, state.wrapW};
    if (!SamplerArgumentsValidGLES(kOperation, state.filterMode, wraps))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int level = GetLevel();
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_WRAP_S, TextureWrapModeGLES(caps, state.wrapU));
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_WRAP_T, TextureWrapModeGLES(caps, state.wrapV));
    if (caps.has3DTexture)
        DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_WRAP_R, TextureWrapModeGLES(caps, state.wrapW));
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MAG_FILTER, kTextureMagFiltersGLES[state.filterMode]);
    // A mipmap filter on a texture without its levels would make it incomplete, hence the choice
    // of table.
    DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MIN_FILTER,
                     state.hasMipmaps != 0 ? kTextureMipMinFiltersGLES[state.filterMode]
                                           : kTextureMinFiltersGLES[state.filterMode]);
    // Limited to what the driver offers: 16 requested with a maximum of 8 gives 8. Below 1 the
    // parameter is left as it was.
    if (state.anisoLevel >= 1 && caps.hasAnisoFilter)
        DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                         std::min(state.anisoLevel, caps.maxAnisoLevel));
    // A texture LOD bias exists on desktop GL only.
    if (IsContextLevelDesktop(level))
        DOROD_TEXTURE_GL(glTexParameterf, target, kTextureLodBiasGLES, state.mipBias);
    // Depth-compare samplers: every level from ES 3.0, and ES 2.0 with
    // shadow samplers.
    if (level != kContextLevelES20 || caps.gles.hasShadowSamplers)
    {
        // Mode 1 turns comparison off and mode 0 turns it on; any other value leaves the texture's
        // setting untouched.
        if (state.compareMode == 1)
            DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (state.compareMode == 0)
        {
            DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.gles.hasSRGBDecode)
        DOROD_TEXTURE_GL(glTexParameteri, target, GL_TEXTURE_SRGB_DECODE_EXT,
                         decodeSRGB != 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

uint32_t CallWrapperGLES::CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisotropy)
{
    const int wraps[3] = {wrapU, wrapV, wrapW};
    if (!SamplerArgumentsValidGLES("CreateSampler", filter, wraps))
        return 0;
    // Contexts without sampler objects get 0 and no error. To GL sampler 0 means the texture's own
    // parameters apply.
    if (gl.glGenSamplers == nullptr || gl.glSamplerParameteri == nullptr)
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, TextureWrapModeGLES(caps, wrapU));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, TextureWrapModeGLES(caps, wrapV));
    if (caps.has3DTexture)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, TextureWrapModeGLES(caps, wrapW));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, kTextureMagFiltersGLES[filter]);
    // These filters ignore mip levels, so a texture read through this sampler is sampled at its
    // base level.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, kTextureMinFiltersGLES[filter]);
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisoLevel));
    return sampler;
}

void CallWrapperGLES::DeleteSampler(uint32_t& sampler)
{
    if (sampler == 0 || sampler == kNoTextureNameGLES)
        return;
    DOROD_TEXTURE_GL(glDeleteSamplers, 1, &sampler);
    sampler = kNoTextureNameGLES;
}

void CallWrapperGLES::GenerateMipmaps(uint32_t texture, uint32_t target, int format)
{
    static const char* const kOperation = "GenerateMipmaps";
    if (TextureFormatRow(kOperation, format) == nullptr)
        return;
    if (IsCompressedFormat(static_cast<uint32_t>(format)))
    {
        ReportTextureErrorGLES(kOperation, "mip levels of a compressed format cannot be generated");
        return;
    }
    // Levels above the base are overwritten, so level 0 must hold its data by now.
    TextureBindingScopeGLES binding(*this, texture, target);
    DOROD_TEXTURE_GL(glGenerateMipmap, target);
}

void CallWrapperGLES::CopyImage(uint32_t source, uint32_t sourceTarget, int sourceLevel, int sourceX, int sourceY,
                                int sourceZ, uint32_t destination, uint32_t destinationTarget, int destinationLevel,
                                int destinationX, int destinationY, int destinationZ, int width, int height,
                                int depth, int sliceCount, int mipCount)
{
    if (GetGraphicsCaps().copyTextureSupport == 0 || gl.glCopyImageSubData == nullptr)
        return;
    // The limits also bound the loops below, at 2048 * 32 calls.
    if (sliceCount < 0 || mipCount < 0 || sliceCount > 2048 || mipCount > 32)
    {
        ReportTextureErrorGLES("CopyImage", "the slice or mip count is out of range");
        return;
    }
    if (!TextureSizeValidGLES("CopyImage", width, height, depth))
        return;
    // Depth shrinks with the level for a 3D destination alone; otherwise a call copies one layer
    // and s moves to the next. Sizes stop at 1: 64 x 16 at m = 5 is copied as 2 x 1.
    const bool destination3D = destinationTarget == GL_TEXTURE_3D;
    for (int s = 0; s < sliceCount; ++s)
        for (int m = 0; m < mipCount; ++m)
            gl.glCopyImageSubData(source, sourceTarget, sourceLevel + m, sourceX, sourceY, sourceZ + s, destination,
                                  destinationTarget, destinationLevel + m, destinationX, destinationY,
                                  destinationZ + s, std::max(1, width >> m), std::max(1, height >> m),
                                  destination3D ? std::max(1, depth >> m) : 1);
}

void CallWrapperGLES::DeleteTexture(uint32_t& texture)
{
    if (texture == 0 || texture == kNoTextureNameGLES)
        return;
    const int previousUnit = m_State.activeTextureUnit;
    // Stays within both the units the device has and those the mirror holds.
    const int unitCount = std::clamp(GetGraphicsCaps().maxTexUnits, 0, static_cast<int>(kStateCacheTextureUnitsGLES));
    bool changedUnit = false;
    for (int unit = 0; unit < unitCount; ++unit)
    {
        const TextureUnitStateGLES& state = m_State.textureUnits[unit];
        if (state.name != texture)
            continue;
        // GL may hand the same name out again. Had the mirror kept the old name, a later bind of
        // the new texture could be skipped as already done, so the unit is unbound through the
        // wrapper, which updates the mirror too.
        BindTexture(unit, 0, state.target != 0 ? state.target : GL_TEXTURE_2D);
        changedUnit = true;
    }
    // Puts back the unit that was active before the unbinding above.
    if (changedUnit)
        ActiveTexture(previousUnit);
    // The device's own record must not take a later texture of the same GL
    // name as already bound.
    if (m_DeviceBindings != nullptr)
        for (DeviceTextureUnitGLES& unit : m_DeviceBindings->units)
            if (unit.name == texture)
                unit.name = kNoTextureNameGLES;
    DOROD_TEXTURE_GL(glDeleteTextures, 1, &texture);
    // Done last, as the loops above compare against the old name.
    texture = kNoTextureNameGLES;
}

uint32_t CallWrapperGLES::GetTextureTarget(int dimension, uint32_t)
{
    const int index = dimension - 2;
    if (index < 0 || index >= kTranslationTextureDimensionCountGLES)
        return 0;
    // Runs before the answer so that the dimension's list of further targets is settled by the
    // time GetTextureDimension searches it.
    m_TargetProbes[index](*this, dimension);
    return kTextureDefaultTargetsGLES[index];
}

int CallWrapperGLES::GetTextureDimension(uint32_t target) const
{
    // The reverse of GetTextureTarget. Cube face targets are not in the default table, so callers
    // with a face convert it with TextureBindTargetGLES first. The -1 for an unknown target fails
    // the callers' lower bound of 2.
    for (int i = 0; i < kTranslationTextureDimensionCountGLES; ++i)
    {
        if (kTextureDefaultTargetsGLES[i] == target)
            return i + 2;
        for (uint32_t further : translate.textureTargets[i])
            if (further == target)
                return i + 2;
    }
    return -1;
}

int CallWrapperGLES::GetDimensionOfSamplerType(uint32_t samplerType) const
{
    return translate.GetSamplerDimension(samplerType);
}

#undef DOROD_TEXTURE_GL
