// The builder's Data folder read back with the engine's own readers: every
// file opens, the global managers load into their slots with the described
// values (through both the streamed and the tolerant reader), PreloadData is
// object 1 of the assets files, the scene files hold the described objects
// and hierarchy, the built-in resources answer by name and class, and the
// tool's exit status and messages.
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"

#include "Classes/Dorod/DorodBundleInfo.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Tools/DataBuilder/AnimationClipAssets.h"
#include "Tools/DataBuilder/AnimatorControllerAssets.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Tools/DataBuilder/AvatarAssets.h"
#include "Tools/DataBuilder/AudioMixerAssets.h"
#include <Eigen/Geometry>
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/Animus/BlendTree.h"
#include "Tools/DataBuilder/GameDescription.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/Crc32.h"
#include "Tools/DataBuilder/PngTestFiles.h"
#include "Tools/DataBuilder/PngImage.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Managed/Game/Levels/CurveBeatSound.h"
#include "Managed/Game/Levels/RepeatingSlide.h"
#include "Managed/Game/Levels/WaveSequence.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tools/DataBuilder/GameSkinAssets.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Managed/Game/GameScripts.h"
#include "Runtime/Utilities/BootOptions.h"

#include "Runtime/GI/Light.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Runtime/Utilities/Crc32.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace databuilder;
using databuilder_testing::EncodeTestPng;
using databuilder_testing::WriteTestFile;

namespace
{
const char kDescription[] = R"({
    "playerSettings": {"productName": "Builder Test", "companyName": "Dorod", "defaultScreenWidth": 320,
                       "defaultScreenHeight": 480, "bundleVersion": "2.5", "runInBackground": true},
    "time": {"fixedDeltaTime": 0.025, "maximumDeltaTime": 0.2},
    "audioSettings": {"m_Volume": 0.75, "m_DSPBufferSize": 512, "m_DisableAudio": true},
    "connectSettings": {"m_TestMode": true, "m_TestConfigUrl": "http://127.0.0.1:8/config", "m_TestInitMode": 2,
                        "DorodAdsSettings": {"m_Enabled": true}},
    "networkSettings": {"m_DebugLevel": 1, "m_Sendrate": 30},
    "graphicsSettings": {"m_TransparencySortMode": 2, "m_TransparencySortAxis": {"x": 0, "y": 1, "z": 0},
                         "m_LightsUseLinearIntensity": true, "m_Deferred": {"m_Mode": 0}},
    "qualitySettings": {"m_CurrentQuality": 1, "m_QualitySettings": [
        {"name": "Phone", "pixelLightCount": 1, "antiAliasing": 3, "vSyncCount": 1},
        {"name": "Tablet", "pixelLightCount": 2, "lodBias": 1.5}]},
    "bootConfig": {"gfx-enable-gfx-jobs": "0", "wait-for-native-debugger": false},
    "graphicsAPIs": ["Metal", "OpenGLES3", "OpenGLES2"],
    "audioBanks": [{"name": "Master", "buses": [{"path": "bus:/", "effects": ["Room", "Echo"]}, {"path": "bus:/sfx"}]},
                   {"name": "Music"}],
    "physics2DSettings": {"m_Gravity": {"x": 0.5, "y": -2}, "m_VelocityIterations": 6, "m_ChangeStopsCallbacks": true,
                          "m_LayerCollisionMatrix": [4294967294, 4294967295]},
    "physicsSettings": {"m_Gravity": {"x": 0, "y": -3, "z": 0.5}, "m_DefaultContactOffset": 0.02,
                        "m_AutoSyncTransforms": false},
    "scenes": [
        {"path": "Assets/Scenes/Boot.dorod", "objects": [
            {"name": "Director", "dontDestroyOnLoad": true},
            {"name": "Audio", "position": [1, 2, 3]},
            {"name": "Music", "parent": "Audio", "position": [0, 1, 0], "scale": [2, 2, 2]},
            {"name": "Jingle", "parent": "Music", "eulerAngles": [0, 0, 90], "active": false, "layer": 5}
        ]},
        {"path": "Assets/Scenes/Level.dorod", "objects": [
            {"name": "Ship", "position": [0, -4, 0], "components": ["Camera"]}
        ]}
    ]
})";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Folders are made and removed in the test's own process: a shell for each
// costs more than many a case's own work under the sanitizers.
bool MakeTestFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error;
}
void RemoveTestPaths(std::initializer_list<std::string> paths)
{
    for (const std::string& path : paths)
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
}

class DataFolderBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        // Script components of compiled-in classes are written with their
        // fields, as the tool writes them.
        ASSERT_TRUE(StartBuilderScripting());
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        m_Previous = GetPersistentManagerPtr();
        m_Folder = testing::TempDir() + "databuilder_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it)
            DestroyObjectByInstanceID(*it);
        if (GetPersistentManagerPtr() != m_Previous)
        {
            // The assets that the scenes' references loaded go with the
            // test's persistent manager, whose instance IDs the next one
            // hands out again.
            dynamic_array<Object*> remaining(kMemTempAlloc);
            FindObjectsOfTypeInRegistry(TypeOf<Object>(), remaining, false);
            for (Object* object : remaining)
                if (object->IsPersistent() && !object->Is<GameManager>())
                    DestroySingleObject(object);
            CleanupPersistentManager();
            SetPersistentManager(m_Previous);
        }
        RemoveTestPaths({m_Folder});
    }

    void Build(const std::string& text, bool typeTrees = false)
    {
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        d.typeTrees = typeTrees;
        ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
        // The builder puts the caller's manager back.
        ASSERT_EQ(GetPersistentManagerPtr(), m_Previous);
        CreatePersistentManager();
        m_Manager = GetPersistentManager();
    }

    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

    Object* Load(const std::string& name, int64_t pathID)
    {
        const InstanceID id = m_Manager->GetInstanceIDFromPath(Path(name).c_str(), pathID);
        Object* object = ResolveInstanceID(id);
        if (object != nullptr)
            m_Loaded.push_back(id);
        return object;
    }

    // The game objects of a scene file by name, every object of the file
    // loaded.
    std::map<std::string, GameObject*> LoadScene(const std::string& name)
    {
        // The whole file as one batch, as a scene is read: the references
        // between its objects resolve within the batch.
        std::vector<int64_t> ids;
        std::vector<const TypeRecord*> types;
        m_Manager->GetLoadableObjectIDsAndTypes(Path(name).c_str(), ids, types);
        // (true on failure)
        EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path(name).c_str()));
        std::map<std::string, GameObject*> objects;
        for (int64_t pathID : ids)
        {
            Object* object = Load(name, pathID);
            if (GameObject* gameObject = ObjectCast<GameObject>(object))
                objects[gameObject->GetName()] = gameObject;
        }
        return objects;
    }

    // The built folder's global managers, loaded as the player loads them
    // (the files name each other as its data folder holds them) and
    // destroyed with the test's objects.
    void LoadBuiltGlobalManagers()
    {
        const char* const assets = "globalgamemanagers.assets";
        m_Manager->SetPathRemap(assets, Path(assets).c_str());
        const std::string managers = Path("globalgamemanagers");
        ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
        ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), assets, kAllGlobalGameManagersMask), "");
        for (int index = 0; index < kGlobalManagerCount; ++index)
            if (GameManager* manager = GetGameManager(index))
                m_Loaded.push_back(manager->GetInstanceID());
    }

    // The player's script-component hooks for a scope.
    struct ScriptComponentHooks
    {
        ScriptComponentHooks() { InstallScriptComponentHooks(); }
        ~ScriptComponentHooks() { RemoveScriptComponentHooks(); }
    };

    PersistentManager* m_Previous = nullptr;
    PathNamePersistentManager* m_Manager = nullptr;
    std::string m_Folder;
    std::vector<InstanceID> m_Loaded;
};

TEST_F(DataFolderBuilderTest, SettingsSectionsRefuseFieldsTheClassDoesNotSerialize)
{
    struct Case
    {
        const char* section;
        const char* expected;
    };
    const Case cases[] = {
        {R"("qualitySettings": {"m_CurrentQualty": 1})",
         "qualitySettings.m_CurrentQualty: no serialized field of that name in QualitySettings"},
        {R"("qualitySettings": {"m_CurrentQuality": "high"})",
         "qualitySettings.m_CurrentQuality: expected a value of type int"},
        {R"("audioSettings": {"m_DisableAudio": 1})", "audioSettings.m_DisableAudio: expected a value of type bool"},
        {R"("graphicsSettings": {"m_LightsUseLinearIntensity": 1})",
         "graphicsSettings.m_LightsUseLinearIntensity: expected a value of type bool"},
        {R"("graphicsSettings": {"m_TierSettings_Tier1": []})",
         "graphicsSettings.m_TierSettings_Tier1: expected a value of type TierGraphicsSettings"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        const std::string text = std::string("{") + c.section +
                                 R"(, "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": []}]})";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(GetPersistentManagerPtr(), m_Previous);
    }
    GameDescription d;
    std::string error;
    EXPECT_FALSE(ParseGameDescription(R"({"qualitySettings": 3, "scenes": [{"path": "Assets/Scenes/A.dorod"}]})",
                                      "test.json", d, error));
    EXPECT_NE(error.find("qualitySettings: expected an object"), std::string::npos) << error;
    // A scene's render settings: their references name the shared assets.
    const Case scenes[] = {
        {R"({"m_Fogg": true})", "scene 'Assets/Scenes/A.dorod' (build index 0): renderSettings.m_Fogg: "
                                "no serialized field of that name in RenderSettings"},
        {R"({"m_SkyboxMaterial": "Sky"})", "scene 'Assets/Scenes/A.dorod' (build index 0): "
                                           "renderSettings.m_SkyboxMaterial: no Material of the description is named 'Sky'"},
    };
    for (const Case& c : scenes)
    {
        SCOPED_TRACE(c.section);
        GameDescription scene;
        const std::string text =
            std::string(R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "renderSettings": )") + c.section + "}]}";
        ASSERT_TRUE(ParseGameDescription(text, "test.json", scene, error)) << error;
        EXPECT_FALSE(BuildDataFolder(scene, m_Folder, error));
        EXPECT_EQ(error, c.expected);
    }
}

// A scene's probe grid: the asset in the scene's shared assets, referred to
// by its lightmap settings, holds the grid's probes, cells and rays, and
// coefficients baked from the flat ambient and the baked light only (the
// realtime light, however bright, and a baked one below an inactive parent
// add nothing); the renderers keep their probe usage.
TEST_F(DataFolderBuilderTest, SceneLightProbesFromAGrid)
{
    Build(R"({"meshes": [{"name": "Ball", "primitive": "sphere"}],
        "scenes": [{"path": "Assets/Scenes/A.dorod"},
                   {"path": "Assets/Scenes/B.dorod",
                    "renderSettings": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
                    "lightProbes": {"origin": [0, 0, 0], "spacing": [2, 1, 1], "counts": [3, 2, 2]},
                    "objects": [
            {"name": "Ball", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Ball"}},
                                            {"class": "MeshRenderer", "fields": {"m_LightProbeUsage": 0}}]},
            {"name": "Baked", "position": [-1, 0, 0], "components": [{"class": "Light", "fields": {
                "m_Type": 2, "m_Color": {"r": 1, "g": 0, "b": 0, "a": 1}, "m_Range": 2, "m_Lightmapping": 2}}]},
            {"name": "Realtime", "position": [4, 1, 1], "components": [{"class": "Light", "fields": {
                "m_Type": 2, "m_Color": {"r": 0, "g": 1, "b": 0, "a": 1}, "m_Intensity": 8, "m_Range": 10}}]},
            {"name": "Off", "active": false},
            {"name": "Inactive", "parent": "Off", "position": [4.5, 0, 0], "components": [{"class": "Light", "fields": {
                "m_Type": 2, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_Range": 2, "m_Lightmapping": 2}}]}]}]})");
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    m_Manager->SetPathRemap("sharedassets1.assets", Path("sharedassets1.assets").c_str());
    std::map<std::string, GameObject*> objects = LoadScene("level1");
    ASSERT_EQ(objects.count("Ball"), 1u);
    auto* renderer = objects["Ball"]->QueryComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 0);
    std::vector<int64_t> ids;
    std::vector<const TypeRecord*> types;
    m_Manager->GetLoadableObjectIDsAndTypes(Path("level1").c_str(), ids, types);
    LightmapSettings* settings = nullptr;
    for (int64_t pathID : ids)
        if (auto* found = ObjectCast<LightmapSettings>(Load("level1", pathID)))
            settings = found;
    ASSERT_NE(settings, nullptr);
    LightProbes* probes = settings->GetLightProbes();
    ASSERT_NE(probes, nullptr);
    EXPECT_STREQ(probes->GetName(), "B Light Probes");
    ASSERT_EQ(probes->GetProbeCount(), 12);
    EXPECT_EQ(probes->GetTetrahedra().size(), 6u * 2 + 2u * (2 + 2 + 1) * 2);
    EXPECT_EQ(probes->GetHullRays().size(), 12u);
    EXPECT_EQ(probes->GetPositions()[4].x, 2.0f);
    EXPECT_EQ(probes->GetPositions()[4].y, 1.0f);
    const auto& coefficients = probes->GetBakedCoefficients();
    ASSERT_EQ(coefficients.size(), 12u);
    // Probe 0 lies 1 from the baked light of range 2: the light from -x
    // adds (16 pi / 17) 0.2820948^2 / (1 + 25 / 4) to red's constant term,
    // whose ambient is 1; green keeps the ambient 0.5 made linear.
    const float constant = 16.0f * 3.14159265f / 17.0f * 0.2820948f * 0.28209478f;
    EXPECT_NEAR(coefficients[0].GetCoefficient(0, 0), 1.0f + constant / (1.0f + 25.0f / 4.0f), 1e-5f);
    EXPECT_NEAR(coefficients[0].GetCoefficient(1, 0), LightGammaToLinear(0.5f), 1e-6f);
    // Probe 2 at x = 4 lies beyond its range, next to the inactive light:
    // the ambient alone.
    EXPECT_NEAR(coefficients[2].GetCoefficient(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(coefficients[2].GetCoefficient(1, 0), LightGammaToLinear(0.5f), 1e-6f);
    EXPECT_EQ(coefficients[2].GetCoefficient(1, 3), 0.0f);
    // A scene without a grid refers to no probes.
    m_Manager->GetLoadableObjectIDsAndTypes(Path("level0").c_str(), ids, types);
    for (int64_t pathID : ids)
        if (auto* found = ObjectCast<LightmapSettings>(Load("level0", pathID)))
        {
            EXPECT_EQ(found->m_LightProbes.GetInstanceID(), kInstanceIDNone);
        }
}

TEST_F(DataFolderBuilderTest, EveryFileOfTheFolderOpens)
{
    Build(kDescription);
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets",
                             "level1", "sharedassets1.assets", "dorod default resources",
                             "Resources/dorod_builtin_extra"})
    {
        SCOPED_TRACE(name);
        SerializedFile* file = m_Manager->GetSerializedFile(Path(name).c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(m_Manager->GetLoadErrorMessage(Path(name).c_str()).empty());
    }
    // Only the scenes of the description.
    EXPECT_EQ(m_Manager->GetSerializedFile(Path("level2").c_str()), nullptr);
}

TEST_F(DataFolderBuilderTest, BootConfigHoldsTheOptionsAsTheEngineParsesThem)
{
    Build(kDescription);
    std::string text = ReadText(Path("boot.config"));
    EXPECT_EQ(text, "gfx-enable-gfx-jobs=0\nwait-for-native-debugger=0\n");
    BootOptions::Clear();
    BootOptions::ParseText(text.data());
    ASSERT_EQ(BootOptions::GetValueCount("gfx-enable-gfx-jobs"), 1);
    EXPECT_STREQ(BootOptions::GetValue("gfx-enable-gfx-jobs", 0), "0");
    EXPECT_STREQ(BootOptions::GetValue("wait-for-native-debugger", 0), "0");
    BootOptions::Clear();
}

// A Data folder's parent is the application's bundle: its Info.plist gives
// the shell the player settings' identifier and version (text escaped as XML
// needs), each only where given; a folder of another name gets none.
TEST_F(DataFolderBuilderTest, TheBundlesInfoListHoldsTheIdentifierAndVersion)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(kDescription, "test.json", d, error)) << error;
    const std::string bundle = m_Folder + "/App";
    ASSERT_TRUE(BuildDataFolder(d, bundle + "/Data", error)) << error;
    DorodBundleValues values;
    ASSERT_TRUE(DorodBundleValuesFromFile((bundle + "/Info.plist").c_str(), values));
    // The description's version only.
    EXPECT_EQ(values.identifier, "");
    EXPECT_EQ(values.shortVersion, "2.5");
    EXPECT_EQ(values.bundleVersion, "2.5");

    SettingValue identifier;
    identifier.key = "bundleIdentifier";
    identifier.kind = SettingValue::kString;
    identifier.stringValue = "com.example.a&b";
    SettingValue version;
    version.key = "bundleVersion";
    version.kind = SettingValue::kString;
    version.stringValue = "2.1 <beta>";
    d.playerSettings.push_back(identifier);
    d.playerSettings.push_back(version);
    ASSERT_TRUE(BuildDataFolder(d, bundle + "/Data", error)) << error;
    EXPECT_NE(ReadText(bundle + "/Info.plist").find("<string>com.example.a&amp;b</string>"), std::string::npos);
    ASSERT_TRUE(DorodBundleValuesFromFile((bundle + "/Info.plist").c_str(), values));
    EXPECT_EQ(values.identifier, "com.example.a&b");
    EXPECT_EQ(values.shortVersion, "2.1 <beta>");
    EXPECT_EQ(values.bundleVersion, "2.1 <beta>");

    ASSERT_TRUE(BuildDataFolder(d, m_Folder + "/Other", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Info.plist"));
}

// The information list names the interface orientations the player settings
// allow (a fixed orientation alone; with auto-rotation the allowed ones) and
// the launch storyboard where one is named; the launch image lies beside it
// under the names the launch screen asks for.
TEST_F(DataFolderBuilderTest, TheBundleGetsItsOrientationsLaunchStoryboardAndLaunchImages)
{
    struct Case
    {
        const char* settings;
        std::vector<std::string> orientations;
    };
    const std::string P = "UIInterfaceOrientationPortrait", U = "UIInterfaceOrientationPortraitUpsideDown",
                      R = "UIInterfaceOrientationLandscapeRight", L = "UIInterfaceOrientationLandscapeLeft";
    const Case cases[] = {
        // The player settings' defaults: auto-rotation to all four.
        {"", {P, U, R, L}},
        {R"(, "defaultScreenOrientation": 0, "allowedAutorotateToLandscapeLeft": true)", {P}},
        {R"(, "defaultScreenOrientation": 3)", {L}},
        {R"(, "defaultScreenOrientation": 4, "allowedAutorotateToPortrait": false,
              "allowedAutorotateToPortraitUpsideDown": false, "allowedAutorotateToLandscapeLeft": false)",
         {R}},
    };
    const std::string bundle = m_Folder + "/App";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        std::filesystem::remove_all(bundle);
        const std::string text = std::string(R"({"playerSettings": {"productName": "Launch")") + c.settings +
                                 R"(}, "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": []}]})";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        ASSERT_TRUE(BuildDataFolder(d, bundle + "/Data", error)) << error;
        DorodBundleValues values;
        ASSERT_TRUE(DorodBundleValuesFromFile((bundle + "/Info.plist").c_str(), values));
        EXPECT_EQ(values.supportedInterfaceOrientations, c.orientations);
        EXPECT_FALSE(values.hasLaunchStoryboardName);
    }
    // Portrait only now: the landscape names are not written.
    std::filesystem::remove_all(bundle);
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(
        R"({"playerSettings": {"defaultScreenOrientation": 0, "launchStoryboardName": "LaunchScreen-iPhone"},
            "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": []}]})",
        "test.json", d, error))
        << error;
    ASSERT_TRUE(BuildDataFolder(d, bundle + "/Data", error)) << error;
    // One picture of a 320 x 568 point phone at scale 2 under every name.
    const std::string image = ReadText(bundle + "/LaunchImage.png");
    PngImage decoded;
    ASSERT_TRUE(ParsePngImage(std::vector<uint8_t>(image.begin(), image.end()), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.height, 1136);
    // A 320 x 568 phone on system 11 (orientation dependent), a 375 x 667 one
    // at scale 3 not orientation dependent, a 414 x 736 one, a 375 x 812 one
    // on system 10, a pad at scale 2 on system 11.
    for (const char* name : {"LaunchImage-700-Portrait-568h@2x.png", "LaunchImage-800-667h@2x.png",
                             "LaunchImage-800-Portrait-736h@3x.png", "LaunchImage-1100-2436h@3x.png",
                             "LaunchImage-700-Portrait@2x~ipad.png"})
        EXPECT_EQ(ReadText(bundle + "/" + name), image) << name;
    EXPECT_FALSE(std::filesystem::exists(bundle + "/LaunchImage-700-Landscape-568h@2x.png"));
    DorodBundleValues values;
    ASSERT_TRUE(DorodBundleValuesFromFile((bundle + "/Info.plist").c_str(), values));
    EXPECT_TRUE(values.hasLaunchStoryboardName);
    EXPECT_EQ(values.launchStoryboardName, "LaunchScreen-iPhone");
}

TEST_F(DataFolderBuilderTest, TheAudioBanksAreListedOneBusALine)
{
    Build(kDescription);
    EXPECT_EQ(ReadText(Path("audiobanks.txt")), "Master\tbus:/\tRoom\tEcho\nMaster\tbus:/sfx\nMusic\n");
}

TEST_F(DataFolderBuilderTest, ManagersLoadIntoTheirSlotsWithTheDescribedValues)
{
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            TearDown();
            m_Loaded.clear();
        }
        Build(kDescription, typeTrees);
        const std::string managers = Path("globalgamemanagers");
        // The start without graphics, then every global manager with the
        // assets file, as the player loads them.
        ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
        ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), Path("globalgamemanagers.assets").c_str(),
                                         kAllGlobalGameManagersMask),
                  "");
        for (int index = 0; index < kGlobalManagerCount; ++index)
        {
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            if (type == nullptr || type->isAbstract)
                continue;
            SCOPED_TRACE(GetGameManagerClassName(index));
            GameManager* manager = GetGameManager(index);
            ASSERT_NE(manager, nullptr);
            EXPECT_TRUE(manager->IsDerivedFrom(type));
            // Stored under local identifier index + 1.
            EXPECT_EQ(m_Manager->GetSerializedTypeAtPath(managers.c_str(), index + 1), type);
            m_Loaded.push_back(manager->GetInstanceID());
        }

        PlayerSettings* settings = static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
        EXPECT_EQ(settings->productName, "Builder Test");
        EXPECT_EQ(settings->companyName, "Dorod");
        EXPECT_EQ(settings->defaultScreenWidth, 320);
        EXPECT_EQ(settings->defaultScreenHeight, 480);
        EXPECT_EQ(settings->bundleVersion, "2.5");
        EXPECT_TRUE(settings->runInBackground);
        // Untouched fields keep the engine's defaults; the splash screen is
        // off unless the description switches it on.
        EXPECT_EQ(settings->accelerometerFrequency, 60);
        EXPECT_FALSE(settings->GetSplashScreenSettings().GetShowSplashScreen());

        TimeManager* time = static_cast<TimeManager*>(GetGameManager(kTimeManager));
        EXPECT_EQ(time->GetFixedDeltaTime(), 0.025f);
        EXPECT_EQ(time->GetMaximumTimestep(), 0.2f);

        AudioManager* audio = static_cast<AudioManager*>(GetGameManager(kAudioManager));
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetVolume(), 0.75f);
        EXPECT_EQ(audio->GetDSPBufferSize(), 512);
        EXPECT_TRUE(audio->IsAudioDisabled());

        DorodConnectSettings* connect = static_cast<DorodConnectSettings*>(GetGameManager(kDorodConnectSettings));
        ASSERT_NE(connect, nullptr);
        EXPECT_TRUE(connect->m_TestMode);
        EXPECT_EQ(std::string(connect->m_TestConfigUrl.c_str()), "http://127.0.0.1:8/config");
        EXPECT_TRUE(connect->m_TestEventUrl.empty());
        EXPECT_EQ(connect->m_TestInitMode, 2);
        EXPECT_TRUE(connect->m_DorodAdsSettings.m_Enabled);
        EXPECT_FALSE(connect->m_DorodAnalyticsSettings.m_Enabled);

        NetworkManager* network = static_cast<NetworkManager*>(GetGameManager(kNetworkManager));
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(network->GetDebugLevel(), 1);
        EXPECT_EQ(network->GetSendRate(), 30.0f);

        GraphicsSettings* graphics = static_cast<GraphicsSettings*>(GetGameManager(kGraphicsSettingsManager));
        EXPECT_EQ(graphics->GetTransparencySortMode(), 2);
        EXPECT_EQ(graphics->GetTransparencySortAxis().y, 1.0f);
        EXPECT_TRUE(graphics->GetLightsUseLinearIntensity());
        EXPECT_EQ(graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 0);
        EXPECT_EQ(graphics->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Mode, 1);
        // The paths' and camera textures' shaders: the built-in ones of the
        // extra resources (by their path IDs there), whatever the modes.
        const std::pair<int, int64_t> builtinSlots[] = {{kBuiltinShaderDeferred, 17},
                                                        {kBuiltinShaderDeferredReflections, 16},
                                                        {kBuiltinShaderLegacyDeferred, 20},
                                                        {kBuiltinShaderScreenSpaceShadows, 21},
                                                        {kBuiltinShaderDepthNormals, 18},
                                                        {kBuiltinShaderMotionVectors, 19}};
        for (const auto& [kind, pathID] : builtinSlots)
        {
            const InstanceID shader = graphics->GetBuiltinShaderSettings(kind).m_Shader.GetInstanceID();
            EXPECT_NE(shader, kInstanceIDNone) << kind;
            EXPECT_EQ(shader, m_Manager->GetInstanceIDFromPath("resources/dorod_builtin_extra", pathID)) << kind;
        }
        EXPECT_EQ(graphics->GetBuiltinShaderSettings(kBuiltinShaderLensFlare).m_Shader.GetInstanceID(),
                  kInstanceIDNone);
        QualitySettings* quality = static_cast<QualitySettings*>(GetGameManager(kQualitySettingsManager));
        ASSERT_EQ(quality->GetLevelCount(), 2);
        EXPECT_EQ(quality->GetCurrentIndex(), 1);
        EXPECT_EQ(std::string(quality->GetLevels()[0].name.c_str()), "Phone");
        // Validated as the builder stores it: 3 rounds down to 2.
        EXPECT_EQ(quality->GetLevels()[0].antiAliasing, 2);
        EXPECT_EQ(quality->GetLevels()[1].lodBias, 1.5f);
        // Fields left out keep what the reset list held at that position
        // ("Low").
        EXPECT_EQ(quality->GetLevels()[1].particleRaycastBudget, 16);
        // The 2D settings: the fields given, the matrix grown to 32 rows.
        Physics2DSettings* physics2D = static_cast<Physics2DSettings*>(GetGameManager(kPhysics2DSettingsManager));
        EXPECT_EQ(physics2D->m_Gravity.x, 0.5f);
        EXPECT_EQ(physics2D->m_Gravity.y, -2.0f);
        EXPECT_EQ(physics2D->m_VelocityIterations, 6);
        EXPECT_EQ(physics2D->m_PositionIterations, 3);
        EXPECT_TRUE(physics2D->m_ChangeStopsCallbacks);
        ASSERT_EQ(physics2D->m_LayerCollisionMatrix.size(), 32u);
        EXPECT_TRUE(physics2D->GetIgnoreLayerCollision(0, 0));
        EXPECT_EQ(physics2D->m_LayerCollisionMatrix[31], 0xFFFFFFFFu);
        // The 3D settings: the fields given, the others at their defaults.
        PhysicsManager* physics = static_cast<PhysicsManager*>(GetGameManager(kPhysicsManager));
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->m_Gravity, Vector3f(0.0f, -3.0f, 0.5f));
        EXPECT_EQ(physics->m_DefaultContactOffset, 0.02f);
        EXPECT_FALSE(physics->m_AutoSyncTransforms);
        EXPECT_EQ(physics->m_BounceThreshold, 2.0f);
        EXPECT_EQ(physics->m_LayerCollisionMatrix.size(), 32u);

        BuildSettings* build = static_cast<BuildSettings*>(GetGameManager(kBuildSettingsManager));
        ASSERT_EQ(build->GetScenes().size(), 2u);
        EXPECT_EQ(build->GetScenes()[0], "Assets/Scenes/Boot.dorod");
        EXPECT_EQ(build->GetScenes()[1], "Assets/Scenes/Level.dorod");
        EXPECT_EQ(build->GetSceneIndex("level"), 1);
        EXPECT_EQ(build->GetVersion(), kEngineVersion);
        EXPECT_EQ(std::vector<int32_t>(build->GetGraphicsAPIs().begin(), build->GetGraphicsAPIs().end()),
                  (std::vector<int32_t>{16, 11, 8}));

        // Object 1 of the managers' assets is their PreloadData.
        // With the scripting runtime its one asset is the built-in skin's
        // script.
        PreloadData* preload = ObjectCast<PreloadData>(Load("globalgamemanagers.assets", 1));
        ASSERT_NE(preload, nullptr);
        ASSERT_EQ(preload->GetAssets().size(), 1u);
        auto* skinScript = ObjectCast<MonoScript>(Load("globalgamemanagers.assets", 2));
        ASSERT_NE(skinScript, nullptr);
        EXPECT_EQ(skinScript->GetScriptClassName(), "GUISkin");
    }
}

