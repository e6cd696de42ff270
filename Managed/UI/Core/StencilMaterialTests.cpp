// The stencil material cache over materials of a shader that declares the
// stencil properties (and of one that lacks them): shared variants and their
// counts, the end-of-frame destruction of the last one, the properties,
// alpha clip and name of a variant, and the requests answered by the base.
// The destroy operations beside it, in the player.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/Misc.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace stenciltest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The smallest program with both stages, picked by define. The tests read material state back and
// never look at a drawn image, so what it outputs does not matter.
constexpr const char* kGlsl = "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                              "#ifdef FRAGMENT\nout lowp vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";

// A shader of the given property lines, loaded from a description.
std::string WriteDescription(const std::string& name, const std::string& properties)
{
    // One folder per shader name, so a test that makes several materials does not overwrite the
    // files of an earlier one. Both files must lie together, as the description names plain.glsl
    // without a path.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("stencil-" + name);
    std::filesystem::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before the loader opens them.
    std::ofstream(dir / "plain.glsl") << kGlsl;
    std::ofstream(dir / "test.shader") << "Shader UI/" << name << "\n"
                                       << properties << "SubShader\nPass\nVariant plain.glsl\n";
    return (dir / "test.shader").string();
}

// Surrounds each test with an empty cache and gives it two base materials, one the cache accepts
// and one it refuses. The cache is static and outlives a test, so both ends have to clear it.
class StencilMaterialTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        // Entries left by an earlier test would upset the exact counts checked below. The frame
        // that follows carries out the pending destruction.
        StencilMaterial_o::ClearAll();
        Frame();
        // Declares the six required properties and the optional alpha clip one, so variants of it
        // can show every setting.
        m_Stencil = NewMaterial("Stencilled", "Property _Stencil Float 0\nProperty _StencilComp Float 8\n"
                                              "Property _StencilOp Float 0\nProperty _StencilReadMask Float 255\n"
                                              "Property _StencilWriteMask Float 255\nProperty _ColorMask Float 15\n"
                                              "Property _UseUIAlphaClip Float 0\n");
        // Lacks the write mask, the fifth of the six properties Add looks for, so four checks pass
        // before the refusal. The alpha clip property is absent too, but that alone would not
        // refuse it.
        m_NoWriteMask = NewMaterial("NoWriteMask", "Property _Stencil Float 0\nProperty _StencilComp Float 8\n"
                                                   "Property _StencilOp Float 0\nProperty _StencilReadMask Float 255\n"
                                                   "Property _ColorMask Float 15\n");
    }
    void TearDown() override
    {
        // Comes before the base class tears down, while a frame can still be run to finish the
        // destruction.
        StencilMaterial_o::ClearAll();
        Frame();
        uitest::UITest::TearDown();
    }

    Material_o* NewMaterial(const std::string& name, const std::string& properties)
    {
        Shader* shader = Own(static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return one.
        EXPECT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(WriteDescription(name, properties), *shader));
        ::Material* material = Own(::Material::CreateMaterial(shader, 0));
        // The name matters to the tests: it appears in the warning text and in the brackets at the
        // end of a variant's name.
        material->SetName(name.c_str());
        return static_cast<Material_o*>(GetOrCreateScriptingWrapper(material));
    }
    static ::Material* Native(Material_o* material)
    {
        // Gives null when no native material stands behind the wrapper, and the callers use the
        // result unchecked. Ask only about materials that are still alive.
        return dynamic_cast<::Material*>(GetCachedPtrFromScriptingWrapper(material));
    }
    static float Value(Material_o* material, const char* property)
    {
        // Read as a float although the cache writes integers. Values as small as these are exact
        // in a float, so the tests can compare them for equality.
        return Native(material)->GetFloat(Shader_o::PropertyToID(vo::StringNew(property)));
    }
    static int32_t Entries() { return StencilMaterial_o::entries()->Count(); }

    Material_o* m_Stencil = nullptr;
    Material_o* m_NoWriteMask = nullptr;
};

// The warnings of the script log, from the engine's log or the capture of
// the engine-less suites (whichever the log native is bound to).
std::vector<std::string> Warnings(const LogCapture& log)
{
    std::vector<std::string> warnings;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Warning)
            warnings.push_back(entry.message);
    // Held until the function returns, so that reading the entries and clearing them is one step
    // to other threads.
    std::lock_guard<std::mutex> lock(events_test::LogMutex());
    for (const events_test::CapturedLog& entry : events_test::Logged())
        if (entry.type == kLogTypeWarning)
            warnings.push_back(entry.text);
    // Only this log is emptied. Entries in the LogCapture stay and would be returned again by a
    // second call, so a test that calls twice must expect none the first time or count them twice.
    events_test::Logged().clear();
    return warnings;
}

