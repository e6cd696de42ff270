/*
 * Replaces a fixed table of engine internal calls with functions that write one text line per
 * call, so that a test can compare what an effect asked of the engine. Install saves the original
 * functions and puts the replacements in, and Uninstall puts the originals back. Objects made by
 * the recorder carry a pointer to a FakeNative in m_CachedPtr; a replacement looks it up to answer
 * from the fake, and many pass other objects on to the saved original. The replacements are plain
 * functions, so they reach the recorder through one global pointer.
 */
#include "Managed/ImageEffects/Testing/EffectRecorder.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/RenderTextureDescriptor.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstdio>

namespace effecttest
{
namespace
{
// Set by Install and cleared by Uninstall, so one recorder can be active at a time. It is not
// owned here.
EffectRecorder* g_Recorder = nullptr;

// Six significant digits keep rounding noise out of the log: 0.1f prints as 0.1 and 1.0f / 3.0f as
// 0.333333. The longest such text fits well within the 32 characters.
std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(v));
    return text;
}

// There is no null test, so this may be used only between Install and Uninstall.
EffectRecorder& R()
{
    return *g_Recorder;
}

// Null means that the object is null or not one of the recorder's, or that no recorder is
// installed. The replacements below use it to choose between the fake and the original.
FakeNative* Fake(vo::Vo2ZozObject* o)
{
    return g_Recorder != nullptr ? g_Recorder->Native(o) : nullptr;
}

// The caller must give the exact signature of the saved function, as the cast checks nothing. The
// name must stand in kRecEntries, because Original returns null for others.
template <class Fn> Fn Orig(const char* name)
{
    return reinterpret_cast<Fn>(R().Original(name));
}

std::string NameOf(vo::Vo2ZozObject* o)
{
    return R().Name(o);
}

// Graphics
void RecBlit(vo::Vo2ZozObject* source, vo::Vo2ZozObject* dest)
{
    R().Log("plain " + NameOf(source) + ">" + NameOf(dest));
}
// A negative pass is logged as "all", so a draw of pass 2 reads like "blit T1>T2 blur#2" and a
// draw without a chosen pass ends in "#all". The remaining arguments are left out of the line.
void RecBlitMaterial(vo::Vo2ZozObject* source, vo::Vo2ZozObject* dest, vo::Vo2ZozObject* mat, int32_t pass, int32_t,
                     void*, void*)
{
    R().Log("blit " + NameOf(source) + ">" + NameOf(dest) + " " + NameOf(mat) + "#" +
            (pass < 0 ? std::string("all") : std::to_string(pass)));
}
void RecBlitMultiTap(vo::Vo2ZozObject* source, vo::Vo2ZozObject* dest, vo::Vo2ZozObject* mat, vo::Vo2ZozArray* offsets)
{
    std::string line = "taps " + NameOf(source) + ">" + NameOf(dest) + " " + NameOf(mat);
    if (offsets != nullptr)
    {
        const auto* xy = reinterpret_cast<const float*>(vo::ArrayData(offsets));
        // The array holds pairs of floats and maxLength counts the pairs, so element i lies at
        // floats 2i and 2i + 1.
        for (uintptr_t i = 0; i < offsets->maxLength; ++i)
            line += " " + Num(xy[2 * i]) + "," + Num(xy[2 * i + 1]);
    }
    R().Log(line);
}

