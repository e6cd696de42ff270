// Pixel buffers and their texture caches: creation and locks, GL textures
// uploaded from a buffer and read back into it on Mesa, Metal textures over
// the buffer's own bytes.
#include "Platform/CoreVideo/CVTextureCaches.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/Metal/Metal.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Releases the buffer at scope end, even when a failed ASSERT returns early. A null buffer is
// fine, because CFRelease ignores it.
struct CVBufferHolder
{
    ~CVBufferHolder() { cv::CVPixelBufferRelease(buffer); }
    cv::CVPixelBufferRef buffer = nullptr;
};

// Fills a buffer so that every pixel differs: B = x, G = y, R = x + y, A = 255 - x.
void FillCVTestPattern(cv::CVPixelBuffer& buffer)
{
    for (uint32_t y = 0; y < buffer.height; ++y)
        for (uint32_t x = 0; x < buffer.width; ++x)
        {
            // Steps by bytesPerRow, so padding after the pixels is left as it was. No lock is
            // taken here; a caller with a texture attached must hold one for the pattern to reach
            // it.
            uint8_t* p = buffer.BaseAddress() + y * buffer.bytesPerRow + x * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = static_cast<uint8_t>(255 - x);
        }
}

// The RGBA pixels of a GL texture, read through a framebuffer of the test's own.
std::vector<uint8_t> ReadTextureRGBA(GLuint texture, int width, int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The 0xCD filler stays when the framebuffer is incomplete, so a skipped read does not look
    // like black pixels.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xCD);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Binds 0, not the framebuffer bound before the call, so a test with one of its own must bind
    // it again to go on drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}
} // namespace

// One table drives both outcomes: failures must null the output and return the right status, while
// the success row goes on to check layout, attributes and lock counting.
TEST(CVPixelBuffer, CreationChecksItsArgumentsAndKeepsTheAttributes)
{
    // Each failing row changes one argument of the valid 5 x 3 BGRA request, so the expected
    // status has a single cause.
    const struct
    {
        const char* name;
        size_t width, height;
        uint32_t format;
        cv::CVReturn status;
    } cases[] = {
        {"BGRA", 5, 3, cv::kCVPixelFormatType_32BGRA, cv::kCVReturnSuccess},
        {"ARGB", 5, 3, cv::kCVPixelFormatType_32ARGB, cv::kCVReturnInvalidPixelFormat},
        {"no width", 0, 3, cv::kCVPixelFormatType_32BGRA, cv::kCVReturnInvalidSize},
        {"too high", 5, cv::kCVPixelBufferMaxSide + 1, cv::kCVPixelFormatType_32BGRA, cv::kCVReturnInvalidSize},
    };
    cv::CVPixelBufferAttributes attributes;
    attributes.openGLESCompatibility = true;
    attributes.ioSurfaceProperties = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVBufferHolder holder;
        // A non-null start value shows that a failed creation really writes null. It also matters
        // for cleanup, as the holder would otherwise release this made-up address.
        holder.buffer = reinterpret_cast<cv::CVPixelBufferRef>(1);
        EXPECT_EQ(cv::CVPixelBufferCreate(c.width, c.height, c.format, &attributes, &holder.buffer), c.status);
        if (c.status != cv::kCVReturnSuccess)
        {
            EXPECT_EQ(holder.buffer, nullptr);
            continue;
        }
        ASSERT_NE(holder.buffer, nullptr);
        // Tight rows: 5 pixels * 4 bytes = 20, and 20 * 3 rows gives the 60 bytes checked below.
        EXPECT_EQ(cv::CVPixelBufferGetBytesPerRow(holder.buffer), 20u);
        EXPECT_EQ(cv::CVPixelBufferGetPixelFormatType(holder.buffer), cv::kCVPixelFormatType_32BGRA);
        EXPECT_EQ(holder.buffer->attributes.width, 5u);
        EXPECT_EQ(holder.buffer->attributes.height, 3u);
        EXPECT_TRUE(holder.buffer->attributes.openGLESCompatibility && holder.buffer->attributes.ioSurfaceProperties);
        // This flag was not set in the request, so it must come through as false beside the two
        // that were.
        EXPECT_FALSE(holder.buffer->attributes.metalCompatibility);
        EXPECT_EQ(holder.buffer->DataSize(), 60u);
        // An unlock with no lock is an error and must leave the count at 0, or the balanced pair
        // that follows would not succeed.
        EXPECT_EQ(cv::CVPixelBufferUnlockBaseAddress(holder.buffer, 0), cv::kCVReturnError);
        EXPECT_EQ(cv::CVPixelBufferLockBaseAddress(holder.buffer, 0), cv::kCVReturnSuccess);
        EXPECT_EQ(cv::CVPixelBufferUnlockBaseAddress(holder.buffer, 0), cv::kCVReturnSuccess);
    }

    // The arguments below are valid, so the failure can come only from the injected status.
    cv::CVSetInjectedFailure(cv::CVInjectedFailure::PixelBufferCreate, -6662);
    CVBufferHolder failed;
    EXPECT_EQ(cv::CVPixelBufferCreate(5, 3, cv::kCVPixelFormatType_32BGRA, nullptr, &failed.buffer), -6662);
    EXPECT_EQ(failed.buffer, nullptr);
    // The injected statuses are global to the process; left set, they would fail creations in
    // later tests. The next call shows that creation works again.
    cv::CVClearInjectedFailures();
    EXPECT_EQ(cv::CVPixelBufferCreate(5, 3, cv::kCVPixelFormatType_32BGRA, nullptr, &failed.buffer), cv::kCVReturnSuccess);
}

