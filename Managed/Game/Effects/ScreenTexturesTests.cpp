// The screen texture service: its scale by screen height, the textures'
// truncated sizes on two tablets, kinds without a texture, the rebuild
// telling its listeners (and only for the full kind), and a backdrop that
// ignores the texture its own camera renders into; the capture's backdrop
// before and after a capture.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Effects/ScreenTextures.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <vector>

namespace SpaceShooter
{
// Records the texture changes it hears.
VO_MANAGED_CLASS(ScreenTextureProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnTextureChanged, (int32_t kind, DorodEngine::RenderTexture_o* texture)));
} // namespace SpaceShooter

namespace
{
// One notification as the probe received it, held outside the managed object so that a test can
// read it directly.
struct HeardTextureChange
{
    int32_t kind;
    DorodEngine::RenderTexture_o* texture;
};
// Shared by every test in this file, so the fixture empties it on teardown; otherwise the count
// checked after a rebuild would include earlier tests' entries.
std::vector<HeardTextureChange> g_HeardChanges;
} // namespace

// Appends instead of overwriting, so a notification sent twice shows up in the count.
void SpaceShooter::ScreenTextureProbe_o::OnTextureChanged(int32_t kind, DorodEngine::RenderTexture_o* texture)
{
    g_HeardChanges.push_back({kind, texture});
}
VO_DEFINE_TYPE(SpaceShooter::ScreenTextureProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Owns the native screen manager whose size the service reads. A test picks its screen through
// OnScreen before it asks for textures.
class ScreenTexturesTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // The base teardown runs while the screen manager is still installed. The global pointer
        // is cleared before the delete so that it is never left pointing at freed memory.
        g_HeardChanges.clear();
        GameTest::TearDown();
        SetScreenManager(nullptr);
        delete m_Screen;
    }
    // Swaps in a screen of the given size, then adds the service, so the service never runs
    // against the previous size. It may be called repeatedly in one test; on the first call the
    // delete acts on a null pointer and does nothing.
    CaptureTextures_o* OnScreen(int width, int height)
    {
        SetScreenManager(nullptr);
        delete m_Screen;
        m_Screen = new ScreenManagerIPhone(width, height);
        SetScreenManager(m_Screen);
        return Add<CaptureTextures_o>(MakeObject("Screen Textures"));
    }
    ScreenManager* m_Screen = nullptr;
};

