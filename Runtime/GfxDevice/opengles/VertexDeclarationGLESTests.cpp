// Vertex input on OpenGL ES through Mesa: declarations per layout, the
// channel-set-to-location rule read back from GL, and a drawn quad whose
// corners show its per-vertex colours.
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Handler text accumulates here across calls and across tests, so each test clears it before it
// installs the handler.
std::string s_VertexStateConsoleText;

// Appends rather than replaces, so a test comparing the whole text also notices a second,
// unexpected message. vsnprintf cuts a message at 511 characters.
bool CaptureVertexStateConsole(int32_t, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    s_VertexStateConsoleText += text;
    return false;
}

// Each field is narrowed to a byte, so arguments must lie in 0 to 255; a larger offset would wrap.
ChannelInfo VertexStateChannel(int stream, int offset, int format, int dimension)
{
    ChannelInfo channel;
    channel.stream = static_cast<uint8_t>(stream);
    channel.offset = static_cast<uint8_t>(offset);
    channel.format = static_cast<uint8_t>(format);
    channel.dimension = static_cast<uint8_t>(dimension);
    return channel;
}

// Call sites may pass the data of a temporary vector, which lives only until the end of the full
// expression containing this call.
std::unique_ptr<BufferGLES> MakeVertexStateBuffer(const void* data, size_t size)
{
    BufferDescGLES desc;
    desc.size = size;
    desc.targetFlags = kBufferTargetFlagVertexGLES;
    return std::make_unique<BufferGLES>(desc, data);
}

// Default vertex buffers made on demand, one per kind; the kinds asked for
// are noted.
struct VertexStateDefaults : DefaultVertexBuffersGLES
{
    // kind indexes a two-element array, so only 0 and 1 are valid. The buffer is sized by the
    // first request for its kind and reused afterwards; the cases that ask use a count of 4, which
    // makes 32 bytes.
    BufferGLES* GetDefaultVertexBuffer(int kind, size_t vertexCount) override
    {
        // Noted before the reuse check, so a request answered from an existing buffer is counted
        // as well.
        asked.push_back(kind);
        askedCount = vertexCount;
        if (!buffers[kind])
            buffers[kind] = MakeVertexStateBuffer(std::vector<uint8_t>(8 * vertexCount, 0x7F).data(), 8 * vertexCount);
        return buffers[kind].get();
    }
    // Owned here while callers get raw pointers. They survive from case to case, and the fixture
    // resets them while the context still exists.
    std::unique_ptr<BufferGLES> buffers[2];
    std::vector<int> asked;
    size_t askedCount = 0;
};

// Gives each test a real ES 3.0 context with an initialised call wrapper. Graphics caps and the
// function table are put back afterwards, because tests replace both.
class VertexDeclarationGLESTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so the failure
        // has to be checked here before GL is used.
        if (HasFatalFailure())
            return;
        // GetGraphicsCaps hands out shared state that a test may edit, such as the lowered
        // attribute limit; TearDown writes this copy back.
        m_SavedCaps = GetGraphicsCaps();
        int level = kContextLevelES30;
        api.Init(m_Context, level);
        // The quad test's shaders are written in GLSL ES 3.00, so a lower level would be of no
        // use.
        ASSERT_EQ(level, kContextLevelES30);
        m_Loaded = api.gl;
        api.ResetState({{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}});
        // A channel set has bits for channels 0 to 7, so a full set needs eight locations.
        ASSERT_GE(GetGraphicsCaps().gles.maxVertexAttributes, 8);
        // glGetError hands back one recorded error per call. Draining them all means the later
        // checks see only errors raised by the test itself.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // Comes first so that the releases below run through the loaded functions, not through
            // a counting table that was local to a test body.
            api.SetFunctionTable(m_Loaded);
            // Fixture members are destroyed only after TearDown, when the context has already been
            // torn down, so the GL buffers must be released explicitly here, ahead of the buffer
            // manager.
            m_Buffers.clear();
            m_Defaults.buffers[0].reset();
            m_Defaults.buffers[1].reset();
            BufferManagerGLES::Destroy();
            // Checked after the releases, so an error raised by the cleanup fails the test too.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }

    CallWrapperGLES api;
    FunctionTableGLES m_Loaded;
    GraphicsCaps m_SavedCaps;
    // Keeps the buffers alive for the whole test, since the stream sources hold only raw pointers
    // to them.
    std::vector<std::unique_ptr<BufferGLES>> m_Buffers;
    VertexStateDefaults m_Defaults;
};

