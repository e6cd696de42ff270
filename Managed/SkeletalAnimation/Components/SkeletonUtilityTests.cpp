// The skeleton utility and its bones on the sample enemy: Follow and Override
// through the animation component's hooks, which hooks the utility takes,
// the collect that waits for unresolved bones, the flip of the bone root,
// spawning, submesh renderers, and bounding boxes as 2D polygon colliders on
// the real 2D physics.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilitySubmeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonUtilityTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Only the position flag is on, so the rotation of 33 degrees and the scale (2, 3) set by hand
// must outlast both frames while the position follows the bone.
TEST_F(SkeletonUtilityTest, FollowBoneCopiesTheLocalPositionOnlyAndTheRootMirrorsTheFlip)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* b = NewBone(utility, "shoulder", BoneMode::Follow, true, false, false);
    Transform_o* t = b->get_transform();
    t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, 33.0f));
    t->set_localScale(Vector3_v{2.0f, 3.0f, 1.0f});
    Frame();
    EXPECT_EQ(b->bone, FindBone("shoulder"));
    EXPECT_EQ(20.0f, t->localPosition().x);
    EXPECT_EQ(6.0f, t->localPosition().y);
    // Changing the bone between frames shows that the copy is made again each frame, not just when
    // the bone is first resolved.
    FindBone("shoulder")->x = 25.0f;
    Frame();
    EXPECT_EQ(25.0f, t->localPosition().x);
    EXPECT_NEAR(33.0f, t->localRotation().get_eulerAngles().z, 1e-3f);
    EXPECT_EQ(2.0f, t->localScale().x);
    EXPECT_EQ(3.0f, t->localScale().y);
    // Neither the world nor the complete hook was taken.
    EXPECT_EQ(nullptr, m_Animation->UpdateWorld);
    EXPECT_EQ(nullptr, m_Animation->UpdateComplete);
    EXPECT_NE(nullptr, m_Animation->UpdateLocal);

    EXPECT_EQ(1.0f, utility->boneRoot->localScale().x);
    // The skeleton's flip appears on the bone root as a negative x scale, from 1 to -1, with y
    // left at 1. The single bone objects need no flip of their own for it.
    m_Animation->skeleton->flipX = true;
    Frame();
    EXPECT_EQ(-1.0f, utility->boneRoot->localScale().x);
    EXPECT_EQ(1.0f, utility->boneRoot->localScale().y);
}

// At weight 0.5 the eye goes half of the remaining way to (2, 4) each frame: (-6, 10), then (-2,
// 7), then (0, 5.5). Applying the weight twice in one frame would give (0, 5.5) already after the
// first.
TEST_F(SkeletonUtilityTest, OverrideBoneMovesTheBoneByItsWeightOncePerFrame)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* b = NewBone(utility, "eye", BoneMode::Override, true, false, false);
    b->overrideWeight = 0.5f;
    b->get_transform()->set_localPosition(Vector3_v{2.0f, 4.0f, 0.0f});
    Bone_o* eye = FindBone("eye");
    // The eye's setup position is (-6, 10): halfway there each frame, though
    // the world hook runs the bones again after the first application.
    Frame();
    EXPECT_EQ(-2.0f, eye->x);
    EXPECT_EQ(7.0f, eye->y);
    Frame();
    EXPECT_EQ(0.0f, eye->x);
    EXPECT_EQ(5.5f, eye->y);
    EXPECT_NE(nullptr, m_Animation->UpdateWorld);
    EXPECT_EQ(nullptr, m_Animation->UpdateComplete);
    // The world transform was computed from the overridden local values.
    Bone_o* body = FindBone("body");
    float wx = 0.0f;
    float wy = 0.0f;
    // Body's transform turns the eye's new local position into the expected world position. World
    // values left over from before the override would fail here.
    body->LocalToWorld(eye->x, eye->y, &wx, &wy);
    EXPECT_FLOAT_EQ(wx, eye->worldX);
    EXPECT_FLOAT_EQ(wy, eye->worldY);
}

