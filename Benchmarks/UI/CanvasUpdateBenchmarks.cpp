// The UI's rebuild pass beside C++ doing the same work:
// - the canvas update registry's pass over 200 fully dirty graphics (each a
//   default quad filled through the vertex helper into the worker mesh and
//   given to its canvas renderer with material and texture) beside a loop
//   that fills the same 200 quads natively, sets the same eight channels,
//   indices and bounds of one native mesh and gives it, the material and the
//   texture to the same renderers (goal: within 2x);
// - an idle pass beside invoking a delegate of an empty static method
//   (goal: within 200 ns of it);
// - the vertex helper building 1000 quads and filling a mesh beside filling
//   a std::vector of UIVertex and copying it channel by channel into the
//   native mesh (goal: within 1.5x);
// - the four layout passes over a tree of 501 recording layout groups beside
//   a recursive C++ walk making the same calls on a struct tree (goal:
//   within 3x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace canvasupdatebench
{
// Names the assembly both in the class declarations and in RegisterAssemblyClasses, so the two
// stay in step.
constexpr const char* kCanvasUpdateBenchAssembly = "CanvasUpdateBenchmarks.dll";
// Shared by the managed layout groups and the native baseline tree. It is never reset; each side
// takes the difference around its own run.
int64_t g_LayoutCalls = 0;

// Overrides no drawing method, so its mesh is the quad that Graphic itself produces, which the
// baseline copies with AddQuad.
VO_MANAGED_CLASS(BenchGraphic, DorodEngine::UI::Graphic_o, kCanvasUpdateBenchAssembly, "UIBenchmarks",
                 vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(canvasupdatebench::BenchGraphic_o);
void BenchGraphic_o::Constructor()
{
    // Turns off the legacy route so that the mesh is built through the vertex helper, the path
    // being measured.
    set_useLegacyMeshGeneration(false);
}

// Only the two Calculate and two Set methods count, matching the baseline's four walks. The
// getters return constants and leave the counter alone, so the total does not depend on how often
// layout queries them.
VO_MANAGED_CLASS(BenchLayoutGroup, DorodEngine::MonoBehaviour_o, kCanvasUpdateBenchAssembly, "UIBenchmarks",
                 vo::kClassPublic,
    INTERFACES(DorodEngine::UI::ILayoutElement_o, DorodEngine::UI::ILayoutController_o,
               DorodEngine::UI::ILayoutGroup_o),
    METHOD(Public, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | SpecialName, float, get_minWidth, ()),
    METHOD(Public | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | SpecialName, float, get_minHeight, ()),
    METHOD(Public | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | SpecialName, int32_t, get_layoutPriority, ()),
    METHOD(Public, void, SetLayoutHorizontal, ()),
    METHOD(Public, void, SetLayoutVertical, ()));
VO_DEFINE_TYPE(canvasupdatebench::BenchLayoutGroup_o);
// Kept out of line so that each count costs a real call, as BenchCall does on the native side.
__attribute__((noinline)) void BenchLayoutGroup_o::CalculateLayoutInputHorizontal() { ++g_LayoutCalls; }
__attribute__((noinline)) void BenchLayoutGroup_o::CalculateLayoutInputVertical() { ++g_LayoutCalls; }
float BenchLayoutGroup_o::get_minWidth() { return -1.0f; }
float BenchLayoutGroup_o::get_preferredWidth() { return -1.0f; }
float BenchLayoutGroup_o::get_flexibleWidth() { return -1.0f; }
float BenchLayoutGroup_o::get_minHeight() { return -1.0f; }
float BenchLayoutGroup_o::get_preferredHeight() { return -1.0f; }
float BenchLayoutGroup_o::get_flexibleHeight() { return -1.0f; }
int32_t BenchLayoutGroup_o::get_layoutPriority() { return 1; }
__attribute__((noinline)) void BenchLayoutGroup_o::SetLayoutHorizontal() { ++g_LayoutCalls; }
__attribute__((noinline)) void BenchLayoutGroup_o::SetLayoutVertical() { ++g_LayoutCalls; }

VO_MANAGED_CLASS(BenchEmpty, vo::Object_o, kCanvasUpdateBenchAssembly, "UIBenchmarks", vo::kClassPublic,
    STATIC_METHOD(Public, void, Nothing, ()));
VO_DEFINE_TYPE(canvasupdatebench::BenchEmpty_o);
// Kept out of line so that the delegate has a real, empty function to reach.
__attribute__((noinline)) void BenchEmpty_o::Nothing() {}
} // namespace canvasupdatebench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using canvasupdatebench::BenchGraphic_o;
using canvasupdatebench::BenchLayoutGroup_o;

// Each benchmark calls this first and skips itself with an error when it returns false. The UI
// classes are registered before the benchmark assembly, whose BenchGraphic derives from one of
// them. The registry instance is requested for its side effect of bringing the registry up; the
// result is dropped.
bool StartCanvasUpdateBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        vo::RegisterAssemblyClasses(canvasupdatebench::kCanvasUpdateBenchAssembly);
        CanvasUpdateRegistry_o::get_instance();
    });
}