// Pointer identity is the evidence: an equal layout must give back the same object, and a layout
// differing in a single channel must give another.
TEST_F(VertexDeclarationGLESTest, TheCacheKeepsOneCopyOfEachLayout)
{
    VertexDeclarationCacheGLES cache;
    // Zeroing the whole layout leaves the unused channels equal in both copies, so channel 2 is
    // the only difference between a and b.
    VertexChannelsLayout a = {};
    a.channels[0] = VertexStateChannel(0, 0, kVertexFormatFloat, 3);
    VertexChannelsLayout b = a;
    b.channels[2] = VertexStateChannel(1, 0, kVertexFormatColor, 4);
    VertexDeclaration* first = cache.GetVertexDeclaration(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetVertexDeclaration(a), first);
    VertexDeclaration* second = cache.GetVertexDeclaration(b);
    EXPECT_NE(second, first);
    const VertexDeclarationGLES* declaration = static_cast<VertexDeclarationGLES*>(second);
    EXPECT_EQ(declaration->GetLayout().channels[2], b.channels[2]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(declaration) % 16, 0u);
}

// What GL says of an attribute location.
struct VertexStateAttribute
{
    bool enabled;
    GLint buffer;
    GLint stride;
    // With a buffer bound to the attribute, GL's pointer is a byte offset into that buffer, not an
    // address.
    uintptr_t offset;
};

// Asks GL directly instead of the call wrapper, so the result is what the driver holds and not
// what a state cache believes.
VertexStateAttribute ReadVertexStateAttribute(int location)
{
    VertexStateAttribute result = {};
    GLint value = 0;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    result.enabled = value != 0;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &result.buffer);
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &result.stride);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    result.offset = reinterpret_cast<uintptr_t>(pointer);
    return result;
}

