// 200 native labels (cached text over a nine-sliced background) drawn
// through their style in one repaint, on the null device, against issuing
// the same cached text meshes and background quads directly: DrawGUITexture
// for each background and DrawMeshImmediate for each text mesh with the text
// pass set once (goal: ratio at most 1.5).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/CodelessBenchShader.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Times one repaint of 200 labels drawn by DoLabel against the same backgrounds and text meshes
// issued one by one. The benchmark first sets up the engine state a label needs: a null device, a
// time manager, a font filled from a file's bytes, two shaders registered by name and a GUI state.
// A repaint through the engine path has to come before the direct path is prepared, because that
// path takes its meshes and positions from the style's generators. Both paths share the GUI state,
// the device's dynamic buffer and one frame counter.
const int kGUILabelBenchCount = 200;
const char* const kGUILabelBenchFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reports no match whatever is asked for, so a font installed on the machine cannot be picked up
// by name and change what is measured.
bool GUILabelBenchNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// Reset runs before the object is handed out, so it cannot overwrite settings the caller makes
// afterwards. The unchecked cast holds because the type produced is T itself.
template <class T> T* ProduceGUILabelBenchObject()
{
    Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return static_cast<T*>(object);
}

// Lays the labels out in 10 columns and 20 rows, with 2 units between neighbours. Label 57 has
// column 7 and row 5, so it starts at x = 420, y = 120.
Rectf GUILabelBenchRect(int i)
{
    return Rectf(float(i % 10) * 60.0f, float(i / 10) * 24.0f, 58.0f, 22.0f);
}

