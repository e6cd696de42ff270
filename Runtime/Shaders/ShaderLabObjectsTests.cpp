/*
 * Builds serialized shaders by hand, turns them into runtime forms and checks what comes out:
 * state values, tags, sub-shader choice, fall-back chains, the removal of unsupported parts and
 * the handling of pending shader changes. Data takes one of two ways in: Build makes a form
 * straight from the serialized data, while MakeShader makes a shader object that builds its form
 * when asked to. Passes get their stage programs from callbacks that count what is alive, so the
 * tear-down can tell whether each reference-counted pass was let go. Capabilities, the LOD limit
 * and the shader finder are process-wide state, so the fixture sets them to known values before a
 * test changes them, and a change must come before the build it is meant to affect.
 */
#include "Runtime/Shaders/ShaderLabObjects.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace ShaderLab;

// ---- A stand-in for the per-stage programs ---------------------------------

struct LabStandInProgram
{
    // Stage and program ID are kept as the create callback received them, so a test can read back
    // what a pass asked for.
    int stage;
    int32_t gpuProgramID;
    // Copied from s_LabShadowPrograms when the program is made; a later change of that variable
    // does not reach programs that already exist.
    bool shadow;
};

// Programs created minus programs released. The tear-down expects zero, so a pass that is still
// referenced somewhere shows up in the very test that leaked it.
int s_LabLivePrograms = 0;
// The stage for which creation returns null, which imitates a stage without a variant for the
// device. The value -1 matches no stage and so refuses nothing.
int s_LabRefusedStage = -1;
bool s_LabShadowPrograms = false;

// The returned pointer is really a LabStandInProgram. It may be handed around as a Program, but
// code that looks inside it must be one of the helpers below, which cast it back first.
Program* LabCreateProgram(const SerializedProgram&, int stage, int32_t gpuProgramID, GpuProgramNameList*,
                          const Shader*)
{
    // The refusal comes before the count, because a null program is never released and would leave
    // the count one too high.
    if (stage == s_LabRefusedStage)
        return nullptr;
    ++s_LabLivePrograms;
    return reinterpret_cast<Program*>(new LabStandInProgram{stage, gpuProgramID, s_LabShadowPrograms});
}
void LabReleaseProgram(Program* program)
{
    --s_LabLivePrograms;
    // The cast back to the allocated type has to happen before the delete; deleting through
    // Program* would be undefined behaviour.
    delete reinterpret_cast<LabStandInProgram*>(program);
}
bool LabHasShadowVariants(const Program* program)
{
    return reinterpret_cast<const LabStandInProgram*>(program)->shadow;
}
// A stage without a program gives null, as the cast keeps a null pointer null, so tests can
// compare the result with nullptr directly.
const LabStandInProgram* LabProgram(const Pass& pass, int stage)
{
    return reinterpret_cast<const LabStandInProgram*>(pass.state.GetProgram(stage));
}

// Tests compare against the index looked up here instead of a literal, so they do not depend on
// which number a name happens to get.
int32_t LabProperty(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Key and value are both stored as tag IDs, not as text. Setting the same key again replaces the
// earlier value.
void LabTag(SerializedTagMap& map, const char* key, const char* value)
{
    map.tags[GetShaderTagID(key)] = GetShaderTagID(value);
}

// A normal pass with a vertex and a fragment program (one variant each).
SerializedPass LabPass(const char* name, const char* lightMode = nullptr)
{
    // The result passes the support checks under the fixture's capabilities, so a test can change
    // one field and know that this field caused the outcome.
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    // A normal pass carries its name in the state, and this is the name the tests later read from
    // the built pass. Grab passes use the pass's own m_Name instead.
    pass.m_State.m_Name = name;
    // What a pass without state directives stores.
    pass.m_State.zClip.val = 1.0f;
    // These are the same numbers that NewStateDefaults expects of a fresh state: 255 for the
    // masks, 8 for the comparisons, 1 for the clip. That is why a pass built from this can be
    // expected to have a default stencil operation.
    pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
    pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val = pass.m_State.stencilOpBack.comp.val = 8.0f;
    // With null no LightMode tag is stored at all. This is a case of its own: such a pass counts
    // as an always pass, and losing it costs the whole sub-shader.
    if (lightMode != nullptr)
        LabTag(pass.m_State.m_Tags, "LightMode", lightMode);
    // The mask says which stages exist and the sub-program lists give each of them one variant to
    // choose. A test that wants a stage to be missing clears its bit, as
    // MissingStagesAndGrabSupport does.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    return pass;
}

// The passes are taken by value so that a braced list can be moved into place. The default LOD of
// 0 stays below the limit that SetUp installs.
SerializedSubShader LabSubShader(std::vector<SerializedPass> passes, int lod = 0)
{
    SerializedSubShader sub;
    sub.m_Passes = std::move(passes);
    sub.m_LOD = lod;
    return sub;
}

// The built-in shaders the test's finder knows, and how often it was asked.
std::map<std::string, Shader*> s_LabBuiltinShaders;
// Misses count as well as hits, since the tests use this number to tell a cached result from a
// repeated question.
int s_LabBuiltinLookups = 0;
Shader* LabFindBuiltinShader(const char* name)
{
    ++s_LabBuiltinLookups;
    // A find leaves the map as it is; indexing it with an unknown name would insert a null entry.
    const auto it = s_LabBuiltinShaders.find(name);
    return it != s_LabBuiltinShaders.end() ? it->second : nullptr;
}

// Gives every test the same callbacks, capabilities and LOD limit, and owns what Build and
// MakeShader return. A test that deletes a form or destroys an object itself must also take it out
// of m_Forms or m_Created, or the tear-down would free it a second time.
class ShaderLabObjectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // Another suite in the same process may have started ShaderLab already, so the start-up is
        // done only when it is still needed.
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }
    void SetUp() override
    {
        // The shader runtime's own services (installed by its start-up) come
        // back at the tear-down, for the suites that run after this one.
        m_SavedServices = GetProgramServices();
        ProgramServices services;
        services.create = &LabCreateProgram;
        services.release = &LabReleaseProgram;
        services.hasShadowVariants = &LabHasShadowVariants;
        // Must happen before the first pass is built: a program has to be released by the same set
        // of callbacks that made it, as the release casts the pointer to the type the creation
        // allocated.
        SetProgramServices(&services);
        s_LabRefusedStage = -1;
        s_LabShadowPrograms = false;
        // The whole structure is copied, so a test may change single capabilities freely and
        // TearDown puts them all back at once.
        m_SavedCaps = GetGraphicsCaps();
        // Non-zero here keeps grab passes alive; MissingStagesAndGrabSupport sets it to 0 to see
        // them dropped.
        GetGraphicsCaps().npotRenderTextureSupport = 1;
        // Resetting the limit at the start keeps a value left by an earlier test from leaking in;
        // SubShaderChoiceByLodPipelineAndPath, for one, ends with a limit of 50.
        SetGlobalMaximumLOD(std::numeric_limits<int32_t>::max());
    }
    void TearDown() override
    {
        for (ParsedShader* form : m_Forms)
            delete form;
        // This also runs after tests that never made a default form or have already deleted it, so
        // it relies on the call accepting that there is none.
        Shader::DeleteDefaultParsedShader();
        // The finder and its map lead to shaders listed in m_Created, so both are disconnected
        // before those objects are destroyed.
        Shader::SetBuiltinShaderFinder(nullptr);
        s_LabBuiltinShaders.clear();
        for (Object* object : m_Created)
            DestroySingleObject(object);
        EXPECT_EQ(s_LabLivePrograms, 0);
        SetProgramServices(&m_SavedServices);
        GetGraphicsCaps() = m_SavedCaps;
    }

    ParsedShader* Build(const SerializedShader& serialized)
    {
        // The candidates are the shaders among which a use-pass or a fall-back is searched. A form
        // comes back even when none of its sub-shaders survived; its sub-shader count is then 0.
        ParsedShader* form = ParsedShader::CreateFromSerializedShader(serialized, m_Candidates, 1, nullptr);
        m_Forms.push_back(form);
        return form;
    }

    // A baked shader object whose dependency list is its candidates.
    Shader* MakeShader(const char* name, const SerializedShader& serialized,
                       const std::vector<Shader*>& dependencies = {})
    {
        // Nothing is built here. The object only holds the serialized data until EnsureRuntimeForm
        // or the awake step turns it into a runtime form.
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Created.push_back(shader);
        *shader->GetParsedForm() = serialized;
        // The name is set after the assignment above, which would otherwise overwrite it with the
        // name in the serialized data.
        shader->GetParsedForm()->m_Name = name;
        shader->SetShaderIsBaked(true);
        for (Shader* dependency : dependencies)
            shader->GetDependencies().push_back(PPtr<Shader>(dependency));
        return shader;
    }

    GraphicsCaps m_SavedCaps;
    ProgramServices m_SavedServices;
    // Empty unless a test fills it. With an empty list, a fall-back or use-pass name given to
    // Build finds no shader.
    dynamic_array<PPtr<Shader>> m_Candidates{kMemShader};
    std::vector<ParsedShader*> m_Forms;
    std::vector<Object*> m_Created;
};

