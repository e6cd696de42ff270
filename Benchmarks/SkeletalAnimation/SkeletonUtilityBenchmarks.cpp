// The skeleton utility's bone update (the local hook: 20 Follow bones of
// the sample's enemy copying position, rotation and scale) beside writing
// the same local transforms of the same 20 objects directly from the bones
// through the engine's Transform (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Also passed to BenchmarkRatio::Run, so it must match the number of bones EnemyUtility creates.
constexpr int kUtilityBenchBones = 20;

std::string ReadUtilitySampleFile(const char* name)
{
    std::string path(DOROD_SKELETON_SAMPLES);
    path.append("/").append(name);
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds the text asset in memory, bypassing any import: the native object is produced first,
// given its content, and then wrapped for managed code.
TextAsset_o* NewUtilityBenchText(const char* name, const std::string& content)
{
    auto* native = static_cast<::TextAsset*>(Object::Produce(TypeOf<::TextAsset>(), TypeOf<::TextAsset>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The explicit size keeps the whole content, even if it held zero bytes.
    native->SetScript(core::string(content.data(), content.size(), kMemString));
    auto* text = static_cast<TextAsset_o*>(GetOrCreateScriptingWrapper(native));
    text->set_name(vo::StringNew(name));
    return text;
}

// Nothing is drawn in this benchmark, so the material is created without a shader and the
// texture's pixels are never filled.
Material_o* NewUtilityBenchMaterial(const char* textureName)
{
    auto* material = static_cast<Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    Texture2D_o* texture = vo::New<Texture2D_o>(128, 128);
    texture->set_name(vo::StringNew(textureName));
    material->set_mainTexture(texture);
    return material;
}

// The enemy with a utility and 20 Follow bones under its bone root (the
// enemy's 8 bones in turn), resolved and collected; null when the runtime
// did not start or the data did not load.
SkeletonUtility_o* EnemyUtility()
{
    // Must succeed before anything else here, because all that follows creates managed or engine
    // objects.
    if (!StartBenchmarkScripting({kSkeletalAnimationAssembly}))
        return nullptr;
    auto* atlas = ScriptableObject_CreateInstanceOf<SkeletonAtlasAsset_o>();
    // The asset is held only by a C++ local at this point, so a strong handle keeps it from being
    // collected.
    vo::GCHandleNew(atlas, vo::kGCHandleKindStrong);
    atlas->atlasText = NewUtilityBenchText("skeletons.atlas", ReadUtilitySampleFile("skeletons.atlas.txt"));
    atlas->atlasMaterials = vo::Array<Material_o*>::New(2);
    // One material for each of the two texture names, in the same order as the array.
    atlas->atlasMaterials->Data()[0] = NewUtilityBenchMaterial("skeletons");
    atlas->atlasMaterials->Data()[1] = NewUtilityBenchMaterial("skeletons2");
    auto* data = ScriptableObject_CreateInstanceOf<SkeletonDataAsset_o>();
    vo::GCHandleNew(data, vo::kGCHandleKindStrong);
    data->skeletonFile = NewUtilityBenchText("enemy", ReadUtilitySampleFile("enemy.json"));
    data->atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(1);
    data->atlasAssets->Data()[0] = atlas;
    GameObject_o* go = NewGameObject(vo::StringNew("Enemy"));
    GameObject_AddComponentOf<MeshFilter_o>(go);
    GameObject_AddComponentOf<MeshRenderer_o>(go);
    auto* renderer = GameObject_AddComponentOf<SkeletonRenderer_o>(go);
    if (renderer == nullptr)
        return nullptr;
    renderer->skeletonDataAsset = data;
    // The component was added before it had a data asset, so it has to be reset to build its
    // skeleton from the one just assigned. isValid then tells whether that worked.
    SkeletonRenderer_Reset(renderer);
    if (!renderer->isValid)
        return nullptr;
    auto* utility = GameObject_AddComponentOf<SkeletonUtility_o>(go);
    // Creates the root transform that the loop below uses as parent, so it has to come before the
    // loop.
    utility->GetBoneRoot();
    BoneList* bones = renderer->skeleton->bones;
    for (int i = 0; i < kUtilityBenchBones; ++i)
    {
        // Wraps around the skeleton's bones: with 8 bones, i = 8 is bone 0 again. Twenty objects
        // give bones 0 to 3 three followers each and bones 4 to 7 two.
        vo::Vo2ZozString* name = bones->Data()[i % bones->Count]->data->name;
        GameObject_o* boneObject = NewGameObject(name);
        boneObject->get_transform()->set_parent(utility->boneRoot);
        auto* b = GameObject_AddComponentOf<SkeletonUtilityBone_o>(boneObject);
        // The name is the link to the skeleton's bone; the first UpdateLocal below looks it up.
        // The mode is not set, so this relies on a new component starting as Follow.
        b->boneName = name;
        // All three are switched on because the baseline writes position, rotation and scale.
        // Turning one off would leave the two sides doing unequal work.
        b->followPosition = true;
        b->followRotation = true;
        b->followScale = true;
    }
    // The first pass resolves the bones, the second collects them.
    utility->UpdateLocal(renderer);
    utility->UpdateLocal(renderer);
    // A collect still pending means the bone list is not ready, so the setup counts as failed and
    // the timed loop does not include that work.
    return utility->NeedsBoneCollect() ? nullptr : utility;
}

void BM_SkeletonUtilityFollowBonesVsDirectWrites(benchmark::State& state)
{
    SkeletonUtility_o* utility = EnemyUtility();
    if (utility == nullptr)
    {
        state.SkipWithError("the enemy's utility did not set up");
        // Returning here matters: the code below dereferences utility.
        return;
    }
    SkeletonRenderer_o* renderer = utility->skeletonRenderer;
    // Transforms and bones are looked up before timing, so the baseline measures the writes and
    // not the component access. b->bone is usable only because EnemyUtility has already resolved
    // it.
    std::vector<Transform_o*> transforms;
    std::vector<Bone_o*> bones;
    for (int i = 0; i < utility->utilityBones->Count(); ++i)
    {
        SkeletonUtilityBone_o* b = utility->utilityBones->At(i);
        transforms.push_back(b->get_transform());
        bones.push_back(b->bone);
    }
    // The enemy's bones all inherit rotation but the claw: the baseline
    // writes that one's world rotation as the bone does.
    BenchmarkRatio::Run(
        state, kUtilityBenchBones, [&] { utility->UpdateLocal(renderer); },
        [&] {
            // Walks the two vectors in step; entry i of both comes from the same utility bone.
            for (size_t i = 0; i < transforms.size(); ++i)
            {
                Bone_o* bone = bones[i];
                Transform_o* t = transforms[i];
                t->set_localPosition(Vector3_v{bone->x, bone->y, 0.0f});
                // A bone that inherits rotation can be written relative to its parent. One that
                // does not has to be set in world space, or the parent's rotation would be added
                // to it.
                if (bone->data->inheritRotation)
                    t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, bone->ikRotation));
                else
                    t->set_rotation(Quaternion_v::Euler(0.0f, 0.0f, bone->worldRotation));
                // A flipped bone gets -1 on z: a bone scale of (1, 1) becomes (1, 1, -1) when
                // worldFlipX is set.
                t->set_localScale(Vector3_v{bone->scaleX, bone->scaleY, bone->worldFlipX ? -1.0f : 1.0f});
            }
            benchmark::DoNotOptimize(transforms.data());
        });
}
BENCHMARK(BM_SkeletonUtilityFollowBonesVsDirectWrites);
} // namespace

// Defines main for the executable this is linked into, so no other source linked with it may
// define one.
BENCHMARK_MAIN();