// Runs one layout through several channel sets and compares locations 0 to 3 with a table. The
// cases share GL state and run in order, so what one leaves behind is part of what the next one
// tests.
TEST_F(VertexDeclarationGLESTest, TheKthChannelOfTheSetIsLocationK)
{
    // Stream 0: position, texture coordinate 0 (stride 20); stream 1:
    // colour (stride 4); tangent in stream 2 (the default stream of a
    // two-stream draw), texture coordinate 1 in stream 3 (beyond the
    // streams); no normal.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = VertexStateChannel(0, 0, kVertexFormatFloat, 3);
    layout.channels[kShaderChannelColor] = VertexStateChannel(1, 0, kVertexFormatColor, 4);
    layout.channels[kShaderChannelTexCoord0] = VertexStateChannel(0, 12, kVertexFormatFloat, 2);
    layout.channels[kShaderChannelTexCoord1] = VertexStateChannel(3, 0, kVertexFormatFloat, 2);
    layout.channels[kShaderChannelTangent] = VertexStateChannel(2, 0, kVertexFormatSNorm8, 4);
    const VertexDeclarationGLES declaration(layout);
    // Room for four vertices per stream: 4 * 20 = 80 bytes and 4 * 4 = 16. The contents are
    // irrelevant because this test draws nothing.
    m_Buffers.push_back(MakeVertexStateBuffer(std::vector<uint8_t>(80).data(), 80));
    m_Buffers.push_back(MakeVertexStateBuffer(std::vector<uint8_t>(16).data(), 16));
    VertexStreamSource streams[2];
    streams[0].buffer = m_Buffers[0].get();
    streams[0].stride = 20;
    streams[1].buffer = m_Buffers[1].get();
    streams[1].stride = 4;
    const GLint s0 = static_cast<GLint>(m_Buffers[0]->GetGLName());
    const GLint s1 = static_cast<GLint>(m_Buffers[1]->GetGLName());

    // Per location 0..3: the buffer (-2 the default buffer of the kind in
    // defaultKind, 0 disabled) and the offset.
    struct Expected
    {
        // A buffer of 0 means the location must be disabled, and its stride and offset are then
        // not compared. That is why {0} is a complete entry.
        GLint buffer;
        GLint stride;
        uintptr_t offset;
    };
    struct Case
    {
        const char* what;
        // Bit c selects channel c: 0x0D is bits 0, 2 and 3, so position, colour and texture
        // coordinate 0 land on locations 0, 1 and 2.
        int32_t set;
        uint32_t firstVertex;
        uint32_t defaultCount;
        Expected locations[4];
        // The kind the case must ask for, or -1 when no default buffer may be requested.
        int defaultKind;
    };
    const GLint kDefault = -2;
    // Order matters. With firstVertex 3 the offsets become 3 * 20 = 60, 3 * 4 = 12 and 12 + 60 =
    // 72. The last two cases bind nothing, so they expect location 0 still enabled with the 60
    // left by that case; moving them would change the expected values.
    const Case cases[] = {
        {"position and uv0 over a layout with more", 0x09, 0, 0, {{s0, 20, 0}, {s0, 20, 12}, {0}, {0}}, -1},
        {"an absent normal keeps its place", 0x07, 0, 0, {{s0, 20, 0}, {0}, {s1, 4, 0}, {0}}, -1},
        {"a stream beyond the streams is skipped", 0x11, 0, 4, {{s0, 20, 0}, {0}, {0}, {0}}, -1},
        {"the default stream reads the default buffer", 0x81, 0, 4, {{s0, 20, 0}, {kDefault, 8, 0}, {0}, {0}}, 1},
        {"no default count, no default buffer", 0x81, 0, 0, {{s0, 20, 0}, {0}, {0}, {0}}, -1},
        {"the first vertex moves the pointers", 0x0D, 3, 0, {{s0, 20, 60}, {s1, 4, 12}, {s0, 20, 72}, {0}}, -1},
        {"a set of all ones binds nothing and keeps location 0", -1, 0, 0, {{s0, 20, 60}, {0}, {0}, {0}}, -1},
        {"an empty set too", 0, 0, 0, {{s0, 20, 60}, {0}, {0}, {0}}, -1},
    };
    s_VertexStateConsoleText.clear();
    SetConsoleHandler(&CaptureVertexStateConsole);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the request list is reset per case; the default buffers themselves are kept.
        m_Defaults.asked.clear();
        SetVertexStateGLES(c.set, &declaration, streams, c.firstVertex, 2, c.defaultCount, &m_Defaults);
        for (int location = 0; location < 4; ++location)
        {
            const Expected& e = c.locations[location];
            const VertexStateAttribute got = ReadVertexStateAttribute(location);
            SCOPED_TRACE(location);
            EXPECT_EQ(got.enabled, e.buffer != 0);
            // A disabled location may still carry the pointer of an earlier case, so nothing more
            // is compared.
            if (e.buffer == 0)
                continue;
            // The default buffer's name is looked up only now because the buffer is first created
            // during the call being tested.
            const GLint buffer =
                e.buffer == kDefault ? static_cast<GLint>(m_Defaults.buffers[c.defaultKind]->GetGLName()) : e.buffer;
            EXPECT_EQ(got.buffer, buffer);
            EXPECT_EQ(got.stride, e.stride);
            EXPECT_EQ(got.offset, e.offset);
        }
        // Locations above the table must be off as well, up to the limit in the caps.
        for (int location = 4; location < GetGraphicsCaps().gles.maxVertexAttributes; ++location)
            EXPECT_FALSE(ReadVertexStateAttribute(location).enabled) << location;
        if (c.defaultKind >= 0)
        {
            // Comparing the whole list proves exactly one request. The case with stream 3 also has
            // a default count, yet must ask for nothing, since 3 is not the stream count of 2.
            EXPECT_EQ(m_Defaults.asked, std::vector<int>{c.defaultKind});
            EXPECT_EQ(m_Defaults.askedCount, c.defaultCount);
        }
        else
            EXPECT_TRUE(m_Defaults.asked.empty());
    }
    // The handler is removed before the expectations, so their own output cannot reach the
    // captured text.
    SetConsoleHandler(nullptr);
    EXPECT_EQ(s_VertexStateConsoleText, "") << "no case warns";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The same draw state twice: the second time costs no GL call.
    SetVertexStateGLES(0x0D, &declaration, streams, 1, 2, 0, nullptr);
    // The counter wraps the loaded table and is installed only after the first call, so it sees
    // nothing but the repeated one.
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    SetVertexStateGLES(0x0D, &declaration, streams, 1, 2, 0, nullptr);
    EXPECT_EQ(counting.Total(), 0u);
    // Must happen before counting goes out of scope, as the wrapper would otherwise keep using its
    // table.
    api.SetFunctionTable(m_Loaded);
}