// ---- Construction -----------------------------------------------------------

TEST_F(ShaderLabObjectsTest, StateValuesHoldConstantsOrPropertyIds)
{
    SerializedShader serialized;
    SerializedPass pass = LabPass("P");
    // As 5 is 1.25 times 2 squared, its float bits are 0x40A00000. With the ID -1 in the upper
    // half, the whole value reads 0xFFFFFFFF40A00000.
    pass.m_State.rtBlend[0].srcBlend = SerializedShaderFloatValue(5.0f);
    pass.m_State.rtBlend[0].destBlend.val = 3.0f;
    pass.m_State.rtBlend[0].destBlend.name = LabProperty("_DstBlend");
    pass.m_State.rtBlend[1].srcBlend = SerializedShaderFloatValue(7.0f);
    pass.m_State.stencilRef.name = LabProperty("_StencilRef");
    pass.m_State.stencilOpFront.comp = SerializedShaderFloatValue(3.0f);
    pass.m_State.gpuProgramID = 42;
    serialized.m_SubShaders.push_back(LabSubShader({pass}));

    const ParsedShader* form = Build(serialized);
    ASSERT_EQ(form->GetSubShaderCount(), 1);
    const Pass& built = *form->GetSubShader(0).GetPass(0);
    const ShaderState& state = built.state;

    // Constants: the float's bits low, -1 high. Properties: 0 low, the id high.
    EXPECT_EQ(state.rtBlend[0][kBlendSrc].Bits(), 0xFFFFFFFF40A00000ull);
    // The constant 3 was set beside the property name, yet the low half is expected to be 0: once
    // a name is given, the constant is not kept.
    EXPECT_EQ(state.rtBlend[0][kBlendDst].Bits(), uint64_t(uint32_t(LabProperty("_DstBlend"))) << 32);
    // Without separate blending only the first target is taken.
    EXPECT_FALSE(state.separateBlend);
    EXPECT_EQ(state.rtBlend[1][kBlendSrc].Bits(), ShaderStateValue().Bits());
    EXPECT_EQ(state.stencilOpFront.comparison.value, 3.0f);
    EXPECT_TRUE(state.stencilOp.IsDefault());
    EXPECT_EQ(state.gpuProgramID, 42);

    // Each present stage gets a program made with the state's program id.
    ASSERT_NE(LabProgram(built, kShaderStageVertex), nullptr);
    EXPECT_EQ(LabProgram(built, kShaderStageVertex)->gpuProgramID, 42);
    EXPECT_EQ(LabProgram(built, kShaderStageFragment)->stage, kShaderStageFragment);
    // LabPass sets mask bits for two stages only, so stage 3 has no program and the live count
    // below is exactly 2.
    EXPECT_EQ(LabProgram(built, 3), nullptr);
    EXPECT_EQ(s_LabLivePrograms, 2);

    // The stencil reference's property is a used property.
    ASSERT_EQ(built.usedPropertyIds.size(), 1u);
    // The blend factor is bound to _DstBlend too, but the list is expected to have a single entry,
    // so that property is not reported here.
    EXPECT_EQ(built.usedPropertyIds[0], LabProperty("_StencilRef"));
}

// An ID of -1 marks a constant, so a fresh state depends on no property. Blend target 7 is looked
// at to see that the defaults reach past the first target.
TEST_F(ShaderLabObjectsTest, NewStateDefaults)
{
    ShaderState state;
    EXPECT_EQ(state.stencilRef.id, -1);
    EXPECT_EQ(state.zWrite.id, -1);
    EXPECT_EQ(state.stencilReadMask.value, 255.0f);
    EXPECT_EQ(state.stencilWriteMask.value, 255.0f);
    EXPECT_EQ(state.stencilOpBack.comparison.value, 8.0f);
    EXPECT_EQ(state.zClip.value, 1.0f);
    EXPECT_EQ(state.rtBlend[7][kBlendColorMask].id, -1);
}

TEST_F(ShaderLabObjectsTest, PassTagsAndShadowCasterOffsets)
{
    SerializedShader serialized;
    SerializedPass lit = LabPass("Lit");
    lit.m_State.lighting = true;
    SerializedPass caster = LabPass("Caster", "ShadowCaster");
    caster.m_State.offsetFactor = SerializedShaderFloatValue(1.0f);
    caster.m_State.offsetUnits = SerializedShaderFloatValue(1.0f);
    SerializedPass bound = LabPass("Bound", "ShadowCaster");
    bound.m_State.offsetFactor.name = LabProperty("_Factor");
    bound.m_State.offsetUnits = SerializedShaderFloatValue(1.0f);
    SerializedPass grab;
    grab.m_Type = kPassTypeGrab;
    grab.m_Name = "G";
    // Copied before the texture name is set, so the two grab passes differ in that name alone. The
    // unnamed one is expected to give -1, the named one the ID of its texture property.
    SerializedPass namedGrab = grab;
    namedGrab.m_TextureName = "_Behind";
    serialized.m_SubShaders.push_back(LabSubShader({lit, caster, bound, grab, namedGrab}));

    const SubShader& sub = Build(serialized)->GetSubShader(0);
    ASSERT_EQ(sub.GetPassCount(), 5);
    // A lit pass without a light mode is a vertex-lit pass.
    EXPECT_EQ(FindTag(sub.GetPass(0)->tags, gShaderTagLightMode), gShaderTagVertex);
    // The constant offsets 1 and 1 of a shadow caster are replaced by fresh values. In the next
    // pass the factor comes from a property, and then both offsets stay, the constant units of 1
    // included.
    EXPECT_EQ(sub.GetPass(1)->state.offsetFactor.Bits(), ShaderStateValue().Bits());
    EXPECT_EQ(sub.GetPass(1)->state.offsetUnits.Bits(), ShaderStateValue().Bits());
    EXPECT_EQ(sub.GetPass(2)->state.offsetFactor.id, LabProperty("_Factor"));
    EXPECT_EQ(sub.GetPass(2)->state.offsetUnits.value, 1.0f);
    EXPECT_EQ(sub.GetPass(3)->kind, kPassKindGrab);
    EXPECT_EQ(sub.GetPass(3)->grabTextureName, -1);
    EXPECT_EQ(sub.GetPass(3)->state.GetProgram(kShaderStageVertex), nullptr);
    EXPECT_EQ(sub.GetPass(4)->grabTextureName, LabProperty("_Behind"));
    // Passes 1 and 2 are both shadow casters; the first one is recorded.
    EXPECT_EQ(sub.shadowCasterPass, 1);
}

TEST_F(ShaderLabObjectsTest, DefaultPropertiesFromDeclarations)
{
    SerializedShader serialized;
    // Fills in just the first component of the default value, which is enough for the one float
    // that is read back.
    auto add = [&](const char* name, int type, uint32_t flags, float x) {
        SerializedProperty property;
        property.m_Name = name;
        property.m_Type = type;
        property.m_Flags = flags;
        property.m_DefValue[0] = x;
        serialized.m_PropInfo.m_Props.push_back(property);
    };
    add("_Tint", kSerializedPropertyColor, 0, 0.5f);
    // This vector and the next have the same type and differ in the gamma flag, which is what
    // makes the first count as a colour and the second not.
    add("_GammaVec", kSerializedPropertyVector, SerializedProperty::kGammaFlag, 2.0f);
    add("_PlainVec", kSerializedPropertyVector, 0, 3.0f);
    add("_Range", kSerializedPropertyRange, 0, 4.0f);
    // Type 9 is given no entry in the sheet, so the declaration is passed over without stopping
    // the properties after it.
    add("_Unknown", 9, 0, 1.0f);
    SerializedProperty texture;
    texture.m_Name = "_MainTex";
    texture.m_Type = kSerializedPropertyTexture;
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = kTexDim2D;
    serialized.m_PropInfo.m_Props.push_back(texture);
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("P")}));

    const ShaderPropertySheet& sheet = *Build(serialized)->GetDefaultProperties();
    const int tint = sheet.FindPropertyIndex(LabProperty("_Tint"), kShaderPropVector);
    const int gamma = sheet.FindPropertyIndex(LabProperty("_GammaVec"), kShaderPropVector);
    const int plain = sheet.FindPropertyIndex(LabProperty("_PlainVec"), kShaderPropVector);
    const int range = sheet.FindPropertyIndex(LabProperty("_Range"), kShaderPropFloat);
    // These are assertions and not expectations because a negative index must not reach IsColor or
    // GetFloatAt below.
    ASSERT_GE(tint, 0);
    ASSERT_GE(gamma, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(range, 0);
    EXPECT_TRUE(sheet.IsColor(tint));
    EXPECT_TRUE(sheet.IsColor(gamma));
    EXPECT_FALSE(sheet.IsColor(plain));
    EXPECT_EQ(sheet.GetFloatAt(range), 4.0f);
    EXPECT_FALSE(sheet.HasProperty(LabProperty("_Unknown")));
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(LabProperty("_MainTex"), value));
    // The default texture is remembered by the ID of its name, drawn from the same name table as
    // the property IDs.
    EXPECT_EQ(value.defaultNameId, LabProperty("white"));
    EXPECT_EQ(value.expectedDimension, kTexDim2D);
}

