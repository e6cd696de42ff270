// A projector drawn into a real target of Mesa's OpenGL ES: an orthographic
// projector (turned, moved, its scale ignored) casts a solid colour over a
// floor quad and two box quads, one of them on an ignored layer. The forward
// loop draws the scene grey and then the projector's node, whose pass reads
// the projector and clip matrices the node sets. The expected image is
// worked out per pixel from the four matrices built independently with glm.
#include "Runtime/GI/ProjectorNodes.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Transform/Transform.h"

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Width and height of the square target; the storage, the viewport and the read-back loop share
// it, so one pixel spans 2 / 64 = 0.03125 in clip space.
constexpr int kProjectorTargetSize = 64;

// The position goes to the fragment stage unchanged, while gl_Position gets z = 0. Quads at depth
// -2 or -3 would otherwise fall outside the clip volume and draw nothing.
const char* const kProjectorVertexSource = "#version 300 es\n"
                                           "in vec3 position;\n"
                                           "out vec3 world;\n"
                                           "void main() { world = position; gl_Position = vec4(position.xy, 0.0, 1.0); }\n";
// 0.5 * 255 is 127.5, which the read-back expects as the byte 128 in each colour channel.
const char* const kPlainFragmentSource = "#version 300 es\n"
                                         "precision highp float;\n"
                                         "in vec3 world;\n"
                                         "out vec4 result;\n"
                                         "void main() { result = vec4(0.5, 0.5, 0.5, 1.0); }\n";
// The projector's material: solid magenta inside the projector's square and
// its depth range, nothing elsewhere.
const char* const kProjectedFragmentSource = "#version 300 es\n"
                                             "precision highp float;\n"
                                             "uniform mat4 projector;\n"
                                             "uniform mat4 projectorClip;\n"
                                             "in vec3 world;\n"
                                             "out vec4 result;\n"
                                             "void main() {\n"
                                             "  vec4 p = projector * vec4(world, 1.0);\n"
                                             "  vec2 uv = p.xy / p.w;\n"
                                             "  float d = (projectorClip * vec4(world, 1.0)).x;\n"
                                             "  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) ||\n"
                                             "      d < 0.0 || d > 1.0) discard;\n"
                                             "  result = vec4(1.0, 0.0, 1.0, 1.0);\n"
                                             "}\n";

// The programs and the two maps are globals because the service callbacks are plain functions and
// captureless lambdas, which cannot reach the fixture's members.
GLuint gPlainProgram = 0;
GLuint gProjectedProgram = 0;
std::map<const Shader*, ShaderLab::ParsedShader*> gProjectorForms;
std::map<const SharedMaterialData*, RenderMaterialInfo> gProjectorMaterials;

