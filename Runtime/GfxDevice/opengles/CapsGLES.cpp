/*
 * Works out what the current GL or GLES context can do and records it in GraphicsCaps and its gles
 * part. InitGraphicsCapsGLES drives the run: it settles the context level, reads the driver
 * strings, derives vendor flags from them, then fills limits and feature flags from the level, the
 * extension list and GL integers. Later steps read fields that earlier ones wrote, so the order of
 * assignments matters. FillFormatUsageGLES comes last and turns those flags into a usage mask per
 * texture format. Extension tests go mainly through ExtensionsCapsGLES, which caches the driver's
 * list and can be clamped to ignore optional extensions.
 */
#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/EAGL/EAGLShell.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Desktop enums the GLES headers do not declare.
const GLenum kCapsGLES_MaxTransformFeedbackBuffers = 0x8E70;
const GLenum kCapsGLES_Stereo = 0x0C33;

// level (or any other number) within first..last.
bool InLevelsCapsGLES(int level, int first, int last)
{
    return level >= first && level <= last;
}

// A GL integer, 0 when the entry point is missing (or the driver leaves the
// value alone, as it does for an enum it does not know).
GLint GetIntegerCapsGLES(const CallWrapperGLES& api, GLenum pname)
{
    GLint value = 0;
    if (api.gl.glGetIntegerv != nullptr)
        api.gl.glGetIntegerv(pname, &value);
    return value;
}

// Plain case-sensitive substring search, so a short part also matches inside longer words and a
// prefix such as "Adreno (TM) 4" covers a whole series.
bool ContainsCapsGLES(const core::string& text, const char* part)
{
    return std::strstr(text.c_str(), part) != nullptr;
}

// The extension tests of one detection run: has() answers as
// HasExtensionGLES does, opt() answers no when clamped. The driver's list is
// read once, at the first test, instead of walking every indexed string
// again for each of the run's many names.
struct ExtensionsCapsGLES
{
    // Held by reference, so the helper must not outlive the wrapper it was built from. The
    // functions here build it as a local for one run.
    const CallWrapperGLES& api;
    // Picks how the list is read and searched, so it must be the settled level: build the helper
    // only after the level has been lowered to what the context offers.
    int level;
    bool clamped;

    struct Read
    {
        // Set on the first read even when that read fails, so a missing entry point is looked at
        // once and the later tests answer no from the cached result.
        bool done = false;
        bool none = false;      // "no-extensions", or no entry point to ask
        std::string joined;     // level 1: the GL_EXTENSIONS string; else every
                                // indexed string, each ended by a null
        std::vector<std::string_view> names; // other levels: into joined, sorted
    };
    // Mutable because the const tests fill it lazily. The views in names point into this object's
    // own joined string, so the object is used where it was built and not copied once a test has
    // run.
    mutable Read read = {};

    bool has(const char* name) const
    {
        if (name == nullptr || name[0] == '\0')
            return false;
        const Read& list = List();
        if (list.none)
            return false;
        if (level == 1)
        {
            // The first occurrence only, as HasExtensionGLES tests it.
            const char* found = std::strstr(list.joined.c_str(), name);
            if (found == nullptr)
                return false;
            // The name has to be followed by a space or the end of the string. Without this check,
            // asking for GL_EXT_texture_sRGB would be answered yes by a list that holds only
            // GL_EXT_texture_sRGB_R8.
            const char after = found[std::strlen(name)];
            return after == '\0' || after == ' ';
        }
        // Relies on List() having sorted the names. It compares whole names, so a longer name
        // sharing the same beginning does not match.
        return std::binary_search(list.names.begin(), list.names.end(), std::string_view(name));
    }
    // Fills the cache on the first call and hands back the same object afterwards. Contexts above
    // level 1 are asked for one indexed name at a time, because core profiles no longer answer
    // glGetString(GL_EXTENSIONS).
    const Read& List() const
    {
        if (read.done)
            return read;
        read.done = true;
        const FunctionTableGLES& gl = api.gl;
        if (HasCommandLineArgument("no-extensions"))
            read.none = true;
        else if (level == 1)
        {
            const char* extensions =
                gl.glGetString != nullptr ? reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)) : nullptr;
            read.none = extensions == nullptr;
            if (extensions != nullptr)
                read.joined = extensions;
        }
        else if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
            read.none = true;
        else
        {
            // Stays 0 if the driver does not write it. The loop is then skipped, names stays empty
            // and has() answers no for any name.
            GLint count = 0;
            gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            // Offsets are kept instead of pointers because joined can reallocate while it grows.
            // The views are made only once the string is complete. Names of 10 and 12 characters,
            // for instance, start at 0 and 11, the extra one being the null between them.
            std::vector<size_t> starts;
            for (GLint i = 0; i < count; ++i)
            {
                // A null entry is skipped rather than ending the loop, so one bad index does not
                // hide the names after it.
                if (const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))))
                {
                    starts.push_back(read.joined.size());
                    read.joined.append(extension);
                    // The null ends the view built from this offset; without it a view would run
                    // on into the next name.
                    read.joined.push_back('\0');
                }
            }
            read.names.reserve(starts.size());
            for (size_t start : starts)
                read.names.emplace_back(read.joined.c_str() + start);
            std::sort(read.names.begin(), read.names.end());
        }
        return read;
    }
    bool hasAny(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (has(name))
                return true;
        return false;
    }
    // For features that force-clamped has to switch off. The clamp is tested first, so a clamped
    // call does not even read the driver's list. Callers that use has() instead see the extension
    // whether or not the run is clamped.
    bool opt(const char* name) const { return !clamped && has(name); }
    bool optAny(std::initializer_list<const char*> names) const { return !clamped && hasAny(names); }
};

// Sets or clears just the given bits and leaves the others alone. Clearing matters as much as
// setting, since shaderCaps starts from the level's feature word, which may already carry a bit
// this context has to lose.
void SetShaderCapsBitsGLES(GraphicsCaps& caps, uint32_t bits, bool on)
{
    if (on)
        caps.shaderCaps |= bits;
    else
        caps.shaderCaps &= ~bits;
}

// The version string split at spaces into at most four parts (the fourth is
// the rest of the string).
void SplitVersionStringCapsGLES(const core::string& version, core::string parts[4], int& count)
{
    // "OpenGL ES 3.2 build 7" gives "OpenGL", "ES", "3.2" and "build 7". Two spaces in a row give
    // an empty part between them, and an empty string gives one empty part, so count is at least 1
    // on return.
    count = 0;
    size_t start = 0;
    const size_t length = version.size();
    while (count < 4 && start <= length)
    {
        if (count == 3)
        {
            parts[count++] = version.substr(start);
            break;
        }
        const size_t space = version.find(' ', start);
        if (space == core::string::npos)
        {
            parts[count++] = version.substr(start);
            break;
        }
        parts[count++] = version.substr(start, space - start);
        // Steps past the space. After a trailing space start equals length, which the loop
        // condition still admits, so the last part comes out empty.
        start = space + 1;
    }
}