TEST_F(ShaderLabObjectsTest, UsePassesShareTheNamedShadersPasses)
{
    SerializedShader source;
    source.m_SubShaders.push_back(LabSubShader({LabPass("BASE", "ForwardBase"), LabPass("OTHER", "ForwardAdd")}));
    Shader* library = MakeShader("Lib/Source", source);
    // The library has to be built first: the address of its pass is what the forms built below are
    // compared with.
    ASSERT_TRUE(library->EnsureRuntimeForm());
    Pass* shared = library->GetShaderLabShader()->GetSubShader(0).GetPass(0);

    struct Case
    {
        // The shader name itself contains a slash, so the pass name is the part after the last
        // one: "Lib/Source/BASE" means pass BASE of shader Lib/Source. The other cases fail
        // through an unknown pass, no slash, an empty shader name and an unknown shader.
        const char* useName;
        bool keepsSubShader;
    } cases[] = {{"Lib/Source/BASE", true}, {"Lib/Source/MISSING", false}, {"NoSlash", false},
                 {"/BASE", false},          {"Lib/Nobody/BASE", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.useName);
        SerializedPass use;
        use.m_Type = kPassTypeUse;
        use.m_UseName = c.useName;
        SerializedShader user;
        user.m_SubShaders.push_back(LabSubShader({use, LabPass("OWN")}));
        // A second, plain sub-shader shows how far the damage goes when the use-pass cannot be
        // resolved.
        user.m_SubShaders.push_back(LabSubShader({LabPass("SECOND")}));
        // The library is a candidate in every case, so a failure is caused by the name and not by
        // a missing shader.
        m_Candidates.clear();
        m_Candidates.push_back(PPtr<Shader>(library));
        const ParsedShader* form = Build(user);
        if (c.keepsSubShader)
        {
            ASSERT_EQ(form->GetSubShaderCount(), 2);
            ASSERT_EQ(form->GetSubShader(0).GetPassCount(), 2);
            EXPECT_EQ(form->GetSubShader(0).GetPass(0), shared);
            // One reference belongs to the library's form and one to the form just built. Forms
            // stay alive in m_Forms, so a further successful case in the table would make this 3.
            EXPECT_EQ(shared->GetReferenceCount(), 2);
        }
        else
        {
            // The whole sub-shader is discarded.
            ASSERT_EQ(form->GetSubShaderCount(), 1);
            EXPECT_EQ(form->GetSubShader(0).GetPass(0)->name, "SECOND");
        }
    }
    for (ParsedShader* form : m_Forms)
        delete form;
    // Clearing the list keeps the tear-down from deleting the same forms again. What remains is
    // the library's own reference.
    m_Forms.clear();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
}

TEST_F(ShaderLabObjectsTest, ClonesSharePassesAndClearDerivedValues)
{
    SerializedShader serialized;
    SerializedSubShader sub = LabSubShader({LabPass("F", "ForwardBase"), LabPass("S", "ShadowCaster")}, 300);
    LabTag(sub.m_Tags, "Queue", "Transparent");
    serialized.m_SubShaders.push_back(sub);
    const SubShader& source = Build(serialized)->GetSubShader(0);
    EXPECT_EQ(source.queue, 3000);
    // The shadow-caster pass adds no path of its own, so the forward bit stands alone.
    EXPECT_EQ(source.pathMask, 1 << kRenderPathForward);

    // Tags, LOD and the shadow-caster index are copied and the passes are shared. Queue and path
    // mask fall back to -1 and 0, so they have to be worked out again before the clone's values
    // can be used.
    SubShader* clone = SubShader::Clone(source);
    EXPECT_EQ(clone->GetPass(0), source.GetPass(0));
    EXPECT_EQ(source.GetPass(0)->GetReferenceCount(), 2);
    EXPECT_EQ(clone->lod, 300);
    EXPECT_EQ(clone->shadowCasterPass, 1);
    EXPECT_EQ(clone->queue, -1);
    EXPECT_EQ(clone->pathMask, 0);
    EXPECT_EQ(FindTag(clone->tags, gShaderTagQueue), GetShaderTagID("Transparent"));
    // The clone is not in m_Forms, so the test deletes it. This drops one reference per pass and
    // must leave the source's passes usable.
    delete clone;
    EXPECT_EQ(source.GetPass(0)->GetReferenceCount(), 1);
    EXPECT_EQ(source.GetPass(1)->name, "S");
}

TEST_F(ShaderLabObjectsTest, DroppedDeferredPassAndMissingStages)
{
    // Has to be set before Build, because the deferred pass is dropped while the form is being
    // made.
    GetGraphicsCaps().hasDeferredShading = false;
    SerializedShader serialized;
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("D", "Deferred"), LabPass("F", "ForwardBase")}));
    const ParsedShader* form = Build(serialized);
    ASSERT_EQ(form->GetSubShaderCount(), 1);
    // Unlike an unresolved use-pass, the dropped deferred pass does not take its sub-shader with
    // it.
    ASSERT_EQ(form->GetSubShader(0).GetPassCount(), 1);
    EXPECT_EQ(form->GetSubShader(0).GetPass(0)->name, "F");
}

// ---- Sub-shader choice, queues, fall-backs ----------------------------------------

TEST_F(ShaderLabObjectsTest, ParseRenderQueueNamesAndOffsets)
{
    struct Case
    {
        const char* text;
        bool ok;
        // The name gives a base and the signed number is added: geometry-5 is 2000 - 5 = 1995.
        // Case does not matter and a blank may stand before the sign. The offset and the sum both
        // stay within 32 bits: Background's 1000 plus an offset held at INT32_MIN gives INT32_MIN
        // + 1000, while Overlay's 4000 plus INT32_MAX ends at INT32_MAX.
        int32_t queue;
    } cases[] = {
        {"Transparent+1", true, 3001}, {"geometry-5", true, 1995},  {"geometry-10", true, 1990},
        {"Overlay", true, 4000},       {"AlphaTest", true, 2450},   {"background", true, 1000},
        {"Geometry +7", true, 2007},   {"Bogus", false, 0},         {"Geometryx", false, 0},
        {"2500", false, 0},            {"", false, 0},              {"Overlay+99999999999", true, INT32_MAX},
        {"Background-99999999999", true, INT32_MIN + 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // No case expects -7, so an accepted text that left the queue unwritten would be noticed.
        // For a rejected text the value is not looked at.
        int32_t queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue);
        }
    }
}

TEST_F(ShaderLabObjectsTest, UndefinedQueueIsLoggedAndKeepsDefaults)
{
    SerializedShader serialized;
    serialized.m_Name = "Q";
    SerializedSubShader sub = LabSubShader({LabPass("P")});
    LabTag(sub.m_Tags, "Queue", "Bogus");
    serialized.m_SubShaders.push_back(sub);
    Shader* shader = MakeShader("Q", serialized);
    // Must exist before the build, since the errors are logged while the form is made.
    LogCapture log;
    ASSERT_TRUE(shader->EnsureRuntimeForm());
    const ParsedShader* form = shader->GetShaderLabShader();
    EXPECT_EQ(form->queue, 2000);
    // Here -1 says that the sub-shader has no valid queue of its own; GetSubShaderQueue then
    // answers with the shader's 2000.
    EXPECT_EQ(form->GetSubShader(0).queue, -1);
    EXPECT_EQ(form->GetSubShaderQueue(0), 2000);
    // Once for the sub-shader, once for the shader's active one.
    EXPECT_EQ(log.Count(LogType_Error, "Shader Q uses undefined Queue: 'Bogus'"), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.instanceID, shader->GetInstanceID());
}

