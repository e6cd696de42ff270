#include "Tools/DataBuilder/DataFolderBuilder.h"

#include "Tools/DataBuilder/AnimationClipAssets.h"
#include "Tools/DataBuilder/AnimatorControllerAssets.h"
#include "Tools/DataBuilder/AvatarAssets.h"
#include "Tools/DataBuilder/AudioMixerAssets.h"

#include "Tools/DataBuilder/EngineFieldValues.h"
#include "Tools/DataBuilder/PngImage.h"
#include "Tools/DataBuilder/ScriptFieldSetter.h"
#include "Tools/DataBuilder/SettingsFields.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Camera/LightVolumeMeshes.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Misc/TimeManager.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Platform/AudioStudio/BankFile.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Engine/ManagedAssemblyList.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/TransformBindings.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/IMGUI/GUIStyleSerialization.h"
#include "Tools/DataBuilder/GameSkinAssets.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Tools/DataBuilder/GIPrecompute.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Tools/DataBuilder/LightProbeGrid.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Tools/DataBuilder/FontAssets.h"

#include <plist/plist.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace databuilder
{
const char kEngineVersion[] = "2017.2.3z3";

namespace
{
using namespace serializedfiletesting;

// The engine component classes whose field values a description may give,
// each read through its own JSON reading. A class joins by its line here.
struct EngineComponentFieldReader
{
    const char* className;
    void (*read)(Object& object, JSONObjectReader& reader);
};

template<class T>
void ReadComponentFieldsThroughJSON(Object& object, JSONObjectReader& reader)
{
    static_cast<T&>(object).Transfer(reader);
}

const EngineComponentFieldReader kEngineComponentFieldReaders[] = {
    {"Camera", &ReadComponentFieldsThroughJSON<Camera>},
    {"Light", &ReadComponentFieldsThroughJSON<Light>},
    {"SpriteRenderer", &ReadComponentFieldsThroughJSON<SpriteRenderer>},
    {"Canvas", &ReadComponentFieldsThroughJSON<UI::Canvas>},
    {"CanvasGroup", &ReadComponentFieldsThroughJSON<UI::CanvasGroup>},
    {"CanvasRenderer", &ReadComponentFieldsThroughJSON<UI::CanvasRenderer>},
    {"Rigidbody2D", &ReadComponentFieldsThroughJSON<Rigidbody2D>},
    {"BoxCollider2D", &ReadComponentFieldsThroughJSON<BoxCollider2D>},
    {"CircleCollider2D", &ReadComponentFieldsThroughJSON<CircleCollider2D>},
    {"EdgeCollider2D", &ReadComponentFieldsThroughJSON<EdgeCollider2D>},
    {"PolygonCollider2D", &ReadComponentFieldsThroughJSON<PolygonCollider2D>},
    {"DistanceJoint2D", &ReadComponentFieldsThroughJSON<DistanceJoint2D>},
    {"HingeJoint2D", &ReadComponentFieldsThroughJSON<HingeJoint2D>},
    {"LineRenderer", &ReadComponentFieldsThroughJSON<LineRenderer>},
    {"MeshFilter", &ReadComponentFieldsThroughJSON<MeshFilter>},
    {"MeshRenderer", &ReadComponentFieldsThroughJSON<MeshRenderer>},
    {"ParticleSystem", &ReadComponentFieldsThroughJSON<ParticleSystem>},
    {"ParticleSystemRenderer", &ReadComponentFieldsThroughJSON<ParticleSystemRenderer>},
    {"Animator", &ReadComponentFieldsThroughJSON<Animator>},
    {"Rigidbody", &ReadComponentFieldsThroughJSON<Rigidbody>},
    {"BoxCollider", &ReadComponentFieldsThroughJSON<BoxCollider>},
    {"SphereCollider", &ReadComponentFieldsThroughJSON<SphereCollider>},
    {"MeshCollider", &ReadComponentFieldsThroughJSON<MeshCollider>},
    {"HingeJoint", &ReadComponentFieldsThroughJSON<Dorod::HingeJoint>},
    {"AudioSource", &ReadComponentFieldsThroughJSON<AudioSource>},
    {"EllipsoidParticleEmitter", &ReadComponentFieldsThroughJSON<EllipsoidParticleEmitter>},
    {"ParticleAnimator", &ReadComponentFieldsThroughJSON<ParticleAnimator>},
    {"ParticleRenderer", &ReadComponentFieldsThroughJSON<ParticleRenderer>},
};

const EngineComponentFieldReader* FindEngineComponentFieldReader(const std::string& className)
{
    for (const EngineComponentFieldReader& entry : kEngineComponentFieldReaders)
        if (className == entry.className)
            return &entry;
    return nullptr;
}

std::string EngineComponentFieldClassList()
{
    std::string list;
    for (const EngineComponentFieldReader& entry : kEngineComponentFieldReaders)
        list += (list.empty() ? "" : ", ") + std::string(entry.className);
    return list;
}

const uint32_t kFileVersion = 17;
// Objects the builder creates outside the registry take odd positive IDs:
// files give even ones and the registry negative ones, so neither collides.
const InstanceID kFirstBuilderID = 1000001;

// The two files of the scene at a build index.
struct FileNames
{
    static std::string Level(size_t index) { return "level" + std::to_string(index); }
    static std::string SharedAssets(size_t index) { return "sharedassets" + std::to_string(index) + ".assets"; }
};

// Stands in for the persistent manager while the builder writes: it knows
// which file and local identifier each object will have, and turns the
// references of the file being written into {file index, path ID}, adding
// the other files to that file's external table as they are referenced.
class PlacementManager : public PersistentManager
{
public:
    void Place(InstanceID id, const std::string& file, int64_t pathID) { m_Places[id] = Location{file, pathID}; }

    void BeginFile(const std::string& file)
    {
        m_Current = file;
        m_Externals.clear();
        m_Unplaced.clear();
    }
    const std::vector<std::string>& GetExternals() const { return m_Externals; }
    // The references of the current file to objects that no file holds.
    const std::vector<InstanceID>& GetUnplaced() const { return m_Unplaced; }

    void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier = LocalSerializedObjectIdentifier();
        if (id == kInstanceIDNone)
            return;
        auto found = m_Places.find(id);
        if (found == m_Places.end())
        {
            m_Unplaced.push_back(id);
            return;
        }
        identifier.localIdentifierInFile = found->second.pathID;
        if (found->second.file == m_Current)
            return;
        auto external = std::find(m_Externals.begin(), m_Externals.end(), found->second.file);
        if (external == m_Externals.end())
            external = m_Externals.insert(m_Externals.end(), found->second.file);
        identifier.localSerializedFileIndex = static_cast<int32_t>(external - m_Externals.begin()) + 1;
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID& id) override
    {
        id = kInstanceIDNone;
    }

    // Nothing is loaded while writing.
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID) override {}

private:
    struct Location
    {
        std::string file;
        int64_t pathID;
    };
    std::map<InstanceID, Location> m_Places;
    std::string m_Current;
    std::vector<std::string> m_Externals;
    std::vector<InstanceID> m_Unplaced;
};

// One object of a file, written through its own transfer.
struct FileItem
{
    Object* object = nullptr;
    int64_t pathID = 0;
    // The stored bytes when they are not the object's own transfer (shaders
    // carry program data that the engine's writer never writes).
    std::vector<uint8_t> payload;
};

// A built-in shader as its description makes it: its path and name, the
// bytes of its serialized form with program data, and its declared
// properties: property name -> its type in the shader description ("Float",
// "Range", "Color", "Vector", "Texture2D").
struct BuiltinShaderSource
{
    std::string path;
    std::string name;
    std::vector<uint8_t> bytes;
    std::map<std::string, std::string> properties;
    // One of the camera image effects' shaders: stored after the built-in
    // extra resources, so that their path IDs stay as they were.
    bool imageEffect = false;
};

// Every description of the project's built-in shaders, read and built into
// its bytes, in path order; or the error that stops a build (no
// description, or a malformed description or GLSL file, named).
struct BuiltinShaderSources
{
    std::vector<BuiltinShaderSource> shaders;
    std::string error;
};

// The built-in shaders are read once per process: they come from the fixed
// folder of the source tree and make the same bytes for every build, and
// compiling them is most of the work of building a small game (a program
// that builds many folders pays it once).
const BuiltinShaderSources& GetBuiltinShaderSources()
{
    static const BuiltinShaderSources s_Sources = [] {
        BuiltinShaderSources sources;
        const std::vector<std::string> paths = ShaderAssetWriter::ListShaderDescriptions(DOROD_BUILTIN_SHADER_FOLDER);
        if (paths.empty())
            sources.error = std::string("no built-in shader descriptions in '") + DOROD_BUILTIN_SHADER_FOLDER + "'";
        std::vector<std::string> all = paths;
        const std::vector<std::string> effects = ShaderAssetWriter::ListShaderDescriptions(DOROD_EFFECT_SHADER_FOLDER);
        all.insert(all.end(), effects.begin(), effects.end());
        for (size_t index = 0; index < all.size() && !paths.empty(); ++index)
        {
            const std::string& path = all[index];
            ShaderAssetWriter::ShaderDescription description;
            if (!ShaderAssetWriter::ReadShaderDescription(path, description, &sources.error))
            {
                sources.shaders.clear();
                break;
            }
            BuiltinShaderSource& shader = sources.shaders.emplace_back();
            shader.path = path;
            shader.name = description.name;
            shader.bytes = ShaderAssetWriter::BuildShaderObjectBytes(description);
            shader.imageEffect = index >= paths.size();
            for (const ShaderAssetWriter::ShaderPropertyDescription& property : description.properties)
                shader.properties[property.name] = property.type;
        }
        return sources;
    }();
    return s_Sources;
}

// A built-in shader of one build: its source and its object (named, for
// references and the stored layout).
struct BuiltinShader
{
    const BuiltinShaderSource* source = nullptr;
    Shader* object = nullptr;
};

struct PendingFile
{
    std::string name;
    std::vector<FileItem> items;
};

