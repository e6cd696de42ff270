/*
 * Copies a texture to the viewport with a small GLSL program that is assembled from format strings
 * for the context level. Init has to succeed first: it compiles and links the sources from
 * BuildSources and creates the buffers and state objects that Blit binds. BlitFull and BlitRegion
 * work out an offset and scale and end in Blit. Blit leaves its program, texture and state objects
 * set on return; BlitRegion restores the viewport and scissor and nothing else.
 */
#include "Runtime/GfxDevice/opengles/TextureBlitterGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// x, y, u, v of the one triangle that covers the viewport.
const float kBlitTriangleGLES[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kBlitIndicesGLES[3] = {0, 1, 2};
const GLuint kNoNameBlitGLES = 0xFFFFFFFFu;

const char* const kBlitDefinesES20 = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT "
                                     "varying\n#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char* const kBlitDefines = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define "
                                 "DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define "
                                 "SAMPLE_TEXTURE_2D texture\n";
// A vertex carries its position in xy and its texture coordinate in zw. The triangle runs to 3 in
// position and to 2 in uv, so the viewport's top right corner (1, 1) gets uv (1, 1) and the rest
// is clipped away.
const char* const kBlitVertexFormat =
    "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 "
    "texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * "
    "uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
// The four slots take, in order, the version line, the defines, an optional helper function and
// the output expression. The version must stay first, as GLSL allows no statement before it.
const char* const kBlitFragmentFormat =
    "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    "
    "DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, "
    "texCoord);\n    FRAG_COLOR = %s;\n}\n";
// step gives 0 below 0.00313 and 1 from there on, so mix picks the straight segment for dark
// values and the power curve above: 0.001 becomes 0.0129, 0.5 about 0.735.
const char* const kBlitLinearToSRGB = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) "
                                      "* 1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n";

// Puts the viewport and scissor back however BlitRegion leaves.
class BlitRegionRestoreGLES
{
public:
    explicit BlitRegionRestoreGLES(GfxDevice& device)
        : m_Device(device), m_ScissorEnabled(device.IsScissorEnabled()), m_Scissor(device.GetScissorRect()),
          m_Viewport(device.GetViewport())
    {
    }
    ~BlitRegionRestoreGLES()
    {
        // Nothing is done for a scissor that was off, because BlitRegion has switched it off
        // already.
        m_Device.SetViewport(m_Viewport);
        if (m_ScissorEnabled)
            m_Device.SetScissorRect(m_Scissor);
    }
    BlitRegionRestoreGLES(const BlitRegionRestoreGLES&) = delete;
    BlitRegionRestoreGLES& operator=(const BlitRegionRestoreGLES&) = delete;

private:
    GfxDevice& m_Device;
    bool m_ScissorEnabled;
    RectInt m_Scissor;
    RectInt m_Viewport;
};
} // namespace

void TextureBlitterGLES::BuildSources(int level, bool keepAlpha, bool linearToSRGB, core::string& vertex,
                                      core::string& fragment)
{
    // Stays empty on ES 2.0, where a shader without a version line is read as GLSL ES 1.00, the
    // language of the attribute and varying defines.
    const char* version = "";
    if (level >= kContextLevelES30 && level <= kContextLevelES31AEP)
        version = "#version 300 es";
    else if (IsContextLevelDesktop(level))
        version = "#version 150";
    const char* defines = level == kContextLevelES20 ? kBlitDefinesES20 : kBlitDefines;
    const char* output;
    if (linearToSRGB)
        output = keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)";
    else
        output = keepAlpha ? "c" : "vec4(c.rgb, 1.0)";
    vertex = Format(kBlitVertexFormat, version, defines);
    fragment = Format(kBlitFragmentFormat, version, defines, linearToSRGB ? kBlitLinearToSRGB : "", output);
}