// Covers the refusals: a location at the limit, an unknown format and a null declaration. None of
// them may raise a GL error.
TEST_F(VertexDeclarationGLESTest, LocationsPastTheAttributeLimitAreReported)
{
    // Only the caps value is lowered; the driver still accepts more attributes. The refusal of
    // location 2 therefore has to come from the limit in the caps.
    GetGraphicsCaps().gles.maxVertexAttributes = 2;
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = VertexStateChannel(0, 0, kVertexFormatFloat, 2);
    layout.channels[kShaderChannelColor] = VertexStateChannel(0, 8, kVertexFormatColor, 4);
    layout.channels[kShaderChannelTexCoord0] = VertexStateChannel(0, 12, kVertexFormatFloat, 2);
    const VertexDeclarationGLES declaration(layout);
    m_Buffers.push_back(MakeVertexStateBuffer(std::vector<uint8_t>(40).data(), 40));
    VertexStreamSource stream;
    stream.buffer = m_Buffers[0].get();
    stream.stride = 20;
    s_VertexStateConsoleText.clear();
    SetConsoleHandler(&CaptureVertexStateConsole);
    // Three channels take locations 0, 1 and 2. With a limit of 2 the last one is refused, and the
    // "got 2" in the expected text equals that location, not the channel count of 3.
    SetVertexStateGLES(0x0D, &declaration, &stream, 0, 1, 0, nullptr);
    SetConsoleHandler(nullptr);
    EXPECT_EQ(s_VertexStateConsoleText,
              "OpenGL warning: Trying to bind too many vertex attributes (got 2 max is 2).\n");
    EXPECT_TRUE(ReadVertexStateAttribute(0).enabled);
    EXPECT_TRUE(ReadVertexStateAttribute(1).enabled);
    EXPECT_FALSE(ReadVertexStateAttribute(2).enabled);

    // A format the GL layer does not know binds nothing at its location.
    layout.channels[kShaderChannelColor].format = 40;
    // The declaration copies the layout, so the edited format affects this one only and not the
    // declaration built earlier.
    const VertexDeclarationGLES bad(layout);
    LogCapture log;
    SetVertexStateGLES(0x05, &bad, &stream, 0, 1, 0, nullptr);
    // Location 1 was enabled by the previous call, so this shows that a refused channel also
    // switches its location off.
    EXPECT_FALSE(ReadVertexStateAttribute(1).enabled);
    EXPECT_TRUE(log.Contains(LogType_Error, "format or dimension the device cannot read"));
    SetVertexStateGLES(0x05, nullptr, &stream, 0, 1, 0, nullptr);
    // One entry for the bad format and one for the null declaration.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

GLuint CompileVertexStateShader(GLenum stage, const char* source)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A non-fatal check, because ASSERT macros need a void function. A shader that failed to
    // compile is still returned, and the link check then stops the test.
    EXPECT_EQ(compiled, GL_TRUE);
    return shader;
}

