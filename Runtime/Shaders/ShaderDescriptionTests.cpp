#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShader.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
namespace W = ShaderAssetWriter;

const std::string kBuiltinShaderFolder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";

// A scratch folder of description and GLSL files, removed at the end.
class DescriptionFolder
{
public:
    DescriptionFolder()
        : m_Path(std::filesystem::temp_directory_path() / ("dorod-shader-desc-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~DescriptionFolder() { std::filesystem::remove_all(m_Path); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (m_Path / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::filesystem::path m_Path;
};

const char* const kGoodGlsl = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position "
                              "= in_POSITION0; }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
} // namespace

TEST(ShaderDescription, TheBuiltinShadersAreDescribed)
{
    std::map<std::string, W::ShaderDescription> byName;
    for (const std::string& path : W::ListShaderDescriptions(kBuiltinShaderFolder))
    {
        W::ShaderDescription description;
        LogCapture log;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        EXPECT_EQ(log.Count(), 0u) << path;
        byName[description.name] = description;
    }
    for (const char* name : {"Internal-ErrorShader.shader", "Internal-Clear.shader", "Internal-Colored.shader",
                             "Sprites/Default", "Hidden/BlitCopy", "Hidden/Internal-GUITexture"})
        EXPECT_EQ(byName.count(name), 1u) << name;

    // The clear shader: one sub-shader of eight passes, pass i writing colour
    // for bit 0, depth for bit 1 and stencil for bit 2 of i.
    const W::ShaderDescription& clear = byName["Internal-Clear.shader"];
    ASSERT_EQ(clear.subShaders.size(), 1u);
    ASSERT_EQ(clear.subShaders[0].passes.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        std::map<std::string, std::vector<std::string>> state;
        for (const auto& directive : clear.subShaders[0].passes[size_t(i)].state)
            state[directive.first] = directive.second;
        EXPECT_EQ(state["ColorMask"], std::vector<std::string>{(i & 1) ? "RGBA" : "0"}) << "pass " << i;
        EXPECT_EQ(state["ZWrite"], std::vector<std::string>{(i & 2) ? "On" : "Off"}) << "pass " << i;
        EXPECT_EQ(state.count("Stencil"), (i & 4) ? 1u : 0u) << "pass " << i;
    }

    const W::ShaderDescription& sprites = byName["Sprites/Default"];
    std::vector<std::string> properties;
    for (const auto& p : sprites.properties)
        properties.push_back(p.name);
    EXPECT_EQ(properties, (std::vector<std::string>{"_MainTex", "_Color", "_RendererColor", "_Flip"}));

    // Entries carry type 4 and bindings to attributes in the back end's
    // table order: position, colour, texture coordinate 0.
    const std::vector<W::ProgramEntry> entries = W::BuildProgramEntries(sprites);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].programType, 4u);
    EXPECT_EQ(entries[0].bindings,
              (std::vector<std::pair<uint32_t, uint32_t>>{{0, 12}, {2, 13}, {3, 14}}));
    EXPECT_TRUE(entries[0].groups.empty());
    EXPECT_TRUE(entries[0].resources.empty());
}