TEST_F(ShaderLabObjectsTest, SubShaderChoiceByLodPipelineAndPath)
{
    // Three sub-shaders from a shader description: the writer's form with
    // LODs and a pipeline tag set on top.
    ShaderAssetWriter::ShaderDescription description;
    description.name = "Choice";
    auto subShader = [](std::vector<std::pair<std::string, std::string>> tags, const char* lightMode) {
        ShaderAssetWriter::ShaderSubShaderDescription sub;
        sub.tags = std::move(tags);
        ShaderAssetWriter::ShaderPassDescription pass;
        // A null light mode leaves the tag out, as in LabPass.
        if (lightMode != nullptr)
            pass.tags.push_back({"LightMode", lightMode});
        pass.variants.push_back({"v.glsl", {}, "#version 300 es\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n"});
        sub.passes.push_back(pass);
        return sub;
    };
    description.subShaders.push_back(subShader({{"RenderPipeline", "Lightweight"}, {"Queue", "Overlay"}}, nullptr));
    description.subShaders.push_back(subShader({{"Queue", "Transparent+1"}, {"IgnoreProjector", "True"}}, "ForwardBase"));
    description.subShaders.push_back(subShader({{"DisableBatching", "LodFading"}}, "Deferred"));
    SerializedShader serialized;
    ShaderAssetWriter::BuildSerializedShader(description, serialized);
    ASSERT_EQ(serialized.m_SubShaders.size(), 3u);
    // The LODs are deliberately out of order: the choice has to go by position and limit, not by
    // the highest value or by a sorted list.
    serialized.m_SubShaders[0].m_LOD = 100;
    serialized.m_SubShaders[1].m_LOD = 300;
    serialized.m_SubShaders[2].m_LOD = 200;
    // Without deferred support the third sub-shader would lose its one pass while being built and
    // the count of 3 below would not hold.
    GetGraphicsCaps().hasDeferredShading = true;

    struct Case
    {
        // A limit of 250 admits LOD 100 and 200 but not 300, and 50 admits none of them.
        // Sub-shader 0 fits under 250 as well, but its pipeline tag still rules it out.
        int32_t maxLOD;
        int32_t active;
        int32_t forward;
        int32_t deferred;
        // The queue follows the active sub-shader: 3001 from Transparent+1, the default 2000 for
        // the deferred one without a Queue tag, and 4000 from Overlay when index 0 remains active
        // because nothing was usable.
        int32_t queue;
        bool ignoreProjector;
        int32_t batching;
    } cases[] = {
        // The pipeline-tagged sub-shader never qualifies; deferred comes after
        // forward's choice and is cleared.
        {INT32_MAX, 1, 1, -1, 3001, true, 0},
        // Forward's sub-shader is over the LOD: deferred is the first usable.
        {250, 2, -1, 2, 2000, false, 2},
        // Nothing usable: active 0 and no path.
        {50, 0, -1, -1, 4000, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLOD);
        // The limit is applied while a form is built, so it is set first and a new form is made
        // for each case.
        SetGlobalMaximumLOD(c.maxLOD);
        const ParsedShader* form = Build(serialized);
        ASSERT_EQ(form->GetSubShaderCount(), 3);
        EXPECT_EQ(form->activeSubShader, c.active);
        EXPECT_EQ(form->pathSubShader[kRenderPathForward], c.forward);
        EXPECT_EQ(form->pathSubShader[kRenderPathDeferred], c.deferred);
        EXPECT_EQ(form->pathSubShader[kRenderPathVertexLit], -1);
        EXPECT_EQ(form->queue, c.queue);
        EXPECT_EQ(form->ignoreProjector, c.ignoreProjector);
        EXPECT_EQ(form->batchingMode, c.batching);
    }
    // A sub-shader's own queue, else the shader's.
    const ParsedShader* last = m_Forms.back();
    EXPECT_EQ(last->GetSubShaderQueue(1), 3001);
    // The last form was built under the limit of 50 and took Overlay's 4000. Sub-shader 2 has no
    // queue, so it gets that value and not the default 2000.
    EXPECT_EQ(last->GetSubShaderQueue(2), 4000);
}

TEST_F(ShaderLabObjectsTest, PathMasksAndEarlierPathRule)
{
    GetGraphicsCaps().hasDeferredShading = true;
    struct Case
    {
        const char* name;
        std::vector<std::vector<const char*>> subShaders; // light modes per pass
        // The sub-shader chosen for each path, or -1. An entry is cleared when an earlier path has
        // settled on an earlier sub-shader: in "vertex then forward", forward would take 1, but
        // vertex-lit already has 0. In "always" both paths share index 0, so forward keeps its
        // entry.
        std::vector<int32_t> paths;                       // per path 0..5
        // Bit p is set when the sub-shader serves path p. An always pass gives 5, that is 1 + 4,
        // for paths 0 and 2; ForwardBase alone gives 4 and VertexLM gives 2.
        std::vector<int32_t> masks;
    } cases[] = {
        // An always pass alone serves vertex-lit and forward.
        {"always", {{nullptr}}, {0, -1, 0, -1, -1, -1}, {5}},
        // A lone deferred sub-shader keeps its entry: empty earlier paths do
        // not count.
        {"deferred only", {{"Deferred"}}, {-1, -1, -1, -1, 0, -1}, {1 << 4}},
        // Lightmapped vertex-lit is never cleared; forward after vertex-lit is.
        {"vertex then forward",
         {{"Vertex"}, {"ForwardBase", "ForwardAdd"}, {"VertexLM"}},
         {0, 2, -1, -1, -1, -1},
         {1, 4, 2}},
        {"shadow caster only", {{"ShadowCaster"}}, {-1, -1, -1, -1, -1, -1}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedShader serialized;
        for (const auto& modes : c.subShaders)
        {
            std::vector<SerializedPass> passes;
            for (const char* mode : modes)
                passes.push_back(LabPass("P", mode));
            serialized.m_SubShaders.push_back(LabSubShader(passes));
        }
        const ParsedShader* form = Build(serialized);
        ASSERT_EQ(form->GetSubShaderCount(), int(c.masks.size()));
        for (int p = 0; p < kShaderRenderPathCount; ++p)
            EXPECT_EQ(form->pathSubShader[p], c.paths[size_t(p)]) << "path " << p;
        for (size_t i = 0; i < c.masks.size(); ++i)
            EXPECT_EQ(form->GetSubShader(int(i)).pathMask, c.masks[i]) << "sub-shader " << i;
    }
}

TEST_F(ShaderLabObjectsTest, ForwardFlagsFromPasses)
{
    SerializedShader serialized;
    SerializedPass base = LabPass("B", "ForwardBase");
    LabTag(base.m_State.m_Tags, "PassFlags", "OnlyDirectional");
    SerializedPass add = LabPass("A", "ForwardAdd");
    LabTag(add.m_State.m_Tags, "ShadowSupport", "");
    SerializedSubShader sub = LabSubShader({base, add});
    LabTag(sub.m_Tags, "ForceNoShadowCasting", "True");
    serialized.m_SubShaders.push_back(sub);
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("A2", "ForwardAdd")}));
    const ParsedShader* form = Build(serialized);
    const SubShader& first = form->GetSubShader(0);
    EXPECT_TRUE(first.forwardBaseDirectionalOnly);
    EXPECT_TRUE(first.forwardAdd);
    EXPECT_TRUE(first.forwardAddShadows);
    EXPECT_TRUE(first.lightingPasses);
    EXPECT_FALSE(first.castsShadows);
    EXPECT_TRUE(form->hasLightingPasses);
    // Without the tag and without shadow variants, no forward-add shadows.
    EXPECT_FALSE(form->GetSubShader(1).forwardAddShadows);
    EXPECT_TRUE(form->GetSubShader(1).castsShadows);
    EXPECT_EQ(form->GetTag(GetShaderTagID("ForceNoShadowCasting"), false), gShaderTagTrue);
    EXPECT_EQ(form->GetTag(GetShaderTagID("ForceNoShadowCasting"), true), gShaderTagTrue);
    // A tag that no sub-shader sets gives the invalid ID, which differs from a tag that is present
    // with some value.
    EXPECT_EQ(form->GetTag(gShaderTagQueue, false), kInvalidShaderTagID);
}