TEST_F(VertexDeclarationGLESTest, AQuadWithPerVertexColoursShowsThemAtItsCorners)
{
    // The explicit locations must follow channel order within the set: position is the lowest bit
    // and gets 0, colour is the next one present and gets 1.
    const char* vertexSource = "#version 300 es\n"
                               "layout(location = 0) in vec2 a_Position;\n"
                               "layout(location = 1) in vec4 a_Color;\n"
                               "out vec4 v_Color;\n"
                               "void main() { v_Color = a_Color; gl_Position = vec4(a_Position, 0.0, 1.0); }\n";
    const char* fragmentSource = "#version 300 es\n"
                                 "precision mediump float;\n"
                                 "in vec4 v_Color;\n"
                                 "out vec4 o_Color;\n"
                                 "void main() { o_Color = v_Color; }\n";
    const GLuint vs = CompileVertexStateShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = CompileVertexStateShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    const int size = 32;
    uint32_t renderbuffer = api.CreateRenderbuffer(1, 8, size, size);
    ASSERT_NE(renderbuffer, 0u);
    ContextObjectGLES framebuffer = api.GenFramebuffer();
    api.BindFramebuffer(0, framebuffer);
    api.BindFramebuffer(1, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Matches the renderbuffer, so clip coordinates from -1 to 1 cover all 32 by 32 pixels.
    glViewport(0, 0, size, size);
    const float black[4] = {0, 0, 0, 1};
    api.Clear(GL_COLOR_BUFFER_BIT, black, 1.0f, false, 0);
    api.SetCullMode(0);

    // Stream 0: position and a normal the program does not read; stream 1:
    // colours. A triangle strip over the whole target.
    struct Vertex
    {
        // Five floats make a 20-byte vertex with the normal at byte 8, the offset given in the
        // layout below.
        float position[2];
        float normal[3];
    };
    // Strip order is bottom left, bottom right, top left, top right. The colours and the corner
    // table use the same indices.
    const Vertex vertices[4] = {
        {{-1, -1}, {0, 0, 1}}, {{1, -1}, {0, 0, 1}}, {{-1, 1}, {0, 0, 1}}, {{1, 1}, {0, 0, 1}}};
    const uint8_t colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    m_Buffers.push_back(MakeVertexStateBuffer(vertices, sizeof(vertices)));
    m_Buffers.push_back(MakeVertexStateBuffer(colors, sizeof(colors)));
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = VertexStateChannel(0, 0, kVertexFormatFloat, 2);
    // Present in the layout but absent from the channel set, so it takes no location. If it did,
    // colour would move to 2 and miss the shader's input.
    layout.channels[kShaderChannelNormal] = VertexStateChannel(0, 8, kVertexFormatFloat, 3);
    layout.channels[kShaderChannelColor] = VertexStateChannel(1, 0, kVertexFormatColor, 4);
    // Owns the declaration used below, so it has to outlive the draw.
    VertexDeclarationCacheGLES cache;
    const VertexDeclarationGLES* declaration = static_cast<VertexDeclarationGLES*>(cache.GetVertexDeclaration(layout));
    VertexStreamSource streams[2];
    streams[0].buffer = m_Buffers[0].get();
    streams[0].stride = sizeof(Vertex);
    streams[1].buffer = m_Buffers[1].get();
    streams[1].stride = 4;

    api.UseProgram(program, false);
    SetVertexStateGLES((1 << kShaderChannelPosition) | (1 << kShaderChannelColor), declaration, streams, 0, 2, 0,
                       nullptr);
    api.DrawArrays(1, 0, 4, 1);

    // A row is 32 * 4 = 128 bytes, a multiple of GL's default pack alignment of 4, so rows follow
    // each other without padding.
    std::vector<uint8_t> pixels(size * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A corner pixel's centre lies half a pixel in from each edge, so its
    // colour takes at most 2 * (1 / 64) of the other corners: 8 of 255.
    const struct
    {
        int x, y, vertex;
    } corners[] = {{0, 0, 0}, {size - 1, 0, 1}, {0, size - 1, 2}, {size - 1, size - 1, 3}};
    // Row 0 of the pixels is the bottom one, matching y = -1. Corner 1 at (31, 0) starts at byte
    // (0 * 32 + 31) * 4 = 124.
    for (const auto& corner : corners)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixels[(corner.y * size + corner.x) * 4 + channel], colors[corner.vertex][channel], 8)
                << "corner " << corner.vertex << " channel " << channel;

    // GL postpones deleting a program that is still current, so it is unbound first.
    api.UseProgram(0, false);
    api.DeleteFramebuffer(framebuffer, {0, api.GetCurrentContextId()});
    api.DeleteRenderbuffer(renderbuffer);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}
} // namespace