TEST_F(DataFolderBuilderTest, EachSceneHasItsPreloadDataAndLevelManagers)
{
    Build(kDescription);
    for (int scene = 0; scene < 2; ++scene)
    {
        SCOPED_TRACE(scene);
        const std::string shared = "sharedassets" + std::to_string(scene) + ".assets";
        EXPECT_EQ(m_Manager->GetSerializedTypeAtPath(Path(shared).c_str(), 1), TypeOf<PreloadData>());
        EXPECT_NE(ObjectCast<PreloadData>(Load(shared, 1)), nullptr);

        std::vector<int64_t> ids;
        std::vector<const TypeRecord*> types;
        m_Manager->GetLoadableObjectIDsAndTypes(Path("level" + std::to_string(scene)).c_str(), ids, types);
        for (int index = kGlobalManagerCount; index < kManagerCount; ++index)
        {
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            if (type == nullptr)
                continue;
            SCOPED_TRACE(GetGameManagerClassName(index));
            EXPECT_EQ(std::count(types.begin(), types.end(), type), 1);
        }
        // Nothing that a scene load would leave out.
        for (const TypeRecord* type : types)
            EXPECT_FALSE(type->IsDerivedFrom(FindTypeByName("GlobalGameManager"))) << type->className;
    }
}

// The stored objects of a file decoded from their bytes by the layout of
// each class, apart from the engine's readers: a reference is {file index
// i32, path ID i64}; a string is its i32 length, the bytes, then alignment to
// 4; a GameObject is its component references, m_Layer (u32), m_Name, m_Tag
// (u16) and m_IsActive (u8), with nothing after it; a Transform is its m_GameObject reference, the
// rotation (4 floats), position and scale (3 each), its children's references
// (aligned) and m_Father.
struct StoredRef
{
    int32_t fileID = -1;
    int64_t pathID = -1;
};

class PayloadReader
{
public:
    PayloadReader(const std::vector<uint8_t>& bytes, size_t start, size_t size)
        : m_Bytes(bytes), m_Position(start), m_End(start + size)
    {
    }
    template<class T>
    T Read()
    {
        T value{};
        if (m_Position + sizeof(T) > m_End || m_End > m_Bytes.size())
        {
            m_Failed = true;
            return value;
        }
        std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return value;
    }
    StoredRef Ref()
    {
        StoredRef ref;
        ref.fileID = Read<int32_t>();
        ref.pathID = Read<int64_t>();
        return ref;
    }
    std::string String()
    {
        const int32_t length = Read<int32_t>();
        if (length < 0 || m_Position + static_cast<size_t>(length) > m_End)
        {
            m_Failed = true;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), static_cast<size_t>(length));
        m_Position += static_cast<size_t>(length);
        Align();
        return text;
    }
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }
    // Every byte of the object read, and no read past it.
    bool Complete() const { return !m_Failed && m_Position == m_End; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position;
    size_t m_End;
    bool m_Failed = false;
};

struct StoredGameObject
{
    std::vector<StoredRef> components;
    uint32_t layer = 0;
    std::string name;
    uint16_t tag = 0;
    uint8_t active = 0;
};

struct StoredTransform
{
    StoredRef gameObject;
    float rotation[4];
    float position[3];
    float scale[3];
    std::vector<StoredRef> children;
    StoredRef father;
};

struct StoredScene
{
    std::map<int64_t, StoredGameObject> gameObjects;
    std::map<int64_t, StoredTransform> transforms;
    std::map<int64_t, const TypeRecord*> types;
};

TEST_F(DataFolderBuilderTest, TheSceneHoldsTheDescribedObjectsAndHierarchy)
{
    // The same objects with stored type trees: the engine then reads them
    // through its tolerant reader.
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            TearDown();
            m_Loaded.clear();
        }
        Build(R"({
            "tags": ["Enemy"],
            "layers": ["Player", "", "Enemy"],
            "scenes": [{"path": "Assets/Scenes/Boot.dorod", "objects": [
                {"name": "Director", "dontDestroyOnLoad": true},
                {"name": "Audio", "position": [1, 2, 3], "tag": "Enemy"},
                {"name": "Music", "parent": "Audio", "position": [0, 1, 0], "scale": [2, 0.5, 2]},
                {"name": "Jingle", "parent": "Music", "rotation": [0, 0, 0.6, 0.8], "active": false, "layer": 5},
                {"name": "Ship", "position": [0, -4, 0], "components": ["Camera"]}
            ]}]})",
              typeTrees);
        const std::string level = Path("level0");
        SerializedFile* file = m_Manager->GetSerializedFile(level.c_str());
        ASSERT_NE(file, nullptr);
        const std::string text = ReadText(level);
        const std::vector<uint8_t> bytes(text.begin(), text.end());

        StoredScene scene;
        for (const SerializedObjectInfo& info : file->GetObjects())
        {
            const TypeRecord* type = file->GetObjectType(info.pathID);
            ASSERT_NE(type, nullptr);
            scene.types[info.pathID] = type;
            PayloadReader reader(bytes, info.byteStart, info.byteSize);
            if (type == TypeOf<GameObject>())
            {
                StoredGameObject& o = scene.gameObjects[info.pathID];
                const int32_t count = reader.Read<int32_t>();
                for (int32_t i = 0; i < count && i < 64; ++i)
                    o.components.push_back(reader.Ref());
                o.layer = reader.Read<uint32_t>();
                o.name = reader.String();
                o.tag = reader.Read<uint16_t>();
                o.active = reader.Read<uint8_t>();
            }
            else if (type == TypeOf<Transform>())
            {
                StoredTransform& t = scene.transforms[info.pathID];
                t.gameObject = reader.Ref();
                for (float& v : t.rotation)
                    v = reader.Read<float>();
                for (float& v : t.position)
                    v = reader.Read<float>();
                for (float& v : t.scale)
                    v = reader.Read<float>();
                const int32_t count = reader.Read<int32_t>();
                for (int32_t i = 0; i < count && i < 64; ++i)
                    t.children.push_back(reader.Ref());
                reader.Align();
                t.father = reader.Ref();
            }
            else
                continue;
            EXPECT_TRUE(reader.Complete()) << type->className << " at path ID " << info.pathID;
        }

        // Each game object by name, with its Transform first and that Transform
        // naming it back.
        std::map<std::string, int64_t> byName;
        for (const auto& [pathID, o] : scene.gameObjects)
        {
            ASSERT_FALSE(o.components.empty()) << o.name;
            EXPECT_EQ(o.components[0].fileID, 0);
            ASSERT_EQ(scene.transforms.count(o.components[0].pathID), 1u) << o.name;
            EXPECT_EQ(scene.transforms[o.components[0].pathID].gameObject.pathID, pathID);
            byName[o.name] = pathID;
        }
        ASSERT_EQ(byName.size(), 5u);
        auto transformOf = [&](const std::string& name) -> StoredTransform& {
            return scene.transforms[scene.gameObjects[byName[name]].components[0].pathID];
        };
        auto transformID = [&](const std::string& name) { return scene.gameObjects[byName[name]].components[0].pathID; };

        // Parents and children, both ways.
        EXPECT_EQ(transformOf("Director").father.pathID, 0);
        EXPECT_EQ(transformOf("Audio").father.pathID, 0);
        EXPECT_EQ(transformOf("Music").father.pathID, transformID("Audio"));
        EXPECT_EQ(transformOf("Jingle").father.pathID, transformID("Music"));
        ASSERT_EQ(transformOf("Audio").children.size(), 1u);
        EXPECT_EQ(transformOf("Audio").children[0].pathID, transformID("Music"));
        ASSERT_EQ(transformOf("Music").children.size(), 1u);
        EXPECT_EQ(transformOf("Music").children[0].pathID, transformID("Jingle"));
        EXPECT_TRUE(transformOf("Jingle").children.empty());

        // The local poses exactly as described.
        EXPECT_EQ(transformOf("Audio").position[0], 1.0f);
        EXPECT_EQ(transformOf("Audio").position[2], 3.0f);
        EXPECT_EQ(transformOf("Music").position[1], 1.0f);
        EXPECT_EQ(transformOf("Music").scale[1], 0.5f);
        EXPECT_EQ(transformOf("Music").scale[2], 2.0f);
        EXPECT_FLOAT_EQ(transformOf("Jingle").rotation[2], 0.6f);
        EXPECT_FLOAT_EQ(transformOf("Jingle").rotation[3], 0.8f);
        EXPECT_EQ(transformOf("Director").rotation[3], 1.0f);
        EXPECT_EQ(transformOf("Director").scale[0], 1.0f);

        // Flags, layer, tags: the survivor tag is the first user tag, the
        // description's tags follow.
        EXPECT_EQ(scene.gameObjects[byName["Jingle"]].active, 0);
        EXPECT_EQ(scene.gameObjects[byName["Music"]].active, 1);
        EXPECT_EQ(scene.gameObjects[byName["Jingle"]].layer, 5u);
        EXPECT_EQ(scene.gameObjects[byName["Director"]].tag, 20000);
        EXPECT_EQ(scene.gameObjects[byName["Audio"]].tag, 20001);
        EXPECT_EQ(scene.gameObjects[byName["Music"]].tag, 0);

        // The extra component after the Transform, pointing back at its owner.
        const StoredGameObject& ship = scene.gameObjects[byName["Ship"]];
        ASSERT_EQ(ship.components.size(), 2u);
        EXPECT_STREQ(scene.types[ship.components[1].pathID]->className, "Camera");

        // The engine reads the same objects, and its tag manager names the tags.
        ASSERT_EQ(LoadGlobalGameManagersFirstPhase(Path("globalgamemanagers").c_str()), "");
        TagManager* tags = ObjectCast<TagManager>(Load("globalgamemanagers", kTagManager + 1));
        ASSERT_NE(tags, nullptr);
        EXPECT_EQ(tags->StringToTag(core::string(kSurvivorTagName)), 20000);
        EXPECT_EQ(tags->StringToTag(core::string("Enemy")), 20001);
        // ...and the user layers from 8 on, the unnamed one left out.
        EXPECT_EQ(tags->StringToLayer(core::string("Player")), 8);
        EXPECT_EQ(tags->StringToLayer(core::string("Enemy")), 10);
        EXPECT_EQ(tags->LayerToString(9), core::string());
        EXPECT_EQ(tags->StringToLayer(core::string("UI")), 5);
        std::map<std::string, GameObject*> loaded = LoadScene("level0");
        ASSERT_EQ(loaded.size(), 5u);
        EXPECT_EQ(loaded["Director"]->GetTag(), 20000);
        EXPECT_FALSE(loaded["Jingle"]->IsSelfActive());
        EXPECT_EQ(loaded["Jingle"]->GetLayer(), 5u);
        for (int index : {kPlayerSettingsManager, kInputManager, kBuildSettingsManager, kGraphicsSettingsManager,
                          kQualitySettingsManager, kRuntimeInitializeOnLoadManager})
            m_Loaded.push_back(GetGameManager(index)->GetInstanceID());

    }
}

TEST_F(DataFolderBuilderTest, AnUnknownTagFailsTheBuild)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Ship", "tag": "Enemy"}]}]})",
                                     "t.json", d, error));
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_EQ(error, "scene 'Assets/A.dorod' (build index 0), object 'Ship': the tag 'Enemy' is neither built in nor "
                     "listed in \"tags\"");
    EXPECT_EQ(GetPersistentManagerPtr(), m_Previous);
}

TEST_F(DataFolderBuilderTest, RectTransformsAndCanvasComponentsAreStoredWithTheirFields)
{
    Build(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Menu", "rectTransform": {}, "components": [
            {"class": "Canvas", "fields": {"m_RenderMode": 0, "m_SortingOrder": 3, "m_PlaneDistance": 50}},
            {"class": "CanvasGroup", "fields": {"m_Alpha": 0.5, "m_Interactable": false}}]},
        {"name": "Button", "parent": "Menu", "components": [{"class": "CanvasRenderer", "fields": {}}],
         "rectTransform": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [160, 40],
                           "anchoredPosition": [20, -30]}}]}]})");
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.size(), 2u);
    UI::Canvas* canvas = loaded["Menu"]->QueryComponent<UI::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetStoredRenderMode(), 0);
    EXPECT_EQ(canvas->GetPlaneDistance(), 50.0f);
    UI::CanvasGroup* group = loaded["Menu"]->QueryComponent<UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAlpha(), 0.5f);
    EXPECT_FALSE(group->GetInteractable());
    ASSERT_NE(loaded["Button"]->QueryComponent<UI::CanvasRenderer>(), nullptr);
    Transform* transform = loaded["Button"]->QueryTransform();
    ASSERT_TRUE(transform->Is<UI::RectTransform>());
    auto* rect = static_cast<UI::RectTransform*>(transform);
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0, 1));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0, 1));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(160, 40));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(20, -30));

    GameDescription d;
    std::string error;
    EXPECT_FALSE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Eye", "rectTransform": {"pivot": [0]}}]}]})",
                                      "t.json", d, error));
    EXPECT_NE(error.find("rectTransform.pivot"), std::string::npos) << error;
}

TEST_F(DataFolderBuilderTest, CameraFieldsAreStoredAsDescribedAndCheckedAgainstTheCamera)
{
    Build(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": ["Camera"], "camera": {
            "orthographic": true, "orthographic size": 6.5, "field of view": 40, "near clip plane": 0.5,
            "far clip plane": 50, "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0.25, "b": 0.5, "a": 1},
            "m_Depth": -1, "m_CullingMask": {"m_Bits": 257},
            "m_NormalizedViewPortRect": {"x": 0, "y": 0.125, "width": 1, "height": 0.75}}},
        {"name": "Plain", "components": ["Camera"]}]}]})");
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.size(), 2u);
    Camera* camera = loaded["Main Camera"]->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 6.5f);
    EXPECT_EQ(camera->GetFov(), 40.0f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 50.0f);
    EXPECT_EQ(camera->GetClearFlags(), 2u);
    EXPECT_EQ(camera->GetBackgroundColor().g, 0.25f);
    EXPECT_EQ(camera->GetBackgroundColor().a, 1.0f);
    EXPECT_EQ(camera->GetDepth(), -1.0f);
    EXPECT_EQ(camera->GetCullingMask(), 257u);
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0.125f, 1, 0.75f));
    // Fields not given keep the camera's defaults.
    EXPECT_EQ(camera->GetTargetEye(), 3);
    Camera* plain = loaded["Plain"]->QueryComponent<Camera>();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->GetOrthographic());
    EXPECT_EQ(plain->GetFov(), 60.0f);
    EXPECT_EQ(plain->GetCullingMask(), 0xFFFFFFFFu);

    struct Case
    {
        const char* camera;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"fieldOfView": 40})", "camera.fieldOfView: no serialized field of that name in Camera"},
        {R"({"orthographic": 1})", "camera.orthographic: expected a value of type bool"},
        {R"({"m_CullingMask": 5})", "camera.m_CullingMask: expected a value of type BitField"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camera);
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(std::string(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Eye", "components": ["Camera"], "camera": )") + c.camera + "}]}]}",
                                         "t.json", d, error))
            << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder + "_bad", error));
        EXPECT_EQ(error, std::string("scene 'Assets/A.dorod' (build index 0), object 'Eye': ") + c.expected);
    }
    RemoveTestPaths({m_Folder + "_bad"});
    // Camera fields need the component, and an object of them.
    GameDescription d;
    std::string error;
    EXPECT_FALSE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Eye", "camera": {"m_Depth": 1}}]}]})",
                                      "t.json", d, error));
    EXPECT_NE(error.find("camera: the object has no Camera component"), std::string::npos) << error;
    EXPECT_FALSE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Eye", "components": ["Camera"], "camera": 2}]}]})",
                                      "t.json", d, error));
    EXPECT_NE(error.find("camera: expected an object"), std::string::npos) << error;
}

TEST_F(DataFolderBuilderTest, BuiltinResourcesAnswerByNameAndClass)
{
    Build(kDescription);
    m_Manager->SetPathRemap("library/dorod default resources", Path("dorod default resources").c_str());
    BuiltinResourceManager resources;
    resources.InitializeResources();
    const TypeRecord* font = FindTypeByName("Font");
    const TypeRecord* texture = FindTypeByName("Texture2D");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    Object* arial = resources.GetResource(font, "Arial.ttf");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->GetType(), font);
    EXPECT_STREQ(arial->GetName(), "Arial.ttf");
    Object* arialTexture = resources.GetResource(texture, "Arial.ttf");
    ASSERT_NE(arialTexture, nullptr);
    EXPECT_EQ(arialTexture->GetType(), texture);
    // Every entry whose class this build has, at its identifier.
    for (const BuiltinResourceEntry& entry : resources.GetEntries())
    {
        if (entry.type == nullptr || entry.type->isAbstract || !entry.type->HasFactory() ||
            entry.type == FindTypeByName("MonoBehaviour"))
            continue;
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(m_Manager->GetSerializedTypeAtPath(Path("dorod default resources").c_str(), entry.localIdentifier),
                  entry.type);
    }
    resources.UnloadAllResources();
}

TEST_F(DataFolderBuilderTest, TheBuiltinSkinLoadsAsAGUISkinWithItsStylesInTheirSlotsAndNoFont)
{
    Build(kDescription);
    m_Manager->SetPathRemap("library/dorod default resources", Path("dorod default resources").c_str());
    // The skin's script loads with the global managers' assets, before it.
    const char* const assets = "globalgamemanagers.assets";
    m_Manager->SetPathRemap(assets, Path(assets).c_str());
    const InstanceID scriptID = m_Manager->GetInstanceIDFromPath(assets, 2);
    auto* script = ObjectCast<MonoScript>(ResolveInstanceID(scriptID));
    ASSERT_NE(script, nullptr);
    m_Loaded.push_back(scriptID);
    EXPECT_EQ(script->GetScriptClassName(), "GUISkin");
    BuiltinResourceManager resources;
    resources.InitializeResources();
    Object* object = resources.GetResource(FindTypeByName("MonoBehaviour"), "GameSkin/GameSkin.guiskin");
    auto* behaviour = ObjectCast<MonoBehaviour>(object);
    ASSERT_NE(behaviour, nullptr);
    m_Loaded.push_back(behaviour->GetInstanceID());
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), scriptID);
    auto* skin = static_cast<DorodEngine::GUISkin_o*>(
        vo::IsInst(behaviour->GetInstance(), DorodEngine::GUISkin_o::vo_Class()));
    ASSERT_NE(skin, nullptr);

    // Every slot in the class's order, named for its control.
    const char* const names[DorodEngine::kGUISkinStandardStyleCount] = {
        "box", "button", "toggle", "label", "textfield", "textarea", "window", "horizontalslider",
        "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
        "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
        "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton", "verticalscrollbardownbutton",
        "scrollview"};
    for (int32_t i = 0; i < DorodEngine::kGUISkinStandardStyleCount; ++i)
    {
        DorodEngine::GUIStyle_o* style = skin->GetStandardStyle(i);
        ASSERT_NE(style, nullptr) << i;
        EXPECT_EQ(reinterpret_cast<::GUIStyle*>(style->m_NativePtr)->name, names[i]);
    }
    const ::GUIStyle& button = *reinterpret_cast<::GUIStyle*>(skin->get_button()->m_NativePtr);
    EXPECT_EQ(button.alignment, 4);
    EXPECT_EQ(button.offsets[kGUIStyleBorder].left, 6);
    EXPECT_EQ(button.offsets[kGUIStylePadding].left, 8);
    EXPECT_EQ(button.states[kGUIStyleNormal].textColor, ColorRGBAf(0.92f, 0.93f, 0.96f, 1.0f));
    // The button's background: a 16-texel image with a two-texel border.
    auto* background = ObjectCast<Texture2D>(ResolveInstanceID(button.states[kGUIStyleNormal].background));
    ASSERT_NE(background, nullptr);
    m_Loaded.push_back(background->GetInstanceID());
    EXPECT_STREQ(background->GetName(), "GameSkin/button.png");
    EXPECT_EQ(background->GetDataWidth(), 16);
    EXPECT_NE(button.states[kGUIStyleHover].background, button.states[kGUIStyleNormal].background);
    EXPECT_TRUE(reinterpret_cast<::GUIStyle*>(skin->get_label()->m_NativePtr)->wordWrap);
    EXPECT_EQ(reinterpret_cast<::GUIStyle*>(skin->get_label()->m_NativePtr)->states[0].background, kInstanceIDNone);
    EXPECT_TRUE(reinterpret_cast<::GUIStyle*>(skin->get_textArea()->m_NativePtr)->wordWrap);
    EXPECT_EQ(reinterpret_cast<::GUIStyle*>(skin->get_window()->m_NativePtr)->contentOffset, Vector2f(0.0f, -20.0f));

    EXPECT_EQ(skin->get_font(), nullptr);
    ASSERT_NE(skin->get_settings(), nullptr);
    EXPECT_EQ(skin->get_settings()->get_cursorFlashPeriod(), 2.0f);
    EXPECT_EQ(skin->get_settings()->get_selectionColor(), (DorodEngine::Color_v{0.5f, 0.5f, 1.0f, 1.0f}));
    ASSERT_NE(skin->get_customStyles(), nullptr);
    EXPECT_EQ(vo::ArrayLength(skin->get_customStyles()), 1u);
    resources.UnloadAllResources();
}

TEST_F(DataFolderBuilderTest, TheSplashLogoIsABuiltinTextureWithASpriteOverItAndTheSplashCanBeSwitchedOn)
{
    std::string description = kDescription;
    const std::string key = "\"playerSettings\": {";
    const size_t at = description.find(key);
    ASSERT_NE(at, std::string::npos);
    description.insert(at + key.size(), "\"showSplashScreen\": true, ");
    Build(description);
    m_Manager->SetPathRemap("library/dorod default resources", Path("dorod default resources").c_str());
    const std::string managers = Path("globalgamemanagers");
    ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
    // Every manager the first phase loaded goes with the test.
    for (int index = 0; index < kGlobalManagerCount; ++index)
        if (GameManager* manager = GetGameManager(index))
            m_Loaded.push_back(manager->GetInstanceID());
    auto* settings = static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetSplashScreenSettings().GetShowSplashScreen());

    // At the built-in table's identifiers: the 64 x 64 image of
    // Tools/make_splash_logo.py and the sprite over the whole texture.
    const InstanceID textureID = m_Manager->GetInstanceIDFromPath("library/dorod default resources", 10403);
    Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(textureID));
    ASSERT_NE(texture, nullptr);
    m_Loaded.push_back(textureID);
    EXPECT_STREQ(texture->GetName(), "DorodSplash-cube.png");
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 64);
    const InstanceID spriteID = m_Manager->GetInstanceIDFromPath("library/dorod default resources", 10404);
    Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(spriteID));
    ASSERT_NE(sprite, nullptr);
    m_Loaded.push_back(spriteID);
    EXPECT_EQ(sprite->GetRenderData().GetTexture(), texture);
    EXPECT_EQ(sprite->GetRect().width, 64.0f);
    EXPECT_EQ(sprite->GetRect().height, 64.0f);
}

TEST_F(DataFolderBuilderTest, TheBuiltinShadersAreStoredWithTheirProgramsAndNamedByTheScriptMapper)
{
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            TearDown();
            m_Loaded.clear();
        }
        Build(kDescription, typeTrees);
        // The logical paths of the built-in files, as the player maps them.
        m_Manager->SetPathRemap("library/dorod default resources", Path("dorod default resources").c_str());
        m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
        // The shaders by the paths the global managers' references name.
        const auto LoadLogical = [this](const char* path, int64_t pathID) {
            const InstanceID id = m_Manager->GetInstanceIDFromPath(path, pathID);
            Object* object = ResolveInstanceID(id);
            if (object != nullptr)
                m_Loaded.push_back(id);
            return ObjectCast<Shader>(object);
        };
        LogCapture log;
        // The three internal shaders at their fixed identifiers.
        const struct
        {
            int64_t pathID;
            const char* name;
            size_t passes;
        } internal[] = {{17, "Internal-ErrorShader.shader", 1}, {68, "Internal-Clear.shader", 8},
                        {69, "Internal-Colored.shader", 1}};
        std::vector<Shader*> shaders;
        for (const auto& c : internal)
        {
            Shader* shader = LoadLogical("library/dorod default resources", c.pathID);
            ASSERT_NE(shader, nullptr) << c.name;
            EXPECT_STREQ(shader->GetName(), c.name);
            // Loading built the runtime form (and released the stored one).
            ASSERT_TRUE(shader->IsSupported() || shader == Shader::GetCachedErrorShader()) << c.name;
            const ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
            ASSERT_NE(form, nullptr) << c.name;
            ASSERT_EQ(form->GetSubShaderCount(), 1);
            EXPECT_EQ(size_t(form->GetSubShader(0).GetPassCount()), c.passes) << c.name;
            EXPECT_EQ(shader->GetParsedForm(), nullptr) << c.name;
            shaders.push_back(shader);
        }
        // The named ones in the extra resources, in name order.
        const char* const extra[] = {"Hidden/BlitCopy",     "Hidden/BlitCopyDepth",       "Hidden/BlitCopyWithDepth",
                                     "Hidden/CubeBlend",    "Hidden/CubeBlur",            "Hidden/CubeCopy",
                                     "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions",
                                     "Hidden/Internal-CombineDepthNormals",
                                     "Hidden/Internal-GUIRoundedRect", "Hidden/Internal-GUITexture",
                                     "Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText",
                                     "Hidden/Internal-Halo", "Hidden/Internal-StencilWrite",
                                     "Hidden/Internal-DeferredReflections", "Hidden/Internal-DeferredShading",
                                     "Hidden/Internal-DepthNormalsTexture", "Hidden/Internal-MotionVectors",
                                     "Hidden/Internal-PrePassLighting", "Hidden/Internal-ScreenSpaceShadows",
                                     "Particles/Default", "Particles/Glow",
                                     "Skeleton/Ghost", "Skeleton/Skeleton", "Skybox/6 Sided", "Skybox/Gradient",
                                     "Sprites/Default", "Sprites/Flash", "Standard", "UI/Default",
                                     "UI/DefaultETC1", "Unlit/Color", "Unlit/Tunnel Fog"};
        for (int i = 0; i < int(std::size(extra)); ++i)
        {
            Shader* shader = LoadLogical("resources/dorod_builtin_extra", i + 1);
            ASSERT_NE(shader, nullptr) << extra[i];
            EXPECT_STREQ(shader->GetName(), extra[i]);
            EXPECT_TRUE(shader->IsSupported()) << extra[i];
            shaders.push_back(shader);
        }
        // The camera image effects' shaders after the built-in sprite
        // material (path ID 35), in the order of their description files.
        const char* const effects[] = {"Hidden/ImageEffects/AmbientObscurance",
                                       "Hidden/ImageEffects/AmbientOcclusion",
                                       "Hidden/ImageEffects/AntialiasingFxaa",
                                       "Hidden/ImageEffects/BloomAndFlaresAdd",
                                       "Hidden/ImageEffects/BloomAndFlaresBrightPass",
                                       "Hidden/ImageEffects/BloomAndFlaresSeparableBlur",
                                       "Hidden/ImageEffects/BloomAndFlaresStreak",
                                       "Hidden/ImageEffects/BloomAndFlaresVignette",
                                       "Hidden/ImageEffects/BloomBrightPass",
                                       "Hidden/ImageEffects/BloomComposite",
                                       "Hidden/ImageEffects/BloomFlareBlur",
                                       "Hidden/ImageEffects/BloomGhosts",
                                       "Hidden/ImageEffects/BloomOptimized",
                                       "Hidden/ImageEffects/BlurCone",
                                       "Hidden/ImageEffects/BlurOptimized",
                                       "Hidden/ImageEffects/CameraMotionBlur",
                                       "Hidden/ImageEffects/CameraMotionBlurClear",
                                       "Hidden/ImageEffects/CameraMotionBlurCompute",
                                       "Hidden/ImageEffects/ChromaticAberration",
                                       "Hidden/ImageEffects/ColorCorrection3DLookup",
                                       "Hidden/ImageEffects/ColorCorrectionCurves",
                                       "Hidden/ImageEffects/ColorCorrectionRamp",
                                       "Hidden/ImageEffects/ContrastEnhanceComposite",
                                       "Hidden/ImageEffects/ContrastStretchAdapt",
                                       "Hidden/ImageEffects/ContrastStretchApply",
                                       "Hidden/ImageEffects/ContrastStretchLuminance",
                                       "Hidden/ImageEffects/ContrastStretchReduce",
                                       "Hidden/ImageEffects/CreaseApply",
                                       "Hidden/ImageEffects/CreaseDepth",
                                       "Hidden/ImageEffects/DepthNormalsReadback",
                                       "Hidden/ImageEffects/DepthOfFieldDeprecatedBlur",
                                       "Hidden/ImageEffects/DepthOfFieldDeprecatedBokeh",
                                       "Hidden/ImageEffects/DepthOfFieldDeprecatedFocus",
                                       "Hidden/ImageEffects/DepthOfFieldLensBlur",
                                       "Hidden/ImageEffects/DepthOfFieldLensBlurBokeh",
                                       "Hidden/ImageEffects/DepthReadback",
                                       "Hidden/ImageEffects/EdgeDetection",
                                       "Hidden/ImageEffects/Fisheye",
                                       "Hidden/ImageEffects/GlobalFog",
                                       "Hidden/ImageEffects/Grayscale",
                                       "Hidden/ImageEffects/MotionBlurColorAccumulation",
                                       "Hidden/ImageEffects/NoiseAndGrain",
                                       "Hidden/ImageEffects/NoiseAndGrainAnimated",
                                       "Hidden/ImageEffects/NoiseAndScratchesColor",
                                       "Hidden/ImageEffects/NoiseAndScratchesMono",
                                       "Hidden/ImageEffects/ScreenOverlay",
                                       "Hidden/ImageEffects/SeparableBlur",
                                       "Hidden/ImageEffects/SepiaTone",
                                       "Hidden/ImageEffects/SunShafts",
                                       "Hidden/ImageEffects/SunShaftsClear",
                                       "Hidden/ImageEffects/TiltShift",
                                       "Hidden/ImageEffects/Tonemapping",
                                       "Hidden/ImageEffects/Twirl",
                                       "Hidden/ImageEffects/Vignette",
                                       "Hidden/ImageEffects/Vortex"};
        for (int i = 0; i < int(std::size(effects)); ++i)
        {
            Shader* shader = LoadLogical("resources/dorod_builtin_extra", 36 + i);
            ASSERT_NE(shader, nullptr) << effects[i];
            EXPECT_STREQ(shader->GetName(), effects[i]);
            EXPECT_TRUE(shader->IsSupported()) << effects[i];
            shaders.push_back(shader);
        }
        // The fonts' text shader at the built-in table's "Font.shader".
        Shader* text = LoadLogical("library/dorod default resources", 10101);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetName(), "GUI/Text");
        EXPECT_TRUE(text->IsSupported());
        shaders.push_back(text);
        EXPECT_EQ(log.Count(), 0u);

        // The deferred path's light volumes carry their geometry.
        for (const auto& [pathID, triangles] : {std::pair<int64_t, size_t>{10211, 80}, {10212, 20}, {10213, 6},
                                                {10202, 12}})
        {
            const InstanceID id = m_Manager->GetInstanceIDFromPath("library/dorod default resources", pathID);
            Mesh* mesh = ObjectCast<Mesh>(ResolveInstanceID(id));
            ASSERT_NE(mesh, nullptr) << pathID;
            m_Loaded.push_back(id);
            EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
            EXPECT_EQ(mesh->GetIndexCount(), triangles * 3) << mesh->GetName();
        }

        // The global managers' ScriptMapper names every one, each by a
        // reference to its object.
        ScriptMapper* mapper = ObjectCast<ScriptMapper>(Load("globalgamemanagers", kScriptMapper + 1));
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(mapper->GetObjectToName().size(), shaders.size());
        for (Shader* shader : shaders)
        {
            bool named = false;
            for (const auto& [pptr, name] : mapper->GetObjectToName())
                named = named || (pptr.GetInstanceID() == shader->GetInstanceID() && name == shader->GetName());
            EXPECT_TRUE(named) << shader->GetName();
        }
    }
}