// The rotation flag is on for each of the three bones and the position flag for none. Shoulder is
// checked by its local angle, claw by its world angle, and eye in the opposite direction, from
// object to bone.
TEST_F(SkeletonUtilityTest, FollowRotationIsLocalForInheritingBonesAndWorldForTheOthers)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* shoulder = NewBone(utility, "shoulder", BoneMode::Follow, false, true, true);
    // The claw does not inherit its parent's rotation.
    SkeletonUtilityBone_o* claw = NewBone(utility, "claw", BoneMode::Follow, false, true, false);
    Frame();
    EXPECT_NEAR(10.0f, shoulder->get_transform()->localRotation().get_eulerAngles().z, 1e-3f);
    EXPECT_EQ(1.0f, shoulder->get_transform()->localScale().z);
    const float world = FindBone("claw")->worldRotation;
    // Euler angles are read back from 0 up to 360, while worldRotation can be negative: -30 has to
    // be compared as 330.
    const float expected = world < 0.0f ? world + 360.0f : world;
    EXPECT_NEAR(expected, claw->get_transform()->rotation().get_eulerAngles().z, 1e-3f);

    // Override writes the object's rotation into both rotations of the bone.
    SkeletonUtilityBone_o* eye = NewBone(utility, "eye", BoneMode::Override, false, true, false);
    eye->get_transform()->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, 30.0f));
    Frames(2);
    EXPECT_NEAR(30.0f, FindBone("eye")->rotation, 1e-3f);
    EXPECT_NEAR(30.0f, FindBone("eye")->ikRotation, 1e-3f);
}

TEST_F(SkeletonUtilityTest, FlipXTurnsTheObjectAndFlipsTheBoneUnlessTheObjectShowsItAlready)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* b = NewBone(utility, "eye", BoneMode::Follow, false, false, false);
    // The first frame resolves b->bone, which FlipX and the checks below depend on.
    Frame();
    Transform_o* t = b->get_transform();
    t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, 20.0f));
    b->FlipX(true);
    EXPECT_TRUE(b->boneFlipX);
    EXPECT_TRUE(b->bone->flipX);
    // The object shows the flip as a half turn about y, and FlipX(false) has to take that turn
    // back to 0 along with the bone's flag.
    EXPECT_NEAR(180.0f, t->localRotation().get_eulerAngles().y, 1e-3f);
    b->FlipX(false);
    EXPECT_FALSE(b->bone->flipX);
    EXPECT_NEAR(0.0f, t->localRotation().get_eulerAngles().y, 1e-3f);
    // Turned by hand already: the bone keeps its flip, the skeleton is
    // posed again.
    t->set_localRotation(Quaternion_v::Euler(0.0f, 180.0f, 20.0f));
    b->FlipX(true);
    EXPECT_TRUE(b->boneFlipX);
    EXPECT_FALSE(b->bone->flipX);
}

// A plain Follow bone needs neither extra hook, an Override bone needs the world hook, and a bone
// that is a constraint's target needs both the world and the complete hook.
TEST_F(SkeletonUtilityTest, CollectWaitsForUnresolvedBonesAndSubscribesTheHooksTheBonesNeed)
{
    struct Case
    {
        const char* bone;
        BoneMode mode;
        bool world;
        bool complete;
    };
    // arm-target is the target of the enemy's IK constraint.
    const Case cases[] = {
        {"body", BoneMode::Follow, false, false},
        {"body", BoneMode::Override, true, false},
        {"arm-target", BoneMode::Follow, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bone);
        SkeletonUtility_o* utility = NewUtility();
        NewBone(utility, c.bone, c.mode, false, false, false);
        // Adding a bone is enough to request a collect; nothing has been collected yet.
        EXPECT_TRUE(utility->NeedsBoneCollect());
        // The bone is resolved only by the first update, after the collect:
        // that collect stops at it and collects again on the next frame.
        utility->CollectBones();
        EXPECT_TRUE(utility->NeedsBoneCollect());
        // The early stop also leaves the override flag unset, even in the case whose bone is in
        // Override mode.
        EXPECT_FALSE(utility->HasOverrideBones());
        Frame();
        // The first frame resolves the bone but leaves the request standing. Only the second
        // frame's collect gets through and clears it, so the hooks are checked after that.
        EXPECT_TRUE(utility->NeedsBoneCollect());
        Frame();
        EXPECT_FALSE(utility->NeedsBoneCollect());
        EXPECT_EQ(c.world, m_Animation->UpdateWorld != nullptr);
        EXPECT_EQ(c.complete, m_Animation->UpdateComplete != nullptr);
        // Enabling again takes no second subscription: one disable clears all.
        utility->OnEnable();
        utility->set_enabled(false);
        EXPECT_EQ(nullptr, m_Animation->UpdateLocal);
        EXPECT_EQ(nullptr, m_Animation->UpdateWorld);
        EXPECT_EQ(nullptr, m_Animation->UpdateComplete);
    }
}

