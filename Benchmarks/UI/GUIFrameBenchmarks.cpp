// A whole OnGUI frame on Mesa's OpenGL ES: one behaviour draws 100 labels
// and 20 buttons (20 rows of five labels and a button) through automatic
// layout, against the same behaviour drawing the same labels and buttons
// through GUI at the rectangles that the layout placed. Each frame is the
// engine's input step over a queued mouse down and mouse up on the first
// button (each dispatched after its layout event) and the display's repaint,
// which draws every label and button on both ways: the same 140 draws and
// the same pixels (both checked before timing), Mesa's rasterising a part of
// every way's frame alike. Goal: ratio at most 1.5. The third way of the
// same run (required_ns, floor_ratio, over_required) is the explicit way's
// frame followed by the steps that the layout way adds, each once in the
// order of the frame's events: every layout event's measuring, tree and
// layout computation, and the other events' reading of the placed tree,
// with the read of the current event's type that each block and rectangle
// request makes, the open blocks kept on a stack of groups (each block
// pushed on opening and popped on closing, the receiving group the stack's
// top) and each block's check for a box to draw (checked before timing to
// place every control where the layout way does). The same steps are also
// timed alone, each over many rounds (reported): floor_measure_ns the text
// measuring of the frame's three layout events; floor_entries_ns the tree
// those events must build (the vertical group, a horizontal group a row and
// an entry of the measured size a control, each added to its parent), with
// the groups that the rows after the first open in the used mouse events;
// floor_layout_ns the three layout computations over the frame's tree;
// floor_reads_ns the other three events' reading of the placed tree;
// floor_steps_ratio = (baseline + the four) / baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/UI/GUIBenchmarkScripting.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutEntry.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kGUIFrameRows = 20;
constexpr int kGUIFrameLabelsPerRow = 5;
constexpr int kGUIFrameScreenWidth = 640;
constexpr int kGUIFrameScreenHeight = 480;
const char* const kGUIFrameFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What the behaviour's OnGUI reads: the skin it sets, its texts (kept alive
// by handles), which way it draws, and the rectangles of the explicit way.
struct GUIFrameScene
{
    DorodEngine::GUISkin_o* skin = nullptr;
    std::vector<vo::Vo2ZozString*> labels;
    std::vector<vo::Vo2ZozString*> buttons;
    std::vector<uint32_t> handles;
    bool useLayout = true;
    std::vector<DorodEngine::Rect_v> labelRects;
    std::vector<DorodEngine::Rect_v> buttonRects;
    int64_t clicks = 0;
};
GUIFrameScene g_GUIFrameScene;

struct GUIFrameBehaviour_o : DorodEngine::MonoBehaviour_o
{
    VO_CLASS();
};

void GUIFrameBehaviour_OnGUI(GUIFrameBehaviour_o*)
{
    using namespace DorodEngine;
    GUIFrameScene& scene = g_GUIFrameScene;
    GUI_o::set_skin(scene.skin);
    if (scene.useLayout)
    {
        GUILayout_o::BeginVertical(nullptr);
        for (int r = 0; r < kGUIFrameRows; ++r)
        {
            GUILayout_o::BeginHorizontal(nullptr);
            for (int i = 0; i < kGUIFrameLabelsPerRow; ++i)
                GUILayout_o::Label(scene.labels[size_t(r * kGUIFrameLabelsPerRow + i)], nullptr);
            if (GUILayout_o::Button(scene.buttons[size_t(r)], nullptr))
                ++scene.clicks;
            GUILayout_o::EndHorizontal();
        }
        GUILayout_o::EndVertical();
        return;
    }
    for (int r = 0; r < kGUIFrameRows; ++r)
    {
        for (int i = 0; i < kGUIFrameLabelsPerRow; ++i)
        {
            const size_t k = size_t(r * kGUIFrameLabelsPerRow + i);
            GUI_o::Label(scene.labelRects[k], scene.labels[k]);
        }
        if (GUI_o::Button(scene.buttonRects[size_t(r)], scene.buttons[size_t(r)]))
            ++scene.clicks;
    }
}
#define GUIFRAMEBEHAVIOUR_METHODS(METHOD) METHOD(OnGUI, GUIFrameBehaviour_OnGUI, vo::kMethodPrivate)
VO_DEFINE_CLASS(GUIFrameBehaviour_o, vo::NoStatics, "Benchmarks.dll", "Benchmarks", "GUIFrameBehaviour",
                DorodEngine::MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, GUIFRAMEBEHAVIOUR_METHODS, nullptr)

