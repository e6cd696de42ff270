// Objects tied to a skeleton: a bone follower in local and world modes, the
// flip sign, a missing bone logged on every update; a slot's colliders, one
// per bounding box in every skin, exactly the shown one enabled, and built
// again on a rebuild; a slot region attacher putting regions into slots and
// logging a missing slot or region once. Positions are worked out by hand
// from the small skeleton below.
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Skeletons/SkeletonAttachers.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;
using SkeletalAnimation::SkeletonRenderer_o;

// A root, a gun bone at (3, 4) turned 30 degrees, and a body slot whose
// bounding box differs between the default and the "alt" skin.
const char kSkeletonJson[] = R"({
  "skeleton": { "hash": "followers", "version": "2.1.27", "width": 8, "height": 8 },
  "bones": [ { "name": "root" }, { "name": "gun", "parent": "root", "x": 3, "y": 4, "rotation": 30 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "box-a" }, { "name": "muzzle", "bone": "gun" } ],
  "skins": {
    "default": { "body": { "box-a": { "type": "boundingbox", "vertices": [ -1, -1, 1, -1, 1, 1, -1, 1 ] } } },
    "alt": { "body": { "box-b": { "type": "boundingbox", "vertices": [ -2, -2, 2, -2, 2, 2, -2, 2 ] } } }
  }
})";

// The packed size of 16 x 8 differs from the original 20 x 10, so a test can tell which of the two
// sized an attachment. flash is the sole region, which makes any other name a missing one.
const char kAtlasText[] = "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                          "flash\n  rotate: false\n  xy: 0, 0\n  size: 16, 8\n  orig: 20, 10\n  offset: 2, 1\n  index: -1\n";