TEST_F(ShaderLabObjectsTest, FallbackChainAndMessages)
{
    SerializedShader c;
    c.m_SubShaders.push_back(LabSubShader({LabPass("C")}));
    // The chain is made from its end, because each shader needs the object it falls back to as its
    // dependency.
    Shader* shaderC = MakeShader("Chain/C", c);
    SerializedShader b;
    b.m_FallbackName = "Chain/C";
    b.m_SubShaders.push_back(LabSubShader({LabPass("B")}));
    Shader* shaderB = MakeShader("Chain/B", b, {shaderC});
    SerializedShader a;
    a.m_FallbackName = "Chain/B";
    a.m_Dependencies.push_back({"OptionsShader", "Chain/C"});
    a.m_SubShaders.push_back(LabSubShader({LabPass("A")}));
    Shader* shaderA = MakeShader("Chain/A", a, {shaderB});

    ConsoleCapture console;
    // A builds B on the way, and B builds C.
    ASSERT_TRUE(shaderA->EnsureRuntimeForm());
    const ParsedShader* formA = shaderA->GetShaderLabShader();
    // A holds its own sub-shader followed by B's list, which already contains B's own and C's: 1 +
    // 2 = 3.
    ASSERT_EQ(formA->GetSubShaderCount(), 3);
    EXPECT_EQ(formA->GetSubShader(0).GetPass(0)->name, "A");
    EXPECT_EQ(formA->GetSubShader(1).GetPass(0)->name, "B");
    EXPECT_EQ(formA->GetSubShader(2).GetPass(0)->name, "C");
    const Pass* passC = shaderC->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    EXPECT_EQ(formA->GetSubShader(2).GetPass(0), passC);
    // The pass of C is held by the forms of C, B and A. They share one object, so nothing is
    // copied along the chain.
    EXPECT_EQ(passC->GetReferenceCount(), 3);
    // The dependency on C is not among A's candidates (only B is).
    EXPECT_EQ(console.Text(), "Shader 'Chain/A': dependency 'OptionsShader' shader 'Chain/C' not found\n");

    SerializedShader lone;
    lone.m_Name = "Lone";
    lone.m_FallbackName = "Nowhere";
    lone.m_SubShaders.push_back(LabSubShader({LabPass("L")}));
    SerializedShader self = lone;
    self.m_FallbackName = "Lone";
    Build(lone);
    const ParsedShader* selfForm = Build(self);
    // This shader names itself as its fall-back. The name is dropped without a message, so the
    // console text grows by the line about Nowhere and nothing else.
    EXPECT_TRUE(selfForm->fallbackName.empty());
    EXPECT_EQ(console.Text(), "Shader 'Chain/A': dependency 'OptionsShader' shader 'Chain/C' not found\n"
                              "Shader 'Lone': fallback shader 'Nowhere' not found\n");
}

TEST_F(ShaderLabObjectsTest, FallbackCycleAndUnusableShader)
{
    // X falls back to Y and Y to X: Y finds X while X is being built.
    SerializedShader x;
    x.m_FallbackName = "Y";
    x.m_SubShaders.push_back(LabSubShader({LabPass("X")}));
    SerializedShader y;
    y.m_FallbackName = "X";
    y.m_SubShaders.push_back(LabSubShader({LabPass("Y")}));
    Shader* shaderX = MakeShader("X", x);
    Shader* shaderY = MakeShader("Y", y, {shaderX});
    // Neither shader can list the other before both exist, so X receives its dependency on Y
    // afterwards, which closes the circle.
    shaderX->GetDependencies().push_back(PPtr<Shader>(shaderY));
    {
        ConsoleCapture console;
        ASSERT_TRUE(shaderX->EnsureRuntimeForm());
        EXPECT_EQ(shaderX->GetShaderLabShader()->GetSubShaderCount(), 2);
        // Y is finished while X has no form to lend yet, so it keeps its own sub-shader alone and
        // prints the message. X then takes that finished form and has two.
        EXPECT_EQ(shaderY->GetShaderLabShader()->GetSubShaderCount(), 1);
        EXPECT_EQ(console.Text(), "Shader 'Y': failed to set fallback shader 'X'\n");
    }

    // Every sub-shader unusable and no fall-back: no runtime form.
    SerializedShader broken;
    SerializedPass use;
    use.m_Type = kPassTypeUse;
    use.m_UseName = "Missing/P";
    broken.m_SubShaders.push_back(LabSubShader({use}));
    Shader* shaderBroken = MakeShader("Broken", broken);
    SerializedShader quiet = broken;
    // The flag silences the error about unsuitable sub-shaders, but the warning about falling back
    // to the default shader still appears for Quiet.
    quiet.m_DisableNoSubshadersMessage = true;
    Shader* shaderQuiet = MakeShader("Quiet", quiet);
    ConsoleCapture second;
    EXPECT_FALSE(shaderBroken->EnsureRuntimeForm());
    EXPECT_FALSE(shaderBroken->IsSupported());
    EXPECT_FALSE(shaderQuiet->EnsureRuntimeForm());
    // The error text ends without a line break, so the first warning follows on the same line. The
    // comparison is exact and depends on that.
    EXPECT_EQ(second.Text(), "ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are "
                             "suitable)WARNING: Shader Unsupported: 'Broken' - Setting to default shader.\n"
                             "WARNING: Shader Unsupported: 'Quiet' - Setting to default shader.\n");

    // With a working fall-back the broken shader runs the fall-back's.
    SerializedShader rescued = broken;
    // The unusable sub-shader is discarded first, so the fall-back's sub-shaders start at index 0.
    // X already has a form from the first half of the test and lends its passes.
    rescued.m_FallbackName = "X";
    Shader* shaderRescued = MakeShader("Rescued", rescued, {shaderX});
    ASSERT_TRUE(shaderRescued->EnsureRuntimeForm());
    EXPECT_EQ(shaderRescued->GetShaderLabShader()->GetSubShader(0).GetPass(0)->name, "X");
}

TEST_F(ShaderLabObjectsTest, OverlongFallbackChainIsCutOff)
{
    // Shader i falls back to shader i + 1; building the first builds the
    // chain from its end, up to the nesting limit.
    const int count = 200;
    std::vector<Shader*> chain(size_t(count), nullptr);
    // Counts down so that shader i + 1 already exists when shader i lists it as its dependency.
    for (int i = count - 1; i >= 0; --i)
    {
        SerializedShader serialized;
        if (i + 1 < count)
            serialized.m_FallbackName = ("Deep/" + std::to_string(i + 1)).c_str();
        serialized.m_SubShaders.push_back(LabSubShader({LabPass("P")}));
        std::vector<Shader*> next;
        if (i + 1 < count)
            next.push_back(chain[size_t(i + 1)]);
        chain[size_t(i)] = MakeShader(("Deep/" + std::to_string(i)).c_str(), serialized, next);
    }
    LogCapture log;
    ConsoleCapture console;
    ASSERT_TRUE(chain[0]->EnsureRuntimeForm());
    // A single error is logged although 72 more shaders lie beyond the cut.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "nest too deeply"));
    EXPECT_NE(console.Text().find("Shader 'Deep/127': failed to set fallback shader 'Deep/128'\n"), std::string::npos);
    // Shaders 0 to 127 get built. Number 127 has just its own sub-shader, and each one before it
    // adds one more, so the first ends with 128. From 128 to the end there are 72 shaders left,
    // few enough to be built in one go.
    EXPECT_EQ(chain[0]->GetShaderLabShader()->GetSubShaderCount(), 128);
    // The cut-off shader builds on its own later.
    EXPECT_TRUE(chain[128]->EnsureRuntimeForm());
}

// ---- Removal of unsupported passes and sub-shaders ----------------------------------

TEST_F(ShaderLabObjectsTest, LightModesAndPassFlagsFromTags)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> tags;
        int lightMode;
        // OnlyDirectional gives 2 and SoftVegetation gives 1, so both together give 3. Case is
        // ignored, and a required option is found even inside a longer word such as
        // xSoftVegetationx.
        int flags;
    } cases[] = {
        {{}, kPassLightModeAlways, 0},
        {{{"LightMode", "ForwardBase"}, {"PassFlags", "OnlyDirectional"}}, kPassLightModeForwardBase, 2},
        {{{"LightMode", "Custom"}}, kPassLightModeNeverExecuted, 0},
        {{{"LightMode", "shadowcaster"}, {"RequireOptions", "xSoftVegetationx"}}, kPassLightModeShadowCaster, 1},
        {{{"LightMode", "MotionVectors"}, {"PassFlags", "onlydirectional"}, {"RequireOptions", "SOFTVEGETATION"}},
         kPassLightModeMotionVectors,
         3},
    };
    for (const Case& c : cases)
    {
        Pass* pass = new Pass(kPassKindNormal);
        for (const auto& [key, value] : c.tags)
            pass->tags[GetShaderTagID(key)] = GetShaderTagID(value);
        // Works from the tags alone: a missing LightMode means always, and an unknown one such as
        // Custom means that the pass is never executed.
        pass->ComputeLightModeAndFlags();
        EXPECT_EQ(pass->lightMode, c.lightMode);
        EXPECT_EQ(pass->passFlags, c.flags);
        // The pass is reference counted, so giving up the reference held since its creation
        // replaces a delete.
        pass->Release();
    }
}