void BM_Draw200NativeLabelsAgainstDirectMeshesAndQuads(benchmark::State& state)
{
    StartEngineClassesForTests();
    SystemFonts::SetSystemFontLookUpFunction(&GUILabelBenchNoSystemFonts);
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    // Has to be set before the device is constructed from these caps on the next line.
    caps.dynamicFontTexturesThroughImage = true;
    GfxDeviceNull device(&caps);
    SetGfxDevice(&device);
    TimeManager* time = ProduceGUILabelBenchObject<TimeManager>();
    // The manager that was registered before is kept so that the teardown can put it back.
    GameManager* oldTime = GetGameManager(kTimeManager);
    SetGameManager(kTimeManager, time);

    // If the file cannot be opened, both iterators compare equal at once and the vector is empty.
    // Nothing is reported at this point.
    std::ifstream file(kGUILabelBenchFontFile, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture2D* fontTexture = ProduceGUILabelBenchObject<Texture2D>();
    TextRendering::Font* font = ProduceGUILabelBenchObject<TextRendering::Font>();
    font->SetFontSize(16);
    font->SetTexture(PPtr<Texture>(fontTexture));
    font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
    font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
    font->GetImpl().textureWidth = font->GetImpl().textureHeight = 1024;
    // Comes after the size, texture, data and names are filled in, since those are the settings
    // the font wakes up with.
    font->AwakeAfterLoad(3);

    ScriptMapper* mapper = ProduceGUILabelBenchObject<ScriptMapper>();
    std::vector<Shader*> shaders;
    // Both shaders are registered under their names before the mapper is installed and before the
    // clip materials are requested further down.
    for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
    {
        shaders.push_back(MakeCodelessBenchShader(
            name, {{"_MainTex", kSerializedPropertyTexture}, {"_Color", kSerializedPropertyColor}}));
        mapper->AddShader(PPtr<Shader>(shaders.back()), name);
    }
    SetGameManager(kScriptMapper, mapper);

    SetGUIStateManagedCalls(GUIStateManagedCalls());
    CreateGUIStates();
    GUIState& gui = *GetGUIState(0);
    Texture2D* background = ProduceGUILabelBenchObject<Texture2D>();
    background->InitTexture(8, 8, kTexFormatRGBA32, 0);
    GUIStyle style;
    style.font = font->GetInstanceID();
    style.states[kGUIStyleNormal].background = background->GetInstanceID();
    style.states[kGUIStyleNormal].textColor = ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f};
    // The same border of 2 on each side is passed to DrawGUITexture in the baseline; the two must
    // change together or the paths draw different quads.
    style.offsets[kGUIStyleBorder] = RectOffset{2, 2, 2, 2};
    style.offsets[kGUIStylePadding] = RectOffset{4, 4, 2, 2};
    std::vector<GUIContent> contents(kGUILabelBenchCount);
    // Each label gets its own string, "Label 0" to "Label 199", so no two labels share a text.
    for (int i = 0; i < kGUILabelBenchCount; ++i)
    {
        const std::string text = "Label " + std::to_string(i);
        contents[size_t(i)].text.assign(text.begin(), text.end());
    }

    DynamicVBO& vbo = device.GetDynamicVBO();
    uint32_t frame = 0;
    // Both paths open their repaint through this lambda, so its cost falls on both sides of the
    // ratio. The event is stored in the GUI state first, because BeginOnGUI is given the state's
    // current event and not the local one.
    auto beginRepaint = [&] {
        GUIEvent event(0);
        event.SetType(kGUIEventRepaint);
        // The grid starts at 0, 0, so this point lies outside all the labels.
        event.mousePosition = Vector2f(-100.0f, -100.0f);
        gui.SetEvent(event);
        gui.GetClipState().BeginOnGUI(gui.GetCurrentEvent());
    };
    auto engine = [&] {
        beginRepaint();
        for (int i = 0; i < kGUILabelBenchCount; ++i)
            DoLabel(gui, GUILabelBenchRect(i), contents[size_t(i)], style);
        gui.GetClipState().EndOnGUI(gui.GetCurrentEvent());
        // The counter is captured by reference and shared with the baseline, so each repaint
        // closes under a new frame number whichever path ran.
        vbo.NewFrame(frame++);
    };
    // The same cached meshes, their placements and the backgrounds' tint,
    // found once through a first repaint.
    engine();
    std::vector<Mesh*> meshes(kGUILabelBenchCount, nullptr);
    std::vector<Matrix4x4f> placements(kGUILabelBenchCount);
    const ColorRGBA32 tint(128, 128, 128, 128);
    for (int i = 0; i < kGUILabelBenchCount; ++i)
    {
        const Rectf rect = SnapGUIRectToPixels(GUILabelBenchRect(i));
        const Rectf content = style.GetContentRect(rect);
        TextRendering::TextMeshGenerator* entry =
            style.GetGenerator(gui, content, contents[size_t(i)], style.states[kGUIStyleNormal].textColor);
        if (entry == nullptr || entry->GetMesh() == nullptr)
        {
            state.SkipWithError("no cached text mesh");
            return;
        }
        // The mesh still belongs to its generator. These pointers are used until the timing ends,
        // which is why the generators are flushed only after that.
        meshes[size_t(i)] = entry->GetMesh();
        const Vector2f origin = entry->GetAnchorPosition(
            style.LayoutContent(content, Vector2f(0, 0), entry->GetTextRect().GetSize()).textRect);
        // The placement is a pure translation: an identity matrix with the text's origin in the x
        // and y cells of its last column.
        placements[size_t(i)].SetIdentity();
        placements[size_t(i)].Get(0, 3) = origin.x;
        placements[size_t(i)].Get(1, 3) = origin.y;
    }
    Material* textMaterial = GetGUIClipTextMaterial();
    Material* textureMaterial = GetGUIClipTextureMaterial();
    GlobalShaderState& context = GetGlobalShaderState();
    // The null tests stand first so that SetPass is not called on a missing material; -1 is its
    // answer when the pass does not apply.
    if (textMaterial == nullptr || textureMaterial == nullptr || textMaterial->SetPass(0, context) == -1)
    {
        state.SkipWithError("the clip materials do not apply on the null device");
        return;
    }
    auto baseline = [&] {
        beginRepaint();
        for (int i = 0; i < kGUILabelBenchCount; ++i)
            DrawGUITexture(SnapGUIRectToPixels(GUILabelBenchRect(i)), background, 2, 2, 2, 2, tint, textureMaterial,
                           1.0f, -1);
        // The text pass is set after the last quad, because the quads are drawn with the other
        // material. Its result tells DrawMeshImmediate which vertex channels to feed.
        const int channels = textMaterial->SetPass(0, context);
        for (int i = 0; i < kGUILabelBenchCount; ++i)
            DrawMeshImmediate(uint32_t(channels), *meshes[size_t(i)], -1, placements[size_t(i)]);
        gui.GetClipState().EndOnGUI(gui.GetCurrentEvent());
        vbo.NewFrame(frame++);
    };
    BenchmarkRatio::Run(state, kGUILabelBenchCount, engine, baseline);

    // The teardown goes from users to what they use: text meshes before the font, clip materials
    // before their shaders, and the style's defaults before the objects.
    TextRendering::TextMeshGenerator::Flush();
    DestroyGUIClipResources();
    DestroyGUIStates();
    ResetGUIStyleDefaults();
    SetGameManager(kScriptMapper, nullptr);
    DestroySingleObject(mapper);
    for (Shader* shader : shaders)
        DestroySingleObject(shader);
    DestroyObjectHighLevel(background);
    DestroyObjectHighLevel(font);
    DestroyObjectHighLevel(fontTexture);
    // The old manager goes back into its slot before the temporary one is destroyed, so the slot
    // does not point at a dead object.
    SetGameManager(kTimeManager, oldTime);
    DestroySingleObject(time);
    SystemFonts::SetSystemFontLookUpFunction(nullptr);
    // The device is a local variable, so the global pointer to it has to be cleared before this
    // function returns.
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_Draw200NativeLabelsAgainstDirectMeshesAndQuads)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN();