// Builds renderers from the two texts above by way of NewSkeleton. Tests call DoUpdate or Reset
// directly, or run a whole Frame where Start, late updates or delayed destruction matter.
class SkeletonAttachersTest : public gametest::GameTest
{
public:
    // The colliders need the 2D physics assembly loaded beside the game's.
    static void SetUpTestSuite()
    {
        StartManagedFrameSuite(kGameAssembly, &RegisterGameAssembly, {DorodEngine::kPhysics2DModuleAssembly});
    }

protected:
    // The content goes in through the native object, so that is produced first and its managed
    // wrapper fetched afterwards.
    DorodEngine::TextAsset_o* NewText(const char* name, const char* content)
    {
        auto* native = static_cast<::TextAsset*>(Object::Produce(TypeOf<::TextAsset>(), TypeOf<::TextAsset>(),
                                                                  kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        native->SetScript(core::string(content, kMemString));
        auto* text = static_cast<DorodEngine::TextAsset_o*>(GetOrCreateScriptingWrapper(native));
        text->set_name(vo::StringNew(name));
        return Keep(text);
    }
    SkeletalAnimation::SkeletonAtlasAsset_o* NewAtlas()
    {
        auto* texture = Keep(vo::New<DorodEngine::Texture2D_o>(int32_t{64}, int32_t{64}));
        texture->set_name(vo::StringNew("page"));
        auto* material = static_cast<DorodEngine::Material_o*>(
            GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
        material->set_mainTexture(texture);
        auto* atlas = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<SkeletalAnimation::SkeletonAtlasAsset_o>());
        atlas->set_name(vo::StringNew("followers atlas"));
        atlas->atlasText = NewText("followers.atlas", kAtlasText);
        atlas->atlasMaterials = vo::Array<DorodEngine::Material_o*>::New(1);
        atlas->atlasMaterials->Data()[0] = material;
        return atlas;
    }
    // Puts a renderer with a built skeleton on the object and leaves its atlas in m_Atlas, which
    // is null until then. Reset is called here, so the skeleton exists even on an inactive object
    // that has not woken.
    SkeletonRenderer_o* NewSkeleton(GameObject_o* go)
    {
        auto* data = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<SkeletalAnimation::SkeletonDataAsset_o>());
        data->set_name(vo::StringNew("followers"));
        data->skeletonFile = NewText("followers", kSkeletonJson);
        data->atlasAssets = vo::Array<SkeletalAnimation::SkeletonAtlasAsset_o*>::New(1);
        data->atlasAssets->Data()[0] = m_Atlas = NewAtlas();
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        auto* renderer = Add<SkeletonRenderer_o>(go);
        renderer->skeletonDataAsset = data;
        SkeletalAnimation::SkeletonRenderer_Reset(renderer);
        // Followers read the bones' world values, which match the pose only after this.
        renderer->skeleton->UpdateWorldTransform();
        return renderer;
    }
    static Vector3_v Local(GameObject_o* go) { return go->get_transform()->get_localPosition(); }
    static float LocalAngle(GameObject_o* go) { return go->get_transform()->get_localEulerAngles().z; }
    SkeletalAnimation::SkeletonAtlasAsset_o* m_Atlas = nullptr;
};

// The root stands at the origin, so the gun bone's (3, 4) and 30 degrees are also its coordinates
// in the skeleton and, for a direct child, the expected local ones.
TEST_F(SkeletonAttachersTest, ABoneFollowerRidesItsBoneAndMirrorsOnOneFlip)
{
    GameObject_o* skeletonObject = MakeObject("Skeleton");
    SkeletonRenderer_o* renderer = NewSkeleton(skeletonObject);
    // Made inactive so that the renderer and bone name are in place before Awake sets the follower
    // up.
    GameObject_o* gun = MakeObject("Gun", skeletonObject, false);
    auto* follower = Add<BoneFollower_o>(gun);
    follower->skeletonRenderer = renderer;
    follower->boneName = vo::StringNew("gun");
    gun->SetActive(true); // wakes: set up
    follower->DoUpdate();
    EXPECT_EQ(Local(gun).x, 3.0f);
    EXPECT_EQ(Local(gun).y, 4.0f);
    EXPECT_NEAR(LocalAngle(gun), 30.0f, 1e-4f);

    // flip x: the bone's x mirrors and so does the followed rotation; both
    // flips mirror both axes and leave the rotation as it was.
    const struct
    {
        bool flipX, flipY;
        // A rotation of -30 reads back as 330, since Euler angles come back between 0 and 360.
        float x, y, angle;
    } flips[] = {{true, false, -3.0f, 4.0f, 330.0f}, {true, true, -3.0f, -4.0f, 30.0f}, {false, true, 3.0f, -4.0f, 330.0f}};
    for (const auto& f : flips)
    {
        renderer->skeleton->flipX = f.flipX;
        renderer->skeleton->flipY = f.flipY;
        // The flips reach worldX and worldY through this call; without it the follower would
        // combine the old position with the new sign.
        renderer->skeleton->UpdateWorldTransform();
        follower->DoUpdate();
        EXPECT_NEAR(Local(gun).x, f.x, 1e-5f) << f.flipX << f.flipY;
        EXPECT_NEAR(Local(gun).y, f.y, 1e-5f) << f.flipX << f.flipY;
        EXPECT_NEAR(LocalAngle(gun), f.angle, 1e-3f) << f.flipX << f.flipY;
    }

    // World mode: the skeleton stands at (10, 0, 5) turned 90 degrees, so the
    // bone's (3, 4) is (6, 3) in the world; without followDepth the follower
    // keeps its own z.
    renderer->skeleton->flipX = renderer->skeleton->flipY = false;
    renderer->skeleton->UpdateWorldTransform();
    // The depth of 5 differs from the follower's -2, so copying the skeleton's z would show.
    skeletonObject->get_transform()->set_position(Vector3_v{10.0f, 0.0f, 5.0f});
    skeletonObject->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 90.0f});
    GameObject_o* free = MakeObject("Free Gun", nullptr, false);
    free->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -2.0f});
    auto* world = Add<BoneFollower_o>(free);
    world->skeletonRenderer = renderer;
    world->boneName = vo::StringNew("gun");
    world->followDepth = false;
    free->SetActive(true);
    world->DoUpdate();
    const Vector3_v p = free->get_transform()->get_position();
    // Turning (3, 4) by 90 degrees gives (-4, 3), and adding (10, 0) gives (6, 3).
    EXPECT_NEAR(p.x, 6.0f, 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
    EXPECT_EQ(p.z, -2.0f);
    // The skeleton's 90 degrees plus the bone's 30.
    EXPECT_NEAR(free->get_transform()->get_eulerAngles().z, 120.0f, 1e-3f);
}