// A component that an earlier one added as its requirement takes the
// description's fields; naming a class twice still fails.
TEST_F(DataFolderBuilderTest, ARequiredComponentAlreadyAddedTakesItsFields)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Flame", "components": ["ParticleSystem",
            {"class": "ParticleSystemRenderer", "fields": {"m_RenderMode": 2, "m_LengthScale": 3}}]}]}]})",
                                     "t.json", d, error))
        << error;
    EXPECT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    GameDescription twice;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Ship", "components": ["ParticleSystem", "ParticleSystemRenderer", "ParticleSystemRenderer"]}]}]})",
                                     "t.json", twice, error))
        << error;
    EXPECT_FALSE(BuildDataFolder(twice, m_Folder, error));
    EXPECT_NE(error.find("cannot add the component 'ParticleSystemRenderer'"), std::string::npos) << error;
}

TEST_F(DataFolderBuilderTest, ComponentsThatCannotBeAddedFailTheBuild)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Ship", "components": ["NoSuchComponent"]}]}]})",
                                     "t.json", d, error));
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_EQ(error.rfind("scene 'Assets/A.dorod' (build index 0), object 'Ship': cannot add the component "
                          "'NoSuchComponent': ",
                          0),
              0u)
        << error;
    EXPECT_EQ(GetPersistentManagerPtr(), m_Previous);
}

TEST_F(DataFolderBuilderTest, AFolderThatCannotBeCreatedFailsTheBuild)
{
    ASSERT_TRUE(MakeTestFolder(m_Folder));
    ASSERT_TRUE(std::ofstream(m_Folder + "/file").good());
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "a"}]})", "t.json", d, error));
    EXPECT_FALSE(BuildDataFolder(d, m_Folder + "/file/Data", error));
    EXPECT_EQ(error.rfind("cannot create the folder '" + m_Folder + "/file/Data/Resources': ", 0), 0u) << error;
}

// The tool: exit status and message on standard error.
int RunTool(const std::string& arguments, std::string& output)
{
    std::string command(DOROD_DATABUILDER_TOOL);
    command.append(" ").append(arguments).append(" 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    output.clear();
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DataFolderBuilderTest, TheToolReportsEachFailureWithItsStatus)
{
    ASSERT_TRUE(MakeTestFolder(m_Folder));
    const std::string bad = Path("bad.json");
    std::ofstream(bad) << "{\n  \"scenes\": [\n    {\"path\": 1}\n  ]\n}\n";
    const std::string broken = Path("broken.json");
    std::ofstream(broken) << "{\n  \"scenes\": [\n";

    std::string output;
    EXPECT_EQ(RunTool("'" + bad + "' '" + Path("out") + "'", output), 1);
    EXPECT_EQ(output, "dorod-databuilder: " + bad + ": scenes[0].path: expected a string\n");
    EXPECT_EQ(RunTool("'" + broken + "' '" + Path("out") + "'", output), 1);
    EXPECT_EQ(output, "dorod-databuilder: " + broken + ":3:1: Invalid value. (offset 16)\n");
    EXPECT_EQ(RunTool("'" + Path("missing.json") + "' '" + Path("out") + "'", output), 1);
    EXPECT_EQ(output, "dorod-databuilder: " + Path("missing.json") + ": the description cannot be opened\n");
    EXPECT_EQ(RunTool("only-one-argument", output), 2);
    // Nothing was written for the failures.
    EXPECT_FALSE(std::ifstream(Path("out/globalgamemanagers")).good());

    EXPECT_EQ(RunTool("'" + std::string(DOROD_SAMPLE_DESCRIPTION) + "' '" + Path("sample") + "'", output), 0) << output;
    EXPECT_TRUE(std::ifstream(Path("sample/level0")).good());
    // Every component of the sample is made without a managed failure (the
    // input field makes its event record through the GUI natives).
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
}

TEST_F(DataFolderBuilderTest, TheSampleGameBuildsAndItsScenesLoad)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(LoadGameDescription(DOROD_SAMPLE_DESCRIPTION, d, error)) << error;
    ASSERT_GE(d.scenes.size(), 2u);
    bool survivors = false;
    for (const SceneDescription& scene : d.scenes)
        for (const GameObjectDescription& object : scene.objects)
            survivors = survivors || object.dontDestroyOnLoad;
    EXPECT_TRUE(survivors);
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    ASSERT_EQ(LoadGlobalGameManagersFirstPhase(Path("globalgamemanagers").c_str()), "");
    for (int index : {kPlayerSettingsManager, kInputManager, kBuildSettingsManager, kGraphicsSettingsManager,
                      kQualitySettingsManager, kRuntimeInitializeOnLoadManager})
        m_Loaded.push_back(GetGameManager(index)->GetInstanceID());
    EXPECT_EQ(static_cast<BuildSettings*>(GetGameManager(kBuildSettingsManager))->GetScenes().size(), d.scenes.size());
    InstanceID sky = kInstanceIDNone;
    for (size_t i = 0; i < d.scenes.size(); ++i)
    {
        SCOPED_TRACE(d.scenes[i].path);
        std::map<std::string, GameObject*> loaded = LoadScene("level" + std::to_string(i));
        EXPECT_EQ(loaded.size(), d.scenes[i].objects.size());
        // Every main camera looks at the play field from the front, each
        // scene's with a framing of its own: the level's over the 20-unit
        // high field (the three levels' arenas frame theirs again at start), the
        // menu's and its canvas screens' wider, the game-over summary's closer and
        // in perspective, on the deferred shading path in front of the sky,
        // the ships', the run's and the showcase's closer round their ring,
        // the stick segment's at the level's 100 pixels a unit.
        const bool gameOver = d.scenes[i].path == "Assets/Scenes/GameOver.dorod";
        if (loaded.count("Main Camera") != 0)
        {
            Camera* camera = loaded["Main Camera"]->QueryComponent<Camera>();
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->GetOrthographic(), !gameOver);
            const std::map<std::string, float> sizes = {{"Assets/Scenes/Menu.dorod", 12.0f},
                                                        {"Assets/Scenes/MenuScreens.dorod", 12.0f},
                                                        {"Assets/Scenes/Level1.dorod", 10.0f},
                                                        {"Assets/Scenes/Level2.dorod", 5.0f},
                                                        {"Assets/Scenes/Level3.dorod", 5.0f},
                                                        {"Assets/Scenes/GameOver.dorod", 8.0f},
                                                        {"Assets/Scenes/Ships.dorod", 4.0f},
                                                        {"Assets/Scenes/Run.dorod", 4.0f},
                                                        {"Assets/Scenes/Showcase.dorod", 4.0f},
                                                        {"Assets/Scenes/Stick.dorod", 5.68f}};
            ASSERT_EQ(sizes.count(d.scenes[i].path), 1u);
            EXPECT_EQ(camera->GetOrthographicSize(), sizes.at(d.scenes[i].path));
            // The run's camera draws over what its tunnel camera cleared.
            const bool run = d.scenes[i].path == "Assets/Scenes/Run.dorod";
            EXPECT_EQ(camera->GetClearFlags(), gameOver ? 1u : run ? 3u : 2u);
            EXPECT_EQ(camera->GetRenderingPath(), gameOver ? 3 : -1);
            EXPECT_TRUE(camera->IsValidToRender());
        }
        // The scene's render settings: the game-over sky's material, none
        // elsewhere.
        std::vector<int64_t> ids;
        std::vector<const TypeRecord*> types;
        m_Manager->GetLoadableObjectIDsAndTypes(Path("level" + std::to_string(i)).c_str(), ids, types);
        RenderSettings* settings = nullptr;
        for (int64_t pathID : ids)
            if (auto* found = ObjectCast<RenderSettings>(Load("level" + std::to_string(i), pathID)))
                settings = found;
        ASSERT_NE(settings, nullptr);
        const InstanceID skyID = settings->GetSkyboxMaterial().GetInstanceID();
        EXPECT_EQ(skyID != kInstanceIDNone, gameOver);
        if (gameOver)
            sky = skyID;
    }
    // The sample's images became the first scene's textures.
    ASSERT_FALSE(d.textures.empty());
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    // The sky's material there (the scene names the file by its name in
    // the Data folder), with its faces.
    {
        m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
        m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
        GfxDeviceNull null;
        SetGfxDevice(&null);
        auto* skyMaterial = ObjectCast<Material>(PPtr<Material>(sky).Get());
        ASSERT_NE(skyMaterial, nullptr);
        EXPECT_STREQ(skyMaterial->GetName(), "Sky");
        ASSERT_NE(skyMaterial->GetShader(), nullptr);
        EXPECT_STREQ(skyMaterial->GetShader()->GetName(), "Skybox/6 Sided");
        FastPropertyName front;
        front.Init("_FrontTex");
        EXPECT_NE(skyMaterial->GetTextureInstanceID(front.index), kInstanceIDNone);
        SetGfxDevice(nullptr);
    }
    for (size_t i = 0; i < d.textures.size(); ++i)
    {
        SCOPED_TRACE(d.textures[i].name);
        auto* texture = ObjectCast<Texture2D>(Load("sharedassets0.assets", static_cast<int64_t>(i) + 2));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetName(), d.textures[i].name);
        EXPECT_EQ(texture->GetTextureFormat(), d.textures[i].format);
        EXPECT_GT(texture->GetDataWidth(), 0);
        // The streamed one's pixels are in the resource file (the upload
        // manager's tests follow them to the device).
        if (d.textures[i].stream)
        {
            EXPECT_GT(texture->GetStreamData().size, 0u);
        }
    }
    EXPECT_TRUE(std::any_of(d.textures.begin(), d.textures.end(), [](const auto& t) { return t.stream; }))
        << "the sample streams one texture";
}

// The sample's asteroid rock, stored at compression level 1, read back by
// the player: its six vertices within the 20-bit steps of its positions, and
// the bounds of the described corners (x -1 to 1.1, y -0.85 to 0.9, z -1.05
// to 0.95).
TEST_F(DataFolderBuilderTest, TheSampleRockMeshLoadsCompressedWithItsVerticesAndBounds)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(LoadGameDescription(DOROD_SAMPLE_DESCRIPTION, d, error)) << error;
    // The rock is the first of the sample's meshes: it follows the sprites.
    ASSERT_GE(d.meshes.size(), 1u);
    ASSERT_EQ(d.meshes[0].name, "AsteroidRock");
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    const int64_t pathID = 2 + int64_t(d.textures.size() + d.materials.size() + d.sprites.size());
    // Every object of the file is destroyed after the test (the next
    // manager hands out the same instance IDs).
    for (int64_t other = 1; other < pathID; ++other)
        Load("sharedassets0.assets", other);
    auto* rock = ObjectCast<Mesh>(Load("sharedassets0.assets", pathID));
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->GetName(), "AsteroidRock");
    EXPECT_EQ(rock->GetMeshCompression(), 1);
    ASSERT_EQ(rock->GetVertexCount(), 6u);
    EXPECT_EQ(rock->GetIndexCount(), 24u);
    EXPECT_EQ(rock->GetSubMeshCount(), 1u);
    const AABB bounds = rock->GetBounds();
    const float step = 2.15f / float((1 << 20) - 1);
    const Vector3f center(0.05f, 0.025f, -0.05f), extent(1.05f, 0.875f, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(bounds.GetCenter()[axis], center[axis], 2 * step) << axis;
        EXPECT_NEAR(bounds.GetExtent()[axis], extent[axis], 2 * step) << axis;
    }
    Vector3f positions[6];
    rock->GetVertices(positions);
    EXPECT_NEAR(positions[1].x, 1.1f, 2 * step);
    EXPECT_NEAR(positions[4].z, -1.05f, 2 * step);
    // Normals, texture coordinates and colours came through too.
    const uint32_t channels = (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0) |
                              (1u << kShaderChannelColor);
    EXPECT_EQ(rock->GetAvailableChannels() & channels, channels);
}

// A raw mesh of two sub-meshes keeps its values exactly.
TEST_F(DataFolderBuilderTest, RawMeshesKeepTheirValuesAndSubMeshes)
{
    const char* const text = R"({"meshes": [{"name": "Pair",
        "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0.25, 0.5, 3]],
        "uv": [[0, 0], [1, 0], [0, 1], [0.5, 0.5]],
        "subMeshes": [{"indices": [0, 1, 2]}, {"topology": "Lines", "indices": [2, 3]}]},
        {"name": "Hidden", "readable": false, "positions": [[1, 2, 3]]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod"}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    Load("sharedassets0.assets", 1); // its preload data, destroyed after the test too
    auto* mesh = ObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    Vector3f positions[4];
    mesh->GetVertices(positions);
    EXPECT_EQ(positions[3], Vector3f(0.25f, 0.5f, 3.0f));
    EXPECT_TRUE(mesh->IsReadable());
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetSubMesh(1).topology, kPrimitiveLines);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 2u);
    EXPECT_EQ(mesh->GetBounds().GetExtent(), Vector3f(0.5f, 0.5f, 1.5f));
    auto* hidden = ObjectCast<Mesh>(Load("sharedassets0.assets", 3));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsReadable());
    EXPECT_EQ(hidden->GetBounds().GetCenter(), Vector3f(1, 2, 3));
}

// A primitive box stores its normals and both texture coordinate sets.
TEST_F(DataFolderBuilderTest, PrimitiveMeshesStoreNormalsAndBothTextureCoordinates)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"meshes": [{"name": "Box", "primitive": "box"}],
        "scenes": [{"path": "Assets/Scenes/A.dorod"}]})",
                                     "test.json", d, error))
        << error;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    Load("sharedassets0.assets", 1);
    auto* mesh = ObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 24u);
    EXPECT_EQ(mesh->GetIndexCount(), 36u);
    const uint32_t channels = (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0) |
                              (1u << kShaderChannelTexCoord1);
    EXPECT_EQ(mesh->GetAvailableChannels() & channels, channels);
    EXPECT_EQ(mesh->GetBounds().GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(DataFolderBuilderTest, TexturesLoadWithTheFirstSceneKeepOrDropTheirPixelsAndUpload)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art + "/img");
    // 2 x 2, top row red and green, bottom row blue and half-transparent white.
    WriteTestFile(art + "/img/ship.png",
                  EncodeTestPng({2, 2, 8, 6, 0, {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 128}}, {}}));
    // 4 x 4 grey, no alpha.
    WriteTestFile(art + "/img/sky.png", EncodeTestPng({4, 4, 8, 2, 0, std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 0x80)), {}}));
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"textures": [
            {"name": "Ship", "file": "img/ship.png", "readable": true, "filterMode": "Point", "wrapMode": "Repeat"},
            {"name": "Sky", "file": "img/sky.png", "format": "RGB565", "mipMaps": true},
            {"name": "Shot", "file": "img/ship.png", "format": "ARGB32", "stream": true}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [{"name": "a"}]}]})",
                                     "test.json", d, error))
        << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();

    GfxDeviceNull null;
    GfxDeviceRecording recording(null);
    SetGfxDevice(&recording);
    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    auto* preload = ObjectCast<PreloadData>(Load("sharedassets0.assets", 1));
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->GetAssets().size(), 3u);
    auto* ship = ObjectCast<Texture2D>(Load("sharedassets0.assets", 2));
    auto* sky = ObjectCast<Texture2D>(Load("sharedassets0.assets", 3));
    auto* shot = ObjectCast<Texture2D>(Load("sharedassets0.assets", 4));
    ASSERT_TRUE(ship != nullptr && sky != nullptr && shot != nullptr);
    EXPECT_STREQ(ship->GetName(), "Ship");

    auto uploadsOf = [&](const Texture2D& texture) {
        const std::string call = "UploadTexture2D(tex " + std::to_string(texture.GetMainTextureID().m_ID) + ",";
        size_t count = 0;
        for (const std::string& line : recording.GetLog())
            count += line.compare(0, call.size(), call) == 0 ? 1 : 0;
        return count;
    };
    // The readable texture keeps its pixels, bottom row first, and its modes.
    EXPECT_EQ(uploadsOf(*ship), 1u);
    EXPECT_EQ(Texture::FindByTextureID(ship->GetMainTextureID()), ship);
    ColorRGBA32 pixels[4] = {};
    ASSERT_TRUE(ship->GetPixels32(0, pixels, 4));
    EXPECT_TRUE(pixels[0].b == 255 && pixels[0].r == 0);
    EXPECT_TRUE(pixels[1].r == 255 && pixels[1].a == 128);
    EXPECT_TRUE(pixels[2].r == 255 && pixels[2].g == 0);
    EXPECT_TRUE(pixels[3].g == 255 && pixels[3].r == 0);
    EXPECT_EQ(ship->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(ship->GetSettings().m_WrapV, 0);

    // The other drops its pixels once they are on the device.
    EXPECT_EQ(uploadsOf(*sky), 1u);
    EXPECT_TRUE(sky->IsUploaded());
    EXPECT_FALSE(sky->IsReadable());
    EXPECT_EQ(sky->GetImageData(), nullptr);
    EXPECT_EQ(sky->GetMipmapCount(), 3);
    EXPECT_EQ(sky->GetSettings().m_WrapU, 1);

    // The streamed one holds no pixels; they lie in the resource file in
    // the stored format (ARGB).
    const StreamingInfo& stream = shot->GetStreamData();
    EXPECT_EQ(stream.path, core::string("sharedassets0.assets.resS"));
    EXPECT_EQ(stream.offset, 0u);
    ASSERT_EQ(stream.size, 16u);
    EXPECT_FALSE(shot->IsUploaded());
    EXPECT_EQ(uploadsOf(*shot), 0u);
    const std::string resource = ReadText(Path("sharedassets0.assets.resS"));
    ASSERT_EQ(resource.size(), 16u);
    const uint8_t bottomLeftARGB[4] = {255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(resource.data(), bottomLeftARGB, 4), 0);
    const uint8_t lastARGB[4] = {255, 0, 255, 0};
    EXPECT_EQ(std::memcmp(resource.data() + 12, lastARGB, 4), 0);

    for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it)
        DestroyObjectByInstanceID(*it);
    m_Loaded.clear();
    SetGfxDevice(nullptr);

    // An image that is not there fails the build with its path.
    d.textures[1].file = "img/missing.png";
    EXPECT_FALSE(BuildDataFolder(d, m_Folder + "_again", error));
    EXPECT_EQ(error, "texture 'Sky': " + art + "/img/missing.png: the image cannot be opened");
    RemoveTestPaths({art, m_Folder + "_again"});
}
} // namespace

TEST_F(DataFolderBuilderTest, ScriptComponentsReferToOneScriptPerClassThatLoadsWithTheGlobalManagers)
{
    const char text[] = R"({
        "scenes": [
            {"path": "Assets/A.dorod", "objects": [
                {"name": "Director", "components": [
                    "Camera", {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "GameDirector"}]},
                {"name": "Rock", "components": [{"assembly": "Assembly-CSharp.dll", "class": "Mover"}]}
            ]},
            {"path": "Assets/B.dorod", "objects": [
                {"name": "Rock", "components": [{"assembly": "Assembly-CSharp.dll", "class": "Mover"}]},
                {"name": "Stopped", "components": [{"assembly": "Assembly-CSharp.dll", "class": "Mover", "enabled": false}]}
            ]}
        ]})";
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            TearDown();
            m_Loaded.clear();
        }
        Build(text, typeTrees);
        // The files name each other as the player's data folder holds them.
        const char* const assets = "globalgamemanagers.assets";
        m_Manager->SetPathRemap(assets, Path(assets).c_str());
        const std::string managers = Path("globalgamemanagers");
        ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
        ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), assets, kAllGlobalGameManagersMask), "");
        auto loadAsset = [&](int64_t pathID) {
            const InstanceID id = m_Manager->GetInstanceIDFromPath(assets, pathID);
            Object* object = ResolveInstanceID(id);
            if (object != nullptr)
                m_Loaded.push_back(id);
            return object;
        };
        for (int index = 0; index < kGlobalManagerCount; ++index)
            if (GameManager* manager = GetGameManager(index))
                m_Loaded.push_back(manager->GetInstanceID());

        // Two classes, two scripts after the PreloadData, which lists them,
        // then the built-in skin's; the mono manager knows all three.
        PreloadData* preload = ObjectCast<PreloadData>(loadAsset(1));
        ASSERT_NE(preload, nullptr);
        ASSERT_EQ(preload->GetAssets().size(), 3u);
        std::map<std::string, MonoScript*> scripts;
        for (int64_t pathID : {2, 3})
        {
            MonoScript* script = ObjectCast<MonoScript>(loadAsset(pathID));
            ASSERT_NE(script, nullptr) << pathID;
            EXPECT_EQ(script->GetAssemblyName(), "Assembly-CSharp.dll");
            EXPECT_EQ(script->GetName(), script->GetScriptClassName());
            scripts[script->GetScriptFullClassName().c_str()] = script;
        }
        MonoScript* skinScript = ObjectCast<MonoScript>(loadAsset(4));
        ASSERT_NE(skinScript, nullptr);
        EXPECT_EQ(skinScript->GetScriptFullClassName(), "DorodEngine.GUISkin");
        EXPECT_EQ(ObjectCast<MonoScript>(loadAsset(5)), nullptr);
        ASSERT_EQ(scripts.count("SpaceShooter.GameDirector"), 1u);
        ASSERT_EQ(scripts.count("Mover"), 1u);
        EXPECT_EQ(scripts["Mover"]->GetNameSpace(), "");
        MonoManager* mono = GetMonoManager();
        ASSERT_NE(mono, nullptr);
        EXPECT_EQ(mono->m_Scripts.size(), 3u);
        EXPECT_EQ(mono->m_Scripts.count(PPtr<MonoScript>(scripts["Mover"])), 1u);

        // Each behaviour follows the object's engine components and points at
        // its class's script in the other file.
        for (const char* level : {"level0", "level1"})
        {
            SCOPED_TRACE(level);
            std::map<std::string, GameObject*> objects = LoadScene(level);
            ASSERT_EQ(objects.count("Rock"), 1u);
            GameObject* rock = objects["Rock"];
            ASSERT_EQ(rock->GetComponentCount(), 2);
            MonoBehaviour* mover = ObjectCast<MonoBehaviour>(rock->GetComponentAtIndex(1));
            ASSERT_NE(mover, nullptr);
            EXPECT_EQ(mover->GetScriptInstanceID(), scripts["Mover"]->GetInstanceID());
            EXPECT_TRUE(mover->GetEnabled());
        }
        // "enabled": false is stored as the component's state.
        {
            std::map<std::string, GameObject*> second = LoadScene("level1");
            ASSERT_EQ(second.count("Stopped"), 1u);
            MonoBehaviour* stopped = ObjectCast<MonoBehaviour>(second["Stopped"]->GetComponentAtIndex(1));
            ASSERT_NE(stopped, nullptr);
            EXPECT_FALSE(stopped->GetEnabled());
        }
        std::map<std::string, GameObject*> first = LoadScene("level0");
        GameObject* director = first["Director"];
        ASSERT_EQ(director->GetComponentCount(), 3);
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(director->GetComponentAtIndex(2));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetScriptInstanceID(), scripts["SpaceShooter.GameDirector"]->GetInstanceID());
    }
}

namespace
{
// The current layout of a behaviour of klass, as the builder and the loader
// generate it.
TypeTree CurrentScriptTree(ScriptingClassPtr klass)
{
    TypeTree tree;
    auto* behaviour = static_cast<MonoBehaviour*>(Object::Produce(
        TypeOf<MonoBehaviour>(), TypeOf<MonoBehaviour>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    behaviour->CreateManagedInstance(klass, nullptr, nullptr);
    TypeTreeGenerator generator(kReadWriteFromSerializedFile, tree);
    behaviour->VirtualRedirectTransfer(generator);
    DestroySingleObject(behaviour);
    return tree;
}

bool HasChild(const TypeTree& tree, const char* name, const char* type)
{
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        if (std::strcmp(it.Name(), name) == 0 && std::strcmp(it.Type(), type) == 0)
            return true;
    return false;
}
} // namespace

TEST_F(DataFolderBuilderTest, ScriptComponentsStoreTheirFieldsWithATreeOfTheirScript)
{
    const char text[] = R"({
        "scenes": [
            {"path": "Assets/A.dorod", "objects": [
                {"name": "Director", "components": [
                    {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "GameDirector",
                     "fields": {"m_TargetFrameRate": 45, "m_LevelScenes": ["A", "B"]}}]},
                {"name": "Rock", "components": [
                    {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "Mover",
                     "fields": {"m_StepX": 1.5}}]}
            ]}
        ]})";
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            TearDown();
            m_Loaded.clear();
        }
        Build(text, typeTrees);
        const char* const assets = "globalgamemanagers.assets";
        m_Manager->SetPathRemap(assets, Path(assets).c_str());
        const std::string managers = Path("globalgamemanagers");
        ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
        ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), assets, kAllGlobalGameManagersMask), "");
        for (int index = 0; index < kGlobalManagerCount; ++index)
            if (GameManager* manager = GetGameManager(index))
                m_Loaded.push_back(manager->GetInstanceID());

        if (typeTrees)
        {
            // One type per script, each storing the tree its class generates
            // now, with the script's own fields after the behaviour's.
            SerializedFile* file = m_Manager->GetSerializedFile(Path("level0").c_str());
            ASSERT_NE(file, nullptr);
            std::vector<const TypeTree*> stored;
            for (const SerializedFileTypeRecord& record : file->GetTypes())
                if (record.scriptTypeIndex >= 0 && record.tree != nullptr)
                    stored.push_back(record.tree);
            ASSERT_EQ(stored.size(), 2u);
            const TypeTree director = CurrentScriptTree(SpaceShooter::GameDirector_o::vo_Class());
            const TypeTree mover = CurrentScriptTree(SpaceShooter::Mover_o::vo_Class());
            EXPECT_TRUE(HasChild(director, "m_LevelScenes", "vector"));
            EXPECT_TRUE(HasChild(mover, "m_StepY", "float"));
            EXPECT_FALSE(HasChild(mover, "m_Frames", "int"));
            EXPECT_NE(TypeTreesEqual(*stored[0], director), TypeTreesEqual(*stored[1], director));
            EXPECT_NE(TypeTreesEqual(*stored[0], mover), TypeTreesEqual(*stored[1], mover));
        }

        // The loaded instances hold the described values, and what the
        // description leaves out keeps the constructor's value.
        std::map<std::string, GameObject*> objects = LoadScene("level0");
        ASSERT_EQ(objects.count("Director"), 1u);
        ASSERT_EQ(objects.count("Rock"), 1u);
        auto* director = ObjectCast<MonoBehaviour>(objects["Director"]->GetComponentAtIndex(1));
        auto* rock = ObjectCast<MonoBehaviour>(objects["Rock"]->GetComponentAtIndex(1));
        ASSERT_NE(director, nullptr);
        ASSERT_NE(rock, nullptr);
        auto* directorFields = reinterpret_cast<SpaceShooter::GameDirector_o*>(director->GetInstance());
        auto* moverFields = reinterpret_cast<SpaceShooter::Mover_o*>(rock->GetInstance());
        ASSERT_NE(directorFields, nullptr);
        ASSERT_NE(moverFields, nullptr);
        EXPECT_EQ(directorFields->m_TargetFrameRate, 45);
        ASSERT_NE(directorFields->m_LevelScenes, nullptr);
        ASSERT_EQ(directorFields->m_LevelScenes->maxLength, 2u);
        EXPECT_EQ(ScriptingStringToCppString(directorFields->m_LevelScenes->Data()[1]), "B");
        EXPECT_FLOAT_EQ(moverFields->m_StepX, 1.5f);
        EXPECT_FLOAT_EQ(moverFields->m_StepY, 0.1f);
    }
}