// A compile failure is recorded as a test failure, but the shader name is still returned, so
// linking goes on and reports its own status.
GLuint CompileProjectorStage(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    // A null length array tells GL that the source ends at its null character.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

GLuint LinkProjectorProgram(const char* fragment)
{
    GLuint program = glCreateProgram();
    const GLuint v = CompileProjectorStage(GL_VERTEX_SHADER, kProjectorVertexSource);
    const GLuint f = CompileProjectorStage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, v);
    glAttachShader(program, f);
    // An attribute binding takes effect at the next link, so it must come before glLinkProgram.
    // DrawProjectorTestQuad relies on index 0.
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// A node's world bounds are its quad: x and y in clip space, at depth z.
void DrawProjectorTestQuad(GfxDevice&, const RenderNode& node, int)
{
    const Vector3f& c = node.worldBounds.m_Center;
    const Vector3f& e = node.worldBounds.m_Extent;
    // Triangle-strip order: bottom left, bottom right, top left, top right. The floor, centre
    // (-0.3, 0) and half extents 0.5, runs from x = -0.8 to 0.2 and y = -0.5 to 0.5, with z = -2
    // at each corner.
    const float corners[12] = {c.x - e.x, c.y - e.y, c.z, c.x + e.x, c.y - e.y, c.z,
                               c.x - e.x, c.y + e.y, c.z, c.x + e.x, c.y + e.y, c.z};
    // With no array buffer bound, GL takes the last argument of glVertexAttribPointer as a client
    // memory address; with one bound it would be an offset into that buffer. The draw reads
    // corners before the function returns, so a local array is enough.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Ignores its arguments: whatever material the forward loop applies through this service is drawn
// grey.
int ApplyPlainPass(const RenderNodeBatcherPass&, GlobalShaderState&, ShaderLab::SubProgram**)
{
    glUseProgram(gPlainProgram);
    return 1;
}

// The projector's pass takes the matrices the node set on the device.
bool ApplyProjectedPass(const SharedMaterialData&, Shader*, ShaderLab::Pass*, int)
{
    // Reading the matrices back from the device, not from the node's data, makes the image depend
    // on the node having set them before its pass is applied.
    const BuiltinShaderValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    // glUniformMatrix4fv writes to the program in use, so the program is selected first. GL_FALSE
    // means the sixteen floats are taken as column-major.
    glUseProgram(gProjectedProgram);
    glUniformMatrix4fv(glGetUniformLocation(gProjectedProgram, "projector"), 1, GL_FALSE,
                       builtins.matrices[kShaderMatProjector].GetPtr());
    glUniformMatrix4fv(glGetUniformLocation(gProjectedProgram, "projectorClip"), 1, GL_FALSE,
                       builtins.matrices[kShaderMatProjectorClip].GetPtr());
    return true;
}

// Builds the GL target and swaps the engine's global services for test ones, then puts them back
// in TearDown. AddQuad fills the queue with grey nodes; a test adds its own projector, runs the
// loop and reads single pixels with Texel.
class ProjectorGLTest : public GLESTestContext
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        // The base class is set up first and torn down last, so the GL calls of this fixture run
        // between the two.
        GLESTestContext::SetUp();
        glGenFramebuffers(1, &m_Framebuffer);
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kProjectorTargetSize, kProjectorTargetSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kProjectorTargetSize, kProjectorTargetSize);
        // The target has no depth attachment, so a later draw covers an earlier one. Without
        // blending the shader colours reach the target unmixed and can be compared as exact bytes.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gPlainProgram = LinkProjectorProgram(kPlainFragmentSource);
        gProjectedProgram = LinkProjectorProgram(kProjectedFragmentSource);

        // The null device keeps the built-in matrices for ApplyProjectedPass; the pixels come from
        // the direct GL calls in the callbacks.
        SetGfxDevice(&m_Device);
        // Both service tables are saved before they are replaced, so that TearDown can restore
        // them.
        m_PreviousServices = GetRenderLoopServices();
        m_PreviousForward = GetForwardLoopServices();
        RenderLoopServices services;
        // A shader that MakeShader did not register has no form and yields null.
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            auto it = gProjectorForms.find(shader);
            return it != gProjectorForms.end() ? it->second : nullptr;
        };
        // For an unregistered material, out is left untouched and false is returned.
        services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
            auto it = gProjectorMaterials.find(material);
            if (it == gProjectorMaterials.end())
                return false;
            out = it->second;
            return true;
        };
        SetRenderLoopServices(&services);
        ForwardLoopServices forward;
        forward.applyPass = ApplyPlainPass;
        SetForwardLoopServices(&forward);
        SetProjectorPassApplier(&ApplyProjectedPass);

        m_CameraObject = &CreateGameObject("camera", "Transform", "Camera", nullptr);
        m_Camera = m_CameraObject->QueryComponent<Camera>();
        // The camera must not clear, because the black set by glClear above is the background the
        // test expects outside the quads.
        m_Camera->SetClearFlags(kCameraClearNothing);
        m_PreviousManager = GetRenderManagerPtr();
        // The test gets its own render manager, and the one installed before is kept for TearDown.
        m_Manager.reset(CreateRenderManager());
        SetRenderManager(m_Manager.get());
        m_Manager->SetCurrentCamera(m_Camera, nullptr);
        m_Queue = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
        m_Pages = std::make_unique<RenderNodePageBuffer>(kMemTempAlloc);
    }

    void TearDown() override
    {
        // Slots reserved for nodes that were never appended hold nothing.
        m_Queue->GetNodes().resize_uninitialized(size_t(m_Queue->nodeCount) + size_t(m_Queue->appendedNodeCount));
        // The material arrays of the first nodeCount nodes belong to m_Slots, so those nodes drop
        // them before the queue is destroyed. After the full test, nodes 0 to 2 are cleared and
        // the appended node 3 keeps its own.
        for (size_t i = 0; i < m_Queue->size(); ++i)
            if (i < size_t(m_Queue->nodeCount))
            {
                (*m_Queue)[i].materialCount = 0;
                (*m_Queue)[i].materials = nullptr;
            }
        m_Queue.reset();
        m_Pages.reset();
        // The previous manager is installed before this one is destroyed, so the global pointer is
        // not left on a deleted object.
        SetRenderManager(m_PreviousManager);
        m_Manager.reset();
        // Stays null when a test ends before creating its projector; the same holds for m_Material
        // below.
        if (m_ProjectorObject != nullptr)
            DestroyGameObjectHierarchy(m_ProjectorObject);
        DestroyGameObjectHierarchy(m_CameraObject);
        if (m_Material != nullptr)
            DestroyObjectHighLevel(m_Material, true);
        // Gives up the reference that NewSharedObject returned in AddQuad.
        for (SharedMaterialData* material : m_MaterialData)
            material->ReleaseThreadSafe();
        for (ShaderLab::ParsedShader* form : m_FormsMade)
            delete form;
        for (Shader* shader : m_Shaders)
            DestroyObjectHighLevel(shader, true);
        // The maps outlive the fixture; left filled, they would carry pointers to deleted forms
        // and materials into the next test.
        gProjectorForms.clear();
        gProjectorMaterials.clear();
        SetProjectorPassApplier(nullptr);
        SetForwardLoopServices(&m_PreviousForward);
        SetRenderLoopServices(&m_PreviousServices);
        SetGfxDevice(nullptr);
        glDeleteProgram(gPlainProgram);
        glDeleteProgram(gProjectedProgram);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        GLESTestContext::TearDown();
    }

    // Builds the smallest form used here: one sub-shader with one pass, selected as index 0 for
    // the forward path. Registering it in gProjectorForms is what lets getShaderForm find it;
    // m_FormsMade and m_Shaders keep the pointers for TearDown.
    Shader* MakeShader(const char* passName)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Shaders.push_back(shader);
        ShaderLab::ParsedShader* form = new ShaderLab::ParsedShader();
        ShaderLab::SubShader* sub = new ShaderLab::SubShader();
        ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
        pass->lightMode = kPassLightModeForwardBase;
        pass->name = passName;
        sub->passes.push_back(pass);
        sub->lightingPasses = true;
        form->subShaders.push_back(sub);
        form->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        form->queue = 2000;
        m_FormsMade.push_back(form);
        gProjectorForms[shader] = form;
        return shader;
    }

    // A grey quad node on layer at centre (x, y) with half extent (ex, ey)
    // and depth z.
    void AddQuad(float x, float y, float ex, float ey, float z, uint32_t layer)
    {
        // Each quad has its own shader and material.
        Shader* shader = MakeShader("grey");
        SharedMaterialData* material = NewSharedObject<SharedMaterialData>(kMemMaterial);
        material->shader = shader;
        m_MaterialData.push_back(material);
        RenderMaterialInfo info;
        info.shader = shader;
        // Taken after the push, so the quads are numbered 1, 2, 3 and no two share an identifier.
        info.instanceID = int32_t(m_MaterialData.size());
        gProjectorMaterials[material] = info;
        // The node keeps a raw pointer to this array. Holding it through a unique_ptr keeps its
        // address fixed when m_Slots grows.
        m_Slots.push_back(std::make_unique<RenderNodeMaterial[]>(1));
        m_Slots.back()[0] = RenderNodeMaterial{material, -1, 0};
        RenderNode node;
        node.worldBounds = AABB(Vector3f(x, y, z), Vector3f(ex, ey, 0.01f));
        node.drawCallback = DrawProjectorTestQuad;
        node.materialCount = 1;
        node.materials = m_Slots.back().get();
        node.layer = layer;
        m_Queue->GetNodes().push_back(node);
        // Counts the whole array, so quads have to be added before further slots are reserved;
        // otherwise empty slots would pass as scene nodes.
        m_Queue->nodeCount = int32_t(m_Queue->size());
    }

    // The texel at pixel (px, py).
    void Texel(int px, int py, uint8_t out[4]) const
    {
        // Reads from the bound framebuffer. GL counts rows from the bottom, so py = 0 is the row
        // next to y = -1.
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }

    GfxDeviceNull m_Device;
    GameObject* m_CameraObject = nullptr;
    GameObject* m_ProjectorObject = nullptr;
    Camera* m_Camera = nullptr;
    Material* m_Material = nullptr;
    RenderManager* m_PreviousManager = nullptr;
    std::unique_ptr<RenderManager> m_Manager;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    std::unique_ptr<RenderNodePageBuffer> m_Pages;
    // Owns the material arrays that the quad nodes point to, so it must keep them until the nodes
    // have let go of them.
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
    std::vector<SharedMaterialData*> m_MaterialData;
    std::vector<ShaderLab::ParsedShader*> m_FormsMade;
    std::vector<Shader*> m_Shaders;
    RenderLoopServices m_PreviousServices;
    ForwardLoopServices m_PreviousForward;
    GLuint m_Framebuffer = 0;
    GLuint m_Renderbuffer = 0;
};

