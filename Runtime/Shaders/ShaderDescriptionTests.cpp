/*
 * Checks the way from shader description text and its GLSL files to program entries and serialized
 * shaders. Most tests write small files to a scratch folder or take the built-in sources, read
 * them with ReadShaderDescription, and compare the parsed structure, what is built from it, or the
 * captured log. Two Metal tests and the channel binding test hand GLSL text straight to the writer
 * instead. Generated source is compared as exact text, so the spaces and line ends in the expected
 * strings count.
 */
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include "Runtime/Shaders/Testing/MetalProgramWriter.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShader.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
namespace W = ShaderAssetWriter;

// The root is a string literal supplied by the build, joined to the folder at compile time, so the
// tests do not depend on the working directory.
const std::string kBuiltinShaderFolder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";

// A scratch folder of description and GLSL files, removed at the end.
class DescriptionFolder
{
public:
    // The process id keeps test processes that run at the same time apart. Two of these objects
    // alive in one process would share the folder, and the first one destroyed would delete the
    // other's files.
    DescriptionFolder()
        : m_Path(std::filesystem::temp_directory_path() / ("dorod-shader-desc-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~DescriptionFolder() { std::filesystem::remove_all(m_Path); }

    // Writing a name again replaces the file's content. The answer is the full path for the
    // reader, while a Variant line names its GLSL file relative to the description.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (m_Path / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::filesystem::path m_Path;
};

// The version line is exactly 16 characters with its line end; the tests for malformed sources cut
// it off by that number, so the two must change together.
const char* const kGoodGlsl = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position "
                              "= in_POSITION0; }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
} // namespace

TEST(ShaderDescription, TheBuiltinShadersAreDescribed)
{
    std::map<std::string, W::ShaderDescription> byName;
    for (const std::string& path : W::ListShaderDescriptions(kBuiltinShaderFolder))
    {
        W::ShaderDescription description;
        // One capture for each file, so that the count below speaks of this description alone.
        LogCapture log;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        // A successful read must also be silent: a mere warning about a built-in shader fails
        // here.
        EXPECT_EQ(log.Count(), 0u) << path;
        // Keyed by the name given inside the description, which need not resemble the file's name,
        // as "Sprites/Default" shows.
        byName[description.name] = description;
    }
    for (const char* name : {"Internal-ErrorShader.shader", "Internal-Clear.shader", "Internal-Colored.shader",
                             "Sprites/Default", "Hidden/BlitCopy", "Hidden/Internal-GUITexture", "Skeleton/Skeleton",
                             "Skeleton/Ghost"})
        EXPECT_EQ(byName.count(name), 1u) << name;

    // The clear shader: one sub-shader of eight passes, pass i writing colour
    // for bit 0, depth for bit 1 and stencil for bit 2 of i.
    const W::ShaderDescription& clear = byName["Internal-Clear.shader"];
    // The sizes are asserted, not just expected, because the loop below indexes the passes without
    // a check of its own.
    ASSERT_EQ(clear.subShaders.size(), 1u);
    ASSERT_EQ(clear.subShaders[0].passes.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        // Directives are looked up by name, so their order in a pass does not matter; if one is
        // repeated, the last wins.
        std::map<std::string, std::vector<std::string>> state;
        for (const auto& directive : clear.subShaders[0].passes[size_t(i)].state)
            state[directive.first] = directive.second;
        // Pass 5, binary 101, must write RGBA, have ZWrite Off and carry a Stencil directive. A
        // missing ColorMask or ZWrite yields an empty list here and so fails the comparison.
        EXPECT_EQ(state["ColorMask"], std::vector<std::string>{(i & 1) ? "RGBA" : "0"}) << "pass " << i;
        EXPECT_EQ(state["ZWrite"], std::vector<std::string>{(i & 2) ? "On" : "Off"}) << "pass " << i;
        // Only the presence of the directive is compared, not its settings; count looks it up
        // without inserting it.
        EXPECT_EQ(state.count("Stencil"), (i & 4) ? 1u : 0u) << "pass " << i;
    }

    const W::ShaderDescription& sprites = byName["Sprites/Default"];
    std::vector<std::string> properties;
    for (const auto& p : sprites.properties)
        properties.push_back(p.name);
    // The comparison includes the order of the properties, not just their names.
    EXPECT_EQ(properties, (std::vector<std::string>{"_MainTex", "_Color", "_RendererColor", "_Flip"}));

    // Entries carry type 4 and bindings to attributes in the back end's
    // table order: position, colour, texture coordinate 0.
    const std::vector<W::ProgramEntry> entries = W::BuildProgramEntries(sprites);
    // A single variant without keyword alternatives gives a single entry here; the GL entry holds
    // both stages, where Metal has one entry for each.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].programType, 4u);
    // Each pair is a channel and its target, and targets count up from 12 without gaps. Normal,
    // channel 1, is not used, so colour, channel 2, takes 13 and not 14.
    EXPECT_EQ(entries[0].bindings,
              (std::vector<std::pair<uint32_t, uint32_t>>{{0, 12}, {2, 13}, {3, 14}}));
    // The GL entry lists no uniforms or textures, unlike the Metal entries further down, which
    // must describe theirs.
    EXPECT_TRUE(entries[0].groups.empty());
    EXPECT_TRUE(entries[0].resources.empty());
}

TEST(ShaderDescription, MalformedSourcesAreRefusedNamingTheFile)
{
    DescriptionFolder folder;
    const std::string good = folder.Write("Good.glsl", kGoodGlsl);
    // Dropping the first 16 characters leaves the "#ifdef VERTEX" line in first place, with the
    // rest of the program intact.
    const std::string noVersion = folder.Write("NoVersion.glsl", std::string(kGoodGlsl).substr(16));
    // The leading comment is deliberate: the expected message is about the fragment block, so the
    // version check must have accepted a comment before the version line.
    const std::string noFragment =
        folder.Write("NoFragment.glsl", "// comment first\n#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n");
    const std::string body = std::string(kGoodGlsl).substr(16);
    // The two files differ in their version, and the 3.1 one also has a leading comment: 320 must
    // be refused, while 310 is read successfully at the end of the test.
    folder.Write("Es32.glsl", "#version 320 es\n" + body);
    folder.Write("Es31.glsl", "// storage buffers\n#version 310 es\n" + body);
    const struct
    {
        const char* what;
        std::string description;
        std::string fragment;
    } cases[] = {
        {"no version line", "Shader A\nSubShader\nPass\nVariant NoVersion.glsl\n", "NoVersion.glsl' does not start"},
        {"a version the device does not take", "Shader A\nSubShader\nPass\nVariant Es32.glsl\n",
         "Es32.glsl' does not start"},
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
        // The same file is overwritten for each case, which is why the failure messages print the
        // label and not the path.
        const std::string path = folder.Write("Case.shader", c.description);
        // A new object for each case, so nothing parsed from an earlier one can influence the
        // result.
        W::ShaderDescription description;
        LogCapture log;
        EXPECT_FALSE(W::ReadShaderDescription(path, description)) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, c.fragment)) << c.what;
        // An error may name the description or the GLSL file it refers to; either tells the author
        // of a shader where to look.
        EXPECT_TRUE(log.Contains(LogType_Error, "Case.shader") || log.Contains(LogType_Error, ".glsl")) << c.what;
    }
    // The accepting half of the test: it shows that the refusals above come from the faults and
    // not from the common frame of the descriptions.
    W::ShaderDescription description;
    EXPECT_TRUE(W::ReadShaderDescription(
        folder.Write("Ok.shader", "Shader A\nSubShader\nTag Queue Geometry\nPass\nTag LightMode Always\nVariant "
                                  "Good.glsl KW_ONE KW_TWO\n"),
        description));
    // A Tag line belongs to the innermost block open at that point: Queue comes before Pass and
    // goes to the sub-shader, LightMode comes after it and goes to the pass. Each must therefore
    // hold one tag, not two.
    EXPECT_EQ(description.subShaders[0].tags.size(), 1u);
    EXPECT_EQ(description.subShaders[0].passes[0].tags.size(), 1u);
    // The words after the file name on a Variant line are its keywords, kept in the order written.
    EXPECT_EQ(description.subShaders[0].passes[0].variants[0].keywords,
              (std::vector<std::string>{"KW_ONE", "KW_TWO"}));
    // The ES 3.1 form is taken and its version line kept for the program.
    ASSERT_TRUE(W::ReadShaderDescription(
        folder.Write("Storage.shader", "Shader A\nSubShader\nPass\nVariant Es31.glsl KW_ONE\n"), description));
    // The match must begin right after the leading comment, at offset 19, so the comment stays in
    // front and the define directly follows the version line, which GLSL requires to precede
    // everything but comments and white space. The description object is reused, so element 0 must
    // come from the new file and not from the read before.
    EXPECT_EQ(description.subShaders[0].passes[0].variants[0].code.find("#version 310 es\n#define KW_ONE 1\n"),
              std::string("// storage buffers\n").size());
    (void)good;
}

