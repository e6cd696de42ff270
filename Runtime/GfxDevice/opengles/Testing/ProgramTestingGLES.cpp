/*
 * Gives GL tests their shader texts, a prepared context, a target to draw into and a way to read
 * the result. ProgramTestGLES::SetUp builds the wrapper, its binding record and a null device;
 * TearDown takes them apart while the context still exists. MakeTarget, MakeTexture and ReadPixels
 * call GL directly, so the wrapper's mirror does not see what they do, and ResetState brings the
 * two back into step. ConsoleCaptureGLES is separate and gathers log lines through one file-wide
 * pointer.
 */
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>

// Both matrices arrive as four vec4 columns: a coordinate scales its column and the sum is the
// product. With unit axes and column 3 at (2, 0, 0, 1), the point (1, 1, 0, 1) becomes (3, 1, 0,
// 1).
const char* const kColouredQuadGLSL = R"(#version 300 es

#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
out mediump vec4 vs_COLOR0;
void main()
{
    vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.y
        + hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.w;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[0] * world.x + hlslcc_mtx4x4dorod_MatrixVP[1] * world.y
        + hlslcc_mtx4x4dorod_MatrixVP[2] * world.z + hlslcc_mtx4x4dorod_MatrixVP[3] * world.w;
    vs_COLOR0 = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#endif
)";

// Positions are clip coordinates already, so no matrix has to be set. With _MainTex_ST at (0.5,
// 0.5, 0.25, 0) the corner (1, 1) samples at (0.75, 0.5).
const char* const kTexturedQuadGLSL = R"(#version 300 es

#ifdef VERTEX
uniform vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = texture(_MainTex, vs_TEXCOORD0) * _Color;
}
#endif
)";

// Under std140 _Tint lies at byte 0, _Scale at 16, _Mode at 20 and _Basis at 32, with 16 bytes for
// a column, so the block ends at 80. Draw at most four instances, the length of _InstanceColor.
const char* const kUniformBlockGLSL = R"(#version 300 es

layout(std140) uniform PerMaterial {
    vec4 _Tint;
    float _Scale;
    int _Mode;
    mat3 _Basis;
};
layout(std140) uniform DorodInstancingArray {
    vec4 _InstanceColor[4];
};
#ifdef VERTEX
in highp vec4 in_POSITION0;
flat out int vs_INSTANCE;
void main()
{
    gl_Position = vec4(_Basis * in_POSITION0.xyz, 1.0) * _Scale;
    vs_INSTANCE = gl_InstanceID;
}
#endif
#ifdef FRAGMENT
flat in int vs_INSTANCE;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = _Tint * _InstanceColor[vs_INSTANCE] * float(_Mode);
}
#endif
)";

// The last element of each array has to stay in use: a linker may report an array only up to the
// highest element read, so without hlslcc_mtx4x4_Pair[7] its size could come back below 8.
const char* const kMatrixArrayGLSL = R"(#version 300 es

#ifdef VERTEX
uniform mat4 _Bones[3];
uniform mat3 _Normal3;
uniform mat2 _Rotation2;
uniform vec4 hlslcc_mtx4x4_Pair[8];
uniform vec4 _Lights[20];
in highp vec4 in_POSITION0;
void main()
{
    vec4 p = _Bones[0] * in_POSITION0 + _Bones[1] * in_POSITION0 + _Bones[2] * in_POSITION0;
    p.xyz += _Normal3 * in_POSITION0.xyz;
    p.xy += _Rotation2 * in_POSITION0.xy;
    for (int i = 0; i < 20; ++i)
        p += _Lights[i];
    gl_Position = p + hlslcc_mtx4x4_Pair[0] + hlslcc_mtx4x4_Pair[7];
}
#endif
#ifdef FRAGMENT
uniform mediump sampler2DShadow hlslcc_zcmp_ShadowMap;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(texture(hlslcc_zcmp_ShadowMap, vec3(0.5, 0.5, 0.5)));
}
#endif
)";

const char* const kSyntaxErrorGLSL = R"(#version 300 es

#ifdef VERTEX
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = in_POSITION0;
}
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0) +;
}
#endif
)";

// Either stage compiles alone, as vec2 and vec3 are both legal there; the clash appears at link
// time, which tells link failures from compile failures.
const char* const kVaryingMismatchGLSL = R"(#version 300 es

