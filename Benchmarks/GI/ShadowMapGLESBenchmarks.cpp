// A directional light's shadow map of 2,000 boxes on Mesa's OpenGL ES with
// 1, 2 and 4 cascades: RenderShadowMap over the casters of a prepared
// shadow-map job (mesh renderers of the built-in "Standard", drawn with its
// shadow-caster pass by the draw jobs) beside a plain EGL/GLES program that
// draws the same boxes' triangles depth only into a depth texture of the
// same size, tile by tile with each cascade's matrix and the same casters a
// cascade. Each round ends with glFinish, so Mesa's rasterising (on the
// drawing thread, LP_NUM_THREADS=0) counts alike. Goal: ratio at most 1.3.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GI/ShadowCasterCulling.h"
#include "Runtime/GI/ShadowMapJob.h"
#include "Runtime/GI/ShadowMapRendering.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <GLES3/gl3.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// With 50 columns this makes 40 rows; the last row is full because 2,000 is a multiple of 50.
constexpr int kShadowBenchBoxes = 2000;
constexpr int kShadowBenchColumns = 50;

// The unit box: four corners a face with the face's normal.
void ShadowBenchBox(std::vector<Vector3f>& positions, std::vector<Vector3f>& normals, std::vector<int32_t>& indices)
{
    // Three axes with two sides give six faces of four corners, so 24 vertices and 36 indices.
    // Corners are not shared between faces, since each vertex carries the normal of its own face.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2)
        {
            Vector3f n(0, 0, 0);
            n[axis] = float(side);
            // The two other axes in cyclic order, so that axis, u and v stay right-handed: for
            // axis 1 (y), u is 2 (z) and v is 0 (x). The winding chosen below relies on this.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int32_t first = int32_t(positions.size());
            for (int c = 0; c < 4; ++c)
            {
                Vector3f p = n * 0.5f;
                // The corners run (-,-), (+,-), (+,+), (-,+) in u and v, which is
                // counter-clockwise seen from the positive side of the axis. On the negative side
                // the same walk appears clockwise, so the indices there are swapped.
                p[u] = (c == 1 || c == 2) ? 0.5f : -0.5f;
                p[v] = (c >= 2) ? 0.5f : -0.5f;
                positions.push_back(p);
                normals.push_back(n);
            }
            // Counter-clockwise seen from outside.
            if (side > 0)
                indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            else
                indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        }
}

