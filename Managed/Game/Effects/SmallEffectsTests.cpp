// The small effects by the numbers worked out by hand: the texture scroll's
// remainder, sorting applied or not, the scale-in before and after its
// delay, the screen metrics on two phones, the elapsed time text, the wave
// line's arc and timing, the colour flasher's cycle and restore, and the
// material group's copy and shared material.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/ColourFlasher.h"
#include "Managed/Game/Effects/DeathShiver.h"
#include "Managed/Game/Effects/ShaderPropertySequence.h"
#include "Managed/Game/Effects/MaterialGroup.h"
#include "Managed/Game/Effects/RendererAdjusters.h"
#include "Managed/Game/Effects/ScaleIn.h"
#include "Managed/Game/Effects/ShrinkOnContact.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Effects/WaveLine.h"
#include "Managed/Game/Hud/ElapsedTimeText.h"
#include "Managed/Game/Hud/ScreenDesign.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// The helpers make what the tests have in common: a straight-line curve whose values can be worked
// out by hand, bare materials, and a read of a float property from the native material behind its
// scripting wrapper.
class SmallEffectsTest : public gametest::GameTest
{
protected:
    // y = t on [0, 1] (clamped outside).
    static DorodEngine::AnimationCurve_o* Ramp()
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        // Each key is time, value, in tangent and out tangent. Tangents of 1 match the slope
        // between the two keys, so the curve has no ease and returns its input.
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 1.0f, 1.0f};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, 1.0f, 1.0f, 1.0f};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    static DorodEngine::Material_o* NewMaterial()
    {
        return static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    }
    static float FloatOf(DorodEngine::Material_o* material, int32_t id)
    {
        // Reads the native object directly, so the check does not depend on the managed getters.
        return dynamic_cast<::Material*>(GetCachedPtrFromScriptingWrapper(material))->GetFloat(id);
    }
    static std::string Text(vo::Vo2ZozString* s) { return votesting::Utf8(s); }
};

TEST_F(SmallEffectsTest, TheTextureScrollKeepsTheSignOfItsOffset)
{
    const struct
    {
        // The offset is start + speed * dt, reduced to its remainder by 1 with the sign kept: 0.9
        // + 0.2 = 1.1 gives 0.1, and -0.9 - 0.2 = -1.1 gives -0.1. A wrap into 0 to 1 would turn
        // the second into 0.9 and the plain -0.2 into 0.8.
        float start, speed, dt, expected;
    } cases[] = {{0.9f, 0.5f, 0.4f, 0.1f}, {0.0f, -0.5f, 0.4f, -0.2f}, {-0.9f, -0.5f, 0.4f, -0.1f}, {0.25f, 0.0f, 0.4f, 0.25f}};
    for (const auto& c : cases)
    {
        // The object is built inactive so that the speed and material are in place before
        // activation lets the scroller's own messages run.
        GameObject_o* go = MakeObject("Scrolled", nullptr, false);
        auto* renderer = Add<DorodEngine::MeshRenderer_o>(go);
        renderer->set_material(NewMaterial());
        auto* scroller = Add<TextureScroller_o>(go);
        scroller->scrollSpeed = DorodEngine::Vector2_v{c.speed, c.speed};
        go->SetActive(true);
        Frame(0.02f); // start takes the renderer's own material
        ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(scroller->scrolledMaterial));
        // Written only after the first frame, because the scroller has no material before it; this
        // also overwrites whatever that frame scrolled.
        scroller->scrolledMaterial->set_mainTextureOffset(DorodEngine::Vector2_v{c.start, c.start});
        // Two frames (one would be cut to the clock's longest step).
        Frame(c.dt * 0.5f);
        Frame(c.dt * 0.5f);
        const DorodEngine::Vector2_v offset = scroller->scrolledMaterial->get_mainTextureOffset();
        EXPECT_NEAR(offset.x, c.expected, 1e-5f) << c.start << " at " << c.speed;
        EXPECT_NEAR(offset.y, c.expected, 1e-5f);
    }
    // An index outside the materials scrolls nothing.
    for (int32_t index : {-1, 1})
    {
        GameObject_o* go = MakeObject("Unscrolled", nullptr, false);
        Add<DorodEngine::MeshRenderer_o>(go)->set_material(NewMaterial());
        auto* scroller = Add<TextureScroller_o>(go);
        // The renderer has one material, so 0 is the only valid index and -1 and 1 are its nearest
        // neighbours on either side.
        scroller->materialIndex = index;
        scroller->scrollSpeed = DorodEngine::Vector2_v{1.0f, 1.0f};
        go->SetActive(true);
        Frames(2);
        EXPECT_EQ(scroller->scrolledMaterial, nullptr) << index;
    }
}