// All three flags are on, so a resolved bone would overwrite the object's pose. With no such bone
// the position must stay as set, and two frames must log exactly two messages, one per update.
TEST_F(SkeletonUtilityTest, AnUnknownBoneNameIsLoggedEachUpdateAndDoesNothing)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* b = NewBone(utility, "tail", BoneMode::Follow, true, true, true);
    b->get_transform()->set_localPosition(Vector3_v{1.0f, 2.0f, 3.0f});
    LogCapture log;
    Frames(2);
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Error, "Bone not found: tail"));
    EXPECT_EQ(nullptr, b->bone);
    EXPECT_EQ(3.0f, b->get_transform()->localPosition().z);
}

TEST_F(SkeletonUtilityTest, SpawnHierarchyMakesABoneObjectPerBoneInOverrideFromTheBones)
{
    SkeletonUtility_o* utility = NewUtility();
    GameObject_o* root = utility->SpawnHierarchy(BoneMode::Override, true, true, false);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("root", Text(root->get_name()));
    EXPECT_EQ(utility->boneRoot, root->get_transform()->get_parent());
    auto* bones = Component_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(utility);
    // The sample skeleton has eight bones, and the search from the utility must find one component
    // for each.
    ASSERT_EQ(8u, bones->maxLength);
    SkeletonUtilityBone_o* shoulder = nullptr;
    for (uintptr_t i = 0; i < bones->maxLength; ++i)
    {
        SkeletonUtilityBone_o* b = bones->Data()[i];
        // No frame has run since the spawn, so these bones must have been resolved by the spawn
        // itself, unlike those from NewBone, which wait for their first update.
        EXPECT_TRUE(b->isValid);
        EXPECT_EQ(b->bone, FindBone(Text(b->boneName).c_str()));
        // Each object's parent stands for the bone's parent.
        if (b->bone->parent != nullptr)
        {
            EXPECT_EQ(Text(b->bone->parent->data->name),
                      Text(b->get_transform()->get_parent()->get_gameObject()->get_name()));
        }
        if (Text(b->boneName) == "shoulder")
            shoulder = b;
    }
    ASSERT_NE(nullptr, shoulder);
    Transform_o* t = shoulder->get_transform();
    // Spawned objects take over the bone's pose even in Override mode, so the override starts from
    // where the bone already is.
    EXPECT_EQ(20.0f, t->localPosition().x);
    EXPECT_EQ(6.0f, t->localPosition().y);
    EXPECT_NEAR(10.0f, t->localRotation().get_eulerAngles().z, 1e-3f);
    EXPECT_EQ(0.0f, t->localScale().z);
    // The collect and the world subscription are also expected at once, without a frame in
    // between.
    EXPECT_TRUE(utility->HasOverrideBones());
    EXPECT_NE(nullptr, m_Animation->UpdateWorld);
}

TEST_F(SkeletonUtilityTest, SubmeshRenderersSortByTensAndThePrimaryRendererCanBeDisabled)
{
    SkeletonUtility_o* utility = NewUtility();
    // Read before the spawn, as the number of submeshes decides how many children must appear.
    const int32_t count = m_Animation->GetComponent<MeshFilter_o>()->get_sharedMesh()->get_subMeshCount();
    ASSERT_GE(count, 1);
    utility->SpawnSubmeshRenderers(true);
    auto* children = Component_GetComponentsInChildrenOf<SkeletonUtilitySubmeshRenderer_o>(utility);
    ASSERT_EQ(static_cast<uintptr_t>(count), children->maxLength);
    for (int32_t i = 0; i < count; ++i)
    {
        SkeletonUtilitySubmeshRenderer_o* s = children->Data()[i];
        EXPECT_EQ(i, s->submeshIndex);
        // Sorting orders run 0, 10, 20 and so on, which leaves nine free values between
        // neighbouring submeshes.
        EXPECT_EQ(i * 10, s->GetComponent<MeshRenderer_o>()->get_sortingOrder());
        EXPECT_EQ("Submesh Renderer " + std::to_string(i), Text(s->get_gameObject()->get_name()));
    }
    // The true passed to the spawn turns off the skeleton's own renderer, so the mesh is not drawn
    // twice.
    EXPECT_FALSE(m_Animation->GetComponent<MeshRenderer_o>()->get_enabled());
}