// A reference may name an object listed after its own: the scene's script
// reads every kind of reference to the later object, whatever the order in
// which the file's objects are read.
TEST_F(DataFolderBuilderTest, ScriptReferencesToObjectsListedLaterLoadAsTheirTargets)
{
    const char text[] = R"({
        "scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Holder", "components": [
                {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "ReferenceHolder",
                 "fields": {"m_Object": "Target", "m_Transform": "Target", "m_Log": "Target",
                            "m_Behaviour": "Target", "m_Path": ["Target", null, "Holder"],
                            "m_OnStart": [{"target": "Target", "component": "CallLog", "method": "Ping",
                                           "mode": "Void"}]}}]},
            {"name": "Target", "components": [
                {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "CallLog"}]}
        ]}]})";
    Build(text);
    ASSERT_NO_FATAL_FAILURE(LoadBuiltGlobalManagers());

    // The player's loader binds a produced behaviour to its script, so a
    // behaviour not read yet already has its instance.
    ScriptComponentHooks hooks;
    LogCapture log;
    std::map<std::string, GameObject*> objects = LoadScene("level0");
    ASSERT_EQ(objects.count("Holder"), 1u);
    ASSERT_EQ(objects.count("Target"), 1u);
    GameObject& target = *objects["Target"];
    GameObject& holderObject = *objects["Holder"];
    auto* callLog = ObjectCast<MonoBehaviour>(target.GetComponentAtIndex(1));
    auto* holder = ObjectCast<MonoBehaviour>(holderObject.GetComponentAtIndex(1));
    ASSERT_NE(callLog, nullptr);
    ASSERT_NE(holder, nullptr);
    auto* fields = reinterpret_cast<SpaceShooter::ReferenceHolder_o*>(holder->GetInstance());
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Object), &target);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Transform), target.QueryTransform());
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Log), callLog);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Behaviour), callLog);
    ASSERT_NE(fields->m_Path, nullptr);
    ASSERT_EQ(fields->m_Path->maxLength, 3u);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Path->Data()[0]), target.QueryTransform());
    EXPECT_EQ(fields->m_Path->Data()[1], nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_Path->Data()[2]), holderObject.QueryTransform());
    ASSERT_NE(fields->m_OnStart, nullptr);
    ASSERT_NE(fields->m_OnStart->m_PersistentCalls, nullptr);
    ASSERT_NE(fields->m_OnStart->m_PersistentCalls->m_Calls, nullptr);
    ASSERT_EQ(fields->m_OnStart->m_PersistentCalls->m_Calls->Count(), 1);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(fields->m_OnStart->m_PersistentCalls->m_Calls->At(0)->m_Target), callLog);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;
}

// A script's curve field takes a line renderer's width-curve form, its
// vector fields their x, y and z.
TEST_F(DataFolderBuilderTest, ScriptCurveAndVectorFieldsLoadWithTheirValues)
{
    const char text[] = R"({
        "scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Beat", "components": [
                {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "CurveBeatSound",
                 "fields": {"period": 2, "beats": {"m_Curve": [
                     {"time": 0.5, "value": 1, "inSlope": 0.25, "outSlope": -0.5},
                     {"time": 0, "value": 0}]}}},
                {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "RepeatingSlide",
                 "fields": {"from": {"x": 1, "y": -2, "z": 0.5}, "to": {"x": 0, "y": 9.5, "z": 0}}}]}
        ]}]})";
    Build(text);
    ASSERT_NO_FATAL_FAILURE(LoadBuiltGlobalManagers());
    ScriptComponentHooks hooks;
    LogCapture log;
    std::map<std::string, GameObject*> objects = LoadScene("level0");
    ASSERT_EQ(objects.count("Beat"), 1u);
    GameObject& beatObject = *objects["Beat"];
    auto* beatBehaviour = ObjectCast<MonoBehaviour>(beatObject.GetComponentAtIndex(1));
    auto* slideBehaviour = ObjectCast<MonoBehaviour>(beatObject.GetComponentAtIndex(2));
    ASSERT_NE(beatBehaviour, nullptr);
    ASSERT_NE(slideBehaviour, nullptr);
    auto* beat = reinterpret_cast<SpaceShooter::CurveBeatSound_o*>(beatBehaviour->GetInstance());
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->period, 2.0f);
    ASSERT_NE(beat->beats, nullptr);
    vo::Array<DorodEngine::Keyframe_v>* keys = beat->beats->get_keys();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->maxLength, 2u);
    // Sorted by time.
    EXPECT_EQ(keys->At(0).m_Time, 0.0f);
    EXPECT_EQ(keys->At(1).m_Time, 0.5f);
    EXPECT_EQ(keys->At(1).m_Value, 1.0f);
    EXPECT_EQ(keys->At(1).m_InTangent, 0.25f);
    EXPECT_EQ(keys->At(1).m_OutTangent, -0.5f);
    auto* slide = reinterpret_cast<SpaceShooter::RepeatingSlide_o*>(slideBehaviour->GetInstance());
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->from.x, 1.0f);
    EXPECT_EQ(slide->from.y, -2.0f);
    EXPECT_EQ(slide->from.z, 0.5f);
    EXPECT_EQ(slide->to.y, 9.5f);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;

    // A curve of another form fails the build, naming the part.
    struct Case
    {
        const char* beats;
        const char* message;
    };
    const Case cases[] = {
        {R"([1, 2])", "fields.beats: expected a curve ({\"m_Curve\": [keys]}) or null"},
        {R"({"m_Keys": []})", "fields.beats.m_Keys: a curve has only its keys, m_Curve"},
        {R"({"m_Curve": [{"time": 0}]})", "fields.beats.m_Curve[0]: a key needs its time and value"},
        {R"({"m_Curve": [{"time": 0, "value": 1, "weight": 2}]})",
         "fields.beats.m_Curve[0].weight: a key has time, value, inSlope and outSlope"},
        {R"({"m_Curve": [{"time": "soon", "value": 1}]})", "fields.beats.m_Curve[0].time: expected a finite number"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.beats);
        const std::string bad = std::string(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Beat", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "CurveBeatSound", "fields": {"beats": )") + c.beats + "}}]}]}]}";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(bad, "test.json", d, error)) << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, std::string("scene 'Assets/A.dorod' (build index 0), object 'Beat', script 'CurveBeatSound': ") +
                             c.message);
    }
}

// A struct whose first field is an object reference may be given as that
// name alone (a wave entry as its prefab); any other struct may not.
TEST_F(DataFolderBuilderTest, AStructLedByAReferenceTakesTheNameAlone)
{
    const char text[] = R"({
        "scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Wave", "components": [
                {"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "WaveSequence",
                 "fields": {"entries": ["Target", {"prefab": "Target", "delay": 2, "value1": 7, "barrier": true},
                                        null]}}]},
            {"name": "Target"}
        ]}]})";
    Build(text);
    ASSERT_NO_FATAL_FAILURE(LoadBuiltGlobalManagers());
    ScriptComponentHooks hooks;
    LogCapture log;
    std::map<std::string, GameObject*> objects = LoadScene("level0");
    ASSERT_EQ(objects.count("Wave"), 1u);
    ASSERT_EQ(objects.count("Target"), 1u);
    auto* behaviour = ObjectCast<MonoBehaviour>(objects["Wave"]->GetComponentAtIndex(1));
    ASSERT_NE(behaviour, nullptr);
    auto* wave = reinterpret_cast<SpaceShooter::WaveSequence_o*>(behaviour->GetInstance());
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->entries, nullptr);
    ASSERT_EQ(wave->entries->maxLength, 3u);
    const SpaceShooter::WaveEntry_v& first = wave->entries->At(0);
    const SpaceShooter::WaveEntry_v& second = wave->entries->At(1);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(first.prefab), objects["Target"]);
    EXPECT_EQ(first.delay, 0.0f);
    EXPECT_FALSE(first.barrier);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(second.prefab), objects["Target"]);
    EXPECT_EQ(second.delay, 2.0f);
    EXPECT_EQ(second.value1, 7);
    EXPECT_TRUE(second.barrier);
    EXPECT_EQ(wave->entries->At(2).prefab, nullptr);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;

    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Slide", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
         "class": "RepeatingSlide", "fields": {"from": "Slide"}}]}]}]})",
                                     "test.json", d, error))
        << error;
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_EQ(error, "scene 'Assets/A.dorod' (build index 0), object 'Slide', script 'RepeatingSlide': fields.from: a "
                     "text stands only for a struct whose first field is an engine object reference, not 'Vector3'");
}

TEST_F(DataFolderBuilderTest, FieldValuesThatDoNotSuitTheirFieldFailTheBuild)
{
    struct Case
    {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {R"({"m_Missing": 1})", "fields.m_Missing: the class 'Mover' has no field of that name"},
        {R"({"m_Frames": 1})", "fields.m_Frames: the field is static, constant, read-only or not serialized"},
        {R"({"m_StepX": "fast"})", "fields.m_StepX: expected a number inside the float range"},
        {R"({"m_StepX": 1e39})", "fields.m_StepX: expected a number inside the float range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        const std::string text = std::string(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Rock", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "Mover", "fields": )") + c.fields + "}]}]}]}";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, std::string("scene 'Assets/A.dorod' (build index 0), object 'Rock', script 'Mover': ") +
                             c.message);
    }
    // A class the player does not compile in cannot take values.
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
        {"name": "Rock", "components": [{"assembly": "Assembly-CSharp.dll", "class": "Nowhere",
         "fields": {"m_X": 1}}]}]}]})",
                                     "test.json", d, error))
        << error;
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_NE(error.find("the class is not compiled in"), std::string::npos) << error;
}

TEST_F(DataFolderBuilderTest, ScriptReferencesAndPersistentCallsThatNameNothingFailTheBuild)
{
    struct Case
    {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        // Names that name nothing of the field's class.
        {R"({"m_Camera": "Nowhere"})", "fields.m_Camera: no object of the scene is named 'Nowhere'"},
        {R"({"m_Camera": "Menu Log"})", "fields.m_Camera: the object 'Menu Log' has no DorodEngine.Camera"},
        {R"({"m_Log": "Main Camera"})", "fields.m_Log: the object 'Main Camera' has no SpaceShooter.CallLog"},
        {R"({"m_Texture": "Hull"})",
         "fields.m_Texture: no DorodEngine.Texture2D of the description or the built-in resources is named 'Hull'"},
        {R"({"m_Path": ["Main Camera", "Gone"]})", "fields.m_Path[1]: no object of the scene is named 'Gone'"},
        {R"({"m_Mesh": 3})", "fields.m_Mesh: expected the name of an object or null"},
        // Persistent calls: the target, its component, the method in the
        // mode's form, the argument.
        {R"({"m_OnStart": [{"target": "Nobody", "method": "Log", "mode": "Void"}]})",
         "fields.m_OnStart[0]: no object of the scene is named 'Nobody'"},
        {R"({"m_OnStart": [{"target": "Main Camera", "component": "CallLog", "method": "Log", "mode": "String",
                            "argument": "down"}]})",
         "fields.m_OnStart[0]: the object 'Main Camera' has no component CallLog"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Ping", "mode": "Void"},
                           {"target": "Menu Log", "component": "CallLog", "method": "LogNumber", "mode": "String",
                            "argument": "down"}]})",
         "fields.m_OnStart[1]: SpaceShooter.CallLog has no method LogNumber(String)"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Log", "mode": "Int",
                            "argument": 1}]})",
         "fields.m_OnStart[0]: SpaceShooter.CallLog has no method Log(Int32)"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Log", "mode": "EventDefined"}]})",
         "fields.m_OnStart[0]: SpaceShooter.CallLog has no method Log()"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Log", "mode": "Object",
                            "argument": "Ship"}]})",
         "fields.m_OnStart[0]: SpaceShooter.CallLog has no method Log(Object)"},
        {R"({"m_OnStart": [{"target": "Menu Log", "method": "Log", "mode": "String", "argument": "x"}]})",
         "fields.m_OnStart[0]: DorodEngine.GameObject has no method Log(String)"},
        // A component named by its base class or an interface it implements
        // (the message names the component found).
        {R"({"m_OnStart": [{"target": "Main Camera", "component": "System.Collections.IEnumerable", "method": "Log",
                            "mode": "String", "argument": "x"}]})",
         "fields.m_OnStart[0]: DorodEngine.Transform has no method Log(String)"},
        {R"({"m_OnStart": [{"target": "Main Camera", "component": "Behaviour", "method": "Log", "mode": "Void"}]})",
         "fields.m_OnStart[0]: DorodEngine.Camera has no method Log()"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "LogNumber", "mode": "Int",
                            "argument": 2147483648}]})",
         "fields.m_OnStart[0].argument: the value 2147483648 does not fit the field's type"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "LogTexture", "mode": "Object",
                            "argument": "Main Camera"}]})",
         "fields.m_OnStart[0].argument: no DorodEngine.Texture2D of the description or the built-in resources is "
         "named 'Main Camera'"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Ping", "mode": "Void",
                            "argument": 1}]})",
         "fields.m_OnStart[0].argument: the mode passes no stored argument"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "Log", "mode": "String",
                            "argument": null}]})",
         "fields.m_OnStart[0].argument: expected a text"},
        {R"({"m_OnStart": [{"target": "Menu Log", "component": "CallLog", "method": "LogFlag", "mode": "Bool"}]})",
         "fields.m_OnStart[0].argument: the mode needs an argument"},
        {R"({"m_OnStart": [{"target": "Menu Log", "method": "Ping", "mode": "Sometimes"}]})",
         "fields.m_OnStart[0].mode: the mode 'Sometimes' is none of Void, Object, Int, Float, String, Bool, "
         "EventDefined"},
        {R"({"m_OnStart": [{"target": "Menu Log", "method": "Ping"}]})", "fields.m_OnStart[0]: the call needs \"mode\""},
        {R"({"m_OnStart": [{"target": "Menu Log", "method": "Ping", "mode": "Void", "when": 1}]})",
         "fields.m_OnStart[0].when: a call has no such key (target, component, method, mode, argument)"},
        // A call of an event inside a list of entries.
        {R"({"m_Entries": [{"m_Id": 1}, {"m_Callback": [{"target": "Menu Log", "component": "CallLog",
                                                          "method": "Log", "mode": "Bool", "argument": true}]}]})",
         "fields.m_Entries[1].m_Callback[0]: SpaceShooter.CallLog has no method Log(Boolean)"},
        {R"({"m_OnStart": ["Menu Log"]})",
         "fields.m_OnStart[0]: expected a call: an object with \"target\", \"method\" and \"mode\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        const std::string text = std::string(R"({"scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Main Camera", "components": ["Camera"]},
            {"name": "Menu Log", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "CallLog"}]},
            {"name": "Holder", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "ReferenceHolder", "fields": )") + c.fields + "}]}]}]}";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, std::string("scene 'Assets/A.dorod' (build index 0), object 'Holder', script "
                                     "'ReferenceHolder': ") +
                             c.message);
    }
}

namespace
{
// An 8 x 6 opaque red image.
std::vector<uint8_t> ShipPng()
{
    databuilder_testing::TestPng png;
    png.width = 8;
    png.height = 6;
    for (int row = 0; row < 6; ++row)
    {
        std::vector<uint8_t> line;
        for (int x = 0; x < 8; ++x)
            line.insert(line.end(), {255, 0, 0, 255});
        png.scanlines.push_back(line);
    }
    return EncodeTestPng(png);
}
} // namespace

TEST_F(DataFolderBuilderTest, SpritesAndSpriteRenderersAreReadByThePlayerWithTheirReferences)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    WriteTestFile(art + "/ship.png", ShipPng());
    const char* const text = R"({"textures": [{"name": "Ship", "file": "ship.png", "filterMode": "Point"}],
        "materials": [{"name": "Tinted", "shader": "Sprites/Default"}],
        "sprites": [{"name": "Hull", "texture": "Ship", "rect": [2, 0, 4, 6], "pivot": [0.5, 0],
            "pixelsPerUnit": 2, "border": [1, 0, 1, 0], "meshType": "FullRect"}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "ship", "spriteRenderer": {"sprite": "Hull", "color": [1, 1, 1, 0.5], "flipX": true,
                "sortingOrder": 5, "drawMode": "Sliced", "size": [3, 4], "material": "Tinted"}},
            {"name": "plain", "spriteRenderer": {"sprite": "Hull"}}]}],
        "prefabs": [{"objects": [{"name": "Spark", "spriteRenderer": {"sprite": "Hull"}}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    // The scene refers to the shared assets by their name in the Data folder.
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());

    GfxDeviceNull null;
    SetGfxDevice(&null);
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_TRUE(loaded.count("ship") == 1 && loaded.count("plain") == 1);
    SpriteRenderer* ship = loaded["ship"]->QueryComponent<SpriteRenderer>();
    SpriteRenderer* plain = loaded["plain"]->QueryComponent<SpriteRenderer>();
    ASSERT_TRUE(ship != nullptr && plain != nullptr);
    // The references by name reach the first scene's shared assets.
    Sprite* hull = ship->GetSprite();
    Material* tinted = ship->GetMaterial(0);
    Material* fallback = plain->GetMaterial(0);
    if (hull != nullptr && tinted != nullptr && fallback != nullptr)
    {
        EXPECT_STREQ(hull->GetName(), "Hull");
        EXPECT_EQ(hull->GetRect().x, 2.0f);
        EXPECT_EQ(hull->GetRect().width, 4.0f);
        EXPECT_EQ(hull->GetPixelsToUnits(), 2.0f);
        EXPECT_EQ(hull->GetPivot().y, 0.0f);
        EXPECT_EQ(hull->GetBorder().x, 1.0f);
        // A 4 x 6 pixel rectangle at 2 pixels per unit: 2 x 3 units.
        EXPECT_FLOAT_EQ(hull->GetBounds().GetExtent().x, 1.0f);
        EXPECT_FLOAT_EQ(hull->GetBounds().GetExtent().y, 1.5f);
        EXPECT_STREQ(tinted->GetName(), "Tinted");
        EXPECT_STREQ(fallback->GetName(), "Sprites-Default");
        EXPECT_EQ(plain->GetSprite().GetInstanceID(), hull->GetInstanceID());
    }
    else
        ADD_FAILURE() << "a sprite renderer's sprite or material did not load";
    EXPECT_EQ(ship->GetColor().a, 0.5f);
    EXPECT_TRUE(ship->GetFlipX());
    EXPECT_FALSE(ship->GetFlipY());
    EXPECT_EQ(ship->GetSortingOrder(), 5);
    EXPECT_EQ(ship->GetDrawMode(), 1);
    EXPECT_EQ(ship->GetSize().x, 3.0f);
    // A prefab's sprite renderer that names no material takes the built-in
    // one too.
    {
        std::vector<int64_t> ids;
        std::vector<const TypeRecord*> types;
        m_Manager->GetLoadableObjectIDsAndTypes(Path("sharedassets0.assets").c_str(), ids, types);
        const SpriteRenderer* spark = nullptr;
        for (size_t i = 0; i < ids.size(); ++i)
            if (types[i] == TypeOf<SpriteRenderer>())
                spark = ObjectCast<SpriteRenderer>(Load("sharedassets0.assets", ids[i]));
        const Material* material = spark != nullptr ? static_cast<const Material*>(spark->GetMaterial(0)) : nullptr;
        if (material != nullptr)
            EXPECT_STREQ(material->GetName(), "Sprites-Default");
        else
            ADD_FAILURE() << "the prefab's sprite renderer has no material";
    }
    SetGfxDevice(nullptr);
    RemoveTestPaths({art});
}

TEST_F(DataFolderBuilderTest, PolygonCollidersAndJointsKeepTheirFields)
{
    const std::string text = R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
        {"name": "Rock", "components": [{"class": "Rigidbody2D", "fields": {"m_BodyType": 1}},
            {"class": "PolygonCollider2D", "fields": {"m_Points": {"m_Paths": [
                [{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 2, "y": 1}, {"x": 1, "y": 1}, {"x": 1, "y": 2}, {"x": 0, "y": 2}]]}}}]},
        {"name": "Pebble", "components": [{"class": "Rigidbody2D", "fields": {}},
            {"class": "HingeJoint2D", "fields": {"m_ConnectedRigidBody": "Rock", "m_Anchor": {"x": 0, "y": 0.5},
                "m_ConnectedAnchor": {"x": 1, "y": -1}, "m_UseLimits": true,
                "m_AngleLimits": {"m_LowerAngle": -45, "m_UpperAngle": 45},
                "m_Motor": {"m_MotorSpeed": 30, "m_MaximumMotorForce": 5}, "m_BreakForce": 200}},
            {"class": "DistanceJoint2D", "fields": {"m_ConnectedRigidBody": "Rock", "m_Distance": 3,
                "m_MaxDistanceOnly": true, "m_BreakTorque": 7}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_TRUE(loaded.count("Rock") == 1 && loaded.count("Pebble") == 1);
    const PolygonCollider2D* polygon = loaded["Rock"]->QueryComponent<PolygonCollider2D>();
    const HingeJoint2D* hinge = loaded["Pebble"]->QueryComponent<HingeJoint2D>();
    const DistanceJoint2D* rope = loaded["Pebble"]->QueryComponent<DistanceJoint2D>();
    ASSERT_TRUE(polygon != nullptr && hinge != nullptr && rope != nullptr);
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
    ASSERT_EQ(polygon->GetPolygon().GetPath(0).size(), 6u);
    EXPECT_EQ(polygon->GetPolygon().GetPath(0)[4].y, 2.0f);
    const Rigidbody2D* rock = loaded["Rock"]->QueryComponent<Rigidbody2D>();
    EXPECT_EQ(hinge->GetConnectedRigidbody(), rock);
    EXPECT_EQ(hinge->m_Anchor.y, 0.5f);
    EXPECT_EQ(hinge->m_ConnectedAnchor.x, 1.0f);
    EXPECT_TRUE(hinge->m_UseLimits);
    EXPECT_EQ(hinge->m_AngleLimits.m_LowerAngle, -45.0f);
    EXPECT_EQ(hinge->m_Motor.m_MotorSpeed, 30.0f);
    EXPECT_EQ(hinge->m_BreakForce, 200.0f);
    EXPECT_TRUE(std::isinf(hinge->m_BreakTorque));
    EXPECT_EQ(rope->GetConnectedRigidbody(), rock);
    EXPECT_EQ(rope->m_Distance, 3.0f);
    EXPECT_TRUE(rope->m_MaxDistanceOnly);
    EXPECT_EQ(rope->m_BreakTorque, 7.0f);
}

TEST_F(DataFolderBuilderTest, EngineComponentFieldsAreReadThroughTheClassWithReferencesByName)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    WriteTestFile(art + "/ship.png", ShipPng());
    const std::string assets = R"({"textures": [{"name": "Ship", "file": "ship.png"}],
        "materials": [{"name": "Tinted", "shader": "Sprites/Default"}],
        "sprites": [{"name": "Hull", "texture": "Ship", "rect": [0, 0, 4, 6]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [)";
    const char* const objects = R"(
            {"name": "Eye", "components": [{"class": "Camera", "fields": {"orthographic": true, "m_Depth": 3}}]},
            {"name": "lamp", "components": [{"class": "Light", "fields": {"m_Type": 0, "m_Intensity": 2.5,
                "m_Range": 12, "m_SpotAngle": 50, "m_Color": {"r": 0.2, "g": 0.4, "b": 1, "a": 1}}}]},
            {"name": "ship", "components": [{"class": "SpriteRenderer", "fields": {"m_Sprite": "Hull",
                "m_Materials": ["Tinted", "Sprites-Default"], "m_SortingOrder": -7, "m_FlipY": true,
                "m_Color": {"r": 1, "g": 0.5, "b": 1, "a": 1}, "m_ProbeAnchor": "Eye",
                "m_LightProbeVolumeOverride": null}}]},
            {"name": "rock", "components": [{"class": "Rigidbody2D", "fields": {"m_BodyType": 1, "m_GravityScale": 0.5}},
                {"class": "CircleCollider2D", "fields": {"m_Radius": 2, "m_IsTrigger": true}}]},
            {"name": "wall", "components": [{"class": "BoxCollider2D", "fields": {"m_Size": {"x": 3, "y": 0.5}}},
                {"class": "EdgeCollider2D", "fields": {"m_Points": [{"x": 0, "y": 0}, {"x": 1, "y": 2}, {"x": 4, "y": 0}]}}]}]}]})";
    GameDescription d;
    std::string error;
    std::string text = assets;
    text.append(objects);
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    GfxDeviceNull null;
    SetGfxDevice(&null);
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_TRUE(loaded.count("ship") == 1 && loaded.count("Eye") == 1);
    ASSERT_TRUE(loaded.count("rock") == 1 && loaded.count("wall") == 1 && loaded.count("lamp") == 1);
    const Light* lamp = loaded["lamp"]->QueryComponent<Light>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetData().m_Type, kLightSpot);
    EXPECT_EQ(lamp->GetData().m_Intensity, 2.5f);
    EXPECT_EQ(lamp->GetData().m_Range, 12.0f);
    EXPECT_EQ(lamp->GetData().m_SpotAngle, 50.0f);
    EXPECT_EQ(lamp->GetData().m_Color.g, 0.4f);
    const Rigidbody2D* rock = loaded["rock"]->QueryComponent<Rigidbody2D>();
    const CircleCollider2D* circle = loaded["rock"]->QueryComponent<CircleCollider2D>();
    const BoxCollider2D* box = loaded["wall"]->QueryComponent<BoxCollider2D>();
    const EdgeCollider2D* edge = loaded["wall"]->QueryComponent<EdgeCollider2D>();
    ASSERT_TRUE(rock != nullptr && circle != nullptr && box != nullptr && edge != nullptr);
    EXPECT_EQ(rock->m_BodyType, Rigidbody2D::kKinematic);
    EXPECT_EQ(rock->m_GravityScale, 0.5f);
    EXPECT_EQ(circle->m_Radius, 2.0f);
    EXPECT_TRUE(circle->m_IsTrigger);
    EXPECT_EQ(box->m_Size.x, 3.0f);
    ASSERT_EQ(edge->m_Points.size(), 3u);
    EXPECT_EQ(edge->m_Points[1].y, 2.0f);
    Camera* eye = loaded["Eye"]->QueryComponent<Camera>();
    SpriteRenderer* ship = loaded["ship"]->QueryComponent<SpriteRenderer>();
    ASSERT_TRUE(eye != nullptr && ship != nullptr);
    EXPECT_TRUE(eye->GetOrthographic());
    EXPECT_EQ(eye->GetDepth(), 3.0f);
    EXPECT_EQ(ship->GetSortingOrder(), -7);
    EXPECT_TRUE(ship->GetFlipY());
    EXPECT_EQ(ship->GetColor().g, 0.5f);
    ASSERT_EQ(ship->GetMaterialCount(), 2);
    Sprite* hull = ship->GetSprite();
    Material* first = ship->GetMaterial(0);
    Material* second = ship->GetMaterial(1);
    if (hull != nullptr && first != nullptr && second != nullptr)
    {
        EXPECT_STREQ(hull->GetName(), "Hull");
        EXPECT_STREQ(first->GetName(), "Tinted");
        EXPECT_STREQ(second->GetName(), "Sprites-Default");
    }
    else
        ADD_FAILURE() << "a reference by name did not load: " << (hull != nullptr) << (first != nullptr) << (second != nullptr);
    // A reference to another object of the scene: the Transform of "Eye".
    EXPECT_EQ(ship->GetProbeAnchor(), loaded["Eye"]->QueryTransform()->GetInstanceID());
    SetGfxDevice(nullptr);

    struct Case
    {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"class": "SpriteRenderer", "fields": {"m_Sprite": "Tinted"}})",
         "SpriteRenderer.m_Sprite: no Sprite of the description is named 'Tinted'"},
        {R"({"class": "SpriteRenderer", "fields": {"m_Materials": ["Tinted", 4]}})",
         "SpriteRenderer.m_Materials[1]: expected the name of a Material or null"},
        {R"({"class": "SpriteRenderer", "fields": {"m_SortingOrder": 40000}})",
         "SpriteRenderer.m_SortingOrder: the number does not fit a field of type SInt16"},
        {R"({"class": "SpriteRenderer", "fields": {"m_ProbeAnchor": "Nobody"}})",
         "SpriteRenderer.m_ProbeAnchor: no object of the scene is named 'Nobody'"},
        {R"({"class": "SpriteRenderer", "fields": {"m_Color": [1, 1, 1, 1]}})",
         "SpriteRenderer.m_Color: expected a value of type ColorRGBA"},
        {R"({"class": "SpriteRenderer", "fields": {"m_Colour": {}}})",
         "SpriteRenderer.m_Colour: no serialized field of that name in SpriteRenderer"},
        {R"({"class": "Transform", "fields": {}})", ""},
        {R"({"class": "Light", "fields": {"m_Enabled": true}})", "Light.m_Enabled: expected a value of type UInt8"},
        {R"({"class": "ParticleAnimator", "fields": {"colorAnimation[1]": {"r": 300}}})",
         "ParticleAnimator.colorAnimation[1].r: expected a channel from 0 to 255"},
        {R"({"class": "ParticleAnimator", "fields": {"colorAnimation[1]": {"rgb": 3}}})",
         "ParticleAnimator.colorAnimation[1].rgb: no serialized field of that name in ColorRGBA"},
        {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})",
         "the fields of a AudioListener cannot be given in a description (Camera, Light, SpriteRenderer, Canvas, "
         "CanvasGroup, CanvasRenderer, Rigidbody2D, BoxCollider2D, CircleCollider2D, EdgeCollider2D, "
         "PolygonCollider2D, DistanceJoint2D, HingeJoint2D, LineRenderer, MeshFilter, MeshRenderer, ParticleSystem, ParticleSystemRenderer, "
         "Animator, Rigidbody, BoxCollider, SphereCollider, MeshCollider, HingeJoint, AudioSource, "
         "EllipsoidParticleEmitter, ParticleAnimator, ParticleRenderer can)"},
        {R"({"class": "Animator", "fields": {"m_Controller": "Nobody"}})",
         "Animator.m_Controller: no RuntimeAnimatorController of the description is named 'Nobody'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.component);
        GameDescription bad;
        std::string text = assets;
        text.append(R"({"name": "x", "components": [)").append(c.component).append("]}]}]}");
        const bool parsed = ParseGameDescription(text, "test.json", bad, error);
        if (std::string(c.expected).empty())
        {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        bad.baseFolder = art;
        EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
        EXPECT_EQ(error, std::string("scene 'Assets/Scenes/A.dorod' (build index 0), object 'x': ") + c.expected);
    }
    RemoveTestPaths({art, m_Folder + "_bad"});
}