// The stored type tree of object's class in the form of version. A class
// that stores no fields still has its root node ("Base" of the class's
// type), which its transfer does not open.
std::vector<uint8_t> StoredTree(Object& object, uint32_t version)
{
    TypeTree tree;
    TypeTreeGenerator generator(kReadWriteFromSerializedFile, tree);
    object.VirtualRedirectTransfer(generator);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (*tree.Root().Type() == '\0')
    {
        TypeTree bare;
        TypeTreeGenerator root(kReadWriteFromSerializedFile, bare);
        root.BeginTransfer("Base", object.GetType()->className, &object, kNoTransferFlags);
        root.EndTransfer();
        if (!bare.WriteStored(bytes, version, false))
            return std::vector<uint8_t>();
    }
    else if (!tree.WriteStored(bytes, version, false))
        return std::vector<uint8_t>();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The compiled-in class of a script component, when the scripting runtime
// runs and the class derives from MonoBehaviour; else null.
ScriptingClassPtr FindScriptClass(const ScriptComponentDescription& entry)
{
    if (!vo::IsInitialized())
        return nullptr;
    ScriptingAssemblyPtr assembly = ScriptingAssemblyGet(entry.assembly.c_str());
    if (assembly == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, entry.namespaze.c_str(), entry.className.c_str());
    for (ScriptingClassPtr base = klass; base != nullptr; base = ScriptingClassGetParent(base))
    {
        const char* namespaze = ScriptingClassGetNamespace(base);
        if (std::strcmp(ScriptingClassGetName(base), "MonoBehaviour") == 0 && namespaze != nullptr &&
            std::strcmp(namespaze, "DorodEngine") == 0)
            return klass;
    }
    return nullptr;
}

// The compiled-in class of a script asset, when the scripting runtime runs
// and the class derives from ScriptableObject (and is no behaviour); else
// null.
ScriptingClassPtr FindScriptAssetClass(const ScriptComponentDescription& entry)
{
    if (!vo::IsInitialized())
        return nullptr;
    ScriptingAssemblyPtr assembly = ScriptingAssemblyGet(entry.assembly.c_str());
    if (assembly == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, entry.namespaze.c_str(), entry.className.c_str());
    for (ScriptingClassPtr base = klass; base != nullptr; base = ScriptingClassGetParent(base))
    {
        const char* namespaze = ScriptingClassGetNamespace(base);
        if (namespaze == nullptr || std::strcmp(namespaze, "DorodEngine") != 0)
            continue;
        if (std::strcmp(ScriptingClassGetName(base), "MonoBehaviour") == 0)
            return nullptr;
        if (std::strcmp(ScriptingClassGetName(base), "ScriptableObject") == 0)
            return klass;
    }
    return nullptr;
}

std::string LowerResourcePath(const std::string& path)
{
    std::string lowered = path;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

class Builder
{
public:
    Builder(const GameDescription& description, const std::string& folder, std::string& error)
        : m_Description(description)
        , m_Folder(folder)
        , m_Error(error)
    {
    }

    ~Builder()
    {
        // Live game objects first (they own their components), then the
        // objects that were never registered.
        for (GameObject* root : m_LiveRoots)
            DestroyObjectHighLevel(root);
        // A wrapper that a script's reference made lets go of its asset.
        for (Object* object : m_Unregistered)
        {
            if (!object->Is<MonoBehaviour>())
                object->SetCachedScriptingObject(nullptr);
            DeleteObjectMemory(object);
        }
        SetPersistentManager(m_Previous);
    }

    bool Run()
    {
        m_Previous = GetPersistentManagerPtr();
        SetPersistentManager(&m_Placement);

        std::error_code code;
        std::filesystem::create_directories(std::filesystem::path(m_Folder) / "Resources", code);
        if (code)
            return Fail("cannot create the folder '" + m_Folder + "/Resources': " + code.message());

        MakeScripts();
        if (!LoadBuiltinShaders())
            return false;
        std::vector<PendingFile> files;
        files.push_back(GlobalGameManagers());
        if (!m_SettingsError.empty())
            return Fail(m_SettingsError);
        files.push_back(GlobalAssets());
        // The textures, materials, sprites and meshes load with the first scene.
        // They and the built-in extra resources are made before the scenes,
        // whose sprite renderers refer to them.
        PendingFile firstShared = PreloadDataFile(FileNames::SharedAssets(0));
        if (!Textures(firstShared) || !Materials(firstShared) || !Sprites(firstShared) || !Fonts(firstShared) || !Meshes(firstShared))
            return false;
        // The built-in sprite material, which the prefabs' sprite renderers
        // take when they name none, as the scenes' do.
        PendingFile extraResources = BuiltinExtraResources();
        if (!BuiltinSpriteMaterial(extraResources))
            return false;
        ImageEffectShaders(extraResources);
        // Text assets, script assets and prefabs follow (they may name the
        // assets above and each other), then the resource table names them.
        if (!TextAssets(firstShared) || !AudioClips(firstShared) || !AudioMixers(firstShared) || !AnimationClips(firstShared) || !AnimatorControllers(firstShared) ||
            !Avatars(firstShared) || !ScriptAssets(firstShared) ||
            !Prefabs(firstShared) ||
            !ScriptAssetFields() || !PrefabFields() || !Resources())
            return false;
        for (size_t i = 0; i < m_Description.scenes.size(); ++i)
        {
            PendingFile level;
            m_ScenePreloads.clear();
            if (!Level(i, level))
                return false;
            files.push_back(std::move(level));
            files.push_back(i == 0 ? std::move(firstShared) : PreloadDataFile(FileNames::SharedAssets(i)));
            // The scene's light probes are an asset of its shared assets,
            // loading with it.
            if (m_SceneLightProbes != nullptr)
            {
                AddObject(files.back(), m_SceneLightProbes, NextPathID(files.back()));
                Preload(files.back(), m_SceneLightProbes);
                m_SceneLightProbes = nullptr;
            }
            AddScenePreloads(files.back());
        }
        files.push_back(BuiltinResources());
        if (!m_Error.empty())
            return false;
        files.push_back(std::move(extraResources));

        for (PendingFile& file : files)
        {
            if (!WriteFile(file))
                return false;
        }
        if (!WriteAudioResource())
            return false;
        if (!WriteTextureResource())
            return false;
        return WriteBootConfig() && WriteAudioBanks() && WriteAudioBankFiles() && WriteInfoPlist();
    }

private:
    bool Fail(const std::string& message)
    {
        m_Error = message;
        return false;
    }

    // The assets the scene's scripts refer to, listed in the PreloadData of
    // its shared assets (once each), with what each of them names in turn
    // (a script asset's own references), so that those load with the scene
    // too.
    void AddScenePreloads(PendingFile& shared)
    {
        PreloadData* preload = shared.items.empty() ? nullptr : ObjectCast<PreloadData>(shared.items.front().object);
        if (preload == nullptr)
            return;
        std::vector<Object*> pending(m_ScenePreloads.begin(), m_ScenePreloads.end());
        while (!pending.empty())
        {
            Object* asset = pending.back();
            pending.pop_back();
            const PPtr<Object> reference(asset);
            auto& assets = preload->GetAssets();
            if (std::find(assets.begin(), assets.end(), reference) != assets.end())
                continue;
            assets.push_back(reference);
            auto dependencies = m_Dependencies.find(asset);
            if (dependencies != m_Dependencies.end())
                pending.insert(pending.end(), dependencies->second.begin(), dependencies->second.end());
        }
    }

    // Produces an object outside the registry, reset to its defaults.
    Object* Produce(const TypeRecord* type)
    {
        Object* object =
            Object::Produce(type, type, m_NextID, kMemSerialization, kCreateObjectFromNonMainThread);
        if (object == nullptr)
            return nullptr;
        m_NextID += 2;
        m_Unregistered.push_back(object);
        object->Reset();
        return object;
    }

    void AddObject(PendingFile& file, Object* object, int64_t pathID, std::vector<uint8_t> payload = {})
    {
        m_Placement.Place(object->GetInstanceID(), file.name, pathID);
        file.items.push_back(FileItem{object, pathID, std::move(payload)});
    }

    // The built-in shaders' objects, one for each description. A malformed
    // description or GLSL file fails the build, naming the file.
    bool LoadBuiltinShaders()
    {
        const BuiltinShaderSources& sources = GetBuiltinShaderSources();
        if (!sources.error.empty())
            return Fail(sources.error);
        for (const BuiltinShaderSource& source : sources.shaders)
        {
            Object* object = Produce(TypeOf<Shader>());
            if (object == nullptr)
                return Fail("cannot make the Shader object of '" + source.path + "'");
            object->SetName(source.name.c_str());
            m_Shaders.push_back(BuiltinShader{&source, static_cast<Shader*>(object)});
            // Script fields name the image effects' shaders.
            if (source.imageEffect)
                m_Assets[source.name].push_back(object);
        }
        return true;
    }

    BuiltinShader* FindBuiltinShader(const char* name)
    {
        for (BuiltinShader& shader : m_Shaders)
            if (shader.source->name == name)
                return &shader;
        return nullptr;
    }

    // The built-in shaders that are no entry of the built-in resource table,
    // in name order from path ID 1.
    PendingFile BuiltinExtraResources()
    {
        PendingFile file{"Resources/dorod_builtin_extra", {}};
        BuiltinResourceManager table;
        table.InitializeResources();
        int64_t pathID = 1;
        for (BuiltinShader& shader : m_Shaders)
        {
            if (shader.source->imageEffect)
                continue;
            bool inTable = shader.source->name == kBuiltinFontShader;
            for (const BuiltinResourceEntry& entry : table.GetEntries())
                inTable = inTable || shader.source->name == entry.name;
            if (!inTable)
                AddObject(file, shader.object, pathID++, shader.source->bytes);
        }
        return file;
    }

    static bool CanProduce(const TypeRecord* type)
    {
        return type != nullptr && type->isAbstract == 0 && type->HasFactory();
    }

    // Checks a description's field values against the object's serialized
    // fields (turning references by name into objects through resolver),
    // then reads them through the class's JSON reading and validates the
    // result. The first fault is kept as the build's error.
    template<class Read>
    void ApplySettingsSection(Object& object, const std::string& section, const std::string& text, Read read,
                              FieldReferenceResolver* resolver = nullptr)
    {
        if (!m_SettingsError.empty())
            return;
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        object.VirtualRedirectTransfer(generator);
        std::string readable, error;
        if (!PrepareEngineFieldValues(text, tree, resolver, readable, error))
        {
            m_SettingsError = section + "." + error;
            return;
        }
        core::string parseError;
        JSONObjectReader* reader = JSONObjectReader::Create(readable.c_str(), readable.size(), parseError,
                                                            resolver != nullptr ? kJSONObjectReferences : 0u);
        if (reader == nullptr)
        {
            m_SettingsError = section + ": " + parseError.c_str();
            return;
        }
        read(object, *reader);
        object.CheckConsistency();
        JSONObjectReader::Destroy(reader);
    }

    // A scene's references by name: game objects of the scene and their
    // components, else the first scene's shared assets (textures,
    // materials, sprites) and the built-in sprite material.
    class SceneReferences : public FieldReferenceResolver
    {
    public:
        SceneReferences(const std::map<std::string, GameObject*>& objects,
                        const std::map<std::string, std::vector<Object*>>& assets, const char* owner = "scene")
            : m_Objects(objects), m_Assets(assets), m_Owner(owner)
        {
        }
        bool Resolve(const std::string& name, const TypeRecord& type, InstanceID& out, std::string& reason) override
        {
            if (TypeOf<GameObject>()->IsBaseOf(type.runtimeTypeIndex) ||
                TypeOf<Dorod::Component>()->IsBaseOf(type.runtimeTypeIndex))
            {
                // An object of the scene or prefab, else a prefab's root.
                GameObject* gameObject = nullptr;
                auto object = m_Objects.find(name);
                if (object != m_Objects.end())
                    gameObject = object->second;
                else if (auto assets = m_Assets.find(name); assets != m_Assets.end())
                    for (Object* asset : assets->second)
                        if (gameObject == nullptr)
                            gameObject = ObjectCast<GameObject>(asset);
                if (gameObject == nullptr)
                    return Refuse(reason, "no object of the " + std::string(m_Owner) + " is named '" + name + "'");
                Object* target = gameObject;
                if (!target->IsDerivedFrom(&type))
                    target = gameObject->QueryComponentByType(&type);
                if (target == nullptr)
                    return Refuse(reason, "the object '" + name + "' has no " + type.className);
                out = target->GetInstanceID();
                return true;
            }
            auto assets = m_Assets.find(name);
            if (assets != m_Assets.end())
                for (Object* asset : assets->second)
                    if (asset->IsDerivedFrom(&type))
                    {
                        out = asset->GetInstanceID();
                        return true;
                    }
            return Refuse(reason, std::string("no ") + type.className + " of the description is named '" + name + "'");
        }

    private:
        static bool Refuse(std::string& reason, const std::string& text)
        {
            reason = text;
            return false;
        }
        const std::map<std::string, GameObject*>& m_Objects;
        const std::map<std::string, std::vector<Object*>>& m_Assets;
        const char* m_Owner;
    };

    // A scene's references by name for script fields and persistent calls:
    // the scene's game objects and their components, else the described
    // assets and the built-in ones ("Sprites-Default", "Arial.ttf").
    class ScriptReferences : public ScriptReferenceResolver
    {
    public:
        ScriptReferences(Builder& builder, const std::map<std::string, GameObject*>& objects, const char* owner)
            : m_Builder(builder), m_Objects(objects), m_Owner(owner)
        {
        }

        vo::Vo2ZozObject* ResolveReference(const std::string& name, vo::ClassInfo* fieldClass,
                                           std::string& reason) override
        {
            const bool sceneClass = vo::ClassIsAssignableFrom(fieldClass, DorodEngine::GameObject_o::vo_Class()) ||
                                    vo::ClassIsAssignableFrom(fieldClass, DorodEngine::Component_o::vo_Class()) ||
                                    vo::ClassIsAssignableFrom(DorodEngine::Component_o::vo_Class(), fieldClass);
            auto object = m_Objects.find(name);
            if (sceneClass && object != m_Objects.end())
            {
                // The game object itself, then its components in order.
                GameObject& gameObject = *object->second;
                vo::Vo2ZozObject* managed = GetOrCreateScriptingWrapper(&gameObject);
                if (managed != nullptr && vo::ClassIsAssignableFrom(fieldClass, managed->klass))
                    return managed;
                for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                {
                    managed = ManagedComponent(gameObject.GetComponentAtIndex(i));
                    if (managed != nullptr && vo::ClassIsAssignableFrom(fieldClass, managed->klass))
                        return managed;
                }
                reason = "the object '" + name + "' has no " + vo::ClassGetFullName(fieldClass);
                return nullptr;
            }
            std::vector<Object*> candidates;
            auto assets = m_Builder.m_Assets.find(name);
            if (assets != m_Builder.m_Assets.end())
                candidates = assets->second;
            if (name == "Arial.ttf")
            {
                if (!m_Builder.MakeBuiltinFont())
                {
                    reason = m_Builder.m_Error;
                    return nullptr;
                }
                const FontObjects& font = m_Builder.m_BuiltinFont;
                candidates.insert(candidates.end(), {font.font, font.texture, font.material});
            }
            for (Object* asset : candidates)
            {
                // An asset (a script asset's instance), or a prefab's root
                // and then its components.
                std::vector<vo::Vo2ZozObject*> answers{ManagedComponent(asset)};
                if (GameObject* prefab = ObjectCast<GameObject>(asset))
                    for (int i = 0; i < prefab->GetComponentCount(); ++i)
                        answers.push_back(ManagedComponent(prefab->GetComponentAtIndex(i)));
                for (vo::Vo2ZozObject* managed : answers)
                {
                    if (managed != nullptr && vo::ClassIsAssignableFrom(fieldClass, managed->klass))
                    {
                        // A script's field is read with its scene, from another
                        // file: the asset loads first with the scene's preload
                        // list.
                        m_Builder.m_ScenePreloads.push_back(asset);
                        return managed;
                    }
                }
            }
            if (sceneClass && object != m_Objects.end())
                reason = "the object '" + name + "' has no " + vo::ClassGetFullName(fieldClass);
            else if (sceneClass)
                reason = "no object of the " + std::string(m_Owner) + " is named '" + name + "'";
            else
                reason = std::string("no ") + vo::ClassGetFullName(fieldClass) +
                         " of the description or the built-in resources is named '" + name + "'";
            return nullptr;
        }

        vo::Vo2ZozObject* ResolveCallTarget(const std::string& object, const std::string& component,
                                            std::string& reason) override
        {
            auto found = m_Objects.find(object);
            if (found == m_Objects.end())
            {
                reason = "no object of the " + std::string(m_Owner) + " is named '" + object + "'";
                return nullptr;
            }
            GameObject& gameObject = *found->second;
            if (component.empty())
                return GetOrCreateScriptingWrapper(&gameObject);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                vo::Vo2ZozObject* managed = ManagedComponent(gameObject.GetComponentAtIndex(i));
                if (managed != nullptr && ClassAnswersTo(managed->klass, component))
                    return managed;
            }
            reason = "the object '" + object + "' has no component " + component;
            return nullptr;
        }

    private:
        // A script's instance, or the engine object's wrapper.
        static vo::Vo2ZozObject* ManagedComponent(Object* component)
        {
            if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(component))
                return behaviour->GetInstance();
            return GetOrCreateScriptingWrapper(component);
        }
        static bool IsNamed(vo::ClassInfo* klass, const std::string& name)
        {
            return name == klass->name || name == vo::ClassGetFullName(klass);
        }
        // The class, one of its bases or an interface it implements is named
        // name.
        static bool ClassAnswersTo(vo::ClassInfo* klass, const std::string& name)
        {
            for (vo::ClassInfo* type = klass; type != nullptr; type = type->parent)
            {
                if (IsNamed(type, name))
                    return true;
                for (uint16_t i = 0; i < type->interfaceCount; ++i)
                    if (type->interfaces[i] != nullptr && IsNamed(type->interfaces[i], name))
                        return true;
            }
            return false;
        }
        Builder& m_Builder;
        const std::map<std::string, GameObject*>& m_Objects;
        const char* m_Owner;
    };

    // Sets the described field values of the object's engine components, each
    // through its class's JSON reading; references may name the scene's
    // objects and the shared assets.
    bool ApplyComponentFields(GameObject& gameObject, const GameObjectDescription& object, const char* owner,
                              const std::string& where, const std::map<std::string, GameObject*>& byName)
    {
        SceneReferences references(byName, m_Assets, owner);
        for (const GameObjectDescription::EngineComponentFields& fields : object.componentFields)
        {
            const EngineComponentFieldReader* entry = FindEngineComponentFieldReader(fields.className);
            if (entry == nullptr)
                return Fail(where + ": the fields of a " + fields.className + " cannot be given in a description (" +
                            EngineComponentFieldClassList() + " can)");
            const TypeRecord* type = FindTypeByName(fields.className.c_str());
            Dorod::Component* component = type != nullptr ? gameObject.QueryComponentByType(type) : nullptr;
            if (component == nullptr)
                return Fail(where + ": the fields need the " + fields.className + " component");
            const std::string section = fields.className == "Camera" ? "camera" : fields.className;
            ApplySettingsSection(*component, section, fields.fieldsJSON, entry->read, &references);
            if (!m_SettingsError.empty())
                return Fail(where + ": " + m_SettingsError);
        }
        return true;
    }

    PendingFile GlobalGameManagers()
    {
        PendingFile file{"globalgamemanagers", {}};
        for (int index = 0; index < kGlobalManagerCount; ++index)
        {
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            if (!CanProduce(type))
                continue;
            Object* manager = Produce(type);
            if (manager == nullptr)
                continue;
            if (index == kPlayerSettingsManager)
            {
                // The engine splash screen shows only when the description
                // switches it on ("showSplashScreen").
                static_cast<PlayerSettings*>(manager)->GetSplashScreenSettings().m_ShowDorodSplashScreen = false;
                for (const SettingValue& value : m_Description.playerSettings)
                    ApplyPlayerSetting(*static_cast<PlayerSettings*>(manager), value);
            }
            else if (index == kTimeManager)
            {
                for (const SettingValue& value : m_Description.timeSettings)
                    ApplyTimeSetting(*static_cast<TimeManager*>(manager), value);
            }
            else if (index == kTagManager)
            {
                m_Tags = static_cast<TagManager*>(manager);
                m_Tags->RegisterDefaultTag(TagManager::kFirstUserTag, core::string(kSurvivorTagName));
                for (size_t i = 0; i < m_Description.tags.size(); ++i)
                    m_Tags->RegisterDefaultTag(TagManager::kFirstUserTag + 1 + static_cast<uint32_t>(i),
                                               core::string(m_Description.tags[i].c_str()));
                for (size_t i = 0; i < m_Description.layers.size(); ++i)
                    if (!m_Description.layers[i].empty())
                        m_Tags->RegisterDefaultLayer(TagManager::kFirstUserLayer + static_cast<uint32_t>(i),
                                                     core::string(m_Description.layers[i].c_str()));
            }
            else if (index == kMonoManager)
            {
                // The assemblies the player compiles in, in its order: the
                // forwarding "DorodEngine.dll" first, the core module second.
                // Their kinds are kept in the file only; the player reads none.
                MonoManager& mono = *static_cast<MonoManager*>(manager);
#define DOROD_NAME_MANAGED_ASSEMBLY(FILE_NAME, REGISTRATION)                                                         \
    mono.m_AssemblyNames.push_back(core::string(FILE_NAME));                                                           \
    mono.m_AssemblyTypes.push_back(0);
                DOROD_MANAGED_ASSEMBLY_LIST(DOROD_NAME_MANAGED_ASSEMBLY)
#undef DOROD_NAME_MANAGED_ASSEMBLY
                // Every script the scenes' script components run.
                for (const auto& [key, script] : m_Scripts)
                    mono.m_Scripts.insert(PPtr<MonoScript>(script));
            }
            else if (index == kScriptMapper)
            {
                // Every built-in shader by its name.
                ScriptMapper& mapper = *static_cast<ScriptMapper*>(manager);
                for (const BuiltinShader& shader : m_Shaders)
                    mapper.AddShader(PPtr<Shader>(shader.object), core::string(shader.source->name.c_str()));
            }
            else if (index == kGraphicsSettingsManager)
            {
                // The rendering paths' and camera textures' shaders are the
                // project's built-in ones of those names; the description
                // may change their modes.
                static const std::pair<int, const char*> kBuiltinSlots[] = {
                    {kBuiltinShaderDeferred, "Hidden/Internal-DeferredShading"},
                    {kBuiltinShaderDeferredReflections, "Hidden/Internal-DeferredReflections"},
                    {kBuiltinShaderLegacyDeferred, "Hidden/Internal-PrePassLighting"},
                    {kBuiltinShaderScreenSpaceShadows, "Hidden/Internal-ScreenSpaceShadows"},
                    {kBuiltinShaderDepthNormals, "Hidden/Internal-DepthNormalsTexture"},
                    {kBuiltinShaderMotionVectors, "Hidden/Internal-MotionVectors"}};
                GraphicsSettings& graphics = *static_cast<GraphicsSettings*>(manager);
                for (const auto& [kind, name] : kBuiltinSlots)
                    if (BuiltinShader* shader = FindBuiltinShader(name))
                        graphics.GetBuiltinShaderSettingsWritable(kind).m_Shader = PPtr<Shader>(shader->object);
                if (!m_Description.graphicsSettingsJSON.empty())
                    ApplySettingsSection(*manager, "graphicsSettings", m_Description.graphicsSettingsJSON,
                                         [](Object& object, JSONObjectReader& reader) {
                                             static_cast<GraphicsSettings&>(object).Transfer(reader);
                                         });
            }
            else if (index == kQualitySettingsManager && !m_Description.qualitySettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "qualitySettings", m_Description.qualitySettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<QualitySettings&>(object).Transfer(reader);
                                     });
            }
            else if (index == kPhysicsManager && !m_Description.physicsSettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "physicsSettings", m_Description.physicsSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<PhysicsManager&>(object).Transfer(reader);
                                     });
            }
            else if (index == kDorodConnectSettings && !m_Description.connectSettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "connectSettings", m_Description.connectSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<DorodConnectSettings&>(object).Transfer(reader);
                                     });
            }
            else if (index == kAudioManager && !m_Description.audioSettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "audioSettings", m_Description.audioSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<AudioManager&>(object).Transfer(reader);
                                     });
            }
            else if (index == kPhysics2DSettingsManager && !m_Description.physics2DSettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "physics2DSettings", m_Description.physics2DSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<Physics2DSettings&>(object).Transfer(reader);
                                     });
            }
            else if (index == kNetworkManager && !m_Description.networkSettingsJSON.empty())
            {
                ApplySettingsSection(*manager, "networkSettings", m_Description.networkSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<NetworkManager&>(object).Transfer(reader);
                                     });
            }
            else if (index == kResourceManager)
                m_ResourceTable = static_cast<ResourceManager*>(manager);
            else if (index == kBuildSettingsManager)
            {
                BuildSettings& build = *static_cast<BuildSettings*>(manager);
                dynamic_array<core::string> scenes(kMemSerialization);
                for (const SceneDescription& scene : m_Description.scenes)
                    scenes.push_back(core::string(scene.path.c_str()));
                build.SetScenes(scenes);
                build.SetVersion(core::string(kEngineVersion));
                dynamic_array<int32_t> apis(kMemSerialization);
                for (int32_t api : m_Description.graphicsAPIs)
                    apis.push_back(api);
                build.SetGraphicsAPIs(apis);
            }
            AddObject(file, manager, index + 1);
        }
        return file;
    }

    // One MonoScript for each distinct class that the scenes' script
    // components name, named after its class.
    void MakeScripts()
    {
        auto make = [this](const ScriptComponentDescription& entry) {
            if (m_Scripts.count(entry) != 0)
                return;
            auto* script = static_cast<MonoScript*>(Produce(TypeOf<MonoScript>()));
            if (script == nullptr)
                return;
            script->Init(core::string(entry.assembly.c_str()), core::string(entry.namespaze.c_str()),
                         core::string(entry.className.c_str()));
            script->SetName(entry.className.c_str());
            m_Scripts[entry] = script;
        };
        for (const SceneDescription& scene : m_Description.scenes)
            for (const GameObjectDescription& object : scene.objects)
                for (const ScriptComponentDescription& entry : object.scripts)
                    make(entry);
        for (const PrefabDescription& prefab : m_Description.prefabs)
            for (const GameObjectDescription& object : prefab.objects)
                for (const ScriptComponentDescription& entry : object.scripts)
                    make(entry);
        for (const ScriptAssetDescription& asset : m_Description.scriptAssets)
            make(asset.script);
        // The built-in skin's script loads with the others, before the skin
        // (a script cannot be read while the behaviour that names it is).
        if (vo::IsInitialized())
        {
            ScriptComponentDescription skin;
            skin.assembly = DorodEngine::kIMGUIModuleAssembly;
            skin.namespaze = "DorodEngine";
            skin.className = "GUISkin";
            if (auto* script = static_cast<MonoScript*>(Produce(TypeOf<MonoScript>())))
            {
                script->Init(core::string(skin.assembly.c_str()), core::string(skin.namespaze.c_str()),
                             core::string(skin.className.c_str()));
                script->SetName(skin.className.c_str());
                m_GameSkinScript = script;
                m_Scripts[skin] = script;
            }
        }
    }

    // "globalgamemanagers.assets": its PreloadData as object 1, then the
    // scripts (objects 2, 3, ...), which the PreloadData lists so that they
    // load with the global managers, before any scene refers to them.
    PendingFile GlobalAssets()
    {
        PendingFile file{"globalgamemanagers.assets", {}};
        auto* preload = static_cast<PreloadData*>(Produce(TypeOf<PreloadData>()));
        if (preload == nullptr)
            return file;
        AddObject(file, preload, 1);
        int64_t pathID = 2;
        for (const auto& [key, script] : m_Scripts)
        {
            AddObject(file, script, pathID++);
            preload->GetAssets().push_back(PPtr<Object>(script));
        }
        return file;
    }

    // A file that holds one PreloadData as object 1, with no assets listed:
    // the described scenes and managers reference no assets.
    PendingFile PreloadDataFile(const std::string& name)
    {
        PendingFile file{name, {}};
        if (Object* preload = Produce(TypeOf<PreloadData>()))
            AddObject(file, preload, 1);
        return file;
    }

    // The resource file of the first scene's shared assets, which holds the
    // pixels of the streamed textures.
    static std::string TextureResourceName() { return FileNames::SharedAssets(0) + ".resS"; }

    // The described textures into file (the first scene's shared assets)
    // from path ID 2, each listed in its PreloadData. A streamed texture's
    // pixels go to the resource file, 16-byte aligned, and the texture keeps
    // only their description and where they are.
    bool Textures(PendingFile& file)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        int64_t pathID = 2;
        for (const TextureDescription& texture : m_Description.textures)
        {
            const std::string where = "texture '" + texture.name + "'";
            const std::string path =
                m_Description.baseFolder.empty() ? texture.file : m_Description.baseFolder + "/" + texture.file;
            PngImage image;
            std::string error;
            if (!ReadPngImage(path, image, error))
                return Fail(where + ": " + error);
            auto* object = static_cast<Texture2D*>(Produce(TypeOf<Texture2D>()));
            if (object == nullptr)
                return Fail(where + ": cannot make the Texture2D object");
            object->SetName(texture.name.c_str());
            if (!object->InitTexture(image.width, image.height, texture.format,
                                     texture.mipMaps ? Texture2D::kMipmapMask : 0))
                return Fail(where + ": a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                            " texture of format " + std::to_string(texture.format) + " cannot be made");
            TextureImageData* data = object->GetImageDataForWriting();
            if (data == nullptr || !data->HasPixels())
                return Fail(where + ": its pixels cannot be allocated");
            const ImageReference level(image.width, image.height,
                                       GetRowBytesFromWidthAndFormat(image.width, texture.format), texture.format,
                                       data->GetImageData());
            level.BlitImage(ImageReference(image.width, image.height, image.width * 4, kTexFormatRGBA32,
                                           image.rgba.data()),
                            kBlitCopy);
            if (texture.mipMaps)
                object->RebuildMipMap();
            object->SetIsReadable(texture.readable);
            GLTextureSettings& settings = object->GetSettingsForWriting();
            settings.m_FilterMode = texture.filterMode;
            settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = texture.wrapMode;
            if (texture.stream)
            {
                const uint64_t bytes = data->GetPixelByteCount();
                const uint64_t offset = (m_TextureResource.size() + 15u) & ~uint64_t(15);
                if (offset + bytes > 0xFFFFFFFFull)
                    return Fail(where + ": the streamed pixels pass the 4 GiB that a resource file can address");
                m_TextureResource.resize(static_cast<size_t>(offset));
                m_TextureResource.insert(m_TextureResource.end(), data->GetImageData(),
                                         data->GetImageData() + bytes);
                StreamingInfo info;
                info.offset = static_cast<uint32_t>(offset);
                info.size = static_cast<uint32_t>(bytes);
                info.path = core::string(TextureResourceName().c_str());
                object->SetStreamData(info);
                data->data.clear();
            }
            AddObject(file, object, pathID++);
            if (preload != nullptr)
                preload->GetAssets().push_back(PPtr<Object>(object));
        }
        return true;
    }

    static int32_t PropertyId(const std::string& name)
    {
        FastPropertyName property;
        property.Init(name.c_str());
        return property.index;
    }

    // A material of shader with the described values; the shader's
    // properties must take them. where names the description's key.
    Material* MakeMaterial(const MaterialDescription& description, const std::string& where, PendingFile& textures)
    {
        BuiltinShader* shader = FindBuiltinShader(description.shader.c_str());
        if (shader == nullptr)
        {
            Fail(where + ".shader: no built-in shader is named '" + description.shader + "'");
            return nullptr;
        }
        const std::map<std::string, std::string>& declared = shader->source->properties;
        auto check = [&](const std::string& kind, const std::string& property,
                         std::initializer_list<const char*> types) {
            auto found = declared.find(property);
            for (const char* type : types)
            {
                if (found != declared.end() && found->second == type)
                    return true;
            }
            Fail(where + "." + kind + "." + property + ": the shader '" + description.shader + "' declares no " +
                 (kind == "floats" ? "float or range" : kind == "colors" ? "color or vector" : "texture") +
                 " property '" + property + "'");
            return false;
        };
        auto* material = static_cast<Material*>(Produce(TypeOf<Material>()));
        if (material == nullptr)
        {
            Fail(where + ": cannot make the Material object");
            return nullptr;
        }
        material->SetName(description.name.c_str());
        material->SetShader(shader->object);
        material->SetCustomRenderQueue(description.renderQueue);
        material->SetLightmapFlags(uint32_t(description.lightmapFlags));
        DorodPropertySheet& saved = material->GetSavedProperties();
        for (const auto& [property, value] : description.floats)
        {
            if (!check("floats", property, {"Float", "Range"}))
                return nullptr;
            saved.GetFloat(PropertyId(property)) = value;
        }
        for (const auto& [property, value] : description.colors)
        {
            if (!check("colors", property, {"Color", "Vector"}))
                return nullptr;
            saved.GetColor(PropertyId(property)) = ColorRGBAf(value[0], value[1], value[2], value[3]);
        }
        for (const MaterialTextureValue& value : description.textures)
        {
            if (!check("textures", value.property, {"Texture2D"}))
                return nullptr;
            DorodTexEnv& env = saved.GetTexEnv(PropertyId(value.property));
            env.m_Scale = Vector2f(value.scale[0], value.scale[1]);
            env.m_Offset = Vector2f(value.offset[0], value.offset[1]);
            for (const FileItem& item : textures.items)
            {
                if (!value.texture.empty() && item.object->Is<Texture2D>() && value.texture == item.object->GetName())
                    env.m_Texture.id = item.object->GetInstanceID();
            }
        }
        for (const std::string& keyword : description.keywords)
            material->EnableKeyword(keyword.c_str());
        return material;
    }

    // The described materials into file (the first scene's shared assets)
    // after its textures, each listed in its PreloadData.
    bool Materials(PendingFile& file)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        int64_t pathID = 2 + static_cast<int64_t>(m_Description.textures.size());
        for (size_t i = 0; i < m_Description.materials.size(); ++i)
        {
            Material* material =
                MakeMaterial(m_Description.materials[i], "materials[" + std::to_string(i) + "]", file);
            if (material == nullptr)
                return false;
            AddObject(file, material, pathID++);
            if (preload != nullptr)
                preload->GetAssets().push_back(PPtr<Object>(material));
        }
        return true;
    }

    // The described sprites into file after its textures and materials, each
    // listed in its PreloadData; a rectangle outside its texture is refused.
    bool Sprites(PendingFile& file)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        int64_t pathID =
            2 + static_cast<int64_t>(m_Description.textures.size()) + static_cast<int64_t>(m_Description.materials.size());
        for (size_t i = 0; i < m_Description.sprites.size(); ++i)
        {
            const SpriteDescription& description = m_Description.sprites[i];
            const std::string where = "sprites[" + std::to_string(i) + "]";
            Texture2D* texture = nullptr;
            for (const FileItem& item : file.items)
            {
                if (item.object->Is<Texture2D>() && description.texture == item.object->GetName())
                    texture = static_cast<Texture2D*>(item.object);
            }
            if (texture == nullptr)
                return Fail(where + ".texture: no texture is named '" + description.texture + "'");
            const float* r = description.rect;
            if (double(r[0]) + r[2] > texture->GetDataWidth() || double(r[1]) + r[3] > texture->GetDataHeight())
                return Fail(where + ".rect: the rectangle passes the " + std::to_string(texture->GetDataWidth()) +
                            " x " + std::to_string(texture->GetDataHeight()) + " texture '" + description.texture +
                            "'");
            auto* sprite = static_cast<Sprite*>(Produce(TypeOf<Sprite>()));
            if (sprite == nullptr)
                return Fail(where + ": cannot make the Sprite object");
            sprite->SetName(description.name.c_str());
            const float* b = description.border;
            sprite->Initialize(texture, Rectf(r[0], r[1], r[2], r[3]),
                               Vector2f(description.pivot[0], description.pivot[1]), 0,
                               static_cast<SpriteMeshType>(description.meshType), Vector4f(b[0], b[1], b[2], b[3]),
                               false, description.pixelsPerUnit, -1.0f);
            AddObject(file, sprite, pathID++);
            if (preload != nullptr)
                preload->GetAssets().push_back(PPtr<Object>(sprite));
            m_Sprites[description.name] = sprite;
        }
        for (const FileItem& item : file.items)
        {
            if (item.object->Is<Material>())
                m_Materials[item.object->GetName()] = item.object->GetInstanceID();
            if (!item.object->Is<PreloadData>())
                m_Assets[item.object->GetName()].push_back(item.object);
        }
        return true;
    }

    // The described meshes into file after its sprites, each listed in its
    // PreloadData; the mesh's own transfer stores them (quantised at their
    // compression level).
    bool Meshes(PendingFile& file)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        int64_t pathID = 2 + static_cast<int64_t>(m_Description.textures.size() + m_Description.materials.size() +
                                                  m_Description.sprites.size());
        for (size_t i = 0; i < m_Description.meshes.size(); ++i)
        {
            const MeshDescription& d = m_Description.meshes[i];
            const std::string where = "meshes[" + std::to_string(i) + "]";
            auto* mesh = static_cast<Mesh*>(Produce(TypeOf<Mesh>()));
            if (mesh == nullptr)
                return Fail(where + ": cannot make the Mesh object");
            mesh->SetName(d.name.c_str());
            const uint32_t n = static_cast<uint32_t>(d.positions.size() / 3);
            std::vector<ColorRGBAf> colors(d.colors.size() / 4);
            for (size_t v = 0; v < colors.size(); ++v)
                colors[v] = ColorRGBAf(d.colors[v * 4], d.colors[v * 4 + 1], d.colors[v * 4 + 2], d.colors[v * 4 + 3]);
            // The description is checked: a refusal here is the mesh's own
            // limit, logged by it.
            bool set = mesh->SetVertices(reinterpret_cast<const Vector3f*>(d.positions.data()), n);
            set = set && (d.normals.empty() || mesh->SetNormals(reinterpret_cast<const Vector3f*>(d.normals.data()), n));
            set = set && (d.uv.empty() || mesh->SetUVs(0, d.uv.data(), 2, n));
            set = set && (d.uv2.empty() || mesh->SetUVs(1, d.uv2.data(), 2, n));
            set = set && (colors.empty() || mesh->SetColors(colors.data(), n));
            if (!set)
                return Fail(where + ": the mesh refused its vertices");
            mesh->SetSubMeshCount(d.subMeshes.size());
            for (size_t k = 0; k < d.subMeshes.size(); ++k)
            {
                const MeshSubMeshDescription& subMesh = d.subMeshes[k];
                std::vector<int32_t> indices(subMesh.indices.begin(), subMesh.indices.end());
                if (!mesh->SetIndices(k, indices.data(), static_cast<uint32_t>(indices.size()),
                                      static_cast<MeshTopology>(subMesh.topology), true))
                    return Fail(where + ".subMeshes[" + std::to_string(k) + "]: the mesh refused its indices");
            }
            mesh->RecalculateBounds();
            mesh->SetMeshCompression(static_cast<uint8_t>(d.compression));
            mesh->SetIsReadable(d.readable);
            mesh->SetMeshUsageFlags(d.usageFlags);
            AddObject(file, mesh, pathID++);
            m_Assets[mesh->GetName()].push_back(mesh);
            if (preload != nullptr)
                preload->GetAssets().push_back(PPtr<Object>(mesh));
        }
        return true;
    }

    // The object's SpriteRenderer with the described values; the sprite and
    // material are those of the first scene's shared assets (the built-in
    // "Sprites-Default" when none is named).
    bool AddSpriteRenderer(GameObject& gameObject, const GameObjectDescription& object, const std::string& where)
    {
        const GameObjectDescription::SpriteRendererDescription& d = object.spriteRenderer;
        core::string reason;
        auto* renderer = static_cast<SpriteRenderer*>(AddComponentByName(gameObject, "SpriteRenderer", &reason));
        if (renderer == nullptr)
            return Fail(where + ": cannot add the component 'SpriteRenderer': " + reason.c_str());
        auto sprite = m_Sprites.find(d.sprite);
        if (sprite == m_Sprites.end())
            return Fail(where + ".spriteRenderer.sprite: no sprite is named '" + d.sprite + "'");
        auto material = d.material.empty() ? m_Materials.end() : m_Materials.find(d.material);
        if (!d.material.empty() && material == m_Materials.end())
            return Fail(where + ".spriteRenderer.material: no material is named '" + d.material + "'");
        renderer->SetSprite(sprite->second->GetInstanceID());
        renderer->SetColor(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3]));
        renderer->SetFlipX(d.flipX);
        renderer->SetFlipY(d.flipY);
        if (d.sortingLayer != 0)
            renderer->SetSortingLayerID(d.sortingLayer);
        renderer->SetSortingOrder(d.sortingOrder);
        renderer->SetDrawMode(d.drawMode);
        renderer->SetSize(Vector2f(d.size[0], d.size[1]));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material != m_Materials.end() ? material->second : m_DefaultSpriteMaterial, 0);
        return true;
    }

    // The built-in sprite material "Sprites-Default" of the shader
    // "Sprites/Default", after the shaders of the built-in extra resources.
    // The camera image effects' shaders, after everything else of the
    // built-in extra resources, in path order.
    void ImageEffectShaders(PendingFile& file)
    {
        int64_t pathID = 1;
        for (const FileItem& item : file.items)
            pathID = std::max(pathID, item.pathID + 1);
        for (BuiltinShader& shader : m_Shaders)
            if (shader.source->imageEffect)
                AddObject(file, shader.object, pathID++, shader.source->bytes);
    }

    bool BuiltinSpriteMaterial(PendingFile& file)
    {
        MaterialDescription description;
        description.name = "Sprites-Default";
        description.shader = "Sprites/Default";
        Material* material = MakeMaterial(description, "Sprites-Default", file);
        if (material == nullptr)
            return false;
        int64_t pathID = 1;
        for (const FileItem& item : file.items)
            pathID = std::max(pathID, item.pathID + 1);
        AddObject(file, material, pathID);
        m_DefaultSpriteMaterial = material->GetInstanceID();
        m_Assets[material->GetName()].push_back(material);
        return true;
    }

    struct FontObjects
    {
        TextRendering::Font* font = nullptr;
        Material* material = nullptr;
        Texture2D* texture = nullptr;
    };

    // A font's three objects: its 8-bit alpha texture (the baked characters
    // of a static font; empty for a dynamic font, whose atlas sizes it at
    // run time), its material (the text shader over that texture) and the
    // font, with fontName first among its names (the file's family when
    // empty).
    bool MakeFontObjects(const FontDescription& description, const std::string& where, FontObjects& out,
                         const std::string& fontName = std::string())
    {
        std::vector<char> bytes;
        BakedFontTable table;
        std::string error;
        if (!ReadFontFileBytes(description.file, bytes, error) ||
            !ReadFontFace(bytes, description.size, table, !description.dynamic, error))
            return Fail(where + ": " + error);
        BuiltinShader* shader = FindBuiltinShader(kBuiltinFontShader);
        if (shader == nullptr)
            return Fail(where + ": no built-in shader is named '" + std::string(kBuiltinFontShader) + "'");
        out.texture = static_cast<Texture2D*>(Produce(TypeOf<Texture2D>()));
        out.material = static_cast<Material*>(Produce(TypeOf<Material>()));
        out.font = static_cast<TextRendering::Font*>(Produce(TypeOf<TextRendering::Font>()));
        if (out.texture == nullptr || out.material == nullptr || out.font == nullptr)
            return Fail(where + ": cannot make the font's objects");
        const int width = description.dynamic ? 256 : table.width, height = description.dynamic ? 256 : table.height;
        out.texture->SetName((description.name + " Texture").c_str());
        if (!out.texture->InitTexture(width, height, kTexFormatAlpha8, 0))
            return Fail(where + ": its texture cannot be made");
        TextureImageData* data = out.texture->GetImageDataForWriting();
        if (data == nullptr || !data->HasPixels())
            return Fail(where + ": its pixels cannot be allocated");
        std::memset(data->GetImageData(), 0, size_t(width) * size_t(height));
        if (!description.dynamic)
            std::memcpy(data->GetImageData(), table.alpha.data(), table.alpha.size());
        out.texture->SetIsReadable(false);
        out.texture->GetSettingsForWriting().m_WrapU = out.texture->GetSettingsForWriting().m_WrapV = 1;

        out.material->SetName((description.name + " Material").c_str());
        out.material->SetShader(shader->object);
        out.material->GetSavedProperties().GetTexEnv(PropertyId("_MainTex")).m_Texture.id =
            out.texture->GetInstanceID();

        TextRendering::Font& font = *out.font;
        TextRendering::FontImpl& impl = font.GetImpl();
        font.SetName(description.name.c_str());
        font.SetFontSize(description.size);
        font.SetMaterial(PPtr<Material>(out.material));
        font.SetTexture(PPtr<Texture>(out.texture));
        impl.m_FontNames.push_back(core::string(fontName.empty() ? table.familyName.c_str() : fontName.c_str()));
        impl.m_KerningValues = table.kerning;
        if (description.dynamic)
        {
            impl.m_ConvertCase = TextRendering::Font::kDynamicFont;
            impl.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
        }
        else
        {
            for (const TextRendering::CharacterInfo& info : table.characters)
                impl.m_CharacterRects.push_back(info);
        }
        // Every font carries its metrics, the descent above all: the player
        // takes only an ascent and a line spacing from a face.
        impl.m_Ascent = table.ascent;
        impl.m_Descent = table.descent;
        font.SetLineSpacing(table.lineSpacing);
        return true;
    }

    // The described fonts into file after its sprites, each with its texture
    // and material and listed in its PreloadData; fallbacks refer to the
    // other fonts by name.
    bool Fonts(PendingFile& file)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        int64_t pathID = 1;
        for (const FileItem& item : file.items)
            pathID = std::max(pathID, item.pathID + 1);
        std::map<std::string, TextRendering::Font*> made;
        for (size_t i = 0; i < m_Description.fonts.size(); ++i)
        {
            FontObjects objects;
            if (!MakeFontObjects(m_Description.fonts[i], "fonts[" + std::to_string(i) + "]", objects))
                return false;
            for (Object* object : {static_cast<Object*>(objects.texture), static_cast<Object*>(objects.material),
                                   static_cast<Object*>(objects.font)})
            {
                AddObject(file, object, pathID++);
                if (preload != nullptr)
                    preload->GetAssets().push_back(PPtr<Object>(object));
            }
            made[m_Description.fonts[i].name] = objects.font;
            m_Assets[m_Description.fonts[i].name].push_back(objects.font);
        }
        for (const FontDescription& description : m_Description.fonts)
            for (const std::string& fallback : description.fallbacks)
                made[description.name]->GetImpl().m_FallbackFonts.push_back(PPtr<TextRendering::Font>(made[fallback]));
        return true;
    }

    // Writes the streamed textures' resource file; without streamed
    // textures one of an earlier build is removed.
    bool WriteTextureResource()
    {
        const std::string path = m_Folder + "/" + TextureResourceName();
        if (m_TextureResource.empty())
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return true;
        }
        if (!WriteBytesToFile(path, m_TextureResource))
            return Fail("cannot write '" + path + "'");
        return true;
    }

    // A script component's field values, set once every object of its scene
    // or prefab exists.
    struct PendingScriptFields
    {
        MonoBehaviour* behaviour;
        const ScriptComponentDescription* entry;
        std::string where;
    };

    // The game objects of a scene or prefab (by name in byName, in order in
    // created) with their components, parents and poses; the script
    // components' field values wait in scriptFields. where names the owner
    // in messages.
    bool MakeHierarchy(const std::vector<GameObjectDescription>& objects, const std::string& where,
                       std::vector<GameObject*>& created, std::map<std::string, GameObject*>& byName,
                       std::vector<PendingScriptFields>& scriptFields)
    {
        for (const GameObjectDescription& object : objects)
        {
            GameObject& gameObject =
                CreateGameObject(object.name.c_str(), object.hasRectTransform ? "RectTransform" : "Transform", nullptr);
            created.push_back(&gameObject);
            m_LiveRoots.push_back(&gameObject);
            byName[object.name] = &gameObject;
            if (gameObject.QueryTransform() == nullptr)
                return Fail(where + ", object '" + object.name + "': the game object has no Transform");
        }
        // Parents after every object exists and before any component: a
        // script component would hear its parent change and run game code
        // in the builder. A child leaves the list of roots.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const GameObjectDescription& object = objects[i];
            if (object.parent.empty())
                continue;
            auto parentObject = byName.find(object.parent);
            if (parentObject == byName.end())
                return Fail(where + ", object '" + object.name + "': no object is named '" + object.parent + "'");
            Transform* parent = parentObject->second->QueryTransform();
            if (!created[i]->QueryTransform()->SetParent(parent, Transform::kLocalPositionStays))
                return Fail(where + ", object '" + object.name + "': cannot be parented to '" + object.parent + "'");
            m_LiveRoots.erase(std::find(m_LiveRoots.begin(), m_LiveRoots.end(), created[i]));
        }
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const GameObjectDescription& object = objects[i];
            GameObject& gameObject = *created[i];
            std::vector<std::string> listed;
            for (const std::string& component : object.components)
            {
                // A component that an earlier one required (a particle
                // system's renderer) is already there: it is the one named.
                const TypeRecord* type = FindTypeByName(component.c_str());
                const bool named = std::find(listed.begin(), listed.end(), component) != listed.end();
                listed.push_back(component);
                if (type != nullptr && !named && gameObject.QueryComponentByType(type) != nullptr &&
                    gameObject.QueryComponentByType(type)->GetType() == type)
                    continue;
                core::string reason;
                if (AddComponentByName(gameObject, component.c_str(), &reason) == nullptr)
                    return Fail(where + ", object '" + object.name + "': cannot add the component '" + component +
                                "': " + reason.c_str());
            }
            // Script components: the behaviour and its script reference, and,
            // when the class is compiled in, a managed instance that holds
            // what the class's constructor gives with the description's
            // values on top, so that the write transfer stores every
            // serialized field. Without the class (or the scripting runtime)
            // only the engine fields are stored, and the player reports the
            // missing script when it loads the scene.
            for (const ScriptComponentDescription& entry : object.scripts)
            {
                auto script = m_Scripts.find(entry);
                Object* produced = Object::Produce(TypeOf<MonoBehaviour>(), TypeOf<MonoBehaviour>(), kInstanceIDNone,
                                                   kMemSerialization, kCreateObjectDefault);
                if (script == m_Scripts.end() || produced == nullptr)
                    return Fail(where + ", object '" + object.name + "': cannot add the script component '" +
                                entry.className + "'");
                auto* behaviour = static_cast<MonoBehaviour*>(produced);
                behaviour->Reset();
                gameObject.AppendComponentQuietly(behaviour);
                if (!entry.enabled)
                    behaviour->SetEnabled(false);
                const std::string component = where + ", object '" + object.name + "', script '" + entry.className + "'";
                if (ScriptingClassPtr klass = FindScriptClass(entry))
                {
                    behaviour->CreateManagedInstance(klass, nullptr, nullptr);
                    if (!behaviour->HasInstance())
                        return Fail(component + ": the script's class cannot be instantiated");
                    if (!entry.fields.empty())
                        scriptFields.push_back(PendingScriptFields{behaviour, &entry, component});
                }
                else if (!entry.fields.empty())
                    return Fail(component + ": the class is not compiled in, so its fields cannot be written");
                behaviour->SetScriptReference(PPtr<MonoScript>(script->second));
            }
            if (object.hasSpriteRenderer && !AddSpriteRenderer(gameObject, object, where + ", object '" + object.name + "'"))
                return false;
            gameObject.SetLayer(static_cast<uint32_t>(object.layer));
            const std::string tag = object.dontDestroyOnLoad ? std::string(kSurvivorTagName) : object.tag;
            if (!tag.empty())
            {
                const int32_t number = m_Tags != nullptr ? m_Tags->StringToTag(core::string(tag.c_str())) : -1;
                if (number < 0)
                    return Fail(where + ", object '" + object.name + "': the tag '" + tag +
                                "' is neither built in nor listed in \"tags\"");
                gameObject.SetTag(static_cast<uint16_t>(number));
            }
        }
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const GameObjectDescription& object = objects[i];
            created[i]->QueryTransform()->SetLocalPositionRotationScale(
                Vector3f(object.position[0], object.position[1], object.position[2]),
                Quaternionf(object.rotation), Vector3f(object.scale[0], object.scale[1], object.scale[2]));
            if (object.hasRectTransform)
            {
                Transform* transform = created[i]->QueryTransform();
                if (!transform->Is<UI::RectTransform>())
                    return Fail(where + ", object '" + object.name + "': the game object has no RectTransform");
                auto* rect = static_cast<UI::RectTransform*>(transform);
                const GameObjectDescription::RectTransformDescription& r = object.rectTransform;
                rect->SetAnchorMin(Vector2f(r.anchorMin[0], r.anchorMin[1]));
                rect->SetAnchorMax(Vector2f(r.anchorMax[0], r.anchorMax[1]));
                rect->SetPivot(Vector2f(r.pivot[0], r.pivot[1]));
                rect->SetSizeDelta(Vector2f(r.sizeDelta[0], r.sizeDelta[1]));
                rect->SetAnchoredPosition(Vector2f(r.anchoredPosition[0], r.anchoredPosition[1]));
            }
        }
        return true;
    }

    // The engine components' and scripts' field values of a hierarchy made
    // by MakeHierarchy, whose references may name its objects (owner: the
    // "scene" or "prefab") and the assets; then the inactive objects are
    // switched off.
    bool ApplyHierarchyFields(const std::vector<GameObjectDescription>& objects, const std::string& where,
                              const char* owner, const std::vector<GameObject*>& created,
                              const std::map<std::string, GameObject*>& byName,
                              const std::vector<PendingScriptFields>& scriptFields)
    {
        // Field values once every object of the scene exists, so that
        // references may name any of them.
        for (size_t i = 0; i < objects.size(); ++i)
            if (!ApplyComponentFields(*created[i], objects[i], owner,
                                      where + ", object '" + objects[i].name + "'", byName))
                return false;
        ScriptReferences scriptReferences(*this, byName, owner);
        for (const PendingScriptFields& pending : scriptFields)
        {
            std::string reason;
            if (!SetScriptFields(pending.behaviour->GetInstance(), pending.entry->fields, &scriptReferences, reason))
                return Fail(pending.where + ": fields." + reason);
        }
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (!objects[i].active)
                created[i]->SetActive(false);
        }
        return true;
    }

    // Lists object in the PreloadData of file (its object 1), so that it
    // loads with the first scene, in one batch with the objects it names.
    static void Preload(PendingFile& file, Object* object)
    {
        PreloadData* preload = file.items.empty() ? nullptr : ObjectCast<PreloadData>(file.items.front().object);
        if (preload != nullptr)
            preload->GetAssets().push_back(PPtr<Object>(object));
    }

    // The next free path ID of file.
    static int64_t NextPathID(const PendingFile& file)
    {
        int64_t pathID = 1;
        for (const FileItem& item : file.items)
            pathID = std::max(pathID, item.pathID + 1);
        return pathID;
    }

    // The bytes of a file the description names (relative to its folder),
    // at most kMaxDescriptionSize.
    bool ReadDescribedFile(const std::string& where, const std::string& file, std::string& bytes)
    {
        const std::string path = m_Description.baseFolder.empty() ? file : m_Description.baseFolder + "/" + file;
        std::FILE* input = std::fopen(path.c_str(), "rb");
        if (input == nullptr)
            return Fail(where + ": the file '" + path + "' cannot be opened");
        char block[65536];
        size_t count = 0;
        while ((count = std::fread(block, 1, sizeof(block), input)) > 0 && bytes.size() <= kMaxDescriptionSize)
            bytes.append(block, count);
        const bool failed = std::ferror(input) != 0;
        std::fclose(input);
        if (failed)
            return Fail(where + ": the file '" + path + "' cannot be read");
        if (bytes.size() > kMaxDescriptionSize)
            return Fail(where + ": the file '" + path + "' is larger than " + std::to_string(kMaxDescriptionSize) +
                        " bytes");
        return true;
    }

    // The described animation clips into file, each compiled from its own
    // JSON file (object curves name the assets above) and listed in its
    // PreloadData.
    bool AnimationClips(PendingFile& file)
    {
        for (const AnimationClipAssetDescription& asset : m_Description.animationClips)
        {
            const std::string where = "animation clip '" + asset.name + "'";
            std::string text;
            AnimationClipDescription description;
            std::string error;
            if (!ReadDescribedFile(where, asset.file, text))
                return false;
            if (!ParseAnimationClipDescription(text, asset.file, description, error))
                return Fail(where + ": " + error);
            if (description.name != asset.name)
                return Fail(where + ": the file '" + asset.file + "' holds the clip '" + description.name + "'");
            auto* clip = static_cast<AnimationClip*>(Produce(TypeOf<AnimationClip>()));
            if (clip == nullptr)
                return Fail(where + ": cannot make the AnimationClip object");
            auto lookup = [this](const std::string& name) -> Object* {
                auto found = m_Assets.find(name);
                return found != m_Assets.end() && !found->second.empty() ? found->second.front() : nullptr;
            };
            if (!BuildAnimationClip(description, *clip, lookup, error))
                return Fail(where + ": " + error);
            AddObject(file, clip, NextPathID(file));
            Preload(file, clip);
            m_Assets[asset.name].push_back(clip);
        }
        return true;
    }

    // The described animator controllers into file, each compiled from its
    // own JSON file over the clips above and listed in its PreloadData.
    bool AnimatorControllers(PendingFile& file)
    {
        for (const AnimationClipAssetDescription& asset : m_Description.animatorControllers)
        {
            const std::string where = "animator controller '" + asset.name + "'";
            std::string text;
            AnimatorControllerDescription description;
            std::string error;
            if (!ReadDescribedFile(where, asset.file, text))
                return false;
            if (!ParseAnimatorControllerDescription(text, asset.file, description, error))
                return Fail(where + ": " + error);
            if (description.name != asset.name)
                return Fail(where + ": the file '" + asset.file + "' holds the controller '" + description.name + "'");
            auto* controller = static_cast<AnimatorController*>(Produce(TypeOf<AnimatorController>()));
            if (controller == nullptr)
                return Fail(where + ": cannot make the AnimatorController object");
            auto lookup = [this](const std::string& name) -> AnimationClip* {
                auto found = m_Assets.find(name);
                if (found == m_Assets.end())
                    return nullptr;
                for (Object* object : found->second)
                    if (auto* clip = ObjectCast<AnimationClip>(object))
                        return clip;
                return nullptr;
            };
            if (!BuildAnimatorController(description, *controller, lookup, error))
                return Fail(where + ": " + error);
            AddObject(file, controller, NextPathID(file));
            Preload(file, controller);
            m_Assets[asset.name].push_back(controller);
        }
        return true;
    }

    // The described avatars into file, each built from its nodes and listed
    // in its PreloadData.
    bool Avatars(PendingFile& file)
    {
        for (size_t i = 0; i < m_Description.avatars.size(); ++i)
        {
            const AvatarAssetDescription& asset = m_Description.avatars[i];
            AvatarDescription description;
            std::string error;
            if (!ParseAvatarDescription(asset.json, "avatars[" + std::to_string(i) + "]", description, error))
                return Fail(error);
            auto* avatar = static_cast<Avatar*>(Produce(TypeOf<Avatar>()));
            if (avatar == nullptr)
                return Fail("avatar '" + asset.name + "': cannot make the Avatar object");
            if (!BuildAvatar(description, *avatar, error))
                return Fail(error);
            AddObject(file, avatar, NextPathID(file));
            Preload(file, avatar);
            m_Assets[asset.name].push_back(avatar);
        }
        return true;
    }

    // The described text assets into file (the first scene's shared assets),
    // each holding its file's bytes and listed in its PreloadData.
    bool TextAssets(PendingFile& file)
    {
        for (const TextAssetDescription& asset : m_Description.textAssets)
        {
            const std::string where = "text asset '" + asset.name + "'";
            std::string bytes;
            if (!ReadDescribedFile(where, asset.file, bytes))
                return false;
            auto* text = static_cast<TextAsset*>(Produce(TypeOf<TextAsset>()));
            if (text == nullptr)
                return Fail(where + ": cannot make the TextAsset object");
            text->SetName(asset.name.c_str());
            text->SetScript(core::string(bytes.data(), bytes.size(), kMemString));
            AddObject(file, text, NextPathID(file));
            Preload(file, text);
            m_Assets[asset.name].push_back(text);
        }
        return true;
    }

    // The resource file of the audio clips' containers.
    static std::string AudioResourceName() { return "sharedassets0.resource"; }

    // The described audio clips into file (the first scene's shared assets):
    // each clip's file, checked by decoding it, goes into a one-sound
    // container in the audio resource file, which the clip names.
    bool AudioClips(PendingFile& file)
    {
        for (const AudioClipDescription& clip : m_Description.audioClips)
        {
            const std::string where = "audio clip '" + clip.name + "'";
            std::string bytes;
            if (!ReadDescribedFile(where, clip.file, bytes))
                return false;
            const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
            audiostudio::DecodedSample sample;
            std::string error;
            audiolowlevel::SampleBankEntry entry;
            const bool ogg = bytes.size() >= 4 && std::memcmp(data, "OggS", 4) == 0;
            entry.codec = ogg ? audiolowlevel::kSoundTypeOggVorbis : audiolowlevel::kSoundTypeWav;
            if (!(ogg ? audiostudio::DecodeOgg(data, bytes.size(), sample, error) : audiostudio::DecodeWav(data, bytes.size(), sample, error)))
                return Fail(where + ": " + error);
            entry.channels = sample.channels;
            entry.rate = sample.rate;
            const std::vector<uint8_t> bank =
                audiolowlevel::WriteSampleBankContainer({entry}, {std::vector<uint8_t>(bytes.begin(), bytes.end())});
            const uint64_t offset = (m_AudioResource.size() + 15u) & ~uint64_t(15);
            m_AudioResource.resize(static_cast<size_t>(offset));
            m_AudioResource.insert(m_AudioResource.end(), bank.begin(), bank.end());

            auto* object = static_cast<AudioClip*>(Produce(TypeOf<AudioClip>()));
            if (object == nullptr)
                return Fail(where + ": cannot make the AudioClip object");
            object->SetName(clip.name.c_str());
            object->m_LoadType = clip.loadType;
            object->m_Channels = static_cast<int>(sample.channels);
            object->m_Frequency = static_cast<int>(sample.rate);
            object->m_BitsPerSample = 16;
            object->m_Length = static_cast<float>(static_cast<double>(sample.FrameCount()) / static_cast<double>(sample.rate));
            object->m_SubsoundIndex = 0;
            object->m_PreloadAudioData = clip.preload;
            object->m_LoadInBackground = clip.background;
            object->m_Legacy3D = clip.legacy3D;
            object->m_Resource.m_Source = AudioResourceName().c_str();
            object->m_Resource.m_Offset = offset;
            object->m_Resource.m_Size = bank.size();
            object->m_CompressionFormat = ogg ? 1 : 0;
            AddObject(file, object, NextPathID(file));
            Preload(file, object);
            m_Assets[clip.name].push_back(object);
        }
        return true;
    }

    // The described audio mixers into file, each with its groups and
    // snapshots and the constant compiled from the description. A group is
    // named "Mixer/Group" among the assets (and by its own name when no
    // earlier asset has it), a snapshot "Mixer/Snapshot".
    bool AudioMixers(PendingFile& file)
    {
        std::vector<std::pair<AudioMixer*, std::string>> outputs;
        for (size_t i = 0; i < m_Description.audioMixers.size(); ++i)
        {
            const AvatarAssetDescription& asset = m_Description.audioMixers[i];
            const std::string where = "audio mixer '" + asset.name + "'";
            AudioMixerDescription description;
            std::string error;
            if (!ParseAudioMixerDescription(asset.json, "audioMixers[" + std::to_string(i) + "]", description, error))
                return Fail(error);
            auto* mixer = static_cast<AudioMixer*>(Produce(TypeOf<AudioMixer>()));
            if (mixer == nullptr)
                return Fail(where + ": cannot make the AudioMixer object");
            mixer->SetName(asset.name.c_str());
            AudioMixerConstant* constant = CreateAudioMixerConstant(&mixer->GetAllocator());
            if (!FillAudioMixerConstant(description, *constant, error))
            {
                ReleaseAudioMixerConstant(constant, &mixer->GetAllocator());
                return Fail(where + ": " + error);
            }
            mixer->SetConstant(constant);
            mixer->m_SuspendThreshold = description.suspendThreshold;
            mixer->m_EnableSuspend = description.enableSuspend;
            mixer->m_UpdateMode = description.updateMode;
            AddObject(file, mixer, NextPathID(file));
            Preload(file, mixer);
            m_Assets[asset.name].push_back(mixer);

            std::vector<AudioMixerGroup*> groups;
            for (size_t g = 0; g < description.groups.size(); ++g)
            {
                auto* group = static_cast<AudioMixerGroup*>(Produce(TypeOf<AudioMixerGroup>()));
                if (group == nullptr)
                    return Fail(where + ": cannot make the AudioMixerGroup object");
                group->SetName(description.groups[g].name.c_str());
                group->m_AudioMixer = mixer;
                group->m_GroupID = constant->groupGUIDs[g];
                if (description.groups[g].parent >= 0)
                    groups[static_cast<size_t>(description.groups[g].parent)]->m_Children.push_back(PPtr<AudioMixerGroup>(group));
                groups.push_back(group);
                AddObject(file, group, NextPathID(file));
                Preload(file, group);
                m_Assets[asset.name + "/" + description.groups[g].name].push_back(group);
                m_Assets[description.groups[g].name].push_back(group);
            }
            mixer->m_MasterGroup = groups.front();
            for (size_t s = 0; s < description.snapshots.size(); ++s)
            {
                auto* snapshot = static_cast<AudioMixerSnapshot*>(Produce(TypeOf<AudioMixerSnapshot>()));
                if (snapshot == nullptr)
                    return Fail(where + ": cannot make the AudioMixerSnapshot object");
                snapshot->SetName(description.snapshots[s].name.c_str());
                snapshot->m_AudioMixer = mixer;
                snapshot->m_SnapshotID = constant->snapshotGUIDs[s];
                mixer->m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(snapshot));
                if (s == description.startSnapshot)
                    mixer->m_StartSnapshot = snapshot;
                AddObject(file, snapshot, NextPathID(file));
                Preload(file, snapshot);
                m_Assets[asset.name + "/" + description.snapshots[s].name].push_back(snapshot);
            }
            if (!description.output.empty())
                outputs.push_back({mixer, description.output});
        }
        // A mixer plays into a group of another (described before or after).
        for (const auto& [mixer, output] : outputs)
        {
            AudioMixerGroup* target = nullptr;
            if (auto found = m_Assets.find(output); found != m_Assets.end() && output.find('/') != std::string::npos)
                for (Object* asset : found->second)
                    if (target == nullptr)
                        target = ObjectCast<AudioMixerGroup>(asset);
            if (target == nullptr)
                return Fail("audio mixer '" + std::string(mixer->GetName()) + "': output: no group of the mixers is named '" + output + "' (\"Mixer/Group\")");
            if (target->m_AudioMixer.GetInstanceID() == mixer->GetInstanceID())
                return Fail("audio mixer '" + std::string(mixer->GetName()) + "': output: a mixer cannot play into its own group '" + output + "'");
            mixer->m_OutputGroup = target;
        }
        return true;
    }

    // Writes the audio clips' resource file; without clips one of an
    // earlier build is removed.
    bool WriteAudioResource()
    {
        const std::string path = m_Folder + "/" + AudioResourceName();
        if (m_AudioResource.empty())
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return true;
        }
        if (!WriteBytesToFile(path, m_AudioResource))
            return Fail("cannot write '" + path + "'");
        return true;
    }

    // The described script assets into file: each a behaviour without game
    // object, bound to its script, with a managed instance of its class. The
    // fields are set by ScriptAssetFields once every asset and prefab exists.
    bool ScriptAssets(PendingFile& file)
    {
        // A script asset's constructor goes through the object natives,
        // which the builder otherwise leaves out.
        if (!m_Description.scriptAssets.empty() && vo::IsInitialized())
            RegisterInternalCalls_ScriptingObjects();
        for (const ScriptAssetDescription& asset : m_Description.scriptAssets)
        {
            const std::string where = "script asset '" + asset.name + "'";
            ScriptingClassPtr klass = FindScriptAssetClass(asset.script);
            if (klass == nullptr)
                return Fail(where + ": no compiled-in class " +
                            (asset.script.namespaze.empty() ? "" : asset.script.namespaze + ".") +
                            asset.script.className + " of '" + asset.script.assembly +
                            "' derives from DorodEngine.ScriptableObject");
            auto script = m_Scripts.find(asset.script);
            auto* behaviour = static_cast<MonoBehaviour*>(Produce(TypeOf<MonoBehaviour>()));
            if (script == m_Scripts.end() || behaviour == nullptr)
                return Fail(where + ": cannot make the asset's objects");
            behaviour->CreateManagedInstance(klass, nullptr, nullptr);
            if (!behaviour->HasInstance())
                return Fail(where + ": the script's class cannot be instantiated");
            behaviour->SetScriptReference(PPtr<MonoScript>(script->second));
            behaviour->SetName(asset.name.c_str());
            AddObject(file, behaviour, NextPathID(file));
            Preload(file, behaviour);
            m_Assets[asset.name].push_back(behaviour);
            m_ScriptAssetObjects.push_back(behaviour);
        }
        return true;
    }

    bool ScriptAssetFields()
    {
        const std::map<std::string, GameObject*> noObjects;
        for (size_t i = 0; i < m_Description.scriptAssets.size(); ++i)
        {
            const ScriptAssetDescription& asset = m_Description.scriptAssets[i];
            ScriptReferences references(*this, noObjects, "description");
            m_ScenePreloads.clear();
            std::string reason;
            if (!SetScriptFields(m_ScriptAssetObjects[i]->GetInstance(), asset.script.fields, &references, reason))
                return Fail("scriptAssets[" + std::to_string(i) + "] '" + asset.name + "': fields." + reason);
            m_Dependencies[m_ScriptAssetObjects[i]] = m_ScenePreloads;
        }
        m_ScenePreloads.clear();
        return true;
    }

    // The described prefabs into file: each hierarchy's game objects and
    // components, the root first, all listed in its PreloadData. Their field values are set by PrefabFields
    // once every prefab exists.
    bool Prefabs(PendingFile& file)
    {
        for (size_t p = 0; p < m_Description.prefabs.size(); ++p)
        {
            const PrefabDescription& prefab = m_Description.prefabs[p];
            PrefabState& state = m_PrefabStates.emplace_back();
            state.where = "prefab '" + prefab.GetName() + "'";
            if (!MakeHierarchy(prefab.objects, state.where, state.created, state.byName, state.scriptFields))
                return false;
            std::vector<GameObject*> order{state.created[prefab.root]};
            for (size_t i = 0; i < state.created.size(); ++i)
                if (i != prefab.root)
                    order.push_back(state.created[i]);
            for (GameObject* gameObject : order)
            {
                AddObject(file, gameObject, NextPathID(file));
                Preload(file, gameObject);
                for (int c = 0; c < gameObject->GetComponentCount(); ++c)
                {
                    AddObject(file, gameObject->GetComponentAtIndex(c), NextPathID(file));
                    Preload(file, gameObject->GetComponentAtIndex(c));
                }
            }
            m_Assets[prefab.GetName()].push_back(state.created[prefab.root]);
        }
        return true;
    }

    bool PrefabFields()
    {
        for (size_t p = 0; p < m_Description.prefabs.size(); ++p)
        {
            const PrefabDescription& prefab = m_Description.prefabs[p];
            PrefabState& state = m_PrefabStates[p];
            m_ScenePreloads.clear();
            if (!ApplyHierarchyFields(prefab.objects, state.where, "prefab", state.created, state.byName,
                                      state.scriptFields))
                return false;
            // Loading the root brings the whole hierarchy and what it names.
            std::vector<Object*>& dependencies = m_Dependencies[state.created[prefab.root]];
            for (GameObject* gameObject : state.created)
            {
                if (gameObject != state.created[prefab.root])
                    dependencies.push_back(gameObject);
                for (int c = 0; c < gameObject->GetComponentCount(); ++c)
                    dependencies.push_back(gameObject->GetComponentAtIndex(c));
            }
            for (Object* asset : m_ScenePreloads)
                if (std::find(dependencies.begin(), dependencies.end(), asset) == dependencies.end())
                    dependencies.push_back(asset);
        }
        m_ScenePreloads.clear();
        return true;
    }

    // The resource table: every asset of each entry's name under its path
    // (lowered, as the table is searched), with what each depends on.
    bool Resources()
    {
        if (m_Description.resources.empty())
            return true;
        if (m_ResourceTable == nullptr)
            return Fail("resources: the build has no resource manager");
        std::set<Object*> recorded;
        for (const ResourceDescription& entry : m_Description.resources)
        {
            auto assets = m_Assets.find(entry.asset);
            if (assets == m_Assets.end())
                return Fail("resources." + entry.path + ": no asset or prefab of the description is named '" +
                            entry.asset + "'");
            for (Object* asset : assets->second)
            {
                m_ResourceTable->AddResource(core::string(LowerResourcePath(entry.path).c_str()),
                                             asset->GetInstanceID());
                auto dependencies = m_Dependencies.find(asset);
                if (dependencies == m_Dependencies.end() || dependencies->second.empty() ||
                    !recorded.insert(asset).second)
                    continue;
                std::vector<InstanceID> ids;
                for (Object* dependency : dependencies->second)
                    ids.push_back(dependency->GetInstanceID());
                m_ResourceTable->AddDependencies(asset->GetInstanceID(), ids.data(), ids.size());
            }
        }
        return true;
    }

    bool Level(size_t sceneIndex, PendingFile& file)
    {
        const SceneDescription& scene = m_Description.scenes[sceneIndex];
        file.name = FileNames::Level(sceneIndex);
        int64_t pathID = 1;
        const std::string where = "scene '" + scene.path + "' (build index " + std::to_string(sceneIndex) + ")";
        RenderSettings* renderSettings = nullptr;
        LightmapSettings* lightmapSettings = nullptr;
        // The scene's level managers (render, lightmap and the other scene
        // settings), with their defaults; the render settings take the
        // described values, whose references may name the shared assets.
        for (int index = kGlobalManagerCount; index < kManagerCount; ++index)
        {
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            if (!CanProduce(type))
                continue;
            Object* manager = Produce(type);
            if (manager == nullptr)
                continue;
            if (index == kRenderSettings && !scene.renderSettingsJSON.empty())
            {
                const std::map<std::string, GameObject*> noObjects;
                SceneReferences references(noObjects, m_Assets);
                ApplySettingsSection(*manager, "renderSettings", scene.renderSettingsJSON,
                                     [](Object& object, JSONObjectReader& reader) {
                                         static_cast<RenderSettings&>(object).Transfer(reader);
                                     },
                                     &references);
                if (!m_SettingsError.empty())
                    return Fail(where + ": " + m_SettingsError);
            }
            if (index == kRenderSettings)
                renderSettings = ObjectCast<RenderSettings>(manager);
            if (index == kLightmapSettings)
                lightmapSettings = ObjectCast<LightmapSettings>(manager);
            AddObject(file, manager, pathID++);
        }

        std::map<std::string, GameObject*> byName;
        std::vector<GameObject*> created;
        std::vector<PendingScriptFields> scriptFields;
        if (!MakeHierarchy(scene.objects, where, created, byName, scriptFields) ||
            !ApplyHierarchyFields(scene.objects, where, "scene", created, byName, scriptFields))
            return false;
        if (scene.lightProbes.present && !SceneLightProbes(scene, where, created, renderSettings, lightmapSettings))
            return false;
        if (!SceneRealtimeGI(scene, where, created, lightmapSettings))
            return false;
        // Each game object, then its components in their order (the
        // Transform first).
        for (GameObject* gameObject : created)
        {
            AddObject(file, gameObject, pathID++);
            for (int c = 0; c < gameObject->GetComponentCount(); ++c)
                AddObject(file, gameObject->GetComponentAtIndex(c), pathID++);
        }
        return true;
    }

    // The described mesh of that instance ID, or null.
    Mesh* FindBuiltMesh(InstanceID id) const
    {
        for (const auto& [name, objects] : m_Assets)
            for (Object* object : objects)
                if (object != nullptr && object->GetInstanceID() == id && object->Is<Mesh>())
                    return static_cast<Mesh*>(object);
        return nullptr;
    }

    // The scene's realtime GI: the mesh renderers of the objects marked
    // "realtimeGI" precomputed by system (GIPrecompute.h) against every
    // mesh renderer's triangles; the files go to "<scene folder>/GI/<scene
    // name>" in the Data folder (where the player looks for them), the
    // mapping and each renderer's realtime index and scale-offset into the
    // scene's lightmap settings.
    bool SceneRealtimeGI(const SceneDescription& scene, const std::string& where,
                         const std::vector<GameObject*>& created, LightmapSettings* lightmapSettings)
    {
        GIPrecomputeInput input;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < created.size() && i < scene.objects.size(); ++i)
        {
            const GameObjectDescription& object = scene.objects[i];
            GameObject* gameObject = created[i];
            MeshFilter* filter = gameObject->QueryComponent<MeshFilter>();
            MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
            Transform* transform = gameObject->QueryTransform();
            Mesh* mesh = filter != nullptr ? FindBuiltMesh(filter->GetSharedMeshID()) : nullptr;
            const std::string at = where + ", object '" + object.name + "'";
            if (object.realtimeGI && (renderer == nullptr || mesh == nullptr))
                return Fail(at + ": realtimeGI needs a MeshFilter with a mesh and a MeshRenderer");
            if (renderer == nullptr || mesh == nullptr || transform == nullptr)
                continue;
            const uint32_t count = mesh->GetVertexCount();
            std::vector<float> positions(size_t(count) * 3), normals(size_t(count) * 3), uv2(size_t(count) * 2);
            mesh->ReadChannel(kShaderChannelVertex, 3, positions.data());
            mesh->ReadChannel(kShaderChannelNormal, 3, normals.data());
            mesh->ReadChannel(kShaderChannelTexCoord1, 2, uv2.data());
            dynamic_array<int32_t> indices(kMemTempAlloc);
            for (size_t k = 0; k < mesh->GetSubMeshCount(); ++k)
                mesh->GetTriangles(indices, k); // lines and points have none
            const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
            Matrix4x4f forNormals = transform->GetWorldToLocalMatrix();
            forNormals.Transpose();
            for (uint32_t v = 0; v < count; ++v)
            {
                const Vector3f p = toWorld.MultiplyPoint3(Vector3f(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]));
                const Vector3f n = forNormals.MultiplyVector3(Vector3f(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]));
                positions[v * 3] = p.x, positions[v * 3 + 1] = p.y, positions[v * 3 + 2] = p.z;
                normals[v * 3] = n.x, normals[v * 3 + 1] = n.y, normals[v * 3 + 2] = n.z;
            }
            if (!object.realtimeGI)
            {
                for (int32_t index : indices)
                    if (index >= 0 && uint32_t(index) < count)
                        input.occluders.insert(input.occluders.end(), positions.begin() + index * 3,
                                               positions.begin() + index * 3 + 3);
                continue;
            }
            if ((mesh->GetAvailableChannels() & (1u << kShaderChannelTexCoord1)) == 0 ||
                (mesh->GetAvailableChannels() & (1u << kShaderChannelNormal)) == 0)
                return Fail(at + ": realtimeGI needs a mesh with normals and a second UV set");
            GIPrecomputeRenderer entry;
            entry.system = object.giSystem;
            entry.texelsPerUnit = object.giTexelsPerUnit;
            entry.positions = std::move(positions);
            entry.normals = std::move(normals);
            entry.uv2 = std::move(uv2);
            entry.triangles.assign(indices.begin(), indices.end());
            const std::string identity = scene.path + '\0' + object.name + '\0' + std::to_string(i);
            SpookyHash::Hash128(identity.data(), identity.size(), &entry.instanceHash.hashData.u64[0],
                                &entry.instanceHash.hashData.u64[1]);
            input.renderers.push_back(std::move(entry));
            renderers.push_back(renderer);
        }
        if (renderers.empty())
            return true;
        if (lightmapSettings == nullptr)
            return Fail(where + ": realtimeGI: the build has no lightmap settings");
        // The scene's light probes (its grid) take the GI's bounce too.
        LightProbes* probes = scene.lightProbes.present ? m_SceneLightProbes : nullptr;
        if (probes != nullptr)
            for (const Vector3f& position : probes->GetPositions())
                input.probePositions.insert(input.probePositions.end(), {position.x, position.y, position.z});
        GIPrecomputeResult result;
        std::string error;
        if (!PrecomputeGI(input, result, error))
            return Fail(where + ": realtimeGI: " + error);

        const std::filesystem::path scenePath(scene.path);
        const std::filesystem::path giFolder =
            std::filesystem::path(m_Folder) / scenePath.parent_path() / "GI" / scenePath.stem();
        EnlightenSceneMapping& mapping = lightmapSettings->GetEnlightenSceneMappingForWriting();
        mapping.Clear();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = result.atlasSize;
        atlas.atlasHash = result.atlasHash;
        atlas.firstSystemId = 0;
        mapping.m_SystemAtlases.push_back(atlas);
        for (size_t s = 0; s < result.systems.size(); ++s)
        {
            const GIPrecomputeSystem& system = result.systems[s];
            for (const GIPrecomputeFile& file : system.files)
            {
                const std::filesystem::path path =
                    giFolder / MakeGIDataRelativePath(system.radiosityHash, file.extension.c_str()).c_str();
                std::error_code code;
                std::filesystem::create_directories(path.parent_path(), code);
                if (code || !WriteBytesToFile(path.string(), std::vector<uint8_t>(file.bytes.begin(), file.bytes.end())))
                    return Fail("cannot write the GI file '" + path.string() + "'");
            }
            EnlightenSystemInformation info;
            info.rendererIndex = int32_t(mapping.m_Renderers.size());
            info.rendererSize = int32_t(system.renderers.size());
            info.atlasIndex = 0;
            info.atlasOffsetX = system.atlasX;
            info.atlasOffsetY = system.atlasY;
            info.inputSystemHash = system.inputHash;
            info.radiositySystemHash = system.radiosityHash;
            mapping.m_Systems.push_back(info);
            for (int32_t r : system.renderers)
            {
                const GIPrecomputeRendererPlacement& placement = result.renderers[size_t(r)];
                EnlightenRendererInformation record;
                record.renderer = PPtr<Object>(renderers[size_t(r)]);
                const float* st = placement.scaleOffsetInSystem;
                record.dynamicLightmapSTInSystem = Vector4f(st[0], st[1], st[2], st[3]);
                record.systemId = int32_t(s);
                record.instanceHash = input.renderers[size_t(r)].instanceHash;
                mapping.m_Renderers.push_back(record);
                // The renderer's realtime lightmap: the atlas, and its chart in it.
                const float* a = placement.scaleOffsetInAtlas;
                char fields[256];
                std::snprintf(fields, sizeof(fields),
                              "{\"m_LightmapIndexDynamic\": 0, \"m_LightmapTilingOffsetDynamic\": "
                              "{\"x\": %.9g, \"y\": %.9g, \"z\": %.9g, \"w\": %.9g}}",
                              double(a[0]), double(a[1]), double(a[2]), double(a[3]));
                const EngineComponentFieldReader* reader = FindEngineComponentFieldReader("MeshRenderer");
                if (reader == nullptr)
                    return Fail(where + ": realtimeGI: the MeshRenderer's fields cannot be set");
                ApplySettingsSection(*renderers[size_t(r)], "MeshRenderer", fields, reader->read, nullptr);
                if (!m_SettingsError.empty())
                    return Fail(where + ": realtimeGI: " + m_SettingsError);
                if (renderers[size_t(r)]->GetDynamicLightmapIndex() != 0)
                    return Fail(where + ": realtimeGI: the renderer kept its realtime lightmap index");
            }
        }
        if (result.hasProbeSet && probes != nullptr)
        {
            for (const GIPrecomputeFile& file : result.probeSet.files)
            {
                const std::filesystem::path path =
                    giFolder / MakeGIDataRelativePath(result.probeSet.hash, file.extension.c_str()).c_str();
                std::error_code code;
                std::filesystem::create_directories(path.parent_path(), code);
                if (code || !WriteBytesToFile(path.string(), std::vector<uint8_t>(file.bytes.begin(), file.bytes.end())))
                    return Fail("cannot write the GI file '" + path.string() + "'");
            }
            mapping.m_Probesets.push_back(result.probeSet.hash);
            dynamic_array<ProbeSetIndex> sets(kMemTempAlloc);
            ProbeSetIndex set;
            set.m_Hash = result.probeSet.hash;
            set.m_Offset = 0;
            set.m_Size = probes->GetProbeCount();
            sets.push_back(set);
            if (!probes->SetProbeSets(sets))
                return Fail(where + ": realtimeGI: the light probes refused their probe set");
        }
        mapping.RebuildRendererLookup();
        return true;
    }

    // The scene's light probes from its grid: the cells and hull of the
    // grid, each probe's coefficients baked from the scene's ambient and its
    // baked lights (lightmapping 2, enabled, on active objects); the
    // lightmap settings refer to
    // them. Light colours are made linear and scaled by their intensity,
    // as the ambient colours are.
    bool SceneLightProbes(const SceneDescription& scene, const std::string& where,
                          const std::vector<GameObject*>& created, RenderSettings* renderSettings,
                          LightmapSettings* lightmapSettings)
    {
        const SceneDescription::LightProbeGrid& grid = scene.lightProbes;
        LightProbeGridMesh mesh;
        if (lightmapSettings == nullptr ||
            !BuildLightProbeGrid(Vector3f(grid.origin[0], grid.origin[1], grid.origin[2]),
                                 Vector3f(grid.spacing[0], grid.spacing[1], grid.spacing[2]), grid.counts, mesh))
            return Fail(where + ": lightProbes: the grid cannot be built");
        std::vector<LightProbeBakeLight> lights;
        for (GameObject* gameObject : created)
        {
            Transform* transform = gameObject->QueryTransform();
            // Inactive objects (or below an inactive parent) bake nothing.
            bool active = true;
            for (Transform* at = transform; at != nullptr && active; at = at->GetParent())
                active = at->GetGameObjectPtr() == nullptr || at->GetGameObjectPtr()->IsSelfActive();
            for (int c = 0; c < gameObject->GetComponentCount() && active; ++c)
            {
                Light* light = ObjectCast<Light>(gameObject->GetComponentAtIndex(c));
                if (light == nullptr || transform == nullptr || !light->GetEnabled())
                    continue;
                const SharedLightData& data = light->GetData();
                if (data.m_Lightmapping != 2)
                    continue;
                LightProbeBakeLight baked;
                baked.type = data.m_Type;
                baked.position = transform->GetPosition();
                baked.direction = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
                baked.color = ColorRGBAf(LightGammaToLinear(data.m_Color.r) * data.m_Intensity,
                                         LightGammaToLinear(data.m_Color.g) * data.m_Intensity,
                                         LightGammaToLinear(data.m_Color.b) * data.m_Intensity, 1.0f);
                baked.range = data.m_Range;
                baked.spotAngle = data.m_SpotAngle;
                lights.push_back(baked);
            }
        }
        SphericalHarmonicsL2 ambient;
        ambient.SetZero();
        if (renderSettings != nullptr)
            ambient = ComputeRenderingAmbientProbe(renderSettings->GetLighting());
        const std::vector<SphericalHarmonicsL2> baked = BakeLightProbeCoefficients(mesh.positions, lights, ambient);

        auto* probes = static_cast<LightProbes*>(Produce(TypeOf<LightProbes>()));
        if (probes == nullptr)
            return Fail(where + ": lightProbes: this build has no LightProbes");
        probes->SetName((std::filesystem::path(scene.path).stem().string() + " Light Probes").c_str());
        auto toArray = [](const auto& items) {
            dynamic_array<typename std::decay_t<decltype(items)>::value_type> out(kMemTempAlloc);
            out.assign(items.data(), items.data() + items.size());
            return out;
        };
        const auto positions = toArray(mesh.positions);
        const auto rays = toArray(mesh.hullRays);
        const auto cells = toArray(mesh.cells);
        const auto coefficients = toArray(baked);
        const dynamic_array<LightProbeOcclusion> noOcclusion(kMemTempAlloc);
        if (!probes->SetProbes(positions, cells, coefficients, noOcclusion, &rays))
            return Fail(where + ": lightProbes: the grid's probes do not hold together");
        lightmapSettings->m_LightProbes = probes;
        m_SceneLightProbes = probes;
        return true;
    }

    // One object for every entry of the engine's built-in resource table
    // whose class this build has, at the entry's local identifier and with
    // its name. Behaviours are left out: they need a script to be written.
    PendingFile BuiltinResources()
    {
        PendingFile file{"dorod default resources", {}};
        BuiltinResourceManager table;
        table.InitializeResources();
        std::vector<BuiltinResourceEntry> entries(table.GetEntries().begin(), table.GetEntries().end());
        std::sort(entries.begin(), entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
            return a.localIdentifier < b.localIdentifier;
        });
        for (const BuiltinResourceEntry& entry : entries)
        {
            if (entry.type != nullptr && entry.type->IsDerivedFrom(TypeOf<MonoBehaviour>()))
            {
                if (std::strcmp(entry.name, kGameSkinResourceName) == 0 && !AddGameSkin(file, entry))
                    return file;
                continue;
            }
            if (!CanProduce(entry.type))
                continue;
            if (IsGameSkinImage(entry.name) && entry.type == TypeOf<Texture2D>())
            {
                if (Texture2D* image = GameSkinImage(entry.name))
                    AddObject(file, image, entry.localIdentifier);
                continue;
            }
            if (entry.type == TypeOf<Shader>())
            {
                const bool fontShader = std::strcmp(entry.name, "Font.shader") == 0;
                if (BuiltinShader* shader = FindBuiltinShader(fontShader ? kBuiltinFontShader : entry.name))
                {
                    AddObject(file, shader->object, entry.localIdentifier, shader->source->bytes);
                    continue;
                }
            }
            if (std::strcmp(entry.name, "Arial.ttf") == 0)
            {
                if (!MakeBuiltinFont())
                    return file;
                Object* part = entry.type == TypeOf<TextRendering::Font>() ? static_cast<Object*>(m_BuiltinFont.font)
                               : entry.type == TypeOf<Material>()           ? static_cast<Object*>(m_BuiltinFont.material)
                                                                            : static_cast<Object*>(m_BuiltinFont.texture);
                AddObject(file, part, entry.localIdentifier);
                continue;
            }
            Object* object = MakeSplashLogoResource(entry);
            if (object == nullptr)
                object = MakeLightVolumeResource(entry);
            if (object == nullptr)
                object = MakeSpotCookieResource(entry);
            if (object == nullptr)
                object = Produce(entry.type);
            if (object == nullptr)
                continue;
            object->SetName(entry.name);
            AddObject(file, object, entry.localIdentifier);
        }
        return file;
    }

    // The built-in "Arial.ttf" (its font, texture and material), made once:
    // by the built-in resources or by the first reference to it.
    bool MakeBuiltinFont()
    {
        if (m_BuiltinFont.font != nullptr)
            return true;
        FontDescription arial;
        arial.name = "Arial.ttf";
        arial.file = DOROD_BUILTIN_FONT_FILE;
        if (!MakeFontObjects(arial, "built-in font", m_BuiltinFont, "Arial"))
            return false;
        m_BuiltinFont.texture->SetName("Arial.ttf");
        m_BuiltinFont.material->SetName("Arial.ttf");
        return true;
    }

    // The skin's background image of that name, made once.
    Texture2D* GameSkinImage(const char* name)
    {
        auto found = m_GameSkinImages.find(name);
        if (found != m_GameSkinImages.end())
            return found->second;
        auto* texture = static_cast<Texture2D*>(Produce(TypeOf<Texture2D>()));
        if (texture != nullptr)
        {
            FillGameSkinImage(name, *texture);
            texture->SetName(name);
        }
        m_GameSkinImages[name] = texture;
        return texture;
    }

    // The built-in skin, when the scripting runtime runs (without it the
    // entry is left out, as other behaviours are).
    bool AddGameSkin(PendingFile& file, const BuiltinResourceEntry& entry)
    {
        if (!vo::IsInitialized())
            return true;
        // The skin's constructor and its styles' records go through the
        // object and GUI natives, which the builder otherwise leaves out.
        RegisterInternalCalls_ScriptingObjects();
        RegisterInternalCalls_IMGUI();
        auto* behaviour = static_cast<MonoBehaviour*>(Produce(TypeOf<MonoBehaviour>()));
        if (m_GameSkinScript == nullptr || behaviour == nullptr)
            return Fail("the built-in skin's objects cannot be made");
        behaviour->Reset();
        std::string error;
        if (!FillGameSkin(*behaviour,
                          [this](const char* image) {
                              Texture2D* texture = GameSkinImage(image);
                              return texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
                          },
                          error))
            return Fail("the built-in skin: " + error);
        behaviour->SetScriptReference(PPtr<MonoScript>(m_GameSkinScript));
        behaviour->SetName(entry.name);
        AddObject(file, behaviour, entry.localIdentifier);
        return true;
    }

    // The deferred path's light and probe volumes: "icosahedron.fbx",
    // "icosphere.fbx", "pyramid.fbx" and "Cube.fbx" with their geometry.
    // Null for other entries.
    Object* MakeLightVolumeResource(const BuiltinResourceEntry& entry)
    {
        LightVolumeGeometry geometry;
        if (entry.type != TypeOf<Mesh>() || !BuildLightVolumeGeometry(entry.name, geometry))
            return nullptr;
        auto* mesh = static_cast<Mesh*>(Produce(TypeOf<Mesh>()));
        if (mesh == nullptr)
            return nullptr;
        mesh->SetVertices(geometry.positions.data(), static_cast<uint32_t>(geometry.positions.size()));
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(0, geometry.indices.data(), static_cast<uint32_t>(geometry.indices.size()),
                         kPrimitiveTriangles, true);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The default spot cookie "Soft.psd": a soft disc of kSpotCookieSize
    // square texels, white in every channel and fading to 0 at its rim; a
    // texel whose centre lies r from the middle (in units of the side) holds
    // 255 s^2 (3 - 2 s) with s = clamp(1 - 2 r, 0, 1), rounded. Clamped and
    // bilinear, without mipmaps, so outside the disc a spot gives no light.
    // Null for other entries.
    Object* MakeSpotCookieResource(const BuiltinResourceEntry& entry)
    {
        if (entry.type != TypeOf<Texture2D>() || std::strcmp(entry.name, "Soft.psd") != 0)
            return nullptr;
        constexpr int kSpotCookieSize = 32;
        auto* texture = static_cast<Texture2D*>(Produce(TypeOf<Texture2D>()));
        if (texture == nullptr || !texture->InitTexture(kSpotCookieSize, kSpotCookieSize, kTexFormatRGBA32, 0))
            return texture;
        TextureImageData* data = texture->GetImageDataForWriting();
        if (data == nullptr || !data->HasPixels())
            return texture;
        uint8_t* pixels = data->GetImageData();
        for (int y = 0; y < kSpotCookieSize; ++y)
            for (int x = 0; x < kSpotCookieSize; ++x)
            {
                const double dx = (x + 0.5) / kSpotCookieSize - 0.5;
                const double dy = (y + 0.5) / kSpotCookieSize - 0.5;
                const double s = std::clamp(1.0 - 2.0 * std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                const auto value = static_cast<uint8_t>(std::lround(255.0 * s * s * (3.0 - 2.0 * s)));
                std::memset(pixels + (static_cast<size_t>(y) * kSpotCookieSize + x) * 4, value, 4);
            }
        texture->SetFilterMode(1);
        texture->SetWrapMode(1);
        return texture;
    }

    // The engine logo of the splash screen, "DorodSplash-cube.png": the
    // texture from the project's image and the sprite over all of it. Null
    // for other entries, and when the image cannot be read (the entry is then
    // written empty, and the splash shows no engine logo).
    Object* MakeSplashLogoResource(const BuiltinResourceEntry& entry)
    {
        if (std::strcmp(entry.name, "DorodSplash-cube.png") != 0)
            return nullptr;
        if (entry.type == TypeOf<Texture2D>())
        {
            PngImage image;
            std::string error;
            if (!ReadPngImage(std::string(DOROD_BUILTIN_IMAGE_FOLDER) + "/DorodSplash-cube.png", image, error))
                return nullptr;
            auto* texture = static_cast<Texture2D*>(Produce(TypeOf<Texture2D>()));
            if (texture == nullptr || !texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0))
                return texture;
            TextureImageData* data = texture->GetImageDataForWriting();
            if (data == nullptr || !data->HasPixels())
                return texture;
            ImageReference(image.width, image.height, image.width * 4, kTexFormatRGBA32, data->GetImageData())
                .BlitImage(ImageReference(image.width, image.height, image.width * 4, kTexFormatRGBA32,
                                          image.rgba.data()),
                           kBlitCopy);
            m_SplashLogoTexture = texture;
            return texture;
        }
        if (entry.type == TypeOf<Sprite>() && m_SplashLogoTexture != nullptr)
        {
            auto* sprite = static_cast<Sprite*>(Produce(TypeOf<Sprite>()));
            if (sprite == nullptr)
                return nullptr;
            const Rectf rect(0.0f, 0.0f, float(m_SplashLogoTexture->GetDataWidth()),
                             float(m_SplashLogoTexture->GetDataHeight()));
            sprite->Initialize(m_SplashLogoTexture, rect, Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                               Vector4f(0, 0, 0, 0), false, 100.0f, -1.0f);
            return sprite;
        }
        return nullptr;
    }

    bool WriteFile(PendingFile& file)
    {
        m_Placement.BeginFile(file.name);
        SerializedFileDescription d;
        d.version = kFileVersion;
        d.versionString = kEngineVersion;
        d.enableTypeTree = m_Description.typeTrees;
        // A type entry per class, and for script components per script: their
        // stored layout is the script's.
        std::map<std::pair<int32_t, InstanceID>, uint32_t> typeIndexByClass;
        std::sort(file.items.begin(), file.items.end(),
                  [](const FileItem& a, const FileItem& b) { return a.pathID < b.pathID; });
        for (FileItem& item : file.items)
        {
            const int32_t classID = item.object->GetType()->classID;
            InstanceID scriptID = kInstanceIDNone;
            if (item.object->Is<MonoBehaviour>())
                scriptID = static_cast<MonoBehaviour*>(item.object)->GetScriptInstanceID();
            auto found = typeIndexByClass.find({classID, scriptID});
            if (found == typeIndexByClass.end())
            {
                TypeEntry type;
                type.classID = classID;
                if (scriptID != kInstanceIDNone)
                {
                    LocalSerializedObjectIdentifier identifier;
                    m_Placement.InstanceIDToLocalIdentifier(scriptID, identifier);
                    type.scriptTypeIndex = static_cast<int16_t>(d.scriptTypes.size());
                    d.scriptTypes.push_back(
                        ScriptTypeEntry{identifier.localSerializedFileIndex, identifier.localIdentifierInFile});
                }
                if (d.enableTypeTree)
                    type.tree = StoredTree(*item.object, d.version);
                found = typeIndexByClass.emplace(std::make_pair(classID, scriptID), static_cast<uint32_t>(d.types.size()))
                            .first;
                d.types.push_back(std::move(type));
            }
            ObjectEntry entry;
            entry.pathID = item.pathID;
            entry.typeID = found->second;
            entry.payload = item.payload.empty() ? StreamedPayload(*item.object, kReadWriteFromSerializedFile)
                                                 : std::move(item.payload);
            d.objects.push_back(std::move(entry));
        }
        if (!m_Placement.GetUnplaced().empty())
            return Fail("'" + file.name + "': an object references an object (instance ID " +
                        std::to_string(m_Placement.GetUnplaced().front()) + ") that no written file holds");
        for (const std::string& external : m_Placement.GetExternals())
        {
            ExternalEntry entry;
            // The built-in resource files are referenced by the logical paths
            // the player maps to them (SetupBuiltinResourcePaths).
            if (external == "dorod default resources")
                entry.pathName = "library/dorod default resources";
            else if (external == "Resources/dorod_builtin_extra")
                entry.pathName = "resources/dorod_builtin_extra";
            else
                entry.pathName = external;
            d.externals.push_back(entry);
        }
        const std::string path = m_Folder + "/" + file.name;
        if (!WriteBytesToFile(path, WriteSerializedFile(d)))
            return Fail("cannot write '" + path + "'");
        return true;
    }

    bool WriteBootConfig()
    {
        std::string text;
        for (const auto& [key, value] : m_Description.bootConfig)
            text += key + "=" + value + "\n";
        const std::string path = m_Folder + "/boot.config";
        if (!WriteBytesToFile(path, std::vector<uint8_t>(text.begin(), text.end())))
            return Fail("cannot write '" + path + "'");
        return true;
    }

    // The application folder's "Info.plist" (the parent of a folder named
    // "Data", the bundle's layout; nothing for a folder of another name): the
    // bundle's identifier and version from the player settings'
    // bundleIdentifier and bundleVersion (the version as both the short and
    // the build version), each only where given; the interface orientations
    // the game allows (its fixed orientation, or the auto-rotation's allowed
    // ones; the player settings' defaults where not given) and the launch
    // storyboard's name where given. Then the launch images beside it.
    bool WriteInfoPlist()
    {
        const std::filesystem::path folder(m_Folder);
        if (folder.filename() != "Data")
            return true;
        std::string identifier, version, storyboard;
        bool hasStoryboard = false;
        int orientation = 4;
        bool allowed[4] = {true, true, true, true};
        for (const SettingValue& value : m_Description.playerSettings)
        {
            if (value.key == "bundleIdentifier")
                identifier = value.stringValue;
            else if (value.key == "bundleVersion")
                version = value.stringValue;
            else if (value.key == "launchStoryboardName")
            {
                storyboard = value.stringValue;
                hasStoryboard = true;
            }
            else if (value.key == "defaultScreenOrientation")
                orientation = static_cast<int>(value.intValue);
            else if (value.key == "allowedAutorotateToPortrait")
                allowed[0] = value.boolValue;
            else if (value.key == "allowedAutorotateToPortraitUpsideDown")
                allowed[1] = value.boolValue;
            else if (value.key == "allowedAutorotateToLandscapeRight")
                allowed[2] = value.boolValue;
            else if (value.key == "allowedAutorotateToLandscapeLeft")
                allowed[3] = value.boolValue;
        }
        // The player settings' order: portrait, upside down, landscape right,
        // landscape left.
        static const char* const kOrientationNames[4] = {
            "UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
            "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
        bool supported[4] = {false, false, false, false};
        for (int i = 0; i < 4; ++i)
            supported[i] = orientation == 4 ? allowed[i] : orientation == i;

        plist_t root = plist_new_dict();
        if (!identifier.empty())
            plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(identifier.c_str()));
        if (!version.empty())
        {
            plist_dict_set_item(root, "CFBundleShortVersionString", plist_new_string(version.c_str()));
            plist_dict_set_item(root, "CFBundleVersion", plist_new_string(version.c_str()));
        }
        plist_t orientations = plist_new_array();
        for (int i = 0; i < 4; ++i)
        {
            if (supported[i])
                plist_array_append_item(orientations, plist_new_string(kOrientationNames[i]));
        }
        plist_dict_set_item(root, "UISupportedInterfaceOrientations", orientations);
        if (hasStoryboard)
            plist_dict_set_item(root, "UILaunchStoryboardName", plist_new_string(storyboard.c_str()));
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        plist_free(root);
        const std::vector<uint8_t> bytes(xml, xml + (xml != nullptr ? length : 0));
        plist_to_xml_free(xml);
        const std::string path = (folder.parent_path() / "Info.plist").string();
        if (bytes.empty() || !WriteBytesToFile(path, bytes))
            return Fail("cannot write '" + path + "'");
        return WriteLaunchImages(folder.parent_path(), supported[0] || supported[1], supported[2] || supported[3]);
    }

    // The project's launch image (Tools/make_launch_image.py) under each name
    // the shell's launch screen looks for in the application folder: the
    // phone sizes and the pad, with no orientation part and with the part of
    // each orientation kind the game supports.
    bool WriteLaunchImages(const std::filesystem::path& bundle, bool portrait, bool landscape)
    {
        const std::string source = std::string(DOROD_BUILTIN_IMAGE_FOLDER) + "/LaunchImage.png";
        std::vector<uint8_t> bytes;
        {
            std::ifstream in(source, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        PngImage image;
        std::string error;
        if (bytes.empty() || !ParsePngImage(bytes, image, error))
            return Fail("cannot read the launch image '" + source + "'" + (error.empty() ? "" : ": " + error));
        std::vector<std::string> suffixes{""};
        if (portrait)
            suffixes.push_back("-Portrait");
        if (landscape)
            suffixes.push_back("-Landscape");
        static const char* const kNames[] = {
            "LaunchImage%s", "LaunchImage%s@2x", "LaunchImage-700%s@2x", "LaunchImage-700%s-568h@2x",
            "LaunchImage-800%s-667h@2x", "LaunchImage-800%s-736h@3x", "LaunchImage-1100%s-2436h@3x",
            "LaunchImage-700%s~ipad", "LaunchImage-700%s@2x~ipad"};
        for (const std::string& suffix : suffixes)
        {
            for (const char* name : kNames)
            {
                char file[96];
                std::snprintf(file, sizeof(file), name, suffix.c_str());
                const std::string path = (bundle / (std::string(file) + ".png")).string();
                if (!WriteBytesToFile(path, bytes))
                    return Fail("cannot write '" + path + "'");
            }
        }
        return true;
    }

    // "audiobanks.txt" for the audio middleware's stand-in, one line a bus:
    // bank, bus path and its effects, tab separated (a bank without buses a
    // line of its name). Nothing without banks.
    bool WriteAudioBanks()
    {
        if (m_Description.audioBanks.empty())
            return true;
        std::string text;
        for (const AudioBankDescription& bank : m_Description.audioBanks)
        {
            if (bank.buses.empty())
                text += bank.name + "\n";
            for (const AudioBusDescription& bus : bank.buses)
            {
                text += bank.name + "\t" + bus.path;
                for (const std::string& effect : bus.effects)
                    text += "\t" + effect;
                text += "\n";
            }
        }
        const std::string path = m_Folder + "/audiobanks.txt";
        if (!WriteBytesToFile(path, std::vector<uint8_t>(text.begin(), text.end())))
            return Fail("cannot write '" + path + "'");
        return true;
    }

    // The "audio" key's bank files under "Raw", with their samples' bytes.
    bool WriteAudioBankFiles()
    {
        if (m_Description.audio.empty())
            return true;
        const std::string raw = m_Folder + "/Raw";
        std::error_code error;
        std::filesystem::create_directories(raw, error);
        for (const AudioBankFileDescription& bank : m_Description.audio)
        {
            audiostudio::BankData data = bank.data;
            for (const std::string& file : bank.sampleFiles)
            {
                const std::string source = m_Description.baseFolder.empty() ? file : m_Description.baseFolder + "/" + file;
                std::ifstream in(source, std::ios::binary);
                if (!in)
                    return Fail("cannot read the sample '" + source + "' of the bank '" + bank.file + "'");
                audiostudio::SampleSource sample;
                sample.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                const bool ogg = file.size() >= 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
                sample.format = ogg ? audiostudio::kSampleFormatOgg : audiostudio::kSampleFormatWav;
                data.samples.push_back(std::move(sample));
            }
            const std::vector<uint8_t> bytes = audiostudio::WriteBankData(data);
            // What the player will refuse is refused here.
            audiostudio::BankData check;
            std::string why;
            if (!audiostudio::ReadBankData(bytes.data(), bytes.size(), check, why))
                return Fail("the bank '" + bank.file + "' is not valid: " + why);
            const std::string path = raw + "/" + bank.file;
            if (!WriteBytesToFile(path, bytes))
                return Fail("cannot write '" + path + "'");
        }
        return true;
    }

    const GameDescription& m_Description;
    std::string m_Folder;
    std::string& m_Error;
    std::string m_SettingsError;
    PlacementManager m_Placement;
    PersistentManager* m_Previous = nullptr;
    InstanceID m_NextID = kFirstBuilderID;
    std::vector<Object*> m_Unregistered;
    std::vector<GameObject*> m_LiveRoots;
    TagManager* m_Tags = nullptr;
    ResourceManager* m_ResourceTable = nullptr;
    // The script assets' behaviours in the description's order.
    std::vector<MonoBehaviour*> m_ScriptAssetObjects;
    // A prefab made and waiting for its field values.
    struct PrefabState
    {
        std::string where;
        std::vector<GameObject*> created;
        std::map<std::string, GameObject*> byName;
        std::vector<PendingScriptFields> scriptFields;
    };
    std::vector<PrefabState> m_PrefabStates;
    // What a prefab's root or a script asset needs loaded with it.
    std::map<Object*, std::vector<Object*>> m_Dependencies;
    // The scripts of the scenes' script components, by class.
    std::map<ScriptComponentDescription, MonoScript*> m_Scripts;
    // The first scene's sprites and materials by name, and the built-in
    // sprite material.
    std::map<std::string, Sprite*> m_Sprites;
    std::map<std::string, InstanceID> m_Materials;
    // The first scene's shared assets by name, and the built-in sprite
    // material, for references by name.
    std::map<std::string, std::vector<Object*>> m_Assets;
    InstanceID m_DefaultSpriteMaterial = kInstanceIDNone;
    // The assets that the scripts of the scene being built refer to.
    std::vector<Object*> m_ScenePreloads;
    // The light probes of the scene being built, added to its shared
    // assets once they exist.
    LightProbes* m_SceneLightProbes = nullptr;
    // The built-in "Arial.ttf": a dynamic font over the system's DejaVu Sans
    // under the name "Arial".
    FontObjects m_BuiltinFont;
    static constexpr const char* kBuiltinFontShader = "GUI/Text";
    std::vector<BuiltinShader> m_Shaders;
    std::vector<uint8_t> m_TextureResource;
    std::vector<uint8_t> m_AudioResource;
    // The splash logo's texture, for its sprite in the same file.
    Texture2D* m_SplashLogoTexture = nullptr;
    // The built-in skin's script (in "globalgamemanagers.assets") and
    // background images by name.
    MonoScript* m_GameSkinScript = nullptr;
    std::map<std::string, Texture2D*> m_GameSkinImages;
};
} // namespace

namespace
{
// The builder's own mono manager, kept for the process.
InstanceID s_BuilderMonoManager = kInstanceIDNone;

// Puts the builder's mono manager in place and has it open the assemblies
// again when another one (a loaded one, or none) took its place.
bool InstallBuilderMonoManager()
{
    auto* manager = static_cast<MonoManager*>(FindObjectInRegistry(s_BuilderMonoManager));
    if (manager == nullptr)
    {
        manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        if (manager == nullptr)
            return false;
        for (const std::string& name : CompiledAssemblyNames())
            manager->m_AssemblyNames.push_back(core::string(name.c_str()));
        s_BuilderMonoManager = manager->GetInstanceID();
    }
    else if (GetGameManager(kMonoManager) == manager)
        return true;
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    return true;
}
bool s_BuilderScriptingStarted = false;
} // namespace

bool StartBuilderScripting()
{
    static const bool s_Started = [] {
        if (!vo::IsInitialized() && !InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
            return false;
        RegisterManagedAssemblies();
        // Style fields (the built-in skin's) cross the field transfers
        // through the GUI module's own style record.
        InstallGUIStyleSerialization();
        // The UI's layout components make their paddings (rect offsets) and
        // read their parents as they are made: the value and transform
        // natives, plain and without game code, are the builder's too.
        RegisterInternalCalls_MathBindings();
        RegisterInternalCalls_Transform();
        // The input field makes its event record (the GUI natives) as it is
        // made.
        RegisterInternalCalls_IMGUI();
        SetScriptingExceptionsFatal(false);
        s_BuilderScriptingStarted = true;
        return true;
    }();
    return s_Started && InstallBuilderMonoManager();
}

bool BuildDataFolder(const GameDescription& description, const std::string& folder, std::string& error)
{
    error.clear();
    if (s_BuilderScriptingStarted && !InstallBuilderMonoManager())
    {
        error = "the builder's mono manager cannot be created";
        return false;
    }
    Builder builder(description, folder, error);
    return builder.Run();
}
} // namespace databuilder
