// What the program and blitter tests of the OpenGL ES back end share, and
// the device tests after them: a fixture with an initialised call wrapper
// (a device binding record handed over and the state cache reset, so the
// skip rules hold; the capability record is put back after each test) and
// a small RGBA8 framebuffer to read back, a null device whose viewport
// and scissor reach GL, and the hand-written GLSL ES 3.00 programs in the
// back end's conventions (one text, the stages in "#ifdef VERTEX" /
// "#ifdef FRAGMENT" / "#ifdef GEOMETRY" blocks, the common text outside).
#pragma once

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The fixture programs.
extern const char* const kColouredQuadGLSL;    // in_POSITION0, in_COLOR0; the two built-in matrices
extern const char* const kTexturedQuadGLSL;    // in_POSITION0, in_TEXCOORD0; _MainTex, _MainTex_ST, _Color
extern const char* const kUniformBlockGLSL;    // block PerMaterial (std140, with a mat3) and block DorodInstancingArray
extern const char* const kMatrixArrayGLSL;     // mat4 array, mat3, mat2, hlslcc_mtx4x4 array of two, vec4[20], hlslcc_zcmp shadow sampler
extern const char* const kSyntaxErrorGLSL;     // the fragment stage does not compile
extern const char* const kVaryingMismatchGLSL; // the stages disagree on a varying's type
extern const char* const kSixteenAttributesGLSL; // sixteen table attribute names, two per channel
extern const char* const kGeometryBlockGLSL;   // a geometry stage over triangles
extern const char* const kTessellationGLSL;    // (ES 3.20) hull and domain stages; names clip distance mask 5 in a comment
extern const char* const kStorageAndImageGLSL; // (ES 3.10) storage block "data", its counter, a lone counter, an image

// A null device whose viewport and scissor calls also reach GL.
class ViewportDeviceGLES : public GfxDeviceNull
{
public:
    explicit ViewportDeviceGLES(const GraphicsCaps& caps) : GfxDeviceNull(&caps) {}
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

class ProgramTestGLES : public GLESTestContext
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The level the wrapper is initialised at (2, ES 3.0).
    virtual int Level() const { return kContextLevelES30; }

    // ResetDeviceStateAll of the device record, then culling off: GL and the
    // mirror agree again (after GL calls made behind the wrapper).
    void ResetState();
    // A width x height RGBA8 framebuffer bound for drawing, with its viewport.
    void MakeTarget(int width, int height);
    // RGBA bytes of the bound framebuffer, bottom row first.
    std::vector<uint8_t> ReadPixels() const;
    // A 2D RGBA8 texture of width x height texels, point sampled, clamped.
    GLuint MakeTexture(int width, int height, const uint8_t* texels, GLenum filter = GL_NEAREST);

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    std::unique_ptr<CallWrapperGLES> m_Api;
    // Handed to m_Api as the device's binding record.
    std::unique_ptr<DeviceBindingsGLES> m_Bindings;
    std::unique_ptr<ViewportDeviceGLES> m_Device;
    GLuint m_Framebuffer = 0;
    GLuint m_Renderbuffer = 0;
    std::vector<GLuint> m_Textures;
    int m_Width = 0;
    int m_Height = 0;
};

// The console lines printed while it lives.
class ConsoleCaptureGLES
{
public:
    ConsoleCaptureGLES();
    ~ConsoleCaptureGLES();
    ConsoleCaptureGLES(const ConsoleCaptureGLES&) = delete;
    ConsoleCaptureGLES& operator=(const ConsoleCaptureGLES&) = delete;
    bool Contains(const std::string& fragment) const;
    std::vector<std::string> lines;
};