// Checks the result in three stages: the appended node and its covered list, its four matrices
// against glm, then the image pixel by pixel.
TEST_F(ProjectorGLTest, TheMaterialLandsExactlyWhereTheFrustumMeetsTheCoveredQuads)
{
    struct Quad
    {
        float x, y, ex, ey, z;
        uint32_t layer;
        bool takesProjection;
    };
    // The quads do not overlap: the floor ends at x = 0.2 and the boxes start at x = 0.35, so
    // their drawing order does not affect the image.
    const Quad quads[] = {
        {-0.3f, 0.0f, 0.5f, 0.5f, -2.0f, 0, true},   // the floor
        {0.5f, -0.35f, 0.15f, 0.15f, -3.0f, 0, true}, // a box
        {0.5f, 0.35f, 0.15f, 0.15f, -3.0f, 8, false}, // a box on the ignored layer
    };
    for (const Quad& q : quads)
        AddQuad(q.x, q.y, q.ex, q.ey, q.z, q.layer);

    // The projector: turned 20 degrees about z, at (0.1, 0.05, -5), scaled
    // (which the projection ignores), looking along its +z at the quads.
    m_ProjectorObject = &CreateGameObject("projector", "Transform", nullptr);
    Transform* transform = m_ProjectorObject->QueryComponent<Transform>();
    const float angle = 20.0f * 3.14159265f / 180.0f;
    transform->SetPosition(Vector3f(0.1f, 0.05f, -5.0f));
    // A quaternion holds the half angle: for 20 degrees about z, z = sin 10 = 0.174 and w = cos 10
    // = 0.985.
    transform->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)));
    transform->SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    Shader* projectorShader = MakeShader("projected");
    m_Material = Material::CreateMaterial(projectorShader, 0);
    ASSERT_NE(m_Material, nullptr);
    Projector projector;
    projector.gameObject = m_ProjectorObject;
    projector.orthographic = true;
    // Half the height of the projected area; half the width is 0.45 * 1.5 = 0.675.
    projector.orthographicSize = 0.45f;
    projector.aspectRatio = 1.5f;
    // Seen from z = -5, the floor lies 3 ahead and the boxes 2, both between 0.5 and 8, so the
    // side borders alone limit the projection here.
    projector.nearClipPlane = 0.5f;
    projector.farClipPlane = 8.0f;
    projector.material = m_Material;
    // A bit mask of layers: bit 8 leaves out the second box, while the quads on layer 0 stay
    // covered.
    projector.ignoreLayers = 1 << 8;
    m_Manager->AddProjector(7, &projector);

    // The queue asks for the projector as the node preparation does.
    m_Queue->GetNodes().resize_uninitialized(4);
    // These checks come before the append so that an unmet condition is reported by itself, not as
    // a missing node.
    ASSERT_EQ(GetProjectorCount(), 1);
    ASSERT_EQ(m_Manager->GetCurrentCamera(), m_Camera);
    ASSERT_EQ(static_cast<Material*>(projector.material), m_Material);
    ASSERT_NE(m_Camera->GetCullingMask() & 1u, 0u);
    ProjectorMatrices check;
    ASSERT_TRUE(CalculateProjectorMatrices(projector, transform->GetWorldToLocalMatrixNoScale(), check));
    // Slot 3 is the one reserved behind the three quads, and the result 1 is the number of nodes
    // expected.
    ASSERT_EQ(AppendProjectorNode(0, 3, *m_Queue, *m_Pages), 1);
    // Set by hand here; TearDown adds it to nodeCount and so keeps 3 + 1 slots.
    m_Queue->appendedNodeCount = 1;
    const RenderNode& added = (*m_Queue)[3];
    EXPECT_EQ(added.nodeKind, 1);
    EXPECT_EQ(added.layer, 7u) << "the projector's key";
    const ProjectorDrawData* data = static_cast<const ProjectorDrawData*>(added.rendererData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->coveredCount, 2) << "the floor and the box outside the ignored layer";
    // The entries are indices into the queue, in the order of the AddQuad calls; index 2, on the
    // ignored layer, is absent.
    EXPECT_EQ(data->covered[0], 0);
    EXPECT_EQ(data->covered[1], 1);
    EXPECT_EQ(data->passCount, 1);

    RenderLoop& loop = m_Camera->GetRenderLoop();
    // The context ties the camera and the queue to the loop, so it is created before the scene is
    // rendered and released after.
    RenderLoopContext::Create(*m_Camera, nullptr, m_Queue.get(), loop);
    CullResults results;
    RenderCameraScene(loop, 1, results, nullptr, 0);
    RenderLoopContext::Release(loop);
    glFinish();

    // The matrices again, from glm: P, W (position and rotation only), Z, A.
    const float s = 0.45f, a = 1.5f, n = 0.5f, f = 8.0f;
    // A box of 1.35 by 0.9 around the axis. The numbers repeat the projector's settings and must
    // change with them.
    const glm::mat4 p = glm::ortho(-s * a, s * a, -s, s, n, f);
    // The inverse of the projector's placement takes a world point into projector space; the scale
    // set on the transform is left out on purpose.
    const glm::mat4 w = glm::inverse(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.05f, -5.0f)), angle,
                                                 glm::vec3(0, 0, 1)));
    // glm::ortho looks along -z and the projector along +z, so z is mirrored before the
    // projection.
    const glm::mat4 z = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    // Row 0 becomes (0, 0, 1, 0), which moves the depth z into x, the component the fragment
    // shader reads.
    glm::mat4 toFirstRow(1.0f);
    toFirstRow[0][0] = 0.0f; // glm indexes [column][row]
    toFirstRow[2][0] = 1.0f;
    // Read from right to left: into projector space, halve x and y, mirror z, project, shift by
    // 0.5. At the side border x = 0.675 this gives 0.3375 / 0.675 + 0.5 = 1, and on the axis 0.5.
    const glm::mat4 projectorMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.0f)) * p * z *
                                      glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 1.0f)) * w;
    // Maps depth from near to far onto 0 to 1: the floor gets (3 - 0.5) / 7.5 = 0.333 and the
    // boxes (2 - 0.5) / 7.5 = 0.2.
    const glm::mat4 clipMatrix = toFirstRow * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / (f - n))) *
                                 glm::translate(glm::mat4(1.0f), glm::vec3(-n)) * w;
    // Depth as a fraction of the far distance, without subtracting near: 3 / 8 = 0.375 for the
    // floor.
    const glm::mat4 distanceMatrix = toFirstRow * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / f)) * w;
    const glm::mat4 cullingMatrix = p * z * w;
    // Get takes row then column, while glm takes column then row, hence the swapped indices.
    auto expectMatrix = [](const Matrix4x4f& ours, const glm::mat4& theirs, const char* name) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(ours.Get(r, c), theirs[c][r], 1e-5f) << name << " row " << r << " column " << c;
    };
    expectMatrix(data->projectorMatrix, projectorMatrix, "projector");
    expectMatrix(data->distanceMatrix, distanceMatrix, "distance");
    expectMatrix(data->clipMatrix, clipMatrix, "clip");
    expectMatrix(data->cullingMatrix, cullingMatrix, "culling");

    int projected = 0, grey = 0;
    const float texel = 2.0f / float(kProjectorTargetSize);
    for (int py = 0; py < kProjectorTargetSize; ++py)
        for (int px = 0; px < kProjectorTargetSize; ++px)
        {
            // Clip position of the pixel's centre: px = 0 gives -0.984375 and px = 63 gives
            // 0.984375.
            const float x = -1.0f + (float(px) + 0.5f) * texel;
            const float y = -1.0f + (float(py) + 0.5f) * texel;
            const Quad* hit = nullptr;
            for (const Quad& q : quads)
                if (std::fabs(x - q.x) < q.ex && std::fabs(y - q.y) < q.ey)
                    hit = &q;
            // Pixel centres within half a texel of a quad's edge are left to
            // the rasteriser.
            bool nearEdge = false;
            // The first test measures against the endless lines through the edges, the second
            // keeps that to the quad's surroundings. Beside the floor's right edge at 0.2, px = 38
            // (x = 0.203) is skipped and px = 37 (x = 0.172) is compared.
            for (const Quad& q : quads)
                if (std::fabs(std::fabs(x - q.x) - q.ex) < texel * 0.5f || std::fabs(std::fabs(y - q.y) - q.ey) < texel * 0.5f)
                    nearEdge = nearEdge || (std::fabs(x - q.x) < q.ex + texel && std::fabs(y - q.y) < q.ey + texel);
            if (nearEdge)
                continue;
            // One letter per outcome: 0 for background, g for grey, m for magenta; a read-back of
            // ? matches none of them.
            char expected = '0';
            if (hit != nullptr)
            {
                expected = 'g';
                const glm::vec4 world(x, y, hit->z, 1.0f);
                const glm::vec4 uv = projectorMatrix * world;
                const float d = (clipMatrix * world).x;
                // The smallest distance to the six limits, positive inside and negative outside.
                // On the axis at the floor's depth it is min(0.5, 0.333, 0.667) = 0.333. The
                // projection is orthographic, so w is 1 and no division is needed.
                const float margin = std::min({uv.x, 1.0f - uv.x, uv.y, 1.0f - uv.y, d, 1.0f - d});
                // Within 0.01 of a border, rounding in the shader could decide either way.
                if (std::fabs(margin) < 0.01f)
                    continue;
                // The box on the ignored layer stays grey even where it lies inside the projected
                // area.
                if (hit->takesProjection && margin > 0.0f)
                    expected = 'm';
            }
            uint8_t t[4];
            Texel(px, py, t);
            const char got = t[0] == 255 && t[1] == 0 && t[2] == 255   ? 'm'
                             : t[0] == 128 && t[1] == 128 && t[2] == 128 ? 'g'
                             : t[0] == 0 && t[1] == 0 && t[2] == 0       ? '0'
                                                                         : '?';
            EXPECT_EQ(got, expected) << "pixel " << px << ", " << py;
            // Counts the expected colours, so the two limits after the loop show that the
            // comparison really met both cases.
            projected += expected == 'm';
            grey += expected == 'g';
        }
    EXPECT_GT(projected, 200) << "the projection covers part of the floor and the box";
    EXPECT_GT(grey, 200);
    // The manager was given the address of a local, so the projector is removed under its key 7
    // before it goes out of scope.
    m_Manager->RemoveProjector(7);
}
} // namespace
