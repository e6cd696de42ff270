/*
 * Gives renderbuffers storage sized after a drawable layer and presents them by counting frames
 * and, when the layer keeps them, reading the pixels back. A process-wide registry under a lock
 * links a renderbuffer to its layer: EAGLRenderbufferStorageFromDrawable writes the entry,
 * EAGLPresentRenderbuffer looks it up, and destroying the layer removes it. Storage must therefore
 * be given before a present can succeed. Both operations work on the renderbuffer bound in the
 * context passed in, which has to be current on the calling thread.
 */
#include "Platform/EAGL/EAGLDrawable.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <mutex>

namespace
{
// Which layer gave storage to which renderbuffer. Renderbuffer names belong
// to a sharegroup, so an entry is keyed by both.
struct EAGLDrawableBinding
{
    const EAGLSharegroup* sharegroup;
    GLuint renderbuffer;
    // Not owned by the entry; EAGLDrawableLayer::Destroy removes the entries naming a layer before
    // deleting it.
    EAGLDrawableLayer* layer;
    // The storage's size.
    int width;
    int height;
};

// The lock guards bindings. A renderbuffer has at most one entry and so has a layer, because
// giving storage first removes the old entries of both.
struct EAGLDrawableRegistry
{
    std::mutex lock;
    std::vector<EAGLDrawableBinding> bindings;
};

EAGLDrawableRegistry& GetEAGLDrawableRegistry()
{
    // Allocated once and never freed, so a layer destroyed late in process exit still finds the
    // registry.
    static EAGLDrawableRegistry* s_Registry = new EAGLDrawableRegistry();
    return *s_Registry;
}

void LogEAGLDrawableError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// The checks both operations start with; the bound renderbuffer, or 0 after
// logging why there is none to work on.
GLuint BoundDrawableRenderbuffer(EAGLContext* context, unsigned target, const char* operation)
{
    if (target != GL_RENDERBUFFER)
    {
        LogEAGLDrawableError(Format("EAGL: %s: target 0x%04x is not GL_RENDERBUFFER", operation, target), __LINE__);
        return 0;
    }
    // Null is tested on its own because CurrentContext is null too when nothing is current, and
    // the two would compare equal. This check comes before the GL query below, which needs a
    // current context.
    if (context == nullptr || EAGLContext::CurrentContext() != context)
    {
        LogEAGLDrawableError(Format("EAGL: %s: the context is not current on this thread", operation), __LINE__);
        return 0;
    }
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    if (bound == 0)
        LogEAGLDrawableError(Format("EAGL: %s: no renderbuffer is bound", operation), __LINE__);
    return static_cast<GLuint>(bound);
}

// Reads the renderbuffer's RGBA8 pixels (width x height) into rows top-down,
// through a framebuffer of its own so that whatever the caller has bound is
// left alone; every binding and pack setting it changes is put back.
bool ReadDrawablePixels(int api, GLuint renderbuffer, int width, int height, std::vector<uint8_t>& image)
{
    // ES 3 can attach to the read framebuffer alone, leaving the draw binding untouched. ES 2 has
    // a single framebuffer binding and, in its core, none of the pack settings handled in the ES 3
    // branches.
    const bool es3 = api >= kEAGLRenderingAPIOpenGLES3;
    const GLenum framebufferTarget = es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    GLint previousFramebuffer = 0, previousAlignment = 4;
    GLint previousPackBuffer = 0, previousRowLength = 0, previousSkipRows = 0, previousSkipPixels = 0;
    glGetIntegerv(es3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    if (es3)
    {
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previousPackBuffer);
        glGetIntegerv(GL_PACK_ROW_LENGTH, &previousRowLength);
        glGetIntegerv(GL_PACK_SKIP_ROWS, &previousSkipRows);
        glGetIntegerv(GL_PACK_SKIP_PIXELS, &previousSkipPixels);
        // With a pack buffer bound, glReadPixels would take the pointer as an offset into that
        // buffer and not write to memory.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // A row length of 0 makes GL use the width being read, and with no skips the rows land
        // tightly packed from the start of the vector.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    }
    // An RGBA row is a multiple of 4 bytes, so this alignment adds no padding: 3 pixels make 12
    // bytes, which matches rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(framebufferTarget, framebuffer);
    glFramebufferRenderbuffer(framebufferTarget, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    const bool complete = glCheckFramebufferStatus(framebufferTarget) == GL_FRAMEBUFFER_COMPLETE;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels;
    if (complete)
    {
        pixels.resize(rowBytes * static_cast<size_t>(height));
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // The caller's state is put back before completeness is acted on, so the failing path restores
    // it as well.
    glBindFramebuffer(framebufferTarget, static_cast<GLuint>(previousFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    if (es3)
    {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(previousPackBuffer));
        glPixelStorei(GL_PACK_ROW_LENGTH, previousRowLength);
        glPixelStorei(GL_PACK_SKIP_ROWS, previousSkipRows);
        glPixelStorei(GL_PACK_SKIP_PIXELS, previousSkipPixels);
    }
    // The caller's image is first touched after this point, so a failed read leaves its old
    // contents.
    if (!complete)
        return false;

    // GL's first row is the bottom one.
    image.resize(pixels.size());
    // Copies the rows in reverse order: with a height of 3, rows 0, 1 and 2 of the image come from
    // rows 2, 1 and 0 of the pixels.
    for (int row = 0; row < height; ++row)
        std::memcpy(&image[static_cast<size_t>(row) * rowBytes],
                    &pixels[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
    return true;
}
} // namespace

EAGLDrawableLayer* EAGLDrawableLayer::Create(int width, int height)
{
    // A size outside the range is refused, not clamped, so a layer that exists has both sides
    // between 1 and kMaxSide.
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    {
        LogEAGLDrawableError(Format("EAGL: a drawable layer of %d x %d pixels cannot be made (sides 1 to %d)", width,
                                    height, kMaxSide),
                             __LINE__);
        return nullptr;
    }
    EAGLDrawableLayer* layer = new EAGLDrawableLayer();
    layer->m_Width = width;
    layer->m_Height = height;
    return layer;
}

bool EAGLDrawableLayer::SetSize(int width, int height)
{
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    {
        LogEAGLDrawableError(Format("EAGL: a drawable layer cannot be sized %d x %d pixels (sides 1 to %d)", width,
                                    height, kMaxSide),
                             __LINE__);
        return false;
    }
    // Only the layer changes here. A renderbuffer that already has storage from it keeps the old
    // size, as does its registry entry, until storage is requested again.
    m_Width = width;
    m_Height = height;
    // The kept image has the old dimensions and would no longer match the width and height the
    // layer reports.
    m_FrameImage.clear();
    return true;
}

void EAGLDrawableLayer::Destroy(EAGLDrawableLayer* layer)
{
    if (layer == nullptr)
        return;
    EAGLDrawableRegistry& registry = GetEAGLDrawableRegistry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        std::vector<EAGLDrawableBinding>& bindings = registry.bindings;
        // Walking from the end keeps the index right after an erase, which shifts only entries
        // already visited.
        for (size_t i = bindings.size(); i-- > 0;)
        {
            if (bindings[i].layer == layer)
                bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    delete layer;
}

// Sizes the bound renderbuffer after the layer and records the pair. The registry is changed only
// once the driver has accepted the storage, so a refused call leaves earlier entries in place.
bool EAGLRenderbufferStorageFromDrawable(EAGLContext* context, unsigned target, EAGLDrawableLayer* layer)
{
    const char* operation = "renderbufferStorage:fromDrawable:";
    const GLuint renderbuffer = BoundDrawableRenderbuffer(context, target, operation);
    if (renderbuffer == 0)
        return false;
    if (layer == nullptr)
    {
        LogEAGLDrawableError(Format("EAGL: %s: no drawable layer", operation), __LINE__);
        return false;
    }

    // GL keeps errors until they are read. Draining old ones first makes the check after
    // glRenderbufferStorage speak of that call alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, layer->GetWidth(), layer->GetHeight());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        LogEAGLDrawableError(Format("EAGL: %s: the driver refused RGBA8 storage of %d x %d (GL error 0x%04x)",
                                    operation, layer->GetWidth(), layer->GetHeight(), static_cast<unsigned>(error)),
                             __LINE__);
        return false;
    }

    EAGLDrawableRegistry& registry = GetEAGLDrawableRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::vector<EAGLDrawableBinding>& bindings = registry.bindings;
    const EAGLSharegroup* sharegroup = context->Sharegroup();
    for (size_t i = bindings.size(); i-- > 0;)
    {
        const bool sameRenderbuffer = bindings[i].sharegroup == sharegroup && bindings[i].renderbuffer == renderbuffer;
        // Drops both the renderbuffer's former layer and the layer's former renderbuffer. If a
        // layer moves from renderbuffer 5 to 7, the entry for 5 goes, and presenting 5 then fails
        // for lack of drawable storage.
        if (sameRenderbuffer || bindings[i].layer == layer)
            bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Records the size the storage really got, since the layer may be resized before the next
    // present.
    bindings.push_back({sharegroup, renderbuffer, layer, layer->GetWidth(), layer->GetHeight()});
    return true;
}

// Finds the layer under the registry's lock but reads the pixels after dropping it, so a slow
// readback does not hold up other threads. The layer has to stay alive until this returns.
bool EAGLPresentRenderbuffer(EAGLContext* context, unsigned target)
{
    const char* operation = "presentRenderbuffer:";
    const GLuint renderbuffer = BoundDrawableRenderbuffer(context, target, operation);
    if (renderbuffer == 0)
        return false;

    EAGLDrawableLayer* layer = nullptr;
    int width = 0;
    int height = 0;
    {
        EAGLDrawableRegistry& registry = GetEAGLDrawableRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (const EAGLDrawableBinding& binding : registry.bindings)
        {
            // Renderbuffer names are unique only within a sharegroup: two groups can each have a
            // renderbuffer 1, so the name alone could find another group's layer.
            if (binding.sharegroup == context->Sharegroup() && binding.renderbuffer == renderbuffer)
            {
                layer = binding.layer;
                width = binding.width;
                height = binding.height;
            }
        }
    }
    if (layer == nullptr)
    {
        LogEAGLDrawableError(Format("EAGL: %s: renderbuffer %u has no drawable storage", operation, renderbuffer),
                             __LINE__);
        return false;
    }

    ++layer->m_PresentedFrames;
    // The readback runs only for a layer that keeps frames. If it fails, the reason is logged, but
    // the frame stays counted and the present still answers true.
    if (layer->m_KeepsFrames &&
        !ReadDrawablePixels(context->API(), renderbuffer, width, height, layer->m_FrameImage))
    {
        LogEAGLDrawableError(Format("EAGL: %s: renderbuffer %u cannot be read back", operation, renderbuffer),
                             __LINE__);
    }
    return true;
}