// A setting in brackets names the property that supplies it: the pass keeps
// the property's id and no constant; other settings stay constants.
TEST(ShaderDescription, TexturePropertiesKeepTheirDimension)
{
    DescriptionFolder folder;
    folder.Write("Good.glsl", kGoodGlsl);
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(
        folder.Write("Cube.shader", "Shader Cube\nProperty _MainTex Texture2D white\nProperty _ClutTex Texture3D gray\n"
                                    "SubShader\nPass\nVariant Good.glsl\n"),
        description));
    SerializedShader shader;
    W::BuildSerializedShader(description, shader);
    // Asserted before the two properties are indexed; they must keep their order of declaration.
    ASSERT_EQ(shader.m_PropInfo.m_Props.size(), 2u);
    // The dimension comes from the declared type: Texture2D gives 2 and Texture3D gives 3.
    EXPECT_EQ(shader.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim, 2);
    EXPECT_EQ(shader.m_PropInfo.m_Props[1].m_DefTexture.m_TexDim, 3);
    // The default is kept as a name here, not resolved to a texture.
    EXPECT_EQ(shader.m_PropInfo.m_Props[1].m_DefTexture.m_DefaultName, "gray");
    // A volume property takes a default name as a flat one does.
    EXPECT_FALSE(W::ReadShaderDescription(
        folder.Write("Bad.shader", "Shader Bad\nProperty _ClutTex Texture3D 1 1 1\nSubShader\nPass\nVariant Good.glsl\n"),
        description));
}