TEST_F(SmallEffectsTest, SortingIsAppliedOnlyWithItsFlag)
{
    for (bool apply : {false, true})
    {
        GameObject_o* root = MakeObject("Sorted", nullptr, false);
        auto* own = Add<DorodEngine::SpriteRenderer_o>(root);
        auto* child = Add<DorodEngine::SpriteRenderer_o>(MakeObject("Child", root));
        // Two different orders, so that the run without the flag shows each renderer keeping its
        // own value, while the run with it shows both taking -7.
        own->set_sortingOrder(3);
        child->set_sortingOrder(4);
        auto* applier = Add<ChildSortingApplier_o>(root);
        applier->sortingOrder = -7;
        applier->applyOnStart = apply;
        root->SetActive(true);
        Frame();
        EXPECT_EQ(own->get_sortingOrder(), apply ? -7 : 3);
        EXPECT_EQ(child->get_sortingOrder(), apply ? -7 : 4);
    }
}

TEST_F(SmallEffectsTest, TheScaleInWaitsForItsDelay)
{
    const struct
    {
        // With a duration of 0 the seconds since the delay go into the curve undivided, giving
        // 0.5; with 2 they are divided first, 0.5 / 2 = 0.25. The curve's value replaces the scale
        // of 3 and does not multiply it.
        float duration, expected; // scale at 0.5 s after a 0.5 s delay
    } cases[] = {{0.0f, 0.5f}, {2.0f, 0.25f}};
    for (const auto& c : cases)
    {
        GameObject_o* go = MakeObject("Popping", nullptr, false);
        go->get_transform()->set_localScale(Vector3_v{3.0f, 3.0f, 3.0f});
        auto* pop = Add<ScaleIn_o>(go);
        pop->delay = 0.5f;
        pop->duration = c.duration;
        pop->curve = Ramp();
        go->SetActive(true);
        // The two frames add up to 0.45 s, just short of the 0.5 s delay.
        Frame(0.25f);
        Frame(0.2f);
        EXPECT_EQ(go->get_transform()->get_localScale().x, 3.0f) << "the scene's scale stays before the delay";
        const float start = pop->startTime;
        // The small allowance keeps rounding in the summed frame times from costing one more
        // frame.
        while (DorodEngine::Time_o::get_time() - start < 1.0f - 1e-4f)
            Frame(0.05f);
        // The exact check recomputes the value from the clock, since the last frame need not land
        // on 1 s precisely; the check against the table is looser for the same reason.
        EXPECT_NEAR(go->get_transform()->get_localScale().y,
                    c.duration > 0.0f ? (DorodEngine::Time_o::get_time() - start - 0.5f) / c.duration
                                      : DorodEngine::Time_o::get_time() - start - 0.5f,
                    1e-4f);
        EXPECT_NEAR(go->get_transform()->get_localScale().z, c.expected, 0.03f);
    }
}

