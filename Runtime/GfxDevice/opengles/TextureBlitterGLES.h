// The back end's built-in copy program: draws a texture into the bound
// framebuffer with one triangle that covers the viewport, through a GLSL
// program whose version line and defines follow the context level. Calls go
// through the current call wrapper (GetCurrentCallWrapperGLES).
//
// Textures are given as GL names with their targets until the back end's
// texture records exist. GL thread only.
#pragma once

#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

#include <cstdint>

class GfxDevice;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

class TextureBlitterGLES
{
public:
    TextureBlitterGLES() = default;
    TextureBlitterGLES(const TextureBlitterGLES&) = delete;
    TextureBlitterGLES& operator=(const TextureBlitterGLES&) = delete;

    // Builds the program, its buffers and the state objects it draws with
    // (from device); the first call that makes a program fixes both
    // choices, later calls only answer. False, with the driver's compile or
    // link log reported, when the program does not compile or link (nothing
    // is kept, so a later call tries again), or without a call wrapper.
    bool Init(GfxDevice& device, bool keepAlpha, bool linearToSRGB);
    // Draws texture (a GL name of target) with uvOffsetAndScale (offset x, y,
    // scale x, y) into the viewport. Nothing without a program.
    void Blit(GfxDevice& device, GLuint texture, GLenum target, const float uvOffsetAndScale[4]);
    void BlitFull(GfxDevice& device, GLuint texture, GLenum target);
    // Draws the source region (x, y, width, height of a sourceWidth x
    // sourceHeight texture) into destination: the viewport becomes the
    // destination and scissor is off for the draw; both are restored after.
    void BlitRegion(GfxDevice& device, int sourceWidth, int sourceHeight, GLuint texture, GLenum target, int x, int y,
                    int width, int height, const RectInt& destination);
    void Destroy();

    // The four floats BlitRegion draws with; a zero source size gives zeros
    // for its axis.
    static void RegionOffsetAndScale(int sourceWidth, int sourceHeight, int x, int y, int width, int height,
                                     float out[4]);
    // The vertex and fragment sources at a context level.
    static void BuildSources(int level, bool keepAlpha, bool linearToSRGB, core::string& vertex,
                             core::string& fragment);

    GLuint GetProgram() const { return m_Program; }
    GLint GetTexLocation() const { return m_TexLocation; }
    GLint GetOffsetAndScaleLocation() const { return m_OffsetAndScaleLocation; }

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TexLocation = -1;
    GLint m_OffsetAndScaleLocation = -1;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
};