TEST_F(SkeletonUtilityTest, BoundingBoxesBecomePolygonColliders)
{
    SkeletonUtility_o* utility = NewUtility();
    Skeleton_o* skeleton = m_Animation->skeleton;
    auto* box = vo::New<BoundingBoxAttachment_o>(vo::StringNew("hitbox"));
    const float vertices[] = {0.0f, 0.0f, 2.0f, 0.0f, 2.0f, 1.0f};
    // The vertices are flat x, y pairs: six floats make the three points (0, 0), (2, 0) and (2,
    // 1).
    box->vertices = vo::Array<float>::New(6);
    for (int i = 0; i < 6; ++i)
        box->vertices->Data()[i] = vertices[i];
    // AddBoundingBox looks the box up by skin, slot and attachment name, so it has to be in the
    // skin before the call below.
    skeleton->data->defaultSkin->AddAttachment(skeleton->FindSlotIndex(vo::StringNew("body")), box->get_Name(), box);

    // An empty skin name is the default skin.
    PolygonCollider2D_o* collider = SkeletonUtility_o::AddBoundingBox(
        skeleton, vo::StringNew(""), vo::StringNew("body"), vo::StringNew("hitbox"), utility->get_transform(), true);
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ("[BoundingBox]hitbox", Text(collider->get_gameObject()->get_name()));
    EXPECT_EQ(utility->get_transform(), collider->get_transform()->get_parent());
    vo::Array<Vector2_v>* points = collider->get_points();
    ASSERT_EQ(3u, points->maxLength);
    // The third point comes from the fifth and sixth floats, which shows that the pairs are not
    // shifted or swapped.
    EXPECT_EQ(2.0f, points->Data()[2].x);
    EXPECT_EQ(1.0f, points->Data()[2].y);
    // Reads the flag from the native collider behind the wrapper, so the trigger argument is
    // proved to have reached the physics object.
    EXPECT_TRUE(static_cast<::Collider2D*>(GetCachedPtrFromScriptingWrapper(collider))->GetIsTrigger());

    // The points span 0 to 2 in x and 0 to 1 in y, hence centre (1, 0.5) and size (2, 1). The
    // depth of 5 becomes the z size, centred on 0.
    Bounds_v bounds = SkeletonUtility_o::GetBoundingBoxBounds(box, 5.0f);
    EXPECT_EQ(1.0f, bounds.get_center().x);
    EXPECT_EQ(0.5f, bounds.get_center().y);
    EXPECT_EQ(0.0f, bounds.get_center().z);
    EXPECT_EQ(2.0f, bounds.get_size().x);
    EXPECT_EQ(1.0f, bounds.get_size().y);
    EXPECT_EQ(5.0f, bounds.get_size().z);

    // Captured from here on, so the count of 0 below covers only the region attachment call.
    LogCapture log;
    // A region attachment is no box: null, silently.
    EXPECT_EQ(nullptr, SkeletonUtility_o::AddBoundingBox(skeleton, nullptr, vo::StringNew("body"),
                                                         vo::StringNew("body"), utility->get_transform(), false));
    EXPECT_EQ(0u, log.Count());
    // An unknown skin also gives null but, unlike the wrong kind of attachment, it is reported.
    EXPECT_EQ(nullptr, SkeletonUtility_o::AddBoundingBox(skeleton, vo::StringNew("blue"), vo::StringNew("body"),
                                                         vo::StringNew("hitbox"), utility->get_transform(), false));
    EXPECT_TRUE(log.Contains(LogType_Error, "Skin blue not found!"));
    // A null box gives a null collider instead of failing.
    EXPECT_EQ(nullptr, SkeletonUtility_o::AddBoundingBoxAsComponent(nullptr, utility->get_gameObject(), false));
}
} // namespace
} // namespace skeltest