// The compile status is not read here. A stage that fails to compile makes the link fail, and
// Create reports that through its result.
GLuint ShadowBenchStage(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The baseline: the boxes' triangles, depth only, one draw a box and a
// cascade, with the cascade's matrix times the box's world matrix.
struct ShadowBenchBaseline
{
    // Zero names let Destroy run even when Create never did, because the GL delete calls ignore
    // the name 0.
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0, texture = 0, framebuffer = 0;
    GLint matrix = -1;
    GLsizei indexCount = 0;

    // Needs a current GL context. On failure it returns false and keeps what it has made so far,
    // which Destroy then frees.
    bool Create(const std::vector<Vector3f>& positions, const std::vector<int32_t>& indices, int width, int height)
    {
        const char* vertex = "#version 300 es\n"
                             "uniform mat4 matrix;\n"
                             "in vec3 position;\n"
                             "void main() { gl_Position = matrix * vec4(position, 1.0); }\n";
        const char* fragment = "#version 300 es\n"
                               "precision mediump float;\n"
                               "void main() {}\n";
        program = glCreateProgram();
        const GLuint stages[2] = {ShadowBenchStage(GL_VERTEX_SHADER, vertex),
                                  ShadowBenchStage(GL_FRAGMENT_SHADER, fragment)};
        glAttachShader(program, stages[0]);
        glAttachShader(program, stages[1]);
        // A bound location takes effect only at the next link, so this has to come before
        // glLinkProgram. Draw relies on the position being attribute 0.
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
        // An attached shader is only marked for deletion and lives on until its program is
        // deleted, so the names can be given up here.
        glDeleteShader(stages[0]);
        glDeleteShader(stages[1]);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        matrix = glGetUniformLocation(program, "matrix");
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(Vector3f)), positions.data(),
                     GL_STATIC_DRAW);
        // The box has only 24 vertices, so its indices fit in 16 bits; a mesh with more than
        // 65,536 vertices would not.
        std::vector<uint16_t> shortIndices(indices.begin(), indices.end());
        indexCount = GLsizei(shortIndices.size());
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shortIndices.size() * sizeof(uint16_t)),
                     shortIndices.data(), GL_STATIC_DRAW);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, width, height);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // The framebuffer has no colour attachment, so its colour output is switched off and only
        // depth is written.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return linked == GL_TRUE && matrix >= 0 && complete;
    }

    // Draws one round into the baseline's own texture. The worlds must be in the order of the
    // header's node queue, because each caster's nodeIndex is used to index them. All the state
    // the draws depend on is set again here, since the engine's rounds run in between and leave
    // their own.
    void Draw(const ShadowMapJobHeader& header, const std::vector<Matrix4x4f>& worlds)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableVertexAttribArray(0);
        // With a buffer bound, the null pointer means offset 0 in that buffer; the positions are
        // tightly packed.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3f), nullptr);
        glEnable(GL_DEPTH_TEST);
        // The depth mask also governs glClear, so it must be on before the clear below.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the depths away from the light by a slope factor and a constant unit of 1 each.
        glPolygonOffset(1.0f, 1.0f);
        // A scissor left on by earlier drawing would cut down both the clear and the tiles.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glViewport(0, 0, header.width, header.height);
        glClearDepthf(1.0f);
        // One clear covers the whole map before the first tile. The viewport does not limit a
        // clear, so clearing inside the loop would wipe the tiles already drawn.
        glClear(GL_DEPTH_BUFFER_BIT);
        const ShadowCascadeSettings& s = header.cascadeSettings;
        // Keeps the remainder and the division below from dividing by zero when no columns are
        // set.
        const int columns = s.columns > 0 ? s.columns : 1;
        for (int k = 0; k < header.fittedCascades && k < s.cascadeCount; ++k)
        {
            const ShadowCascadeInfo& cascade = header.cascades[k];
            if (!cascade.valid)
                continue;
            // The tiles fill the map row by row: with two columns, cascade 3 lands in column 1 of
            // row 1, and cascade 2 in column 0 of that row.
            glViewport((k % columns) * s.tileWidth, (k / columns) * s.tileHeight, s.tileWidth, s.tileHeight);
            for (const ShadowCaster& caster : header.casters)
            {
                // Bit k of the mask stands for cascade k, so a caster with mask 5 is drawn in
                // cascades 0 and 2 and skipped in 1 and 3.
                if ((caster.cascadeMask & (1 << k)) == 0)
                    continue;
                // The box's world matrix is applied first and the cascade's view and projection
                // after it. The product is worked out on the CPU for each draw, so the shader does
                // a single matrix multiply per vertex.
                const Matrix4x4f m = cascade.viewProjection * worlds[size_t(caster.nodeIndex)];
                glUniformMatrix4fv(matrix, 1, GL_FALSE, m.GetPtr());
                glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glFinish();
    }

    void Destroy()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteProgram(program);
    }
};