// Null driver strings become empty ones, so later code can search them freely. glesVersion comes
// from the version text and not from the context level, so it can be 3 while the level is ES 2;
// HasTextureStorage makes use of that difference.
void ReadStringsGLES(const CallWrapperGLES& api, GraphicsCaps& caps)
{
    const char* renderer = api.GetDriverString(kDriverStringRenderer);
    const char* vendor = api.GetDriverString(kDriverStringVendor);
    const char* version = api.GetDriverString(kDriverStringVersion);
    caps.rendererString = renderer != nullptr ? renderer : "";
    caps.vendorString = vendor != nullptr ? vendor : "";
    caps.driverVersionString = version != nullptr ? version : "";
    caps.driverLibraryString = "n/a";
    // Stays 0 unless the version string begins with the words "OpenGL ES" and a number, so 0 also
    // stands for a desktop context.
    caps.gles.glesVersion = 0;

    core::string parts[4];
    int count = 0;
    SplitVersionStringCapsGLES(caps.driverVersionString, parts, count);
    if (count >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        // The number at the start of the third part ("3.2" gives 3).
        int major = 0;
        const char* p = parts[2].c_str();
        // Stops at the first character that is not a digit. The bound keeps major below 1000000,
        // so a long run of digits cannot overflow the int.
        while (*p >= '0' && *p <= '9' && major < 100000)
            major = major * 10 + (*p++ - '0');
        caps.gles.glesVersion = major;
        if (count == 4)
            caps.driverLibraryString = parts[3];
    }
    // Gives the string a common beginning: "OpenGL ES 3.0" stays as it is, while "4.1 build 7"
    // becomes "OpenGL 4.1 build 7".
    if (count >= 1 && parts[0] == "OpenGL")
        caps.fixedVersionString = caps.driverVersionString;
    else
        caps.fixedVersionString = core::string("OpenGL ") + caps.driverVersionString;
    caps.videoMemoryMB = static_cast<float>(DorodGetGraphicsMemoryMB());
}

// Needs the strings from ReadStringsGLES and the settled level. The flags come from the renderer
// string, except isVivante, which comes from the vendor string. Several flags may be set at once,
// so readers must not treat them as exclusive.
void DetectVendorsGLES(GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& gles = caps.gles;
    const core::string& renderer = caps.rendererString;
    gles.isVideoCore = ContainsCapsGLES(renderer, "VideoCore");
    gles.isPowerVR = ContainsCapsGLES(renderer, "PowerVR");
    gles.isMali = ContainsCapsGLES(renderer, "Mali");
    gles.isAdreno = ContainsCapsGLES(renderer, "Adreno");
    gles.isTegra = ContainsCapsGLES(renderer, "Tegra");
    gles.isIntel = ContainsCapsGLES(renderer, "Intel");
    gles.isNVIDIA = ContainsCapsGLES(renderer, "NVIDIA");
    gles.isAMD = ContainsCapsGLES(renderer, "AMD") || ContainsCapsGLES(renderer, "ATI");
    gles.isVivante = ContainsCapsGLES(caps.vendorString, "Vivante");
    gles.isLegacyES2GPU = false;
    // The legacy flag depends on the level as well as the name: the same GPU running at a higher
    // level is not marked. The names are prefixes, so "Adreno (TM) 2" also covers a renderer
    // called "Adreno (TM) 225".
    if (level == kContextLevelES20)
    {
        for (const char* name : {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX",
                                 "Adreno (TM) 2", "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV", "Bluestacks"})
            gles.isLegacyES2GPU = gles.isLegacyES2GPU || ContainsCapsGLES(renderer, name);
    }
    // The PowerVR flag is set whatever the strings say, and with it the
    // PowerVR-or-Mali flag. No workaround of this back end is gated on
    // either today (see GraphicsCapsGLES.h).
    gles.isPowerVR = true;
    gles.hasAdrenoWorkaround = gles.isAdreno;
    // Has to come after the assignment to isPowerVR above, since it combines the final values.
    // With that flag set, this one is true on any GPU.
    gles.isPowerVROrMali = gles.isPowerVR || gles.isMali;
}

void LogDriverGLES(const CallWrapperGLES& api, const GraphicsCaps& caps)
{
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.driverVersionString.c_str());
    ConsolePrintf("GLES:     %d\n", caps.gles.glesVersion);
    // Fetched through the wrapper for printing and separate from the list the extension tests
    // cache. An empty result is reported as a failure and detection carries on.
    const core::string extensions = api.GetExtensionsString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLines(extensions.c_str(), 1023);
}

// Builds the list of program types for the level, base type first and those of higher levels after
// it. ES31AEP gives 4, 3, 2 with a count of 3; GL41 gives 6, 7 with a count of 2. Unused slots
// hold 0, so readers should go by the count. The same list goes to caps and to caps.gles, which
// must stay equal.
void FillProgramTypesGLES(GraphicsCaps& caps, int level)
{
    int32_t types[kGraphicsCapsMaxGpuProgramTypes] = {};
    int count = 0;
    if (IsContextLevelDesktop(level))
    {
        types[count++] = 6;
        if (level >= kContextLevelGL41)
            types[count++] = 7;
        if (level >= kContextLevelGL43)
            types[count++] = 8;
    }
    else if (level == kContextLevelES20)
        types[count++] = 5;
    else
    {
        types[count++] = 4;
        if (level >= kContextLevelES31)
            types[count++] = 3;
        if (level == kContextLevelES31AEP)
            types[count++] = 2;
    }
    for (int i = 0; i < kGraphicsCapsMaxGpuProgramTypes; ++i)
    {
        caps.gpuProgramTypes[i] = types[i];
        caps.gles.gpuProgramTypes[i] = types[i];
    }
    caps.gpuProgramTypeCount = count;
    caps.gles.gpuProgramTypeCount = count;
}
} // namespace

// Translates the version the driver reports into a level that caps the requested one; the caller
// takes the lower of the two. Returning kContextLevelGL45, the highest level, therefore means no
// lowering. That is the answer for an ES request on 3.1 or above, and also when the version could
// not be read and major is 0.
int GetOfferedContextLevelGLES(int requestedLevel, int major, int minor)
{
    if (IsContextLevelES(requestedLevel))
    {
        if (major == 2)
            return kContextLevelES20;
        if (major == 3 && minor == 0)
            return kContextLevelES30;
        return kContextLevelGL45;
    }
    // The 4.x levels are consecutive, so minor maps by adding 7: 4.0 gives 7, 4.3 gives 10 and 4.5
    // gives 12. A negative minor counts as 0.
    if (major == 4)
        // 4.6 and later would give 13 and above, past the level tables.
        return std::min(std::max(minor, 0) + 7, static_cast<int>(kContextLevelGL45));
    // A desktop request on any 3.x context below 3.3 is held to the lowest desktop level in use
    // here, GL32.
    if (major == 3)
        return minor < 3 ? kContextLevelGL32 : kContextLevelGL33;
    return kContextLevelGL45;
}

// True if either variant of the extension is present and the run is not clamped. The sample count
// query in InitGraphicsCapsGLES has to know which variant it is, because each has its own enum.
bool HasMultisampledRenderToTexture(const CallWrapperGLES& api, int level, bool clamped)
{
    const ExtensionsCapsGLES ext{api, level, clamped};
    return ext.optAny({"GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture"});
}