using CVOpenGLESTextureCacheTest = GLESTestContext;

// A texture made from a buffer holds its pixels; what is drawn into the
// texture reaches the bytes when the buffer is locked, and bytes written
// under a lock reach the texture when it is unlocked (rows padded here).
TEST_F(CVOpenGLESTextureCacheTest, TheTextureAndTheBufferFollowEachOther)
{
    cv::CVOpenGLESTextureCacheRef cache = nullptr;
    ASSERT_EQ(cv::CVOpenGLESTextureCacheCreate(m_Context, &cache), cv::kCVReturnSuccess);
    // Filled in by hand because CVPixelBufferCreate makes only tight rows. Six pixels take 24
    // bytes, so a stride of 32 leaves 8 bytes of padding per row. The object starts with a count
    // of 1, which the release at the end of the test gives up.
    auto* buffer = new cv::CVPixelBuffer();
    buffer->width = 6;
    buffer->height = 4;
    buffer->bytesPerRow = 32;
    // 0x77 marks the padding: the pattern covers only the first 24 bytes of each row, so a later
    // change to byte 24 shows a copy that ran over.
    buffer->bytes.assign(32 * 4, 0x77);
    FillCVTestPattern(*buffer);

    cv::CVOpenGLESTextureRef texture = nullptr;
    // The padded stride forces the upload through its packed copy. The buffer has no IOSurface
    // attribute, so the storage is BGRA where the driver offers it and swapped RGBA otherwise; the
    // checks below hold for both.
    ASSERT_EQ(cv::CVOpenGLESTextureCacheCreateTextureFromImage(cache, buffer, GL_TEXTURE_2D, GL_RGBA, 6, 4, GL_BGRA_EXT,
                                                                GL_UNSIGNED_BYTE, 0, &texture),
              cv::kCVReturnSuccess);
    const GLuint name = cv::CVOpenGLESTextureGetName(texture);
    ASSERT_NE(name, 0u);
    std::vector<uint8_t> rgba = ReadTextureRGBA(name, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const uint8_t* p = rgba.data() + (y * 6 + x) * 4;
            // The read-back is in RGBA order, so p[0] is the buffer's third byte (x + y) and p[2]
            // its first (x). A missing swap shows in every row but the first, where x + y equals
            // x.
            ASSERT_EQ(p[0], x + y) << x << "," << y;
            ASSERT_EQ(p[1], y);
            ASSERT_EQ(p[2], x);
            ASSERT_EQ(p[3], 255 - x);
        }

    // Draw: clear the texture to (R 0.2, G 0.4, B 0.6, A 1.0).
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // In 8 bits these are 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153 and 255. The buffer is
    // BGRA, so the loop below expects 153, 102, 51, 255.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The lock count goes from 0 to 1 with a mirror attached, which is what triggers the read-back
    // of the cleared texture.
    ASSERT_EQ(cv::CVPixelBufferLockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly), cv::kCVReturnSuccess);
    GLint bound = -1;
    // The read-back binds a framebuffer of its own for a moment; the test's must be bound again
    // afterwards. Starting at -1 shows that the query wrote a value.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(framebuffer));
    const uint8_t* base = static_cast<const uint8_t*>(cv::CVPixelBufferGetBaseAddress(buffer));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            const uint8_t* p = base + y * 32 + x * 4;
            ASSERT_EQ(p[0], 153);
            ASSERT_EQ(p[1], 102);
            ASSERT_EQ(p[2], 51);
            ASSERT_EQ(p[3], 255);
        }
        // Byte 24 is the first one after the 6 pixels, so it must still hold the filler.
        EXPECT_EQ(base[y * 32 + 24], 0x77) << "the row padding stays";
    }
    // A read-only unlock uploads nothing, but it must still bring the count back to 0 so that the
    // next lock is an outermost one.
    ASSERT_EQ(cv::CVPixelBufferUnlockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly), cv::kCVReturnSuccess);

    // This lock first reads the cleared colour back into the bytes. The pattern then replaces it,
    // and the unlock without the read-only flag uploads the result.
    ASSERT_EQ(cv::CVPixelBufferLockBaseAddress(buffer, 0), cv::kCVReturnSuccess);
    FillCVTestPattern(*buffer);
    ASSERT_EQ(cv::CVPixelBufferUnlockBaseAddress(buffer, 0), cv::kCVReturnSuccess);
    rgba = ReadTextureRGBA(name, 6, 4);
    // Checks pixel (5, 3), the last one: R is 5 + 3 = 8 and B is 5. Rows read at the wrong stride
    // would give other values here.
    EXPECT_EQ(rgba[(3 * 6 + 5) * 4 + 0], 8);
    EXPECT_EQ(rgba[(3 * 6 + 5) * 4 + 2], 5);

    // Once the texture goes, a lock leaves the bytes alone.
    cv::CFRelease(texture);
    // The texture's destructor has detached the mirror, so this lock only counts. Pixel (0, 0) of
    // the pattern has B = 0 and R = 0 + 0. The base pointer taken earlier is still valid because
    // the vector was not resized in between.
    ASSERT_EQ(cv::CVPixelBufferLockBaseAddress(buffer, 0), cv::kCVReturnSuccess);
    EXPECT_EQ(base[0], 0);
    EXPECT_EQ(base[2], 0);
    cv::CVPixelBufferUnlockBaseAddress(buffer, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    cv::CVPixelBufferRelease(buffer);
    // The last reference goes here, and the cache's destructor deletes the name queued by the
    // texture, so the context must still be current.
    cv::CFRelease(cache);
}