// RenderTexture
vo::Vo2ZozObject* RecGetTemporary(DorodEngine::RenderTextureDescriptor_v* desc)
{
    // Only the size, depth and format of the descriptor reach the fake; its other settings are not
    // recorded.
    return R().NewTemporary(desc->width, desc->height, desc->depthBitsIndex, desc->colorFormat);
}
void RecReleaseTemporary(vo::Vo2ZozObject* rt)
{
    FakeNative* f = Fake(rt);
    // A release of something that is not a temporary target, or of one released before, gets its
    // own "release!" line, so a test can spot it. The fake is marked released just once, which
    // LiveTemporaries relies on.
    if (f == nullptr || f->kind != FakeNative::kTemporary || f->released)
    {
        R().Log("release! " + NameOf(rt));
        return;
    }
    f->released = true;
    R().Log("release " + f->name);
}
void RecDiscard(vo::Vo2ZozObject* rt)
{
    R().Log("discard " + NameOf(rt));
}
void RecRestoreExpected(vo::Vo2ZozObject* rt)
{
    R().Log("restore " + NameOf(rt));
}
// Fakes answer with their recorded size, and real targets still go to the engine. The same split
// holds for the other size and format getters.
int32_t RecRTWidth(vo::Vo2ZozObject* rt)
{
    if (FakeNative* f = Fake(rt))
        return f->width;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.RenderTexture::Internal_GetWidth")(rt);
}
int32_t RecRTHeight(vo::Vo2ZozObject* rt)
{
    if (FakeNative* f = Fake(rt))
        return f->height;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.RenderTexture::Internal_GetHeight")(rt);
}
int32_t RecTexWidth(vo::Vo2ZozObject* t)
{
    if (FakeNative* f = Fake(t))
        return f->width;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.Texture::Internal_GetWidth")(t);
}
int32_t RecTexHeight(vo::Vo2ZozObject* t)
{
    if (FakeNative* f = Fake(t))
        return f->height;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.Texture::Internal_GetHeight")(t);
}
int32_t RecRTFormat(vo::Vo2ZozObject* rt)
{
    if (FakeNative* f = Fake(rt))
        return f->format;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.RenderTexture::get_format")(rt);
}
// The setting is logged but not stored in the fake. A real texture goes to the original and leaves
// no line, so the log holds only the recorder's textures; the filter and wrap setters work alike.
void RecAnisoLevel(vo::Vo2ZozObject* t, int32_t level)
{
    if (Fake(t) == nullptr)
    {
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.Texture::set_anisoLevel")(t, level);
        return;
    }
    R().Log("aniso " + NameOf(t) + " " + std::to_string(level));
}
void RecFilterMode(vo::Vo2ZozObject* t, int32_t mode)
{
    if (Fake(t) == nullptr)
    {
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.Texture::set_filterMode")(t, mode);
        return;
    }
    R().Log("filter " + NameOf(t) + " " + std::to_string(mode));
}
void RecWrapMode(vo::Vo2ZozObject* t, int32_t mode)
{
    if (Fake(t) == nullptr)
    {
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.Texture::set_wrapMode")(t, mode);
        return;
    }
    R().Log("wrap " + NameOf(t) + " " + std::to_string(mode));
}
// Only logs the change. The engine's active target stays as it was, and null is logged as "null".
void RecSetActive(vo::Vo2ZozObject* rt)
{
    R().Log("active " + NameOf(rt));
}

// GL
void RecVertex3(float x, float y, float z)
{
    R().Log("v " + Num(x) + " " + Num(y) + " " + Num(z));
}
// A flipped fake reports a negative height step, which lets a test drive the code that handles
// upside-down targets: at 4x2 the result is 0.25 and -0.5. The fake's width and height must not be
// zero.
void RecTexelSize(vo::Vo2ZozObject* self, float* out)
{
    if (FakeNative* f = Fake(self))
    {
        out[0] = 1.0f / static_cast<float>(f->width);
        out[1] = (f->flipped ? -1.0f : 1.0f) / static_cast<float>(f->height);
        return;
    }
    Orig<void (*)(vo::Vo2ZozObject*, float*)>("DorodEngine.Texture::INTERNAL_get_texelSize")(self, out);
}
// The fog getters answer from the recorder's public fields, so a test sets the fog there and not
// in the engine's render settings.
int32_t RecFogMode()
{
    return R().fogMode;
}
float RecFogDensity()
{
    return R().fogDensity;
}
float RecFogStart()
{
    return R().fogStart;
}
float RecFogEnd()
{
    return R().fogEnd;
}
void RecDrawMeshNow(vo::Vo2ZozObject*, int32_t, void*)
{
    R().Log("mesh-now");
}
void RecLoadIdentity()
{
    R().Log("identity");
}
// Logs elements 0, 5, 10 and 14 of the matrix, so a difference in another element does not show in
// the line.
void RecLoadProjection(const float* m)
{
    R().Log("projection " + Num(m[0]) + " " + Num(m[5]) + " " + Num(m[10]) + " " + Num(m[14]));
}
void RecTexCoord2(float x, float y)
{
    R().Log("uv " + Num(x) + " " + Num(y));
}
// Only the depth flag is logged; the camera is not part of the line.
void RecClearWithSkybox(int32_t clearDepth, vo::Vo2ZozObject* camera)
{
    R().Log("skybox " + std::to_string(clearDepth));
}
void RecMultiTexCoord2(int32_t unit, float x, float y)
{
    R().Log("uv" + std::to_string(unit) + " " + Num(x) + " " + Num(y));
}
void RecBegin(int32_t mode)
{
    R().Log("begin " + std::to_string(mode));
}
void RecEnd()
{
    R().Log("end");
}
void RecPush()
{
    R().Log("push");
}
void RecPop()
{
    R().Log("pop");
}
void RecOrtho()
{
    R().Log("ortho");
}
// The two flags are written without a space: clearing both depth and colour to black with zero
// alpha reads "clear 11 0 0 0 0".
void RecClear(int32_t depth, int32_t color, DorodEngine::Color_v* c, float)
{
    R().Log("clear " + std::to_string(depth) + std::to_string(color) + " " + Num(c->r) + " " + Num(c->g) + " " +
            Num(c->b) + " " + Num(c->a));
}

