// The skeleton components' tests: the engine's assemblies with the skeletal
// animation assembly, frames on a stepped clock, and builders of the assets
// the components read (text assets, textures, materials, atlas and skeleton
// data assets), each destroyed after the test.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <initializer_list>
#include <string>

namespace skeltest
{
class SkeletonComponentTest : public ManagedFrameTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { StopEngineScripting(); }

    // A text asset named name holding content (bytes as they stand).
    DorodEngine::TextAsset_o* NewText(const char* name, const std::string& content);
    // The content of a file of the sample's skeletons folder.
    static std::string SampleFile(const char* name);
    // A width x height texture named name.
    DorodEngine::Texture_o* NewTexture(const char* name, int32_t width, int32_t height);
    // A material named name whose main texture is texture (none when null).
    DorodEngine::Material_o* NewMaterial(const char* name, DorodEngine::Texture_o* texture);
    // An atlas asset over the atlas text and these materials.
    SkeletalAnimation::SkeletonAtlasAsset_o* NewAtlasAsset(const char* name, DorodEngine::TextAsset_o* atlasText,
                                                   std::initializer_list<DorodEngine::Material_o*> materials);
    // The sample's atlas with both page materials (textures of the pages' names).
    SkeletalAnimation::SkeletonAtlasAsset_o* SampleAtlasAsset();
    // A skeleton data asset over the file and the atlas assets.
    SkeletalAnimation::SkeletonDataAsset_o* NewDataAsset(const char* name, DorodEngine::TextAsset_o* file,
                                                         std::initializer_list<SkeletalAnimation::SkeletonAtlasAsset_o*> atlases);
    // An engine object made here, destroyed after the test.
    template <class T> T* OwnManaged(T* object)
    {
        if (object != nullptr)
            m_Owned.push_back(object->GetInstanceID());
        return object;
    }
};

// Text of a managed string (UTF-8); "" for null.
std::string Text(vo::Vo2ZozString* text);
} // namespace skeltest