// Walks the early exits of Add in turn. None of them may leave an entry behind, and only the one
// for a lacking property may warn.
TEST_F(StencilMaterialTest, RequestsWithNothingToChangeOrWithoutTheStencilPropertiesAnswerTheBase)
{
    {
        // The block ends the lock before Warnings takes the same mutex; std::mutex is not
        // recursive, so holding it longer would hang the test.
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        events_test::Logged().clear();
    }
    LogCapture log;
    // Reference 0 with every colour written changes nothing, even though the operation is Replace.
    EXPECT_EQ(m_Stencil, StencilMaterial_o::Add(m_Stencil, 0, StencilOp::Replace, CompareFunction::Always,
                                                ColorWriteMask::All));
    EXPECT_EQ(nullptr, StencilMaterial_o::Add(nullptr, 1, StencilOp::Replace, CompareFunction::Always,
                                              ColorWriteMask::All));
    EXPECT_EQ(nullptr, StencilMaterial_o::Add(m_Stencil, 1));
    // Checked before the refused request, which proves that the answers above were silent.
    EXPECT_TRUE(Warnings(log).empty());
    EXPECT_EQ(m_NoWriteMask, StencilMaterial_o::Add(m_NoWriteMask, 1, StencilOp::Replace, CompareFunction::Always,
                                                    ColorWriteMask::All));
    EXPECT_EQ(0, Entries());
    const std::vector<std::string> warnings = Warnings(log);
    // Fatal on a mismatch, since the next lines index the first element.
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("NoWriteMask")) << warnings[0];
    // The warning names the first property found lacking, here the write mask.
    EXPECT_NE(std::string::npos, warnings[0].find("_StencilWriteMask")) << warnings[0];
    // Giving the base back changes nothing.
    StencilMaterial_o::Remove(m_Stencil);
    StencilMaterial_o::Remove(nullptr);
    EXPECT_EQ(0, Entries());
}