TEST_F(DataFolderBuilderTest, LineRenderersAreReadByThePlayerWithTheirFieldsAndMaterial)
{
    const char* const text = R"({"materials": [{"name": "Beam", "shader": "Sprites/Default"}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "laser", "components": [{"class": "LineRenderer", "fields": {"m_Materials": ["Beam"],
                "m_Positions": [{"x": 0, "y": 1, "z": 0}, {"x": 0, "y": 5, "z": 0}, {"x": 1, "y": 6, "z": 0}],
                "m_UseWorldSpace": false, "m_Loop": true,
                "m_Parameters": {"widthMultiplier": 0.25, "numCornerVertices": 200, "numCapVertices": 2,
                    "alignment": 1, "textureMode": 3}}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    // Unknown fields and unknown material names fail the build with the field.
    const struct
    {
        const char* fields;
        const char* expected;
    } kLineFieldFaults[] = {
        {R"({"m_Widths": 2})", "LineRenderer.m_Widths: no serialized field of that name in LineRenderer"},
        {R"({"m_Materials": ["Nothing"]})", "LineRenderer.m_Materials[0]: no Material of the description is named 'Nothing'"},
    };
    for (const auto& fault : kLineFieldFaults)
    {
        GameDescription bad = d;
        bad.scenes[0].objects[0].componentFields[0].fieldsJSON = fault.fields;
        EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
        EXPECT_NE(error.find(fault.expected), std::string::npos) << error;
    }
    RemoveTestPaths({m_Folder + "_bad"});
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    // The material's shader loads onto a device.
    GfxDeviceNull null;
    SetGfxDevice(&null);
    struct DeviceReset
    {
        ~DeviceReset() { SetGfxDevice(nullptr); }
    } resetDevice;
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("laser"), 1u);
    LineRenderer* line = loaded["laser"]->QueryComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPositionCount(), 3u);
    EXPECT_EQ(line->GetPositions()[2], Vector3f(1, 6, 0));
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_TRUE(line->GetLoop());
    const LineParameters& p = line->GetParameters();
    EXPECT_EQ(p.widthMultiplier, 0.25f);
    // Checked as a load checks it.
    EXPECT_EQ(p.numCornerVertices, 90);
    EXPECT_EQ(p.numCapVertices, 2);
    EXPECT_EQ(p.alignment, 1);
    EXPECT_EQ(p.textureMode, 3);
    EXPECT_NE(line->GetMaterial(0).GetInstanceID(), InstanceID(0));
}

TEST_F(DataFolderBuilderTest, ParticleSystemsTakeTheirMainBlockAndModulesByStoredName)
{
    const char* const text = R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "sparks", "components": [{"class": "ParticleSystem", "fields": {"lengthInSec": 2,
                "looping": false, "simulationSpeed": 500,
                "startDelay": {"minMaxState": 3, "scalar": 0.5, "minScalar": 0.25},
                "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 1.5}, "maxNumParticles": 64},
                "ShapeModule": {"type": 10, "radius": {"value": 0.5}},
                "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 25}, "m_BurstCount": 1,
                    "m_Bursts": [{"time": 9, "countCurve": {"minMaxState": 0, "scalar": 40}, "cycleCount": 1,
                        "repeatInterval": 0.01}]},
                "NoiseModule": {"enabled": true, "octaves": 3}}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    GameDescription bad = d;
    bad.scenes[0].objects[0].componentFields[0].fieldsJSON = R"({"InitialModule": {"lifetime": 2}})";
    EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
    EXPECT_NE(error.find("lifetime"), std::string::npos) << error;
    RemoveTestPaths({m_Folder + "_bad"});
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("sparks"), 1u);
    ParticleSystem* sparks = loaded["sparks"]->QueryComponent<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    const ParticleSystemMainSettings& s = sparks->GetMainSettings();
    EXPECT_EQ(s.lengthInSec, 2.0f);
    EXPECT_FALSE(s.looping);
    EXPECT_EQ(s.simulationSpeed, 100.0f); // checked as a load checks it
    EXPECT_EQ(s.startDelay.GetState(), kMMCTwoConstants);
    EXPECT_EQ(s.startDelay.minScalar, 0.25f);
    const ParticleSystemModules& m = sparks->GetModules();
    EXPECT_EQ(m.initial.startLifetime.scalar, 1.5f);
    EXPECT_EQ(m.initial.maxNumParticles, 64);
    EXPECT_EQ(m.shape.type, kShapeCircle);
    EXPECT_EQ(m.shape.radius.value, 0.5f);
    EXPECT_EQ(m.shape.arc.value, 360.0f);
    EXPECT_EQ(m.emission.rateOverTime.scalar, 25.0f);
    EXPECT_EQ(m.emission.m_BurstCount, 1);
    EXPECT_EQ(m.emission.m_Bursts[0].time, 2.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].countCurve.scalar, 40.0f);
    EXPECT_TRUE(m.noise.enabled);
    EXPECT_EQ(m.noise.octaves, 3);
    EXPECT_FALSE(m.collision.enabled);
}

TEST_F(DataFolderBuilderTest, ParticleShapesTakeTheirMeshAndMeshRendererByName)
{
    const char* const text = R"({"meshes": [{"name": "Tri", "positions": [[0, 0, 0], [2, 0, 0], [0, 4, 0]],
            "subMeshes": [{"indices": [0, 1, 2]}]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "rock", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Tri"}}, "MeshRenderer"]},
            {"name": "dust", "components": [{"class": "ParticleSystem", "fields": {
                "ShapeModule": {"type": 13, "placementMode": 2, "m_MeshRenderer": "rock"}}}]},
            {"name": "chips", "components": [{"class": "ParticleSystem", "fields": {
                "ShapeModule": {"type": 6, "m_Mesh": "Tri"}}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    GameDescription bad = d;
    bad.scenes[0].objects[1].componentFields[0].fieldsJSON = R"({"ShapeModule": {"m_MeshRenderer": "chips"}})";
    EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
    EXPECT_NE(error.find("the object 'chips' has no MeshRenderer"), std::string::npos) << error;
    RemoveTestPaths({m_Folder + "_bad"});
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("dust"), 1u);
    const ShapeModule& dust = loaded["dust"]->QueryComponent<ParticleSystem>()->GetModules().shape;
    const ShapeModule& chips = loaded["chips"]->QueryComponent<ParticleSystem>()->GetModules().shape;
    EXPECT_EQ(dust.type, kShapeMeshRenderer);
    EXPECT_EQ(dust.m_MeshRenderer, loaded["rock"]->QueryComponent<MeshRenderer>()->GetInstanceID());
    EXPECT_EQ(chips.type, kShapeMesh);
    Mesh* mesh = dynamic_cast<Mesh*>(FindObjectInRegistry(chips.m_Mesh));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
}

TEST_F(DataFolderBuilderTest, ParticleSystemsNameTheirSubEmittersPlanesAndTriggerShapesByObject)
{
    const char* const text = R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "floor", "components": []},
            {"name": "ship", "components": ["BoxCollider2D"]},
            {"name": "embers", "components": ["ParticleSystem"]},
            {"name": "smoke", "components": ["ParticleSystem"]},
            {"name": "sparks", "components": [{"class": "ParticleSystem", "fields": {
                "SubModule": {"enabled": true, "subEmitters": [{"emitter": "embers", "type": 2, "properties": 1},
                    {"emitter": "smoke", "type": "Collision", "properties": ["InheritSize", "InheritLifetime"]},
                    {"emitter": "smoke", "type": "Birth", "properties": "InheritRotation"}]},
                "CollisionModule": {"enabled": true, "plane1": "floor", "collidesWith": {"m_Bits": 256}},
                "TriggerModule": {"enabled": true, "collisionShape0": "ship", "exit": 2}}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    const struct
    {
        const char* fields;
        const char* error;
    } kBadEntries[] = {
        {R"({"SubModule": {"subEmitters": [{"emitter": "floor", "type": 2, "properties": 0}]}})",
         "the object 'floor' has no ParticleSystem"},
        {R"({"SubModule": {"subEmitters": [{"emitter": "embers", "type": "Dying"}]}})",
         "subEmitters[0].type: 'Dying' is none of Birth, Collision or Death"},
        {R"({"SubModule": {"subEmitters": [{"emitter": "embers", "properties": ["InheritColor", 2]}]}})",
         "subEmitters[0].properties[1]: expected one of InheritColor, InheritSize, InheritRotation or InheritLifetime"},
        {R"({"SubModule": {"subEmitters": [{"emitter": "embers", "type": ["Birth"]}]}})",
         "subEmitters[0].type: expected a value of type int"},
    };
    for (const auto& entry : kBadEntries)
    {
        GameDescription bad = d;
        bad.scenes[0].objects[4].componentFields[0].fieldsJSON = entry.fields;
        EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error)) << entry.fields;
        EXPECT_NE(error.find(entry.error), std::string::npos) << error;
        RemoveTestPaths({m_Folder + "_bad"});
    }
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("sparks"), 1u);
    const ParticleSystemModules& m = loaded["sparks"]->QueryComponent<ParticleSystem>()->GetModules();
    ASSERT_EQ(m.sub.subEmitters.size(), 3u);
    EXPECT_EQ(m.sub.subEmitters[0].emitter, loaded["embers"]->QueryComponent<ParticleSystem>()->GetInstanceID());
    EXPECT_EQ(m.sub.subEmitters[0].type, kSubEmitterDeath);
    EXPECT_EQ(m.sub.subEmitters[0].properties, kSubEmitterInheritColor);
    EXPECT_EQ(m.sub.subEmitters[1].emitter, loaded["smoke"]->QueryComponent<ParticleSystem>()->GetInstanceID());
    EXPECT_EQ(m.sub.subEmitters[1].type, kSubEmitterCollision);
    EXPECT_EQ(m.sub.subEmitters[1].properties, 10);
    EXPECT_EQ(m.sub.subEmitters[2].type, kSubEmitterBirth);
    EXPECT_EQ(m.sub.subEmitters[2].properties, kSubEmitterInheritRotation);
    EXPECT_EQ(m.collision.planes[1], loaded["floor"]->QueryComponent<Transform>()->GetInstanceID());
    EXPECT_EQ(m.collision.planes[0], kInstanceIDNone);
    EXPECT_EQ(m.collision.collidesWith, 256u);
    // A shape names its object through one of its components.
    const Object* shape = FindObjectInRegistry(m.trigger.collisionShapes[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(static_cast<const Dorod::Component*>(shape)->GetGameObjectPtr(), loaded["ship"]);
    EXPECT_EQ(m.trigger.exit, 2);
}

TEST_F(DataFolderBuilderTest, ParticleRenderersTakeTheirMeshesByName)
{
    const char* const text = R"({"meshes": [{"name": "Tri", "positions": [[0, 0, 0], [2, 0, 0], [0, 4, 0]],
            "subMeshes": [{"indices": [0, 1, 2]}]}, {"name": "Quad", "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0],
            [0, 1, 0]], "subMeshes": [{"indices": [0, 1, 2, 0, 2, 3]}]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "debris", "components": ["ParticleSystem", {"class": "ParticleSystemRenderer", "fields": {
                "m_RenderMode": 4, "m_Mesh": "Tri", "m_Mesh1": "Quad"}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    GameDescription bad = d;
    bad.scenes[0].objects[0].componentFields[0].fieldsJSON = R"({"m_Mesh2": "Nothing"})";
    EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
    EXPECT_NE(error.find("m_Mesh2: no Mesh of the description is named 'Nothing'"), std::string::npos) << error;
    RemoveTestPaths({m_Folder + "_bad"});
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("debris"), 1u);
    const ParticleSystemRenderer& renderer = *loaded["debris"]->QueryComponent<ParticleSystemRenderer>();
    EXPECT_EQ(renderer.GetRenderMode(), kParticleRenderMesh);
    ASSERT_NE(renderer.GetCachedMesh(0), nullptr);
    ASSERT_NE(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(0)->GetVertexCount(), 3u);
    EXPECT_EQ(renderer.GetCachedMesh(1)->GetVertexCount(), 4u);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
}

TEST_F(DataFolderBuilderTest, LegacyParticleComponentsTakeTheirFields)
{
    const char* const text = R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "motes", "components": [
                {"class": "EllipsoidParticleEmitter", "fields": {"m_MinEmitterRange": 0.5, "m_Ellipsoid": {"x": 3, "y": 2, "z": 1},
                    "Simulate in Worldspace?": false, "maxEnergy": 4}},
                {"class": "ParticleAnimator", "fields": {"colorAnimation[0]": {"r": 255, "g": 255, "b": 255, "a": 0},
                    "colorAnimation[2]": {"r": 10, "g": 20, "b": 30, "a": 255}, "worldRotationAxis": {"x": 0, "y": 0.2, "z": 0}}},
                {"class": "ParticleRenderer", "fields": {"m_StretchParticles": 3,
                    "UV Animation": {"x Tile": 2, "y Tile": 2, "cycles": 0.5}}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("motes"), 1u);
    const auto& emitter = *loaded["motes"]->QueryComponent<EllipsoidParticleEmitter>();
    EXPECT_EQ(emitter.m_MinEmitterRange, 0.5f);
    EXPECT_EQ(emitter.m_Ellipsoid, Vector3f(3, 2, 1));
    EXPECT_FALSE(emitter.m_UseWorldSpace);
    EXPECT_EQ(emitter.m_MaxEnergy, 4.0f);
    const auto& animator = *loaded["motes"]->QueryComponent<ParticleAnimator>();
    EXPECT_EQ(animator.m_ColorAnimation[0].a, 0);
    EXPECT_EQ(animator.m_ColorAnimation[2].g, 20);
    EXPECT_EQ(animator.m_ColorAnimation[1].a, 180) << "an absent key keeps its default";
    EXPECT_EQ(animator.m_WorldRotationAxis.y, 0.2f);
    const auto& renderer = *loaded["motes"]->QueryComponent<ParticleRenderer>();
    EXPECT_EQ(renderer.m_StretchParticles, 3);
    EXPECT_EQ(renderer.m_UVAnimation.xTile, 2);
    EXPECT_EQ(renderer.m_UVAnimation.cycles, 0.5f);
    EXPECT_EQ(renderer.GetFrameCount(), 4) << "the sheet built at awake";
}

TEST_F(DataFolderBuilderTest, ParticleSheetsTakeTheirSpritesByName)
{
    // "Ship" is a texture and a sprite: the sheet's entry means the sprite.
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    WriteTestFile(art + "/ship.png", ShipPng());
    const char* const text = R"({"textures": [{"name": "Ship", "file": "ship.png"}],
        "sprites": [{"name": "Ship", "texture": "Ship", "rect": [0, 0, 4, 6]},
            {"name": "Hull", "texture": "Ship", "rect": [4, 0, 4, 6]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "flame", "components": [{"class": "ParticleSystem", "fields": {"UVModule": {"enabled": true,
                "mode": 1, "sprites": [{"sprite": "Ship"}, {"sprite": "Hull"}, {"sprite": null}]}}},
                "ParticleSystemRenderer"]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    d.baseFolder = art;
    struct Bad
    {
        const char* fields;
        const char* message;
    } bads[] = {
        {R"({"UVModule": {"sprites": [{"sprite": "Nothing"}]}})", "no Sprite of the description is named 'Nothing'"},
        {R"({"UVModule": {"sprites": [{"sprite": 3}]}})", "expected the name of a Sprite or null"},
    };
    for (const Bad& b : bads)
    {
        GameDescription bad = d;
        bad.scenes[0].objects[0].componentFields[0].fieldsJSON = b.fields;
        EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
        EXPECT_NE(error.find(std::string("UVModule.sprites[0].sprite: ") + b.message), std::string::npos) << error;
        RemoveTestPaths({m_Folder + "_bad"});
    }
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    GfxDeviceNull null;
    SetGfxDevice(&null);
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("flame"), 1u);
    const UVModule& uv = loaded["flame"]->QueryComponent<ParticleSystem>()->GetModules().uv;
    ASSERT_EQ(uv.sprites.size(), 3u);
    const char* const names[2] = {"Ship", "Hull"};
    for (int i = 0; i < 2; ++i)
    {
        const Object* sprite = ResolveInstanceID(uv.sprites[i].sprite);
        ASSERT_NE(sprite, nullptr) << i;
        EXPECT_TRUE(sprite->Is<Sprite>()) << i;
        EXPECT_STREQ(sprite->GetName(), names[i]);
    }
    EXPECT_EQ(uv.sprites[2].sprite, kInstanceIDNone);
    SetGfxDevice(nullptr);
    RemoveTestPaths({art});
}

TEST_F(DataFolderBuilderTest, MeshFiltersHandTheirMeshToTheMeshRendererOnLoad)
{
    const char* const text = R"({"materials": [{"name": "Stone", "shader": "Sprites/Default"}],
        "meshes": [{"name": "Tri", "positions": [[0, 0, 0], [2, 0, 0], [0, 4, 0]], "subMeshes": [{"indices": [0, 1, 2]}]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
            {"name": "rock", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Tri"}},
                {"class": "MeshRenderer", "fields": {"m_Materials": ["Stone"]}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
    GameDescription bad = d;
    bad.scenes[0].objects[0].componentFields[0].fieldsJSON = R"({"m_Mesh": "Stone"})";
    EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
    EXPECT_NE(error.find("MeshFilter.m_Mesh: no Mesh of the description is named 'Stone'"), std::string::npos) << error;
    RemoveTestPaths({m_Folder + "_bad"});
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    GfxDeviceNull null;
    SetGfxDevice(&null);
    struct DeviceReset
    {
        ~DeviceReset() { SetGfxDevice(nullptr); }
    } resetDevice;
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("rock"), 1u);
    MeshFilter* filter = loaded["rock"]->QueryComponent<MeshFilter>();
    MeshRenderer* renderer = loaded["rock"]->QueryComponent<MeshRenderer>();
    ASSERT_TRUE(filter != nullptr && renderer != nullptr);
    ASSERT_NE(filter->GetSharedMesh(), nullptr);
    EXPECT_STREQ(filter->GetSharedMesh()->GetName(), "Tri");
    EXPECT_EQ(renderer->GetCachedMesh(), filter->GetSharedMesh());
    EXPECT_EQ(renderer->GetCachedLocalAABB().GetExtent(), Vector3f(1, 2, 0));
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_NE(renderer->GetMaterial(0).GetInstanceID(), InstanceID(0));
}

TEST_F(DataFolderBuilderTest, SpriteRectanglesOutsideTheirTextureFailTheBuild)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    WriteTestFile(art + "/ship.png", ShipPng());
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"textures": [{"name": "Ship", "file": "ship.png"}],
        "sprites": [{"name": "Hull", "texture": "Ship", "rect": [6, 0, 4, 6]}],
        "scenes": [{"path": "Assets/A.dorod"}]})",
                                     "test.json", d, error))
        << error;
    d.baseFolder = art;
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_EQ(error, "sprites[0].rect: the rectangle passes the 8 x 6 texture 'Ship'");
    RemoveTestPaths({art});
}

TEST_F(DataFolderBuilderTest, MaterialsAndTheBuiltinSpriteMaterialAreReadByThePlayer)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    WriteTestFile(art + "/ship.png", EncodeTestPng({1, 1, 8, 6, 0, {{255, 0, 0, 255}}, {}}));
    const char* const text = R"({"textures": [{"name": "Ship", "file": "ship.png"}],
        "materials": [{"name": "Tinted", "shader": "Sprites/Default",
            "colors": {"_Color": [1, 0.5, 0.25, 1]}, "floats": {},
            "textures": {"_MainTex": {"texture": "Ship", "scale": [2, 2], "offset": [0.5, 0]}},
            "keywords": ["TINT_B", "TINT_A"], "renderQueue": 3100, "lightmapFlags": 1}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [{"name": "a"}]}]})";
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        if (m_Manager != nullptr)
        {
            for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it)
                DestroyObjectByInstanceID(*it);
            m_Loaded.clear();
            CleanupPersistentManager();
            SetPersistentManager(m_Previous);
        }
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        d.baseFolder = art;
        d.typeTrees = typeTrees;
        ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
        CreatePersistentManager();
        m_Manager = GetPersistentManager();
        m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());

        GfxDeviceNull null;
        SetGfxDevice(&null);
        auto* preload = ObjectCast<PreloadData>(Load("sharedassets0.assets", 1));
        ASSERT_NE(preload, nullptr);
        EXPECT_EQ(preload->GetAssets().size(), 2u);
        auto* ship = ObjectCast<Texture2D>(Load("sharedassets0.assets", 2));
        auto* tinted = ObjectCast<Material>(Load("sharedassets0.assets", 3));
        ASSERT_TRUE(ship != nullptr && tinted != nullptr);
        EXPECT_STREQ(tinted->GetName(), "Tinted");
        EXPECT_EQ(tinted->GetCustomRenderQueue(), 3100);
        EXPECT_EQ(tinted->GetLightmapFlags(), 1u);
        EXPECT_EQ(tinted->GetShaderKeywords(), "TINT_A TINT_B");
        EXPECT_TRUE(tinted->IsKeywordEnabled("TINT_A"));
        const Shader* shader = tinted->GetShader();
        ASSERT_NE(shader, nullptr);
        EXPECT_STREQ(shader->GetName(), "Sprites/Default");
        // Loaded through the material: it goes with the test.
        m_Loaded.push_back(shader->GetInstanceID());
        FastPropertyName color, mainTex;
        color.Init("_Color");
        mainTex.Init("_MainTex");
        EXPECT_EQ(tinted->GetColor(color.index).g, 0.5f);
        EXPECT_EQ(tinted->GetTextureInstanceID(mainTex.index), ship->GetInstanceID());
        float st[4];
        tinted->GetTextureScaleAndOffset(mainTex.index, st);
        EXPECT_EQ(st[0], 2.0f);
        EXPECT_EQ(st[2], 0.5f);
        // Built from the shader: its other properties have their defaults.
        FastPropertyName flip;
        flip.Init("_Flip");
        EXPECT_TRUE(tinted->HasProperty(flip.index));

        // The built-in sprite material follows the extra resources' 34
        // shaders.
        auto* sprites = ObjectCast<Material>(Load("Resources/dorod_builtin_extra", 35));
        ASSERT_NE(sprites, nullptr);
        EXPECT_STREQ(sprites->GetName(), "Sprites-Default");
        ASSERT_NE(sprites->GetShader(), nullptr);
        EXPECT_STREQ(sprites->GetShader()->GetName(), "Sprites/Default");
        EXPECT_EQ(sprites->GetCustomRenderQueue(), -1);
        EXPECT_EQ(sprites->GetColor(color.index).a, 1.0f);
        SetGfxDevice(nullptr);
    }
    RemoveTestPaths({art});
}