// The first pass binds three settings to properties and the second gives a constant, so one built
// shader shows both forms side by side. A bound setting holds a property id in its name field, an
// unbound one holds -1.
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
    // The field holds an id, so it is turned back into text; comparing raw ids would tie the test
    // to the order in which names were registered.
    EXPECT_STREQ(FastPropertyName::GetName(named.culling.name), "_CullMode");
    EXPECT_STREQ(FastPropertyName::GetName(named.zWrite.name), "_ZWriteMode");
    EXPECT_STREQ(FastPropertyName::GetName(named.zTest.name), "dorod_GUIZTestMode");
    // The pass does not mention this setting, so binding its neighbours must leave it unbound.
    EXPECT_EQ(named.zClip.name, -1);
    const SerializedShaderState& constant = shader.m_SubShaders[0].m_Passes[1].m_State;
    EXPECT_EQ(constant.zTest.name, -1);
    // Always is stored as the comparison value 8, in a float like the other state values.
    EXPECT_EQ(constant.zTest.val, 8.0f);
    // These settings are absent from the second pass; names bound in the first pass must not carry
    // over to it.
    EXPECT_EQ(constant.culling.name, -1);
    EXPECT_EQ(constant.stencilRef.name, -1);
    EXPECT_EQ(constant.rtBlend[0].colMask.name, -1);
}