// Material
void RecCreateWithShader(vo::Vo2ZozObject* self, vo::Vo2ZozObject* shader)
{
    // A material with a real shader is created by the engine. BindMaterial needs a fake shader,
    // because it copies the shader's name.
    if (Fake(shader) == nullptr)
    {
        Orig<void (*)(vo::Vo2ZozObject*, vo::Vo2ZozObject*)>("DorodEngine.Material::Internal_CreateWithShader")(self,
                                                                                                             shader);
        return;
    }
    R().BindMaterial(self, shader);
}
vo::Vo2ZozObject* RecGetShader(vo::Vo2ZozObject* self)
{
    if (FakeNative* f = Fake(self))
        return f->shader;
    return Orig<vo::Vo2ZozObject* (*)(vo::Vo2ZozObject*)>("DorodEngine.Material::get_shader")(self);
}
void RecSetFloat(vo::Vo2ZozObject* self, int32_t id, float value)
{
    R().Log("float " + R().PropertyName(id) + " " + Num(value) + " " + NameOf(self));
}
void RecSetInt(vo::Vo2ZozObject* self, int32_t id, int32_t value)
{
    R().Log("int " + R().PropertyName(id) + " " + std::to_string(value) + " " + NameOf(self));
}
void RecSetTexture(vo::Vo2ZozObject* self, int32_t id, vo::Vo2ZozObject* texture)
{
    R().Log("tex " + R().PropertyName(id) + " " + NameOf(texture) + " " + NameOf(self));
}
void RecSetVector(vo::Vo2ZozObject* self, int32_t id, DorodEngine::Vector4_v* v)
{
    R().Log("vec " + R().PropertyName(id) + " " + Num(v->x) + " " + Num(v->y) + " " + Num(v->z) + " " + Num(v->w) +
            " " + NameOf(self));
}
void RecSetColor(vo::Vo2ZozObject* self, int32_t id, DorodEngine::Color_v* c)
{
    R().Log("color " + R().PropertyName(id) + " " + Num(c->r) + " " + Num(c->g) + " " + Num(c->b) + " " + Num(c->a) +
            " " + NameOf(self));
}
// The line carries only the names, and the sixteen values are kept in matrices under the property
// name. A later set of the same property replaces them, even when it comes from another material.
void RecSetMatrix(vo::Vo2ZozObject* self, int32_t id, const float* m)
{
    R().Log("matrix " + R().PropertyName(id) + " " + NameOf(self));
    R().matrices[R().PropertyName(id)] = std::vector<float>(m, m + 16);
}
int32_t RecPassCount(vo::Vo2ZozObject* self)
{
    // A material has as many passes as its fake shader was given, or 1 when the shader is no
    // longer known to the recorder. Effects that check the pass count before they run can be
    // tested this way.
    if (FakeNative* f = Fake(self))
        return Fake(f->shader) != nullptr ? Fake(f->shader)->passCount : 1;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.Material::get_passCount")(self);
}
// Reports success each time, so a caller that tests the result goes on to draw.
int32_t RecSetPass(vo::Vo2ZozObject* self, int32_t pass)
{
    R().Log("pass " + std::to_string(pass) + " " + NameOf(self));
    return 1;
}
// Registered for both enabling and disabling, so the line names the keyword but not which of the
// two happened.
void RecKeyword(vo::Vo2ZozObject* self, vo::Vo2ZozString* keyword)
{
    std::string text;
    for (int32_t i = 0; keyword != nullptr && i < keyword->length; ++i)
        text += static_cast<char>(keyword->chars[i]);
    R().Log("keyword " + text + " " + NameOf(self));
}

// Shader
int32_t RecIsSupported(vo::Vo2ZozObject* self)
{
    if (FakeNative* f = Fake(self))
        return f->supported ? 1 : 0;
    return Orig<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.Shader::get_isSupported")(self);
}
// Hands out the recorder's own ids instead of the engine's, so that the setters can turn an id
// back into its name with PropertyName.
int32_t RecPropertyToID(vo::Vo2ZozString* name)
{
    std::string text;
    for (int32_t i = 0; name != nullptr && i < name->length; ++i)
        text += static_cast<char>(name->chars[i]);
    return R().PropertyId(text);
}