TEST_F(ScreenTexturesTest, TheScaleStepsDownWithTheScreenHeight)
{
    // Each threshold is probed from both sides: 1199 and 1200, then 1999 and 2000.
    const struct
    {
        int32_t height;
        float scale;
    } cases[] = {{960, 1.0f}, {1199, 1.0f}, {1200, 0.75f}, {1999, 0.75f}, {2000, 0.5f}, {2436, 0.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(CaptureTextures_o::ScaleForHeight(c.height), c.scale) << c.height;
    // The height of 2048 gives 0.5, and 0.5 times a baseScale of 2 is 1. These values are exact in
    // binary, so EXPECT_EQ is enough.
    CaptureTextures_o* service = OnScreen(1536, 2048);
    service->baseScale = 2.0f;
    EXPECT_EQ(service->GetScaleFactor(), 1.0f);
}

TEST_F(ScreenTexturesTest, TextureSizesAreTruncated)
{
    // Height picks the scale, not the longer side. 1536x2048 scales by 0.5 to 768x1024, and a
    // fifth of that, 153.6x204.8, truncates to 153x204 where rounding would give 154x205.
    // 2048x1536 scales by 0.75 to 1536x1152, whose fifth is 307.2x230.4.
    const struct
    {
        int width, height, fullW, fullH, reducedW, reducedH;
    } cases[] = {{1536, 2048, 768, 1024, 153, 204}, {2048, 1536, 1536, 1152, 307, 230}};
    for (const auto& c : cases)
    {
        CaptureTextures_o* service = OnScreen(c.width, c.height);
        DorodEngine::RenderTexture_o* full = service->GetTexture(1);
        DorodEngine::RenderTexture_o* reduced = service->GetTexture(2);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(reduced, nullptr);
        EXPECT_EQ(full->get_width(), c.fullW) << c.width;
        EXPECT_EQ(full->get_height(), c.fullH) << c.width;
        EXPECT_EQ(reduced->get_width(), c.reducedW) << c.width;
        EXPECT_EQ(reduced->get_height(), c.reducedH) << c.width;
        EXPECT_EQ(service->GetTexture(1), full) << "made once";
        EXPECT_EQ(service->GetTexture(0), nullptr);
        EXPECT_EQ(service->GetTexture(3), nullptr);
        // Destroyed at once, not at the end of a frame, so that the next pass does not add a
        // second service beside this one.
        DorodEngine::Object_o::DestroyImmediate(service->get_gameObject());
    }
}

TEST_F(ScreenTexturesTest, ARebuildTellsItsListenersOfTheFullTextureOnly)
{
    CaptureTextures_o* service = OnScreen(640, 960);
    auto* probe = Keep(vo::New<ScreenTextureProbe_o>());
    // The delegate is bound by method name and parameter count, so renaming the probe's method or
    // changing its two parameters breaks this lookup at run time, not at compile time.
    service->AddListener(
        ScreenTextureChanged_o::New(probe, vo::ClassGetMethod(ScreenTextureProbe_o::vo_Class(), "OnTextureChanged", 2)));
    // Asking first makes sure a full texture exists to be superseded, and keeps its pointer for
    // the comparisons below.
    DorodEngine::RenderTexture_o* first = service->GetTexture(1);
    service->RebuildTexture(2);
    service->RebuildTexture(0);
    EXPECT_TRUE(g_HeardChanges.empty());
    service->RebuildTexture(1);
    ASSERT_EQ(g_HeardChanges.size(), 1u);
    EXPECT_EQ(g_HeardChanges[0].kind, 1);
    EXPECT_EQ(g_HeardChanges[0].texture, service->fullTexture);
    EXPECT_NE(service->fullTexture, first);
    // Destruction takes effect at the end of a frame. The managed wrapper outlives it, which is
    // why the check uses op_Implicit and not a null comparison.
    Frame();
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(first)) << "the superseded texture is destroyed";
}

TEST_F(ScreenTexturesTest, ABackdropIgnoresWhatItsCameraRendersInto)
{
    CaptureTextures_o* service = OnScreen(640, 960);
    auto* camera = Add<DorodEngine::Camera_o>(MakeObject("Backdrop Camera"));
    // Created inactive so that the backdrop's Awake and OnEnable wait until the renderer has its
    // material; SetActive then runs both.
    GameObject_o* go = MakeObject("Backdrop", nullptr, false);
    auto* renderer = Add<DorodEngine::MeshRenderer_o>(go);
    auto* material =
        static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    renderer->set_material(material);
    auto* backdrop = Add<ScreenTextureBackdrop_o>(go);
    go->SetActive(true);
    // Goes through the renderer on each call instead of using the local material, because the
    // renderer may hold an instance of its own.
    auto shown = [&] { return vo::As<DorodEngine::Material_o>(renderer->get_material())->get_mainTexture(); };
    DorodEngine::RenderTexture_o* full = service->GetTexture(1);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(shown(), full)) << "enabled, it shows its kind's texture";

    backdrop->viewCamera = camera;
    auto* other = Keep(vo::New<DorodEngine::RenderTexture_o>(int32_t{8}, int32_t{8}, int32_t{0}));
    camera->set_targetTexture(other);
    // The kind matches here, so the camera's target is the only reason left to refuse the texture.
    backdrop->OnTextureChanged(1, other);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(shown(), full)) << "its camera's own target is not shown";
    auto* reduced = service->GetTexture(2);
    // The reduced texture is not the camera's target, so this refusal can only come from the kind.
    backdrop->OnTextureChanged(2, reduced);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(shown(), full)) << "another kind is not shown";
    // With the target cleared, the same call that was refused above must now succeed, which ties
    // the refusal to the camera.
    camera->set_targetTexture(nullptr);
    backdrop->OnTextureChanged(1, other);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(shown(), other));
}

TEST_F(ScreenTexturesTest, ACaptureBackdropShowsTheLastCaptureOnItsRenderer)
{
    CaptureTextures_o* service = OnScreen(640, 960);
    auto newMaterial = [] {
        return static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    };
    auto shown = [](DorodEngine::Renderer_o* r) {
        return vo::As<DorodEngine::Material_o>(r->get_material())->get_mainTexture();
    };
    // Before any capture: no texture.
    GameObject_o* early = MakeObject("Early Backdrop");
    auto* earlyRenderer = Add<DorodEngine::MeshRenderer_o>(early);
    // A texture is set beforehand so that the check proves the backdrop clears it; an empty
    // material would pass even if nothing ran.
    auto* placeholder = Keep(vo::New<DorodEngine::Texture2D_o>(int32_t{2}, int32_t{2}));
    DorodEngine::Material_o* earlyMaterial = newMaterial();
    earlyMaterial->set_mainTexture(placeholder);
    earlyRenderer->set_material(earlyMaterial);
    Add<CaptureBackdrop_o>(early);
    // Start runs in the first frame after the component is added, so nothing is assigned before
    // this.
    Frame(0.02f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(shown(earlyRenderer)));

    // After one: the configured renderer takes it, not the own one.
    service->lastCapture = Keep(vo::New<DorodEngine::Texture2D_o>(int32_t{4}, int32_t{4}));
    // This object has a renderer of its own as a decoy: the capture must go to the configured one
    // and leave this one's material without a texture.
    GameObject_o* own = MakeObject("Backdrop With Its Own Renderer");
    auto* ownRenderer = Add<DorodEngine::MeshRenderer_o>(own);
    ownRenderer->set_material(newMaterial());
    GameObject_o* elsewhere = MakeObject("Configured Renderer");
    auto* configured = Add<DorodEngine::MeshRenderer_o>(elsewhere);
    configured->set_material(newMaterial());
    // Set before the frame below, because Start does its work once and would miss a later change.
    Add<CaptureBackdrop_o>(own)->targetRenderer = configured;
    Frame(0.02f);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(shown(configured), service->lastCapture));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(shown(ownRenderer)));
}
} // namespace