// Covers the settings that fan out or sit deeper in the state: one stencil line fills three sets
// of operations, and the colour mask lives in the first render target's blend state.
TEST(ShaderDescription, StencilAndColorMaskNamedByPropertiesKeepTheNames)
{
    DescriptionFolder folder;
    folder.Write("Good.glsl", kGoodGlsl);
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(
        folder.Write("Stencil.shader",
                     "Shader Stencil\nSubShader\nPass\nStencil Ref [_Stencil] ReadMask [_StencilReadMask] "
                     "WriteMask [_StencilWriteMask] Comp [_StencilComp] Pass [_StencilOp]\nColorMask [_ColorMask]\n"
                     "Variant Good.glsl\n"),
        description));
    SerializedShader shader;
    W::BuildSerializedShader(description, shader);
    // The checked access throws when the sub-shader or pass is missing, so a build that lost them
    // fails the test instead of reading past the end.
    const SerializedShaderState& state = shader.m_SubShaders.at(0).m_Passes.at(0).m_State;
    EXPECT_STREQ(FastPropertyName::GetName(state.stencilRef.name), "_Stencil");
    EXPECT_STREQ(FastPropertyName::GetName(state.stencilReadMask.name), "_StencilReadMask");
    EXPECT_STREQ(FastPropertyName::GetName(state.stencilWriteMask.name), "_StencilWriteMask");
    // The description has no separate front and back forms here, so the single line must reach the
    // general, front and back operations alike.
    for (const SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
    {
        EXPECT_STREQ(FastPropertyName::GetName(op->comp.name), "_StencilComp");
        EXPECT_STREQ(FastPropertyName::GetName(op->pass.name), "_StencilOp");
    }
    EXPECT_STREQ(FastPropertyName::GetName(state.rtBlend[0].colMask.name), "_ColorMask");

    // A bound stencil line names every setting, in this order.
    for (const char* line : {"Stencil Ref [_S] ReadMask [_R] WriteMask [_W] Comp Always Pass [_P]",
                             "Stencil Ref [_S] WriteMask [_W] ReadMask [_R] Comp [_C] Pass [_P]",
                             "ColorMask [_C] RGB"})
    {
        W::ShaderDescription refused;
        // The first line mixes a constant Comp into bound settings, the second swaps the two
        // masks, and the third has a word left over after the bound colour mask. Each must be
        // refused, not partly applied.
        EXPECT_FALSE(W::ReadShaderDescription(
            folder.Write("Bad.shader", std::string("Shader Bad\nSubShader\nPass\n") + line + "\nVariant Good.glsl\n"),
            refused))
            << line;
    }
}