TEST_F(ShaderLabObjectsTest, BlendOperationsAgainstDeviceCapabilities)
{
    struct Case
    {
        // Colour and alpha operations are not judged alike: 7 needs a capability as the colour
        // operation but none as the alpha operation. Of the cases from 21 upwards, the one with
        // equal operations can run, while 25 with 1 and 0 with 22 fail even with every flag set.
        int op;
        int opAlpha;
        bool separate;
        bool withCaps;    // expected with every capability flag set
        bool withoutCaps; // expected with none
    } cases[] = {
        {0, 0, false, true, true},   {3, 0, false, true, false},  {0, 4, false, true, false},
        {7, 0, false, true, false},  {0, 7, false, true, true},   {21, 21, false, true, false},
        {25, 1, false, false, false}, {0, 22, false, false, false}, {0, 0, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.op << "/" << c.opAlpha << (c.separate ? " separate" : ""));
        for (bool caps : {true, false})
        {
            GraphicsCaps& graphicsCaps = GetGraphicsCaps();
            // All four flags change together, so the table shows whether a case needs a
            // capability, not which one.
            graphicsCaps.hasIndependentBlending = graphicsCaps.hasBlendMinMax = caps;
            graphicsCaps.hasBlendLogicOps = graphicsCaps.hasBlendAdvanced = caps;
            ShaderState state;
            state.separateBlend = c.separate;
            // The ID -1 makes the operation a constant, so the state can be evaluated below
            // without a property sheet.
            state.rtBlend[0][kBlendOp] = ShaderStateValue(float(c.op), -1);
            state.rtBlend[0][kBlendOpAlpha] = ShaderStateValue(float(c.opAlpha), -1);
            state.UpdateStateObjects(0, nullptr, nullptr);
            EXPECT_EQ(state.IsSupported(), caps ? c.withCaps : c.withoutCaps) << "caps " << caps;
        }
    }
    ShaderState lost;
    // The flag is enough by itself: no blend operation is set and no state objects are updated
    // before the question is asked.
    lost.unsupported = true;
    EXPECT_FALSE(lost.IsSupported());
}

TEST_F(ShaderLabObjectsTest, UnsupportedPassesAndSubShaders)
{
    // Colour operation 25 with alpha operation 1 runs nowhere.
    auto unsupported = [](SerializedPass pass) {
        // The pass is taken by value and returned, so the call can wrap a LabPass result right
        // inside the table.
        pass.m_State.rtBlend[0].blendOp = SerializedShaderFloatValue(25.0f);
        pass.m_State.rtBlend[0].blendOpAlpha = SerializedShaderFloatValue(1.0f);
        return pass;
    };
    SerializedPass grab;
    grab.m_Type = kPassTypeGrab;

    struct Case
    {
        const char* name;
        std::vector<SerializedPass> passes;
        std::vector<const char*> remaining; // empty: the sub-shader is unusable
        // The index after the removal: in the first case the shadow caster moves from 2 to 0, and
        // it is -1 once no caster is left. It is not read when the whole sub-shader goes.
        int shadowCaster;
        // Most losses are silent. The lone grab is different: with its forward pass gone, just the
        // grab is left, and that does not keep a sub-shader alive, so a warning is printed.
        const char* console;
    } cases[] = {
        // Losing one forward pass loses every forward pass.
        {"forward",
         {LabPass("FB", "ForwardBase"), unsupported(LabPass("FA", "ForwardAdd")), LabPass("SC", "ShadowCaster")},
         {"SC"},
         0,
         ""},
        {"light mode mates",
         {unsupported(LabPass("SC1", "ShadowCaster")), LabPass("M", "Meta"), LabPass("SC2", "ShadowCaster")},
         {"M"},
         -1,
         ""},
        {"vertex-lit", {LabPass("A", "Always"), unsupported(LabPass("V", "Vertex"))}, {}, 0, ""},
        {"no light mode", {unsupported(LabPass("N"))}, {}, 0, ""},
        {"lone grab",
         {unsupported(LabPass("FB", "ForwardBase")), grab},
         {},
         0,
         "WARNING: Shader Unsupported: 'S' - All passes removed\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedShader serialized;
        serialized.m_Name = "S";
        serialized.m_SubShaders.push_back(LabSubShader(c.passes));
        serialized.m_SubShaders.push_back(LabSubShader({LabPass("Next")}));
        ConsoleCapture console;
        const ParsedShader* form = Build(serialized);
        EXPECT_EQ(console.Text(), c.console);
        // A sub-shader lost during the first build is dropped outright. The list is for those lost
        // in a later recheck, as RecheckMovesLostSubShadersAside shows.
        EXPECT_TRUE(form->removedSubShaders.empty());
        if (c.remaining.empty())
        {
            // The next sub-shader takes its place.
            ASSERT_EQ(form->GetSubShaderCount(), 1);
            EXPECT_EQ(form->GetSubShader(0).GetPass(0)->name, "Next");
            EXPECT_EQ(form->activeSubShader, 0);
            continue;
        }
        ASSERT_EQ(form->GetSubShaderCount(), 2);
        const SubShader& sub = form->GetSubShader(0);
        ASSERT_EQ(sub.GetPassCount(), int(c.remaining.size()));
        for (size_t i = 0; i < c.remaining.size(); ++i)
            EXPECT_EQ(sub.GetPass(int(i))->name, c.remaining[i]);
        EXPECT_EQ(sub.shadowCasterPass, c.shadowCaster);
    }
}

TEST_F(ShaderLabObjectsTest, MissingStagesAndGrabSupport)
{
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    SerializedShader serialized;
    serialized.m_Name = "Stages";
    SerializedPass vertexOnly = LabPass("VO", "ForwardBase");
    // Clearing the fragment bit is enough to make the stage absent, although the variant list of
    // that slot is still filled.
    vertexOnly.m_ProgramMask = 1u << kProgramSlotVertex;
    // A GLSL vertex program holds the fragment stage too.
    SerializedPass glsl = vertexOnly;
    glsl.m_State.m_Name = "GL";
    glsl.m_Programs[kProgramSlotVertex].m_SubPrograms[0].m_GpuProgramType = 4;
    SerializedPass grab;
    grab.m_Type = kPassTypeGrab;
    LabTag(grab.m_Tags, "LightMode", "Always");
    serialized.m_SubShaders.push_back(LabSubShader({vertexOnly}));
    serialized.m_SubShaders.push_back(LabSubShader({glsl, grab}));
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("NV", "Deferred")}));
    // Needed for the Deferred pass in the third sub-shader, which would otherwise be dropped and
    // change the count checked at the end.
    GetGraphicsCaps().hasDeferredShading = true;
    s_LabRefusedStage = -1;

    ConsoleCapture console;
    {
        // The vertex stage of the last sub-shader has no variant for this
        // device.
        SerializedShader refused;
        refused.m_Name = "Refused";
        refused.m_SubShaders.push_back(LabSubShader({LabPass("R", "ForwardBase")}));
        // The refusal applies to every pass built while it is set, so this shader is built
        // separately and the value is put back before the next build.
        s_LabRefusedStage = kShaderStageVertex;
        EXPECT_EQ(Build(refused)->GetSubShaderCount(), 0);
        s_LabRefusedStage = -1;
    }
    const ParsedShader* form = Build(serialized);
    // The messages follow the order of the builds. Each missing stage is reported first, and the
    // line about removed passes follows because that pass was its sub-shader's only one.
    EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Refused' - Pass 'R' has no vertex shader\n"
                              "WARNING: Shader Unsupported: 'Refused' - All passes removed\n"
                              "WARNING: Shader Unsupported: 'Stages' - Pass 'VO' has no fragment shader\n"
                              "WARNING: Shader Unsupported: 'Stages' - All passes removed\n");
    // The grab pass goes (no render textures); the GLSL pass stays.
    ASSERT_EQ(form->GetSubShaderCount(), 2);
    ASSERT_EQ(form->GetSubShader(0).GetPassCount(), 1);
    EXPECT_EQ(form->GetSubShader(0).GetPass(0)->name, "GL");
}

