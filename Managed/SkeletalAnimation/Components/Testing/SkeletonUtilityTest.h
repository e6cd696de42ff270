// The fixture of the utility, constraint and ragdoll tests: the components'
// suite with the 2D physics world (no gravity unless a test sets it) and the
// 3D physics assembly over the recording fakes, the sample enemy as a
// SkeletonAnimation without a start animation (bones keep what is written
// into them) and a utility with its bone root.
#pragma once

#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Components/Testing/FakePhysics3D.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/Mono/MonoManager.h"

namespace skeltest
{
class SkeletonUtilityTest : public Physics2DWorldTestOn<SkeletonComponentTest>
{
protected:
    static void SetUpTestSuite()
    {
        RegisterCompiledScriptingAssembly(DorodEngine::kPhysicsModuleAssembly, &DorodEngine::RegisterPhysicsModuleClasses);
        StartManagedFrameSuite(SkeletalAnimation::kSkeletalAnimationAssembly,
                               &SkeletalAnimation::RegisterSkeletalAnimationClasses,
                               {DorodEngine::kPhysics2DModuleAssembly, DorodEngine::kPhysicsModuleAssembly});
        StartPhysics2DWorld();
    }

    void SetUp() override
    {
        Physics2DWorldTestOn<SkeletonComponentTest>::SetUp();
        ResetFakePhysics3D();
        m_Data = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {SampleAtlasAsset()});
    }
    void TearDown() override
    {
        Physics2DWorldTestOn<SkeletonComponentTest>::TearDown();
        ResetFakePhysics3D();
    }

    SkeletalAnimation::SkeletonAnimation_o* NewEnemy(const char* name = "enemy")
    {
        DorodEngine::GameObject_o* go = MakeObject(name);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        m_Animation = Add<SkeletalAnimation::SkeletonAnimation_o>(go);
        m_Animation->skeletonDataAsset = m_Data;
        SkeletalAnimation::SkeletonRenderer_Reset(m_Animation);
        return m_Animation;
    }
    SkeletalAnimation::SkeletonUtility_o* NewUtility()
    {
        auto* utility = Add<SkeletalAnimation::SkeletonUtility_o>(NewEnemy()->gameObject());
        utility->GetBoneRoot();
        return utility;
    }
    // A bone object under parent (the utility's bone root when null), as a
    // scene holds one.
    SkeletalAnimation::SkeletonUtilityBone_o* NewBone(SkeletalAnimation::SkeletonUtility_o* utility,
                                                      const char* boneName, SkeletalAnimation::BoneMode mode, bool pos,
                                                      bool rot, bool sca, DorodEngine::Transform_o* parent = nullptr)
    {
        DorodEngine::GameObject_o* go = MakeObject(boneName);
        go->get_transform()->set_parent(parent != nullptr ? parent : utility->boneRoot);
        auto* b = Add<SkeletalAnimation::SkeletonUtilityBone_o>(go);
        b->boneName = vo::StringNew(boneName);
        b->mode = mode;
        b->followPosition = pos;
        b->followRotation = rot;
        b->followScale = sca;
        return b;
    }
    SkeletalAnimation::Bone_o* FindBone(const char* name) { return m_Animation->skeleton->FindBone(vo::StringNew(name)); }

    SkeletalAnimation::SkeletonDataAsset_o* m_Data = nullptr;
    SkeletalAnimation::SkeletonAnimation_o* m_Animation = nullptr;
};
} // namespace skeltest