// The built-in "Arial.ttf" (a dynamic font over DejaVu Sans with its text
// material and texture) and the fonts of the "fonts" key: a static table
// baked by FreeType and a dynamic font with a fallback, read by the player.
TEST_F(DataFolderBuilderTest, TheBuiltinFontAndTheDescribedFontsAreReadByThePlayer)
{
    const char* const text = R"({"fonts": [
        {"name": "Title", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "size": 12,
         "dynamic": false},
        {"name": "Body", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "size": 20,
         "fallbacks": ["Title"]}],
        "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [{"name": "a"}]}]})";
    Build(text);
    m_Manager->SetPathRemap("library/dorod default resources", Path("dorod default resources").c_str());
    GfxDeviceNull null;
    SetGfxDevice(&null);
    using TextRendering::Font;
    auto* arial = ObjectCast<Font>(
        ResolveInstanceID(m_Manager->GetInstanceIDFromPath("library/dorod default resources", 10102)));
    ASSERT_NE(arial, nullptr);
    m_Loaded.push_back(arial->GetInstanceID());
    EXPECT_TRUE(arial->IsDynamic());
    ASSERT_GE(arial->GetImpl().m_FontNames.size(), 2u);
    EXPECT_STREQ(arial->GetImpl().m_FontNames[0].c_str(), "DejaVu Sans");
    EXPECT_STREQ(arial->GetImpl().m_FontNames[1].c_str(), "Arial");
    Material* material = arial->GetMaterial().Get();
    ASSERT_NE(material, nullptr);
    // The text shader, as the player's start-up loads the built-in shaders.
    ASSERT_NE(ResolveInstanceID(m_Manager->GetInstanceIDFromPath("library/dorod default resources", 10101)), nullptr);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_STREQ(material->GetShader()->GetName(), "GUI/Text");
    Texture2D* texture = arial->GetTexture2D();
    ASSERT_NE(texture, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    EXPECT_EQ(material->GetTextureInstanceID(mainTex.index), texture->GetInstanceID());
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    const uint16_t hello[] = {'H', 'e', 'l', 'l', 'o'};
    EXPECT_TRUE(arial->PrepareCharacters(hello, 5, 0, 0, nullptr, 1.0f));
    EXPECT_GT(arial->GetCharacterAdvance('H', 0, 0), 0.0f);
    // Every font carries its metrics, the descent too: DejaVu's faces have
    // an ascender of 1901, a descender of -483 and a height of 2384 units of
    // 2048 to the em, here at 16 pixels.
    EXPECT_FLOAT_EQ(arial->GetImpl().m_Ascent, 1901.0f * 16.0f / 2048.0f);
    EXPECT_FLOAT_EQ(arial->GetImpl().m_Descent, -483.0f * 16.0f / 2048.0f);
    EXPECT_FLOAT_EQ(arial->GetLineSpacing(), 2384.0f * 16.0f / 2048.0f);

    // The described fonts follow the PreloadData, three objects each.
    auto* title = ObjectCast<Font>(Load("sharedassets0.assets", 4));
    auto* body = ObjectCast<Font>(Load("sharedassets0.assets", 7));
    ASSERT_TRUE(title != nullptr && body != nullptr);
    EXPECT_STREQ(title->GetName(), "Title");
    EXPECT_FALSE(title->IsDynamic());
    EXPECT_EQ(title->GetFontSize(), 12);
    EXPECT_EQ(title->GetImpl().m_CharacterRects.size(), 95u);
    EXPECT_GT(title->GetLineSpacing(), 12.0f);
    ASSERT_NE(title->GetTexture2D(), nullptr);
    Rectf vert, uv;
    bool flipped = false;
    ASSERT_TRUE(title->LookUpCharacter('A', 0, 0, vert, uv, flipped));
    EXPECT_GT(vert.width, 0.0f);
    // FreeType's rounded metrics of the size for a static font.
    EXPECT_FLOAT_EQ(title->GetImpl().m_Descent, std::floor(-483.0f * 12.0f / 2048.0f));
    EXPECT_TRUE(body->IsDynamic());
    EXPECT_FLOAT_EQ(body->GetImpl().m_Descent, -483.0f * 20.0f / 2048.0f);
    ASSERT_EQ(body->GetImpl().m_FallbackFonts.size(), 1u);
    EXPECT_EQ(body->GetImpl().m_FallbackFonts[0].Get(), title);
    SetGfxDevice(nullptr);

    const struct
    {
        const char* font;
        const char* message;
    } refused[] = {
        {R"({"name": "f", "file": "/etc/passwd"})", "fonts[0].file: expected a font file under"},
        {R"({"name": "f", "file": "/usr/share/fonts/../../etc/passwd"})", "fonts[0].file: expected a font file under"},
        {R"({"name": "f", "file": "/usr/share/fonts/x.ttf", "fallbacks": ["g"]})",
         "fonts[0].fallbacks[0]: no other font is named 'g'"},
        {R"({"name": "f", "file": "/usr/share/fonts/x.ttf", "size": 0})", "fonts[0].size"},
    };
    for (const auto& c : refused)
    {
        GameDescription d;
        std::string error;
        EXPECT_FALSE(ParseGameDescription(std::string(R"({"fonts": [)") + c.font +
                                              R"(], "scenes": [{"path": "Assets/A.dorod"}]})",
                                          "test.json", d, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    GameDescription missing;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"fonts": [{"name": "f", "file": "/usr/share/fonts/none.ttf"}],
        "scenes": [{"path": "Assets/A.dorod"}]})", "test.json", missing, error));
    EXPECT_FALSE(BuildDataFolder(missing, m_Folder + "_missing", error));
    EXPECT_EQ(error, "fonts[0]: cannot read the font file '/usr/share/fonts/none.ttf'");
    RemoveTestPaths({m_Folder + "_missing"});
}

TEST_F(DataFolderBuilderTest, MaterialsOfUnknownShadersOrPropertiesFailTheBuild)
{
    const struct
    {
        const char* material;
        const char* message;
    } cases[] = {
        {R"({"name": "m", "shader": "Nope"})", "materials[0].shader: no built-in shader is named 'Nope'"},
        {R"({"name": "m", "shader": "Sprites/Default", "floats": {"_Color": 1}})",
         "materials[0].floats._Color: the shader 'Sprites/Default' declares no float or range property '_Color'"},
        {R"({"name": "m", "shader": "Sprites/Default", "colors": {"_MainTex": [1, 1, 1, 1]}})",
         "materials[0].colors._MainTex: the shader 'Sprites/Default' declares no color or vector property '_MainTex'"},
        {R"({"name": "m", "shader": "Sprites/Default", "textures": {"_Glow": {}}})",
         "materials[0].textures._Glow: the shader 'Sprites/Default' declares no texture property '_Glow'"},
    };
    for (const auto& c : cases)
    {
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(std::string(R"({"materials": [)") + c.material +
                                             R"(], "scenes": [{"path": "Assets/A.dorod"}]})",
                                         "test.json", d, error))
            << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, c.message);
    }
}

// A later scene whose script names a script asset preloads what that asset
// names too (its text asset), which the loads in between may have unloaded.
TEST_F(DataFolderBuilderTest, AScriptAssetsOwnReferencesLoadWithTheSceneThatNamesIt)
{
    const std::string art = m_Folder + "_chain";
    MakeTestFolder(art);
    WriteTestFile(art + "/notes.txt", std::vector<uint8_t>{'h', 'i'});
    const std::string text = R"({
        "textAssets": [{"name": "Notes", "file": "notes.txt"}],
        "scriptAssets": [{"name": "Data", "assembly": "SkeletalAnimation.dll", "namespace": "SkeletalAnimation",
                          "class": "SkeletonDataAsset", "fields": {"skeletonFile": "Notes"}}],
        "scenes": [{"path": "Assets/A.dorod", "objects": [{"name": "a"}]},
                   {"path": "Assets/B.dorod", "objects": [
            {"name": "Skeleton", "components": [{"assembly": "SkeletalAnimation.dll", "namespace": "SkeletalAnimation",
             "class": "SkeletonAnimation", "fields": {"skeletonDataAsset": "Data"}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, art + "/game.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    auto* preload = ObjectCast<PreloadData>(Load("sharedassets1.assets", 1));
    ASSERT_NE(preload, nullptr);
    // The script asset and its text asset.
    EXPECT_EQ(preload->GetAssets().size(), 2u);
}

TEST_F(DataFolderBuilderTest, AudioClipsNameTheirContainersInTheAudioResourceFile)
{
    const std::string art = m_Folder + "_audio";
    MakeTestFolder(art);
    // A mono 16-bit WAV at 22,050 Hz of 2,205 frames (0.1 s).
    std::vector<uint8_t> wav;
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put(36 + 2205 * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(2205 * 2, 4);
    for (int i = 0; i < 2205; ++i)
        put(static_cast<uint16_t>(i * 7), 2);
    WriteTestFile(art + "/beep.wav", wav);
    WriteTestFile(art + "/bad.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3});
    const std::string text = R"({
        "audioClips": [{"name": "Beep", "file": "beep.wav", "loadType": 1, "preload": false, "legacy3D": true}],
        "resources": {"Beep": "Beep"},
        "scenes": [{"path": "Assets/A.dorod", "objects": []}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, art + "/game.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;

    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    for (const char* file : {"globalgamemanagers.assets", "sharedassets0.assets"})
        m_Manager->SetPathRemap(file, Path(file).c_str());
    const std::string managers = Path("globalgamemanagers");
    ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
    ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), "globalgamemanagers.assets", kAllGlobalGameManagersMask), "");
    for (int index = 0; index < kGlobalManagerCount; ++index)
        if (GameManager* manager = GetGameManager(index))
            m_Loaded.push_back(manager->GetInstanceID());
    auto* clip = ObjectCast<AudioClip>(GetResourceManager()->FindResource("Beep", TypeOf<AudioClip>()));
    ASSERT_NE(clip, nullptr);
    m_Loaded.push_back(clip->GetInstanceID());
    EXPECT_EQ(clip->m_LoadType, 1);
    EXPECT_EQ(clip->m_Channels, 1);
    EXPECT_EQ(clip->m_Frequency, 22050);
    EXPECT_FLOAT_EQ(clip->m_Length, 0.1f);
    EXPECT_FALSE(clip->m_PreloadAudioData);
    EXPECT_TRUE(clip->m_Legacy3D);
    EXPECT_EQ(clip->m_Resource.m_Source, core::string("sharedassets0.resource"));

    const std::string resourceText = ReadText(Path("sharedassets0.resource"));
    const std::vector<uint8_t> resource(resourceText.begin(), resourceText.end());
    ASSERT_GE(resource.size(), clip->m_Resource.m_Offset + clip->m_Resource.m_Size);
    std::vector<audiolowlevel::SampleBankEntry> entries;
    ASSERT_TRUE(audiolowlevel::ReadSampleBankContainer(resource.data() + clip->m_Resource.m_Offset,
                                                       static_cast<size_t>(clip->m_Resource.m_Size), entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].codec, uint32_t(audiolowlevel::kSoundTypeWav));
    EXPECT_EQ(entries[0].rate, 22050u);
    EXPECT_EQ(entries[0].size, wav.size());

    // A file that is no sound stops the build with the clip named.
    d.audioClips[0].file = "bad.wav";
    EXPECT_FALSE(BuildDataFolder(d, m_Folder + "_bad", error));
    EXPECT_NE(error.find("audio clip 'Beep': "), std::string::npos) << error;
}

TEST_F(DataFolderBuilderTest, TextAssetsScriptAssetsAndPrefabsLoadThroughTheResourceTable)
{
    const std::string art = m_Folder + "_text";
    MakeTestFolder(art);
    const std::string bytes("line one\nwith a \0 byte", 22);
    WriteTestFile(art + "/notes.txt", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const char* const holder = R"("assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "ReferenceHolder")";
    const std::string text = std::string(R"({
        "textAssets": [{"name": "Notes", "file": "notes.txt"}],
        "scriptAssets": [{"name": "Config", "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
                          "class": "GameConfig", "fields": {"logEnabled": true, "buildNumber": 7,
                                                           "gameIcon": "Notes"}}],
        "prefabs": [
            {"objects": [{"name": "Glyph", "parent": "Digit", "position": [0, 1, 0]},
                         {"name": "Digit", "components": [{)") + holder + R"(,
                             "fields": {"m_Transform": "Glyph", "m_Object": "Spark", "m_Log": null}}]}]},
            {"objects": [{"name": "Spark", "active": false}]}
        ],
        "resources": {"GameConfig": "Config", "Notes": "Notes", "Popups/Digit": "Digit"},
        "scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Holder", "components": [{)" + holder + R"(, "fields": {"m_Object": "Digit", "m_Transform": "Spark"}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, art + "/game.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    for (const char* file : {"globalgamemanagers.assets", "sharedassets0.assets"})
        m_Manager->SetPathRemap(file, Path(file).c_str());
    const std::string managers = Path("globalgamemanagers");
    ASSERT_EQ(LoadGlobalGameManagersFirstPhase(managers.c_str()), "");
    ASSERT_EQ(LoadGlobalGameManagers(managers.c_str(), "globalgamemanagers.assets", kAllGlobalGameManagersMask), "");
    for (int index = 0; index < kGlobalManagerCount; ++index)
        if (GameManager* manager = GetGameManager(index))
            m_Loaded.push_back(manager->GetInstanceID());
    ResourceManager* resources = GetResourceManager();
    ASSERT_NE(resources, nullptr);
    auto keep = [this](Object* object) {
        if (object != nullptr)
            m_Loaded.push_back(object->GetInstanceID());
        return object;
    };

    // The text asset holds the file's bytes, a NUL among them.
    auto* notes = ObjectCast<TextAsset>(keep(resources->FindResource("NOTES", TypeOf<TextAsset>())));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(std::string(notes->GetScript().c_str(), notes->GetScript().size()), bytes);

    // The script asset: a behaviour without game object, its fields as
    // described, its reference to a text asset.
    auto* config = ObjectCast<MonoBehaviour>(keep(resources->FindResource("GameConfig", TypeOf<MonoBehaviour>())));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(std::string(config->GetName()), "Config");
    auto* configFields = reinterpret_cast<SpaceShooter::GameConfig_o*>(config->GetInstance());
    ASSERT_NE(configFields, nullptr);
    EXPECT_TRUE(configFields->logEnabled);
    EXPECT_FALSE(configFields->unlockAll);
    EXPECT_EQ(configFields->buildNumber, 7);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(configFields->gameIcon), notes);

    // The prefab: its root under the path, the child in place, references to
    // its own child and to another prefab.
    auto* digit = ObjectCast<GameObject>(keep(resources->FindResource("popups\\digit", TypeOf<GameObject>())));
    ASSERT_NE(digit, nullptr);
    EXPECT_TRUE(digit->IsPersistent());
    Transform* root = digit->QueryTransform();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 1);
    Transform& glyph = *root->GetChild(0);
    EXPECT_EQ(std::string(glyph.GetGameObject().GetName()), "Glyph");
    EXPECT_FLOAT_EQ(glyph.GetLocalPosition().y, 1.0f);
    EXPECT_EQ(resources->FindResource("Popups/Digit", TypeOf<Transform>()), root);
    // The prefab's script stores its references within the file: the
    // behaviour's own fields (game object, enabled, script, name), then
    // m_Object (the other prefab's root) and m_Transform (the child's
    // transform).
    SerializedFile* shared = m_Manager->GetSerializedFile("sharedassets0.assets");
    ASSERT_NE(shared, nullptr);
    const std::string sharedText = ReadText(Path("sharedassets0.assets"));
    const std::vector<uint8_t> sharedBytes(sharedText.begin(), sharedText.end());
    std::map<std::string, int64_t> pathIDs;
    int64_t holderID = -1;
    for (const SerializedObjectInfo& info : shared->GetObjects())
    {
        const TypeRecord* type = shared->GetObjectType(info.pathID);
        if (type == TypeOf<GameObject>())
        {
            PayloadReader reader(sharedBytes, info.byteStart, info.byteSize);
            const int32_t count = reader.Read<int32_t>();
            std::vector<StoredRef> components;
            for (int32_t i = 0; i < count && i < 64; ++i)
                components.push_back(reader.Ref());
            reader.Read<uint32_t>();
            const std::string name = reader.String();
            pathIDs[name] = info.pathID;
            if (!components.empty())
                pathIDs[name + "/Transform"] = components[0].pathID;
        }
        if (type == TypeOf<MonoBehaviour>())
            holderID = std::max(holderID, info.pathID);
    }
    const SerializedObjectInfo* holderInfo = nullptr;
    for (const SerializedObjectInfo& info : shared->GetObjects())
        if (info.pathID == holderID)
            holderInfo = &info;
    ASSERT_NE(holderInfo, nullptr);
    PayloadReader holderReader(sharedBytes, holderInfo->byteStart, holderInfo->byteSize);
    EXPECT_EQ(holderReader.Ref().pathID, pathIDs["Digit"]);
    holderReader.Read<uint8_t>();
    holderReader.Align();
    holderReader.Ref();
    holderReader.String();
    const StoredRef object = holderReader.Ref();
    const StoredRef transform = holderReader.Ref();
    EXPECT_EQ(object.fileID, 0);
    EXPECT_EQ(object.pathID, pathIDs["Spark"]);
    EXPECT_EQ(transform.fileID, 0);
    EXPECT_EQ(transform.pathID, pathIDs["Glyph/Transform"]);
    auto* spark = ObjectCast<GameObject>(ResolveInstanceID(
        m_Manager->GetInstanceIDFromPath("sharedassets0.assets", pathIDs["Spark"])));
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->IsSelfActive());
    // The prefab's own script loaded its reference to the prefab listed
    // after it, and to its child.
    auto* digitHolder = ObjectCast<MonoBehaviour>(digit->GetComponentAtIndex(1));
    ASSERT_NE(digitHolder, nullptr);
    auto* digitFields = reinterpret_cast<SpaceShooter::ReferenceHolder_o*>(digitHolder->GetInstance());
    ASSERT_NE(digitFields, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(digitFields->m_Object), spark);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(digitFields->m_Transform), &glyph);

    // A scene's script names a prefab's root and another prefab's transform.
    std::map<std::string, GameObject*> objects = LoadScene("level0");
    ASSERT_EQ(objects.count("Holder"), 1u);
    auto* sceneHolder = ObjectCast<MonoBehaviour>(objects["Holder"]->GetComponentAtIndex(1));
    ASSERT_NE(sceneHolder, nullptr);
    auto* sceneFields = reinterpret_cast<SpaceShooter::ReferenceHolder_o*>(sceneHolder->GetInstance());
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(sceneFields->m_Object), digit);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(sceneFields->m_Transform), spark->QueryTransform());
    RemoveTestPaths({art});
}

TEST_F(DataFolderBuilderTest, PrefabsAndScriptAssetsThatNameNothingFailTheBuild)
{
    struct Case
    {
        const char* description;
        const char* message;
    };
    const Case cases[] = {
        {R"("prefabs": [{"objects": [{"name": "Digit", "components": [{"assembly": "Assembly-CSharp.dll",
             "namespace": "SpaceShooter", "class": "ReferenceHolder", "fields": {"m_Camera": "Nowhere"}}]}]}])",
         "prefab 'Digit', object 'Digit', script 'ReferenceHolder': fields.m_Camera: no object of the prefab is "
         "named 'Nowhere'"},
        {R"("prefabs": [{"objects": [{"name": "Digit", "components": [{"assembly": "Assembly-CSharp.dll",
             "namespace": "SpaceShooter", "class": "ReferenceHolder", "fields": {"m_Texture": "Digit"}}]}]}])",
         "prefab 'Digit', object 'Digit', script 'ReferenceHolder': fields.m_Texture: no DorodEngine.Texture2D of "
         "the description or the built-in resources is named 'Digit'"},
        {R"("scriptAssets": [{"name": "Config", "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "GameConfig", "fields": {"gameIcon": "Nothing"}}])",
         "scriptAssets[0] 'Config': fields.gameIcon: no object of the description is named 'Nothing'"},
        {R"("scriptAssets": [{"name": "Config", "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
             "class": "Mover"}])",
         "script asset 'Config': no compiled-in class SpaceShooter.Mover of 'Assembly-CSharp.dll' derives from "
         "DorodEngine.ScriptableObject"},
        {R"("textAssets": [{"name": "Notes", "file": "missing.txt"}])",
         "text asset 'Notes': the file 'missing.txt' cannot be opened"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        const std::string text =
            std::string("{") + c.description + R"(, "scenes": [{"path": "Assets/A.dorod"}]})";
        GameDescription d;
        std::string error;
        ASSERT_TRUE(ParseGameDescription(text, "test.json", d, error)) << error;
        EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(DataFolderBuilderTest, ScriptComponentsRunNoGameCodeWhileTheirObjectsAreParented)
{
    // A raw image under a canvas answers a parent change with game code
    // (the graphic finds its canvas and clipping parents): objects are
    // parented before their components exist, so the build logs nothing.
    const char text[] = R"({
        "scenes": [{"path": "Assets/A.dorod", "objects": [
            {"name": "Canvas", "rectTransform": {}, "components": ["Canvas"]},
            {"name": "Picture", "parent": "Canvas", "rectTransform": {},
             "components": ["CanvasRenderer",
                            {"assembly": "DorodEngine.UI.dll", "namespace": "DorodEngine.UI", "class": "RawImage"}]}
        ]}]})";
    LogCapture log;
    Build(text);
    EXPECT_EQ(log.Count(), 0u);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;
}

// ---- Animation clips ------------------------------------------------------------

namespace
{
// One curve value of a clip's runtime form at a time, read straight from
// its words: streamed frames in ascending time each set their curves' keys
// {time, c0..c3} until the frame after the time; a dense curve interpolates
// its rows; a constant curve is its value.
struct RuntimeClipReader
{
    const animus::Clip& clip;

    float Sample(uint32_t curve, float time) const
    {
        const animus::StreamedClip& streamed = clip.m_StreamedClip;
        if (curve < streamed.curveCount)
        {
            float key[5] = {0, 0, 0, 0, 0};
            const uint32_t* words = streamed.data.begin();
            uint32_t at = 0;
            while (at + 2 <= streamed.data.count)
            {
                float frameTime;
                std::memcpy(&frameTime, &words[at], 4);
                if (frameTime > time)
                    break;
                const uint32_t count = words[at + 1];
                at += 2;
                for (uint32_t k = 0; k < count && at + 5 <= streamed.data.count; ++k, at += 5)
                    if (words[at] == curve)
                    {
                        key[0] = frameTime;
                        std::memcpy(&key[1], &words[at + 1], 16);
                    }
            }
            const float d = time - key[0];
            return ((key[1] * d + key[2]) * d + key[3]) * d + key[4];
        }
        curve -= streamed.curveCount;
        const animus::DenseClip& dense = clip.m_DenseClip;
        if (curve < dense.m_CurveCount)
        {
            const float u = (time - dense.m_BeginTime) * dense.m_SampleRate;
            const int32_t last = dense.m_FrameCount - 1;
            const int32_t k = int32_t(std::trunc(u));
            const float f = u - float(k);
            const int32_t a = std::min(std::max(k, 0), last), b = std::min(std::max(k + 1, 0), last);
            const float va = dense.m_SampleArray[uint32_t(a) * dense.m_CurveCount + curve];
            const float vb = dense.m_SampleArray[uint32_t(b) * dense.m_CurveCount + curve];
            return va + f * (vb - va);
        }
        return clip.m_ConstantClip.data[curve - dense.m_CurveCount];
    }
};

uint32_t TextCrc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

std::string RunAndRead(const std::string& command)
{
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char block[4096];
    size_t count = 0;
    while ((count = std::fread(block, 1, sizeof(block), pipe)) > 0)
        output.append(block, count);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

// The numbers of a flat JSON text in order (the tool's evaluation output:
// the times first, then every lane of every sampled curve; nulls skipped).
std::vector<double> NumbersOf(const std::string& text)
{
    std::vector<double> numbers;
    for (size_t i = 0; i < text.size();)
    {
        if (std::strchr("-0123456789", text[i]) == nullptr)
        {
            ++i;
            continue;
        }
        char* end = nullptr;
        numbers.push_back(std::strtod(text.c_str() + i, &end));
        i = size_t(end - text.c_str());
    }
    return numbers;
}
} // namespace

// The sample's clips, as the tool writes them, compile into runtime forms
// whose words follow the tool's own Hermite evaluation, with their bindings
// in curve order and the flame's frames naming their assets.
TEST_F(DataFolderBuilderTest, GeneratedClipsCompileToTheCurvesTheToolEvaluates)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    ASSERT_EQ(RunAndRead("python3 " DOROD_SAMPLE_ANIMATIONS_TOOL " --out " + art), "");
    for (const char* name : {"Flame", "Ember"})
        std::ofstream(art + "/" + name + ".txt") << name;
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"textAssets": [{"name": "Flame", "file": "Flame.txt"},
        {"name": "Ember", "file": "Ember.txt"}],
        "animationClips": [{"name": "TitlePulse", "file": "Animations/TitlePulse.json"},
                           {"name": "StickPress", "file": "Animations/StickPress.json"},
                           {"name": "FlameFrames", "file": "Animations/FlameFrames.json"},
                           {"name": "PilotWave", "file": "Animations/PilotWave.json"}],
        "scenes": [{"path": "Assets/Scenes/A.dorod"}]})",
                                     "test.json", d, error))
        << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    Load("sharedassets0.assets", 1);
    Object* flame = Load("sharedassets0.assets", 2);
    Object* ember = Load("sharedassets0.assets", 3);

    struct Expected
    {
        const char* file;
        const char* name;
        bool loops;
        float stop;
    };
    const Expected clips[] = {{"Animations/TitlePulse.json", "TitlePulse", true, 1.0f},
                              {"Animations/StickPress.json", "StickPress", false, 0.1f},
                              {"Animations/FlameFrames.json", "FlameFrames", true, 2.0f / 12.0f},
                              {"Animations/PilotWave.json", "PilotWave", true, 1.0f}};
    for (int c = 0; c < 4; ++c)
    {
        auto* clip = ObjectCast<AnimationClip>(Load("sharedassets0.assets", 4 + c));
        ASSERT_NE(clip, nullptr) << clips[c].name;
        EXPECT_EQ(std::string(clip->GetName()), clips[c].name);
        const animus::ClipMuscleConstant* constant = clip->GetMuscleClip();
        ASSERT_NE(constant, nullptr) << clips[c].name;
        ASSERT_NE(constant->m_Clip.Get(), nullptr);
        EXPECT_EQ(constant->m_LoopTime, clips[c].loops);
        EXPECT_EQ(constant->m_StartTime, 0.0f);
        EXPECT_NEAR(constant->m_StopTime, clips[c].stop, 1e-5);
        EXPECT_EQ(constant->m_ValueArrayDelta.count, constant->m_Clip->GetCurveCount());

        // The bindings give each curve its runtime index, in their order.
        const AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
        std::vector<uint32_t> firstCurve;
        uint32_t curves = 0;
        for (const GenericBinding& binding : bindings.genericBindings)
        {
            firstCurve.push_back(curves);
            curves += uint32_t(GenericBindingCurveCount(binding));
        }
        EXPECT_EQ(curves, constant->m_Clip->GetCurveCount());

        const std::vector<double> evaluated =
            NumbersOf(RunAndRead("python3 " DOROD_SAMPLE_ANIMATIONS_TOOL " --evaluate " + art + "/" + clips[c].file + " 100"));
        RuntimeClipReader reader{*constant->m_Clip};
        if (c == 2)
        {
            // The frames step through the two assets and back, the last held.
            ASSERT_EQ(bindings.genericBindings.size(), 1u);
            const GenericBinding& sprite = bindings.genericBindings[0];
            EXPECT_EQ(sprite.typeID, TypeOf<SpriteRenderer>()->classID);
            EXPECT_EQ(sprite.customType, 23);
            EXPECT_EQ(sprite.isPPtrCurve, 1);
            ASSERT_EQ(bindings.pptrCurveMapping.size(), 2u);
            EXPECT_EQ(static_cast<Object*>(bindings.pptrCurveMapping[0]), flame);
            EXPECT_EQ(static_cast<Object*>(bindings.pptrCurveMapping[1]), ember);
            for (float t : {0.0f, 0.05f, 0.09f, 0.1f, 0.17f, 0.5f})
                EXPECT_EQ(reader.Sample(0, t), t >= 1.0f / 12.0f && t < 2.0f / 12.0f ? 1.0f : 0.0f) << t;
            continue;
        }
        // The tool's output: 100 times, then each curve's lanes per time.
        ASSERT_GT(evaluated.size(), 100u);
        size_t at = 100;
        for (size_t b = 0; b < bindings.genericBindings.size(); ++b)
        {
            const uint32_t lanes = uint32_t(GenericBindingCurveCount(bindings.genericBindings[b]));
            for (size_t i = 0; i < 100; ++i)
                for (uint32_t lane = 0; lane < lanes; ++lane, ++at)
                {
                    ASSERT_LT(at, evaluated.size());
                    EXPECT_NEAR(reader.Sample(firstCurve[b] + lane, float(evaluated[i])), evaluated[at], 1e-5)
                        << clips[c].name << " binding " << b << " lane " << lane << " at " << evaluated[i];
                }
        }
        EXPECT_EQ(at, evaluated.size());
    }
    // The pilot's wave is a humanoid clip: its muscles and body root are
    // muscle-clip slots, none of them root motion.
    auto* wave = ObjectCast<AnimationClip>(Load("sharedassets0.assets", 7));
    ASSERT_NE(wave, nullptr);
    const animus::ClipMuscleConstant& muscles = *wave->GetMuscleClip();
    EXPECT_TRUE(animus::HasHumanCurves(muscles));
    EXPECT_TRUE(muscles.HasRootCurves());
    EXPECT_FALSE(muscles.HasMotionCurves());
    int curve = 0;
    for (const char* slot : {"Right Arm Down-Up", "Right Forearm Stretch", "Left Lower Leg Stretch", "RootT.x",
                             "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"})
        EXPECT_EQ(muscles.m_IndexArray[animus::FindMuscleBindingIndex(TextCrc(slot))], curve++) << slot;

    // The press's curves: its scale, then the renderer's alpha by name.
    auto* press = ObjectCast<AnimationClip>(Load("sharedassets0.assets", 5));
    ASSERT_NE(press, nullptr);
    const AnimationClipBindingConstant& bindings = press->GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), 2u);
    EXPECT_EQ(bindings.genericBindings[0].typeID, 4);
    EXPECT_EQ(bindings.genericBindings[0].attribute, 3u);
    EXPECT_EQ(bindings.genericBindings[0].path, TextCrc(""));
    EXPECT_EQ(bindings.genericBindings[1].typeID, TypeOf<SpriteRenderer>()->classID);
    EXPECT_EQ(bindings.genericBindings[1].attribute, TextCrc("m_Color.a"));
    RemoveTestPaths({art});
}

static uint32_t ZlibCrc(const std::string& text)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