// Object
void RecSetHideFlags(vo::Vo2ZozObject* self, int32_t flags)
{
    if (FakeNative* f = Fake(self))
    {
        f->hideFlags = flags;
        R().Log("hide " + f->name + " " + std::to_string(flags));
        return;
    }
    Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.Object::set_hideFlags")(self, flags);
}
// Fakes have no engine object behind them to ask, so the text is made from the recorded name.
vo::Vo2ZozString* RecToString(vo::Vo2ZozObject* self)
{
    if (FakeNative* f = Fake(self))
        return vo::StringNew(f->name.c_str());
    return Orig<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>("DorodEngine.Object::ToString")(self);
}
vo::Vo2ZozString* RecGetName(vo::Vo2ZozObject* self)
{
    if (FakeNative* f = Fake(self))
        return vo::StringNew(f->name.c_str());
    return Orig<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>("DorodEngine.Object::get_name")(self);
}
// Clearing m_CachedPtr cuts the wrapper off from its fake, so later lines that mention the object
// show "?" in place of its name. The fake itself stays in the recorder with destroyed set, and the
// delay t is not used for it.
void RecDestroy(vo::Vo2ZozObject* obj, float t)
{
    if (FakeNative* f = Fake(obj))
    {
        f->destroyed = true;
        R().Log("destroy " + f->name);
        static_cast<DorodEngine::Object_o*>(obj)->m_CachedPtr = nullptr;
        return;
    }
    Orig<void (*)(vo::Vo2ZozObject*, float)>("DorodEngine.Object::Destroy")(obj, t);
}
// Works like RecDestroy but logs "destroy-now", so a test can tell the two kinds of destruction
// apart.
void RecDestroyImmediate(vo::Vo2ZozObject* obj, int32_t allowAssets)
{
    if (FakeNative* f = Fake(obj))
    {
        f->destroyed = true;
        R().Log("destroy-now " + f->name);
        static_cast<DorodEngine::Object_o*>(obj)->m_CachedPtr = nullptr;
        return;
    }
    Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.Object::DestroyImmediate")(obj, allowAssets);
}

// SystemInfo
int32_t RecImageEffects()
{
    return R().supportsImageEffects ? 1 : 0;
}
// Unlike most of the capability getters here, this question is logged, so a test can check whether
// an effect asked at all.
int32_t RecCompute()
{
    R().Log("ask compute");
    return R().supportsComputeShaders ? 1 : 0;
}
int32_t RecMaxTextureSize()
{
    return R().maxTextureSize;
}
int32_t RecSupports3D()
{
    return R().supports3DTextures ? 1 : 0;
}
int32_t RecShaderLevel()
{
    return R().shaderLevel;
}
// Every format counts as supported unless the test has put it into unsupportedFormats.
int32_t RecSupportsFormat(int32_t format)
{
    R().Log("ask format " + std::to_string(format));
    return R().unsupportedFormats.count(format) != 0 ? 0 : 1;
}

// Compute buffers: named B1, B2, ... in the order they are made (their
// native pointer is that number).
int32_t g_RecBuffers = 0;
// Turns the number RecInitBuffer stored in m_Ptr back into a name. A zero pointer reads as
// "released", and a null buffer as "null".
std::string BufferName(vo::Vo2ZozObject* buffer)
{
    if (buffer == nullptr)
        return "null";
    const intptr_t ptr = static_cast<DorodEngine::ComputeBuffer_o*>(buffer)->m_Ptr;
    return ptr == 0 ? std::string("released") : "B" + std::to_string(ptr);
}
void RecInitBuffer(vo::Vo2ZozObject* buffer, int32_t count, int32_t stride, int32_t type)
{
    // The count rises before it is stored, so the first buffer is B1 and zero stays free to mean
    // released.
    static_cast<DorodEngine::ComputeBuffer_o*>(buffer)->m_Ptr = ++g_RecBuffers;
    R().Log("buffer " + BufferName(buffer) + " " + std::to_string(count) + "x" + std::to_string(stride) + " t" +
            std::to_string(type));
}
void RecSetBufferData(vo::Vo2ZozObject* buffer, vo::Vo2ZozArray* data, int32_t, int32_t, int32_t count,
                      int32_t elemSize)
{
    std::string line = "data " + BufferName(buffer);
    const auto* ints = reinterpret_cast<const int32_t*>(vo::ArrayData(data));
    // Values are listed only when the elements are 4 bytes wide, and they are printed as integers
    // whatever their real type. Other sizes leave just the buffer's name in the line. Printing
    // starts at the array's first element.
    for (int32_t i = 0; elemSize == 4 && i < count; ++i)
        line += " " + std::to_string(ints[i]);
    R().Log(line);
}
// Logs the name while m_Ptr still holds the number, and leaves the pointer as it is.
void RecDestroyBuffer(vo::Vo2ZozObject* buffer)
{
    R().Log("release-buffer " + BufferName(buffer));
}
void RecCopyCount(vo::Vo2ZozObject* src, vo::Vo2ZozObject* dst, int32_t offset)
{
    R().Log("count " + BufferName(src) + ">" + BufferName(dst) + " @" + std::to_string(offset));
}
void RecRandomWrite(int32_t index, vo::Vo2ZozObject* buffer, int32_t)
{
    R().Log("uav " + std::to_string(index) + " " + BufferName(buffer));
}
void RecClearRandomWrite()
{
    R().Log("uav-clear");
}
void RecDrawIndirect(int32_t topology, vo::Vo2ZozObject* buffer, int32_t offset)
{
    R().Log("draw-indirect " + std::to_string(topology) + " " + BufferName(buffer) + " @" + std::to_string(offset));
}
void RecSetBuffer(vo::Vo2ZozObject* self, int32_t id, vo::Vo2ZozObject* buffer)
{
    R().Log("buf " + R().PropertyName(id) + " " + BufferName(buffer) + " " + NameOf(self));
}

