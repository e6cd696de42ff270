// The ghost trail: the colour texts, one ghost a frame from the pool, the
// copies and their fades, the ghost materials, the controlling event, and
// an empty pool.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonGhost.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>

#include <string>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// A frame of exactly 1/32 s, so that the fade's step 1/32 * 8 is exactly 0.25.
constexpr float kGhostFrame = 0.03125f;

size_t LiveMeshes()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<::Mesh>(), found, false);
    return found.size();
}

bool SameColor(Color32_v a, Color32_v b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class SkeletonGhostTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        m_Data = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {SampleAtlasAsset()});
    }
    // The walking enemy with a ghost set up by setup before its Start.
    template <class F> SkeletonGhost_o* NewGhosted(F setup)
    {
        GameObject_o* go = MakeObject("enemy");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        auto* a = Add<SkeletonAnimation_o>(go);
        a->skeletonDataAsset = m_Data;
        a->loop = true;
        a->set_AnimationName(vo::StringNew("walk"));
        SkeletonRenderer_Reset(a);
        auto* ghost = Add<SkeletonGhost_o>(go);
        setup(ghost);
        return ghost;
    }
    static Mesh_o* CopyOf(SkeletonGhostRenderer_o* g) { return g->Filter()->get_sharedMesh(); }

    SkeletonDataAsset_o* m_Data = nullptr;
};

TEST_F(SkeletonGhostTest, HexToColorReadsSixOrEightDigitsAndRefusesOthers)
{
    const struct
    {
        const char* text;
        Color32_v expected;
    } cases[] = {
        {"12345", {255, 0, 255, 255}},     // shorter than six: magenta
        {"#FFF0", {255, 0, 255, 255}},     // the marker counts before it is removed
        {"102030", {16, 32, 48, 255}},     // six digits: opaque
        {"#10203040", {16, 32, 48, 64}},   // eight once cleaned: its alpha
        {"10203040F", {16, 32, 48, 255}},  // nine: the alpha digits are not read
        {"aBcDeF", {171, 205, 239, 255}},  // either case
        {" F0A0B", {15, 10, 11, 255}},     // white space around a byte's digits
        {"#1#02030", {16, 32, 48, 255}},   // every marker removed
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SameColor(c.expected, SkeletonGhost_o::HexToColor(vo::StringNew(c.text)))) << c.text;

    for (const char* bad : {"GG0000", "10-020", "##FFFF", "1020 G"})
    {
        vo::ClassInfo* raised = nullptr;
        try
        {
            SkeletonGhost_o::HexToColor(vo::StringNew(bad));
        }
        catch (const vo::ManagedException& e)
        {
            raised = e.GetException()->klass;
        }
        EXPECT_EQ(vo::corlib::FormatException(), raised) << bad;
    }
}

// A spawn interval far below a frame still gives one ghost a frame; a pool
// that wraps while its ghosts still fade re-initialises them, destroying the
// copy each held, so the live meshes stay as many as the ghosts.
TEST_F(SkeletonGhostTest, OneGhostAFrameAndLiveMeshesConstantWhileThePoolWraps)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->spawnInterval = 0.0001f;
        g->maxGhosts = 3;
        g->fadeRate = 0.01f;
    });
    Frame(kGhostFrame); // Start; the first ghost is due an interval later
    ASSERT_EQ(3u, ghost->Pool()->maxLength);
    EXPECT_EQ(0, ghost->PoolIndex());
    for (auto* g : {ghost->Pool()->Data()[0], ghost->Pool()->Data()[1], ghost->Pool()->Data()[2]})
    {
        EXPECT_FALSE(g->gameObject()->get_activeSelf());
        EXPECT_EQ("enemy Ghost", Text(g->gameObject()->get_name()));
    }
    const size_t before = LiveMeshes();
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(kGhostFrame);
        EXPECT_EQ(frame % 3, ghost->PoolIndex()) << frame;
        EXPECT_TRUE(ghost->Pool()->Data()[frame - 1]->gameObject()->get_activeSelf()) << frame;
    }
    EXPECT_EQ(before + 3, LiveMeshes());
    Mesh_o* firstCopy = CopyOf(ghost->Pool()->Data()[0]);
    for (int frame = 0; frame < 7; ++frame)
        Frame(kGhostFrame);
    EXPECT_EQ(before + 3, LiveMeshes());
    EXPECT_FALSE(Object_o::op_Implicit(firstCopy));
    EXPECT_EQ(1, ghost->PoolIndex());
}