// Immutable texture storage is core in ES 3.0 and GL 4.2, so desktop levels GL32 to GL41 fall
// through to the extension tests, as ES 2 does. A clamped run gets it from the core levels alone.
bool HasTextureStorage(const CallWrapperGLES& api, int level, int glesVersion, bool clamped)
{
    if (InLevelsCapsGLES(level, kContextLevelES30, kContextLevelES31AEP) || InLevelsCapsGLES(level, kContextLevelGL42, kContextLevelGL45))
        return true;
    const ExtensionsCapsGLES ext{api, level, clamped};
    if (ext.opt("GL_ARB_texture_storage"))
        return true;
    if (!ext.opt("GL_EXT_texture_storage"))
        return false;
    if (level != kContextLevelES20)
        return true;
    // On ES 2 the EXT extension is not enough by itself: the maximum mip level must be settable
    // too, or the version string must report more than 2. has() serves as well as opt() here,
    // because a clamped run has already returned.
    return ext.has("GL_APPLE_texture_max_level") || glesVersion > 2;
}

// The level range covers everything above ES 2, so the extensions only matter there. The helper is
// built unclamped on purpose of the test: force-clamped does not take draw buffers away. The NV
// route needs both extensions, one for the call and one for the extra attachments.
bool HasDrawBuffers(const CallWrapperGLES& api, int level)
{
    if (InLevelsCapsGLES(level, kContextLevelES30, kContextLevelGL45))
        return true;
    const ExtensionsCapsGLES ext{api, level, false};
    return ext.has("WEBGL_draw_buffers") || (ext.has("GL_NV_draw_buffers") && ext.has("GL_NV_fbo_color_attachments"));
}

// Reads vendor flags, so DetectVendorsGLES must have run. Three GPU families are refused even when
// they advertise the extension. The result also feeds hasTimerQuery.
bool HasDisjointTimerQuery(const CallWrapperGLES& api, const GraphicsCaps& caps, int level, bool clamped)
{
    if (clamped || caps.gles.isNVIDIA || caps.gles.isTegra || caps.gles.isAdreno)
        return false;
    return HasExtensionGLES(api.gl, level, "GL_EXT_disjoint_timer_query");
}