// Render textures made by script: the recorder's own, named A1, A2, ...
void RecCreateRenderTexture(vo::Vo2ZozObject* rt)
{
    // No size is known at this point; the setters below fill it into the adopted fake.
    R().AdoptMadeTarget(rt);
}
void RecRTSetWidth(vo::Vo2ZozObject* rt, int32_t width)
{
    if (FakeNative* f = Fake(rt))
        f->width = width;
    else
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.RenderTexture::Internal_SetWidth")(rt, width);
}
void RecRTSetHeight(vo::Vo2ZozObject* rt, int32_t height)
{
    if (FakeNative* f = Fake(rt))
        f->height = height;
    else
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.RenderTexture::Internal_SetHeight")(rt, height);
}
void RecRTSetDepth(vo::Vo2ZozObject* rt, int32_t depth)
{
    if (FakeNative* f = Fake(rt))
        f->depth = depth;
    else
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.RenderTexture::set_depth")(rt, depth);
}
// Setting the format also writes the "new" line, so the line shows whatever width, height and
// depth have been set by then, as in "new A1 256x128 d0 f2". Setting it again writes another line.
void RecRTSetFormat(vo::Vo2ZozObject* rt, int32_t format)
{
    if (FakeNative* f = Fake(rt))
    {
        f->format = format;
        R().Log("new " + f->name + " " + std::to_string(f->width) + "x" + std::to_string(f->height) + " d" +
                std::to_string(f->depth) + " f" + std::to_string(format));
    }
    else
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.RenderTexture::set_format")(rt, format);
}
// A fake ignores the setting without a log line, and a real target passes it on.
void RecRTSetSRGB(vo::Vo2ZozObject* rt, int32_t sRGB)
{
    if (Fake(rt) == nullptr)
        Orig<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.RenderTexture::Internal_SetSRGBReadWrite")(rt, sRGB);
}

