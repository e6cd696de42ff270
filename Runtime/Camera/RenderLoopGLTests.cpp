// The scene render drawing into a real target: quads of different colours and
// render queues go through the forward loop and land in the order the loop
// gives them (opaque first, then transparent back to front), read back from
// Mesa's OpenGL ES.
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
// A pixel of the square target spans 2 / 16 = 0.125 clip-space units, so edges and sample points
// that must be told apart need about that much between them.
constexpr int kSize = 16;

// Writes a constant depth of 0, so a node's z never reaches the target and only the order of the
// draws decides which quad shows.
const char* const kVertexSource = "#version 300 es\n"
                                  "in vec2 position;\n"
                                  "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragmentSource = "#version 300 es\n"
                                    "precision mediump float;\n"
                                    "uniform vec4 colour;\n"
                                    "out vec4 result;\n"
                                    "void main() { result = colour; }\n";

// The program, the uniform location and the two maps sit outside the fixture because the service
// entries are plain function pointers, which cannot carry a fixture pointer. SetUp fills the first
// two for each test and AddQuad the maps.
GLuint gProgram = 0;
GLint gColourLocation = -1;
std::map<const Shader*, ShaderLab::ParsedShader*> gForms;
std::map<const SharedMaterialData*, RenderMaterialInfo> gMaterials;

GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void. The
    // caller still links the program and stops there if the shader did not compile.
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

// The node's world bounds in x and y are its quad in clip space.
void DrawQuad(GfxDevice&, const RenderNode& node, int)
{
    const Vector3f& c = node.worldBounds.m_Center;
    const Vector3f& e = node.worldBounds.m_Extent;
    // Lower left, lower right, upper left, upper right: the order in which a four-vertex strip
    // makes two triangles that fill the rectangle.
    const float corners[8] = {c.x - e.x, c.y - e.y, c.x + e.x, c.y - e.y,
                              c.x - e.x, c.y + e.y, c.x + e.x, c.y + e.y};
    // With no array buffer bound, the pointer below is read as client memory. The local array is
    // enough because glDrawArrays has read it by the time it returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The pass's name is its colour.
int ApplyColourPass(const RenderNodeBatcherPass& pass, GlobalShaderState&, ShaderLab::SubProgram**)
{
    // A name other than the three colours leaves opaque black, which ColourAt cannot tell from the
    // cleared background.
    float colour[4] = {0, 0, 0, 1};
    const core::string& name = pass.pass->name;
    colour[0] = name == "red" ? 1.0f : 0.0f;
    colour[1] = name == "green" ? 1.0f : 0.0f;
    colour[2] = name == "blue" ? 1.0f : 0.0f;
    glUseProgram(gProgram);
    glUniform4fv(gColourLocation, 1, colour);
    return 1;
}

// Joins the engine's render loop to real GL calls. The engine gets a null device, while the
// installed pass and draw callbacks set the colour and draw the quad in the framebuffer made here.
// A test adds its quads, renders the queue through the camera's loop and samples pixels.
class ForwardLoopGLTest : public GLESTestContext
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        GLESTestContext::SetUp();
        glGenFramebuffers(1, &m_Framebuffer);
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        // Without depth test and blending each draw simply overwrites what is below it, so the
        // colour left at a pixel names the last quad drawn there.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        gProgram = glCreateProgram();
        const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
        glAttachShader(gProgram, vertex);
        glAttachShader(gProgram, fragment);
        // Must come before the link, which is when attribute bindings take effect; DrawQuad feeds
        // its corners to index 0.
        glBindAttribLocation(gProgram, 0, "position");
        glLinkProgram(gProgram);
        // An attached shader is only marked for deletion here and goes away with the program in
        // TearDown.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(gProgram, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);
        gColourLocation = glGetUniformLocation(gProgram, "colour");

        SetGfxDevice(&m_Device);
        // The services are the process's: what was installed comes back at
        // the tear-down, for the tests that run after this one.
        m_PreviousServices = GetRenderLoopServices();
        m_PreviousForward = GetForwardLoopServices();
        RenderLoopServices services;
        // The lambda captures nothing, so it converts to the plain function pointer the entry
        // holds. A shader that AddQuad did not register gets null.
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            auto it = gForms.find(shader);
            return it != gForms.end() ? it->second : nullptr;
        };
        // Answering false for an unregistered material makes the list building skip that slot.
        services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
            auto it = gMaterials.find(material);
            if (it == gMaterials.end())
                return false;
            out = it->second;
            return true;
        };
        SetRenderLoopServices(&services);
        ForwardLoopServices forward;
        forward.applyPass = ApplyColourPass;
        SetForwardLoopServices(&forward);

        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        m_CameraObject = &gameObject;
        m_Camera = gameObject.QueryComponent<Camera>();
        // The black from the glClear above then stays the background that the test's last sample
        // expects.
        m_Camera->SetClearFlags(kCameraClearNothing);
        m_Queue = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
    }

    void TearDown() override
    {
        // The material arrays belong to m_Slots, not to the queue, so every node is detached from
        // its array before the queue is destroyed.
        for (size_t i = 0; i < m_Queue->size(); ++i)
        {
            (*m_Queue)[i].materialCount = 0;
            (*m_Queue)[i].materials = nullptr;
        }
        m_Queue.reset();
        DestroyGameObjectHierarchy(m_CameraObject);
        for (SharedMaterialData* material : m_MaterialData)
            material->ReleaseThreadSafe();
        for (ShaderLab::ParsedShader* form : m_FormsMade)
            delete form;
        for (Shader* shader : m_Shaders)
            DestroyObjectHighLevel(shader, true);
        // The maps are keyed by the addresses of objects just given up. A later test may get the
        // same address again and would otherwise find a stale entry.
        gForms.clear();
        gMaterials.clear();
        SetForwardLoopServices(&m_PreviousForward);
        SetRenderLoopServices(&m_PreviousServices);
        // The device is a member of the fixture and dies with it, so the global pointer must let
        // go of it first.
        SetGfxDevice(nullptr);
        // GL names can only be deleted while their context exists, hence before the base class's
        // tear-down.
        glDeleteProgram(gProgram);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        GLESTestContext::TearDown();
    }

    // A quad of colour (the name of its one forward pass) at render queue
    // queue, covering centre +- extent in clip space, at depth z.
    void AddQuad(const char* colour, int queue, float x, float y, float extent, float z)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Shaders.push_back(shader);
        ShaderLab::ParsedShader* form = new ShaderLab::ParsedShader();
        ShaderLab::SubShader* sub = new ShaderLab::SubShader();
        ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
        pass->lightMode = kPassLightModeForwardBase;
        pass->name = colour;
        sub->passes.push_back(pass);
        sub->lightingPasses = true;
        form->subShaders.push_back(sub);
        // Index 0 is the single sub-shader pushed just above, so the forward path finds the one
        // pass that carries the colour.
        form->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        form->queue = queue;
        m_FormsMade.push_back(form);
        gForms[shader] = form;

        SharedMaterialData* material = NewSharedObject<SharedMaterialData>(kMemMaterial);
        m_MaterialData.push_back(material);
        RenderMaterialInfo info;
        info.shader = shader;
        // Taken after the push, so the IDs run 1, 2, 3 and no two quads share one; the material's
        // ID goes into the upper bits of a record's batch key.
        info.instanceID = int32_t(m_MaterialData.size());
        gMaterials[material] = info;

        // Each array is its own heap block. When the vector grows it moves the owning pointers,
        // not the arrays, so the address stored in an earlier node stays valid.
        m_Slots.push_back(std::make_unique<RenderNodeMaterial[]>(1));
        m_Slots.back()[0] = RenderNodeMaterial{material, -1, 0};
        RenderNode node;
        // DrawQuad uses only x and y of these bounds; z can affect the picture only through the
        // sort.
        node.worldBounds = AABB(Vector3f(x, y, z), Vector3f(extent, extent, 0.1f));
        node.drawCallback = DrawQuad;
        node.materialCount = 1;
        node.materials = m_Slots.back().get();
        m_Queue->GetNodes().push_back(node);
        // The node was pushed straight into the list, so the separate count is brought back in
        // step with it by hand.
        m_Queue->nodeCount = int32_t(m_Queue->size());
    }

    // The colour at clip-space point (x, y) as 'r', 'g', 'b' or '0'.
    char ColourAt(float x, float y) const
    {
        // Maps -1..1 to 0..16: -0.7 gives 2.4, so pixel 2. A coordinate of 1 would give 16, one
        // past the last pixel. Both GL spaces have y pointing up, so there is no flip.
        const int px = int((x + 1.0f) * 0.5f * kSize);
        const int py = int((y + 1.0f) * 0.5f * kSize);
        uint8_t texel[4] = {};
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        // Needs one strong channel and two weak ones, so a mixed colour reads as '0' just as black
        // does.
        if (texel[0] > 200 && texel[1] < 50 && texel[2] < 50)
            return 'r';
        if (texel[1] > 200 && texel[0] < 50 && texel[2] < 50)
            return 'g';
        if (texel[2] > 200 && texel[0] < 50 && texel[1] < 50)
            return 'b';
        return '0';
    }

    GfxDeviceNull m_Device;
    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
    std::vector<SharedMaterialData*> m_MaterialData;
    std::vector<ShaderLab::ParsedShader*> m_FormsMade;
    std::vector<Shader*> m_Shaders;
    RenderLoopServices m_PreviousServices;
    ForwardLoopServices m_PreviousForward;
    GLuint m_Framebuffer = 0;
    GLuint m_Renderbuffer = 0;
};