bool GUIFrameNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

template <class T> T* ProduceGUIFrameObject()
{
    Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return static_cast<T*>(object);
}

void StartGUIFrameScripting()
{
    if (!StartGUIBenchmarkScripting())
        return;
    vo::RegisterClass(GUIFrameBehaviour_o::vo_Class());
    InitializeIMGUIModule();
}

::GUIStyle& GUIFrameNativeStyle(DorodEngine::GUIStyle_o* style)
{
    return *reinterpret_cast<::GUIStyle*>(style->m_NativePtr);
}

// The placed rectangles of the tree's plain entries in request order.
void CollectGUIFrameRects(DorodEngine::GUILayoutEntry_o* entry, std::vector<DorodEngine::Rect_v>& rects)
{
    using namespace DorodEngine;
    if (vo::IsInst(entry, GUILayoutGroup_o::vo_Class()) == nullptr)
    {
        rects.push_back(entry->rect);
        return;
    }
    GUILayoutGroup_o* group = static_cast<GUILayoutGroup_o*>(entry);
    for (int32_t i = 0; i < group->entries->Count(); ++i)
        CollectGUIFrameRects(group->entries->At(i), rects);
}

GUIEvent GUIFrameMouseEvent(int32_t type, const Vector2f& position)
{
    GUIEvent event(0);
    event.SetType(type);
    event.button = 0;
    event.clickCount = 1;
    event.mousePosition = position;
    return event;
}