#ifdef VERTEX
in highp vec4 in_POSITION0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = in_POSITION0;
    vs_TEXCOORD0 = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vs_TEXCOORD0, 1.0);
}
#endif
)";

// Every input feeds an output, because a linker may drop unused attributes, which then have no
// location. ES 3.0 guarantees no more than sixteen attributes.
const char* const kSixteenAttributesGLSL = R"(#version 300 es

#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 in_POSITION0;
in highp vec3 _glesNormal;
in highp vec3 in_NORMAL0;
in mediump vec4 _glesColor;
in mediump vec4 in_COLOR0;
in highp vec4 _glesMultiTexCoord0;
in highp vec4 in_TEXCOORD0;
in highp vec4 _glesMultiTexCoord1;
in highp vec4 in_TEXCOORD1;
in highp vec4 _glesMultiTexCoord2;
in highp vec4 in_TEXCOORD2;
in highp vec4 _glesMultiTexCoord3;
in highp vec4 in_TEXCOORD3;
in highp vec4 _glesTANGENT;
in highp vec4 in_TANGENT0;
out mediump vec4 vs_COLOR0;
void main()
{
    gl_Position = _glesVertex + in_POSITION0;
    vs_COLOR0 = vec4(_glesNormal + in_NORMAL0, 1.0) + _glesColor + in_COLOR0 + _glesMultiTexCoord0 + in_TEXCOORD0
        + _glesMultiTexCoord1 + in_TEXCOORD1 + _glesMultiTexCoord2 + in_TEXCOORD2 + _glesMultiTexCoord3
        + in_TEXCOORD3 + _glesTANGENT + in_TANGENT0;
}
#endif
#ifdef FRAGMENT
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#endif
)";

const char* const kGeometryBlockGLSL = R"(#version 320 es

#ifdef VERTEX
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = in_POSITION0;
}
#endif
#ifdef GEOMETRY
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main()
{
    for (int i = 0; i < 3; ++i)
    {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0);
}
#endif
)";

// The counters share binding 0, lonely_counter at byte 0 and data_counter at byte 4. An increment
// returns the value before it, so from a zeroed counter the first fragment writes values[0].
const char* const kStorageAndImageGLSL = R"(#version 310 es

#ifdef VERTEX
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std430, binding = 1) buffer data {
    uint values[];
};
layout(binding = 0, offset = 4) uniform atomic_uint data_counter;
layout(binding = 0, offset = 0) uniform atomic_uint lonely_counter;
layout(binding = 3, rgba8) uniform writeonly highp image2D _Output;
layout(location = 0) out vec4 SV_Target0;
void main()
{
    uint i = atomicCounterIncrement(data_counter);
    atomicCounterIncrement(lonely_counter);
    values[i] = 1u;
    imageStore(_Output, ivec2(0), vec4(1.0));
    SV_Target0 = vec4(1.0);
}
#endif
)";

// Levels of 1 leave the patch a single triangle, and the domain stage weighs its corners by
// gl_TessCoord, so the shape drawn equals the input.
const char* const kTessellationGLSL = R"(#version 320 es
// HLSLcc_ClipDistances_5
#ifdef VERTEX
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = in_POSITION0;
}
#endif
#ifdef HULL
layout(vertices = 3) out;
void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelInner[0] = 1.0;
    gl_TessLevelOuter[0] = 1.0;
    gl_TessLevelOuter[1] = 1.0;
    gl_TessLevelOuter[2] = 1.0;
}
#endif
#ifdef DOMAIN
layout(triangles) in;
void main()
{
    gl_Position = gl_in[0].gl_Position * gl_TessCoord.x + gl_in[1].gl_Position * gl_TessCoord.y
        + gl_in[2].gl_Position * gl_TessCoord.z;
}
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0);
}
#endif
)";

