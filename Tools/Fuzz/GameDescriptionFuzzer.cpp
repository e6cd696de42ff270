// Fuzzes the data builder's reader of game descriptions (JSON): any input is
// either refused with a message and nothing kept, or gives a description that
// holds what the builder relies on (a scene, unique names, parents that exist
// without loops, unit rotations, survivors at the root, boot lines and audio
// bank lines that stay one line each, audio mixers that the builder either
// refuses with the key named or compiles into a constant that passes its
// check).
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Tools/DataBuilder/AudioMixerAssets.h"
#include "Tools/DataBuilder/GameDescription.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace databuilder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameDescription d;
    std::string error;
    if (!ParseGameDescription(text, "fuzz.json", d, error))
    {
        DOROD_FUZZ_CHECK(error.rfind("fuzz.json", 0) == 0);
        DOROD_FUZZ_CHECK(d.scenes.empty() && d.playerSettings.empty() && d.bootConfig.empty());
        return 0;
    }
    DOROD_FUZZ_CHECK(!d.scenes.empty());
    for (const auto& [key, value] : d.bootConfig)
    {
        DOROD_FUZZ_CHECK(!key.empty() && key.find_first_of("= \t\r\n") == std::string::npos);
        DOROD_FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos);
    }
    // The bank list stays one line a bus: no name empty or holding a tab or
    // a line break, and no bank twice.
    const auto bankText = [](const std::string& text) {
        return !text.empty() && text.find_first_of("\t\r\n\v\f") == std::string::npos;
    };
    std::set<std::string> banks;
    for (const AudioBankDescription& bank : d.audioBanks)
    {
        DOROD_FUZZ_CHECK(bankText(bank.name) && banks.insert(bank.name).second);
        for (const AudioBusDescription& bus : bank.buses)
        {
            DOROD_FUZZ_CHECK(bankText(bus.path));
            for (const std::string& effect : bus.effects)
                DOROD_FUZZ_CHECK(bankText(effect));
        }
    }
    for (const SceneDescription& scene : d.scenes)
    {
        DOROD_FUZZ_CHECK(!scene.path.empty());
        std::map<std::string, const GameObjectDescription*> byName;
        for (const GameObjectDescription& object : scene.objects)
            DOROD_FUZZ_CHECK(byName.emplace(object.name, &object).second);
        for (const GameObjectDescription& object : scene.objects)
        {
            DOROD_FUZZ_CHECK(!object.name.empty());
            DOROD_FUZZ_CHECK(object.layer >= 0 && object.layer < 32);
            const double length = std::sqrt(double(object.rotation[0]) * object.rotation[0] +
                                            double(object.rotation[1]) * object.rotation[1] +
                                            double(object.rotation[2]) * object.rotation[2] +
                                            double(object.rotation[3]) * object.rotation[3]);
            DOROD_FUZZ_CHECK(std::fabs(length - 1.0) < 1e-3);
            DOROD_FUZZ_CHECK(!object.dontDestroyOnLoad || object.parent.empty());
            // Walking up ends at a root within as many steps as objects.
            const GameObjectDescription* at = &object;
            size_t steps = 0;
            while (!at->parent.empty())
            {
                auto parent = byName.find(at->parent);
                DOROD_FUZZ_CHECK(parent != byName.end());
                at = parent->second;
                DOROD_FUZZ_CHECK(++steps <= scene.objects.size());
            }
        }
    }
    // Each prefab has one root, which names it, and unique names; every
    // resource names an asset of the description.
    std::map<std::string, int> assetNames;
    for (const PrefabDescription& prefab : d.prefabs)
    {
        DOROD_FUZZ_CHECK(prefab.root < prefab.objects.size() && prefab.objects[prefab.root].parent.empty());
        size_t roots = 0;
        std::map<std::string, int> names;
        for (const GameObjectDescription& object : prefab.objects)
        {
            roots += object.parent.empty() ? 1 : 0;
            DOROD_FUZZ_CHECK(++names[object.name] == 1);
        }
        DOROD_FUZZ_CHECK(roots == 1);
        ++assetNames[prefab.GetName()];
    }
    // A text asset's file stays under the project: relative, and no part of
    // it empty or "..", though a name such as "..notes.txt" is fine.
    for (const TextAssetDescription& asset : d.textAssets)
    {
        DOROD_FUZZ_CHECK(!asset.file.empty() && asset.file[0] != '/');
        const std::string wrapped = "/" + asset.file + "/";
        DOROD_FUZZ_CHECK(wrapped.find("/../") == std::string::npos && wrapped.find("//") == std::string::npos);
    }
    for (const TextAssetDescription& asset : d.textAssets)
        ++assetNames[asset.name];
    for (const ScriptAssetDescription& asset : d.scriptAssets)
        ++assetNames[asset.name];
    for (const AudioClipDescription& asset : d.audioClips)
        ++assetNames[asset.name];
    for (const AnimationClipAssetDescription& asset : d.animationClips)
        ++assetNames[asset.name];
    for (const AnimationClipAssetDescription& asset : d.animatorControllers)
        ++assetNames[asset.name];
    for (const ResourceDescription& entry : d.resources)
    {
        DOROD_FUZZ_CHECK(!entry.path.empty());
        bool known = assetNames.count(entry.asset) != 0;
        for (const TextureDescription& texture : d.textures)
            known = known || texture.name == entry.asset;
        for (const MaterialDescription& material : d.materials)
            known = known || material.name == entry.asset;
        for (const SpriteDescription& sprite : d.sprites)
            known = known || sprite.name == entry.asset;
        for (const FontDescription& font : d.fonts)
            known = known || font.name == entry.asset;
        for (const MeshDescription& mesh : d.meshes)
            known = known || mesh.name == entry.asset;
        DOROD_FUZZ_CHECK(known);
    }
    for (size_t i = 0; i < d.audioMixers.size(); ++i)
    {
        const std::string path = "audioMixers[" + std::to_string(i) + "]";
        AudioMixerDescription mixer;
        if (!ParseAudioMixerDescription(d.audioMixers[i].json, path, mixer, error))
        {
            DOROD_FUZZ_CHECK(error.rfind(path, 0) == 0);
            continue;
        }
        AudioMixerConstant* constant = CreateAudioMixerConstant(nullptr);
        DOROD_FUZZ_CHECK(FillAudioMixerConstant(mixer, *constant, error));
        ReleaseAudioMixerConstant(constant, nullptr);
    }
    return 0;
}