// Follows one entry's count through 1, 2, 1 and 0, then checks that the copy itself lasts until
// the frame ends.
TEST_F(StencilMaterialTest, EqualRequestsShareAVariantThatTheLastRemovalDestroysAtTheEndOfTheFrame)
{
    Material_o* first = StencilMaterial_o::Add(m_Stencil, 1, StencilOp::Replace, CompareFunction::Always,
                                               ColorWriteMask::None, 0, 1);
    // Exactly the arguments of the first call; a difference in any one would create a second entry
    // and fail the comparison below.
    Material_o* second = StencilMaterial_o::Add(m_Stencil, 1, StencilOp::Replace, CompareFunction::Always,
                                                ColorWriteMask::None, 0, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(m_Stencil, first);
    EXPECT_EQ(first, second);
    ASSERT_EQ(1, Entries());
    // One from creating the entry and one from the second request finding it.
    EXPECT_EQ(2, StencilMaterial_o::entries()->At(0)->count);
    EXPECT_EQ(61, Native(first)->GetHideFlags());

    StencilMaterial_o::Remove(first);
    // The count fell from 2 to 1, so the other holder keeps the variant.
    EXPECT_EQ(1, Entries());
    StencilMaterial_o::Remove(second);
    EXPECT_EQ(0, Entries());
    // Still usable this frame; gone after it.
    EXPECT_TRUE(Object_o::op_Inequality(first, nullptr));
    first->SetInt(vo::StringNew("_Stencil"), 3);
    // Runs the deferred destruction; the wrapper is still a valid pointer afterwards but compares
    // equal to null.
    Frame();
    EXPECT_TRUE(Object_o::op_Equality(first, nullptr));
    // One more removal than requests, or a material the cache does not hold.
    StencilMaterial_o::Remove(first);
    // The call above stops at the null test, as its material is destroyed. This material is alive,
    // so the call goes on to the list and finds no match.
    StencilMaterial_o::Remove(m_NoWriteMask);
    EXPECT_EQ(0, Entries());
}

// Each case changes a single setting of the first request. If Add stopped comparing that setting,
// the case would be handed an existing variant and fail under its own label.
TEST_F(StencilMaterialTest, EachDifferingSettingGetsItsOwnVariant)
{
    Material_o* base = StencilMaterial_o::Add(m_Stencil, 1, StencilOp::Keep, CompareFunction::Equal,
                                              ColorWriteMask::All, 1, 0);
    const struct
    {
        const char* what;
        int32_t id;
        StencilOp op;
        CompareFunction comp;
        ColorWriteMask color;
        int32_t read;
        int32_t write;
    } cases[] = {
        {"reference", 3, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 1, 0},
        {"operation", 1, StencilOp::Replace, CompareFunction::Equal, ColorWriteMask::All, 1, 0},
        {"comparison", 1, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All, 1, 0},
        {"colour mask", 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::None, 1, 0},
        {"read mask", 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 3, 0},
        {"write mask", 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 1, 1},
    };
    std::vector<Material_o*> variants{base};
    for (const auto& c : cases)
    {
        Material_o* variant = StencilMaterial_o::Add(m_Stencil, c.id, c.op, c.comp, c.color, c.read, c.write);
        // Compared with all variants so far and not only the first, so two cases cannot share one
        // either.
        for (Material_o* other : variants)
            EXPECT_NE(other, variant) << c.what;
        variants.push_back(variant);
    }
    // The first request plus six cases.
    EXPECT_EQ(7, Entries());
    // A second base material of the same settings gets its own.
    Material_o* otherBase = NewMaterial("Stencilled2", "Property _Stencil Float 0\nProperty _StencilComp Float 8\n"
                                                      "Property _StencilOp Float 0\nProperty _StencilReadMask Float 255\n"
                                                      "Property _StencilWriteMask Float 255\nProperty _ColorMask Float 15\n");
    // The settings equal those of the first request, so only the base tells them apart. This
    // shader also has no alpha clip property, which shows that Add accepts a base without it.
    EXPECT_NE(base, StencilMaterial_o::Add(otherBase, 1, StencilOp::Keep, CompareFunction::Equal,
                                           ColorWriteMask::All, 1, 0));
    EXPECT_EQ(8, Entries());
}

// Takes one variant that writes the stencil and one that only tests it, and checks every property,
// the keyword and the full name of each.
TEST_F(StencilMaterialTest, AVariantCarriesItsSettingsAlphaClipAndName)
{
    // Replace with write mask 3 turns alpha clipping on; the next request, with Keep and write
    // mask 0, leaves it off.
    Material_o* writer = StencilMaterial_o::Add(m_Stencil, 1, StencilOp::Replace, CompareFunction::Always,
                                                ColorWriteMask::None, 0, 3);
    Material_o* tester = StencilMaterial_o::Add(m_Stencil, 1, StencilOp::Keep, CompareFunction::Equal,
                                                ColorWriteMask::All, 1, 0);
    const struct
    {
        Material_o* material;
        // In the order of the properties array below. For the writer 1, 2, 8, 0, 3, 0, 1 stand for
        // reference 1, Replace, Always, read mask 0, write mask 3, no colours, alpha clip on.
        float values[7];
        bool alphaClip;
        const char* name;
    } cases[] = {
        {writer, {1, 2, 8, 0, 3, 0, 1}, true,
         "Stencil Id:1, Op:Replace, Comp:Always, WriteMask:3, ReadMask:0, ColorMask:0, AlphaClip:True (Stencilled)"},
        {tester, {1, 0, 3, 1, 0, 15, 0}, false,
         "Stencil Id:1, Op:Keep, Comp:Equal, WriteMask:0, ReadMask:1, ColorMask:All, AlphaClip:False (Stencilled)"},
    };
    const char* properties[] = {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                "_StencilWriteMask", "_ColorMask", "_UseUIAlphaClip"};
    for (const auto& c : cases)
    {
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(c.values[i], Value(c.material, properties[i])) << properties[i];
        // The keyword is checked apart from the property, because Add sets the two in separate
        // steps.
        EXPECT_EQ(c.alphaClip, Native(c.material)->IsKeywordEnabled(kAlphaClipKeyword));
        EXPECT_EQ(c.name, managedtesting::Utf8(c.material->get_name()));
    }
    // The base is left as it was.
    EXPECT_EQ(0.0f, Value(m_Stencil, "_Stencil"));
    // Add sets the keyword on the copy, so it must not show up on the material the copy was made
    // from.
    EXPECT_FALSE(Native(m_Stencil)->IsKeywordEnabled(kAlphaClipKeyword));

    // Cleared: every variant destroyed at the end of the frame; the holders'
    // later removals find nothing.
    StencilMaterial_o::ClearAll();
    EXPECT_EQ(0, Entries());
    // The writer is still alive here, as no frame has run, so the call passes the null test and
    // searches the emptied list.
    StencilMaterial_o::Remove(writer);
    Frame();
    EXPECT_TRUE(Object_o::op_Equality(writer, nullptr));
    EXPECT_TRUE(Object_o::op_Equality(tester, nullptr));
}

class MiscTest : public uitest::UITest
{
};

// Both calls defer the destruction to the end of the frame; they differ in whether the object
// leaves its parent at once. The child counts show the difference, and the comparisons with null
// show when each object is gone.
TEST_F(MiscTest, InThePlayerBothDestroyAtTheEndOfTheFrameAndAGameObjectLeavesItsParentAtOnce)
{
    // Null is accepted by both calls and must not raise anything.
    Misc_o::Destroy(nullptr);
    Misc_o::DestroyImmediate(nullptr);
    GameObject_o* parent = MakeObject("parent");
    GameObject_o* child = MakeObject("child", parent);
    GameObject_o* other = MakeObject("other", parent);
    // The counts below make sense only from this starting point, so a mismatch ends the test.
    ASSERT_EQ(2, parent->get_transform()->childCount());
    Misc_o::Destroy(child);
    EXPECT_EQ(1, parent->get_transform()->childCount());
    // Already detached, yet not destroyed until the frame runs.
    EXPECT_TRUE(Object_o::op_Inequality(child, nullptr));
    Misc_o::DestroyImmediate(other);
    EXPECT_EQ(1, parent->get_transform()->childCount()) << "only Destroy detaches";
    EXPECT_TRUE(Object_o::op_Inequality(other, nullptr));
    Frame();
    EXPECT_TRUE(Object_o::op_Equality(child, nullptr));
    EXPECT_TRUE(Object_o::op_Equality(other, nullptr));
    // The second object was still attached until now and left its parent only by being destroyed.
    EXPECT_EQ(0, parent->get_transform()->childCount());
}
} // namespace stenciltest