void ViewportDeviceGLES::SetViewport(const RectInt& rect)
{
    GfxDeviceNull::SetViewport(rect);
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void ViewportDeviceGLES::SetScissorRect(const RectInt& rect)
{
    GfxDeviceNull::SetScissorRect(rect);
    // glScissor sets the box but does not turn the test on.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void ViewportDeviceGLES::DisableScissor()
{
    GfxDeviceNull::DisableScissor();
    glDisable(GL_SCISSOR_TEST);
}

void ProgramTestGLES::SetUp()
{
    GLESTestContext::SetUp();
    // A fatal assertion in the base SetUp leaves that function alone, so it is asked for here
    // before the context is used. TearDown still runs after such a stop and therefore tests its
    // pointers for null.
    if (HasFatalFailure())
        return;
    // Copied before Init, so that whatever the wrapper or the test changes in the global record is
    // undone.
    m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
    m_Api = std::make_unique<CallWrapperGLES>();
    int level = Level();
    m_Api->Init(m_Context, level);
    // As the device does once its context is set up: the record of its
    // bindings handed over and the first reset, which turns the skip rules
    // on.
    m_Bindings = std::make_unique<DeviceBindingsGLES>();
    m_Api->SetDeviceBindings(m_Bindings.get());
    ResetState();
    // The null device writes the capability record it is given back.
    const GraphicsCaps caps = GetGraphicsCaps();
    m_Device = std::make_unique<ViewportDeviceGLES>(caps);
}

void ProgramTestGLES::ResetState()
{
    const uint64_t context = m_Api->GetCurrentContextId();
    m_Bindings->ResetDeviceStateAll(*m_Api, {{0, context}, {0, context}});
    // The null device applies no raster state: culling is off, as the
    // blitter's raster state and the fixtures' quads want it.
    m_Api->SetCullMode(0);
}

void ProgramTestGLES::TearDown()
{
    // The device goes first, then the GL names while their context still exists; the base TearDown
    // has to stay last. Zero names are skipped, as a test need not make a target or textures.
    m_Device.reset();
    if (!m_Textures.empty())
        glDeleteTextures(GLsizei(m_Textures.size()), m_Textures.data());
    if (m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Renderbuffer != 0)
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    // Detached before m_Bindings is freed, since the wrapper was given a bare pointer.
    if (m_Api != nullptr)
        m_Api->SetDeviceBindings(nullptr);
    m_Api.reset();
    m_Bindings.reset();
    if (m_SavedCaps != nullptr)
        GetGraphicsCaps() = *m_SavedCaps;
    m_SavedCaps.reset();
    GLESTestContext::TearDown();
}

void ProgramTestGLES::MakeTarget(int width, int height)
{
    m_Width = width;
    m_Height = height;
    glGenRenderbuffers(1, &m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    // A failed ASSERT returns from this function alone: the viewport and clear are skipped, and
    // the test body goes on unless it checks HasFatalFailure.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    RectInt viewport;
    viewport.width = width;
    viewport.height = height;
    m_Device->SetViewport(viewport);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> ProgramTestGLES::ReadPixels() const
{
    // Rows of four-byte pixels need no padding at GL's default pack alignment, so pixel (x, y)
    // starts at (y * width + x) * 4: in a 4 x 2 target, pixel (1, 1) is at byte 20.
    std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLuint ProgramTestGLES::MakeTexture(int width, int height, const uint8_t* texels, GLenum filter)
{
    // The texture is made on the bound unit and the unit's binding put back,
    // so that the wrapper's mirror stays true.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // GL's default min filter reads mip levels, under which a texture with level 0 alone is
    // incomplete. For the same reason filter must be one without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    m_Textures.push_back(texture);
    return texture;
}

namespace
{
// The console handler is a plain function with no user argument and finds its capture here, so one
// capture can be active at a time.
ConsoleCaptureGLES* s_ConsoleCaptureGLES = nullptr;
bool CaptureConsoleLineGLES(int32_t, const char* format, va_list args)
{
    // A longer line is cut at 2,047 characters, and Contains cannot find text beyond that.
    char text[2048];
    vsnprintf(text, sizeof(text), format, args);
    s_ConsoleCaptureGLES->lines.push_back(text);
    return false;
}
} // namespace

ConsoleCaptureGLES::ConsoleCaptureGLES()
{
    // Set before the handler is installed and cleared after it is removed, because the handler
    // uses the pointer without a null check.
    s_ConsoleCaptureGLES = this;
    SetConsoleHandler(CaptureConsoleLineGLES);
}

ConsoleCaptureGLES::~ConsoleCaptureGLES()
{
    SetConsoleHandler(nullptr);
    s_ConsoleCaptureGLES = nullptr;
}

bool ConsoleCaptureGLES::Contains(const std::string& fragment) const
{
    for (const std::string& line : lines)
    {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}