// The default colour in additive mode: every vertex white with alpha 0,
// fading to black by 1/4 a frame (255 -> 191 -> 143 ...), alpha kept; once
// black the copy is destroyed and the ghost goes back to the pool.
TEST_F(SkeletonGhostTest, AdditiveGhostsStartWhiteClearAndFadeToBlack)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->spawnInterval = 1.0f;
        g->fadeRate = 8.0f;
    });
    Frame(kGhostFrame);
    for (int i = 0; i < 32; ++i)
        Frame(kGhostFrame);
    SkeletonGhostRenderer_o* g = ghost->Pool()->Data()[0];
    ASSERT_TRUE(g->gameObject()->get_activeSelf());
    Mesh_o* copy = CopyOf(g);
    const int32_t vertices = copy->get_vertexCount();
    ASSERT_GT(vertices, 0);
    // The copy's first fade step ran as the ghost started.
    const uint8_t expected[] = {191, 143, 107, 80};
    for (uint8_t value : expected)
    {
        vo::Array<Color32_v>* colors = copy->get_colors32();
        ASSERT_EQ(uintptr_t(vertices), colors->maxLength);
        for (int32_t v = 0; v < vertices; ++v)
            ASSERT_TRUE(SameColor(Color32_v{value, value, value, 0}, colors->Data()[v])) << int(value) << " at " << v;
        Frame(kGhostFrame);
    }
    for (int i = 0; i < 30; ++i)
        Frame(kGhostFrame);
    EXPECT_FALSE(g->gameObject()->get_activeSelf());
    EXPECT_FALSE(Object_o::op_Implicit(copy));
}

// A fade that never reaches black (rate 0) still ends after 500 frames:
// the ghost started on the spawn frame ends on the 500th frame after it.
TEST_F(SkeletonGhostTest, AFadeEndsAfterFiveHundredFramesAtTheLatest)
{
    for (bool additive : {true, false})
    {
        SkeletonGhost_o* ghost = NewGhosted([additive](SkeletonGhost_o* g) {
            g->spawnInterval = 0.01f;
            g->fadeRate = 0.0f;
            g->additive = additive;
            // The plain fade ends once every alpha is 0: an opaque colour.
            if (!additive)
                g->ghostColor = Color32_v{255, 255, 255, 255};
        });
        Frame(kGhostFrame);
        Frame(kGhostFrame); // the first ghost
        ghost->ghostsOn = false;
        SkeletonGhostRenderer_o* g = ghost->Pool()->Data()[0];
        Mesh_o* copy = CopyOf(g);
        Frames(499, kGhostFrame);
        EXPECT_TRUE(g->gameObject()->get_activeSelf()) << additive;
        Frame(kGhostFrame);
        EXPECT_FALSE(g->gameObject()->get_activeSelf()) << additive;
        EXPECT_FALSE(Object_o::op_Implicit(copy)) << additive;
    }
}