// The Metal programs of a variant, worked out by hand from its GLSL: the
// vertex uniforms laid out in declaration order (two matrices of 64 bytes,
// then three float4), the inputs at the attributes of the GLSL bindings,
// the sampler as texture and sampler 0 of the fragment stage, and the
// statements in the entry point's terms.
TEST(ShaderDescription, MetalProgramsFollowTheGlslVariant)
{
    // The text covers the cases that need translation: matrices declared as arrays of four vec4, a
    // lone float between two vec4 that forces padding, precision qualifiers, a varying passed
    // between the stages, and an explicit texture level.
    const char* const glsl = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];\n"
                             "uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];\n"
                             "uniform mediump vec4 _Color;\n"
                             "uniform highp float _Scale;\n"
                             "uniform highp vec4 _Flip;\n"
                             "in highp vec4 in_POSITION0;\n"
                             "in mediump vec4 in_COLOR0;\n"
                             "out mediump vec4 vs_COLOR0;\n"
                             "void main()\n"
                             "{\n"
                             "    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * in_POSITION0.wwww * _Scale;\n"
                             "    vs_COLOR0 = in_COLOR0 * _Color;\n"
                             "}\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision mediump float;\n"
                             "uniform lowp sampler2D _MainTex;\n"
                             "in mediump vec4 vs_COLOR0;\n"
                             "layout(location = 0) out mediump vec4 SV_Target0;\n"
                             "void main()\n"
                             "{\n"
                             "    SV_Target0 = textureLod(_MainTex, vec2(0.5), 0.0) * vs_COLOR0;\n"
                             "}\n"
                             "#endif\n";
    // The GLSL text itself defines no KEY_A; the keywords are handed over separately and must
    // reach the entry unchanged.
    const W::ProgramEntry vertex = W::BuildMetalVertexEntry(glsl, {"KEY_A"});
    const W::ProgramEntry fragment = W::BuildMetalFragmentEntry(glsl, {"KEY_A"});
    // Unlike the single type 4 entry for GL, each Metal stage has a type of its own: 23 for
    // vertex, 24 for fragment.
    EXPECT_EQ(vertex.programType, 23u);
    EXPECT_EQ(fragment.programType, 24u);
    EXPECT_EQ(vertex.keywords, std::vector<std::string>{"KEY_A"});
    // Position (channel 0) at attribute 0, colour (channel 2) at attribute 1.
    EXPECT_EQ(vertex.bindings, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 12}, {2, 13}}));
    // Vertex channels feed the vertex stage alone, so the fragment entry must bind none.
    EXPECT_TRUE(fragment.bindings.empty());

    ASSERT_EQ(vertex.groups.size(), 2u);
    // The uniforms are in the second group; the first is counted but not examined.
    const W::ValueGroup& globals = vertex.groups[1];
    EXPECT_EQ(globals.name, "VGlobals");
    ASSERT_EQ(globals.params.size(), 5u);
    // The matrices take 0 to 63 and 64 to 127, _Color starts at 128 and _Scale at 144. _Scale ends
    // at 148, but a float4 must start at a multiple of 16, so _Flip moves to 160. The matrix names
    // lose their hlslcc_mtx4x4 prefix here, while the generated source keeps it.
    const struct
    {
        const char* name;
        uint32_t offset, columns, matrix;
    } kExpected[] = {{"dorod_ObjectToWorld", 0, 4, 1}, {"dorod_MatrixVP", 64, 4, 1}, {"_Color", 128, 4, 0},
                     {"_Scale", 144, 1, 0}, {"_Flip", 160, 4, 0}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(globals.params[i].name, kExpected[i].name) << i;
        EXPECT_EQ(globals.params[i].index, kExpected[i].offset) << i;
        EXPECT_EQ(globals.params[i].columnCount, kExpected[i].columns) << i;
        EXPECT_EQ(globals.params[i].isMatrix, kExpected[i].matrix) << i;
    }
    // _Flip starts at 160 and takes 16 bytes, which gives 176.
    EXPECT_EQ(globals.size, 176u);
    // The uniform block is the only resource of the vertex stage: kind 1 at index 0, in agreement
    // with buffer(0) in the source below.
    ASSERT_EQ(vertex.resources.size(), 1u);
    EXPECT_EQ(vertex.resources[0].name, "VGlobals");
    EXPECT_EQ(vertex.resources[0].kind, 1u);
    EXPECT_EQ(vertex.resources[0].index, 0u);
    // The texture is the second resource, with kind 0 where the uniform block has 1. Its packed
    // value is compared through TextureExtra, so the test does not repeat the bit layout.
    ASSERT_EQ(fragment.resources.size(), 2u);
    EXPECT_EQ(fragment.resources[1].name, "_MainTex");
    EXPECT_EQ(fragment.resources[1].kind, 0u);
    EXPECT_EQ(fragment.resources[1].extra, W::TextureExtra(2, 0));

    // The blob: the source's offset, then the entry point and its terminator.
    ASSERT_GE(vertex.code.size(), 4u);
    // The bytes are copied because the string's data has no promised alignment for a 32-bit read.
    uint32_t offset = 0;
    std::memcpy(&offset, vertex.code.data(), 4);
    // An entry point name of 11 characters, for example, puts the source at 4 + 11 + 1 = 16.
    EXPECT_EQ(offset, 4u + std::strlen(W::kMetalEntryPointName) + 1);
    // Building the string from a pointer stops at the terminator, so this reads the name and none
    // of the source behind it.
    EXPECT_EQ(std::string(vertex.code.c_str() + 4), W::kMetalEntryPointName);
    const std::string vertexSource = vertex.code.substr(offset);
    // The blob must end with the source: a stray byte after it would break this equality.
    EXPECT_EQ(vertexSource, W::MetalSourceOfGlslStage(glsl, "VERTEX"));
    // Uniforms are reached through VGlobals and vertex inputs through input, while results go to
    // output, which main must then return. gl_Position becomes mtl_Position, and mediump and highp
    // vectors alike become float4. The source is printed on failure, since a missing line alone
    // says little.
    for (const char* line : {"    float4 hlslcc_mtx4x4dorod_MatrixVP[4];\n", "    float _Scale;\n",
                             "    float4 in_POSITION0 [[ attribute(0) ]];\n", "    float4 in_COLOR0 [[ attribute(1) ]];\n",
                             "    float4 vs_COLOR0 [[ user(vs_COLOR0) ]];\n",
                             "vertex Mtl_VertexOut xlatMtlMain(\n    constant VGlobals_Type& VGlobals [[ buffer(0) ]],\n",
                             "    output.mtl_Position = VGlobals.hlslcc_mtx4x4dorod_MatrixVP[3] * input.in_POSITION0.wwww * "
                             "VGlobals._Scale;\n",
                             "    output.vs_COLOR0 = input.in_COLOR0 * VGlobals._Color;\n", "    return output;\n"})
        EXPECT_NE(vertexSource.find(line), std::string::npos) << line << "\n" << vertexSource;
    const std::string fragmentSource = W::MetalSourceOfGlslStage(glsl, "FRAGMENT");
    // One GLSL sampler becomes two arguments, a texture and a sampler with the same index, and
    // textureLod becomes a sample call with an explicit level. The fragment stage reads vs_COLOR0
    // through input, where the vertex stage wrote it through output.
    for (const char* line : {"    texture2d<float> _MainTex [[ texture(0) ]],\n", "    sampler sampler_MainTex [[ sampler(0) ]],\n",
                             "    float4 SV_Target0 [[ color(0) ]];\n",
                             "    output.SV_Target0 = _MainTex.sample(sampler_MainTex, float2(0.5), level(0.0)) * "
                             "input.vs_COLOR0;\n"})
        EXPECT_NE(fragmentSource.find(line), std::string::npos) << line << "\n" << fragmentSource;
}