void BM_GUIFrameLayoutAgainstExplicitRects_GLES(benchmark::State& state)
{
    using namespace DorodEngine;
    StartGUIFrameScripting();
    HeadlessGLESTestDevice gles(kGUIFrameScreenWidth, kGUIFrameScreenHeight);
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenManagerIPhone screen(kGUIFrameScreenWidth, kGUIFrameScreenHeight);
    SetScreenManager(&screen);
    SystemFonts::SetSystemFontLookUpFunction(&GUIFrameNoSystemFonts);
    GameManager* oldTime = GetGameManager(kTimeManager);
    TimeManager* time = nullptr;
    if (oldTime == nullptr)
    {
        time = ProduceGUIFrameObject<TimeManager>();
        SetGameManager(kTimeManager, time);
    }

    std::vector<Object*> objects;
    ScriptMapper* mapper = ProduceGUIFrameObject<ScriptMapper>();
    // What the start above changed, undone.
    auto undoStart = [&] {
        SetGameManager(kScriptMapper, nullptr);
        DestroySingleObject(mapper);
        for (Object* object : objects)
            DestroySingleObject(object);
        if (time != nullptr)
        {
            SetGameManager(kTimeManager, oldTime);
            DestroySingleObject(time);
        }
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        SetScreenManager(nullptr);
    };
    const char* names[2] = {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"};
    const char* files[2] = {
        DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-GUITextureClip.shader",
        DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-GUITextureClipText.shader"};
    for (int i = 0; i < 2; ++i)
    {
        Shader* shader = ProduceGUIFrameObject<Shader>();
        objects.push_back(shader);
        if (!ShaderAssetWriter::LoadShaderFromDescription(files[i], *shader) || !shader->IsSupported())
        {
            state.SkipWithError("a clip shader did not build");
            undoStart();
            return;
        }
        mapper->AddShader(PPtr<Shader>(shader), names[i]);
    }
    SetGameManager(kScriptMapper, mapper);

    std::ifstream file(kGUIFrameFontFile, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture2D* fontTexture = ProduceGUIFrameObject<Texture2D>();
    TextRendering::Font* font = ProduceGUIFrameObject<TextRendering::Font>();
    font->SetFontSize(14);
    font->SetTexture(PPtr<Texture>(fontTexture));
    font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
    font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
    font->GetImpl().textureWidth = font->GetImpl().textureHeight = 512;
    font->AwakeAfterLoad(3);
    Texture2D* background = ProduceGUIFrameObject<Texture2D>();
    background->InitTexture(8, 8, kTexFormatRGBA32, 0);

    // A skin whose label is plain text with padding and whose button has a
    // nine-sliced background, both in the DejaVu font.
    GUIFrameScene& scene = g_GUIFrameScene;
    scene = GUIFrameScene();
    scene.skin = ScriptableObject_CreateInstanceOf<GUISkin_o>();
    scene.handles.push_back(vo::GCHandleNew(scene.skin, vo::kGCHandleKindStrong));
    for (int32_t i = 0; i < kGUISkinStandardStyleCount; ++i)
    {
        (&scene.skin->m_box)[i] = NewGUIStyle();
        ::GUIStyle& style = GUIFrameNativeStyle((&scene.skin->m_box)[i]);
        style.font = font->GetInstanceID();
        style.states[kGUIStyleNormal].textColor = ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f};
        style.offsets[kGUIStylePadding] = RectOffset{2, 2, 1, 1};
        style.offsets[kGUIStyleMargin] = RectOffset{4, 4, 2, 2};
    }
    ::GUIStyle& button = GUIFrameNativeStyle(scene.skin->get_button());
    for (int s : {kGUIStyleNormal, kGUIStyleHover, kGUIStyleActive})
    {
        button.states[s].background = background->GetInstanceID();
        button.states[s].textColor = ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f};
    }
    button.offsets[kGUIStyleBorder] = RectOffset{2, 2, 2, 2};
    button.offsets[kGUIStylePadding] = RectOffset{6, 6, 3, 3};
    for (int i = 0; i < kGUIFrameRows * kGUIFrameLabelsPerRow; ++i)
    {
        scene.labels.push_back(vo::StringNew(("Label " + std::to_string(i)).c_str()));
        scene.handles.push_back(vo::GCHandleNew(scene.labels.back(), vo::kGCHandleKindStrong));
    }
    for (int r = 0; r < kGUIFrameRows; ++r)
    {
        scene.buttons.push_back(vo::StringNew(("Button " + std::to_string(r)).c_str()));
        scene.handles.push_back(vo::GCHandleNew(scene.buttons.back(), vo::kGCHandleKindStrong));
    }

    GameObject& go = CreateGameObject("GUI", "Transform", nullptr);
    auto* behaviour = static_cast<MonoBehaviour*>(
        AddComponentByType(go, TypeOf<MonoBehaviour>(), GUIFrameBehaviour_o::vo_Class(), nullptr));
    GUIManager* manager = GetGUIManager();
    GUIEventManager& queue = *GetGUIEventManager();
    auto cleanUp = [&] {
        DestroyObjectHighLevel(&go);
        for (uint32_t handle : scene.handles)
            vo::GCHandleFree(handle);
        scene = GUIFrameScene();
        TextRendering::TextMeshGenerator::Flush();
        // The GUI's clip materials were made from this run's shaders, which
        // go below: the next run (the benchmark library calls this function
        // once a trial) must make its own, or it would draw nothing.
        DestroyGUIClipResources();
        DestroyObjectHighLevel(background);
        DestroyObjectHighLevel(font);
        DestroyObjectHighLevel(fontTexture);
        undoStart();
    };
    if (behaviour == nullptr || manager == nullptr || manager->GetBehaviourCount() != 1)
    {
        state.SkipWithError("the behaviour did not reach the GUI manager");
        cleanUp();
        return;
    }

    Vector2f press(-100.0f, -100.0f);
    GfxDeviceGLES& device = *gles.Get();
    uint32_t vboFrame = 1;
    // pixels, when given, receives the display's pixels after the repaint,
    // on a display cleared first (nothing else clears it: each frame draws
    // over the last, and the texts' soft edges build up).
    auto frame = [&](bool useLayout, std::vector<uint8_t>* pixels = nullptr) {
        scene.useLayout = useLayout;
        if (pixels != nullptr)
            device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        queue.QueueEvent(GUIFrameMouseEvent(kGUIEventMouseDown, press));
        queue.QueueEvent(GUIFrameMouseEvent(kGUIEventMouseUp, press));
        manager->ProcessInputEvents();
        manager->RepaintDisplay(0);
        GLESDisplayFramebuffer display;
        if (pixels != nullptr && GetGLESDisplayFramebuffer(display))
        {
            GLint readBinding = 0;
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, display.framebuffer);
            pixels->assign(size_t(kGUIFrameScreenWidth) * kGUIFrameScreenHeight * 4, 0);
            glReadPixels(0, 0, kGUIFrameScreenWidth, kGUIFrameScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
            glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
        }
        queue.Clear();
        // As the player's frame ends: the dynamic vertex buffers move to the
        // next frame, the device's frame ends (and the next begins), and
        // finalisers of collected objects run.
        device.NewDynamicVBOFrame(vboFrame++);
        device.EndFrame();
        device.FinishRendering();
        device.BeginFrame();
        vo::RunPendingFinalizers();
    };
    // A first layout frame places the tree; its plain entries give the
    // explicit way's rectangles, and the first button's centre the press.
    frame(true);
    std::vector<Rect_v> rects;
    LayoutCache_o* cache = GUILayoutUtility_o::SelectLayoutCache(behaviour->GetInstanceID(), false);
    CollectGUIFrameRects(cache->rootGroup, rects);
    if (rects.size() != size_t(kGUIFrameRows * (kGUIFrameLabelsPerRow + 1)))
    {
        state.SkipWithError("the layout tree does not hold every label and button");
        cleanUp();
        return;
    }
    for (int r = 0; r < kGUIFrameRows; ++r)
    {
        for (int i = 0; i < kGUIFrameLabelsPerRow; ++i)
            scene.labelRects.push_back(rects[size_t(r * (kGUIFrameLabelsPerRow + 1) + i)]);
        scene.buttonRects.push_back(rects[size_t(r * (kGUIFrameLabelsPerRow + 1) + kGUIFrameLabelsPerRow)]);
    }
    const Rect_v& first = scene.buttonRects[0];
    press = Vector2f(first.m_XMin + first.m_Width / 2, first.m_YMin + first.m_Height / 2);
    // Both ways click the button once a frame.
    for (bool useLayout : {true, false})
    {
        const int64_t before = scene.clicks;
        frame(useLayout);
        if (scene.clicks - before != 1)
        {
            state.SkipWithError(useLayout ? "the layout way did not click its first button"
                                          : "the explicit way did not click its first button");
            cleanUp();
            return;
        }
    }

    // The managed allocations, the draws and the pixels of one frame of each
    // way. Both ways draw every label and button where the layout placed
    // them: the same draws, the same pixels.
    double drawsPerFrame[2] = {};
    std::vector<uint8_t> pixels[2];
    for (bool useLayout : {true, false})
    {
        const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        const int64_t drawsBefore = device.GetFrameStatsRecord().GetDrawStats().drawCalls;
        frame(useLayout, &pixels[useLayout ? 0 : 1]);
        const int64_t draws = device.GetFrameStatsRecord().GetDrawStats().drawCalls - drawsBefore;
        const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
        const char* prefix = useLayout ? "engine_" : "baseline_";
        state.counters[std::string(prefix) + "allocations"] = double(after.allocations - before.allocations);
        state.counters[std::string(prefix) + "allocated_bytes"] = double(after.bytes - before.bytes);
        state.counters[std::string(prefix) + "draws_per_frame"] = double(draws);
        drawsPerFrame[useLayout ? 0 : 1] = double(draws);
    }
    int64_t litPixels[2] = {};
    int64_t differingPixels = 0;
    for (size_t p = 0; p < pixels[0].size() && pixels[0].size() == pixels[1].size(); p += 4)
    {
        litPixels[0] += (pixels[0][p] | pixels[0][p + 1] | pixels[0][p + 2]) != 0 ? 1 : 0;
        litPixels[1] += (pixels[1][p] | pixels[1][p + 1] | pixels[1][p + 2]) != 0 ? 1 : 0;
        differingPixels += std::memcmp(&pixels[0][p], &pixels[1][p], 4) != 0 ? 1 : 0;
    }
    state.counters["engine_lit_pixels"] = double(litPixels[0]);
    state.counters["baseline_lit_pixels"] = double(litPixels[1]);
    state.counters["differing_pixels"] = double(differingPixels);
    if (drawsPerFrame[0] < double(kGUIFrameRows * (kGUIFrameLabelsPerRow + 1)) || drawsPerFrame[0] != drawsPerFrame[1] ||
        litPixels[0] == 0 || differingPixels != 0)
    {
        state.SkipWithError("the two ways did not draw the same labels and buttons");
        cleanUp();
        return;
    }

    // The floor the layout way cannot go below: each of the frame's three
    // layout events measures every label and button through its style
    // before any entry is made (reported, not part of the ratio).
    {
        constexpr int kMeasureRounds = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kMeasureRounds; ++round)
            for (int layoutEvent = 0; layoutEvent < 3; ++layoutEvent)
            {
                for (vo::Vo2ZozString* text : scene.labels)
                    benchmark::DoNotOptimize(
                        scene.skin->get_label()->CalcSizeWithConstraints(GUIContent_o::Temp(text), Vector2_v{0, 0}));
                for (vo::Vo2ZozString* text : scene.buttons)
                    benchmark::DoNotOptimize(
                        scene.skin->get_button()->CalcSizeWithConstraints(GUIContent_o::Temp(text), Vector2_v{0, 0}));
            }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.counters["floor_measure_ns"] =
            std::chrono::duration<double, std::nano>(elapsed).count() / double(kMeasureRounds);
    }
    // The required way, timed in the same run as the other two: the explicit
    // way's frame, then the steps the layout way adds to it, each once, in
    // the order of the frame's events. Each of the three layout events
    // measures every control through its style and builds the tree of the
    // measured sizes (the column, a row group a row and an entry a control,
    // each added to its parent; the pass's own group, which the explicit
    // way's layout events make as well, is one group kept across the
    // rounds, its items and bounds started afresh; each block is pushed on
    // the stack of open groups and popped at its end), then lays the tree out
    // over the screen as the layout computation does. The event after it
    // reads the placed tree back: the mouse down and the mouse up the first
    // row (each group from its parent's cursor, checked to be a group, its
    // cursor reset, then each control's entry), each then opening the other
    // rows' groups (with no entries) in the column; the repaint every row.
    GUIStyle_o* const labelStyle = scene.skin->get_label();
    GUIStyle_o* const buttonStyle = scene.skin->get_button();
    GUILayoutGroup_o* const requiredTop = NewGUILayoutGroup();
    const uint32_t keepRequiredTop = vo::GCHandleNew(requiredTop, vo::kGCHandleKindStrong);
    // The open blocks, innermost last, as the layout cache keeps them: the
    // group that receives requests is always the stack's top.
    GUILayoutGroupList* const requiredOpen = GUILayoutGroupList::New();
    const uint32_t keepRequiredOpen = vo::GCHandleNew(requiredOpen, vo::kGCHandleKindStrong);
    // The contents the controls measure: the layout way measures the
    // content its control then draws, so measuring makes no content of its
    // own (the explicit way's controls make theirs).
    std::vector<GUIContent_o*> labelContents;
    std::vector<GUIContent_o*> buttonContents;
    for (vo::Vo2ZozString* text : scene.labels)
    {
        labelContents.push_back(NewGUIContent(text));
        scene.handles.push_back(vo::GCHandleNew(labelContents.back(), vo::kGCHandleKindStrong));
    }
    for (vo::Vo2ZozString* text : scene.buttons)
    {
        buttonContents.push_back(NewGUIContent(text));
        scene.handles.push_back(vo::GCHandleNew(buttonContents.back(), vo::kGCHandleKindStrong));
    }
    GUILayoutGroup_o* root = nullptr;
    auto openGroup = [&](GUILayoutGroup_o* group) {
        requiredOpen->Add(group);
        root = group;
        return group;
    };
    auto closeGroup = [&] {
        requiredOpen->RemoveAt(requiredOpen->Count() - 1);
        root = requiredOpen->Count() > 0 ? requiredOpen->At(requiredOpen->Count() - 1) : nullptr;
    };
    auto nextGroup = [](GUILayoutGroup_o* parent) {
        auto* group = static_cast<GUILayoutGroup_o*>(vo::IsInst(parent->GetNext(), GUILayoutGroup_o::vo_Class()));
        if (group != nullptr)
            group->ResetCursor();
        return group;
    };
    // The frame's blocks are opened without a style or content of their
    // own: each takes the empty style, and a block of the empty style and
    // the empty content draws no box, so there is nothing else to check.
    auto noBox = [] { benchmark::DoNotOptimize(GUIStyle_o::get_none()); };
    // A request measures its content unless its style wraps (these styles
    // do not: checked before timing), which each request reads.
    // Every block and every rectangle request of every event reads the
    // current event's type (through Event.current.type, as GUI code does:
    // using the event changes it, and the clip state decides what it reads).
    auto readType = [] { benchmark::DoNotOptimize(Event_o::get_current()->get_type()); };
    auto measure = [&](GUIStyle_o* style, GUIContent_o* content) {
        readType();
        benchmark::DoNotOptimize(style->get_heightDependsOnWidth());
        return style->CalcSizeWithConstraints(content, Vector2_v{0, 0});
    };
    auto requiredSteps = [&] {
        for (int layoutEvent = 0; layoutEvent < 3; ++layoutEvent)
        {
            GUILayoutGroup_o* top = requiredTop;
            top->entries->_items = nullptr;
            top->entries->_size = 0;
            top->minWidth = top->maxWidth = top->minHeight = top->maxHeight = 0;
            top->stretchWidth = 1;
            top->stretchHeight = 0;
            requiredOpen->Clear();
            openGroup(top);
            noBox();
            readType();
            GUILayoutGroup_o* column = NewGUILayoutGroup();
            root->Add(column);
            openGroup(column);
            for (int r = 0; r < kGUIFrameRows; ++r)
            {
                noBox();
                readType();
                GUILayoutGroup_o* row = NewGUILayoutGroup();
                row->isVertical = false;
                root->Add(row);
                openGroup(row);
                for (int i = 0; i < kGUIFrameLabelsPerRow; ++i)
                {
                    const Vector2_v size = measure(labelStyle, labelContents[size_t(r * kGUIFrameLabelsPerRow + i)]);
                    root->Add(NewGUILayoutEntry(size.x, size.x, size.y, size.y, labelStyle, nullptr));
                }
                const Vector2_v size = measure(buttonStyle, buttonContents[size_t(r)]);
                root->Add(NewGUILayoutEntry(size.x, size.x, size.y, size.y, buttonStyle, nullptr));
                closeGroup();
            }
            closeGroup();
            const float pixelsPerPoint = GUIUtility_o::get_pixelsPerPoint();
            GUILayoutLayoutTopGroup(top, float(Screen_o::get_width()) / pixelsPerPoint,
                                    float(Screen_o::get_height()) / pixelsPerPoint);
            // The event after this layout event starts at the top-level
            // group, which the stack holds alone.
            const int rowsRead = layoutEvent < 2 ? 1 : kGUIFrameRows;
            root->ResetCursor();
            noBox();
            readType();
            GUILayoutGroup_o* placedColumn = nextGroup(root);
            if (placedColumn == nullptr)
                return;
            openGroup(placedColumn);
            for (int r = 0; r < rowsRead; ++r)
            {
                noBox();
                readType();
                GUILayoutGroup_o* row = nextGroup(root);
                if (row == nullptr)
                    return;
                openGroup(row);
                for (int i = 0; i <= kGUIFrameLabelsPerRow; ++i)
                {
                    readType();
                    benchmark::DoNotOptimize(root->GetNext()->rect);
                }
                closeGroup();
            }
            // In a used event each later row's block is made anew and each
            // of its controls reads the type and gets the placeholder.
            if (layoutEvent < 2)
                for (int r = 1; r < kGUIFrameRows; ++r)
                {
                    noBox();
                    readType();
                    GUILayoutGroup_o* row = NewGUILayoutGroup();
                    row->isVertical = false;
                    root->Add(row);
                    openGroup(row);
                    for (int i = 0; i <= kGUIFrameLabelsPerRow; ++i)
                        readType();
                    closeGroup();
                }
            closeGroup();
            benchmark::DoNotOptimize(top);
        }
    };
    // The required steps place every control where the layout way does.
    {
        frame(true);
        if (Event_o::get_current() == nullptr)
        {
            state.SkipWithError("no current event after a frame");
            vo::GCHandleFree(keepRequiredTop);
            vo::GCHandleFree(keepRequiredOpen);
            cleanUp();
            return;
        }
        std::vector<Rect_v> byEngine;
        CollectGUIFrameRects(GUILayoutUtility_o::SelectLayoutCache(behaviour->GetInstanceID(), false)->rootGroup,
                             byEngine);
        requiredSteps();
        // Before the last event's reads, the column held the rows alone.
        GUILayoutGroup_o* column = static_cast<GUILayoutGroup_o*>(requiredTop->entries->At(0));
        std::vector<Rect_v> byRequired;
        CollectGUIFrameRects(requiredTop, byRequired);
        const bool rowsOnly = column->entries->Count() == kGUIFrameRows && !labelStyle->get_heightDependsOnWidth() &&
                              !buttonStyle->get_heightDependsOnWidth() && requiredOpen->Count() == 1 &&
                              requiredOpen->At(0) == requiredTop && root == requiredTop;
        bool same = rowsOnly && byRequired.size() == byEngine.size();
        for (size_t k = 0; same && k < byEngine.size(); ++k)
            same = std::memcmp(&byRequired[k], &byEngine[k], sizeof(Rect_v)) == 0;
        if (!same)
        {
            state.SkipWithError("the required steps do not place the controls where the layout way does");
            vo::GCHandleFree(keepRequiredTop);
            vo::GCHandleFree(keepRequiredOpen);
            cleanUp();
            return;
        }
    }
    // The required way makes what the layout way makes, object for object.
    {
        const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        frame(false);
        requiredSteps();
        const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
        state.counters["required_allocations"] = double(after.allocations - before.allocations);
        state.counters["required_allocated_bytes"] = double(after.bytes - before.bytes);
    }
    BenchmarkRatio::RunWithRequired(
        state, 1, [&] { frame(true); }, [&] { frame(false); },
        [&] {
            frame(false);
            requiredSteps();
        });
    vo::GCHandleFree(keepRequiredTop);
    vo::GCHandleFree(keepRequiredOpen);

    // The tree's groups and entries alone, with the sizes the measuring
    // gives. Each layout event builds the vertical group and a horizontal
    // group a row (a new group has the empty style's settings, which these
    // blocks keep) and an entry a control, each added to its parent; the
    // pass's own group and its list, which the explicit way's layout events
    // make as well, are one group kept across the rounds (only its items
    // array, which holding the column needs, is made anew). A block opened
    // in a used event is made and added to the placed tree too: the mouse
    // down and the mouse up are each used by the first row's button, and
    // each of the other rows then opens its group (with no entries) in the
    // column that the layout event before placed.
    {
        const Vector2_v labelSize =
            labelStyle->CalcSizeWithConstraints(GUIContent_o::Temp(scene.labels[0]), Vector2_v{0, 0});
        const Vector2_v buttonSize =
            buttonStyle->CalcSizeWithConstraints(GUIContent_o::Temp(scene.buttons[0]), Vector2_v{0, 0});
        GUILayoutGroup_o* top = NewGUILayoutGroup();
        const uint32_t keepTop = vo::GCHandleNew(top, vo::kGCHandleKindStrong);
        constexpr int kTreeRounds = 2000;
        int64_t usedGroups = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kTreeRounds; ++round)
            for (int layoutEvent = 0; layoutEvent < 3; ++layoutEvent)
            {
                top->entries->_items = nullptr;
                top->entries->_size = 0;
                GUILayoutGroup_o* column = NewGUILayoutGroup();
                top->Add(column);
                for (int r = 0; r < kGUIFrameRows; ++r)
                {
                    GUILayoutGroup_o* row = NewGUILayoutGroup();
                    row->isVertical = false;
                    column->Add(row);
                    for (int i = 0; i < kGUIFrameLabelsPerRow; ++i)
                        row->Add(NewGUILayoutEntry(labelSize.x, labelSize.x, labelSize.y, labelSize.y, labelStyle,
                                                   nullptr));
                    row->Add(NewGUILayoutEntry(buttonSize.x, buttonSize.x, buttonSize.y, buttonSize.y, buttonStyle,
                                               nullptr));
                }
                // The mouse down after the first layout event, the mouse up
                // after the second.
                if (layoutEvent < 2)
                    for (int r = 1; r < kGUIFrameRows; ++r)
                    {
                        GUILayoutGroup_o* row = NewGUILayoutGroup();
                        row->isVertical = false;
                        column->Add(row);
                        ++usedGroups;
                    }
                benchmark::DoNotOptimize(top);
            }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        vo::GCHandleFree(keepTop);
        if (usedGroups != int64_t(kTreeRounds) * 2 * (kGUIFrameRows - 1))
            state.SkipWithError("the used events' groups were not all made");
        state.counters["floor_entries_ns"] =
            std::chrono::duration<double, std::nano>(elapsed).count() / double(kTreeRounds);
    }
    // The frame's tree laid out as each layout event lays it out (a layout
    // frame first: the ratio's last frame may have been an explicit one,
    // whose layout events leave an empty tree).
    {
        frame(true);
        std::vector<Rect_v> placed;
        CollectGUIFrameRects(
            GUILayoutUtility_o::SelectLayoutCache(behaviour->GetInstanceID(), false)->rootGroup, placed);
        if (placed.size() != rects.size())
            state.SkipWithError("the tree to lay out does not hold every label and button");
        GUILayoutUtility_o::SelectLayoutCache(behaviour->GetInstanceID(), false);
        constexpr int kLayoutRounds = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kLayoutRounds; ++round)
            for (int layoutEvent = 0; layoutEvent < 3; ++layoutEvent)
                GUILayoutUtility_o::Layout();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.counters["floor_layout_ns"] =
            std::chrono::duration<double, std::nano>(elapsed).count() / double(kLayoutRounds);
    }
    // The frame's three other events read the placed tree back: each group
    // from its parent's cursor, checked to be a group, its cursor reset, and
    // each control's entry in turn. The mouse down and the mouse up read the
    // first row only (its button uses the event, and the rows after it ask
    // for no placed rectangle); the repaint reads every row.
    {
        GUILayoutGroup_o* top = GUILayoutUtility_o::SelectLayoutCache(behaviour->GetInstanceID(), false)->rootGroup;
        constexpr int kReadRounds = 2000;
        int64_t entriesRead = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kReadRounds; ++round)
            for (int readEvent = 0; readEvent < 3; ++readEvent)
            {
                const int rowsRead = readEvent < 2 ? 1 : kGUIFrameRows;
                top->ResetCursor();
                GUILayoutGroup_o* column = nextGroup(top);
                for (int r = 0; r < rowsRead && column != nullptr; ++r)
                {
                    GUILayoutGroup_o* row = nextGroup(column);
                    for (int i = 0; i <= kGUIFrameLabelsPerRow && row != nullptr; ++i)
                    {
                        benchmark::DoNotOptimize(row->GetNext()->rect);
                        ++entriesRead;
                    }
                }
            }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (entriesRead != int64_t(kReadRounds) * (kGUIFrameRows + 2) * (kGUIFrameLabelsPerRow + 1))
            state.SkipWithError("the read did not reach every entry of the tree");
        state.counters["floor_reads_ns"] =
            std::chrono::duration<double, std::nano>(elapsed).count() / double(kReadRounds);
    }
    {
        const double baselineNs = state.counters["baseline_ns"];
        const double stepsNs = state.counters["floor_measure_ns"] + state.counters["floor_entries_ns"] +
                               state.counters["floor_layout_ns"] + state.counters["floor_reads_ns"];
        state.counters["floor_steps_ratio"] = baselineNs > 0 ? (baselineNs + stepsNs) / baselineNs : 0;
    }
    cleanUp();
}
BENCHMARK(BM_GUIFrameLayoutAgainstExplicitRects_GLES)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