// Goes from a managed wrapper to the native object behind it. The result is null when that object
// is not a T.
template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

struct BenchVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0, uv1, uv2, uv3;
    Vector4f tangent;
};
// 12 + 12 + 4 + 4 * 8 + 16 = 76, so the check also proves that there is no padding between the
// fields.
static_assert(sizeof(BenchVertex) == 76, "the UIVertex layout");

// The channels of one mesh written from interleaved vertices: what FillMesh
// writes.
struct NativeChannels
{
    // The buffers live as long as the struct, so repeated writes of the same size reuse their
    // capacity and the baseline is not charged for allocation each time.
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv[4];
    std::vector<Vector4f> tangents;
    // Write reads this but does not fill or clear it: the caller clears it and appends through
    // AddQuad beforehand.
    std::vector<int32_t> indices;

    void Write(const std::vector<BenchVertex>& vertices, ::Mesh& mesh)
    {
        const size_t n = vertices.size();
        positions.resize(n);
        normals.resize(n);
        colors.resize(n);
        tangents.resize(n);
        for (auto& set : uv)
            set.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            const BenchVertex& v = vertices[i];
            std::memcpy(&positions[i], &v.position, sizeof(Vector3f));
            std::memcpy(&normals[i], &v.normal, sizeof(Vector3f));
            std::memcpy(&colors[i], &v.color, sizeof(ColorRGBA32));
            std::memcpy(&uv[0][i], &v.uv0, sizeof(Vector2f));
            std::memcpy(&uv[1][i], &v.uv1, sizeof(Vector2f));
            std::memcpy(&uv[2][i], &v.uv2, sizeof(Vector2f));
            std::memcpy(&uv[3][i], &v.uv3, sizeof(Vector2f));
            std::memcpy(&tangents[i], &v.tangent, sizeof(Vector4f));
        }
        // The old indices are dropped before the vertices change, so that no stale triangle refers
        // to a vertex that a smaller new set lacks. The new indices follow once all the channels
        // are in place.
        mesh.SetIndices(0, static_cast<const int32_t*>(nullptr), 0, kPrimitiveTriangles);
        mesh.SetVertices(positions.data(), uint32_t(n));
        mesh.SetColors32(colors.data(), uint32_t(n));
        // Passes each set as packed float pairs, which is why the component count is 2.
        for (int set = 0; set < 4; ++set)
            mesh.SetUVs(set, reinterpret_cast<const float*>(uv[set].data()), 2, uint32_t(n));
        mesh.SetNormals(normals.data(), uint32_t(n));
        mesh.SetTangents(tangents.data(), uint32_t(n));
        mesh.SetIndices(0, indices.data(), uint32_t(indices.size()), kPrimitiveTriangles);
        // Comes last because the bounds depend on the positions just set.
        mesh.RecalculateBounds();
    }
};

// Appends one quad, going from bottom left to top left, top right and bottom right. Vertices and
// indices must be cleared together, since the indices count from the current vertex total: a
// second quad starts at 4 and adds 4, 5, 6, 6, 7, 4.
void AddQuad(std::vector<BenchVertex>& vertices, std::vector<int32_t>& indices, float left, float bottom, float right,
             float top, ColorRGBA32 color)
{
    const int32_t start = int32_t(vertices.size());
    const float xs[4] = {left, left, right, right};
    const float ys[4] = {bottom, top, top, bottom};
    const float us[4] = {0, 0, 1, 1};
    const float vs[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        // Value initialisation zeroes uv1 to uv3, which are not set below but are still copied to
        // the mesh.
        BenchVertex v{};
        v.position = Vector3f(xs[i], ys[i], 0.0f);
        v.normal = Vector3f(0.0f, 0.0f, -1.0f);
        v.color = color;
        v.uv0 = Vector2f(us[i], vs[i]);
        v.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
        vertices.push_back(v);
    }
    for (int32_t i : {0, 1, 2, 2, 3, 0})
        indices.push_back(start + i);
}