// Goes through the failed lookup twice. The bone stays null after a failure, so the second call
// searches and logs again, and both return before a transform is written.
TEST_F(SkeletonAttachersTest, AMissingBoneIsLoggedOnEveryUpdateAndNothingMoves)
{
    GameObject_o* skeletonObject = MakeObject("Skeleton");
    SkeletonRenderer_o* renderer = NewSkeleton(skeletonObject);
    GameObject_o* gun = MakeObject("Gun", skeletonObject, false);
    // Neither the origin nor the gun bone's (3, 4), so a move to either would be noticed.
    gun->get_transform()->set_localPosition(Vector3_v{1.0f, 1.0f, 0.0f});
    auto* follower = Add<BoneFollower_o>(gun);
    follower->skeletonRenderer = renderer;
    follower->boneName = vo::StringNew("barrel");
    gun->SetActive(true);
    // Starts after the object wakes, because in the editor set-up runs DoUpdate itself and would
    // add an error to the count. No Frame follows, so no late update adds one either.
    LogCapture log;
    follower->DoUpdate();
    follower->DoUpdate();
    EXPECT_EQ(log.Count(LogType_Error, "BoneFollower: no bone \"barrel\" in the skeleton"), 2u);
    EXPECT_EQ(Local(gun).x, 1.0f);
    EXPECT_EQ(Local(gun).y, 1.0f);
}

TEST_F(SkeletonAttachersTest, ASlotGetsOneColliderPerBoxAndOnlyTheShownOneIsOn)
{
    GameObject_o* skeletonObject = MakeObject("Skeleton");
    SkeletonRenderer_o* renderer = NewSkeleton(skeletonObject);
    GameObject_o* hitArea = MakeObject("Hit Area", skeletonObject, false);
    // The renderer is left unset, so OnEnable has to find it on the parent.
    auto* follower = Add<SlotColliderFollower_o>(hitArea);
    follower->slotName = vo::StringNew("body");
    hitArea->SetActive(true);
    Frame(0.02f); // start: the colliders are built; the late update shows box-a
    ASSERT_EQ(follower->ColliderCount(), 2);
    // Colliders are added skin by skin, so box-a of the default skin comes first and box-b of alt
    // second.
    DorodEngine::PolygonCollider2D_o* a = follower->ColliderAt(0);
    DorodEngine::PolygonCollider2D_o* b = follower->ColliderAt(1);
    EXPECT_EQ(static_cast<int>(GetCachedPtrFromScriptingWrapper(a)->GetHideFlags()), 2) << "hidden from the inspector";
    EXPECT_TRUE(a->get_enabled());
    EXPECT_FALSE(b->get_enabled());
    EXPECT_EQ(votesting::Utf8(follower->get_CurrentName()), "box-a");

    SkeletalAnimation::Skeleton_o* skeleton = renderer->skeleton;
    SkeletalAnimation::Slot_o* body = skeleton->FindSlot(vo::StringNew("body"));
    SkeletalAnimation::Skin_o* alt = skeleton->data->FindSkin(vo::StringNew("alt"));
    // Puts the alt skin's box straight into the slot without switching the skeleton's skin; its
    // collider exists already because set-up walks all skins.
    body->set_Attachment(alt->GetAttachment(skeleton->FindSlotIndex(vo::StringNew("body")), vo::StringNew("box-b")));
    Frame(0.02f);
    EXPECT_FALSE(a->get_enabled());
    EXPECT_TRUE(b->get_enabled());
    body->set_Attachment(nullptr);
    Frame(0.02f);
    EXPECT_FALSE(a->get_enabled());
    EXPECT_FALSE(b->get_enabled());
    EXPECT_EQ(follower->get_CurrentName(), nullptr);

    // A rebuild replaces the colliders; the old ones go at the frame's end.
    SkeletalAnimation::SkeletonRenderer_Reset(renderer);
    // Reset has already built the new colliders through the event; the frame lets the old ones go
    // and the late update enable the shown one.
    Frame(0.02f);
    ASSERT_EQ(follower->ColliderCount(), 2);
    EXPECT_NE(follower->ColliderAt(0), a);
    // The wrapper can still be held, but it converts to false once its object is destroyed.
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(a));
    // Four would mean that the old pair was still on the object.
    EXPECT_EQ(DorodEngine::Component_GetComponentsOf<DorodEngine::PolygonCollider2D_o>(follower)->maxLength, 2u);
    EXPECT_TRUE(follower->ColliderAt(0)->get_enabled()) << "the rebuilt skeleton shows box-a again";

    // Enabled again once set up, it builds its colliders at once.
    DorodEngine::PolygonCollider2D_o* before = follower->ColliderAt(0);
    hitArea->SetActive(false);
    // No Frame is run: OnEnable itself builds, since initialised is already true and Start does
    // not run a second time.
    hitArea->SetActive(true);
    ASSERT_EQ(follower->ColliderCount(), 2);
    EXPECT_NE(follower->ColliderAt(0), before);
}

