// The image's meshes beside C++ writing as many vertices, in nanoseconds per
// vertex: Image.OnPopulateMesh into the shared kind of vertex helper for a
// sliced image (36 vertices), a tiled image of a clamped texture at the
// 65,000-vertex cap (127 x 127 tiles after the tiles grow) and a radial 360
// fill at 0.9 (all four quarters cut or whole, 16 vertices: the most the fill draws), each beside filling a std::vector<UIVertex>
// of the same count with computed positions and texture coordinates and
// copying it, 76 bytes a vertex, into a second vector (goal: within 3x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

static_assert(sizeof(UIVertex_v) == 76, "the vertex record");

bool StartImageBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        CanvasUpdateRegistry_o::get_instance();
        static ScreenManagerIPhone s_Screen(640, 480);
        SetScreenManager(&s_Screen);
    });
}

struct ImageScene
{
    GameObject_o* root = nullptr;
    Image_o* image = nullptr;
    VertexHelper_o* vh = nullptr;
    uint32_t handles[3] = {};
};

// An image of size (w, h) under an overlay canvas, with a 64 x 64 sprite of
// the given border on a clamped texture.
ImageScene MakeImageScene(float w, float h, Vector4_v border, Image_Type type, float pixelsPerUnit = 100.0f)
{
    ImageScene scene;
    scene.root = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(scene.root);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(scene.root);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GameObject_o* go = NewGameObject(vo::StringNew("Image"));
    go->get_transform()->SetParent(scene.root->get_transform(), false);
    scene.image = GameObject_AddComponentOf<Image_o>(go);
    scene.image->rectTransform()->set_sizeDelta(Vector2_v{w, h});
    auto* texture = vo::New<Texture2D_o>(64, 64);
    texture->set_wrapMode(1);
    Sprite_o* sprite =
        Sprite_o::Create(texture, MakeRect(0.0f, 0.0f, 64.0f, 64.0f), Vector2_v{0.5f, 0.5f}, pixelsPerUnit, 0, 0, border);
    scene.image->set_sprite(sprite);
    scene.image->set_type(type);
    scene.vh = vo::New<VertexHelper_o>();
    scene.handles[0] = vo::GCHandleNew(texture, vo::kGCHandleKindStrong);
    scene.handles[1] = vo::GCHandleNew(sprite, vo::kGCHandleKindStrong);
    scene.handles[2] = vo::GCHandleNew(scene.vh, vo::kGCHandleKindStrong);
    ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
    return scene;
}

void FreeImageScene(ImageScene& scene)
{
    for (uint32_t handle : scene.handles)
        vo::GCHandleFree(handle);
    DorodEngine::Object_o::DestroyImmediate(scene.root);
}

void Populate(Image_o* image, VertexHelper_o* vh)
{
    static const vo::MethodInfo* s_Populate =
        vo::FindMethod<void(VertexHelper_o*)>(Graphic_o::vo_Class(), "OnPopulateMesh");
    vo::CallVirtual<void(VertexHelper_o*)>(image, s_Populate, vh);
}

// The baseline: count vertices of quads laid on a grid, filled into a vector
// from the simple vertex and copied whole into another.
struct VertexBaseline
{
    std::vector<UIVertex_v> filled;
    std::vector<UIVertex_v> copied;
    void Run(int32_t count, float w, float h)
    {
        filled.clear();
        UIVertex_v v = UIVertex_v::vo_GetStatics()->simpleVert;
        v.color = Color32_v{255, 255, 255, 255};
        const int32_t quads = count / 4;
        const float step = 1.0f / static_cast<float>(quads);
        for (int32_t q = 0; q < quads; ++q)
        {
            const float x0 = static_cast<float>(q) * step * w, x1 = x0 + step * w;
            const float u0 = static_cast<float>(q) * step, u1 = u0 + step;
            v.position = Vector3_v{x0, 0.0f, 0.0f};
            v.uv0 = Vector2_v{u0, 0.0f};
            filled.push_back(v);
            v.position = Vector3_v{x0, h, 0.0f};
            v.uv0 = Vector2_v{u0, 1.0f};
            filled.push_back(v);
            v.position = Vector3_v{x1, h, 0.0f};
            v.uv0 = Vector2_v{u1, 1.0f};
            filled.push_back(v);
            v.position = Vector3_v{x1, 0.0f, 0.0f};
            v.uv0 = Vector2_v{u1, 0.0f};
            filled.push_back(v);
        }
        copied.resize(filled.size());
        std::memcpy(static_cast<void*>(copied.data()), filled.data(), filled.size() * sizeof(UIVertex_v));
        benchmark::DoNotOptimize(copied.data());
    }
};

void RunImageBenchmark(benchmark::State& state, ImageScene& scene)
{
    Populate(scene.image, scene.vh);
    const int32_t count = scene.vh->get_currentVertCount();
    if (count == 0)
    {
        state.SkipWithError("the image wrote no vertices");
        return;
    }
    const Rect_v r = scene.image->rectTransform()->get_rect();
    VertexBaseline baseline;
    // Small meshes repeat within a round, so that the clock's reads weigh nothing.
    const int32_t repeats = count >= 4096 ? 1 : 4096 / count;
    BenchmarkRatio::Run(
        state, int64_t(count) * repeats,
        [&] {
            for (int32_t i = 0; i < repeats; ++i)
                Populate(scene.image, scene.vh);
        },
        [&] {
            for (int32_t i = 0; i < repeats; ++i)
                baseline.Run(count, r.m_Width, r.m_Height);
        });
    state.counters["vertices"] = count;
}

void BM_UIImageSliced(benchmark::State& state)
{
    if (!StartImageBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ImageScene scene = MakeImageScene(300.0f, 120.0f, Vector4_v{16, 16, 16, 16}, Image_Type::Sliced);
    RunImageBenchmark(state, scene);
    FreeImageScene(scene);
}
BENCHMARK(BM_UIImageSliced);

void BM_UIImageTiledAtTheCap(benchmark::State& state)
{
    if (!StartImageBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // 64-pixel tiles at 10,000 pixels per unit over the canvas's 100: 0.64
    // units; 1,000 a side asks 4,000,000 vertices, grown to 127 x 127 tiles.
    ImageScene scene = MakeImageScene(640.0f, 640.0f, Vector4_v{}, Image_Type::Tiled, 10000.0f);
    // The error of the grown tiles is logged on every rebuild; measured with it.
    RunImageBenchmark(state, scene);
    FreeImageScene(scene);
}
BENCHMARK(BM_UIImageTiledAtTheCap)->Unit(benchmark::kMicrosecond);

void BM_UIImageRadial360(benchmark::State& state)
{
    if (!StartImageBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ImageScene scene = MakeImageScene(200.0f, 200.0f, Vector4_v{}, Image_Type::Filled);
    scene.image->set_fillMethod(Image_FillMethod::Radial360);
    scene.image->set_fillAmount(0.9f);
    RunImageBenchmark(state, scene);
    FreeImageScene(scene);
}
BENCHMARK(BM_UIImageRadial360);
} // namespace

BENCHMARK_MAIN();