// A GLSL discard (the UI's alpha-clip variants) becomes Metal's
// discard_fragment().
TEST(ShaderDescription, MetalProgramsDiscardWhereTheGlslDoes)
{
    // The text has a fragment block only, which is enough because the stage is translated by
    // itself.
    const std::string glsl = "#version 300 es\n#ifdef FRAGMENT\nprecision mediump float;\n"
                             "in mediump vec4 vs_COLOR0;\n"
                             "layout(location = 0) out mediump vec4 SV_Target0;\n"
                             "void main()\n{\n    if (vs_COLOR0.a < 0.001)\n        discard;\n"
                             "    SV_Target0 = vs_COLOR0;\n}\n#endif\n";
    const std::string source = W::MetalSourceOfGlslStage(glsl, "FRAGMENT");
    // The condition and the call are searched for as one piece, so the discard must remain the
    // body of its if and not become unconditional.
    EXPECT_NE(source.find("    if (input.vs_COLOR0.a < 0.001)\n        discard_fragment();\n"), std::string::npos)
        << source;
}

// One GLSL file for several keyword sets: each variant's text defines its
// keywords after the version line, and its Metal programs keep only the
// branches those keywords (and the names the text defines from them) take.
TEST(ShaderDescription, VariantsOfOneFileTakeTheirKeywordBranches)
{
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Standard.shader",
                                         description));
    // Both pointers refer into the description, which must therefore stay unchanged while they are
    // in use.
    const W::ShaderVariantDescription* point = nullptr;
    const W::ShaderVariantDescription* base = nullptr;
    for (const auto& pass : description.subShaders[0].passes)
        for (const auto& variant : pass.variants)
        {
            // The keyword list must match in full and in this order; a variant with POINT alone
            // does not count.
            if (variant.keywords == std::vector<std::string>{"POINT", "FOG_EXP"})
                point = &variant;
            // The base pass's: the first without keywords.
            if (variant.keywords.empty() && base == nullptr)
                base = &variant;
        }
    ASSERT_NE(point, nullptr);
    ASSERT_NE(base, nullptr);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the version line and the two defines, in keyword order.
    EXPECT_EQ(point->code.rfind("#version 300 es\n#define POINT 1\n#define FOG_EXP 1\n", 0), 0u);
    // Without keywords nothing is inserted: the first define in the text has to be the file's own
    // DOROD_ADD_PASS.
    EXPECT_EQ(base->code.find("#define"), base->code.find("#define DOROD_ADD_PASS"));

    const std::vector<W::ProgramEntry> entries = W::BuildMetalProgramEntries(description);
    // Answers the code of the first fragment entry with exactly these keywords, or an empty
    // string, which the assertions below catch. For the empty list this relies on the base pass
    // coming first, as the search above does.
    auto fragmentOf = [&](const std::vector<std::string>& keywords) {
        // Entries come in pairs, vertex before fragment, so the fragment programs are at the odd
        // indices.
        for (size_t i = 1; i < entries.size(); i += 2)
            if (entries[i].keywords == keywords)
                return entries[i].code;
        return std::string();
    };
    const std::string pointFragment = fragmentOf({"POINT", "FOG_EXP"});
    const std::string baseFragment = fragmentOf({});
    ASSERT_FALSE(pointFragment.empty());
    ASSERT_FALSE(baseFragment.empty());
    // The point light variant must keep _LightTextureB0 and lose dorod_SHAr, and the base variant
    // the reverse. A translation that copied all branches would fail the absence checks, and one
    // that dropped them all would fail the presence checks.
    EXPECT_NE(pointFragment.find("_LightTextureB0"), std::string::npos);
    EXPECT_EQ(pointFragment.find("dorod_SHAr"), std::string::npos);
    EXPECT_EQ(pointFragment.find("dorod_FogColor"), std::string::npos);
    EXPECT_NE(baseFragment.find("dorod_SHAr"), std::string::npos);
    EXPECT_EQ(baseFragment.find("_LightTextureB0"), std::string::npos);
    EXPECT_EQ(baseFragment.find("dorod_4LightPosX0"), std::string::npos);
}