TEST_F(SkeletonAttachersTest, TheAttacherPutsRegionsIntoSlotsAndLogsAMissingOneOnce)
{
    GameObject_o* skeletonObject = MakeObject("Skeleton", nullptr, false);
    // Can be added before the renderer, because Awake looks the renderer up when the object is
    // activated.
    auto* attacher = Add<SlotRegionAttacher_o>(skeletonObject);
    SkeletonRenderer_o* renderer = NewSkeleton(skeletonObject);
    attacher->atlasAsset = m_Atlas;
    attacher->entries = vo::Array<SlotRegionEntry_o*>::New(3);
    // A good pair, an unknown slot and an unknown region. The third row shares muzzle with the
    // first; being skipped, it leaves the flash attachment in place.
    const char* rows[3][2] = {{"muzzle", "flash"}, {"barrel", "flash"}, {"muzzle", "smoke"}};
    for (int i = 0; i < 3; ++i)
    {
        auto* entry = vo::New<SlotRegionEntry_o>();
        entry->slotName = vo::StringNew(rows[i][0]);
        entry->regionName = vo::StringNew(rows[i][1]);
        attacher->entries->Data()[i] = entry;
    }
    LogCapture log;
    skeletonObject->SetActive(true); // wakes: listens to the rebuilds
    SkeletalAnimation::SkeletonRenderer_Reset(renderer);
    SkeletalAnimation::SkeletonRenderer_Reset(renderer);
    // The skeleton text gives muzzle no attachment, so what it shows here was put there by the
    // attacher.
    auto* shown = vo::As<SkeletalAnimation::RegionAttachment_o>(
        renderer->skeleton->FindSlot(vo::StringNew("muzzle"))->get_Attachment());
    ASSERT_NE(shown, nullptr);
    // The original 20 x 10 pixels at the data's scale of 1.
    EXPECT_EQ(shown->width, 20.0f);
    // Sizing by the packed region would give 16 x 8 instead.
    EXPECT_EQ(shown->height, 10.0f);
    EXPECT_EQ(shown->a, 1.0f);
    // Two failing entries over two rebuilds would log four times without the reported flag.
    EXPECT_EQ(log.Count(), 2u) << "each missing slot or region once";
    EXPECT_TRUE(log.Contains(LogType_Error, "no slot \"barrel\""));
    EXPECT_TRUE(log.Contains(LogType_Error, "no region \"smoke\""));
}
} // namespace