// The sample's controllers, as the tool writes them, read back from the
// Data folder hold their files' parameters, states, motions and
// transitions, every ID zlib's CRC-32 of its text and every text in the
// name table.
TEST_F(DataFolderBuilderTest, GeneratedControllersReadBackAsTheirFilesDescribe)
{
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    ASSERT_EQ(RunAndRead("python3 " DOROD_SAMPLE_ANIMATIONS_TOOL " --out " + art), "");
    for (const char* name : {"Flame", "Ember"})
        std::ofstream(art + "/" + name + ".txt") << name;
    const char* const clipNames[] = {"TitlePulse", "StickPress", "FlameFrames", "TitleIntro",
                                     "StickTiltLeft", "StickTiltRight", "MenuOpen"};
    const char* const controllerNames[] = {"TitleLogo", "SteeringStick", "MenuScreen", "ShipFlame"};
    std::string description = R"({"textAssets": [{"name": "Flame", "file": "Flame.txt"},
        {"name": "Ember", "file": "Ember.txt"}], "animationClips": [)";
    for (const char* name : clipNames)
        description += std::string(name == clipNames[0] ? "" : ", ") + R"({"name": ")" + name +
                       R"(", "file": "Animations/)" + name + R"(.json"})";
    description += R"(], "animatorControllers": [)";
    for (const char* name : controllerNames)
        description += std::string(name == controllerNames[0] ? "" : ", ") + R"({"name": ")" + name +
                       R"(", "file": "Animations/)" + name + R"(.controller.json"})";
    description += R"(], "scenes": [{"path": "Assets/Scenes/A.dorod"}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(description, "test.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    // The preload table, the two texts, the clips, then the controllers.
    const int64_t firstController = 4 + int64_t(std::size(clipNames));
    for (int c = 0; c < int(std::size(controllerNames)); ++c)
    {
        SCOPED_TRACE(controllerNames[c]);
        auto* controller = ObjectCast<AnimatorController>(Load("sharedassets0.assets", firstController + c));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(std::string(controller->GetName()), controllerNames[c]);
        const animus::ControllerConstant* constant = controller->GetControllerConstant(false);
        ASSERT_NE(constant, nullptr);
        EXPECT_TRUE(controller->IsMultiThreaded());
        EXPECT_GT(controller->GetControllerSize(), 0u);
        std::ifstream in(art + "/Animations/" + controllerNames[c] + ".controller.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document file;
        file.Parse(text.c_str());
        ASSERT_FALSE(file.HasParseError());
        auto idOf = [&](const std::string& text) {
            EXPECT_EQ(std::string(controller->StringFromID(ZlibCrc(text)).c_str()), text);
            return ZlibCrc(text);
        };

        // Parameters by kind, each its kind's default.
        const animus::ValueArray& defaults = *constant->m_DefaultValues;
        std::vector<std::pair<uint32_t, std::string>> expected;
        if (file.HasMember("parameters"))
            for (const auto& parameter : file["parameters"].GetArray())
                expected.push_back({std::map<std::string, uint32_t>{{"float", 1}, {"int", 3}, {"bool", 4}, {"trigger", 9}}.at(
                                        parameter["type"].GetString()),
                                    parameter["name"].GetString()});
        ASSERT_EQ(constant->m_Values->m_ValueArray.count, expected.size());
        for (const auto& [type, name] : expected)
        {
            const animus::ValueConstant* entry = nullptr;
            for (const animus::ValueConstant& value : constant->m_Values->m_ValueArray)
                if (value.m_ID == idOf(name))
                    entry = &value;
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry->m_Type, type) << name;
            if (type == 1)
                EXPECT_EQ(defaults.m_FloatValues[entry->m_Index], 0.0f) << name;
            else
                EXPECT_FALSE(defaults.m_BoolValues[entry->m_Index]) << name;
        }

        const auto& layers = file["layers"].GetArray();
        ASSERT_EQ(constant->m_LayerArray.count, layers.Size());
        for (rapidjson::SizeType l = 0; l < layers.Size(); ++l)
        {
            const std::string layerName = layers[l]["name"].GetString();
            const animus::LayerConstant& layer = *constant->m_LayerArray[l];
            EXPECT_EQ(layer.m_Binding, idOf(layerName));
            EXPECT_EQ(layer.m_StateMachineIndex, l);
            const animus::StateMachineConstant& machine = *constant->m_StateMachineArray[layer.m_StateMachineIndex];
            EXPECT_EQ(machine.m_MotionSetCount, 1u);
            const auto& states = layers[l]["states"].GetArray();
            ASSERT_EQ(machine.m_StateConstantArray.count, states.Size());
            std::map<std::string, uint32_t> indexOf;
            for (rapidjson::SizeType s = 0; s < states.Size(); ++s)
                indexOf[states[s]["name"].GetString()] = s;
            const std::string defaultState =
                layers[l].HasMember("defaultState") ? layers[l]["defaultState"].GetString() : states[0]["name"].GetString();
            EXPECT_EQ(machine.m_DefaultState, indexOf.at(defaultState));
            for (rapidjson::SizeType s = 0; s < states.Size(); ++s)
            {
                const std::string name = states[s]["name"].GetString();
                SCOPED_TRACE(name);
                const animus::StateConstant& state = *machine.m_StateConstantArray[s];
                EXPECT_EQ(state.m_NameID, idOf(name));
                EXPECT_EQ(state.m_PathID, idOf(name));
                EXPECT_EQ(state.m_FullPathID, idOf(layerName + "." + name));
                EXPECT_EQ(state.m_TagID, states[s].HasMember("tag") ? idOf(states[s]["tag"].GetString()) : 0u);
                EXPECT_EQ(state.m_Speed, states[s].HasMember("speed") ? states[s]["speed"].GetFloat() : 1.0f);

                // The motion: the clips its leaves name, in child order, and
                // a 1D tree's thresholds and parameter.
                std::vector<std::string> clips;
                std::vector<float> thresholds;
                std::string parameter;
                if (states[s].HasMember("clip"))
                    clips.push_back(states[s]["clip"].GetString());
                if (states[s].HasMember("blendTree"))
                {
                    parameter = states[s]["blendTree"]["parameter"].GetString();
                    for (const auto& child : states[s]["blendTree"]["children"].GetArray())
                    {
                        clips.push_back(child["clip"].GetString());
                        thresholds.push_back(child["threshold"].GetFloat());
                    }
                }
                ASSERT_EQ(state.m_BlendTreeConstantIndexArray.count, 1u);
                if (clips.empty())
                {
                    EXPECT_EQ(state.m_BlendTreeConstantIndexArray[0], -1);
                    continue;
                }
                ASSERT_EQ(state.m_BlendTreeConstantIndexArray[0], 0);
                const animus::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
                const uint32_t firstLeaf = thresholds.empty() ? 0 : 1;
                ASSERT_EQ(tree.m_NodeArray.count, firstLeaf + clips.size());
                bool loops = true;
                for (size_t k = 0; k < clips.size(); ++k)
                {
                    const animus::BlendTreeNodeConstant& leaf = *tree.m_NodeArray[firstLeaf + k];
                    ASSERT_LT(leaf.m_ClipID, controller->GetAnimationClips().size());
                    AnimationClip* clip = controller->GetAnimationClips()[leaf.m_ClipID].Get();
                    ASSERT_NE(clip, nullptr);
                    EXPECT_EQ(std::string(clip->GetName()), clips[k]);
                    // A time scale of 1: the clip at its own length.
                    EXPECT_EQ(leaf.m_Duration, 1.0f);
                    loops = loops && clip->IsLoopTime();
                }
                EXPECT_EQ(state.m_Loop, loops);
                if (!thresholds.empty())
                {
                    const animus::BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
                    EXPECT_EQ(root.m_BlendType, uint32_t(animus::kBlendSimple1D));
                    EXPECT_EQ(root.m_BlendEventID, idOf(parameter));
                    ASSERT_EQ(root.m_Blend1dData->m_ChildThresholdArray.count, thresholds.size());
                    for (size_t k = 0; k < thresholds.size(); ++k)
                    {
                        EXPECT_EQ(root.m_ChildIndices[k], firstLeaf + k);
                        EXPECT_EQ(root.m_Blend1dData->m_ChildThresholdArray[k], thresholds[k]);
                    }
                }

                // The transitions: destination, conditions and timing.
                const auto noTransitions = rapidjson::Value(rapidjson::kArrayType);
                const auto& transitions = states[s].HasMember("transitions") ? states[s]["transitions"] : noTransitions;
                ASSERT_EQ(state.m_TransitionConstantArray.count, transitions.Size());
                for (rapidjson::SizeType t = 0; t < transitions.Size(); ++t)
                {
                    const auto& described = transitions[t];
                    const animus::TransitionConstant& transition = *state.m_TransitionConstantArray[t];
                    const std::string destination = described["destination"].GetString();
                    EXPECT_EQ(transition.m_DestinationState, indexOf.at(destination));
                    EXPECT_EQ(transition.m_FullPathID, idOf(layerName + "." + name + " -> " + layerName + "." + destination));
                    EXPECT_EQ(transition.m_HasExitTime, described.HasMember("exitTime"));
                    if (described.HasMember("exitTime"))
                    {
                        EXPECT_EQ(transition.m_ExitTime, described["exitTime"].GetFloat());
                    }
                    EXPECT_EQ(transition.m_TransitionDuration, described["duration"].GetFloat());
                    EXPECT_TRUE(transition.m_HasFixedDuration);
                    const rapidjson::SizeType conditions = described.HasMember("conditions") ? described["conditions"].Size() : 0;
                    ASSERT_EQ(transition.m_ConditionConstantArray.count, conditions);
                    for (rapidjson::SizeType k = 0; k < conditions; ++k)
                    {
                        const auto& condition = described["conditions"][k];
                        EXPECT_EQ(transition.m_ConditionConstantArray[k]->m_EventID, idOf(condition["parameter"].GetString()));
                        EXPECT_EQ(transition.m_ConditionConstantArray[k]->m_ConditionMode,
                                  std::string(condition["mode"].GetString()) == "if" ? 1u : 2u);
                    }
                }
            }
        }
    }
    RemoveTestPaths({art});
}

// A controller file that does not hold is refused with its key; what only
// the build can tell, an unknown clip, too.
TEST_F(DataFolderBuilderTest, MalformedControllersAreRefusedWithTheirKey)
{
    const char* const cases[][2] = {
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"destination": "B",
            "exitTime": 1}]}]}]})",
         "c.json: controller.layers[0].states[0].transitions[0].destination: no state of the layer is named 'B'"},
        {R"({"name": "C", "parameters": [{"name": "P", "type": "float"}], "layers": [{"name": "Base", "states": [
            {"name": "A", "transitions": [{"destination": "A", "conditions": [{"parameter": "P", "mode": "if"}]}]}]}]})",
         "c.json: controller.layers[0].states[0].transitions[0].conditions[0].mode: the mode does not test a parameter "
         "of the type of 'P'"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"destination": "A"}]}]}]})",
         "c.json: controller.layers[0].states[0].transitions[0]: a transition without an exit time needs a condition"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "blendTree": {"type": "1d",
            "parameter": "Gone", "children": [{"clip": "X", "threshold": 0}]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.parameter: no parameter is named 'Gone'"},
        {R"({"name": "C", "parameters": [{"name": "V", "type": "float"}], "layers": [{"name": "Base", "states": [
            {"name": "A", "blendTree": {"type": "1d", "parameter": "V", "children": [{"clip": "X", "threshold": 1},
            {"clip": "Y", "threshold": 1}]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.children[1].threshold: thresholds ascend from child to child"},
        {R"({"name": "C", "layers": [{"name": "Base", "defaultState": "Z", "states": [{"name": "A"}]}]})",
         "c.json: controller.layers[0].defaultState: no state of the layer is named 'Z'"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "A"}]}]})",
         "c.json: controller.layers[0].states[1].name: the name 'A' is used by an earlier state"},
        {R"({"name": "C", "layers": []})", "c.json: controller.layers: expected a non-empty array of layers"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "blendTree": {"type":
            "freeformCartesian2d", "parameter": "X", "parameterY": "Y", "children": [{"clip": "A", "position": [0, 0]}]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.pairVectors: the key is required"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "blendTree": {"type":
            "freeformDirectional2d", "parameter": "X", "parameterY": "Y", "children": [{"clip": "A", "position": [0, 0]},
            {"clip": "A", "position": [1, 0]}], "pairVectors": [[0, 0], [0, 0], [0, 0]], "pairAvgMagInv": [0, 0, 0, 0],
            "neighbors": [[1], [0]]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.pairVectors: expected 4 entries, one per pair of children"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "blendTree": {"type":
            "freeformCartesian2d", "parameter": "X", "parameterY": "Y", "children": [{"clip": "A", "position": [0, 0]},
            {"clip": "A", "position": [1, 0]}], "pairVectors": [[0, 0], [0, 0], [0, 0], [0, 0]],
            "pairAvgMagInv": [0, 0, 0, 0], "neighbors": [[1], [2]]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.neighbors[1][0]: expected the index of another child"},
        {R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "blendTree": {"type":
            "simpleDirectional2d", "parameter": "X", "children": [{"clip": "A", "position": [0, 0]}]}}]}]})",
         "c.json: controller.layers[0].states[0].blendTree.parameterY: the key is required"},
    };
    for (const auto& c : cases)
    {
        AnimatorControllerDescription description;
        std::string error;
        EXPECT_FALSE(ParseAnimatorControllerDescription(c[0], "c.json", description, error)) << c[0];
        EXPECT_EQ(error, c[1]);
    }
    AnimatorControllerDescription description;
    std::string error;
    ASSERT_TRUE(ParseAnimatorControllerDescription(
        R"({"name": "C", "layers": [{"name": "Base", "states": [{"name": "A", "clip": "Gone"}]}]})", "c.json",
        description, error))
        << error;
    auto* controller = static_cast<AnimatorController*>(Object::Produce(
        TypeOf<AnimatorController>(), TypeOf<AnimatorController>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(controller->GetInstanceID());
    EXPECT_FALSE(BuildAnimatorController(description, *controller, [](const std::string&) { return nullptr; }, error));
    EXPECT_EQ(error, "no animation clip is named 'Gone'");
}

// The clip tool writes each freeform tree with its pair arrays; the builder
// compiles them into the node as written. Weighed by the runtime, each
// child then takes the whole weight at its own position, and at any point
// the weights sum to 1.
TEST_F(DataFolderBuilderTest, TheClipToolsFreeformTreesWeighEachChildWholeAtItsPosition)
{
    const std::string controllerText = R"({"name": "Free", "parameters": [{"name": "X", "type": "float"},
        {"name": "Y", "type": "float"}], "layers": [{"name": "Base", "states": [
        {"name": "Cartesian", "blendTree": {"type": "freeformCartesian2d", "parameter": "X", "parameterY": "Y",
         "children": [{"clip": "A", "position": [0, 0]}, {"clip": "A", "position": [1, 0.2]},
                      {"clip": "A", "position": [-0.5, 1]}, {"clip": "A", "position": [0.3, -1.2]},
                      {"clip": "A", "position": [-1, -0.4]}]}},
        {"name": "Directional", "blendTree": {"type": "freeformDirectional2d", "parameter": "X", "parameterY": "Y",
         "children": [{"clip": "A", "position": [0, 0]}, {"clip": "A", "position": [1, 0]},
                      {"clip": "A", "position": [0.7, 0.7]}, {"clip": "A", "position": [0, 1.5]},
                      {"clip": "A", "position": [-1, 0]}, {"clip": "A", "position": [0, -1]}]}}]}]})";
    const std::string art = m_Folder + "_art";
    MakeTestFolder(art);
    const std::string in = art + "/free.controller.json";
    {
        std::ofstream out(in);
        out << controllerText;
    }
    const std::string tools = std::filesystem::path(DOROD_SAMPLE_ANIMATIONS_TOOL).parent_path().string();
    const std::string written = RunAndRead(
        "python3 -c \"import json, sys; sys.path.insert(0, '" + tools +
        "'); import make_sample_animations as m; print(json.dumps(m.with_pair_arrays(json.load(open('" + in + "')))))\"");
    AnimatorControllerDescription description;
    std::string error;
    ASSERT_TRUE(ParseAnimatorControllerDescription(written, "free.controller.json", description, error)) << error;
    AnimationClipDescription clipDescription;
    ASSERT_TRUE(ParseAnimationClipDescription(R"({"name": "A", "sampleRate": 60, "curves": [{"type": "scale",
        "path": "", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
                                              "a.json", clipDescription, error))
        << error;
    auto* clip = static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(clip->GetInstanceID());
    ASSERT_TRUE(BuildAnimationClip(clipDescription, *clip, [](const std::string&) { return nullptr; }, error)) << error;
    auto* controller = static_cast<AnimatorController*>(Object::Produce(
        TypeOf<AnimatorController>(), TypeOf<AnimatorController>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(controller->GetInstanceID());
    ASSERT_TRUE(BuildAnimatorController(description, *controller, [&](const std::string&) { return clip; }, error)) << error;
    const animus::StateMachineConstant& machine = *controller->GetControllerConstant(false)->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantArray.count, 2u);
    std::mt19937 random(149);
    std::uniform_real_distribution<float> anywhere(-2.0f, 2.0f);
    for (uint32_t s = 0; s < 2; ++s)
    {
        const animus::BlendTreeNodeConstant& node =
            *machine.m_StateConstantArray[s]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
        const animus::Blend2dDataConstant& data = *node.m_Blend2dData;
        const uint32_t n = node.m_ChildIndices.count;
        SCOPED_TRACE(testing::Message() << "tree " << s);
        ASSERT_EQ(data.m_ChildPairVectorArray.count, n * n);
        ASSERT_EQ(data.m_ChildNeighborListArray.count, n);
        std::vector<float> weights(n);
        std::vector<animus::BlendTreePolar> polar(n);
        const auto weigh = [&](float x, float y) {
            if (node.m_BlendType == animus::kBlendFreeformCartesian2D)
                animus::GetWeightsFreeformCartesian(data, weights.data(), n, x, y);
            else
                animus::GetWeightsFreeformDirectional(data, weights.data(), polar.data(), n, x, y);
        };
        for (uint32_t i = 0; i < n; ++i)
        {
            weigh(data.m_ChildPositionArray[i].x, data.m_ChildPositionArray[i].y);
            for (uint32_t j = 0; j < n; ++j)
                EXPECT_NEAR(weights[j], i == j ? 1.0f : 0.0f, 1e-5f) << "at child " << i << ", child " << j;
        }
        for (int k = 0; k < 200; ++k)
        {
            const float x = anywhere(random), y = anywhere(random);
            weigh(x, y);
            float sum = 0.0f;
            for (float w : weights)
            {
                EXPECT_GE(w, 0.0f);
                sum += w;
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "at " << x << ", " << y;
        }
    }
}

// Constant curves come after the others; dense curves are sampled at the
// clip's rate; events and the start and stop values are kept.
TEST_F(DataFolderBuilderTest, ClipsKeepConstantAndDenseCurvesAndTheirEvents)
{
    const char* const text = R"({"name": "Slide", "sampleRate": 30, "dense": true,
        "curves": [{"type": "position", "path": "Ship/Gun", "keys": [{"time": 0, "value": [1, 2, 3]},
                                                                    {"time": 1, "value": [1, 2, 3]}]},
                   {"type": "float", "class": "SpriteRenderer", "attribute": "m_Color.r",
                    "keys": [{"time": 0.5, "value": 0, "outSlope": 2}, {"time": 1.5, "value": 2, "inSlope": 2}]}],
        "events": [{"time": 0.25, "function": "OnSlide", "data": "go", "int": 3}]})";
    AnimationClipDescription description;
    std::string error;
    ASSERT_TRUE(ParseAnimationClipDescription(text, "slide.json", description, error)) << error;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(clip->GetInstanceID());
    ASSERT_TRUE(BuildAnimationClip(description, *clip, nullptr, error)) << error;
    const animus::ClipMuscleConstant* constant = clip->GetMuscleClip();
    ASSERT_NE(constant, nullptr);
    const animus::Clip& runtime = *constant->m_Clip;
    EXPECT_EQ(runtime.m_StreamedClip.curveCount, 0u);
    // 0 to 1.5 s at 30 frames a second: 46 rows of the one varying curve,
    // the line 2 (t - 0.5) held at 0 before its first key.
    ASSERT_EQ(runtime.m_DenseClip.m_CurveCount, 1u);
    ASSERT_EQ(runtime.m_DenseClip.m_FrameCount, 46);
    for (uint32_t row : {0u, 15u, 30u, 45u})
        EXPECT_NEAR(runtime.m_DenseClip.m_SampleArray[row], std::max(0.0, 2.0 * (row / 30.0 - 0.5)), 1e-5) << row;
    ASSERT_EQ(runtime.m_ConstantClip.data.count, 3u);
    EXPECT_EQ(runtime.m_ConstantClip.data[0], 1.0f);
    EXPECT_EQ(runtime.m_ConstantClip.data[2], 3.0f);
    // The float's binding first, then the constant position.
    const AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), 2u);
    EXPECT_EQ(bindings.genericBindings[0].attribute, TextCrc("m_Color.r"));
    EXPECT_EQ(bindings.genericBindings[1].path, TextCrc("Ship/Gun"));
    ASSERT_EQ(constant->m_ValueArrayDelta.count, 4u);
    EXPECT_NEAR(constant->m_ValueArrayDelta[0].m_Stop, 2.0f, 1e-6);
    EXPECT_EQ(constant->m_ValueArrayDelta[3].m_Start, 3.0f);
    EXPECT_FLOAT_EQ(constant->m_StopTime, 1.5f);
    EXPECT_GT(clip->GetMuscleClipSize(), uint32_t(sizeof(animus::ClipMuscleConstant)));
    ASSERT_EQ(clip->GetEvents().size(), 1u);
    EXPECT_EQ(std::string(clip->GetEvents()[0].functionName.c_str()), "OnSlide");
    EXPECT_EQ(std::string(clip->GetEvents()[0].data.c_str()), "go");
    EXPECT_EQ(clip->GetEvents()[0].intParameter, 3);
}

// The Animator's float curves named after muscle-clip slots are muscle
// curves: bound as such (no value of the animator) and placed in the index
// array by their place among the curves; any other Animator float is a
// parameter's curve.
TEST_F(DataFolderBuilderTest, AnimatorCurvesNamedAfterMuscleSlotsFillTheIndexArray)
{
    const char* const text = R"({"name": "Drift", "loopTime": true,
        "curves": [{"type": "float", "class": "Animator", "attribute": "MotionT.y", "keys": [{"time": 0, "value": 0}]},
                   {"type": "float", "class": "Animator", "attribute": "MotionT.x",
                    "keys": [{"time": 0, "value": 0, "outSlope": 1}, {"time": 1, "value": 1, "inSlope": 1}]},
                   {"type": "float", "class": "Animator", "attribute": "Speed",
                    "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]})";
    AnimationClipDescription description;
    std::string error;
    ASSERT_TRUE(ParseAnimationClipDescription(text, "drift.json", description, error)) << error;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(clip->GetInstanceID());
    ASSERT_TRUE(BuildAnimationClip(description, *clip, nullptr, error)) << error;
    const animus::ClipMuscleConstant* constant = clip->GetMuscleClip();
    ASSERT_NE(constant, nullptr);
    // Streamed MotionT.x (curve 0) and Speed (1), then the constant MotionT.y (2).
    EXPECT_EQ(constant->m_IndexArray[0], 0);
    EXPECT_EQ(constant->m_IndexArray[1], 2);
    for (int32_t slot = 2; slot < int32_t(animus::ClipMuscleConstant::kIndexCount); ++slot)
        EXPECT_EQ(constant->m_IndexArray[slot], -1) << slot;
    EXPECT_TRUE(constant->HasMotionCurves());
    EXPECT_FALSE(constant->HasRootCurves());
    const AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), 3u);
    EXPECT_EQ(bindings.genericBindings[0].attribute, TextCrc("MotionT.x"));
    EXPECT_EQ(bindings.genericBindings[0].customType, kAnimationBindingAnimator);
    EXPECT_EQ(bindings.genericBindings[1].attribute, TextCrc("Speed"));
    EXPECT_EQ(bindings.genericBindings[1].customType, 0);
    EXPECT_EQ(bindings.genericBindings[2].customType, kAnimationBindingAnimator);
    EXPECT_EQ(constant->m_ValueArrayDelta[0].m_Stop, 1.0f);
}

TEST_F(DataFolderBuilderTest, MalformedClipsAreRefusedWithTheirKey)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"name": "A", "speed": 1})", "a.json: clip.speed: unknown key"},
        {R"({"name": "A", "curves": [{"type": "float", "attribute": "x", "keys": [{"time": 0, "value": 1}]}]})",
         "a.json: clip.curves[0].class: the key is required for a float or object curve"},
        {R"({"name": "A", "curves": [{"type": "scale", "keys": [{"time": 1, "value": [1, 1, 1]},
                                                                 {"time": 0, "value": [1, 1, 1]}]}]})",
         "a.json: clip.curves[0].keys[1].time: keys go in ascending time"},
        {R"({"name": "A", "curves": [{"type": "rotation", "keys": [{"time": 0, "value": [0, 0, 1]}]}]})",
         "a.json: clip.curves[0].keys[0].value: expected an array of 4 numbers"},
        {R"({"name": "A", "curves": [{"type": "spin", "keys": []}]})",
         "a.json: clip.curves[0].type: expected position, rotation, euler, scale, float or object"},
        {R"({"name": "A", "sampleRate": 0})", "a.json: clip.sampleRate: expected a rate above 0 and at most 1000"},
    };
    for (const Case& c : cases)
    {
        AnimationClipDescription description;
        std::string error;
        EXPECT_FALSE(ParseAnimationClipDescription(c.text, "a.json", description, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // What only the build can tell: an unknown class, an asset that is not there.
    const char* const unknown[][2] = {
        {R"({"name": "A", "curves": [{"type": "float", "class": "Nothing", "attribute": "x",
            "keys": [{"time": 0, "value": 1}]}]})",
         "curves[0]: no engine class named \"Nothing\""},
        {R"({"name": "A", "curves": [{"type": "object", "class": "SpriteRenderer", "attribute": "m_Sprite",
            "keys": [{"time": 0, "value": "Gone"}]}]})",
         "curves[0]: no asset named \"Gone\""}};
    for (const auto& c : unknown)
    {
        AnimationClipDescription description;
        std::string error;
        ASSERT_TRUE(ParseAnimationClipDescription(c[0], "a.json", description, error)) << error;
        auto* clip = static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Loaded.push_back(clip->GetInstanceID());
        EXPECT_FALSE(BuildAnimationClip(description, *clip, [](const std::string&) { return nullptr; }, error));
        EXPECT_EQ(error, c[1]);
    }
}

namespace
{
// A small upright figure facing +z, every rest rotation the identity: its
// nodes in order (parents first), their local positions and bones.
struct FigureNode
{
    const char* name;
    const char* parent;
    double x, y;
    const char* bone;
};
const FigureNode kFigure[] = {
    {"Hips", nullptr, 0.0, 1.0, "Hips"},
    {"Spine", "Hips", 0.0, 0.15, "Spine"},
    {"Chest", "Spine", 0.0, 0.3, "Chest"},
    {"Neck", "Chest", 0.0, 0.3, "Neck"},
    {"Head", "Neck", 0.0, 0.1, "Head"},
    {"HeadTop", "Head", 0.0, 0.3, nullptr},
    {"LeftUpperArm", "Chest", -0.25, 0.25, "LeftUpperArm"},
    {"LeftLowerArm", "LeftUpperArm", 0.0, -0.3, "LeftLowerArm"},
    {"LeftHand", "LeftLowerArm", 0.0, -0.3, "LeftHand"},
    {"LeftHandTip", "LeftHand", 0.0, -0.1, nullptr},
    {"RightUpperArm", "Chest", 0.25, 0.25, "RightUpperArm"},
    {"RightLowerArm", "RightUpperArm", 0.0, -0.3, "RightLowerArm"},
    {"RightHand", "RightLowerArm", 0.0, -0.3, "RightHand"},
    {"RightHandTip", "RightHand", 0.0, -0.1, nullptr},
    {"LeftUpperLeg", "Hips", -0.12, 0.0, "LeftUpperLeg"},
    {"LeftLowerLeg", "LeftUpperLeg", 0.0, -0.45, "LeftLowerLeg"},
    {"LeftFoot", "LeftLowerLeg", 0.0, -0.45, "LeftFoot"},
    {"LeftToeTip", "LeftFoot", -0.12, -0.05, nullptr},
    {"RightUpperLeg", "Hips", 0.12, 0.0, "RightUpperLeg"},
    {"RightLowerLeg", "RightUpperLeg", 0.0, -0.45, "RightLowerLeg"},
    {"RightFoot", "RightLowerLeg", 0.0, -0.45, "RightFoot"},
    {"RightToeTip", "RightFoot", 0.12, -0.05, nullptr},
};
// The right upper arm's limits, in degrees per lane (twist, two swings).
constexpr double kArmMin[3] = {-60.0, -60.0, -30.0};
constexpr double kArmMax[3] = {60.0, 60.0, 160.0};

std::string FigureAvatarJSON()
{
    std::string json = R"({"name": "Figure", "nodes": [)";
    for (const FigureNode& node : kFigure)
    {
        json += std::string(&node == kFigure ? "" : ", ") + R"({"name": ")" + node.name + "\"";
        if (node.parent != nullptr)
            json += std::string(R"(, "parent": ")") + node.parent + "\"";
        json += ", \"position\": [" + std::to_string(node.x) + ", " + std::to_string(node.y) + ", 0]";
        if (node.bone != nullptr)
            json += std::string(R"(, "bone": ")") + node.bone + "\"";
        if (std::string(node.name) == "RightUpperArm")
            json += R"(, "limits": {"min": [-60, -60, -30], "max": [60, 60, 160]})";
        json += "}";
    }
    return json + "]}";
}

// Node index (in kFigure) of name; -1 for none.
int FigureIndex(const char* name)
{
    for (size_t i = 0; i < std::size(kFigure); ++i)
        if (name != nullptr && std::string(kFigure[i].name) == name)
            return int(i);
    return -1;
}

std::pair<double, double> FigureGlobal(int i)
{
    double x = 0.0, y = 0.0;
    for (; i >= 0; i = FigureIndex(kFigure[i].parent))
    {
        x += kFigure[i].x;
        y += kFigure[i].y;
    }
    return {x, y};
}

Eigen::Quaterniond ToEigenQ(const animus::float4& q)
{
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}
} // namespace