// Pairs the full name of an internal call with its replacement.
struct RecEntry
{
    const char* name;
    void* fn;
};
// The cast drops the function's type, so nothing checks that a replacement has the signature its
// callers use. Compare the two by hand when adding an entry.
#define REC_ENTRY(name, fn) {name, reinterpret_cast<void*>(&fn)}
// Install and Uninstall both walk this table, so an entry added here is replaced and restored
// without further code. The names passed to Orig must match an entry letter for letter.
const RecEntry kRecEntries[] = {
    REC_ENTRY("DorodEngine.Graphics::Blit", RecBlit),
    REC_ENTRY("DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial", RecBlitMaterial),
    REC_ENTRY("DorodEngine.Graphics::Internal_BlitMultiTap", RecBlitMultiTap),
    REC_ENTRY("DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", RecGetTemporary),
    REC_ENTRY("DorodEngine.RenderTexture::ReleaseTemporary", RecReleaseTemporary),
    REC_ENTRY("DorodEngine.RenderTexture::INTERNAL_CALL_DiscardContents", RecDiscard),
    REC_ENTRY("DorodEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected", RecRestoreExpected),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_GetWidth", RecRTWidth),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_GetHeight", RecRTHeight),
    REC_ENTRY("DorodEngine.Texture::Internal_GetWidth", RecTexWidth),
    REC_ENTRY("DorodEngine.Texture::Internal_GetHeight", RecTexHeight),
    REC_ENTRY("DorodEngine.RenderTexture::get_format", RecRTFormat),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_CreateRenderTexture", RecCreateRenderTexture),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_SetWidth", RecRTSetWidth),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_SetHeight", RecRTSetHeight),
    REC_ENTRY("DorodEngine.RenderTexture::set_depth", RecRTSetDepth),
    REC_ENTRY("DorodEngine.RenderTexture::set_format", RecRTSetFormat),
    REC_ENTRY("DorodEngine.RenderTexture::Internal_SetSRGBReadWrite", RecRTSetSRGB),
    REC_ENTRY("DorodEngine.RenderTexture::set_active", RecSetActive),
    REC_ENTRY("DorodEngine.Texture::set_anisoLevel", RecAnisoLevel),
    REC_ENTRY("DorodEngine.Texture::set_filterMode", RecFilterMode),
    REC_ENTRY("DorodEngine.Texture::set_wrapMode", RecWrapMode),
    REC_ENTRY("DorodEngine.GL::Vertex3", RecVertex3),
    REC_ENTRY("DorodEngine.GL::TexCoord2", RecTexCoord2),
    REC_ENTRY("DorodEngine.GL::MultiTexCoord2", RecMultiTexCoord2),
    REC_ENTRY("DorodEngine.GL::ClearWithSkybox", RecClearWithSkybox),
    REC_ENTRY("DorodEngine.GL::BeginInternal", RecBegin),
    REC_ENTRY("DorodEngine.GL::End", RecEnd),
    REC_ENTRY("DorodEngine.GL::PushMatrix", RecPush),
    REC_ENTRY("DorodEngine.GL::PopMatrix", RecPop),
    REC_ENTRY("DorodEngine.GL::LoadOrtho", RecOrtho),
    REC_ENTRY("DorodEngine.GL::INTERNAL_CALL_Internal_Clear", RecClear),
    REC_ENTRY("DorodEngine.Material::Internal_CreateWithShader", RecCreateWithShader),
    REC_ENTRY("DorodEngine.Material::get_shader", RecGetShader),
    REC_ENTRY("DorodEngine.Material::SetFloatImpl", RecSetFloat),
    REC_ENTRY("DorodEngine.Material::SetIntImpl", RecSetInt),
    REC_ENTRY("DorodEngine.Material::SetTextureImpl", RecSetTexture),
    REC_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetVectorImpl", RecSetVector),
    REC_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetColorImpl", RecSetColor),
    REC_ENTRY("DorodEngine.Material::INTERNAL_CALL_SetMatrixImpl", RecSetMatrix),
    REC_ENTRY("DorodEngine.Material::get_passCount", RecPassCount),
    REC_ENTRY("DorodEngine.Material::SetPass", RecSetPass),
    REC_ENTRY("DorodEngine.Material::EnableKeyword", RecKeyword),
    REC_ENTRY("DorodEngine.Material::DisableKeyword", RecKeyword),
    REC_ENTRY("DorodEngine.Shader::get_isSupported", RecIsSupported),
    REC_ENTRY("DorodEngine.Shader::PropertyToID", RecPropertyToID),
    REC_ENTRY("DorodEngine.Object::set_hideFlags", RecSetHideFlags),
    REC_ENTRY("DorodEngine.Object::ToString", RecToString),
    REC_ENTRY("DorodEngine.Object::get_name", RecGetName),
    REC_ENTRY("DorodEngine.Object::Destroy", RecDestroy),
    REC_ENTRY("DorodEngine.Object::DestroyImmediate", RecDestroyImmediate),
    REC_ENTRY("DorodEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", RecDrawMeshNow),
    REC_ENTRY("DorodEngine.Texture::INTERNAL_get_texelSize", RecTexelSize),
    REC_ENTRY("DorodEngine.RenderSettings::get_fogMode", RecFogMode),
    REC_ENTRY("DorodEngine.RenderSettings::get_fogDensity", RecFogDensity),
    REC_ENTRY("DorodEngine.RenderSettings::get_fogStartDistance", RecFogStart),
    REC_ENTRY("DorodEngine.RenderSettings::get_fogEndDistance", RecFogEnd),
    REC_ENTRY("DorodEngine.GL::LoadIdentity", RecLoadIdentity),
    REC_ENTRY("DorodEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", RecLoadProjection),
    REC_ENTRY("DorodEngine.ComputeBuffer::InitBuffer", RecInitBuffer),
    REC_ENTRY("DorodEngine.ComputeBuffer::InternalSetData", RecSetBufferData),
    REC_ENTRY("DorodEngine.ComputeBuffer::DestroyBuffer", RecDestroyBuffer),
    REC_ENTRY("DorodEngine.ComputeBuffer::CopyCount", RecCopyCount),
    REC_ENTRY("DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer", RecRandomWrite),
    REC_ENTRY("DorodEngine.Graphics::ClearRandomWriteTargets", RecClearRandomWrite),
    REC_ENTRY("DorodEngine.Graphics::DrawProceduralIndirect", RecDrawIndirect),
    REC_ENTRY("DorodEngine.Material::SetBufferImpl", RecSetBuffer),
    REC_ENTRY("DorodEngine.SystemInfo::get_supportsImageEffects", RecImageEffects),
    REC_ENTRY("DorodEngine.SystemInfo::get_supportsComputeShaders", RecCompute),
    REC_ENTRY("DorodEngine.SystemInfo::get_graphicsShaderLevel", RecShaderLevel),
    REC_ENTRY("DorodEngine.SystemInfo::get_supports3DTextures", RecSupports3D),
    REC_ENTRY("DorodEngine.SystemInfo::get_maxTextureSize", RecMaxTextureSize),
    REC_ENTRY("DorodEngine.SystemInfo::SupportsRenderTextureFormat", RecSupportsFormat),
};
#undef REC_ENTRY
} // namespace