TEST(ShaderDescription, MalformedSourcesAreRefusedNamingTheFile)
{
    DescriptionFolder folder;
    const std::string good = folder.Write("Good.glsl", kGoodGlsl);
    const std::string noVersion = folder.Write("NoVersion.glsl", std::string(kGoodGlsl).substr(16));
    const std::string noFragment =
        folder.Write("NoFragment.glsl", "// comment first\n#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n");
    const struct
    {
        const char* what;
        std::string description;
        std::string fragment;
    } cases[] = {
        {"no version line", "Shader A\nSubShader\nPass\nVariant NoVersion.glsl\n", "NoVersion.glsl' does not start"},
        {"no fragment block", "Shader A\nSubShader\nPass\nVariant NoFragment.glsl\n",
         "NoFragment.glsl' has no \"#ifdef FRAGMENT\" block"},
        {"missing file", "Shader A\nSubShader\nPass\nVariant Missing.glsl\n", "Missing.glsl' cannot be read"},
        {"file outside the folder", "Shader A\nSubShader\nPass\nVariant ../Good.glsl\n", "line 4"},
        {"unknown directive", "Shader A\nSubShader\nPass\nLighting On\nVariant Good.glsl\n",
         "line 4: unknown directive \"Lighting\""},
        {"bad render state", "Shader A\nSubShader\nPass\nZTest Sometimes\nVariant Good.glsl\n", "line 4"},
        {"empty property reference", "Shader A\nSubShader\nPass\nZTest []\nVariant Good.glsl\n", "line 4"},
        {"unclosed property reference", "Shader A\nSubShader\nPass\nZTest [_Mode\nVariant Good.glsl\n", "line 4"},
        {"odd property name", "Shader A\nSubShader\nPass\nCull [_a-b]\nVariant Good.glsl\n", "line 4"},
        {"property for a blend", "Shader A\nSubShader\nPass\nBlend [_Src] One\nVariant Good.glsl\n", "line 4"},
        {"bad blend factor", "Shader A\nSubShader\nPass\nBlend SrcAlpha Lots\nVariant Good.glsl\n", "line 4"},
        {"bad property", "Shader A\nProperty _Color Color 1 1 1\nSubShader\nPass\nVariant Good.glsl\n", "line 2"},
        {"name not first", "SubShader\nShader A\n", "line 1"},
        {"pass without variant", "Shader A\nSubShader\nPass\n", "a pass without variants"},
        {"no sub-shader", "Shader A\n", "no sub-shader"},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.Write("Case.shader", c.description);
        W::ShaderDescription description;
        LogCapture log;
        EXPECT_FALSE(W::ReadShaderDescription(path, description)) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, c.fragment)) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, "Case.shader") || log.Contains(LogType_Error, ".glsl")) << c.what;
    }
    W::ShaderDescription description;
    EXPECT_TRUE(W::ReadShaderDescription(
        folder.Write("Ok.shader", "Shader A\nSubShader\nTag Queue Geometry\nPass\nTag LightMode Always\nVariant "
                                  "Good.glsl KW_ONE KW_TWO\n"),
        description));
    EXPECT_EQ(description.subShaders[0].tags.size(), 1u);
    EXPECT_EQ(description.subShaders[0].passes[0].tags.size(), 1u);
    EXPECT_EQ(description.subShaders[0].passes[0].variants[0].keywords,
              (std::vector<std::string>{"KW_ONE", "KW_TWO"}));
    (void)good;
}

// A setting in brackets names the property that supplies it: the pass keeps
// the property's id and no constant; other settings stay constants.
TEST(ShaderDescription, RenderStateNamedByPropertyKeepsTheName)
{
    DescriptionFolder folder;
    folder.Write("Good.glsl", kGoodGlsl);
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(
        folder.Write("Named.shader", "Shader Named\nSubShader\nPass\nCull [_CullMode]\nZWrite [_ZWriteMode]\n"
                                     "ZTest [dorod_GUIZTestMode]\nVariant Good.glsl\nPass\nZTest Always\n"
                                     "Variant Good.glsl\n"),
        description));
    SerializedShader shader;
    W::BuildSerializedShader(description, shader);
    ASSERT_EQ(shader.m_SubShaders.size(), 1u);
    ASSERT_EQ(shader.m_SubShaders[0].m_Passes.size(), 2u);
    const SerializedShaderState& named = shader.m_SubShaders[0].m_Passes[0].m_State;
    EXPECT_STREQ(FastPropertyName::GetName(named.culling.name), "_CullMode");
    EXPECT_STREQ(FastPropertyName::GetName(named.zWrite.name), "_ZWriteMode");
    EXPECT_STREQ(FastPropertyName::GetName(named.zTest.name), "dorod_GUIZTestMode");
    EXPECT_EQ(named.zClip.name, -1);
    const SerializedShaderState& constant = shader.m_SubShaders[0].m_Passes[1].m_State;
    EXPECT_EQ(constant.zTest.name, -1);
    EXPECT_EQ(constant.zTest.val, 8.0f);
    EXPECT_EQ(constant.culling.name, -1);
}