void BM_DirectionalShadowMapBesidePlainGLES(benchmark::State& state)
{
    // Declared first and so destroyed last: everything below that owns GL objects is gone before
    // the device closes.
    HeadlessGLESTestDevice gles;
    GfxDeviceGLES* device = gles.Get();
    // Nothing global has been changed yet, so this early return has nothing to undo. Later
    // failures have to run on to the cleanup at the end.
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    RenderBufferPool pool;
    // The pool is a local, so the manager that was set before is kept and put back at the end.
    RenderBufferManager* previousPool = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    SetRenderTextureActivator(&ActivateRenderTextureOnDevice);

    std::vector<Object*> objects;
    std::vector<GameObject*> gameObjects;
    Shader* standard = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(standard);
    // A failed load does not return here. It is kept in loaded and reported further down, so that
    // all that was made still gets destroyed.
    const bool loaded = ShaderAssetWriter::LoadShaderFromDescription(
                            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Standard.shader", *standard) &&
                        standard->IsSupported();

    std::vector<Vector3f> positions, normals;
    std::vector<int32_t> indices;
    ShadowBenchBox(positions, normals, indices);
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(mesh);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices.data(), uint32_t(indices.size()), kPrimitiveTriangles, true);
    mesh->RecalculateBounds();
    Material* material = Material::CreateMaterial(standard, 0);
    objects.push_back(material);
    // A 50 x 40 field of boxes 0.3 across in front of a camera at the
    // origin looking down -z, 2 to 19 away.
    for (int i = 0; i < kShadowBenchBoxes; ++i)
    {
        GameObject& object = CreateGameObject("box", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(&object);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        MeshRenderer* renderer = object.QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        Transform* transform = object.QueryTransform();
        // The columns are centred on x = 0, from -7.35 to 7.35. The row is an integer division
        // made before the cast: box 123 is in column 23 of row 2, at x = -0.45 and z = -2.86. The
        // last row lies at z = -18.77.
        transform->SetPosition(Vector3f(float(i % kShadowBenchColumns) * 0.3f - 7.35f, -1.0f,
                                        -2.0f - float(i / kShadowBenchColumns) * 0.43f));
        // The scale equals the column spacing, so neighbours in a row touch. Each box reaches from
        // -1.15 to -0.85 in height.
        transform->SetLocalScale(Vector3f(0.3f, 0.3f, 0.3f));
    }
    // Runs after the last box is placed and before the scene's caster lists are read below.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();

    // The camera's shadow culling record: 60 degrees on 320 x 240, shadows
    // to 20.
    CameraCullingParameters camera;
    Matrix4x4f projection, shadowProjection;
    projection.SetPerspective(60.0f, 320.0f / 240.0f, 0.3f, 50.0f);
    shadowProjection.SetPerspective(60.0f, 320.0f / 240.0f, 0.3f, 20.0f);
    // The camera sits at the origin with no rotation, so its view matrix is the identity and the
    // projection alone takes world to clip space.
    camera.worldToClip = projection;
    camera.cullingMatrix = projection;
    camera.forward = Vector3f(0, 0, -1);
    camera.projectionNear = camera.nearClipPlane = 0.3f;
    camera.projectionFar = camera.farClipPlane = 50.0f;
    camera.aspect = 320.0f / 240.0f;
    camera.pixelRect = Rectf(0, 0, 320, 240);
    ExtractProjectionPlanes(shadowProjection, camera.shadowCullingPlanes);
    ShadowCullData cull;
    PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, nullptr, 1, 20.0f, cull);

    // A sun 50 degrees down, turned 30 degrees.
    SharedLightData* sun = NewSharedObject<SharedLightData>(kMemDefault);
    sun->m_Type = kShadowLightDirectional;
    sun->m_Shadows.m_Type = 1;
    // The angles are given in degrees and scaled to radians: 50 degrees becomes about 0.873.
    sun->SetTransform(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(50.0f, 30.0f, 0.0f) * (float(M_PI) / 180.0f)));
    sun->Precalc();
    ShadowMapSettings settings;
    // The cascade count comes from the benchmark's argument: 1, 2 or 4.
    settings.qualityCascades = int32_t(state.range(0));
    settings.useCascadedShadowMaps = true;
    // Encloses the whole field with a little to spare: the boxes span -7.5 to 7.5 across, -1.15 to
    // -0.85 in height and about -18.92 to -1.85 in depth.
    const MinMaxAABB receivers(Vector3f(-8, -1.2f, -20), Vector3f(8, -0.8f, -1.5f));
    ShadowMapJobHeader* header =
        CreateShadowMapJobHeader(*sun, receivers, cull, Vector2f(1, 1), settings, GetGraphicsCaps());

    // Every box of the scene's lists is a caster.
    const ShadowCasterSources sources = GetSceneShadowCasterSources();
    // Sized once up front, because the visible lists below keep raw pointers into these inner
    // vectors. The vectors have to stay unchanged until the queue is prepared.
    std::vector<std::vector<int32_t>> listIndices(kRenderNodeVisibleListCount);
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    for (int l = 0; l < kRenderNodeVisibleListCount && l < kShadowCasterSourceCount; ++l)
    {
        for (int32_t i = 0; i < sources.counts[l]; ++i)
            listIndices[size_t(l)].push_back(i);
        // Taken only after the list is full, since push_back may move its storage.
        lists[l].indices = listIndices[size_t(l)].data();
        lists[l].count = int32_t(listIndices[size_t(l)].size());
        lists[l].sceneNodes = sources.nodes[l];
    }
    bool prepared = false;
    // A missing header or a missing prepare context leaves prepared false, and the run is then
    // skipped with an error.
    if (header != nullptr)
        if (RenderNodeQueuePrepareContext* prepare = BeginPrepareRenderNodeQueue(header->nodeQueue, lists, 0))
        {
            // The node queue has to be finished before the job runs, as its casters refer to nodes
            // in that queue.
            EndPrepareRenderNodeQueue(prepare);
            RunShadowMapJob(header);
            // Demands exactly 2,000 casters. If a box were lost, the benchmark would measure a
            // smaller scene than it names.
            prepared = header->casters.size() == size_t(kShadowBenchBoxes);
        }
    std::vector<Matrix4x4f> worlds;
    if (prepared)
        for (size_t i = 0; i < header->nodeQueue.size(); ++i)
            worlds.push_back(header->nodeQueue[i].worldMatrix);

    ShadowBenchBaseline baseline;
    // The order of the tests matters: header is read only once prepared is true, which implies
    // that it is not null.
    if (!loaded || !prepared || !baseline.Create(positions, indices, header->width, header->height))
        state.SkipWithError("the shader, the casters or the plain program did not build");
    else
    {
        GlobalShaderState& passContext = GetDefaultPassContext();
        auto engine = [&] {
            RenderTexture* map = RenderShadowMap(*header, passContext, 0);
            glFinish();
            // The map goes back to the pool in each round, so the next round can take it again and
            // the pool does not grow.
            pool.ReleaseTempBuffer(map);
        };
        auto plain = [&] {
            baseline.Draw(*header, worlds);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // The plain program changes GL state without going through the device, so the device
            // is told to forget the state it believes is set before the engine draws again.
            device->InvalidateState();
        };
        // The programs compile and the pool makes its map on first use.
        engine();
        plain();
        BenchmarkRatio::Run(state, 1, engine, plain);
        state.counters["casters"] = double(header->casters.size());
        // Packs both sides into one number: a map of 1024 x 512 would read 10240512.
        state.counters["size"] = double(header->width) * 10000.0 + double(header->height);
    }
    // Also runs when the benchmark was skipped, with the names possibly still zero.
    baseline.Destroy();

    if (header != nullptr)
        header->Release();
    sun->ReleaseThreadSafe();
    // The game objects go before the mesh and the material that their renderers use.
    for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
        DestroyGameObjectHierarchy(*it);
    // No render texture may stay active when the pool frees its maps. The activator is removed
    // only after this call, which may still need it.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    SetRenderTextureActivator(nullptr);
    pool.Cleanup();
    SetRenderBufferManager(previousPool);
    // Newest first: the material is destroyed before the mesh, and the shader it was made from
    // goes last.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroySingleObject(*it);
}
} // namespace

// The fixed 20 iterations replace the library's own search for an iteration count.
BENCHMARK(BM_DirectionalShadowMapBesidePlainGLES)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Mesa reads its thread count when the display opens.
    setenv("LP_NUM_THREADS", "0", 1);
    // The engine's classes are started through this callback, after the variable above is set.
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