// A ghost colour of transparent black keeps the skeleton's own colours; the
// ghost is placed where the source is (depthOffset on z), drawn one order
// below it, with one ghost material per source material, white and of the
// ghost shader, reused by every ghost; it stays where it was placed.
TEST_F(SkeletonGhostTest, GhostsCopyThePoseAndShareOneMaterialPerSourceMaterial)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->spawnInterval = 0.0001f;
        g->ghostColor = Color32_v{0, 0, 0, 0};
        g->additive = false;
        g->fadeRate = 0.0f;
        g->depthOffset = 0.5f;
    });
    Transform_o* source = ghost->transform();
    source->set_position(Vector3_v{2.0f, 3.0f, 0.0f});
    auto* renderer = ghost->GetComponent<MeshRenderer_o>();
    renderer->set_sortingOrder(4);
    Frame(kGhostFrame);
    Frame(kGhostFrame);
    SkeletonGhostRenderer_o* g = ghost->Pool()->Data()[0];
    // The mesh of the previous frame's build, colours and all.
    Mesh_o* copy = CopyOf(g);
    vo::Array<Color32_v>* mine = copy->get_colors32();
    vo::Array<Color32_v>* theirs = ghost->GetComponent<MeshFilter_o>()->get_sharedMesh()->get_colors32();
    ASSERT_EQ(theirs->maxLength, mine->maxLength);
    for (uintptr_t v = 0; v < mine->maxLength; ++v)
        ASSERT_TRUE(SameColor(theirs->Data()[v], mine->Data()[v])) << v;

    Vector3_v at = g->transform()->get_position();
    EXPECT_EQ(2.0f, at.x);
    EXPECT_EQ(3.0f, at.y);
    EXPECT_EQ(0.5f, at.z);
    EXPECT_EQ(nullptr, g->transform()->get_parent());
    EXPECT_EQ(3, g->Renderer()->get_sortingOrder());

    vo::Array<Object_o*>* sourceMaterials = renderer->get_sharedMaterials();
    vo::Array<Object_o*>* ghostMaterials = g->Renderer()->get_sharedMaterials();
    ASSERT_EQ(sourceMaterials->maxLength, ghostMaterials->maxLength);
    ASSERT_GT(sourceMaterials->maxLength, 0u);
    for (uintptr_t i = 0; i < sourceMaterials->maxLength; ++i)
    {
        auto* made = static_cast<Material_o*>(ghostMaterials->Data()[i]);
        EXPECT_NE(sourceMaterials->Data()[i], made);
        EXPECT_EQ(ghost->ghostShader, made->get_shader());
        Color_v white = made->get_color();
        EXPECT_TRUE(white.r == 1.0f && white.g == 1.0f && white.b == 1.0f && white.a == 1.0f);
    }
    source->set_position(Vector3_v{-5.0f, 0.0f, 0.0f});
    Frame(kGhostFrame);
    EXPECT_EQ(2.0f, g->transform()->get_position().x);
    vo::Array<Object_o*>* second = ghost->Pool()->Data()[1]->Renderer()->get_sharedMaterials();
    for (uintptr_t i = 0; i < second->maxLength; ++i)
        EXPECT_EQ(ghostMaterials->Data()[i], second->Data()[i]);
    EXPECT_EQ(ghost->GhostMaterials()->Count(), int32_t(sourceMaterials->maxLength));
}

// The animation's "Ghosting" event switches the trail and sets its interval
// and colour; other events change nothing; SetGhostsOn switches it by sign.
TEST_F(SkeletonGhostTest, TheGhostingEventControlsTheTrail)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o*) {});
    Frame(kGhostFrame);
    auto* animation = ghost->GetComponent<SkeletonAnimation_o>();
    const auto Fire = [&](const char* name, int32_t i, float f, const char* s) {
        auto* e = vo::New<SkeletonEvent_o>(vo::New<EventData_o>(vo::StringNew(name)));
        e->intValue = i;
        e->floatValue = f;
        e->stringValue = s != nullptr ? vo::StringNew(s) : nullptr;
        // Through the state's listeners, as the animation fires them.
        animation->state->Event->Invoke(animation->state, 0, e);
    };
    Fire("Ghosting", 0, 0.25f, "#FF000080");
    EXPECT_FALSE(ghost->ghostsOn);
    EXPECT_EQ(0.25f, ghost->spawnInterval);
    EXPECT_TRUE(SameColor(Color32_v{255, 0, 0, 128}, ghost->ghostColor));
    Fire("Ghosting", 1, 0.0f, nullptr);
    EXPECT_TRUE(ghost->ghostsOn);
    EXPECT_EQ(0.25f, ghost->spawnInterval);
    EXPECT_TRUE(SameColor(Color32_v{255, 0, 0, 128}, ghost->ghostColor));
    Fire("step", 0, 2.0f, "000000");
    EXPECT_TRUE(ghost->ghostsOn);
    EXPECT_EQ(0.25f, ghost->spawnInterval);
    ghost->SetGhostsOn(-1.0f);
    EXPECT_FALSE(ghost->ghostsOn);
    ghost->SetGhostsOn(0.5f);
    EXPECT_TRUE(ghost->ghostsOn);
}