// A vertex input inside a branch the variant's defines leave out is no input
// of the variant: its binding would name an attribute the linked program
// does not have.
TEST(ShaderDescription, ChannelBindingsFollowTheVariantsDefines)
{
    // HIDDEN is not defined, so its block goes, and with it in_TEXCOORD3, even though the inner
    // test on SHOWN would pass by itself; the #else branch brings in_NORMAL0. SHOWN is defined,
    // which removes in_TANGENT0 and keeps in_TEXCOORD0. The last two inputs stand in the opposite
    // order to the table, so the result cannot simply follow the text.
    const std::string text = "#version 300 es\n"
                             "#define SHOWN 1\n"
                             "#ifdef VERTEX\n"
                             "in highp vec4 in_POSITION0;\n"
                             "#ifdef HIDDEN\n"
                             "in highp vec2 in_TEXCOORD1;\n"
                             "#ifdef SHOWN\n"
                             "in highp vec2 in_TEXCOORD3;\n"
                             "#endif\n"
                             "#else\n"
                             "in highp vec3 in_NORMAL0;\n"
                             "#endif\n"
                             "#ifndef SHOWN\n"
                             "in highp vec4 in_TANGENT0;\n"
                             "#endif\n"
                             "#ifdef SHOWN\n"
                             "in highp vec2 in_TEXCOORD0;\n"
                             "#endif\n"
                             "#if 0\n"
                             "in highp vec4 in_COLOR0;\n"
                             "#endif\n"
                             "void main() {}\n"
                             "#endif\n";
    // Position, normal, colour (an #if is not evaluated) and the first UVs,
    // in the table's order, at attributes 0, 1, 2, 3.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 12}, {1, 13}, {2, 14}, {3, 15}};
    // Here normal is present, so colour gets 14, where the sprite shader without a normal gave it
    // 13: the targets depend on which inputs the variant really has.
    EXPECT_EQ(ShaderAssetWriter::GlslChannelBindings(text), expected);
}