TEST_F(ShaderLabObjectsTest, RecheckMovesLostSubShadersAside)
{
    SerializedShader serialized;
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("First")}));
    serialized.m_SubShaders.push_back(LabSubShader({LabPass("Second")}));
    ParsedShader* form = Build(serialized);
    ASSERT_EQ(form->GetSubShaderCount(), 2);
    Pass* first = form->GetSubShader(0).GetPass(0);
    // Imitates a pass that loses support after the build, which a fresh build would not have
    // shown.
    first->state.unsupported = true;
    form->RemoveUnsupportedSubShaders();
    ASSERT_EQ(form->GetSubShaderCount(), 1);
    ASSERT_EQ(form->removedSubShaders.size(), 1u);
    // The lost sub-shader is set aside and not deleted, so its pass is still the same object and
    // stays valid until the purge.
    EXPECT_EQ(form->removedSubShaders[0]->GetPass(0), first);
    EXPECT_EQ(form->GetSubShader(0).GetPass(0)->name, "Second");
    // The indices were worked out for two sub-shaders, so the choice is made anew. Index 0 now
    // means the one named Second.
    form->PostLoad(nullptr);
    EXPECT_EQ(form->activeSubShader, 0);
    form->PurgeRemovedSubShaders();
    EXPECT_TRUE(form->removedSubShaders.empty());
    // The two programs of Second remain. Those of First are released by the purge and not before.
    EXPECT_EQ(s_LabLivePrograms, 2);
}

// ---- The shader object: error shader and pending changes ---------------------------

TEST_F(ShaderLabObjectsTest, ShadersThatCannotRunShareTheErrorShadersForm)
{
    SerializedShader broken;
    SerializedPass use;
    use.m_Type = kPassTypeUse;
    use.m_UseName = "Missing/P";
    broken.m_SubShaders.push_back(LabSubShader({use}));
    SerializedShader working;
    working.m_SubShaders.push_back(LabSubShader({LabPass("E")}));

    // No finder, then a finder without the resources: null, asked again.
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    Shader::SetBuiltinShaderFinder(&LabFindBuiltinShader);
    s_LabBuiltinLookups = 0;
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    EXPECT_EQ(Shader::GetClearShader(), nullptr);
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    // Three questions lead to three lookups, so a failed search is not remembered and a shader
    // that appears later can still be found.
    EXPECT_EQ(s_LabBuiltinLookups, 3);
    // A shader that cannot run before the error shader is known has no form.
    Shader* early = MakeShader("Early", broken);
    {
        ConsoleCapture quiet;
        EXPECT_FALSE(early->EnsureRuntimeForm());
        EXPECT_EQ(early->GetShaderLabShader(), nullptr);
    }

    Shader* error = MakeShader("Internal-ErrorShader.shader", working);
    Shader* clear = MakeShader("Internal-Clear.shader", working);
    s_LabBuiltinShaders = {{"Internal-ErrorShader.shader", error}, {"Internal-Clear.shader", clear}};
    ASSERT_EQ(Shader::GetErrorShader(), error);
    EXPECT_EQ(Shader::GetCachedErrorShader(), error);
    const ParsedShader* shared = Shader::GetDefaultParsedShader();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(error->GetShaderLabShader(), shared);
    // A shader that shows the shared form counts as unsupported, and that includes the error
    // shader itself, although its passes were built successfully.
    EXPECT_FALSE(error->IsSupported());
    // Built: the serialized form and the blob are gone.
    EXPECT_EQ(error->GetParsedForm(), nullptr);
    EXPECT_TRUE(error->GetBlob().empty());
    EXPECT_EQ(Shader::GetClearShader(), clear);
    EXPECT_TRUE(clear->IsSupported());
    // Taken after both shaders were found. The unchanged count below shows that further calls use
    // the remembered results.
    const int lookups = s_LabBuiltinLookups;
    EXPECT_EQ(Shader::GetErrorShader(), error);
    EXPECT_EQ(Shader::GetClearShader(), clear);
    EXPECT_EQ(s_LabBuiltinLookups, lookups);

    // New shaders start on the shared form; one that cannot run keeps it,
    // and releases its serialized form all the same.
    Shader* late = MakeShader("Late", broken);
    EXPECT_EQ(late->GetShaderLabShader(), shared);
    ConsoleCapture console;
    EXPECT_FALSE(late->EnsureRuntimeForm());
    EXPECT_EQ(late->GetShaderLabShader(), shared);
    EXPECT_FALSE(late->IsSupported());
    EXPECT_EQ(late->GetParsedForm(), nullptr);
    EXPECT_EQ(console.Text(), "ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are "
                              "suitable)WARNING: Shader Unsupported: 'Late' - Setting to default shader.\n");
    // Destroying it leaves the shared form alone.
    DestroySingleObject(late);
    // The object is already gone, so its pointer is only compared to find the entry. Without the
    // erase the tear-down would destroy it again.
    m_Created.erase(std::find(m_Created.begin(), m_Created.end(), late));
    ASSERT_EQ(Shader::GetDefaultParsedShader(), shared);
    EXPECT_EQ(shared->GetSubShader(0).GetPass(0)->name, "E");

    // Shut-down, once the objects are cleaned up, deletes the form and every
    // pointer to it.
    Shader* other = MakeShader("Other", broken);
    GlobalCallbacks::Get().afterObjectCleanup.Invoke();
    EXPECT_EQ(Shader::GetDefaultParsedShader(), nullptr);
    EXPECT_EQ(error->GetShaderLabShader(), nullptr);
    EXPECT_EQ(other->GetShaderLabShader(), nullptr);
    EXPECT_EQ(s_LabLivePrograms, 2); // the clear shader's pass, two stages
}

TEST_F(ShaderLabObjectsTest, LoadingBuildsTheFormOnTheMainThreadAndDestructionUnsharesMaterials)
{
    SerializedShader working;
    working.m_SubShaders.push_back(LabSubShader({LabPass("E")}));
    Shader* error = MakeShader("Internal-ErrorShader.shader", working);
    s_LabBuiltinShaders = {{"Internal-ErrorShader.shader", error}};
    Shader::SetBuiltinShaderFinder(&LabFindBuiltinShader);
    ASSERT_EQ(Shader::GetErrorShader(), error);
    const ParsedShader* shared = Shader::GetDefaultParsedShader();

    Shader* loaded = MakeShader("Loaded", working);
    EXPECT_EQ(loaded->GetShaderLabShader(), shared);
    // Lets go of the shared form without building anything. The shader has no form at all until
    // AwakeAfterLoad makes its own.
    loaded->AwakeOnLoadingThread();
    EXPECT_EQ(loaded->GetShaderLabShader(), nullptr);
    loaded->AwakeAfterLoad(0);
    ASSERT_TRUE(loaded->IsSupported());
    EXPECT_NE(loaded->GetShaderLabShader(), shared);
    EXPECT_EQ(loaded->GetParsedForm(), nullptr);
    // A second awake changes nothing.
    const ParsedShader* own = loaded->GetShaderLabShader();
    // The serialized form was released by the first awake, so there is nothing left to build from
    // and this call must leave the existing form alone.
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(loaded->GetShaderLabShader(), own);

    Material* material = Material::CreateMaterial(loaded, 0);
    m_Created.push_back(material);
    // Makes the material build its shared data and at once gives back the reference this call
    // returned; the material keeps its own.
    material->AcquireSharedMaterialData()->Release();
    const int programs = s_LabLivePrograms;
    DestroySingleObject(loaded);
    m_Created.erase(std::find(m_Created.begin(), m_Created.end(), loaded));
    // The difference of 2 is the vertex and the fragment program of the destroyed shader's one
    // pass.
    EXPECT_EQ(s_LabLivePrograms, programs - 2);
    // The material has to drop the shared data it built from the destroyed shader, or it would go
    // on using it.
    EXPECT_EQ(material->GetSharedMaterialDataIfReady(), nullptr);
}