TEST_F(SmallEffectsTest, ScreenDesignOnTwoScreens)
{
    // The design's half height is 960 / 2 / 100 = 4.8 units. A screen taller in proportion than
    // the design scales it by the ratio of the aspects: (2436 / 1125) / (960 / 640) = 1.443556,
    // and 4.8 times that is 6.929067. The 1536 by 2048 screen is wider in proportion, so it stays
    // at 4.8.
    EXPECT_NEAR(ScreenDesign_o::CameraSizeOn(640.0f, 960.0f, 1125.0f, 2436.0f), 6.929067f, 1e-5f);
    EXPECT_FLOAT_EQ(ScreenDesign_o::CameraSizeOn(640.0f, 960.0f, 1536.0f, 2048.0f), 4.8f);
    EXPECT_FLOAT_EQ(ScreenDesign_o::CameraSizeOn(640.0f, 960.0f, 640.0f, 960.0f), 4.8f) << "equal aspects widen by 1";
    EXPECT_EQ(ScreenDesign_o::get_PixelsPerUnit(), 100.0f);

    ScreenManagerIPhone screen(1125, 2436);
    SetScreenManager(&screen);
    EXPECT_NEAR(ScreenDesign_o::GetOrthographicSize(), 6.929067f, 1e-5f);
    // The fitted size is the largest area of the design's 2:3 shape inside the screen. Here the
    // width limits it: 1125 * 1.5 = 1687.5. On the 2048 by 1536 screen the height does: 1536 / 1.5
    // = 1024.
    const DorodEngine::Vector2_v narrow = ScreenDesign_o::GetFittedSize();
    EXPECT_FLOAT_EQ(narrow.x, 1125.0f);
    EXPECT_FLOAT_EQ(narrow.y, 1687.5f);
    ScreenManagerIPhone wide(2048, 1536);
    SetScreenManager(&wide);
    const DorodEngine::Vector2_v fitted = ScreenDesign_o::GetFittedSize();
    EXPECT_FLOAT_EQ(fitted.x, 1024.0f);
    EXPECT_FLOAT_EQ(fitted.y, 1536.0f);
    // Both managers live on this test's stack, so the global has to let go of them before they go
    // out of scope.
    SetScreenManager(nullptr);
}