bool TextureBlitterGLES::Init(GfxDevice& device, bool keepAlpha, bool linearToSRGB)
{
    if (m_Program != 0)
        return true;
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (api == nullptr)
    {
        LogString("TextureBlitterGLES: no GL call wrapper is current; the blitter is not created.", __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }
    core::string vertexSource, fragmentSource;
    BuildSources(api->GetLevel(), keepAlpha, linearToSRGB, vertexSource, fragmentSource);
    GLuint vertex = api->CompileShader(0, vertexSource.c_str());
    GLuint fragment = api->CompileShader(4, fragmentSource.c_str());
    // Both are checked so that each failure reports its own log.
    const bool vertexCompiled = api->CheckShaderCompiled(vertex);
    const bool fragmentCompiled = api->CheckShaderCompiled(fragment);
    if (!vertexCompiled || !fragmentCompiled)
    {
        api->DeleteShader(vertex);
        api->DeleteShader(fragment);
        LogString("TextureBlitterGLES: the blit program does not compile.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    GLuint program = api->CreateProgram(vertex, 0, 0, 0, fragment);
    // A bound location takes effect at the next link, so this has to precede LinkProgram; Blit
    // feeds attribute 0 without asking for the location.
    api->gl.glBindAttribLocation(program, 0, "vertex");
    api->LinkProgram(program);
    // A linked program keeps its code, so the shader objects are no longer needed, whether or not
    // the link succeeded.
    api->DeleteShader(vertex);
    api->DeleteShader(fragment);
    if (!api->CheckProgramLinked(program))
    {
        LogString("TextureBlitterGLES: the blit program does not link.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_Program = program;
    m_TexLocation = api->gl.glGetUniformLocation(program, "tex");
    m_OffsetAndScaleLocation = api->gl.glGetUniformLocation(program, "uvOffsetAndScale");

    m_VertexBuffer = api->CreateBufferObject(kBufferTargetArray, sizeof(kBlitTriangleGLES), kBlitTriangleGLES,
                                            GL_STATIC_DRAW);
    m_IndexBuffer = api->CreateBufferObject(kBufferTargetElementArray, sizeof(kBlitIndicesGLES),
                                           kBlitIndicesGLES, GL_STATIC_DRAW);

    // A copy must overwrite the target whatever was drawn before: depth is not written, and no
    // culling means the triangle's winding does not matter.
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    m_DepthState = device.CreateDepthState(depth);
    GfxStencilState stencil;
    m_StencilState = device.CreateStencilState(stencil);
    GfxBlendState blend;
    m_BlendState = device.CreateBlendState(blend);
    GfxRasterState raster;
    raster.cullMode = 0;
    raster.depthClip = 1;
    m_RasterState = device.CreateRasterState(raster);
    return true;
}

void TextureBlitterGLES::Blit(GfxDevice& device, GLuint texture, GLenum target, const float uvOffsetAndScale[4])
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (m_Program == 0 || m_Program == kNoNameBlitGLES || api == nullptr)
        return;
    // The program is bound first because the glUniform calls below act on the program in use.
    BindProgramAndStageGLES(*api, m_Program, false, 0, 0);
    api->EnableVertexAttribute(0, m_VertexBuffer, kVertexFormatFloat, 4, 0, 0);
    api->BindIndexBuffer(m_IndexBuffer);
    // Sampler key 0xFFFFFFFF: the texture's own sampling state (sampler 0).
    BindTextureAndSamplerGLES(*api, texture, target, 0, 0xFFFFFFFFu);
    api->gl.glUniform1i(m_TexLocation, 0);
    api->gl.glUniform4fv(m_OffsetAndScaleLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    api->DrawElements(0, 0, 3, 0, 1);
    // Unbinds the blitter's index buffer, so that a later indexed draw does not pick it up.
    api->BindIndexBuffer(0);
}

void TextureBlitterGLES::BlitFull(GfxDevice& device, GLuint texture, GLenum target)
{
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Blit(device, texture, target, full);
}

void TextureBlitterGLES::RegionOffsetAndScale(int sourceWidth, int sourceHeight, int x, int y, int width, int height,
                                              float out[4])
{
    // For a 256 x 128 source and the region (64, 32, 128, 64) the result is 0.25, 0.25, 0.5, 0.5,
    // so uv runs from 0.25 to 0.75 on both axes.
    const float w = float(sourceWidth);
    const float h = float(sourceHeight);
    out[0] = sourceWidth != 0 ? float(x) / w : 0.0f;
    out[1] = sourceHeight != 0 ? float(y) / h : 0.0f;
    out[2] = sourceWidth != 0 ? float(width) / w : 0.0f;
    out[3] = sourceHeight != 0 ? float(height) / h : 0.0f;
}

void TextureBlitterGLES::BlitRegion(GfxDevice& device, int sourceWidth, int sourceHeight, GLuint texture,
                                    GLenum target, int x, int y, int width, int height, const RectInt& destination)
{
    float offsetAndScale[4];
    RegionOffsetAndScale(sourceWidth, sourceHeight, x, y, width, height, offsetAndScale);
    // Has to be constructed before the viewport changes, as it records the current one; its
    // destructor runs after the draw.
    BlitRegionRestoreGLES restore(device);
    device.SetViewport(destination);
    device.DisableScissor();
    Blit(device, texture, target, offsetAndScale);
}

void TextureBlitterGLES::Destroy()
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (api != nullptr)
    {
        if (m_Program != 0)
            api->DeleteProgram(m_Program);
        api->DeleteBufferObject(m_VertexBuffer);
        api->DeleteBufferObject(m_IndexBuffer);
    }
    // Cleared even when no wrapper is current. A zero program makes Blit do nothing and lets Init
    // build anew, with other alpha and sRGB choices if wanted. The state objects are just
    // forgotten here.
    m_Program = 0;
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_TexLocation = -1;
    m_OffsetAndScaleLocation = -1;
    m_DepthState = nullptr;
    m_StencilState = nullptr;
    m_BlendState = nullptr;
    m_RasterState = nullptr;
}