// Red covers -0.75 to 0.25 on both axes, green -0.25 to 0.75 and blue -0.6 to 0.6. The centre lies
// in all three and must end green, which holds only if green is drawn last, although it was added
// first.
TEST_F(ForwardLoopGLTest, OpaqueThenTransparentBackToFront)
{
    // Listed in the wrong order on purpose: the near transparent quad first,
    // the opaque one last.
    AddQuad("green", 3000, 0.25f, 0.25f, 0.5f, -5.0f);
    AddQuad("blue", 3000, 0.0f, 0.0f, 0.6f, -10.0f);
    AddQuad("red", 2000, -0.25f, -0.25f, 0.5f, -2.0f);

    RenderLoop& loop = m_Camera->GetRenderLoop();
    // Binds the queue to the camera's loop, so it has to precede the render, which takes its nodes
    // from the loop's current context.
    RenderLoopContext::Create(*m_Camera, nullptr, m_Queue.get(), loop);
    CullResults results;
    // Path 1 is neither of the two deferred values, so the scene is drawn by the forward loop.
    RenderCameraScene(loop, 1, results, nullptr, 0);
    RenderLoopContext::Release(loop);
    glFinish();

    EXPECT_EQ(ColourAt(-0.7f, -0.7f), 'r');
    EXPECT_EQ(ColourAt(0.7f, 0.7f), 'g');
    // Transparent quads draw over the opaque one, the nearer over the
    // farther.
    EXPECT_EQ(ColourAt(0.1f, -0.5f), 'b');
    // Only blue reaches this point, so it shows that the farther quad was drawn at all.
    EXPECT_EQ(ColourAt(-0.5f, 0.5f), 'b');
    EXPECT_EQ(ColourAt(0.0f, 0.0f), 'g');
    EXPECT_EQ(ColourAt(-0.95f, 0.95f), '0');
}
} // namespace
