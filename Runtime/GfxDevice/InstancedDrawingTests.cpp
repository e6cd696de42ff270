/*
 * Checks the instancing code without a GPU, from pass layout to finished draw calls. Layouts are
 * built from hand-declared stage parameters, the cutting of draw lists is compared with tables of
 * expected runs and fill ranges, and the two drawing functions run against a capturing device.
 * Where the order of calls matters, a recording device wraps the capturing one: the recorder gives
 * the calls as text, while the inner device keeps the values each call carried. Property names are
 * interned ids throughout, so expectations go through the same lookup as the code under test.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
// Ids are handed out by interning, so their numeric order is not known in advance; tests that
// depend on the order must sort by id rather than by spelling.
int32_t Name(const char* name)
{
    return ShaderLab_Property(name).index;
}

// Parameters of a stage: an instancing buffer with the given arrays
// ({name, kind 1 float / 2 vector / 3 matrix, array size}), and loose values.
struct ArrayDecl
{
    const char* name;
    // Uses the numbers of InstancedPropertyKind, so a layout's entry can be compared with it
    // directly.
    int kind;
    int arraySize;
};

// Kind 3 becomes a 4x4 matrix, kind 1 a one-component value and any other kind a four-component
// vector. Everything is declared at offset 0, since the expectations concern names, kinds and
// array sizes, not placement in the buffer.
void AddValue(GpuProgramParameters& params, const ArrayDecl& decl, int buffer)
{
    if (decl.kind == 3)
        params.AddMatrixParam(decl.name, 0, decl.arraySize, kShaderParamFloat, 4, 4, buffer, kValueParamMatrix, nullptr);
    else
        params.AddVectorParam(decl.name, 0, decl.arraySize, kShaderParamFloat, decl.kind == 1 ? 1 : 4, buffer, nullptr);
}

// Arrays declared in this buffer are expected to come out as per-instance entries or built-ins, in
// contrast to the values of the "PerMaterial" buffer in the first test, which must be listed as
// shared.
void AddInstancingBuffer(GpuProgramParameters& params, std::initializer_list<ArrayDecl> arrays)
{
    const int buffer = params.AddConstantBuffer("DorodInstancing_PerDraw0", 1024, 0, false);
    for (const ArrayDecl& decl : arrays)
        AddValue(params, decl, buffer);
}

// Builds a layout from a vertex stage alone, with the other stages left null. The parameters die
// with this function while the layout is returned, which works because its entries hold name ids
// and kinds by value.
InstancedPropertyLayout BuildLayout(std::initializer_list<ArrayDecl> arrays, uint32_t* maxOut = nullptr)
{
    GpuProgramParameters vertex;
    AddInstancingBuffer(vertex, arrays);
    // Parameters are added first, then finalised, and only then handed to Build; every stage in
    // these tests keeps that order.
    vertex.Finalize();
    const GpuProgramParameters* stages[kShaderTypeCount] = {};
    stages[kShaderVertex] = &vertex;
    InstancedPropertyLayout layout;
    layout.Build(stages);
    if (maxOut != nullptr)
        *maxOut = layout.maxInstancesPerBatch;
    return layout;
}

TEST(InstancedPropertyLayout, BuildTakesTheSmallestArrayAndListsEveryNameOnce)
{
    GpuProgramParameters vertex, fragment;
    AddInstancingBuffer(vertex, {{"_Color", 2, 500},
                                 {"dorod_ObjectToWorldArray", 3, 250},
                                 {"dorod_WorldToObjectArray", 3, 250},
                                 {"_Scale", 1, 300}});
    // The same name loose and in a plain buffer: the per-instance entry wins.
    vertex.AddVectorParam("_Color", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    // An array size of 0 declares a single value. This name is read loose here and from a plain
    // buffer in the fragment stage, yet it must give one shared entry.
    vertex.AddVectorParam("_MainTex_ST", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    const int plain = fragment.AddConstantBuffer("PerMaterial", 64, 1, false);
    fragment.AddVectorParam("_Tint", 0, 0, kShaderParamFloat, 4, plain, nullptr);
    fragment.AddVectorParam("_MainTex_ST", 0, 0, kShaderParamFloat, 4, plain, nullptr);
    vertex.Finalize();
    fragment.Finalize();
    const GpuProgramParameters* stages[kShaderTypeCount] = {};
    stages[kShaderVertex] = &vertex;
    stages[kShaderFragment] = &fragment;
    InstancedPropertyLayout layout;
    layout.Build(stages);

    // The smallest of 500, 250, 250 and 300. A larger batch would index past the end of the two
    // matrix arrays.
    EXPECT_EQ(layout.maxInstancesPerBatch, 250u);
    EXPECT_EQ(layout.builtinMask, (1u << kInstancingObjectToWorldArray) | (1u << kInstancingWorldToObjectArray));
    // A std::map iterates by ascending key, which is the id order the layout promises, so the two
    // can be walked in step. The built-in matrices are missing on purpose: they are reported
    // through the mask and not as entries.
    std::map<int32_t, int32_t> expected = {
        {Name("_Color"), 2}, {Name("_Scale"), 1}, {Name("_MainTex_ST"), 0}, {Name("_Tint"), 0}};
    // Must be an ASSERT, because the loop below indexes the layout's entries by the expected
    // count.
    ASSERT_EQ(layout.properties.size(), expected.size());
    size_t i = 0;
    for (const auto& [nameId, kind] : expected)
    {
        EXPECT_EQ(layout.properties[i].nameId, nameId);
        EXPECT_EQ(layout.properties[i].kind, kind) << FastPropertyName::GetName(nameId);
        ++i;
    }
    // Two per-instance entries (_Color and _Scale) plus two built-in matrices. That this equals
    // the length of the entry list is a coincidence: the list also has four names, but two of them
    // are shared and are not counted here.
    EXPECT_EQ(layout.instancedPropertyCount, 4u);
    // Per instance: a vector of 16 bytes, a float of 4 and two matrices of 64 each, 148 in total.
    // Shared values add nothing.
    EXPECT_EQ(layout.bytesPerInstance, 16u + 4u + 64u + 64u);

    // Arrays longer than a property sheet holds: batches stay within a sheet.
    uint32_t longest = 0;
    BuildLayout({{"_Color", 2, 2000}}, &longest);
    EXPECT_EQ(longest, uint32_t(kShaderPropertyMaxArraySize));

    // Without an instancing buffer the pass is not instanced.
    const GpuProgramParameters* fragmentOnly[kShaderTypeCount] = {};
    fragmentOnly[kShaderFragment] = &fragment;
    // Rebuilds the layout that was filled above, so this also checks that Build drops earlier
    // results. The fragment stage still reads _Tint and _MainTex_ST, but a pass that is not
    // instanced lists no entries at all.
    layout.Build(fragmentOnly);
    EXPECT_FALSE(layout.IsInstanced());
    EXPECT_TRUE(layout.properties.empty());
}

TEST(InstancedPropertyLayout, SheetCompatibility)
{
    InstancedPropertyLayout layout = BuildLayout({{"_Color", 2, 64}, {"_Scale", 1, 64}});
    // A loose value of the pass, listed as shared.
    layout.properties.push_back(InstancedPropertyEntry{Name("_ZSharedValue"), kInstancedPropertyShared});
    // FindEntry bisects by name id, so an entry pushed at the end must be sorted into place before
    // the layout is used; otherwise lookups could miss it.
    std::stable_sort(layout.properties.begin(), layout.properties.end(),
                     [](const InstancedPropertyEntry& a, const InstancedPropertyEntry& b) { return a.nameId < b.nameId; });
    const float v[4] = {1, 2, 3, 4};
    const float m[16] = {};
    struct Case
    {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, which is why the vector and
        // matrix data are passed as arguments instead of being captured.
        void (*fill)(ShaderPropertySheet&, const float*, const float*);
        bool compatible;
    };
    const Case cases[] = {
        {"empty", [](ShaderPropertySheet&, const float*, const float*) {}, true},
        {"listed float and vector", [](ShaderPropertySheet& s, const float* v4, const float*) {
             s.SetFloat(Name("_Scale"), 0, 2);
             s.SetVector(Name("_Color"), v4);
         }, true},
        {"unlisted names", [](ShaderPropertySheet& s, const float* v4, const float* m16) {
             s.SetVector(Name("_Other"), v4);
             s.SetMatrix(Name("_OtherMatrix"), m16);
         }, true},
        {"float where a vector is listed", [](ShaderPropertySheet& s, const float*, const float*) {
             // The name is listed per-instance, but as a vector; a single float does not match its
             // class, so the renderer cannot feed this layout.
             s.SetFloat(Name("_Color"), 0, 1);
         }, false},
        {"array property", [](ShaderPropertySheet& s, const float* v4, const float*) {
             // Neither name is listed, and unlisted names are normally ignored. The sheet is still
             // refused because array properties are not accepted at all, not even one with a
             // single element.
             s.SetArrayProperty(Name("_Other"), kShaderPropVector, v4, 1);
             s.GetOrAddArrayProperty(Name("_Other2"), kShaderPropVector, 2);
         }, false},
        {"texture", [](ShaderPropertySheet& s, const float*, const float*) {
             s.SetTextureID(Name("_MainTex"), TextureID(12), kTexDim2D);
         }, false},
        {"shared name", [](ShaderPropertySheet& s, const float* v4, const float*) {
             // The pass reads this name, but as one value for the whole draw. A renderer's own
             // value has no per-instance slot to go to, so batching it would lose the value.
             s.SetVector(Name("_ZSharedValue"), v4);
         }, false},
    };
    for (const Case& c : cases)
    {
        // A new sheet for each case, so that values set by one case cannot decide the result of
        // the next.
        ShaderPropertySheet sheet(kMemTempAlloc);
        c.fill(sheet, v, m);
        EXPECT_EQ(layout.IsSheetCompatible(sheet), c.compatible) << c.what;
    }
}

// ---- Cuts -------------------------------------------------------------------------

struct CutCase
{
    const char* what;
    uint32_t maxInstances;
    // Per draw: geometry key, sub-mesh, block layout (0 none, else a layout id).
    std::vector<std::array<int, 3>> draws;
    // {first draw, count, first instance, new geometry}
    std::vector<std::array<int, 4>> runs;
    // {first draw, count, first instance}
    std::vector<std::array<int, 3>> fills;
};

// Runs and fill ranges are cut independently and only share the batch ends, so each case states
// both lists in full. A first instance counts from the start of its batch, not from the start of
// the draw list.
TEST(InstancedDrawing, DrawListsAreCutIntoBatchesFillRangesAndRuns)
{
    std::vector<CutCase> cases;
    {
        CutCase c{"600 draws, max 250", 250, {}, {{0, 250, 0, 1}, {250, 250, 0, 0}, {500, 100, 0, 0}},
                  {{0, 250, 0}, {250, 250, 0}, {500, 100, 0}}};
        // 600 identical draws with at most 250 per batch give 250, 250 and 100. Only the first run
        // has new geometry: a batch end starts another run but does not require the setup to be
        // repeated.
        c.draws.assign(600, {1, 0, 0});
        cases.push_back(c);
    }
    // Every sub-mesh change starts a run, so six draws give six runs. The batch still fills to 4,
    // hence first instances 0, 1, 2, 3 and then 0, 1. Fill ranges ignore sub-meshes and stay at 4
    // and 2.
    cases.push_back({"alternating sub-meshes", 4,
                     {{1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                     {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}, {4, 1, 0, 1}, {5, 1, 1, 1}},
                     {{0, 4, 0}, {4, 2, 0}}});
    // The reverse of the case above: block layouts 7, 7, 8, 0, 0 split the filling into 2, 1 and 2
    // draws, while the unchanged geometry keeps a single run of five.
    cases.push_back({"block layouts change", 10,
                     {{1, 0, 7}, {1, 0, 7}, {1, 0, 8}, {1, 0, 0}, {1, 0, 0}},
                     {{0, 5, 0, 1}},
                     {{0, 2, 0}, {2, 1, 2}, {3, 2, 3}}});
    // Geometry is compared with the previous draw only. The last draw returns to the first key,
    // yet it counts as new geometry because key 2 came in between.
    cases.push_back({"geometry changes", 10,
                     {{1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {1, 0, 0}},
                     {{0, 2, 0, 1}, {2, 2, 2, 1}, {4, 1, 4, 1}},
                     {{0, 5, 0}}});
    // The fourth draw opens the second batch: instance 0 again, same geometry, so not new. The
    // fifth changes both geometry and block layout inside that batch and therefore starts a run
    // and a fill range at instance 1.
    cases.push_back({"a batch cut inside a run and a layout", 3,
                     {{1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {2, 0, 8}},
                     {{0, 3, 0, 1}, {3, 1, 0, 0}, {4, 1, 1, 1}},
                     {{0, 3, 0}, {3, 1, 0}, {4, 1, 1}}});

    // Two sheets holding different properties stand for two block layouts: id 7 selects blockA,
    // any other non-zero id blockB, and 0 leaves the node without a block.
    ShaderPropertySheet blockA(kMemTempAlloc), blockB(kMemTempAlloc);
    blockA.SetFloat(Name("_Scale"), 0, 1);
    const float v[4] = {};
    blockB.SetVector(Name("_Color"), v);
    // Only the addresses are of use here. Two draws have the same geometry when their keys point
    // at the same element.
    int keys[3];
    for (const CutCase& c : cases)
    {
        std::vector<RenderNode> nodes(c.draws.size());
        std::vector<RenderNodeDrawEntry> draws(c.draws.size());
        for (size_t i = 0; i < c.draws.size(); ++i)
        {
            nodes[i].geometryKey = &keys[c.draws[i][0]];
            nodes[i].SetPropertyBlock(c.draws[i][2] == 0 ? nullptr : c.draws[i][2] == 7 ? &blockA : &blockB);
            draws[i] = RenderNodeDrawEntry{int32_t(i), c.draws[i][1]};
        }
        dynamic_array<InstancedRun> runs;
        dynamic_array<InstancedFillRange> fills;
        ASSERT_TRUE(CutInstancedDrawList(nodes.data(), int(nodes.size()), draws.data(), int(draws.size()),
                                         c.maxInstances, runs, fills));
        std::vector<std::array<int, 4>> gotRuns;
        for (const InstancedRun& run : runs)
            gotRuns.push_back({run.firstDraw, run.count, run.firstInstance, run.newGeometry ? 1 : 0});
        std::vector<std::array<int, 3>> gotFills;
        for (const InstancedFillRange& fill : fills)
            gotFills.push_back({fill.firstDraw, fill.count, fill.firstInstance});
        EXPECT_EQ(gotRuns, c.runs) << c.what;
        EXPECT_EQ(gotFills, c.fills) << c.what;
    }

    // A draw naming a node that does not exist cuts nothing.
    RenderNode node;
    // With a node count of 1, the second entry's node index 1 is just past the end. The valid
    // first entry must not be cut either: the list is refused as a whole.
    const RenderNodeDrawEntry bad[] = {{0, 0}, {1, 0}};
    dynamic_array<InstancedRun> runs;
    dynamic_array<InstancedFillRange> fills;
    LogCapture log;
    EXPECT_FALSE(CutInstancedDrawList(&node, 1, bad, 2, 4, runs, fills));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(log.Count(LogType_Error, "Instanced draw: draw 1 names render node 1 of 1"), 1u);
}

// A positive value becomes floor(value * 16) / 16, capped at 15/16. So 0.99 gives 15.84, then 15,
// then 0.9375; 0.03 gives 0.48 and drops to 0; 1.0 hits the cap. Zero is not positive and is
// negated, which still compares equal to 0.
TEST(InstancedDrawing, LODFadeIsQuantisedToSixteenths)
{
    const float cases[][2] = {{1.0f, 0.9375f}, {0.5f, 0.5f}, {-0.25f, 0.25f}, {0.03f, 0.0f}, {0.99f, 0.9375f},
                              {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(QuantizeInstancedLODFade(c[0]), c[1]) << c[0];
}

// ---- Drawing against the recording device ---------------------------------------------

// Keeps what reaches the device: every sheet's values by name, and each draw.
class CapturingDevice : public GfxDeviceNull
{
public:
    typedef std::map<std::string, std::vector<float>> Values;
    // Values are copied at the moment of the call, so the expectations do not depend on how long
    // the sheet lives or whether it changes later. Set and Apply go to separate lists: in the
    // tests below the first carries instance data and the second the base instance.
    void SetShaderProperties(const ShaderPropertySheet& sheet) override { sheets.push_back(Snapshot(sheet)); }
    void ApplyShaderProperties(const ShaderPropertySheet& sheet) override { applied.push_back(Snapshot(sheet)); }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        for (int i = 0; i < rangeCount; ++i)
            draws.push_back(ranges[i]);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    }
    static Values Snapshot(const ShaderPropertySheet& sheet)
    {
        Values values;
        const int floatsPer[3] = {1, 4, 16};
        // The type also indexes floatsPer, so the float, vector and matrix types must be 0, 1 and
        // 2 in that order. Textures lie outside this loop and are not captured.
        for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
            for (int i = sheet.GetTypeBegin(ShaderPropertyType(type)); i < sheet.GetTypeEnd(ShaderPropertyType(type));
                 ++i)
            {
                const float* data = reinterpret_cast<const float*>(sheet.GetValueData(i));
                // An array is flattened to its element count times the floats per element, so 5
                // colours give 20 floats. Checking the size of the result therefore also checks
                // the length of the array.
                values[FastPropertyName::GetName(sheet.GetNameId(i))] =
                    std::vector<float>(data, data + sheet.GetElementCount(i) * floatsPer[type]);
            }
        return values;
    }
    std::vector<Values> sheets;
    std::vector<Values> applied;
    std::vector<DrawBuffersRange> draws;
};

// A scale-and-translate world matrix, and its inverse worked out by hand.
Matrix4x4f World(float scale, float tx)
{
    // The y translation is fixed at 2, so the translation part of an inverse is tested even when
    // tx is 0.
    Matrix4x4f m(scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, tx, 2, 0, 1);
    return m;
}
// The inverse of scaling by k and moving by t scales by 1/k and moves by -t/k. For scale 4 and tx
// 1 that is a scale of 0.25 and a translation of (-0.25, -0.5, 0). The scale must not be zero.
std::vector<float> Inverse(float scale, float tx)
{
    const float s = 1.0f / scale;
    return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, -tx * s, -2 * s, 0, 1};
}
std::vector<float> Floats(const Matrix4x4f& m)
{
    return std::vector<float>(m.m_Data, m.m_Data + 16);
}
template<class T>
std::vector<float> Join(std::initializer_list<T> parts)
{
    std::vector<float> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what)
{
    // A failed ASSERT leaves this helper only; the calling test goes on. Comparing the sizes first
    // keeps the loop from reading past the shorter vector.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " element " << i;
}

struct SetupLog
{
    int calls = 0;
    bool answer = true;
    std::vector<int> subMeshes;
};

// Stands in for a renderer's geometry setup: it records each request and fills only what one run
// needs. Instance count and base instance are left alone, since the drawing code has to supply
// them. The range is filled even when the answer is false, so a refusal must be taken from the
// return value.
bool SetupRun(const RenderNode&, uint32_t, int subMesh, InstancedDrawSetup& setup, DrawBuffersRange& range,
              void* userData)
{
    SetupLog& log = *static_cast<SetupLog*>(userData);
    ++log.calls;
    log.subMeshes.push_back(subMesh);
    setup.streamCount = 1;
    range.indexCount = 6;
    range.vertexCount = 4;
    return log.answer;
}

// Three nodes with room for two per batch give one batch of nodes 0 and 1 and one of node 2. All
// share one geometry, so what differs between the batches is the property data.
TEST(InstancedDrawing, RenderNodesFillOneSheetPerBatchAndDrawOneCallPerRun)
{
    InstancedPropertyLayout layout = BuildLayout({{"_Color", 2, 2},
                                                  {"dorod_ObjectToWorldArray", 3, 2},
                                                  {"dorod_WorldToObjectArray", 3, 2},
                                                  {"dorod_LODFadeArray", 1, 2},
                                                  {"dorod_SpriteFlipArray", 2, 2},
                                                  {"dorod_SpriteRendererColorArray", 2, 2}});
    ASSERT_EQ(layout.maxInstancesPerBatch, 2u);
    ShaderPropertySheet fallback(kMemTempAlloc);
    const float nine[4] = {9, 9, 9, 9};
    fallback.SetVector(Name("_Color"), nine);
    layout.fallbackSheet = &fallback;

    ShaderPropertySheet red(kMemTempAlloc), green(kMemTempAlloc);
    const float redValue[4] = {1, 0, 0, 1}, greenValue[4] = {0, 1, 0, 1};
    red.SetVector(Name("_Color"), redValue);
    green.SetVector(Name("_Color"), greenValue);
    int mesh = 0;
    RenderNode nodes[3];
    const float scales[3] = {2, 4, 0.5f};
    const float lodFades[3] = {1.0f, 0.5f, -0.25f};
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].worldMatrix = World(scales[i], float(i));
        nodes[i].lodFade = lodFades[i];
        nodes[i].geometryKey = &mesh;
        // Only the first component is set; the other three keep their default, which the expected
        // colours show to be 1.
        nodes[i].spriteColor[0] = float(i);
    }
    // Only the first node is mirrored, and the log expects one SetOddNegativeScale(true) for the
    // whole list. The state goes with the geometry setup, which the second batch reuses.
    nodes[0].transformType = kOddNegativeScaleTransform;
    // A set flip flag must reach the shader as -1 and an unset one as 1, with the last two
    // components zero.
    nodes[0].spriteFlip[0] = 1;
    nodes[0].SetPropertyBlock(&red);
    nodes[1].SetPropertyBlock(&green);
    const RenderNodeDrawEntry draws[] = {{0, 0}, {1, 0}, {2, 0}};

    CapturingDevice inner;
    GfxDeviceRecording device(inner);
    SetupLog setup;
    DrawRenderNodesInstanced(device, layout, nodes, 3, draws, 3, 0, &SetupRun, &setup);

    // The order matters: the batch's values are set, then the base instance, and only then comes
    // the draw. The second draw shows no instance count because it covers a single instance.
    EXPECT_EQ(device.GetLogText(), "SetOddNegativeScale(true)\n"
                                   "SetShaderProperties(ShaderPropertySheet)\n"
                                   "ApplyShaderProperties(ShaderPropertySheet)\n"
                                   "DrawBuffers(null, 1 streams, triangles first 0 indices 6 vertices 4 x2, stream null/0)\n"
                                   "SetShaderProperties(ShaderPropertySheet)\n"
                                   "ApplyShaderProperties(ShaderPropertySheet)\n"
                                   "DrawBuffers(null, 1 streams, triangles first 0 indices 6 vertices 4, stream null/0)\n");
    EXPECT_EQ(setup.calls, 1);
    ASSERT_EQ(inner.sheets.size(), 2u);
    const CapturingDevice::Values& first = inner.sheets[0];
    EXPECT_EQ(first.at("_Color"), Join({std::vector<float>(redValue, redValue + 4), std::vector<float>(greenValue, greenValue + 4)}));
    ExpectNear(first.at("dorod_ObjectToWorldArray"),
               Join({Floats(nodes[0].worldMatrix), Floats(nodes[1].worldMatrix)}), "world");
    ExpectNear(first.at("dorod_WorldToObjectArray"), Join({Inverse(2, 0), Inverse(4, 1)}), "inverse");
    EXPECT_EQ(first.at("dorod_LODFadeArray"), (std::vector<float>{0.9375f, 0.5f}));
    EXPECT_EQ(first.at("dorod_SpriteFlipArray"), (std::vector<float>{-1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(first.at("dorod_SpriteRendererColorArray"), (std::vector<float>{0, 1, 1, 1, 1, 1, 1, 1}));
    // The last node has no block: its colour comes from the fallback sheet.
    const CapturingDevice::Values& second = inner.sheets[1];
    // Exactly four floats: the sheet of the last batch is sized for its one instance, not for the
    // maximum of two.
    EXPECT_EQ(second.at("_Color"), std::vector<float>(nine, nine + 4));
    EXPECT_EQ(second.at("dorod_LODFadeArray"), (std::vector<float>{0.25f}));
    ExpectNear(second.at("dorod_WorldToObjectArray"), Inverse(0.5f, 2), "inverse of the second batch");
    ASSERT_EQ(inner.applied.size(), 2u);
    // The base instance is the run's first instance within its batch plus 0.5. Both runs start
    // their batch, so both are 0.5.
    EXPECT_EQ(inner.applied[0].at("dorod_BaseInstanceID"), (std::vector<float>{0.5f}));
    EXPECT_EQ(inner.applied[1].at("dorod_BaseInstanceID"), (std::vector<float>{0.5f}));
}

TEST(InstancedDrawing, EachNewGeometryAsksTheSetupAgainAndARefusedRunIsSkipped)
{
    InstancedPropertyLayout layout = BuildLayout({{"dorod_ObjectToWorldArray", 3, 8}});
    int mesh = 0;
    RenderNode nodes[4];
    for (RenderNode& node : nodes)
    {
        node.geometryKey = &mesh;
        node.worldMatrix = World(1, 0);
    }
    // All nodes have the same geometry key, but the sub-mesh alternates, so each draw becomes a
    // run of its own. The four runs fit into one batch of eight and share its sheet.
    const RenderNodeDrawEntry alternating[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    CapturingDevice inner;
    GfxDeviceRecording device(inner);
    SetupLog setup;
    DrawRenderNodesInstanced(device, layout, nodes, 4, alternating, 4, 0, &SetupRun, &setup);
    EXPECT_EQ(setup.subMeshes, (std::vector<int>{0, 1, 0, 1}));
    ASSERT_EQ(inner.draws.size(), 4u);
    ASSERT_EQ(inner.applied.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Every run draws one instance and finds its data through its offset in the shared arrays:
        // bases 0 to 3, seen by the shader as 0.5 to 3.5.
        EXPECT_EQ(inner.draws[i].baseInstance, i);
        EXPECT_EQ(inner.draws[i].instanceCount, 1u);
        EXPECT_EQ(inner.applied[i].at("dorod_BaseInstanceID"), (std::vector<float>{float(i) + 0.5f}));
    }
    EXPECT_EQ(inner.sheets.size(), 1u);

    // A refused geometry draws nothing, but the batch sheet is still set.
    CapturingDevice refusedInner;
    GfxDeviceRecording refused(refusedInner);
    SetupLog no;
    no.answer = false;
    DrawRenderNodesInstanced(refused, layout, nodes, 4, alternating, 4, 0, &SetupRun, &no);
    // A refusal does not end the list: each of the four runs has new geometry and is asked for
    // again.
    EXPECT_EQ(no.calls, 4);
    EXPECT_TRUE(refusedInner.draws.empty());
    EXPECT_EQ(refusedInner.sheets.size(), 1u);
}

TEST(InstancedDrawing, MeshesFromABlockTakeFallbackValuesPastShortArrays)
{
    InstancedPropertyLayout layout = BuildLayout(
        {{"_Color", 2, 16}, {"_Scale", 1, 16}, {"dorod_ObjectToWorldArray", 3, 16}, {"dorod_WorldToObjectArray", 3, 16}});
    ShaderPropertySheet fallback(kMemTempAlloc);
    const float nine[4] = {9, 9, 9, 9};
    fallback.SetVector(Name("_Color"), nine);
    fallback.SetFloat(Name("_Scale"), 0, 3);
    layout.fallbackSheet = &fallback;

    // 10 matrices, a colour array of 5; no per-instance scale.
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < 10; ++i)
        matrices.push_back(World(float(i + 1), float(i)));
    std::vector<float> colors;
    for (int i = 0; i < 5; ++i)
        colors.insert(colors.end(), {float(i), 0, 0, 1});
    ShaderPropertySheet block(kMemTempAlloc);
    block.SetArrayProperty(Name("dorod_ObjectToWorldArray"), kShaderPropMatrix, matrices.data(), 10);
    block.SetArrayProperty(Name("_Color"), kShaderPropVector, colors.data(), 5);

    CapturingDevice inner;
    GfxDeviceRecording device(inner);
    InstancedDrawSetup setup;
    setup.streamCount = 1;
    DrawBuffersRange range;
    range.indexCount = 36;
    DrawMeshInstancedFromBlock(device, layout, block, setup, range, 0);

    // The base instance is applied once, before any values are set. Then come the sheet of values
    // shared by all batches and the sheet of the only batch, and last one draw of ten instances.
    EXPECT_EQ(device.GetLogText(), "SetOddNegativeScale(false)\n"
                                   "ApplyShaderProperties(ShaderPropertySheet)\n"
                                   "SetShaderProperties(ShaderPropertySheet)\n"
                                   "SetShaderProperties(ShaderPropertySheet)\n"
                                   "DrawBuffers(null, 1 streams, triangles first 0 indices 36 vertices 0 x10, stream null/0)\n");
    ASSERT_EQ(inner.sheets.size(), 2u);
    // The shared scale: ten copies of the fallback value.
    EXPECT_EQ(inner.sheets[0].at("_Scale"), std::vector<float>(10, 3.0f));
    const CapturingDevice::Values& batch = inner.sheets[1];
    std::vector<float> wantColors = colors;
    // The block has colours for instances 0 to 4 only, so instances 5 to 9 must each get the
    // fallback's four nines.
    for (int i = 5; i < 10; ++i)
        wantColors.insert(wantColors.end(), nine, nine + 4);
    EXPECT_EQ(batch.at("_Color"), wantColors);
    std::vector<float> wantInverses;
    for (int i = 0; i < 10; ++i)
    {
        const std::vector<float> inverse = Inverse(float(i + 1), float(i));
        wantInverses.insert(wantInverses.end(), inverse.begin(), inverse.end());
    }
    ExpectNear(batch.at("dorod_WorldToObjectArray"), wantInverses, "inverses");
    // The block path gives a base instance of plain 0, without the 0.5 that the render-node path
    // adds.
    EXPECT_EQ(inner.applied[0].at("dorod_BaseInstanceID"), (std::vector<float>{0.0f}));
}

TEST(InstancedDrawing, MeshesFromABlockSplitIntoBatchesOfMaxInstances)
{
    // 20 instances with at most 16 per batch give draws of 16 and 4. The block holds every
    // per-instance value except the inverses, so no sheet of shared fallback values is needed.
    InstancedPropertyLayout layout =
        BuildLayout({{"_Color", 2, 16}, {"dorod_ObjectToWorldArray", 3, 16}, {"dorod_WorldToObjectArray", 3, 16}});
    std::vector<Matrix4x4f> matrices;
    std::vector<float> colors;
    for (int i = 0; i < 20; ++i)
    {
        matrices.push_back(World(1, float(i)));
        colors.insert(colors.end(), {float(i), 0, 0, 1});
    }
    ShaderPropertySheet block(kMemTempAlloc);
    block.SetArrayProperty(Name("dorod_ObjectToWorldArray"), kShaderPropMatrix, matrices.data(), 20);
    block.SetArrayProperty(Name("_Color"), kShaderPropVector, colors.data(), 20);

    CapturingDevice inner;
    InstancedDrawSetup setup;
    DrawMeshInstancedFromBlock(inner, layout, block, setup, DrawBuffersRange(), 0);
    // The first batch is the block itself with the inverses beside it; the
    // second is cut from the block's arrays.
    ASSERT_EQ(inner.sheets.size(), 3u);
    // The block is set whole, with all 20 colours (80 floats), although the first batch draws only
    // 16 instances.
    EXPECT_EQ(inner.sheets[0].at("_Color").size(), 80u);
    EXPECT_EQ(inner.sheets[1].size(), 1u);
    EXPECT_EQ(inner.sheets[1].at("dorod_WorldToObjectArray").size(), 16u * 16u);
    // The second batch starts at instance 16, which is float 64 of the colours at four floats
    // each.
    EXPECT_EQ(inner.sheets[2].at("_Color"), std::vector<float>(colors.begin() + 64, colors.end()));
    ExpectNear(inner.sheets[2].at("dorod_ObjectToWorldArray"),
               Join({Floats(matrices[16]), Floats(matrices[17]), Floats(matrices[18]), Floats(matrices[19])}),
               "cut matrices");
    ASSERT_EQ(inner.draws.size(), 2u);
    EXPECT_EQ(inner.draws[0].instanceCount, 16u);
    EXPECT_EQ(inner.draws[1].instanceCount, 4u);

    // Without matrices nothing is drawn.
    CapturingDevice empty;
    ShaderPropertySheet noMatrices(kMemTempAlloc);
    noMatrices.SetArrayProperty(Name("_Color"), kShaderPropVector, colors.data(), 4);
    DrawMeshInstancedFromBlock(empty, layout, noMatrices, setup, DrawBuffersRange(), 0);
    EXPECT_TRUE(empty.draws.empty());
    EXPECT_TRUE(empty.sheets.empty());

    // A pass that is not instanced is refused rather than looping forever.
    InstancedPropertyLayout notInstanced;
    LogCapture log;
    DrawMeshInstancedFromBlock(empty, notInstanced, block, setup, DrawBuffersRange(), 0);
    EXPECT_TRUE(empty.draws.empty());
    EXPECT_EQ(log.Count(LogType_Error, "DrawMeshInstanced: the pass has no instancing arrays"), 1u);
}

// The flag is cached, so changing the capabilities has no effect until the refresh. The
// capabilities are global: the saved bits are put back and the flag refreshed once more, so that
// later tests see the original state. EXPECT does not leave the test on failure, so the restoring
// lines are still reached.
TEST(InstancedDrawing, TheSupportFlagFollowsTheCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t saved = caps.shaderCaps;
    caps.shaderCaps = saved | 0x800u;
    RefreshGPUInstancingSupport();
    EXPECT_TRUE(IsGPUInstancingSupported());
    caps.shaderCaps = saved & ~0x800u;
    RefreshGPUInstancingSupport();
    EXPECT_FALSE(IsGPUInstancingSupported());
    caps.shaderCaps = saved;
    RefreshGPUInstancingSupport();
}
} // namespace