// Covers the refused requests first, then the life of GL names through release, flush and reuse,
// and last an injected failure of the cache itself.
TEST_F(CVOpenGLESTextureCacheTest, BadRequestsAnswerAStatusAndFlushKeepsTwoNames)
{
    cv::CVOpenGLESTextureCacheRef cache = nullptr;
    ASSERT_EQ(cv::CVOpenGLESTextureCacheCreate(m_Context, &cache), cv::kCVReturnSuccess);
    CVBufferHolder holder;
    ASSERT_EQ(cv::CVPixelBufferCreate(4, 2, cv::kCVPixelFormatType_32BGRA, nullptr, &holder.buffer), cv::kCVReturnSuccess);
    // Each row spoils one argument of an otherwise valid request for the 4 x 2 buffer.
    const struct
    {
        const char* name;
        cv::CVPixelBufferRef image;
        uint32_t target;
        int32_t width;
        size_t plane;
        cv::CVReturn status;
    } cases[] = {
        {"no image", nullptr, GL_TEXTURE_2D, 4, 0, cv::kCVReturnInvalidArgument},
        {"another width", holder.buffer, GL_TEXTURE_2D, 5, 0, cv::kCVReturnInvalidArgument},
        {"a cube map", holder.buffer, GL_TEXTURE_CUBE_MAP, 4, 0, cv::kCVReturnInvalidArgument},
        {"plane 1", holder.buffer, GL_TEXTURE_2D, 4, 1, cv::kCVReturnInvalidArgument},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cv::CVOpenGLESTextureRef texture = nullptr;
        EXPECT_EQ(cv::CVOpenGLESTextureCacheCreateTextureFromImage(cache, c.image, c.target, GL_RGBA, c.width, 2, GL_BGRA_EXT,
                                                                    GL_UNSIGNED_BYTE, c.plane, &texture),
                  c.status);
        EXPECT_EQ(texture, nullptr);
    }

    // Three textures released and flushed: two names are kept for the next
    // textures of that size, the third is deleted.
    cv::CVOpenGLESTextureRef made[3] = {};
    // All three are alive together and nothing has been flushed yet, so each gets a new name.
    for (auto& texture : made)
        ASSERT_EQ(cv::CVOpenGLESTextureCacheCreateTextureFromImage(cache, holder.buffer, GL_TEXTURE_2D, GL_RGBA, 4, 2,
                                                                    GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &texture),
                  cv::kCVReturnSuccess);
    // Copied out now because the texture objects are deleted by the releases that follow.
    const GLuint names[3] = {made[0]->name, made[1]->name, made[2]->name};
    for (auto* texture : made)
        cv::CFRelease(texture);
    cv::CVOpenGLESTextureCacheFlush(cache, 0);
    // The names were queued in release order and the spares were empty, so the third is the one
    // over the limit.
    EXPECT_EQ(glIsTexture(names[2]), GL_FALSE);
    cv::CVOpenGLESTextureRef again = nullptr;
    ASSERT_EQ(cv::CVOpenGLESTextureCacheCreateTextureFromImage(cache, holder.buffer, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_BGRA_EXT,
                                                                GL_UNSIGNED_BYTE, 0, &again),
              cv::kCVReturnSuccess);
    // Size and storage match both spares, and either one proves the reuse.
    EXPECT_TRUE(again->name == names[0] || again->name == names[1]);

    // The cache outlives its last release while a texture holds it.
    cv::CFRelease(cache);
    // The texture still retains the cache, so the cache's destructor has not run. Releasing the
    // texture next queues its name and then drops the last reference to the cache, which deletes
    // the names it holds.
    EXPECT_EQ(glIsTexture(again->name), GL_TRUE);
    cv::CFRelease(again);

    cv::CVSetInjectedFailure(cv::CVInjectedFailure::TextureCacheCreate, -6660);
    cv::CVOpenGLESTextureCacheRef failed = nullptr;
    // The status replaces the whole creation: no cache is allocated, so there is nothing to
    // release.
    EXPECT_EQ(cv::CVOpenGLESTextureCacheCreate(m_Context, &failed), -6660);
    EXPECT_EQ(failed, nullptr);
    cv::CVClearInjectedFailures();
}

