// A text's mesh beside C++ doing the same copy: OnPopulateMesh of a
// 1,000-character text in a dynamic DejaVu Sans font whose generator already
// holds the layout (the settings built, the cached layout found, each quad
// scaled, moved by the pixel offset of a pixel-perfect canvas and added to
// the vertex helper) beside copying the generator's vertices into a
// std::vector with the same scale and offset (goal: within 2x).
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

bool StartTextBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        CanvasUpdateRegistry_o::get_instance();
    });
}

// A dynamic DejaVu Sans font with its own texture; null without the file.
Font_o* TextBenchFont()
{
    const std::vector<char>& bytes = DynamicFontTestBytes();
    if (bytes.empty())
        return nullptr;
    SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    Font_o* managed = NewFont();
    auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(managed));
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    SetUpDynamicTestFont(*font, *texture, 16);
    return managed;
}

void BM_UITextPopulateMesh1000Characters(benchmark::State& state)
{
    if (!StartTextBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    Font_o* font = TextBenchFont();
    if (font == nullptr)
    {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    auto* nativeCanvas = static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas));
    nativeCanvas->SetRenderMode(::UI::kScreenSpaceOverlay);
    nativeCanvas->SetPixelPerfect(true);
    GameObject_o* go = NewGameObject(vo::StringNew("Text"));
    go->get_transform()->SetParent(canvasObject->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(go);
    Text_o* text = GameObject_AddComponentOf<Text_o>(go);
    text->rectTransform()->set_sizeDelta(Vector2_v{600.3f, 400.0f});
    text->rectTransform()->set_anchoredPosition(Vector2_v{0.37f, 0.21f});
    text->set_font(font);
    std::string content;
    while (content.size() < 1000)
        content += "The quick brown fox jumps over the lazy dog. ";
    content.resize(1000);
    text->set_text(vo::StringNew(content.c_str()));

    auto* vh = vo::New<VertexHelper_o>();
    const uint32_t vhHandle = vo::GCHandleNew(vh, vo::kGCHandleKindStrong);
    text->OnPopulateMesh(vh);
    UIVertexList* verts = text->get_cachedTextGenerator()->get_verts();
    const int32_t listed = verts->Count();
    if (listed < 8 || vh->get_currentVertCount() != listed - 4)
    {
        state.SkipWithError("the generator laid nothing out");
        return;
    }
    // The baseline's source: the generator's vertices, and the same scale and
    // offset (the offset taken as the text took it).
    const std::vector<UIVertex_v> source(verts->_items->Data(), verts->_items->Data() + listed);
    const float unitsPerPixel = 1.0f / text->get_pixelsPerUnit();
    const Vector2_v first{source[0].position.x * unitsPerPixel, source[0].position.y * unitsPerPixel};
    const Vector2_v snapped = text->PixelAdjustPoint(first);
    const float dx = snapped.x - first.x, dy = snapped.y - first.y;
    std::vector<UIVertex_v> copied;
    copied.reserve(source.size());

    BenchmarkRatio::Run(
        state, listed - 4, [&] { text->OnPopulateMesh(vh); },
        [&] {
            copied.clear();
            const int32_t count = listed - 4;
            for (int32_t i = 0; i < count; ++i)
            {
                UIVertex_v v = source[size_t(i)];
                v.position.x = v.position.x * unitsPerPixel + dx;
                v.position.y = v.position.y * unitsPerPixel + dy;
                v.position.z *= unitsPerPixel;
                copied.push_back(v);
            }
            benchmark::DoNotOptimize(copied.data());
        });
    state.counters["vertices"] = double(listed - 4);
    vo::GCHandleFree(vhHandle);
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
}
BENCHMARK(BM_UITextPopulateMesh1000Characters);
} // namespace

BENCHMARK_MAIN();