EffectRecorder* EffectRecorder::Current()
{
    return g_Recorder;
}

// Must be paired with Uninstall before another recorder is installed, since g_Recorder and the
// registered calls are shared by the whole process. Buffer numbers start again at 1, so names
// repeat from test to test.
void EffectRecorder::Install()
{
    g_Recorder = this;
    g_RecBuffers = 0;
    for (const RecEntry& e : kRecEntries)
    {
        // The original is looked up before the replacement is registered under the same name, as
        // afterwards the name belongs to the replacement.
        m_Originals[e.name] = vo::ResolveInternalCall(e.name);
        vo::RegisterInternalCall(e.name, e.fn);
    }
}

// Puts the engine's functions back first, then unbinds and lets go of the wrappers. Clearing
// g_Recorder comes last, after which R may no longer be used.
void EffectRecorder::Uninstall()
{
    for (const RecEntry& e : kRecEntries)
        vo::RegisterInternalCall(e.name, m_Originals[e.name]);
    // The wrappers outlive the recorder in the collector: unbind them first.
    for (uint32_t h : m_Handles)
    {
        // The target is tested because a handle may give back null. Clearing the pointer keeps a
        // surviving wrapper from pointing into the recorder's own storage.
        if (auto* o = static_cast<DorodEngine::Object_o*>(vo::GCHandleGetTarget(h)))
            o->m_CachedPtr = nullptr;
        vo::GCHandleFree(h);
    }
    m_Handles.clear();
    g_Recorder = nullptr;
}

// Returns null for a name that is not in the table or before Install has run.
void* EffectRecorder::Original(const char* name) const
{
    auto it = m_Originals.find(name);
    return it != m_Originals.end() ? it->second : nullptr;
}

// The wrapper stores the address of the element in m_Natives, so that container must not move its
// elements when it grows. The strong handle keeps the wrapper from being collected until Uninstall
// frees it.
vo::Vo2ZozObject* EffectRecorder::NewObject(vo::ClassInfo* klass, FakeNative native)
{
    m_Natives.push_back(std::move(native));
    auto* object = static_cast<DorodEngine::Object_o*>(vo::ObjectNewChecked(klass));
    object->m_CachedPtr = &m_Natives.back();
    m_Handles.push_back(vo::GCHandleNew(object, vo::kGCHandleKindStrong));
    return object;
}

// Names run T1, T2 and so on in the order of the requests, and a released target is not reused, so
// each request gives a new name. The depth appears in the log line but is not stored in the fake.
vo::Vo2ZozObject* EffectRecorder::NewTemporary(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    FakeNative n;
    n.kind = FakeNative::kTemporary;
    n.name = "T" + std::to_string(++m_Temporaries);
    n.width = width;
    n.height = height;
    n.format = format;
    Log("take " + n.name + " " + std::to_string(width) + "x" + std::to_string(height) + " d" + std::to_string(depth) +
        " f" + std::to_string(format));
    return NewObject(DorodEngine::RenderTexture_o::vo_Class(), std::move(n));
}

// Binds a fake to a wrapper the script has already made, where NewObject makes the wrapper too.
// The names A1, A2 and so on keep these apart from the temporary targets.
void EffectRecorder::AdoptMadeTarget(vo::Vo2ZozObject* rt)
{
    m_Natives.push_back(FakeNative{});
    FakeNative& n = m_Natives.back();
    n.name = "A" + std::to_string(++m_MadeTargets);
    static_cast<DorodEngine::Object_o*>(rt)->m_CachedPtr = &n;
    m_Handles.push_back(vo::GCHandleNew(rt, vo::kGCHandleKindStrong));
}

// Makes a named target for a test to pass in as source or destination. It writes no log line, so
// the log starts with what the effect does.
DorodEngine::RenderTexture_o* EffectRecorder::Target(const char* name, int32_t width, int32_t height, int32_t format)
{
    FakeNative n;
    n.name = name;
    n.width = width;
    n.height = height;
    n.format = format;
    return static_cast<DorodEngine::RenderTexture_o*>(NewObject(DorodEngine::RenderTexture_o::vo_Class(), n));
}