// An avatar of the description reads back with its skeleton of paths under
// the root and its human: node 0 of the human skeleton the hips' parent (the
// root), then the hips; each bone's axes with x along the bone towards its
// first child and the rest rotation kept at zero muscles; a swing lane at
// +1 or -1 turns the right upper arm in the figure's plane by its maximum
// or minimum limit (Eigen, in double); the scale the height of the body
// root, the mass-weighted centre of the body parts worked here from the
// figure's own numbers.
TEST_F(DataFolderBuilderTest, AvatarsReadBackWithTheirHumanAndBoneAxes)
{
    const std::string description = R"({"avatars": [)" + FigureAvatarJSON() +
                                    R"(], "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [{"name": "Pilot",
        "components": [{"class": "Animator", "fields": {"m_Avatar": "Figure"}}]}]}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(description, "test.json", d, error)) << error;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;
    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    EXPECT_FALSE(m_Manager->LoadFileCompletelyAndIntegrate(Path("sharedassets0.assets").c_str()));
    auto* avatar = ObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(std::string(avatar->GetName()), "Figure");
    ASSERT_TRUE(avatar->IsHuman());
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    const animus::AvatarConstant& constant = *avatar->GetAsset();
    const animus::Skeleton& skeleton = *constant.m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_NodeCount, std::size(kFigure) + 1);
    EXPECT_EQ(skeleton.m_ID.Get()[0], 0u);
    EXPECT_EQ(skeleton.m_ID.Get()[8], ComputeCRC32("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm", 42));
    EXPECT_EQ(skeleton.m_Node.Get()[8].m_ParentId, 7);
    EXPECT_EQ(std::string(avatar->GetTOS()[skeleton.m_ID.Get()[8]].c_str()), "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm");
    EXPECT_EQ(constant.m_SkeletonNameIDArray[8], ComputeCRC32("LeftLowerArm", 12));

    const animus::Human& human = *constant.m_Human;
    const animus::Skeleton& bones = *human.m_Skeleton;
    // The root, then the 17 bones: no tips.
    ASSERT_EQ(bones.m_NodeCount, 18u);
    EXPECT_EQ(bones.m_ID.Get()[0], 0u);
    EXPECT_EQ(human.m_HumanBoneIndex[0], 1);
    ASSERT_EQ(constant.m_HumanSkeletonIndexArray.count, 18u);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[1], 1);
    for (int b : {9, 12, 13, 20, 21, 22, 23, 24})
        EXPECT_EQ(human.m_HumanBoneIndex[b], -1) << animus::GetHumanBoneName(uint32_t(b));

    for (size_t i = 0; i < std::size(kFigure); ++i)
    {
        if (kFigure[i].bone == nullptr)
            continue;
        SCOPED_TRACE(kFigure[i].name);
        const int b = int(std::find_if(std::begin(kFigure), std::end(kFigure), [&](const FigureNode& n) {
                              return n.parent != nullptr && std::string(n.parent) == kFigure[i].name;
                          }) -
                          std::begin(kFigure));
        int bone = 0;
        while (std::string(animus::GetHumanBoneName(uint32_t(bone))) != kFigure[i].bone)
            ++bone;
        const int h = human.m_HumanBoneIndex[bone];
        ASSERT_GE(h, 0);
        const animus::Axes& axes = bones.m_AxesArray[uint32_t(bones.m_Node.Get()[h].m_AxesId)];
        const Eigen::Vector3d along = Eigen::Vector3d(kFigure[b].x, kFigure[b].y, 0.0).normalized();
        EXPECT_LT((ToEigenQ(axes.m_PostQ) * Eigen::Vector3d::UnitX() - along).norm(), 1e-6);
        EXPECT_NEAR(axes.m_Length, std::hypot(kFigure[b].x, kFigure[b].y), 1e-6);
        const Eigen::Quaterniond rest = ToEigenQ(axes.m_PreQ) * ToEigenQ(axes.m_PostQ).conjugate();
        EXPECT_NEAR(std::fabs(rest.w()), 1.0, 1e-6);
    }

    // The right upper arm (node h, its child the lower arm) swung by its
    // first muscle's lane.
    animus::memory::AnimusAllocator allocator(kMemAnimation);
    animus::SkeletonPose* pose = animus::CreateSkeletonPose(bones, allocator);
    ASSERT_NE(pose, nullptr);
    const int arm = human.m_HumanBoneIndex[15];
    const Eigen::Vector3d down(0.0, -1.0, 0.0);
    const double toRadians = 3.14159265358979323846 / 180.0;
    for (const float lane : {1.0f, -1.0f})
    {
        animus::SkeletonPoseCopy(*human.m_SkeletonPose, *pose);
        animus::SkeletonSetDoF(bones, *pose, animus::float4{0.0f, 0.0f, lane, 0.0f}, arm);
        const double angle = (lane > 0 ? kArmMax[2] : kArmMin[2]) * toRadians;
        const Eigen::Vector3d want = Eigen::AngleAxisd(angle, Eigen::Vector3d::UnitZ()) * down;
        EXPECT_LT((ToEigenQ(pose->m_X[arm].q) * down - want).norm(), 1e-5) << lane;
    }
    animus::DestroySkeletonPose(pose, allocator);

    // The body parts of the body root: the hips the
    // mean of the upper legs and the spine, each leg bone the midpoint with
    // the next one down, the spine with the chest, the chest (no upper
    // chest or shoulders) the mean of itself and the upper arms, the neck
    // with the head, the left lower arm the midpoint of the upper arm and
    // the hand, the right of the lower arm and the hand, the rest their own.
    auto y = [](const char* name) { return FigureGlobal(FigureIndex(name)).second; };
    const std::pair<double, double> parts[] = {
        {12.0, (y("LeftUpperLeg") + y("RightUpperLeg") + y("Spine")) / 3.0},
        {10.0, (y("LeftUpperLeg") + y("LeftLowerLeg")) / 2.0},
        {10.0, (y("RightUpperLeg") + y("RightLowerLeg")) / 2.0},
        {4.0, (y("LeftLowerLeg") + y("LeftFoot")) / 2.0},
        {4.0, (y("RightLowerLeg") + y("RightFoot")) / 2.0},
        {0.8, y("LeftFoot")},
        {0.8, y("RightFoot")},
        {2.5, (y("Spine") + y("Chest")) / 2.0},
        {12.0, (y("Chest") + y("LeftUpperArm") + y("RightUpperArm")) / 3.0},
        {1.0, (y("Neck") + y("Head")) / 2.0},
        {4.0, y("Head")},
        {2.0, (y("LeftUpperArm") + y("LeftLowerArm")) / 2.0},
        {2.0, (y("RightUpperArm") + y("RightLowerArm")) / 2.0},
        {1.5, (y("LeftUpperArm") + y("LeftHand")) / 2.0},
        {1.5, (y("RightLowerArm") + y("RightHand")) / 2.0},
        {0.5, y("LeftHand")},
        {0.5, y("RightHand")},
    };
    double mass = 0.0, sum = 0.0;
    for (const auto& [m, at] : parts)
    {
        mass += m;
        sum += m * at;
    }
    EXPECT_NEAR(human.m_Scale, sum / mass, 1e-5);
    EXPECT_NEAR(human.m_RootX.t.y, sum / mass, 1e-5);
    EXPECT_NEAR(human.m_RootX.t.x, 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(human.m_RootX.q.w), 1.0, 1e-6);
}

// Malformed avatars are refused with their key; a bone without a child to
// point at only when built.
TEST_F(DataFolderBuilderTest, MalformedAvatarsAreRefusedWithTheirKey)
{
    const char* const cases[][2] = {
        {R"({"name": "A", "nodes": [{"name": "B", "parent": "C"}]})", "avatars[0].nodes[0].parent: 'C' is no earlier node"},
        {R"({"name": "A", "nodes": [{"name": "B"}, {"name": "B"}]})",
         "avatars[0].nodes[1].name: the name 'B' is used by an earlier node"},
        {R"({"name": "A", "nodes": [{"name": "B", "bone": "Tail"}]})", "avatars[0].nodes[0].bone: 'Tail' is no human bone"},
        {R"({"name": "A", "nodes": [{"name": "B", "bone": "Hips"}, {"name": "C", "bone": "Hips"}]})",
         "avatars[0].nodes[1].bone: the bone Hips is given to an earlier node"},
        {R"({"name": "A", "nodes": [{"name": "B", "bone": "Hips"}]})", "avatars[0].nodes: a human needs the bone LeftUpperLeg"},
        {R"({"name": "A", "nodes": [{"name": "B", "limits": {"min": [0, 0, 0], "max": [1, 1, 1]}}]})",
         "avatars[0].nodes[0].limits: only a human bone takes limits"},
        {R"({"name": "A", "nodes": [{"name": "B", "rotation": [0, 0, 0, 0]}]})",
         "avatars[0].nodes[0].rotation: a rotation of no length"},
        {R"({"name": "A", "nodes": [{"name": "B/C"}]})", "avatars[0].nodes[0].name: a name holds no '/' and no NUL character"},
        {R"({"name": "A", "nodes": []})", "avatars[0].nodes: expected an array of 1 to 4096 nodes"},
    };
    for (const auto& c : cases)
    {
        AvatarDescription description;
        std::string error;
        EXPECT_FALSE(ParseAvatarDescription(c[0], "avatars[0]", description, error)) << c[0];
        EXPECT_EQ(error, c[1]);
    }
    // The figure with its head's tip gone: the head has nothing to point at.
    std::string figure = FigureAvatarJSON();
    const std::string tip = R"(, {"name": "HeadTop", "parent": "Head", "position": [0.000000, 0.300000, 0]})";
    ASSERT_NE(figure.find(tip), std::string::npos);
    figure.erase(figure.find(tip), tip.size());
    AvatarDescription description;
    std::string error;
    ASSERT_TRUE(ParseAvatarDescription(figure, "avatars[0]", description, error)) << error;
    auto* avatar = static_cast<Avatar*>(
        Object::Produce(TypeOf<Avatar>(), TypeOf<Avatar>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Loaded.push_back(avatar->GetInstanceID());
    EXPECT_FALSE(BuildAvatar(description, *avatar, error));
    EXPECT_EQ(error, "avatar 'Figure': the bone Head (node 'Head') has no child node to point its axes at");
}

// The mixer of the sample's kind: Master over Rumble (with a Duck Volume)
// and Sting (sending into it), a quiet snapshot and an exposed volume; and
// a 3D source on Rumble.
static const char* const kMixerDescription = R"({
    "audioClips": [{"name": "Hum", "file": "hum.wav"}],
    "audioMixers": [{"name": "Ambience", "master": {"name": "Master", "children": [
            {"name": "Rumble", "volume": -6, "effects": [{"type": "Duck Volume", "parameters": {"Threshold": -30, "Ratio": 4}}]},
            {"name": "Sting", "pitch": 1.5, "effects": [{"type": "Send", "send": "Rumble/Duck Volume", "wet": -3}]}]},
        "snapshots": [{"name": "Normal"},
            {"name": "Quiet", "values": {"Master/volume": -20}, "transitions": {"Master/volume": 1}}],
        "exposed": {"MasterVolume": "Master/volume"}}],
    "scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [
        {"name": "rock", "components": [{"class": "AudioSource", "fields": {"m_audioClip": "Hum",
            "OutputAudioMixerGroup": "Ambience/Rumble", "Loop": true, "rolloffMode": 0, "MinDistance": 2,
            "MaxDistance": 40, "DopplerLevel": 1,
            "panLevelCustomCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0}],
                "m_PreInfinity": 2, "m_PostInfinity": 2, "m_RotationOrder": 4}}}]}]}]})";

TEST_F(DataFolderBuilderTest, AudioMixersAreCompiledIntoTheirConstantAndSourcesPlayIntoTheirGroups)
{
    const std::string art = m_Folder + "_mixer";
    MakeTestFolder(art);
    // A mono 16-bit WAV at 8,000 Hz of 800 silent frames.
    std::vector<uint8_t> wav;
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const char* t : {"RIFF"})
        wav.insert(wav.end(), t, t + 4);
    put(36 + 1600, 4);
    for (const char* t : {"WAVEfmt "})
        wav.insert(wav.end(), t, t + 8);
    for (const auto& [value, count] : std::vector<std::pair<uint32_t, int>>{{16, 4}, {1, 2}, {1, 2}, {8000, 4}, {16000, 4}, {2, 2}, {16, 2}})
        put(value, count);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put(1600, 4);
    wav.resize(wav.size() + 1600, 0);
    WriteTestFile(art + "/hum.wav", wav);
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(kMixerDescription, art + "/game.json", d, error)) << error;
    d.baseFolder = art;
    ASSERT_TRUE(BuildDataFolder(d, m_Folder, error)) << error;

    CreatePersistentManager();
    m_Manager = GetPersistentManager();
    m_Manager->SetPathRemap("resources/dorod_builtin_extra", Path("Resources/dorod_builtin_extra").c_str());
    m_Manager->SetPathRemap("sharedassets0.assets", Path("sharedassets0.assets").c_str());
    std::map<std::string, GameObject*> loaded = LoadScene("level0");
    ASSERT_EQ(loaded.count("rock"), 1u);
    AudioSource* source = loaded["rock"]->QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->Loop);
    EXPECT_EQ(source->rolloffMode, 0);
    EXPECT_EQ(source->MinDistance, 2.0f);
    EXPECT_EQ(source->MaxDistance, 40.0f);
    EXPECT_EQ(source->panLevelCustomCurve.Evaluate(0.5f), 1.0f);
    AudioClip* clip = source->m_audioClip;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(clip->GetName()), "Hum");
    AudioMixerGroup* rumble = source->OutputAudioMixerGroup;
    ASSERT_NE(rumble, nullptr);
    EXPECT_EQ(std::string(rumble->GetName()), "Rumble");
    AudioMixer* mixer = rumble->m_AudioMixer;
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(std::string(mixer->GetName()), "Ambience");
    AudioMixerGroup* master = mixer->m_MasterGroup;
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->m_Children.size(), 2u);
    EXPECT_EQ(master->m_Children[0].GetInstanceID(), rumble->GetInstanceID());
    ASSERT_EQ(mixer->m_Snapshots.size(), 2u);
    EXPECT_EQ(mixer->m_StartSnapshot.GetInstanceID(), mixer->m_Snapshots[0].GetInstanceID());
    AudioMixerSnapshot* quiet = mixer->m_Snapshots[1];
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(std::string(quiet->GetName()), "Quiet");

    const AudioMixerConstant* c = mixer->GetConstant();
    ASSERT_NE(c, nullptr);
    core::string check;
    EXPECT_TRUE(c->Validate(check)) << check.c_str();
    ASSERT_EQ(c->groups.size(), 3u);
    EXPECT_EQ(c->groups[0].parentConstantIndex, -1);
    EXPECT_EQ(c->groups[1].parentConstantIndex, 0);
    EXPECT_EQ(c->groups[2].parentConstantIndex, 0);
    EXPECT_EQ(c->groupGUIDs[1], rumble->m_GroupID);
    EXPECT_STREQ(AudioMixerConstant::FindName(c->groupNameBuffer, 2), "Sting");
    // Parameters: 3 groups' volume and pitch (0 to 5), the duck's seven (6
    // to 12), the send's level (13).
    ASSERT_EQ(c->GetParameterCount(), 14u);
    ASSERT_EQ(c->effects.size(), 2u);
    const EffectConstant& duck = c->effects[0];
    const EffectConstant& send = c->effects[1];
    EXPECT_EQ(duck.type, kAudioMixerEffectDuckVolume);
    EXPECT_EQ(duck.groupConstantIndex, 1u);
    EXPECT_EQ(duck.wetMixLevelIndex, kAudioMixerNoIndex);
    ASSERT_EQ(duck.parameterIndices.size(), 7u);
    EXPECT_EQ(duck.parameterIndices[0], 6u);
    EXPECT_EQ(send.type, kAudioMixerEffectSend);
    EXPECT_EQ(send.groupConstantIndex, 2u);
    EXPECT_EQ(send.sendTargetEffectIndex, 0u);
    EXPECT_EQ(send.wetMixLevelIndex, 13u);
    EXPECT_EQ(c->numSideChainBuffers, 1u);
    const SnapshotConstant& normal = c->snapshots[0];
    const SnapshotConstant& quietValues = c->snapshots[1];
    EXPECT_EQ(normal.nameHash, ComputeCRC32("Normal", 6));
    // Volume, pitch; Rumble -6 dB; Sting pitch 1.5; the duck's threshold,
    // ratio, then its defaults (attack 0.1 s, release 0.3 s, make-up 0 dB,
    // knee 10 dB, side-chain mix 1); the send at -3 dB.
    const float expected[] = {0, 1, -6, 1, 0, 1.5f, -30, 4, 0.1f, 0.3f, 0, 10, 1, -3};
    for (size_t i = 0; i < 14; ++i)
    {
        EXPECT_EQ(normal.values[i], expected[i]) << i;
        EXPECT_EQ(quietValues.values[i], i == 0 ? -20.0f : expected[i]) << i;
    }
    EXPECT_TRUE(normal.transitionIndices.empty());
    ASSERT_EQ(quietValues.transitionIndices.size(), 1u);
    EXPECT_EQ(quietValues.transitionIndices[0], 0u);
    EXPECT_EQ(quietValues.transitionTypes[0], 1u);
    ASSERT_EQ(c->exposedParameterNames.size(), 1u);
    EXPECT_EQ(c->FindExposedParameter("MasterVolume"), 0);
    EXPECT_EQ(c->exposedParameterIndices[0], 0u);
    EXPECT_EQ(c->FindSnapshot("Quiet"), 1);

    // The same description builds the same bytes.
    ASSERT_TRUE(BuildDataFolder(d, m_Folder + "_again", error)) << error;
    EXPECT_EQ(ReadText(Path("sharedassets0.assets")), ReadText(m_Folder + "_again/sharedassets0.assets"));
    RemoveTestPaths({m_Folder + "_again"});
    // A source naming a group no mixer has stops the build with the field.
    GameDescription bad = d;
    bad.scenes[0].objects[0].componentFields[0].fieldsJSON = R"({"OutputAudioMixerGroup": "Ambience/Nothing"})";
    EXPECT_FALSE(BuildDataFolder(bad, m_Folder + "_bad", error));
    EXPECT_NE(error.find("OutputAudioMixerGroup"), std::string::npos) << error;
    EXPECT_NE(error.find("Ambience/Nothing"), std::string::npos) << error;
    RemoveTestPaths({m_Folder + "_bad"});
}

TEST_F(DataFolderBuilderTest, MalformedAudioMixersAreRefusedWithTheirKey)
{
    const std::string group = R"("master": {"name": "Master", "children": [{"name": "A", "effects": [{"type": "Duck Volume"}]}]})";
    const std::string snapshots = R"("snapshots": [{"name": "S"}])";
    const std::string cases[][2] = {
        {"{\"name\": \"M\", " + snapshots + "}", "audioMixers[0].master: the key is required"},
        {"{\"name\": \"M\", " + group + "}", "audioMixers[0].snapshots: expected an array of 1 to 1024 snapshots"},
        {R"({"name": "M", "master": {"name": "Master", "children": [{"name": "Master"}]}, )" + snapshots + "}",
         "audioMixers[0].master.children[0].name: the name 'Master' is used by an earlier group"},
        {R"({"name": "M", "master": {"name": "Master", "volume": 30}, )" + snapshots + "}",
         "audioMixers[0].master.volume: expected a number from -80 to 20"},
        {R"({"name": "M", "master": {"name": "Master", "effects": [{"type": "Reverb"}]}, )" + snapshots + "}",
         "audioMixers[0].master.effects[0].type: expected \"Duck Volume\", \"Receive\", \"Send\", \"EmbeddedFader\" or \"plugin\""},
        {R"({"name": "M", "master": {"name": "Master", "effects": [{"type": "Duck Volume", "parameters": {"Gain": 1}}]}, )" + snapshots + "}",
         "audioMixers[0].master.effects[0].parameters.Gain: the Duck Volume has no such parameter"},
        {R"({"name": "M", "master": {"name": "Master", "effects": [{"type": "Duck Volume", "parameters": {"Ratio": 20}}]}, )" + snapshots + "}",
         "audioMixers[0].master.effects[0].parameters.Ratio: expected a number from 0.2 to 10"},
        {R"({"name": "M", "master": {"name": "Master", "effects": [{"type": "Send"}]}, )" + snapshots + "}",
         "audioMixers[0].master.effects[0].send: a send names its target, and only a send does"},
        {R"({"name": "M", "master": {"name": "Master", "effects": [{"type": "Send", "send": "Master/Send"}]}, )" + snapshots + "}",
         "audioMixers[0].master.effects[0].send: 'Master/Send' is no Duck Volume or Receive"},
        {"{\"name\": \"M\", " + group + R"(, "snapshots": [{"name": "S", "values": {"A/gain": 1}}]})",
         "audioMixers[0].snapshots[0].values.A/gain: no parameter of the mixer is named 'A/gain'"},
        {"{\"name\": \"M\", " + group + R"(, "snapshots": [{"name": "S", "transitions": {"A/volume": 6}}]})",
         "audioMixers[0].snapshots[0].transitions.A/volume: expected a kind from 0 to 5 (linear, smooth step, squared, square root, at the start, at the end)"},
        {"{\"name\": \"M\", " + group + ", " + snapshots + R"(, "startSnapshot": "T"})",
         "audioMixers[0].startSnapshot: expected the name of one of the mixer's snapshots"},
        {"{\"name\": \"M\", " + group + ", " + snapshots + R"(, "exposed": {"V": "A/Duck Volume/Knee"}})", ""},
        {"{\"name\": \"M\", " + group + ", " + snapshots + R"(, "exposed": {"V": "B/volume"}})",
         "audioMixers[0].exposed.V: no parameter of the mixer is named 'B/volume'"},
        {"{\"name\": \"M\", " + group + ", " + snapshots + R"(, "level": 1})", "audioMixers[0].level: unknown key"},
    };
    for (const auto& c : cases)
    {
        AudioMixerDescription description;
        std::string error;
        EXPECT_EQ(ParseAudioMixerDescription(c[0], "audioMixers[0]", description, error), c[1].empty()) << c[0];
        EXPECT_EQ(error, c[1]);
    }
    // Through the builder, the mixer's entry is named; an output naming no
    // group is refused.
    const std::string text = R"({"audioMixers": [{"name": "M", "master": {"name": "Master"}, "snapshots": [{"name": "S"}],
        "output": "N/Master"}], "scenes": [{"path": "Assets/A.dorod", "objects": []}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "game.json", d, error)) << error;
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_EQ(error, "audio mixer 'M': output: no group of the mixers is named 'N/Master' (\"Mixer/Group\")");
}

namespace
{
// A mono 16-bit WAV file of the given samples at 48,000 Hz.
std::vector<uint8_t> SmallWavBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    auto put32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&out](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (int16_t s : samples)
        put16(static_cast<uint16_t>(s));
    return out;
}
} // namespace

TEST_F(DataFolderBuilderTest, AudioBankFilesAreWrittenToRawAndReadBack)
{
    const std::string sources = m_Folder + "_sources";
    std::filesystem::create_directories(sources);
    const std::vector<uint8_t> wav = SmallWavBytes({0, 1000, -1000, 32767});
    std::ofstream(sources + "/click.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    const std::string text = R"({"audio": [{"file": "Game.bank",
        "buses": [{"path": "bus:/Music", "volume": 0.5}, {"path": "bus:/Sounds"}],
        "samples": [")" + sources + R"(/click.wav"],
        "events": [
          {"path": "event:/ui/click", "guid": "00112233445566778899aabbccddeeff", "bus": "bus:/Sounds",
           "length": 0.25, "instruments": [{"sample": 0, "gain": 0.8}]},
          {"path": "event:/music/menu", "guid": "FFEEDDCCBBAA99887766554433221100", "bus": "bus:/Music",
           "fadeOut": 1.5, "minDistance": 2, "maxDistance": 40,
           "instruments": [{"sample": 0, "offset": 0.1, "loop": true}],
           "parameters": [{"name": "stage", "minimum": 0, "maximum": 3, "default": 1, "target": "pitch",
                           "atMinimum": 0.5, "atMaximum": 2}]}]}],
      "scenes": [{"path": "Assets/A.dorod"}]})";
    Build(text);
    std::ifstream in(Path("Raw/Game.bank"), std::ios::binary);
    ASSERT_TRUE(in) << "the bank file is missing";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    audiostudio::BankData bank;
    std::string why;
    ASSERT_TRUE(audiostudio::ReadBankData(bytes.data(), bytes.size(), bank, why)) << why;
    std::filesystem::remove_all(sources);

    ASSERT_EQ(bank.buses.size(), 2u);
    EXPECT_EQ(bank.buses[0].path, "bus:/Music");
    EXPECT_FLOAT_EQ(bank.buses[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(bank.buses[1].volume, 1.0f);
    ASSERT_EQ(bank.samples.size(), 1u);
    EXPECT_EQ(bank.samples[0].format, audiostudio::kSampleFormatWav);
    EXPECT_EQ(bank.samples[0].bytes, wav);
    ASSERT_EQ(bank.events.size(), 2u);
    const audiostudio::EventData& click = bank.events[0];
    EXPECT_EQ(click.path, "event:/ui/click");
    EXPECT_EQ(click.id.bytes[0], 0x00);
    EXPECT_EQ(click.id.bytes[5], 0x55);
    EXPECT_EQ(click.id.bytes[15], 0xff);
    EXPECT_EQ(click.bus, 1u);
    EXPECT_FLOAT_EQ(click.length, 0.25f);
    EXPECT_FLOAT_EQ(click.maxDistance, 0.0f) << "2D without a maximum distance";
    ASSERT_EQ(click.instruments.size(), 1u);
    EXPECT_FLOAT_EQ(click.instruments[0].gain, 0.8f);
    EXPECT_FALSE(click.instruments[0].loop);
    const audiostudio::EventData& music = bank.events[1];
    EXPECT_EQ(music.id.bytes[0], 0xff);
    EXPECT_EQ(music.bus, 0u);
    EXPECT_LT(music.length, 0.0f) << "sustained without a length";
    EXPECT_FLOAT_EQ(music.fadeOut, 1.5f);
    EXPECT_FLOAT_EQ(music.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(music.maxDistance, 40.0f);
    EXPECT_FLOAT_EQ(music.instruments[0].offset, 0.1f);
    EXPECT_TRUE(music.instruments[0].loop);
    ASSERT_EQ(music.parameters.size(), 1u);
    EXPECT_EQ(music.parameters[0].name, "stage");
    EXPECT_FLOAT_EQ(music.parameters[0].maximum, 3.0f);
    EXPECT_FLOAT_EQ(music.parameters[0].defaultValue, 1.0f);
    EXPECT_EQ(music.parameters[0].target, audiostudio::kParameterTargetPitch);
    EXPECT_FLOAT_EQ(music.parameters[0].atMinimum, 0.5f);
    EXPECT_FLOAT_EQ(music.parameters[0].atMaximum, 2.0f);
}

TEST(GameDescriptionAudio, BadBankFilesAreRefusedWithThePath)
{
    struct Case
    {
        const char* audio;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"file": "../Game.bank"}])", "audio[0].file: a bank file is a plain file name"},
        {R"([{"file": "A.bank"}, {"file": "A.bank"}])", "audio[1].file: the bank file 'A.bank' is listed twice"},
        {R"([{"file": "A.bank", "events": [{"path": "event:/a", "guid": "00", "instruments": []}]}])",
         "audio[0].events[0].guid: a GUID is 32 hexadecimal digits"},
        {R"([{"file": "A.bank", "events": [{"path": "event:/a", "guid": "00112233445566778899aabbccddeeff",
              "bus": "bus:/None"}]}])",
         "audio[0].events[0].bus: the bank has no bus 'bus:/None'"},
        {R"([{"file": "A.bank", "samples": ["a.wav"], "events": [{"path": "event:/a",
              "guid": "00112233445566778899aabbccddeeff", "instruments": [{"sample": 1}]}]}])",
         "audio[0].events[0].instruments[0].sample"},
        {R"([{"file": "A.bank", "events": [{"path": "event:/a", "guid": "00112233445566778899aabbccddeeff",
              "parameters": [{"name": "p", "minimum": 0, "maximum": 1, "default": 2}]}]}])",
         "audio[0].events[0].parameters[0]: a parameter needs minimum < maximum"},
        {R"([{"file": "A.bank", "events": [{"path": "sound/a", "guid": "00112233445566778899aabbccddeeff"}]}])",
         "audio[0].events[0].path: an event path starts with"},
    };
    for (const Case& c : cases)
    {
        GameDescription d;
        std::string error;
        EXPECT_FALSE(ParseGameDescription(std::string(R"({"audio": )") + c.audio + "}", "test.json", d, error)) << c.audio;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(DataFolderBuilderTest, AMissingAudioSampleFailsTheBuild)
{
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(R"({"audio": [{"file": "A.bank", "samples": ["/nonexistent/a.wav"]}], "scenes": [{"path": "Assets/A.dorod"}]})",
                                     "test.json", d, error))
        << error;
    EXPECT_FALSE(BuildDataFolder(d, m_Folder, error));
    EXPECT_NE(error.find("cannot read the sample '/nonexistent/a.wav' of the bank 'A.bank'"), std::string::npos) << error;
}
