/*
 * Turns a pixel buffer's bytes into GL textures and keeps the two in step. Creation checks the
 * request, takes a spare name of the same size and storage or generates one, uploads the rows and
 * leaves one mirror object on both the texture and the buffer. Buffer locks and unlocks reach GL
 * through that mirror until the texture's destructor detaches it and queues the name on the cache.
 * A flush then moves queued names to the spares or deletes them.
 */
#include "Platform/CoreVideo/CVTextureCaches.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <new>

namespace cv
{
// Each live texture retains the cache, so by now both lists hold names that no texture object
// uses.
CVOpenGLESTextureCache::~CVOpenGLESTextureCache()
{
    for (const CVGLESCachedName& entry : released)
        glDeleteTextures(1, &entry.name);
    for (const CVGLESCachedName& entry : spares)
        glDeleteTextures(1, &entry.name);
}

namespace
{
// Uploads the buffer's rows into the bound texture (whole image or sub-image).
void CVGLESUploadRows(const CVPixelBuffer& image, bool bgra, bool subImage)
{
    const uint32_t width = image.width;
    const uint32_t height = image.height;
    const uint8_t* base = image.BaseAddress();
    // Only tight rows going into BGRA storage can be uploaded in place. A width of 6 with 32 bytes
    // per row is not tight (6 * 4 = 24), so its rows are packed first.
    const bool tight = image.bytesPerRow == width * 4;
    std::vector<uint8_t> rows;
    const uint8_t* pixels = base;
    if (!tight || !bgra)
    {
        rows.resize(static_cast<size_t>(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
        {
            const uint8_t* source = base + static_cast<size_t>(y) * image.bytesPerRow;
            uint8_t* target = rows.data() + static_cast<size_t>(y) * width * 4;
            if (bgra)
            {
                std::memcpy(target, source, static_cast<size_t>(width) * 4);
                continue;
            }
            for (uint32_t x = 0; x < width; ++x)
            {
                // Swaps B and R: bytes 10, 20, 30, 255 are stored as 30, 20, 10, 255.
                target[x * 4 + 0] = source[x * 4 + 2];
                target[x * 4 + 1] = source[x * 4 + 1];
                target[x * 4 + 2] = source[x * 4 + 0];
                target[x * 4 + 3] = source[x * 4 + 3];
            }
        }
        pixels = rows.data();
    }
    // The caller's alignment is put back at the end. With 4, GL expects no padding after a row, as
    // width * 4 is a multiple of 4.
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    // A sub-image upload replaces only the contents, so the texture must already have storage of
    // this size and format.
    if (subImage)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format,
                        GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
}

// The link from a buffer to the texture made of it.
class CVGLESTextureMirror final : public CVPixelBufferMirror
{
public:
    // The bgra flag must match the storage the name was given, because later uploads choose their
    // pixel format by it.
    CVGLESTextureMirror(GLuint name, bool bgra, bool es3) : m_Name(name), m_Bgra(bgra), m_Es3(es3) {}
    bool Attached() const override { return m_Name != 0; }
    // The buffer can go on holding this object after the texture is gone; a name of 0 makes its
    // locks skip the copies.
    void Detach() { m_Name = 0; }

    // Reads the texture through a framebuffer of its own, then puts the
    // bindings back as they were.
    void CopyToBuffer(CVPixelBuffer& buffer) override
    {
        if (buffer.DataSize() == 0 || buffer.bytesPerRow < buffer.width * 4)
            return;
        // ES 3 can bind for reading alone, which leaves the draw framebuffer in place. ES 2 has
        // one binding for both.
        const GLenum binding = m_Es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
        GLint previous = 0;
        glGetIntegerv(m_Es3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &previous);
        GLint pack = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(binding, framebuffer);
        glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Name, 0);
        if (glCheckFramebufferStatus(binding) == GL_FRAMEBUFFER_COMPLETE)
        {
            // Reading into a tight staging copy lets the loop below swap the channels and write
            // only width * 4 bytes a row, leaving the row padding alone.
            std::vector<uint8_t> rgba(static_cast<size_t>(buffer.width) * buffer.height * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, static_cast<GLsizei>(buffer.width), static_cast<GLsizei>(buffer.height), GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba.data());
            uint8_t* base = buffer.BaseAddress();
            for (uint32_t y = 0; y < buffer.height; ++y)
            {
                const uint8_t* source = rgba.data() + static_cast<size_t>(y) * buffer.width * 4;
                uint8_t* target = base + static_cast<size_t>(y) * buffer.bytesPerRow;
                for (uint32_t x = 0; x < buffer.width; ++x)
                {
                    target[x * 4 + 0] = source[x * 4 + 2];
                    target[x * 4 + 1] = source[x * 4 + 1];
                    target[x * 4 + 2] = source[x * 4 + 0];
                    target[x * 4 + 3] = source[x * 4 + 3];
                }
            }
        }
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
        glBindFramebuffer(binding, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &framebuffer);
    }

    void CopyFromBuffer(const CVPixelBuffer& buffer) override
    {
        if (buffer.DataSize() == 0 || buffer.bytesPerRow < buffer.width * 4)
            return;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, m_Name);
        CVGLESUploadRows(buffer, m_Bgra, true);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

private:
    GLuint m_Name;
    bool m_Bgra;
    bool m_Es3;
};
} // namespace

CVOpenGLESTexture::~CVOpenGLESTexture()
{
    // Detaching comes first: the name may soon be deleted or given to another texture, and the
    // buffer must not reach it any more. The cast relies on the creation function storing this
    // mirror type.
    if (mirror)
        static_cast<CVGLESTextureMirror*>(mirror.get())->Detach();
    if (cache != nullptr)
    {
        // The name is queued before the release below, which may delete the cache; the cache's
        // destructor then deletes the queued name as well.
        if (name != 0)
            cache->released.push_back({name, width, height, bgraStorage});
        CFRelease(cache);
    }
}

CVReturn CVOpenGLESTextureCacheCreate(EAGLContext* context, CVOpenGLESTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (const CVReturn injected = CVInjectedFailureStatus(CVInjectedFailure::TextureCacheCreate))
        return injected;
    auto* cache = new (std::nothrow) CVOpenGLESTextureCache();
    if (cache == nullptr)
        return kCVReturnAllocationFailed;
    cache->context = context;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null string leaves the flag false, so uploads take the swapped RGBA path.
    cache->bgraUploads = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The prefix is 10 characters long, so version[10] is the first digit of the version: "OpenGL
    // ES 3.2" gives '3' and sets the flag, "OpenGL ES 2.0" does not.
    cache->es3 = version != nullptr && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3';
    *out = cache;
    return kCVReturnSuccess;
}

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCacheRef cache, CVImageBufferRef image, uint32_t target,
                                                      int32_t internalFormat, int32_t width, int32_t height, uint32_t format,
                                                      uint32_t type, size_t planeIndex, CVOpenGLESTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (const CVReturn injected = CVInjectedFailureStatus(CVInjectedFailure::TextureCreate))
        return injected;
    // The format arguments are only checked; the storage is chosen further down from the cache and
    // the buffer.
    if (cache == nullptr || image == nullptr || target != GL_TEXTURE_2D || planeIndex != 0 || type != GL_UNSIGNED_BYTE ||
        (format != GL_BGRA_EXT && format != GL_RGBA) || (internalFormat != GL_RGBA && internalFormat != GL_BGRA_EXT))
        return kCVReturnInvalidArgument;
    if (image->pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    // The sign checks come before the casts to unsigned. Dividing the stride by 4 avoids a product
    // that could overflow: 32 bytes per row admit widths up to 8.
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) != image->width ||
        static_cast<uint32_t>(height) != image->height || image->bytesPerRow / 4 < image->width || image->DataSize() == 0)
        return kCVReturnInvalidArgument;

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // Drains errors left by earlier calls so that they are not blamed on this upload; the limit of
    // 8 keeps the loop finite.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    const bool bgraStorage = cache->bgraUploads && !image->attributes.ioSurfaceProperties;
    GLuint name = 0;
    bool reused = false;
    for (size_t i = 0; i < cache->spares.size(); ++i)
    {
        // Size and storage must both match, since a reused name is filled with glTexSubImage2D,
        // which can change neither.
        if (cache->spares[i].width == image->width && cache->spares[i].height == image->height &&
            cache->spares[i].bgraStorage == bgraStorage)
        {
            name = cache->spares[i].name;
            cache->spares.erase(cache->spares.begin() + static_cast<std::ptrdiff_t>(i));
            reused = true;
            break;
        }
    }
    if (!reused)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    CVGLESUploadRows(*image, bgraStorage, reused);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR)
    {
        // A reused name has already left the spares, so deleting it leaves no stale entry behind.
        glDeleteTextures(1, &name);
        return kCVReturnPixelBufferNotOpenGLCompatible;
    }
    auto* texture = new (std::nothrow) CVOpenGLESTexture();
    if (texture == nullptr)
    {
        glDeleteTextures(1, &name);
        return kCVReturnAllocationFailed;
    }
    // Balanced by the CFRelease in the texture's destructor.
    CFRetain(cache);
    texture->cache = cache;
    texture->target = GL_TEXTURE_2D;
    texture->name = name;
    texture->width = image->width;
    texture->height = image->height;
    texture->bgraStorage = bgraStorage;
    texture->mirror = std::make_shared<CVGLESTextureMirror>(name, bgraStorage, cache->es3);
    // Replaces any earlier link, so the buffer's locks follow the texture made from it last.
    image->mirror = texture->mirror;
    *out = texture;
    return kCVReturnSuccess;
}

uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->name : 0;
}

uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->target : 0;
}

void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t)
{
    if (cache == nullptr)
        return;
    // Spares from earlier flushes count towards the two, whatever their size. With none held and
    // three names released, the first two stay and the third is deleted.
    for (const CVGLESCachedName& entry : cache->released)
    {
        if (cache->spares.size() < 2)
            cache->spares.push_back(entry);
        else
            glDeleteTextures(1, &entry.name);
    }
    cache->released.clear();
}
} // namespace cv
