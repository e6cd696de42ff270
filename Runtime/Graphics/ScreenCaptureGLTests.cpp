// Super-sampled screenshots on the OpenGL ES device on Mesa: the frame is
// rendered again through the render manager's camera once per sub-sample,
// with the camera's projection shifted by the sub-sample's fraction of a
// pixel. A diagonal band one pixel wide, drawn after each camera render
// through the render-object callbacks, is rasterised at the sub-sample
// positions, so the 2 x 2 capture resolves its edges: every pixel of both
// files is worked out by hand from the band and the sample positions.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kScreenSize = 16;
// The band |x - y| <= kHalfWidth in world units, one unit a pixel.
constexpr float kHalfWidth = 0.6f;

const char* const kBandVertexSource = "#version 300 es\n"
                                      "uniform mat4 viewProjection;\n"
                                      "in vec2 position;\n"
                                      "void main() { gl_Position = viewProjection * vec4(position, 0.0, 1.0); }\n";
const char* const kBandFragmentSource = "#version 300 es\n"
                                        "precision mediump float;\n"
                                        "out vec4 result;\n"
                                        "void main() { result = vec4(1.0); }\n";

GLuint g_BandProgram = 0;

GLuint CompileBandStage(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Sent for the one registered behaviour after each camera render: clears the
// back buffer and draws the band through the current camera's view and
// projection, leaving the GL state the device's cache knows as it was.
void DrawBandForCurrentCamera(InstanceID)
{
    const RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    const Matrix4x4f viewProjection = camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix();

    GLint program = 0, vertexArray = 0, arrayBuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    GLboolean colorMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const float band[] = {-20.0f, -20.0f - kHalfWidth, -20.0f, -20.0f + kHalfWidth,
                          20.0f,  20.0f - kHalfWidth,  20.0f,  20.0f + kHalfWidth};
    GLuint vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(band), band, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(g_BandProgram);
    glUniformMatrix4fv(glGetUniformLocation(g_BandProgram, "viewProjection"), 1, GL_FALSE,
                       viewProjection.GetPtr());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);

    glUseProgram(GLuint(program));
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    (cull ? glEnable : glDisable)(GL_CULL_FACE);
    (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
    (scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
    (blend ? glEnable : glDisable)(GL_BLEND);
}

// A PNG file's red channel, bottom row first (the file holds the top first).
std::vector<uint8_t> ReadRedBottomUp(const std::string& path, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    width = height = 0;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    std::vector<uint8_t> red(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            red[size_t(height - 1 - y) * size_t(width) + size_t(x)] = rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return red;
}

class ScreenCaptureGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(kScreenSize, kScreenSize);
        ASSERT_NE(m_GLES->Get(), nullptr);
        m_Screen = std::make_unique<ScreenManagerIPhone>(kScreenSize, kScreenSize);
        SetScreenManager(m_Screen.get());

        g_BandProgram = glCreateProgram();
        const GLuint vertex = CompileBandStage(GL_VERTEX_SHADER, kBandVertexSource);
        const GLuint fragment = CompileBandStage(GL_FRAGMENT_SHADER, kBandFragmentSource);
        glAttachShader(g_BandProgram, vertex);
        glAttachShader(g_BandProgram, fragment);
        glBindAttribLocation(g_BandProgram, 0, "position");
        glLinkProgram(g_BandProgram);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(g_BandProgram, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);

        // An orthographic camera of 16 units across the 16 pixels, at the
        // origin of x and y: pixel column c spans world x from c - 8 to c - 7.
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        m_CameraObject = &gameObject;
        m_Camera = gameObject.QueryComponent<Camera>();
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(kScreenSize * 0.5f);
        gameObject.QueryTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        RenderManager::SetRenderObjectSender(&DrawBandForCurrentCamera);
        GetRenderManagerPtr()->AddOnRenderObjectBehaviour(m_Camera->GetInstanceID());

        char pattern[] = "/tmp/dorod-screencapturegl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Directory = pattern;
        SetScreenCaptureDocumentsPath(m_Directory.c_str());
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        SetScreenCaptureDocumentsPath("");
        if (RenderManager* manager = GetRenderManagerPtr(); manager != nullptr && m_Camera != nullptr)
            manager->RemoveOnRenderObjectBehaviour(m_Camera->GetInstanceID());
        RenderManager::SetRenderObjectSender(nullptr);
        if (m_CameraObject != nullptr)
            DestroyGameObjectHierarchy(m_CameraObject);
        if (g_BandProgram != 0)
            glDeleteProgram(g_BandProgram);
        g_BandProgram = 0;
        SetScreenManager(nullptr);
        m_Screen.reset();
        m_GLES.reset();
        if (!m_Directory.empty())
            std::system(("rm -rf '" + m_Directory + "'").c_str());
    }

    // Renders the frame as the render step does, then takes the capture.
    std::vector<uint8_t> Capture(const std::string& name, int superSize, int& width, int& height)
    {
        GetRenderManagerPtr()->RenderCameras(0);
        EXPECT_TRUE(RequestScreenshot(name.c_str(), superSize));
        CapturePendingScreenshot(*m_GLES->Get(), kScreenSize, kScreenSize);
        WaitForScreenshotWriter();
        return ReadRedBottomUp(m_Directory + "/" + name, width, height);
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    std::unique_ptr<ScreenManager> m_Screen;
    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    std::string m_Directory;
};

TEST_F(ScreenCaptureGLTest, ASuperSampledCaptureRendersTheFrameAgainAtEachSubPixelOffset)
{
    // The render step's re-render is installed with the runtime.
    int width = 0, height = 0;
    // The plain capture samples pixel centres (c + 0.5, r + 0.5): x - y is
    // c - r, inside the band on the diagonal alone.
    const std::vector<uint8_t> plain = Capture("plain.png", 0, width, height);
    ASSERT_EQ(width, kScreenSize);
    ASSERT_EQ(height, kScreenSize);
    std::string wrong;
    for (int r = 0; r < kScreenSize; ++r)
        for (int c = 0; c < kScreenSize; ++c)
            if (plain[size_t(r) * kScreenSize + size_t(c)] != (c == r ? 255 : 0))
                wrong += " (" + std::to_string(c) + ", " + std::to_string(r) + ")";
    EXPECT_TRUE(wrong.empty()) << "plain pixels unlike the band:" << wrong;

    // Sub-sample (row i, column j) of 2 shifts the image by (0.5 - j / 2,
    // 0.5 - i / 2) pixels, so pixel (c, r) samples the scene at
    // (c + j / 2, r + i / 2): x - y = c - r + (j - i) / 2. Result pixel
    // (2c + j, 2r + i) is lit when that lies within 0.6 of 0: all four
    // sub-samples on the diagonal, one of each pixel beside it.
    const std::vector<uint8_t> super = Capture("super.png", 2, width, height);
    ASSERT_EQ(width, 2 * kScreenSize);
    ASSERT_EQ(height, 2 * kScreenSize);
    wrong.clear();
    int mixedBlocks = 0;
    for (int r = 0; r < kScreenSize; ++r)
        for (int c = 0; c < kScreenSize; ++c)
        {
            int lit = 0;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                {
                    const bool expected = std::fabs(float(c - r) + 0.5f * float(j - i)) <= kHalfWidth;
                    const uint8_t value = super[size_t(2 * r + i) * size_t(2 * kScreenSize) + size_t(2 * c + j)];
                    lit += value == 255 ? 1 : 0;
                    if (value != (expected ? 255 : 0))
                        wrong += " (" + std::to_string(2 * c + j) + ", " + std::to_string(2 * r + i) + ")";
                }
            mixedBlocks += lit != 0 && lit != 4 ? 1 : 0;
        }
    EXPECT_TRUE(wrong.empty()) << "super-sampled pixels unlike the band:" << wrong;
    // Not a copy of the plain frame grown by 2: the blocks beside the
    // diagonal are partly lit.
    EXPECT_EQ(mixedBlocks, 2 * (kScreenSize - 1));

    // The camera is back on its implicit projection: a plain capture again
    // gives the plain frame.
    const std::vector<uint8_t> again = Capture("again.png", 0, width, height);
    EXPECT_EQ(again, plain);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