// No pool: one warning at Start, and frames make no ghost and raise nothing.
TEST_F(SkeletonGhostTest, NoPoolMeansNoGhostsWithOneWarning)
{
    LogCapture log;
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->maxGhosts = 0;
        g->spawnInterval = 0.0001f;
    });
    const size_t meshes = LiveMeshes();
    Frames(5, kGhostFrame);
    EXPECT_EQ(0u, ghost->Pool()->maxLength);
    EXPECT_EQ(meshes, LiveMeshes());
    EXPECT_EQ(1u, log.Count(LogType_Warning, kNoGhostPool));
    EXPECT_FALSE(log.Contains(LogType_Exception, ""));
}
// A separator at the first drawn slot gives the renderer an empty first
// submesh without a material: its ghosts draw that submesh without one too,
// and the trail goes on.
TEST_F(SkeletonGhostTest, AnEmptySubmeshWithoutAMaterialHasNoGhostMaterial)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->spawnInterval = 0.0001f;
        auto* a = g->GetComponent<SkeletonAnimation_o>();
        a->separatorSlotNames = vo::Array<vo::Vo2ZozString*>::New(1);
        a->separatorSlotNames->Data()[0] = a->skeleton->drawOrder->Data()[0]->data->name;
        SkeletonRenderer_Reset(a);
    });
    LogCapture log;
    Frames(3, kGhostFrame);
    EXPECT_FALSE(log.Contains(LogType_Exception, ""));
    vo::Array<Object_o*>* source = ghost->GetComponent<MeshRenderer_o>()->get_sharedMaterials();
    ASSERT_GE(source->maxLength, 2u);
    ASSERT_EQ(nullptr, source->Data()[0]);
    vo::Array<Object_o*>* made = ghost->Pool()->Data()[1]->Renderer()->get_sharedMaterials();
    ASSERT_EQ(source->maxLength, made->maxLength);
    EXPECT_EQ(nullptr, made->Data()[0]);
    EXPECT_NE(nullptr, made->Data()[1]);
    EXPECT_EQ(int32_t(source->maxLength) - 1, ghost->GhostMaterials()->Count());
}

// Destroying the source cleans up its live ghosts (their copies with them)
// and its ghost materials; a ghost gone before it (unloaded with its scene)
// is passed over without an error.
TEST_F(SkeletonGhostTest, DestroyingTheSourceCleansUpTheLiveGhostsAndMaterials)
{
    SkeletonGhost_o* ghost = NewGhosted([](SkeletonGhost_o* g) {
        g->spawnInterval = 0.0001f;
        g->maxGhosts = 3;
        g->fadeRate = 0.01f;
    });
    Frames(3, kGhostFrame);
    vo::Array<SkeletonGhostRenderer_o*>* pool = ghost->Pool();
    Mesh_o* copy = CopyOf(pool->Data()[1]);
    ASSERT_TRUE(Object_o::op_Implicit(copy));
    Object_o::DestroyImmediate(pool->Data()[0]->gameObject());
    auto made = ghost->GhostMaterials()->Begin();
    ASSERT_TRUE(made.MoveNext());
    Material_o* material = made.Value();
    LogCapture log;
    Object_o::DestroyImmediate(ghost->gameObject());
    EXPECT_FALSE(log.Contains(LogType_Exception, ""));
    Frame(kGhostFrame); // the destruction it asked for, at the frame's end
    for (uintptr_t i = 0; i < pool->maxLength; ++i)
        EXPECT_FALSE(Object_o::op_Implicit(pool->Data()[i])) << i;
    EXPECT_FALSE(Object_o::op_Implicit(copy));
    EXPECT_FALSE(Object_o::op_Implicit(material));
}
} // namespace
} // namespace skeltest