TEST_F(SmallEffectsTest, ElapsedTimeInMinutesAndSeconds)
{
    const struct
    {
        int32_t seconds;
        // Seconds are padded to two digits and minutes are not: 125 = 2 * 60 + 5 reads 2:05.
        // Minutes do not roll over into hours, so 3601 reads 60:01.
        const char* text;
    } cases[] = {{125, "2:05"}, {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3601, "60:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(ElapsedTimeText_o::FormatSeconds(c.seconds)), c.text) << c.seconds;
}

TEST_F(SmallEffectsTest, TheWaveLineSpreadsItsItemsAndRunsItsWaves)
{
    GameObject_o* prefab = MakeObject("Marker");
    GameObject_o* go = MakeObject("Wave", nullptr, false);
    auto* line = Add<WaveLine_o>(go);
    line->itemPrefab = prefab;
    line->spanAngle = 120.0f;
    line->itemCount = 5;
    // The angle is the middle of the arc. The other two members are zero, yet the items are
    // expected at radius 2.7, so the line supplies that radius itself.
    line->placement = TubeCoord_v{90.0f, 0.0f, 0.0f};
    line->depthCurve = Ramp();
    go->SetActive(true);
    Frame(0.02f);
    // The prefab is an object in the scene, so the line hides it and only the items made from it
    // are seen.
    EXPECT_FALSE(prefab->get_activeSelf());
    ASSERT_EQ(line->items->maxLength, 5u);
    // Five items leave four gaps: 120 / 4 = 30 degrees each, starting at 90 - 60 = 30.
    const float degrees[] = {30.0f, 60.0f, 90.0f, 120.0f, 150.0f};
    for (int i = 0; i < 5; ++i)
    {
        const WaveLineItem_v item = line->items->Data()[i];
        EXPECT_NEAR(item.position.angle, degrees[i], 1e-4f) << i;
        EXPECT_EQ(item.position.radius, 2.7f);
        const Vector3_v p = item.item->get_position();
        // The angle and radius are polar coordinates in the x-y plane: item 0 at 30 degrees stands
        // at x = 2.338, y = 1.35.
        EXPECT_NEAR(p.x, 2.7 * std::cos(degrees[i] * M_PI / 180.0), 1e-4) << i;
        EXPECT_NEAR(p.y, 2.7 * std::sin(degrees[i] * M_PI / 180.0), 1e-4) << i;
    }
    // 3 s after start the wave begins: at 0.9 s into it item 0 is at depth
    // 0.9, item 4 (0.8 s behind) at 0.1.
    const float start = line->cycleStart;
    // The cycle start already holds the time at which the coming wave begins, so this loop passes
    // through the 3 s wait as well as the first 0.9 s of the wave.
    while (DorodEngine::Time_o::get_time() < start + 0.9f - 1e-4f)
        Frame(0.05f);
    const float into = DorodEngine::Time_o::get_time() - start;
    // With the ramp as depth curve, an item's depth equals the seconds since its own start. Item 4
    // being 0.8 s behind means 0.2 s between neighbours.
    EXPECT_NEAR(line->items->Data()[0].position.depth, into, 1e-4f);
    EXPECT_NEAR(line->items->Data()[4].position.depth, into - 0.8f, 1e-4f);
    EXPECT_FALSE(line->reversed);
    // Past 3 s the next wave waits 3 s, then runs from 1 downwards.
    while (!line->reversed)
        Frame(0.05f);
    // Read only after the direction has flipped, when the field holds the start of the reversed
    // wave; a value read earlier would belong to the wave just finished.
    const float next = line->cycleStart;
    while (DorodEngine::Time_o::get_time() < next + 0.3f - 1e-4f)
        Frame(0.05f);
    EXPECT_NEAR(line->items->Data()[0].position.depth, 1.0f - (DorodEngine::Time_o::get_time() - next), 1e-4f);

    // One item: no step between items; it stays at the angle minus half the span.
    GameObject_o* single = MakeObject("Single", nullptr, false);
    auto* one = Add<WaveLine_o>(single);
    one->itemPrefab = MakeObject("Lone Marker");
    one->spanAngle = 120.0f;
    one->itemCount = 1;
    one->placement = TubeCoord_v{90.0f, 0.0f, 0.0f};
    one->depthCurve = Ramp();
    single->SetActive(true);
    Frame(0.02f);
    // 90 - 120 / 2 = 30, the same place as the first of several items.
    EXPECT_NEAR(one->items->Data()[0].position.angle, 30.0f, 1e-4f);
}

TEST_F(SmallEffectsTest, TheColourFlasherCyclesAndRestores)
{
    DorodEngine::Material_o* material = NewMaterial();
    const int32_t colourId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"));
    const int32_t amountId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
    auto* flasher = Keep(vo::New<ColourFlasher_o>(material));
    EXPECT_FLOAT_EQ(flasher->interval, 0.03f);
    // Moves the clock 0.15 s on, well past the 0.03 s interval, before flashing is switched on.
    Frames(3, 0.05f);
    flasher->SetFlashing(true);
    EXPECT_FLOAT_EQ(FloatOf(material, amountId), 0.5f);
    // The flasher is a plain object and not a component, so the test calls Update itself; Frame
    // only moves the clock.
    flasher->Update();
    EXPECT_EQ(flasher->step, 1) << "the first update after switching on changes at once";
    // The step names the colour to come: the material shows step 0's red while the field already
    // says 1. The next change brings step 1's colour, whose green is 235 / 255 = 0.92156863.
    EXPECT_EQ(material->GetColor(colourId).g, 0.0f);
    EXPECT_EQ(material->GetColor(colourId).r, 1.0f);
    flasher->Update();
    EXPECT_EQ(flasher->step, 1) << "not again within the interval";
    Frame(0.05f);
    flasher->Update();
    EXPECT_NEAR(material->GetColor(colourId).g, 0.92156863f, 1e-6f);
    const struct
    {
        // The cycle has six colours, so step 6 is step 0's red again. Negative steps give white
        // and do not wrap backwards. Step -3 is the one that proves it: wrapped, it would be step
        // 3's grey, whereas -1 would land on step 5, which is white anyway.
        int32_t step;
        float r, g, b;
    } cycle[] = {{0, 1, 0, 0}, {2, 1, 0, 1}, {3, 0.5f, 0.5f, 0.5f}, {4, 0, 0, 1}, {5, 1, 1, 1}, {6, 1, 0, 0}, {-1, 1, 1, 1}, {-3, 1, 1, 1}};
    for (const auto& c : cycle)
    {
        const DorodEngine::Color_v colour = ColourFlasher_o::ColourOfStep(c.step);
        EXPECT_EQ(colour.r, c.r) << c.step;
        EXPECT_EQ(colour.g, c.g) << c.step;
        EXPECT_EQ(colour.b, c.b) << c.step;
    }
    // Switching off resets the colour to white and the amount to 0 at once, without waiting for an
    // Update.
    flasher->SetFlashing(false);
    EXPECT_EQ(material->GetColor(colourId).g, 1.0f);
    EXPECT_EQ(FloatOf(material, amountId), 0.0f);
    Frame(0.05f);
    flasher->Update();
    EXPECT_EQ(material->GetColor(colourId).g, 1.0f) << "nothing changes while off";
}

TEST_F(SmallEffectsTest, TheMaterialGroupTintsThroughItsCopy)
{
    DorodEngine::Material_o* shared = NewMaterial();
    auto make = [&](const char* name, DorodEngine::Material_o* material) {
        auto* r = Add<DorodEngine::MeshRenderer_o>(MakeObject(name));
        // The shared material is set, so that the first two renderers refer to one and the same
        // object; that identity is what decides whether TryAdd accepts a renderer.
        r->set_sharedMaterial(material);
        return r;
    };
    DorodEngine::Renderer_o* first = make("First", shared);
    DorodEngine::Renderer_o* second = make("Second", shared);
    DorodEngine::Renderer_o* other = make("Other", NewMaterial());
    auto* group = Keep(vo::New<MaterialGroup_o>(first));
    EXPECT_TRUE(group->TryAdd(second));
    EXPECT_FALSE(group->TryAdd(other));
    EXPECT_EQ(group->get_Renderers()->Count(), 2);

    // Tinting moves every renderer of the group onto one copy of the material, so anything else
    // drawn with the original keeps its look.
    group->SetColour(0.2f, 0.4f, 0.6f, 1.0f);
    for (DorodEngine::Renderer_o* r : {first, second})
        EXPECT_TRUE(DorodEngine::Object_o::op_Equality(r->get_sharedMaterial(), group->get_InstanceMaterial()));
    EXPECT_FLOAT_EQ(group->GetColour().g, 0.4f) << "the tinted group reads its copy";
    EXPECT_NE(shared->get_color().g, 0.4f) << "the shared material is untouched";

    // Restore swaps the renderers back to the original but neither drops nor resets the copy.
    group->Restore();
    for (DorodEngine::Renderer_o* r : {first, second})
        EXPECT_TRUE(DorodEngine::Object_o::op_Equality(r->get_sharedMaterial(), shared));
    EXPECT_FLOAT_EQ(group->get_InstanceMaterial()->get_color().g, 0.4f) << "the copy keeps its colour";

    // The flash is set while the renderers are back on the original, so its amount is looked for
    // on the copy.
    group->SetFlash(1.0f, 0.0f, 0.0f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(FloatOf(group->get_InstanceMaterial(), DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"))),
                    0.75f);
}
TEST_F(SmallEffectsTest, AnObstacleShrinksByItsContactsDamageAndGrowsBack)
{
    GameObject_o* go = MakeObject("Obstacle", nullptr, false);
    Add<GameEntity_o>(go);
    auto* relay = Add<CollisionRelay_o>(go);
    auto* shrink = Add<ShrinkOnContact_o>(go);
    // The target has to be set before activation, because the spawn already applies the starting
    // scale to it.
    shrink->target = go->get_transform();
    go->SetActive(true);
    EXPECT_NE(relay->handlers, nullptr) << "it listens to its object's contact damage";
    EXPECT_EQ(shrink->scale, 1.0f);
    // The handler is called directly, with no real collision, and the scale changes at once
    // without a frame: 1 - 10 * 0.03 = 0.7.
    shrink->OnContactDamage(go, nullptr, 10);
    EXPECT_NEAR(go->get_transform()->get_localScale().x, 0.7f, 1e-6f);
    // 0.7 - 30 * 0.03 would be -0.2, so the lower limit takes over.
    shrink->OnContactDamage(go, nullptr, 30);
    EXPECT_NEAR(shrink->scale, 0.3f, 1e-6f) << "never below 0.3";
    // Half a second of growth adds 0.1 to the 0.3 left.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_NEAR(shrink->scale, 0.4f, 1e-5f) << "0.2 a second";
    // Four seconds are more than the 0.6 / 0.2 = 3 s needed to grow back from the lower limit.
    for (int i = 0; i < 40; ++i)
        Frame(0.1f);
    EXPECT_EQ(shrink->scale, 1.0f) << "never above 1";
    // Negative damage would add 100 * 0.03 = 3 to the scale; the upper limit holds on this path
    // too, not just while growing.
    shrink->OnContactDamage(go, nullptr, -100);
    EXPECT_EQ(shrink->scale, 1.0f);
}
TEST_F(SmallEffectsTest, AShaderPropertySequenceStepsThroughItsStepsUntilItsRunTime)
{
    DorodEngine::Material_o* material = NewMaterial();
    const int32_t colourId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"));
    const int32_t amountId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
    auto* flash = Keep(vo::New<ShaderPropertySequence_o>());
    EXPECT_EQ(flash->stepIndex, -1);
    flash->Start(1.0f, 0.0f);
    flash->Update();
    EXPECT_EQ(flash->stepIndex, -1) << "without steps Start does nothing";
    flash->Stop();
    // The arguments are the step's length in seconds, red, green, blue and alpha, and last the
    // flash amount.
    flash->AddStep(0.08f, 1.0f, 0.0f, 0.0f, 1.0f, 0.8f);
    flash->AddStep(0.08f, 0.0f, 0.0f, 1.0f, 1.0f, 0.4f);
    flash->materials = vo::Array<DorodEngine::Material_o*>::New(2);
    // Slot 0 stays null on purpose: the sequence has to pass over empty slots when it applies or
    // resets a step.
    flash->materials->At(1) = material;
    flash->Stop();
    EXPECT_EQ(FloatOf(material, amountId), 0.0f);
    // A reset would write white, so green would read 1 here; 0 shows that Stop wrote nothing.
    EXPECT_EQ(material->GetColor(colourId).g, 0.0f) << "a sequence that applied nothing touches nothing";

    // Steps of 0.08 s on frames of 0.03 s: each step is applied on the first
    // frame at or after 0.08 s from the step before it; a run of 0.29 s ends
    // on the frame at 0.30 s.
    flash->Start(0.29f, 0.1f);
    // Three frames make 0.09 s, still inside the 0.1 s delay; the fourth, at 0.12 s, is the first
    // past it.
    Frames(3, 0.03f);
    flash->Update();
    EXPECT_EQ(flash->stepIndex, -1) << "nothing during the delay";
    Frame(0.03f);
    // Counted from the first applied step, the updates fall at 0, 0.03, 0.06, 0.09 s and so on.
    // The step changes at 0.09, 0.18 and 0.27 s, since each 0.08 s is measured from the frame of
    // the previous change, and the index wraps from 1 to 0 after the last step.
    const int expected[] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    for (int k = 0; k < 10; ++k)
    {
        flash->Update();
        EXPECT_EQ(flash->stepIndex, expected[k]) << k;
        EXPECT_FLOAT_EQ(FloatOf(material, amountId), expected[k] == 0 ? 0.8f : 0.4f) << k;
        EXPECT_EQ(material->GetColor(colourId).b, expected[k] == 0 ? 0.0f : 1.0f) << k;
        Frame(0.03f);
    }
    // This eleventh update falls at 0.30 s, the first one past the run time.
    flash->Update();
    EXPECT_FALSE(flash->applied) << "over once the run time has passed";
    EXPECT_EQ(material->GetColor(colourId).g, 1.0f) << "stopped: white";
    EXPECT_EQ(FloatOf(material, amountId), 0.0f);

    // Started again, it goes on after the step it stopped on; a run of 0
    // applies that step and resets it on the next frame.
    flash->Start(0.0f, 0.0f);
    // The run before stopped on step 1 of two, so the next index wraps to 0 and its amount of 0.8.
    flash->Update();
    EXPECT_EQ(flash->stepIndex, 0);
    EXPECT_FLOAT_EQ(FloatOf(material, amountId), 0.8f);
    Frame(0.03f);
    flash->Update();
    EXPECT_EQ(FloatOf(material, amountId), 0.0f);
}

TEST_F(SmallEffectsTest, AShaderPropertySequenceKeepsOneSlotPerRendererForItsShaderOnly)
{
    ::Shader* flashShader = static_cast<::Shader*>(
        Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The name is what the sequence tells materials apart by, so the two shaders need nothing but
    // different names.
    flashShader->SetName("Sprites/Flash");
    ::Shader* otherShader = static_cast<::Shader*>(
        Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    otherShader->SetName("Sprites/Default");
    auto material = [](::Shader* shader) {
        return static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(shader, 0)));
    };
    GameObject_o* root = MakeObject("Flashing");
    auto* plain = Add<DorodEngine::MeshRenderer_o>(MakeObject("Plain", root));
    plain->set_material(material(otherShader));
    auto* flashing = Add<DorodEngine::MeshRenderer_o>(MakeObject("Flashing", root));
    flashing->set_material(material(flashShader));

    auto* flash = Keep(vo::New<ShaderPropertySequence_o>());
    flash->AddStep(0.1f, 1.0f, 0.0f, 0.0f, 1.0f, 0.8f);
    // Init gathers the renderers below the root. The root has none of its own, so the two children
    // fill slots 0 and 1 in the order they were added, and the renderer with the other shader
    // keeps its place as a null.
    flash->Init(root);
    ASSERT_EQ(flash->materials->maxLength, 2u);
    EXPECT_EQ(flash->materials->At(0), nullptr) << "another shader: an empty slot";
    ASSERT_NE(flash->materials->At(1), nullptr);
    flash->Start(1.0f, 0.0f);
    flash->Update();
    const int32_t amountId = DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"));
    auto* plainMaterial = vo::As<DorodEngine::Material_o>(plain->get_material());
    auto* flashMaterial = vo::As<DorodEngine::Material_o>(flashing->get_material());
    EXPECT_FLOAT_EQ(FloatOf(flashMaterial, amountId), 0.8f);
    EXPECT_EQ(FloatOf(plainMaterial, amountId), 0.0f) << "left unchanged";
    // Stop still writes its reset to the flashing material, so it comes before the shaders are
    // destroyed. They were produced by hand, and the test destroys them itself.
    flash->Stop();
    DestroySingleObject(flashShader);
    DestroySingleObject(otherShader);
}

TEST_F(SmallEffectsTest, ADyingEntityShiversFasterAfterTwoSecondsAndStopsAtFive)
{
    GameObject_o* go = MakeObject("Dying", nullptr, false);
    auto* entity = Add<GameEntity_o>(go);
    auto* shiver = Add<DeathShiver_o>(go);
    go->SetActive(true);
    EXPECT_NE(entity->onDied, nullptr) << "it listens to its entity's death";
    ASSERT_EQ(shiver->flash->steps->Count(), 6);
    EXPECT_NEAR(shiver->flash->steps->At(0)->colour.r, 220.0f / 255.0f, 1e-6f);
    EXPECT_EQ(shiver->flash->steps->At(1)->amount, 0.0f);
    // Moved before the death starts, so that the shiver has a centre away from the origin and the
    // check on x is made against 1.
    go->get_transform()->set_localPosition(Vector3_v{1.0f, 2.0f, 3.0f});
    // Its targets are random: a fixed seed keeps the run the same whatever
    // ran before it. Frames of 0.02 s keep the slow speed's step (0.8 of the
    // amplitude) under most distances between two targets, so the faster
    // speed after two seconds shows in the steps.
    constexpr float kStep = 0.02f;
    DorodEngine::Random_o::InitState(4242);
    // The death handler is called directly, so the entity does not have to be killed through its
    // health.
    shiver->OnDeath(nullptr);
    Frame(0.05f);
    const float start = shiver->startTime;
    double slowest = 0.0;
    bool fasterThanTheFirstTwoSeconds = false;
    Vector3_v last = go->get_transform()->get_localPosition();
    while (DorodEngine::Time_o::get_time() - start < 5.2f)
    {
        // Taken before the frame, because the amplitude can change during the run and the step has
        // to be judged by the value it started with.
        const float amplitude = shiver->amplitude;
        const float before = DorodEngine::Time_o::get_time() - start;
        Frame(kStep);
        const Vector3_v now = go->get_transform()->get_localPosition();
        // The full distance moved in this frame, over all three axes, in double precision so that
        // small differences are not lost.
        const double step = std::sqrt(double(now.x - last.x) * (now.x - last.x) + double(now.y - last.y) * (now.y - last.y) +
                                      double(now.z - last.z) * (now.z - last.z));
        last = now;
        EXPECT_LE(std::fabs(now.x - 1.0f), 0.15f + 1e-5f) << "within the amplitude round where it stood";
        // Only frames that end before the 2 s mark count as slow. The frame that crosses it mixes
        // both speeds and is judged by neither branch, and the frames near the 5 s stop are left
        // out too.
        if (before + kStep < 2.0f - 1e-4f)
        {
            // The slow speed is 40 amplitudes a second: at an amplitude of 0.15 a frame of 0.02 s
            // may move at most 0.15 * 40 * 0.02 = 0.12.
            EXPECT_LE(step, amplitude * 40.0 * kStep + 1e-5) << "slow for the first 2 s, at " << before;
            slowest = std::max(slowest, step);
        }
        else if (before > 2.0f && before < 4.9f && step > amplitude * 40.0 * kStep + 1e-5)
            fasterThanTheFirstTwoSeconds = true;
    }
    EXPECT_TRUE(fasterThanTheFirstTwoSeconds) << "a step past what the first two seconds allowed at its amplitude";
    EXPECT_NEAR(shiver->amplitude, 0.15f, 1e-6f);
    const Vector3_v stopped = go->get_transform()->get_localPosition();
    // The loop ran to 5.2 s, past the stop, so a quarter of a second more must leave the position
    // exactly equal, with no tolerance.
    Frames(5, 0.05f);
    EXPECT_EQ(go->get_transform()->get_localPosition().x, stopped.x) << "still after 5 s";
}
} // namespace