// The Metal texture's level image is the buffer's storage: writes on either
// side are seen by the other, a second texture shares the same storage and
// the bytes stay valid after the textures go.
TEST(CVMetalTextureCache, TheTextureSharesTheBuffersBytes)
{
    mtl::Ref<mtl::Device> device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
    cv::CVMetalTextureCacheRef cache = nullptr;
    ASSERT_EQ(cv::CVMetalTextureCacheCreate(device.Get(), &cache), cv::kCVReturnSuccess);
    CVBufferHolder holder;
    // Created buffers have tight rows, here 3 * 4 = 12 bytes, which sharing with a Metal texture
    // requires.
    ASSERT_EQ(cv::CVPixelBufferCreate(3, 2, cv::kCVPixelFormatType_32BGRA, nullptr, &holder.buffer), cv::kCVReturnSuccess);
    FillCVTestPattern(*holder.buffer);

    cv::CVMetalTextureRef texture = nullptr;
    ASSERT_EQ(cv::CVMetalTextureCacheCreateTextureFromImage(cache, holder.buffer, mtl::kPixelFormatBGRA8Unorm, 3, 2, 0, &texture),
              cv::kCVReturnSuccess);
    mtl::Texture* metal = cv::CVMetalTextureGetTexture(texture);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->GetPixelFormat(), mtl::kPixelFormatBGRA8Unorm);
    EXPECT_EQ(metal->Width(), 3u);
    // Equal addresses prove that the storage is shared; equal contents could also come from a
    // copy.
    EXPECT_EQ(metal->LevelBytes(0, 0), cv::CVPixelBufferGetBaseAddress(holder.buffer));
    // The offset is row 1 * 12 + pixel 2 * 4 + channel 2 = 22, and the pattern's R there is 2 + 1
    // = 3.
    EXPECT_EQ(metal->LevelBytes(0, 0)[1 * 12 + 2 * 4 + 2], 3) << "R of pixel (2, 1) is x + y";

    // Byte 0 is the B of pixel (0, 0), which the pattern set to 0, so the 200 read under the lock
    // can only come from this write. The lock and unlock must not put older bytes over it.
    metal->LevelBytes(0, 0)[0] = 200;
    cv::CVPixelBufferLockBaseAddress(holder.buffer, cv::kCVPixelBufferLock_ReadOnly);
    EXPECT_EQ(static_cast<uint8_t*>(cv::CVPixelBufferGetBaseAddress(holder.buffer))[0], 200);
    cv::CVPixelBufferUnlockBaseAddress(holder.buffer, cv::kCVPixelBufferLock_ReadOnly);

    cv::CVMetalTextureRef second = nullptr;
    ASSERT_EQ(cv::CVMetalTextureCacheCreateTextureFromImage(cache, holder.buffer, mtl::kPixelFormatBGRA8Unorm, 3, 2, 0, &second),
              cv::kCVReturnSuccess);
    // A second request for the same buffer gives a new reference around the same Metal texture,
    // not a second one competing for the bytes.
    EXPECT_EQ(cv::CVMetalTextureGetTexture(second), metal);
    cv::CFRelease(texture);
    cv::CFRelease(second);
    cv::CFRelease(cache);
    // With both textures and the cache released, the buffer must still be able to write and read
    // its storage. Byte 5 is the G of pixel (1, 0); byte 0 keeps the 200 written through the
    // texture.
    holder.buffer->BaseAddress()[5] = 9;
    EXPECT_EQ(holder.buffer->BaseAddress()[0], 200);

    // A copy owns its pixels.
    cv::CVPixelBuffer copy = *holder.buffer;
    // The copy constructor moves no link across: it reads the shared bytes into the copy's own
    // vector, so the 9 written just before is there too.
    EXPECT_EQ(copy.sharedBytes, nullptr);
    EXPECT_EQ(copy.BaseAddress()[5], 9);
}