// level goes in as the requested level and comes out as the one in use, which is never higher than
// a valid request. A GL context must be current, since nearly all limits are queried from the
// driver. Out-of-range requests are treated as ES 2.
void InitGraphicsCapsGLES(CallWrapperGLES& api, GraphicsCaps& caps, int& level)
{
    GraphicsCapsGLES& gles = caps.gles;
    const bool clamped = HasCommandLineArgument("force-clamped");

    // 1. The level: the lower of the asked and the offered one.
    if (level < kContextLevelES20 || level > kContextLevelGL45)
        level = kContextLevelES20;
    int major = 2, minor = 0;
    // ES 2 has no GL_MAJOR_VERSION query, so 2.0 is assumed there without asking the driver.
    if (level != kContextLevelES20)
    {
        major = GetIntegerCapsGLES(api, GL_MAJOR_VERSION);
        minor = GetIntegerCapsGLES(api, GL_MINOR_VERSION);
        level = std::min(level, GetOfferedContextLevelGLES(level, major, minor));
        // When an ES 3 request is lowered to ES 2, the version is reset too, so that level and
        // version agree.
        if (level == kContextLevelES20)
            major = 2, minor = 0;
    }
    gles.level = level;
    gles.clamped = clamped;
    caps.rendererLevel = level;
    caps.apiMajorVersion = major;
    caps.apiMinorVersion = minor;
    // The feature word of the level is the starting point. Later steps overwrite selected bits
    // with what this context really has, so this assignment must stay ahead of them.
    caps.shaderCaps = GetContextLevelInfo(level).featureWord;
    // Fixed words (readers not built yet).
    caps.fixedCapsWords[0] = 134;
    caps.fixedCapsWords[1] = 0;
    caps.fixedCapsWords[2] = 1;
    caps.fixedCapsWords[3] = 1;

    // Built once the level is final and shared by the rest of the function, so the driver's list
    // is read once for the tests made through it. The Has... functions build helpers of their own.
    const ExtensionsCapsGLES ext{api, level, clamped};
    const bool es = IsContextLevelES(level);
    const bool desktop = IsContextLevelDesktop(level);
    const bool es2 = level == kContextLevelES20;
    const bool es3x = InLevelsCapsGLES(level, kContextLevelES30, kContextLevelES31AEP);

    // 2, 3. Driver strings and vendors.
    ReadStringsGLES(api, caps);
    DetectVendorsGLES(caps, level);

    // 4. Multisampled render to texture.
    gles.hasMultisampledRenderToTexture = HasMultisampledRenderToTexture(api, level, clamped);

    // 5. Compute shaders.
    const bool compute = level == kContextLevelES31 || level == kContextLevelES31AEP ||
                         InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                         (ext.opt("GL_ARB_compute_shader") && ext.opt("GL_ARB_shader_image_load_store") &&
                          ext.opt("GL_ARB_shader_storage_buffer_object"));
    // Both bits are dropped first, so a level whose feature word includes them still loses them
    // when the test above fails. 0x4000 records compute, and FillFormatUsageGLES reads it back;
    // 0x8000 records at least one random write target.
    SetShaderCapsBitsGLES(caps, 0x4000 | 0x8000, false);
    gles.maxShaderStorageBufferBindings = 0;
    gles.maxAtomicCounterBufferBindings = 0;
    caps.maxRandomWriteTargets = 0;
    if (compute)
    {
        SetShaderCapsBitsGLES(caps, 0x4000, true);
        gles.maxShaderStorageBufferBindings =
            std::min(GetIntegerCapsGLES(api, GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBufferBindings =
            std::min(GetIntegerCapsGLES(api, GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        // A target needs both a storage buffer binding and an image unit, so the smaller count
        // wins. With 96 bindings, held to 24, and 8 image units the result is 8. If either query
        // gives 0 there are no targets and 0x8000 stays off, while 0x4000 stays on.
        caps.maxRandomWriteTargets =
            std::max(0, std::min(gles.maxShaderStorageBufferBindings, GetIntegerCapsGLES(api, GL_MAX_IMAGE_UNITS)));
        SetShaderCapsBitsGLES(caps, 0x8000, caps.maxRandomWriteTargets >= 1);
    }

    // 6. The driver on the console.
    LogDriverGLES(api, caps);

    // 7 to 9. Multisampling.
    caps.hasMultiSample = level != kContextLevelES20 || gles.hasMultisampledRenderToTexture ||
                          ext.optAny({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}) ||
                          (ext.opt("GL_NV_framebuffer_multisample") && ext.opt("GL_NV_framebuffer_blit"));
    if (!caps.hasMultiSample && !gles.hasMultisampledRenderToTexture)
        gles.maxSamples = 1;
    else
    {
        // The IMG variant has its own enum for the sample limit, so the enum follows the extension
        // found. has() is used, so the choice does not depend on clamping.
        gles.maxSamples = GetIntegerCapsGLES(
            api, ext.has("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        // A driver that does not know the enum leaves 0. Both multisampling flags are then
        // withdrawn, which keeps the rule that maxSamples is at least 1 and that the flags imply a
        // usable count.
        if (gles.maxSamples <= 0)
        {
            caps.hasMultiSample = false;
            gles.hasMultisampledRenderToTexture = false;
            gles.maxSamples = 1;
        }
    }

    // 10. Multiple render targets.
    gles.hasDrawBuffers = HasDrawBuffers(api, level);
    SetShaderCapsBitsGLES(caps, 0x10 | 0x200000, false);
    caps.maxMRTs = 1;
    if (gles.hasDrawBuffers)
    {
        // Six attachments give maxMRTs 6 with 0x10 set and 0x200000 clear; sixteen give 8 with
        // both set. A failed query gives 0, which still leaves one render target and both bits
        // clear.
        const int attachments = GetIntegerCapsGLES(api, GL_MAX_COLOR_ATTACHMENTS);
        caps.maxMRTs = std::min(std::max(attachments, 1), 8);
        SetShaderCapsBitsGLES(caps, 0x10, attachments >= 4);
        SetShaderCapsBitsGLES(caps, 0x200000, attachments >= 8);
    }

    // The section's words.
    gles.maxVertexAttributes = std::min(GetIntegerCapsGLES(api, GL_MAX_VERTEX_ATTRIBS), 15);
    gles.hasVertexTextures = GetIntegerCapsGLES(api, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    // ES 2 has no transform feedback. The buffer limit can be queried only from GL 4.0 or with the
    // ARB extension; other contexts are given one buffer without asking.
    if (es2)
        gles.maxTransformFeedbackBuffers = 0;
    else if (InLevelsCapsGLES(level, kContextLevelGL40, kContextLevelGL45) || ext.opt("GL_ARB_transform_feedback3"))
        gles.maxTransformFeedbackBuffers = std::min(GetIntegerCapsGLES(api, kCapsGLES_MaxTransformFeedbackBuffers), 4);
    else
        gles.maxTransformFeedbackBuffers = 1;
    // ES 2 reports vectors of four components while the other contexts report components. The
    // multiplication brings both to components: 128 vectors give 512.
    gles.maxVertexUniforms = es2 ? GetIntegerCapsGLES(api, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                 : GetIntegerCapsGLES(api, GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gles.word64 = 64;
    gles.word0 = 0;
    gles.backBufferColorKind = 0;
    if (!desktop)
    {
        // The colour bits of the default framebuffer, as the state cache's
        // framebuffer-bits record reads them.
        const GLint red = GetIntegerCapsGLES(api, GL_RED_BITS);
        const GLint green = GetIntegerCapsGLES(api, GL_GREEN_BITS);
        const GLint blue = GetIntegerCapsGLES(api, GL_BLUE_BITS);
        // Only an exact 5-6-5 layout changes the kind from 0. Desktop contexts skip the query and
        // keep 0.
        if (red == 5 && green == 6 && blue == 5)
            gles.backBufferColorKind = 4;
    }
    // The conditional applies to the whole condition before it: 2 above ES 2 or with the copy
    // extension, 1 otherwise.
    gles.bufferCopyKind = level != kContextLevelES20 || ext.opt("GL_ARB_copy_buffer") ? 2 : 1;

    // 11. The capability flags, in their order.
    caps.hasMipmappedRenderTextures = !es2 || ext.has("GL_OES_fbo_render_mipmap");
    gles.hasStereo = desktop && GetIntegerCapsGLES(api, kCapsGLES_Stereo) == 1;
    gles.hasDebugLabel = ext.has("GL_EXT_debug_label");
    gles.hasNVDepthNonLinear = ext.opt("GL_NV_depth_nonlinear");
    gles.hasNVCoverageSample = ext.opt("GL_NV_coverage_sample");
    gles.hasIndirectDraw = level == kContextLevelES31 || level == kContextLevelES31AEP ||
                           InLevelsCapsGLES(level, kContextLevelGL40, kContextLevelGL45) || ext.opt("GL_ARB_draw_indirect");
    gles.hasDrawBaseVertex = desktop || ext.optAny({"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                                                    "GL_ARB_draw_elements_base_vertex"});
    gles.hasSRGBDecode = ext.opt("GL_EXT_texture_sRGB_decode");
    caps.hasSRGBReadWrite = !es2 || (ext.has("GL_EXT_sRGB") && ext.has("GL_EXT_pvrtc_sRGB"));
    gles.hasTextureView = InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                          ext.optAny({"GL_ARB_texture_view", "GL_OES_texture_view", "GL_EXT_texture_view"});
    gles.desktopLevelFlag1 = desktop;
    caps.hasMipMaxLevel = !es2 || ext.opt("GL_APPLE_texture_max_level");
    gles.isNotES2 = !es2;
    // Three cases in order: 2 above ES 2, 1 on ES 2 when clamped or on a VideoCore GPU whatever
    // the extension says, and otherwise by GL_OES_texture_npot. The same value is later copied to
    // npotRenderTextureSupport.
    if (!es2)
        caps.npotSupport = 2;
    else if (clamped || gles.isVideoCore)
        caps.npotSupport = 1;
    else
        caps.npotSupport = ext.has("GL_OES_texture_npot") ? 2 : 1;
    caps.hasMirrorOnce = InLevelsCapsGLES(level, kContextLevelGL44, kContextLevelGL45) ||
                         ext.optAny({"GL_EXT_texture_mirror_clamp_to_edge", "GL_ARB_texture_mirror_clamp_to_edge",
                                     "GL_EXT_texture_mirror_clamp", "GL_ATI_texture_mirror_once"});
    gles.hasTextureStorage = HasTextureStorage(api, level, gles.glesVersion, clamped);
    caps.sparseTextureSupport = ext.optAny({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"}) ? 1 : 0;
    gles.hasTextureBuffer = InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                            (InLevelsCapsGLES(level, kContextLevelES31, kContextLevelES31AEP) && ext.opt("GL_EXT_texture_buffer"));
    // Marks storage that came from an extension on ES 2 rather than from the core API. It must
    // follow the hasTextureStorage assignment.
    gles.hasTextureStorageES2 = es2 && gles.hasTextureStorage;
    const core::string& renderer = caps.rendererString;
    // These renderers are refused swizzling before level and extensions are considered. The flag
    // reaches further than it seems: the format table uses it to decide whether A8, A16 and the
    // blue-first formats can be sampled.
    if (ContainsCapsGLES(renderer, "Radeon HD 2") || ContainsCapsGLES(renderer, "Radeon HD 3") || ContainsCapsGLES(renderer, "Radeon HD 4"))
        gles.hasTextureSwizzle = false;
    else
        gles.hasTextureSwizzle = es3x || InLevelsCapsGLES(level, kContextLevelGL33, kContextLevelGL45) ||
                                 ext.optAny({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"});
    gles.isNonDesktop = !desktop;
    caps.has3DTexture = !es2 || ext.has("GL_OES_texture_3D");
    // One answer shared by the 0x400 bit, maxTextureArraySlices and hasRenderTo3D, so these agree.
    // Vivante GPUs are denied texture arrays even at levels where they are core.
    const bool textureArrays = !es2 && !gles.isVivante;
    SetShaderCapsBitsGLES(caps, 0x400, textureArrays);
    SetShaderCapsBitsGLES(caps, 0x2000,
                      InLevelsCapsGLES(level, kContextLevelGL40, kContextLevelGL45) || ext.opt("GL_ARB_texture_cube_map_array"));
    gles.hasDirectStateAccess =
        level == kContextLevelGL45 || ext.optAny({"GL_EXT_direct_state_access", "GL_ARB_direct_state_access"});
    caps.copyTextureSupport = level == kContextLevelES31AEP || InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                                      ext.optAny({"GL_ARB_copy_image", "GL_OES_copy_image", "GL_EXT_copy_image"})
                                  ? 31
                                  : 0;
    caps.hasHalfFloatFiltering = !es2 || ext.hasAny({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"});
    // Stricter than the half-float line above: filtering of 32-bit float textures is not core in
    // ES 3, so ES contexts of any level need the extension.
    caps.hasFloatFiltering = desktop || ext.hasAny({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    gles.isBeyondES = !es;
    gles.isDesktopContext = desktop || HasCommandLineArgument("force-desktop-glcontext");
    gles.hasSamplerObjects =
        es3x || InLevelsCapsGLES(level, kContextLevelGL33, kContextLevelGL45) || ext.opt("GL_ARB_sampler_objects");
    gles.hasInternalFormatQuery =
        InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) || ext.opt("GL_ARB_internalformat_query2");
    caps.maxTexUnits = std::min(GetIntegerCapsGLES(api, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxTextureSize = GetIntegerCapsGLES(api, GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetIntegerCapsGLES(api, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // Without array support the limit is 1 instead of 0, and the driver is not asked.
    caps.maxTextureArraySlices = textureArrays ? GetIntegerCapsGLES(api, GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    // 1 means no anisotropy and is what a clamped run keeps. hasAnisoFilter is derived from the
    // value, so a driver limit of 16 gives true and a limit of 1 gives false.
    caps.maxAnisoLevel = 1;
    if (ext.optAny({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisoLevel = GetIntegerCapsGLES(api, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;
    caps.hasRenderTo3D = caps.has3DTexture && textureArrays;
    // Must be known before hasStencilInDepthTexture below, which it switches off.
    gles.hasAdrenoDepthCubeWorkaround = es2 && gles.isAdreno && !ext.has("GL_OES_depth_texture_cube_map");
    caps.hasNativeDepthTexture = !es2 || ext.hasAny({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                                                     "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"});
    gles.hasPackedDepthStencil = !es2 || ext.hasAny({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"});
    // Combines three results from the lines above. Stencil in a depth texture needs depth textures
    // and the packed format, and is given up on GPUs with the depth cube workaround.
    caps.hasStencilInDepthTexture =
        caps.hasNativeDepthTexture && gles.hasPackedDepthStencil && !gles.hasAdrenoDepthCubeWorkaround;
    gles.hasInvalidateFramebuffer = es3x || InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                                    ext.optAny({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"});
    gles.hasFramebufferBlit = desktop || es3x ||
                              (ext.opt("GL_NV_framebuffer_blit") && ext.opt("GL_NV_read_buffer")) ||
                              ext.opt("GL_ARB_framebuffer_blit");
    // A framebuffer blit can also resolve, so hasFramebufferBlit has to be settled first. The
    // APPLE extension offers a resolve without a general blit.
    gles.hasMultisampleResolve = gles.hasFramebufferBlit || ext.has("GL_APPLE_framebuffer_multisample");
    gles.hasMultisampleBlitScaled = ext.opt("GL_EXT_framebuffer_multisample_blit_scaled");
    gles.isDesktopWithoutES2Compatibility =
        desktop && (!ext.has("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    gles.has24BitDepth = !es2 || ext.has("GL_OES_depth24");
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.isGLES20 = es2;
    gles.desktopLevelFlag2 = desktop;
    gles.hasES2CompatibilityWithoutIntel =
        es || ((InLevelsCapsGLES(level, kContextLevelGL41, kContextLevelGL45) || ext.opt("GL_ARB_ES2_compatibility")) &&
               !gles.isIntel);
    // The && binds before the conditional, so GL_DRAW_FRAMEBUFFER is chosen only when both flags
    // are true. Both have been set further up.
    gles.resolveFramebufferTarget = gles.isVivante && gles.hasMultisampleResolve ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    gles.hasES2Compatibility =
        es || InLevelsCapsGLES(level, kContextLevelGL41, kContextLevelGL45) || ext.opt("GL_ARB_ES2_compatibility");
    gles.maxRenderbufferSize = GetIntegerCapsGLES(api, GL_MAX_RENDERBUFFER_SIZE);
    // A render texture is a texture with a renderbuffer beside it.
    caps.maxRenderTextureSize = std::min(caps.maxTextureSize, gles.maxRenderbufferSize);
    gles.hasShadowSamplers = ext.has("GL_EXT_shadow_samplers");
    gles.hasShadowSamplers2 = gles.hasShadowSamplers;
    caps.useNativeShadowmapFormat = gles.hasShadowSamplers || !es2;
    caps.softShadowFiltering = true;
    caps.pointShadowsUseARGB32 = false;
    caps.forceHardShadows = es2;
    // GL clips depth from -w to w and keeps projections as they come; the
    // window maps that range to the whole of 0 .. 1.
    caps.usesOpenGLDepth = true;
    // Every vertex format starts with full support, then the entry at index 1 is corrected. The
    // loop must come first or it would undo the correction: ES 2 without GL_OES_vertex_half_float,
    // or in a clamped run, gets 0 there.
    for (int32_t& usage : caps.vertexFormatSupport)
        usage = 15;
    caps.vertexFormatSupport[1] = desktop || es3x || ext.opt("GL_OES_vertex_half_float") ? 15 : 0;
    // Separate from hasMapBufferRange because core ES 3 has only the range call: an ES 3 context
    // without GL_OES_mapbuffer has this flag false and the next one true.
    gles.hasMapBuffer = desktop || ext.hasAny({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"});
    gles.hasMapBufferRange = desktop || es3x || ext.optAny({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"});
    gles.hasBufferCopy = desktop || es3x || ext.opt("GL_ARB_copy_buffer");
    gles.isLevel3OrAbove = level >= kContextLevelES31;
    // The limit is exclusive: 17 still gives tier 0 and 18 gives tier 1.
    gles.graphicsTier = DorodDeviceGeneration() > 17 ? 1 : 0;
    gles.hasES3Compatibility = desktop && ext.has("GL_ARB_ES3_compatibility");
    gles.hasES31Compatibility = desktop && ext.has("GL_ARB_ES3_1_compatibility");
    gles.hasHighPrecisionFragment = true;
    // High precision in fragment shaders is optional in ES 2 only. A driver without it reports a
    // range and precision of zero, so any nonzero value means support. If the entry point is
    // missing the zeros set here remain and the answer is no.
    if (es2)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (api.gl.glGetShaderPrecisionFormat != nullptr)
            api.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        gles.hasHighPrecisionFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    gles.isESLevel = es;
    gles.hasShaderTextureLod = !es2 || ext.has("GL_EXT_shader_texture_lod");
    gles.isLevel2OrAbove = level >= kContextLevelES30;
    gles.hasMultiview = es3x && ext.opt("GL_OVR_multiview");
    gles.hasMultiviewMultisample = es3x && ext.opt("GL_OVR_multiview_multisampled_render_to_texture");
    // hasMultiview already implies an ES 3.x level, so the level test is met only by ES31AEP.
    // Lower ES 3 levels need the multisampled variant.
    gles.hasMultiviewFurther =
        gles.hasMultiview && (level >= kContextLevelES31AEP || gles.hasMultiviewMultisample);
    gles.hasAdreno456Workaround = gles.isAdreno && es &&
                                  (ContainsCapsGLES(renderer, "Adreno (TM) 4") || ContainsCapsGLES(renderer, "Adreno (TM) 5") ||
                                   ContainsCapsGLES(renderer, "Adreno (TM) 6"));
    gles.hasVivanteWorkaround = gles.isVivante;
    gles.hasTextureMaxLevel = !es2 || ext.opt("GL_APPLE_texture_max_level");
    // At ES31AEP the clamp is ignored, because that level includes geometry shaders, though the
    // extension is still looked for. Lower ES levels lose the bit in a clamped run. The
    // tessellation test below follows the same pattern.
    SetShaderCapsBitsGLES(caps, 0x1000,
                      desktop || ((level == kContextLevelES31AEP || !clamped) &&
                                  ext.hasAny({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader",
                                              "GL_EXT_geometry_shader"})));
    gles.desktopLevelFlag3 = desktop;
    // Two bits switched together. Unlike geometry shaders, tessellation is core only from GL 4.0,
    // so GL32 and GL33 depend on the extension test.
    SetShaderCapsBitsGLES(caps, 0x30000,
                      InLevelsCapsGLES(level, kContextLevelGL40, kContextLevelGL45) ||
                          ((level == kContextLevelES31AEP || !clamped) &&
                           ext.hasAny({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader",
                                       "GL_EXT_tessellation_shader"})));
    caps.hasTransformFeedbackSkinning = false;
    gles.hasUniformBuffers = !es2 || ext.opt("GL_ARB_uniform_buffer_object");
    // Both limits are zeroed first, so a context without uniform buffers reports 0 and the driver
    // is not asked for enums it does not know.
    gles.maxUniformBlockSize = 0;
    gles.maxUniformBufferBindings = 0;
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = GetIntegerCapsGLES(api, GL_MAX_UNIFORM_BLOCK_SIZE);
        gles.maxUniformBufferBindings = std::min(GetIntegerCapsGLES(api, GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    // Instancing is reported only when uniform buffers exist as well, even if an ES 2 driver
    // offers an instancing extension. hasUniformBuffers must therefore be final by now.
    SetShaderCapsBitsGLES(caps, 0x800,
                      gles.hasUniformBuffers &&
                          (!es2 || ext.optAny({"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced",
                                               "ANGLE_instanced_arrays"})));
    // The Mali workaround: every buffer is bound to its own target.
    gles.hasMaliWorkaround = gles.isMali;
    // Desktop only: GL 4.0 has it in core and the older desktop levels need the ARB extension. ES
    // contexts get false at any level.
    caps.hasIndependentBlending = InLevelsCapsGLES(level, kContextLevelGL40, kContextLevelGL45) ||
                                  (desktop && ext.has("GL_ARB_draw_buffers_blend"));
    caps.hasBlendMinMax = !es2 || ext.has("GL_EXT_blend_minmax");
    caps.hasRGB9e5Textures = level >= kContextLevelES30;
    caps.hasBlendAdvanced = (level == kContextLevelES31AEP || !clamped) &&
                            ext.hasAny({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasBlendAdvancedCoherent =
        ext.optAny({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    gles.desktopLevelFlag4 = desktop;
    gles.hasDisjointTimerQuery = HasDisjointTimerQuery(api, caps, level, clamped);
    // Any one source is enough. hasDisjointTimerQuery must be assigned before this line, since it
    // is the only source an ES context may have without the ARB or NV names.
    caps.hasTimerQuery = InLevelsCapsGLES(level, kContextLevelGL33, kContextLevelGL45) ||
                         ext.optAny({"GL_ARB_timer_query", "GL_NV_timer_query"}) || gles.hasDisjointTimerQuery;
    gles.hasClipDistance = desktop || ext.opt("GL_EXT_clip_cull_distance");
    gles.hasDepthClamp = desktop || ext.opt("GL_ARB_depth_clamp");
    gles.stereoMode = desktop ? 1 : (ext.has("GL_OVR_multiview") ? 3 : 0);

    gles.hasProgramBinaryCache = false;
    gles.hasProgramRetrievableHint = false;
    gles.needsRebindProgram = false;
    gles.disablesUniformBuffers = false;
    gles.fixedTrueFlag1 = true;
    gles.fixedTrueFlag2 = true;
    // The default opaque order leaves distance out on every context.
    caps.skipDefaultOpaqueDistanceSort = true;
    gles.hasDebugKHR = ext.has("GL_KHR_debug");

    // 12, 13.
    FillProgramTypesGLES(caps, level);
    // Has to stay after the flags above. The table reads gles.level, gles.clamped, the 0x4000
    // compute bit, the vendor flags and the swizzle, depth, stencil and shadow sampler flags.
    FillFormatUsageGLES(api, caps);
}

// Gives each format a mask of sample, render and random-write bits, with 0 for unsupported. It
// works from values already in caps, so it needs a filled structure and may be run again on one;
// entries are overwritten, not merged.
void FillFormatUsageGLES(const CallWrapperGLES& api, GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const int level = gles.level;
    const bool clamped = gles.clamped;
    const ExtensionsCapsGLES ext{api, level, clamped};
    const bool es2 = level == kContextLevelES20;
    const bool nonES2 = !es2 && level >= kContextLevelES30 && level <= kContextLevelGL45;
    const bool desktop = IsContextLevelDesktop(level);
    const bool es3x = InLevelsCapsGLES(level, kContextLevelES30, kContextLevelES31AEP);
    const bool compute = (caps.shaderCaps & 0x4000) != 0;
    // Two versions of the random-write bit. computeBit goes to the formats that ES 3.1 accepts as
    // shader images, such as RGBA8, R32 and RGBA32 float. desktopComputeBit goes to formats like
    // R8 or RG16 that only desktop GL accepts, and is 0 on ES even when compute exists.
    const uint32_t computeBit = compute ? static_cast<uint32_t>(kFormatUsageRandomWrite) : 0u;
    const uint32_t desktopComputeBit = compute && desktop ? static_cast<uint32_t>(kFormatUsageRandomWrite) : 0u;
    const uint32_t S = kFormatUsageSample, R = kFormatUsageRender, SR = S | R;
    // Yields the bits or 0, so each row can join independent conditions with a plain or.
    auto when = [](bool on, uint32_t bits) { return on ? bits : 0u; };

    // The texture kinds the table reads.
    bool halfFloatTextures, floatTextures, packedFloatTextures;
    // A clamped run ignores the extensions, so all three kinds follow the level alone: present
    // from ES 3.0 up, absent on ES 2.
    if (clamped)
        halfFloatTextures = floatTextures = packedFloatTextures = nonES2;
    else
    {
        halfFloatTextures = nonES2 || ext.has("GL_OES_texture_half_float");
        floatTextures = nonES2 || ext.has("GL_OES_texture_float");
        packedFloatTextures = nonES2 || ext.hasAny({"GL_APPLE_texture_packed_float", "GL_NV_packed_float"});
    }
    const bool rgTextures = !es2 || ext.has("GL_EXT_texture_rg");
    // The first matching branch decides, so the order carries meaning. An ES context on an "Adreno
    // (TM) 3" renderer with GL_EXT_color_buffer_float ends with false here and does not go on to
    // the half-float extension. On ES 2 the half-float extension counts only together with the RG
    // and half-float texture extensions.
    bool halfFloatRender;
    if (desktop)
        halfFloatRender = true;
    else if (clamped)
        halfFloatRender = false;
    else if (ext.has("GL_EXT_color_buffer_float"))
        halfFloatRender = !(gles.isAdreno && IsContextLevelES(level) && ContainsCapsGLES(caps.rendererString, "Adreno (TM) 3"));
    else if (ext.has("GL_EXT_color_buffer_half_float"))
        halfFloatRender = es3x || (ext.has("GL_EXT_texture_rg") && ext.has("GL_OES_texture_half_float"));
    else
        halfFloatRender = false;
    // ES 3.0 and 3.1 already have the texture format, so a colour buffer extension is enough. The
    // last branch is ES 2, where the APPLE route needs both the texture and the colour buffer
    // extension.
    bool packedFloatRender;
    if (desktop || level == kContextLevelES31AEP)
        packedFloatRender = true;
    else if (clamped)
        packedFloatRender = false;
    else if (level == kContextLevelES30 || level == kContextLevelES31)
        packedFloatRender = ext.hasAny({"GL_EXT_color_buffer_float", "GL_APPLE_color_buffer_packed_float"});
    else
        packedFloatRender =
            (ext.has("GL_APPLE_texture_packed_float") && ext.has("GL_APPLE_color_buffer_packed_float")) ||
            ext.has("GL_NV_packed_float");
    const bool norm16 = ext.has("GL_EXT_texture_norm16");
    // Comes out as 0 only on an ES 3.x context without the norm16 extension. kFormatA16_UNorm
    // below tests this mask as well.
    const uint32_t norm16Sample = when(!(es3x && !norm16), S);
    const bool renderSnorm = desktop || ext.has("GL_EXT_render_snorm");
    const bool swizzle = gles.hasTextureSwizzle;
    // Refused on AMD even where the level makes ETC2 mandatory. Otherwise it is core in ES 3.0 and
    // GL 4.3, and GL32 to GL42 need a compatibility extension.
    const bool etc2 = !gles.isAMD && (es3x || InLevelsCapsGLES(level, kContextLevelGL43, kContextLevelGL45) ||
                                      ext.optAny({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"}));
    // Clamped runs take the level's word, which means ES31AEP only. Other runs go by the extension
    // alone, so even ES31AEP needs it listed there.
    const bool astc = clamped ? level == kContextLevelES31AEP
                              : ext.hasAny({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});

    // Visits each format index and stores a result even when it is 0, so nothing from an earlier
    // run is left in the table.
    for (int format = 0; format < kGraphicsCapsFormatCount; ++format)
    {
        uint32_t usage = 0;
        switch (format)
        {
            case kFormatR8_SRGB:
                usage = when(ext.has("GL_EXT_texture_sRGB_R8"), S);
                break;
            case kFormatR8G8_SRGB:
                usage = when(ext.has("GL_EXT_texture_sRGB_RG8"), S);
                break;
            case kFormatR8G8B8_SRGB:
            case kFormatR8G8B8A8_SRGB:
                usage = when(nonES2 || ext.has("GL_EXT_sRGB"), SR);
                break;
            case kFormatR8_UNorm:
            case kFormatR8G8_UNorm:
                // The random-write bit is joined outside when(). It cannot appear on ES 2, as it
                // already requires a desktop context with compute.
                usage = when(nonES2 || ext.has("GL_EXT_texture_rg"), SR) | desktopComputeBit;
                break;
            case kFormatR8G8B8_UNorm:
                usage = SR;
                break;
            case kFormatR8G8B8A8_UNorm:
                usage = SR | computeBit;
                break;
            case kFormatR8_SNorm:
            case kFormatR8G8_SNorm:
                usage = when(nonES2, S) | when(renderSnorm, R) | desktopComputeBit;
                break;
            case kFormatR8G8B8_SNorm:
                // Three-channel formats are handled apart from their one, two and four-channel
                // relatives: they get no random-write bit, and rendering to this one is left to
                // desktop contexts.
                usage = when(nonES2, S) | when(desktop, R);
                break;
            case kFormatR8G8B8A8_SNorm:
                usage = when(nonES2, S) | when(renderSnorm, R) | computeBit;
                break;
            case kFormatR8_UInt:
            case kFormatR8G8_UInt:
            case kFormatR8_SInt:
            case kFormatR8G8_SInt:
            case kFormatR16_UInt:
            case kFormatR16G16_UInt:
            case kFormatR16_SInt:
            case kFormatR16G16_SInt:
            case kFormatR32G32_UInt:
            case kFormatR32G32_SInt:
                usage = when(nonES2, SR) | desktopComputeBit;
                break;
            case kFormatR8G8B8_UInt:
            case kFormatR8G8B8_SInt:
            case kFormatR16G16B16_UInt:
            case kFormatR16G16B16_SInt:
            case kFormatR32G32B32_UInt:
            case kFormatR32G32B32_SInt:
                usage = when(nonES2, SR);
                break;
            case kFormatR8G8B8A8_UInt:
            case kFormatR8G8B8A8_SInt:
            case kFormatR16G16B16A16_UInt:
            case kFormatR16G16B16A16_SInt:
            case kFormatR32_UInt:
            case kFormatR32G32B32A32_UInt:
            case kFormatR32_SInt:
            case kFormatR32G32B32A32_SInt:
                usage = when(nonES2, SR) | computeBit;
                break;
            case kFormatR16_UNorm:
            case kFormatR16G16_UNorm:
            case kFormatR16G16B16A16_UNorm:
                usage = norm16Sample | when(desktop || norm16, R) | desktopComputeBit;
                break;
            case kFormatR16G16B16_UNorm:
            case kFormatR16G16B16_SNorm:
                usage = norm16Sample | when(desktop, R);
                break;
            case kFormatR16_SNorm:
            case kFormatR16G16_SNorm:
            case kFormatR16G16B16A16_SNorm:
                usage = norm16Sample | when(renderSnorm, R) | desktopComputeBit;
                break;
            case kFormatR16_SFloat:
            case kFormatR16G16_SFloat:
                // A one or two-channel half-float texture needs the RG layout as well as the
                // half-float type, so on ES 2 both extensions must be there. Sampling and
                // rendering are decided separately, so one may be present without the other.
                usage = when(halfFloatTextures && rgTextures, S) | when(halfFloatRender, R) | desktopComputeBit;
                break;
            case kFormatR16G16B16_SFloat:
                usage = when(halfFloatTextures, S) | when(desktop, R);
                break;
            case kFormatR16G16B16A16_SFloat:
                usage = when(halfFloatTextures, S) |
                        when(desktop || ext.optAny({"GL_EXT_color_buffer_float", "GL_EXT_color_buffer_half_float"}), R) |
                        computeBit;
                break;
            case kFormatR32_SFloat:
            case kFormatR32G32_SFloat:
                // The two formats share their sample and render rules but not random write: R32
                // float is an ES 3.1 image format and RG32 float is not.
                usage = when(floatTextures && rgTextures, S) | when(desktop || ext.opt("GL_EXT_color_buffer_float"), R) |
                        (format == kFormatR32_SFloat ? computeBit : desktopComputeBit);
                break;
            case kFormatR32G32B32_SFloat:
                usage = when(floatTextures, S) | when(desktop, R);
                break;
            case kFormatR32G32B32A32_SFloat:
                usage = when(floatTextures, S) |
                        when(desktop || ext.optAny({"WEBGL_color_buffer_float", "GL_EXT_color_buffer_float"}), R) |
                        computeBit;
                break;
            case kFormatR5G6B5_UNormPack16:
            case kFormatR5G5B5A1_UNormPack16:
            case kFormatR4G4B4A4_UNormPack16:
            case kFormatD16:
                usage = SR;
                break;
            case kFormatRGB10A2_UNormPack32:
            case kFormatRGB10A2_UIntPack32:
                usage = when(nonES2 || (es2 && ext.has("GL_EXT_texture_type_2_10_10_10_REV")), SR) | desktopComputeBit;
                break;
            case kFormatRGB9E5_UFloatPack32:
                usage = when(packedFloatTextures, S) |
                        when(!clamped && (es3x || ext.has("GL_APPLE_texture_packed_float")) &&
                                 ext.has("GL_APPLE_color_buffer_packed_float"),
                             R);
                break;
            case kFormatRG11B10_UFloatPack32:
                usage = when(packedFloatTextures, S) | when(packedFloatRender, R) | desktopComputeBit;
                break;
            case kFormatA8_UNorm:
                // ES 2 has a native alpha format. Later contexts need the texture swizzle to
                // deliver the single channel as alpha.
                usage = when(es2 || swizzle, S);
                break;
            case kFormatA16_UNorm:
                usage = when(swizzle && norm16Sample != 0, S);
                break;
            case kFormatB8G8R8_SRGB:
            case kFormatB8G8R8_UNorm:
                usage = when(swizzle, S);
                break;
            case kFormatB8G8R8A8_SRGB:
            case kFormatB8G8R8A8_UNorm:
                usage = when(desktop || swizzle ||
                                 ext.hasAny({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                                             "GL_IMG_texture_format_BGRA8888"}),
                             S);
                break;
            case kFormatB8G8R8_SNorm:
            case kFormatB8G8R8A8_SNorm:
            case kFormatB8G8R8_UInt:
            case kFormatB8G8R8A8_UInt:
            case kFormatB8G8R8_SInt:
            case kFormatB8G8R8A8_SInt:
            case kFormatB5G6R5_UNormPack16:
            case kFormatB5G5R5A1_UNormPack16:
            case kFormatBGR10A2_UNormPack32:
            case kFormatBGR10A2_UIntPack32:
                usage = when(nonES2, S);
                break;
            case kFormatD24:
                usage = when(gles.has24BitDepth, SR);
                break;
            case kFormatD24S8:
                usage = when(gles.hasPackedDepthStencil, SR);
                break;
            case kFormatD32_SFloat:
            case kFormatD32_SFloat_S8:
            case kFormatS8:
                usage = when(nonES2, SR);
                break;
            case kFormatRGB_DXT1_SRGB:
            case kFormatRGBA_DXT3_SRGB:
            case kFormatRGBA_DXT5_SRGB:
                // In a clamped run only desktop contexts keep these formats. Otherwise one of the
                // sRGB extensions or an Intel GPU is enough.
                usage = when(desktop || (!clamped && (ext.hasAny({"GL_EXT_sRGB", "GL_NV_sRGB_formats",
                                                                  "WEBGL_compressed_texture_s3tc_srgb"}) ||
                                                      gles.isIntel)),
                             S);
                break;
            case kFormatRGB_DXT1_UNorm:
            case kFormatRGBA_DXT3_UNorm:
            case kFormatRGBA_DXT5_UNorm:
                usage = when(desktop || ext.optAny({"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                                                    "WEBKIT_WEBGL_compressed_texture_s3tc"}),
                             S);
                break;
            case kFormatR_BC4_UNorm:
            case kFormatR_BC4_SNorm:
            case kFormatRG_BC5_UNorm:
            case kFormatRG_BC5_SNorm:
                usage = when(desktop || ext.optAny({"GL_ARB_texture_compression_rgtc", "GL_EXT_texture_compression_rgtc"}),
                             S);
                break;
            case kFormatRGB_BC6H_UFloat:
            case kFormatRGB_BC6H_SFloat:
            case kFormatRGBA_BC7_SRGB:
            case kFormatRGBA_BC7_UNorm:
                usage = when(InLevelsCapsGLES(level, kContextLevelGL42, kContextLevelGL45) ||
                                 ext.opt("GL_ARB_texture_compression_bptc"),
                             S);
                break;
            case kFormatRGB_PVRTC_2Bpp_SRGB:
            case kFormatRGB_PVRTC_4Bpp_SRGB:
            case kFormatRGBA_PVRTC_2Bpp_SRGB:
            case kFormatRGBA_PVRTC_4Bpp_SRGB:
                usage = when(ext.opt("GL_EXT_pvrtc_sRGB"), S);
                break;
            case kFormatRGB_PVRTC_2Bpp_UNorm:
            case kFormatRGB_PVRTC_4Bpp_UNorm:
            case kFormatRGBA_PVRTC_2Bpp_UNorm:
            case kFormatRGBA_PVRTC_4Bpp_UNorm:
                usage = when(ext.optAny({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"}), S);
                break;
            case kFormatRGB_ATC_UNorm:
            case kFormatRGBA_ATC_UNorm:
                usage = when(ext.optAny({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                                         "WEBGL_compressed_texture_atc"}),
                             S);
                break;
            case kFormatRGB_ETC_UNorm:
                // An ETC2 decoder also reads ETC1 data, so ETC2 support suffices without an ETC1
                // extension.
                usage = when(etc2 || ext.optAny({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"}),
                             S);
                break;
            case kFormatDefaultRT:
            case kFormatDefaultHDRRT:
                // The placeholder targets are render-only here. Whether the result can be sampled
                // is answered by the entry of the actual format.
                usage = R;
                break;
            case kFormatDepthRT:
                usage = when(caps.hasNativeDepthTexture, R);
                break;
            case kFormatShadowMapRT:
                // Depth comparison samplers are core from ES 3 on.
                usage = when(gles.hasShadowSamplers || nonES2, R);
                break;
            default:
                // The range tests depend on the enum order: the ETC2 and EAC formats must be
                // consecutive, and so must the ASTC ones. A format added between the two ends of a
                // range would take on its usage without a row of its own.
                if (InLevelsCapsGLES(format, kFormatRGB_ETC2_SRGB, kFormatRG_EAC_SNorm))
                    usage = when(etc2, S);
                else if (InLevelsCapsGLES(format, kFormatRGBA_ASTC4X4_SRGB, kFormatRGBA_ASTC12X12_UNorm))
                    usage = when(astc, S);
                // The rest (none, the signed 10-bit, the 4-4-4-4 blue-first,
                // the extended-range and alpha-first formats, YUV and the
                // video stand-in) have no usage here.
                break;
        }
        caps.formatUsage[format] = usage;
    }
}