TEST_F(ShaderLabObjectsTest, BakedDependenciesAreFoundByNameOrLegacyRename)
{
    SerializedShader working;
    working.m_SubShaders.push_back(LabSubShader({LabPass("P")}));
    Shader* diffuse = MakeShader("Legacy Shaders/Diffuse", working);
    Shader* other = MakeShader("Other", working);
    dynamic_array<PPtr<Shader>> list(kMemShader);
    list.push_back(PPtr<Shader>(other));
    // The empty reference stands before the Diffuse shader, so the search has to step over it to
    // succeed.
    list.push_back(PPtr<Shader>());
    list.push_back(PPtr<Shader>(diffuse));
    // Found shaders are built on the way; the list is only searched.
    EXPECT_EQ(Shader::FindDependency("Diffuse", list, true), diffuse);
    EXPECT_TRUE(diffuse->IsSupported());
    EXPECT_EQ(Shader::FindDependency("Legacy Shaders/Diffuse", list, true), diffuse);
    EXPECT_EQ(Shader::FindDependency("Other", list, true), other);
    // No shader in the list answers to Specular, neither directly nor under a legacy name, so the
    // rename rule does not produce a match by itself.
    EXPECT_EQ(Shader::FindDependency("Specular", list, true), nullptr);
    EXPECT_EQ(Shader::FindDependency("Missing", list, true), nullptr);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(ShaderLabObjectsTest, PendingShaderChangesRecheckAndReset)
{
    SerializedShader working;
    working.m_SubShaders.push_back(LabSubShader({LabPass("E")}));
    Shader* error = MakeShader("Internal-ErrorShader.shader", working);
    s_LabBuiltinShaders = {{"Internal-ErrorShader.shader", error}};
    Shader::SetBuiltinShaderFinder(&LabFindBuiltinShader);
    ASSERT_EQ(Shader::GetErrorShader(), error);
    const ParsedShader* shared = Shader::GetDefaultParsedShader();
    ASSERT_NE(shared, nullptr);

    // Three sub-shaders: shadow casters in the first two, none in the last,
    // which so reports the shader's first one.
    SerializedShader layered;
    layered.m_SubShaders.push_back(LabSubShader({LabPass("S0", "ShadowCaster"), LabPass("P0")}));
    layered.m_SubShaders.push_back(LabSubShader({LabPass("S1", "ShadowCaster")}));
    layered.m_SubShaders.push_back(LabSubShader({LabPass("P2")}));
    Shader* losing = MakeShader("Losing", layered);
    Shader* emptied = MakeShader("Emptied", working);
    Shader* reset = MakeShader("Reset", working);
    Shader* gone = MakeShader("Gone", working);
    // All four need their own form before changes are recorded; the recheck works on built forms,
    // not on serialized data.
    for (Shader* shader : {losing, emptied, reset, gone})
        ASSERT_TRUE(shader->EnsureRuntimeForm());
    int passIndex = -1;
    EXPECT_EQ(losing->GetShadowCasterPass(2, passIndex)->name, "S0");
    EXPECT_EQ(passIndex, 0);

    // (Of a shader without shadow caster: building a material hashes its
    // shadow-caster pass, which the stand-in programs cannot serve.)
    Material* material = Material::CreateMaterial(reset, 0);
    m_Created.push_back(material);
    material->AcquireSharedMaterialData()->Release();
    SharedMaterialData* ready = material->GetSharedMaterialDataIfReady();
    // Shows that the shared data exists now, so its absence after the processing means it was
    // dropped and not that it was never built.
    ASSERT_NE(ready, nullptr);
    ready->Release();

    // Drawing lost variants: P0 (no light mode) takes its sub-shader down.
    losing->GetShaderLabShader()->GetSubShader(0).GetPass(1)->state.unsupported = true;
    emptied->GetShaderLabShader()->GetSubShader(0).GetPass(0)->state.unsupported = true;
    // Read before the object is destroyed. From then on the ID belongs to no shader, and the
    // processing has to pass over it.
    const int32_t goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    m_Created.erase(std::find(m_Created.begin(), m_Created.end(), gone));
    // One shader is recorded twice on purpose: the second entry must not remove a further
    // sub-shader or undo the first result.
    for (Shader* shader : {losing, losing, emptied})
        RecordShaderWithRemovedVariants(shader->GetInstanceID());
    RecordShaderWithRemovedVariants(goneID);
    // The error shader is recorded as well. It must keep the shared form, which the last checks
    // look at, since other shaders are about to be switched to it.
    RecordShaderWithRemovedVariants(error->GetInstanceID());
    RecordShaderUsingErrorShader(reset->GetInstanceID());
    RecordShaderUsingErrorShader(goneID);
    RecordShaderUsingErrorShader(0);

    ConsoleCapture console;
    Shader::ProcessPendingShaderChanges();
    // Both lists are emptied completely, including the entries that could not be resolved to a
    // shader.
    EXPECT_TRUE(GetShadersWithRemovedVariants().empty());
    EXPECT_TRUE(GetShadersUsingErrorShader().empty());

    ASSERT_TRUE(losing->IsSupported());
    const ParsedShader& form = *losing->GetShaderLabShader();
    ASSERT_EQ(form.GetSubShaderCount(), 2);
    EXPECT_EQ(form.GetSubShader(0).GetPass(0)->name, "S1");
    // Index 1 is now the sub-shader with P2, which has no caster, so the answer comes from the
    // shader's first caster. That was S0 before the recheck and is S1 now.
    EXPECT_EQ(losing->GetShadowCasterPass(1, passIndex)->name, "S1");
    EXPECT_EQ(passIndex, 0);
    // No sub-shader left, or recorded as using the error shader: the shared
    // form.
    EXPECT_EQ(emptied->GetShaderLabShader(), shared);
    EXPECT_FALSE(emptied->IsSupported());
    EXPECT_EQ(reset->GetShaderLabShader(), shared);
    EXPECT_EQ(error->GetShaderLabShader(), shared);
    EXPECT_EQ(shared->GetSubShaderCount(), 1);
    // Materials rebuild their shared data.
    EXPECT_EQ(material->GetSharedMaterialDataIfReady(), nullptr);
    // Passes without a light mode take their sub-shader down silently.
    EXPECT_EQ(console.Text(), "");

    // Nothing recorded: nothing happens; the player loop's step runs it.
    Shader::FrameMaintenance();
    // With both lists empty the step must not touch a form; the two sub-shaders left by the
    // recheck are still there.
    EXPECT_EQ(losing->GetShaderLabShader()->GetSubShaderCount(), 2);
}

// ---- The project's built-in shaders ------------------------------------------------

TEST_F(ShaderLabObjectsTest, EveryBuiltinShaderBuildsItsRuntimeForm)
{
    const std::vector<std::string> paths =
        ShaderAssetWriter::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders");
    // An empty list would let the loop below succeed without having checked a single shader.
    ASSERT_FALSE(paths.empty());
    // The forms belong to m_Forms; these pointers stay valid until the tear-down.
    std::map<std::string, const ParsedShader*> forms;
    ConsoleCapture console;
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        ShaderAssetWriter::ShaderDescription description;
        ASSERT_TRUE(ShaderAssetWriter::ReadShaderDescription(path, description));
        SerializedShader serialized;
        ShaderAssetWriter::BuildSerializedShader(description, serialized);
        const ParsedShader* form = Build(serialized);
        // Equal counts show that no sub-shader was removed as unsupported and that none was added
        // by a fall-back.
        EXPECT_EQ(form->GetSubShaderCount(), int(description.subShaders.size()));
        ASSERT_GT(form->GetSubShaderCount(), 0);
        EXPECT_EQ(form->GetSubShader(0).GetPassCount(), int(description.subShaders[0].passes.size()));
        forms[description.name] = form;
    }
    // No fall-backs, no dependencies, nothing removed: nothing printed.
    EXPECT_EQ(console.Text(), "");

    // Asserted before the map is indexed, because indexing a missing name would insert a null
    // pointer that the next line follows.
    ASSERT_TRUE(forms.count("Hidden/Internal-GUITexture"));
    EXPECT_EQ(forms["Hidden/Internal-GUITexture"]->queue, 4000);
    EXPECT_TRUE(forms["Hidden/Internal-GUITexture"]->ignoreProjector);
    ASSERT_TRUE(forms.count("Sprites/Default"));
    const ParsedShader& sprites = *forms["Sprites/Default"];
    EXPECT_EQ(sprites.queue, 3000);
    ShaderTextureValue mainTex;
    ASSERT_TRUE(sprites.GetDefaultProperties()->FindTexture(LabProperty("_MainTex"), mainTex));
    EXPECT_EQ(mainTex.defaultNameId, LabProperty("white"));
    // Cull Off, ZWrite Off in the description; the rest keeps its defaults.
    DeviceStateSet states;
    // The property sources are passed as null, so the values checked here have to come from
    // constants in the pass state.
    sprites.GetSubShader(0).GetPass(0)->state.CreateDeviceStates(nullptr, nullptr, nullptr, states);
    EXPECT_EQ(states.raster.cullMode, 0);
    EXPECT_EQ(states.depth.depthWrite, 0);
    EXPECT_EQ(states.raster.depthClip, 1);
    EXPECT_EQ(states.stencil.stencilEnable, 0);
    EXPECT_EQ(states.blend.targets[0].srcBlend, 5); // SrcAlpha
}
} // namespace