DorodEngine::Texture_o* EffectRecorder::Texture(const char* name, int32_t width, int32_t height)
{
    FakeNative n;
    n.kind = FakeNative::kTexture;
    n.name = name;
    n.width = width;
    n.height = height;
    return static_cast<DorodEngine::Texture_o*>(NewObject(DorodEngine::Texture_o::vo_Class(), n));
}

// Differs from Texture only in the managed class, for fields and parameters that take a Texture2D.
DorodEngine::Texture2D_o* EffectRecorder::Texture2D(const char* name, int32_t width, int32_t height)
{
    FakeNative n;
    n.kind = FakeNative::kTexture;
    n.name = name;
    n.width = width;
    n.height = height;
    return static_cast<DorodEngine::Texture2D_o*>(NewObject(DorodEngine::Texture2D_o::vo_Class(), n));
}

// The supported flag answers get_isSupported, and passCount is read through each material bound to
// this shader.
DorodEngine::Shader_o* EffectRecorder::Shader(const char* name, bool supported, int32_t passCount)
{
    FakeNative n;
    n.kind = FakeNative::kShader;
    n.name = name;
    n.supported = supported;
    n.passCount = passCount;
    return static_cast<DorodEngine::Shader_o*>(NewObject(DorodEngine::Shader_o::vo_Class(), n));
}

// The shader must be one of the recorder's, because its fake is used without a null test. The
// material takes the shader's name, so two materials made from one shader look the same in the
// log. The name is copied, and so still reads right after the shader is destroyed.
void EffectRecorder::BindMaterial(vo::Vo2ZozObject* material, vo::Vo2ZozObject* shader)
{
    ++m_MaterialsMade;
    m_Natives.push_back(FakeNative{});
    FakeNative& n = m_Natives.back();
    n.kind = FakeNative::kMaterial;
    n.name = Native(shader)->name;
    n.shader = shader;
    static_cast<DorodEngine::Object_o*>(material)->m_CachedPtr = &n;
    m_Handles.push_back(vo::GCHandleNew(material, vo::kGCHandleKindStrong));
    Log("material " + n.name);
}

// Compares addresses only and never reads through m_CachedPtr, so it also works on a wrapper whose
// pointer belongs to the engine. A null pointer matches no element, which is why destroyed objects
// are not found.
FakeNative* EffectRecorder::Native(vo::Vo2ZozObject* object) const
{
    if (object == nullptr)
        return nullptr;
    void* p = static_cast<DorodEngine::Object_o*>(object)->m_CachedPtr;
    for (const FakeNative& n : m_Natives)
        if (&n == p)
            return const_cast<FakeNative*>(&n);
    return nullptr;
}

std::string EffectRecorder::Name(vo::Vo2ZozObject* object) const
{
    if (object == nullptr)
        return "null";
    if (FakeNative* f = Native(object))
        return f->name;
    return "?";
}

// A name keeps its id for the life of the recorder. New ids count up from the number of names
// known so far: the first is 70000 and the second 70001, and since no name is removed here, none
// is given twice.
int32_t EffectRecorder::PropertyId(const std::string& name)
{
    auto it = m_PropertyIds.find(name);
    if (it != m_PropertyIds.end())
        return it->second;
    const int32_t id = 70000 + static_cast<int32_t>(m_PropertyIds.size());
    m_PropertyIds[name] = id;
    return id;
}

// Searches by value, as the map is keyed by name. An id the recorder did not hand out is shown as
// its number, such as "#12".
std::string EffectRecorder::PropertyName(int32_t id) const
{
    for (const auto& [name, value] : m_PropertyIds)
        if (value == id)
            return name;
    return "#" + std::to_string(id);
}

// Joins the lines with "; " between them, so two calls give "push; ortho" and an empty log gives
// an empty string.
std::string EffectRecorder::Joined() const
{
    std::string out;
    for (const std::string& line : m_Calls)
        out += (out.empty() ? "" : "; ") + line;
    return out;
}

// Keeps the lines that start with one of the prefixes, in log order. A prefix need not end at a
// word: "release" also picks up "release!" and "release-buffer" lines, while "release " with a
// space leaves them out.
std::vector<std::string> EffectRecorder::Only(std::initializer_list<const char*> prefixes) const
{
    std::vector<std::string> out;
    for (const std::string& line : m_Calls)
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0)
            {
                out.push_back(line);
                // Stops at the first match, so a line that fits two prefixes is listed once.
                break;
            }
    return out;
}

// Counts the temporary targets taken and not yet released. A result of 0 after an effect has run
// means that it gave back each one it took.
int EffectRecorder::LiveTemporaries() const
{
    int live = 0;
    for (const FakeNative& n : m_Natives)
        if (n.kind == FakeNative::kTemporary && !n.released)
            ++live;
    return live;
}
} // namespace effecttest