TEST(CVMetalTextureCache, BuffersItCannotShareAreRefused)
{
    mtl::Ref<mtl::Device> device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
    cv::CVMetalTextureCacheRef cache = nullptr;
    EXPECT_EQ(cv::CVMetalTextureCacheCreate(nullptr, &cache), cv::kCVReturnInvalidArgument);
    ASSERT_EQ(cv::CVMetalTextureCacheCreate(device.Get(), &cache), cv::kCVReturnSuccess);
    // This buffer and the next live on the stack, so they must never reach a final CFRelease,
    // which would delete them.
    cv::CVPixelBuffer padded;
    padded.width = 3;
    padded.height = 2;
    // Three pixels need 12 bytes, so 4 are padding. The 32 bytes assigned below hold both rows in
    // full, which leaves the padding as the only reason to refuse this buffer.
    padded.bytesPerRow = 16;
    padded.bytes.assign(32, 0);
    cv::CVPixelBuffer shortRows = padded;
    // Two rows of 16 need 32 bytes; with 20 held, DataSize() answers 0.
    shortRows.bytes.resize(20);
    // The RGBA row passes the padded buffer too, yet expects the pixel format status, so the
    // format has to be checked before the rows.
    const struct
    {
        const char* name;
        cv::CVPixelBufferRef image;
        uint32_t format;
        cv::CVReturn status;
    } cases[] = {
        {"padded rows", &padded, mtl::kPixelFormatBGRA8Unorm, cv::kCVReturnPixelBufferNotMetalCompatible},
        {"short storage", &shortRows, mtl::kPixelFormatBGRA8Unorm, cv::kCVReturnPixelBufferNotMetalCompatible},
        {"RGBA", &padded, mtl::kPixelFormatRGBA8Unorm, cv::kCVReturnInvalidPixelFormat},
        {"no image", nullptr, mtl::kPixelFormatBGRA8Unorm, cv::kCVReturnInvalidArgument},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cv::CVMetalTextureRef texture = nullptr;
        EXPECT_EQ(cv::CVMetalTextureCacheCreateTextureFromImage(cache, c.image, c.format, 3, 2, 0, &texture), c.status);
        EXPECT_EQ(texture, nullptr);
    }
    cv::CFRelease(cache);
}
