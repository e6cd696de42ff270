/*
 * Starts the scripting suite for the fixture and builds the assets its tests feed to skeleton
 * components, layered from texts and textures through materials and atlas assets up to skeleton
 * data assets. The builders hand new objects to Own or OwnManaged, then name them and fill their
 * fields. The free function Text encodes a managed string's 16-bit characters as bytes, so that
 * tests can compare it with a std::string.
 */
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"

#include <fstream>
#include <sstream>

namespace skeltest
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Runs once for the whole suite, not per test, and is paired with StopEngineScripting in
// TearDownTestSuite.
void SkeletonComponentTest::SetUpTestSuite()
{
    StartManagedFrameSuite(kSkeletalAnimationAssembly, &RegisterSkeletalAnimationClasses);
}

TextAsset_o* SkeletonComponentTest::NewText(const char* name, const std::string& content)
{
    auto* native = Own(static_cast<::TextAsset*>(
        Object::Produce(TypeOf<::TextAsset>(), TypeOf<::TextAsset>(), kInstanceIDNone, kMemBaseObject,
                        kCreateObjectDefault)));
    // The explicit size passes the whole content, embedded zero bytes included.
    native->SetScript(core::string(content.data(), content.size(), kMemString));
    auto* text = static_cast<TextAsset_o*>(GetOrCreateScriptingWrapper(native));
    text->set_name(vo::StringNew(name));
    return text;
}

std::string SkeletonComponentTest::SampleFile(const char* name)
{
    std::string path(DOROD_SKELETON_SAMPLES);
    path.append("/").append(name);
    // Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string
    // and no error here, so a wrong name shows only in whatever reads the content.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Texture_o* SkeletonComponentTest::NewTexture(const char* name, int32_t width, int32_t height)
{
    Texture2D_o* texture = OwnManaged(vo::New<Texture2D_o>(width, height));
    texture->set_name(vo::StringNew(name));
    return texture;
}

Material_o* SkeletonComponentTest::NewMaterial(const char* name, Texture_o* texture)
{
    auto* material = static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(nullptr, 0))));
    material->set_name(vo::StringNew(name));
    if (texture != nullptr)
        material->set_mainTexture(texture);
    return material;
}

SkeletonAtlasAsset_o* SkeletonComponentTest::NewAtlasAsset(const char* name, TextAsset_o* atlasText,
                                                   std::initializer_list<Material_o*> materials)
{
    auto* asset = OwnManaged(ScriptableObject_CreateInstanceOf<SkeletonAtlasAsset_o>());
    asset->set_name(vo::StringNew(name));
    asset->atlasText = atlasText;
    // Sized to the list, so the loop fills each slot in list order. An empty list gives an array
    // of length 0, not null.
    asset->atlasMaterials = vo::Array<Material_o*>::New(static_cast<intptr_t>(materials.size()));
    intptr_t i = 0;
    for (Material_o* m : materials)
        asset->atlasMaterials->Data()[i++] = m;
    return asset;
}

SkeletonAtlasAsset_o* SkeletonComponentTest::SampleAtlasAsset()
{
    // Braced lists are evaluated left to right, so page1 is made first and lands at index 0, page2
    // at index 1.
    return NewAtlasAsset("skeletons_Atlas", NewText("skeletons.atlas", SampleFile("skeletons.atlas.txt")),
                         {NewMaterial("page1", NewTexture("skeletons", 128, 128)),
                          NewMaterial("page2", NewTexture("skeletons2", 64, 64))});
}

SkeletonDataAsset_o* SkeletonComponentTest::NewDataAsset(const char* name, TextAsset_o* file,
                                                         std::initializer_list<SkeletonAtlasAsset_o*> atlases)
{
    // Only the fields are assigned here; this builder does not parse the skeleton file.
    auto* asset = OwnManaged(ScriptableObject_CreateInstanceOf<SkeletonDataAsset_o>());
    asset->set_name(vo::StringNew(name));
    asset->skeletonFile = file;
    asset->atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(static_cast<intptr_t>(atlases.size()));
    intptr_t i = 0;
    for (SkeletonAtlasAsset_o* a : atlases)
        asset->atlasAssets->Data()[i++] = a;
    return asset;
}

std::string Text(vo::Vo2ZozString* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    // The stored length ends the loop, not a terminator, so embedded zero characters are kept.
    for (int32_t i = 0; i < text->length; ++i)
    {
        const char16_t c = text->chars[i];
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // Two bytes: 0x00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            // Three bytes: 0x20AC gives 0xE0 | 2 = 0xE2, then 0x80 | 0x02 = 0x82, then 0x80 | 0x2C
            // = 0xAC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace skeltest