::Mesh* NewNativeMesh()
{
    // A freshly produced object is reset and awakened before use. The caller owns it and ends it
    // with DestroySingleObject.
    auto* mesh = static_cast<::Mesh*>(
        Object::Produce(TypeOf<::Mesh>(), TypeOf<::Mesh>(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    return mesh;
}

// The engine side marks the graphics dirty and sends one canvas pass; the baseline fills and
// assigns the same number of quads directly. Setup and native lookups stay outside both timed
// bodies.
void BM_UIPerformUpdateOf200DirtyGraphics(benchmark::State& state)
{
    if (!StartCanvasUpdateBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kGraphics = 200;
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    NativeOf<::UI::Canvas>(canvas)->SetRenderMode(::UI::kScreenSpaceOverlay);
    std::vector<BenchGraphic_o*> graphics;
    std::vector<::UI::CanvasRenderer*> renderers;
    std::vector<::UI::RectTransform*> rects;
    for (int i = 0; i < kGraphics; ++i)
    {
        GameObject_o* go = NewGameObject(vo::StringNew("Graphic"));
        go->get_transform()->SetParent(canvasObject->get_transform(), false);
        BenchGraphic_o* graphic = GameObject_AddComponentOf<BenchGraphic_o>(go);
        // Widths cycle from 10 to 16, so the quads are not all alike: graphic 9 is 12 wide.
        graphic->rectTransform()->set_sizeDelta(Vector2_v{float(10 + i % 7), 20.0f});
        graphics.push_back(graphic);
        // The native renderers and rects are looked up once here, so the baseline loop does not
        // pay for going through managed wrappers.
        renderers.push_back(NativeOf<::UI::CanvasRenderer>(graphic->canvasRenderer()));
        rects.push_back(NativeOf<::UI::RectTransform>(graphic->rectTransform()));
    }
    // An untimed pass works off what creating the graphics queued, so the timed passes start from
    // a settled canvas.
    Canvas_o::SendWillRenderCanvases();
    // Taken from the first graphic and used for all 200 renderers, since the graphics share one
    // class and none is given its own material or texture.
    Material* material = NativeOf<Material>(graphics[0]->get_materialForRendering());
    Texture* texture = NativeOf<Texture>(graphics[0]->get_mainTexture());
    ::Mesh* mesh = NewNativeMesh();
    NativeChannels channels;
    std::vector<BenchVertex> vertices;
    int64_t engineRebuilds = 0;
    BenchmarkRatio::Run(
        state, kGraphics,
        [&] {
            // Both kinds of dirt are needed: vertices alone would leave out the material and
            // texture work that the baseline does for each renderer.
            for (BenchGraphic_o* graphic : graphics)
            {
                graphic->SetVerticesDirty();
                graphic->SetMaterialDirty();
            }
            // Read after marking and before the pass, while the queue still holds the work. It
            // feeds the check after the run.
            engineRebuilds += CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count();
            Canvas_o::SendWillRenderCanvases();
        },
        [&] {
            for (int i = 0; i < kGraphics; ++i)
            {
                const Rectf& r = rects[i]->GetRect();
                vertices.clear();
                channels.indices.clear();
                AddQuad(vertices, channels.indices, r.x, r.y, r.x + r.width, r.y + r.height,
                        ColorRGBA32(255, 255, 255, 255));
                // One mesh serves all the renderers in turn, so it must be completely written
                // before each SetMesh.
                channels.Write(vertices, *mesh);
                renderers[i]->SetMesh(mesh);
                // The slot count is set first so that slot 0 exists when the material is assigned.
                renderers[i]->SetMaterialCount(1);
                renderers[i]->SetMaterial(material, 0);
                renderers[i]->SetTexture(texture);
            }
        });
    // With an empty queue the ratio would compare an idle pass with 200 quad fills, so the result
    // is rejected.
    if (engineRebuilds == 0)
        state.SkipWithError("nothing was queued");
    // The graphics are children of the canvas object and go with it. The native mesh belongs to no
    // object in the scene and is destroyed separately.
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_UIPerformUpdateOf200DirtyGraphics);

void BM_UIIdlePassBesideAnEmptyManagedCall(benchmark::State& state)
{
    if (!StartCanvasUpdateBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // One idle pass is very short, so each timed body repeats it 1,000 times, and the same count
    // is passed to Run as the number of items.
    constexpr int64_t kCalls = 1000;
    // The target is null because Nothing is static; the final 0 asks for the overload without
    // parameters.
    auto* empty = static_cast<Canvas_WillRenderCanvases_o*>(
        vo::DelegateCreate(Canvas_WillRenderCanvases_o::vo_Class(), nullptr,
                           vo::ClassGetMethod(canvasupdatebench::BenchEmpty_o::vo_Class(), "Nothing", 0)));
    // The delegate is otherwise held only by a native local, so a strong handle keeps it from
    // being collected until the run is over.
    uint32_t handle = vo::GCHandleNew(empty, vo::kGCHandleKindStrong);
    // Clears any leftover work first, so that the timed passes find nothing to rebuild.
    Canvas_o::SendWillRenderCanvases();
    uint64_t bytes = 0;
    BenchmarkRatio::Run(
        state, kCalls,
        [&] {
            // The counters are read around the engine loop only, so the baseline's Invoke calls
            // are left out.
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kCalls; ++i)
                Canvas_o::SendWillRenderCanvases();
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
        },
        [&] {
            for (int64_t i = 0; i < kCalls; ++i)
                empty->Invoke();
        });
    // A sum over all engine runs, not an average: a pass that allocated 16 bytes would add 16,000
    // for each run of 1,000 passes.
    state.counters["managed_bytes"] = double(bytes);
    vo::GCHandleFree(handle);
}
BENCHMARK(BM_UIIdlePassBesideAnEmptyManagedCall);

void BM_UIVertexHelper1000Quads(benchmark::State& state)
{
    if (!StartCanvasUpdateBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kQuads = 1000;
    auto* vh = vo::New<VertexHelper_o>();
    // Roots the helper for the whole run, since the timed body reuses it instead of creating a new
    // one.
    uint32_t vhHandle = vo::GCHandleNew(vh, vo::kGCHandleKindStrong);
    auto* managedMesh = vo::New<Mesh_o>();
    ::Mesh* mesh = NewNativeMesh();
    NativeChannels channels;
    std::vector<BenchVertex> vertices;
    const Color32_v white{255, 255, 255, 255};
    BenchmarkRatio::Run(
        state, kQuads,
        [&] {
            // Without this the vertices of earlier runs would stay and each run would fill a
            // larger mesh than the last.
            vh->Clear();
            for (int q = 0; q < kQuads; ++q)
            {
                // Places the quads on a grid of 40 columns and 25 rows at a step of 10: quad 41
                // starts at (10, 10). The baseline uses the same formula.
                const float x = float(q % 40) * 10.0f, y = float(q / 40) * 10.0f;
                // Read before the four vertices are added, so the triangles below refer to this
                // quad. Their order matches the one in AddQuad.
                const int32_t start = vh->get_currentVertCount();
                vh->AddVert(Vector3_v{x, y, 0.0f}, white, Vector2_v{0.0f, 0.0f});
                vh->AddVert(Vector3_v{x, y + 8.0f, 0.0f}, white, Vector2_v{0.0f, 1.0f});
                vh->AddVert(Vector3_v{x + 8.0f, y + 8.0f, 0.0f}, white, Vector2_v{1.0f, 1.0f});
                vh->AddVert(Vector3_v{x + 8.0f, y, 0.0f}, white, Vector2_v{1.0f, 0.0f});
                vh->AddTriangle(start, start + 1, start + 2);
                vh->AddTriangle(start + 2, start + 3, start);
            }
            vh->FillMesh(managedMesh);
        },
        [&] {
            // Clearing keeps the capacity, so after the first run the baseline refills memory it
            // already has.
            vertices.clear();
            channels.indices.clear();
            for (int q = 0; q < kQuads; ++q)
            {
                const float x = float(q % 40) * 10.0f, y = float(q / 40) * 10.0f;
                AddQuad(vertices, channels.indices, x, y, x + 8.0f, y + 8.0f, ColorRGBA32(255, 255, 255, 255));
            }
            channels.Write(vertices, *mesh);
        });
    vo::GCHandleFree(vhHandle);
    DorodEngine::Object_o::DestroyImmediate(managedMesh);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_UIVertexHelper1000Quads);

// The baseline's tree: the same shape, the same four walks and calls.
struct BenchNode
{
    // Points into the array that holds the nodes, so that array must not be resized once the links
    // are made.
    std::vector<BenchNode*> children;
};
// Increments the counter that BenchLayoutGroup also uses, so the call totals of the two sides can
// be compared directly.
__attribute__((noinline)) void BenchCall(BenchNode*)
{
    ++canvasupdatebench::g_LayoutCalls;
}
// Children come before their parent, because a parent's layout input builds on that of its
// children.
__attribute__((noinline)) void BenchCalculate(BenchNode* node)
{
    for (BenchNode* child : node->children)
        BenchCalculate(child);
    BenchCall(node);
}
// The parent comes first here, because it sets the space that its children then divide.
__attribute__((noinline)) void BenchControl(BenchNode* node)
{
    BenchCall(node);
    for (BenchNode* child : node->children)
        BenchControl(child);
}

void BM_UILayoutPassesOver501Groups(benchmark::State& state)
{
    if (!StartCanvasUpdateBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // A root, 20 children, 24 grandchildren each.
    auto rectObject = [](const char* name, GameObject_o* parent) {
        // Each object gets its own BenchLayoutGroup, so each should be called once in each of the
        // four passes.
        GameObject_o* go = NewGameObject(vo::StringNew(name));
        if (parent != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        GameObject_AddComponentOf<RectTransform_o>(go);
        GameObject_AddComponentOf<BenchLayoutGroup_o>(go);
        return go;
    };
    GameObject_o* root = rectObject("Root", nullptr);
    // 1 + 20 + 20 * 24 = 501. Sized up front because the links below are addresses of its
    // elements.
    std::vector<BenchNode> nodes(501);
    // Node 0 is the root, so the children are handed out from 1 on, in step with the game objects.
    size_t next = 1;
    for (int i = 0; i < 20; ++i)
    {
        GameObject_o* child = rectObject("Child", root);
        BenchNode* childNode = &nodes[next++];
        nodes[0].children.push_back(childNode);
        for (int j = 0; j < 24; ++j)
        {
            rectObject("Leaf", child);
            childNode->children.push_back(&nodes[next++]);
        }
    }
    auto* rootRect = Component_GetComponentOf<RectTransform_o>(vo::NullCheck(root->get_transform()));
    // Runs the layout work queued by building the tree before timing begins.
    Canvas_o::SendWillRenderCanvases();
    int64_t engineCalls = 0;
    int64_t baselineCalls = 0;
    BenchmarkRatio::Run(
        state, 501,
        [&] {
            // Assigned, not added up, so the check below sees the call count of the last run.
            const int64_t before = canvasupdatebench::g_LayoutCalls;
            LayoutRebuilder_o::ForceRebuildLayoutImmediate(rootRect);
            engineCalls = canvasupdatebench::g_LayoutCalls - before;
        },
        [&] {
            const int64_t before = canvasupdatebench::g_LayoutCalls;
            // The pairs stand for the horizontal and then the vertical axis: each axis is
            // calculated bottom up before it is applied top down.
            BenchCalculate(&nodes[0]);
            BenchControl(&nodes[0]);
            BenchCalculate(&nodes[0]);
            BenchControl(&nodes[0]);
            baselineCalls = canvasupdatebench::g_LayoutCalls - before;
        });
    // Expects 4 * 501 = 2,004 calls on both sides. If one child and its 24 leaves were left out,
    // the engine would make 4 * 25 = 100 fewer, 1,904, and the timing would be rejected.
    if (engineCalls != baselineCalls || engineCalls != 4 * 501)
        state.SkipWithError("the two sides made different calls");
    DorodEngine::Object_o::DestroyImmediate(root);
}
BENCHMARK(BM_UILayoutPassesOver501Groups);
} // namespace
// The stock main is enough here, because each benchmark starts the scripting runtime itself.
BENCHMARK_MAIN();
