// The motion-vector pass: its job split, the objects it draws by mode and
// movement, the record order, and whole passes on the recording device with
// the target services logged.
#include "Runtime/Camera/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderPassTestFixture.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Compares the raw bytes, so even a last-bit difference counts, and 0 and -0 differ. Both sides
// must therefore come out of the same arithmetic.
bool SameMotionMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

TEST(MotionVectorJobs, ChunksOfAtLeast128)
{
    struct Case
    {
        uint32_t records;
        int jobs;
        std::vector<uint32_t> sizes;
    };
    // For 1000 records on 2 jobs the chunk is max(128, 1000 / 2 + 1) = 501, which leaves 499. Zero
    // jobs count as one, so 10 records stay in one range, and zero records still give one range,
    // an empty one.
    const Case cases[] = {
        // max(128, 300 / 4 + 1 = 76) = 128.
        {300, 4, {128, 128, 44}},
        {1000, 2, {501, 499}},
        {10, 0, {10}},
        {0, 4, {0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<RenderJobRange> ranges(kMemTempAlloc);
        SplitMotionVectorJobs(c.records, c.jobs, ranges);
        std::vector<uint32_t> sizes;
        // Only the lengths are compared; where each range starts is not checked here.
        for (const RenderJobRange& range : ranges)
            sizes.push_back(range.end - range.first);
        EXPECT_EQ(sizes, c.sizes) << c.records << " on " << c.jobs;
    }
}

// Makes a node whose mode sits in its flag bits, with the last-position bit beside it. The
// movement goes into the x translation of the previous world matrix only, so it is the whole
// difference from the current matrix.
RenderNode MotionNode(int mode, float moved, bool lastPositions)
{
    RenderNode node;
    node.flags = uint32_t(mode) << kRendererMotionVectorsShift | (lastPositions ? kRendererHasLastPositionData : 0u);
    node.previousWorldMatrix.Get(0, 3) = moved;
    return node;
}

TEST(MotionVectorObjects, ModeMovementAndOwnPass)
{
    struct Case
    {
        int mode;
        float moved;
        bool lastPositions, ownPass;
        bool drawn;
    };
    // The two small movements lie on either side of the 1e-5 threshold: 5e-6 counts as standing
    // still, 2e-5 as moved. The first row turns on every other reason to draw, to show that mode 0
    // overrides them all.
    const Case cases[] = {
        {0, 1.0f, true, true, false},   // camera motion only, whatever else
        {1, 0.0f, false, false, false}, // static
        {1, 5e-6f, false, false, false},
        {1, 2e-5f, false, false, true},
        {2, 0.0f, false, false, true}, // force no motion
        {1, 0.0f, true, false, true},
        {1, 0.0f, false, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMotionVectorObjectDrawn(MotionNode(c.mode, c.moved, c.lastPositions), c.ownPass), c.drawn)
            << "mode " << c.mode << " moved " << c.moved;
}

// Object 0 keeps the base keys and objects 1 to 5 are each changed so that they sort before it.
// Objects 6 and 7 start out equal to the base.
TEST(MotionVectorOrder, KeysInTurn)
{
    // The canvas-batch order is read from the queue's node through the object's nodeIndex, so the
    // queue needs a node for both indices used below, 0 and 1.
    RenderNodeQueue queue(kMemTempAlloc);
    queue.GetNodes().push_back(RenderNode());
    queue.GetNodes().push_back(RenderNode());
    queue.GetNodes()[1].canvasBatchOrder = 5;
    RenderObjectData base = {};
    base.sortingKey = 10;
    base.renderQueue = 2000;
    base.sortDistance = 4.0f;
    std::vector<RenderObjectData> objects(8, base);
    objects[1].sortingKey = 9;       // lower sorting key first
    objects[2].renderQueue = 1999;   // then lower queue
    // As float bits 4.0 is 0x40800000 and 4.5 is 0x40900000. Both begin with 0x40, as does every
    // distance from 2 up to but not including 8, so these two tie on the bucket.
    objects[3].sortDistance = 4.5f;  // same top 8 bits as 4.0: ties on...
    objects[3].staticBatchKey = 1;   // ...static-batch key, descending
    objects[4].sortDistance = 4.25f; // same bucket, larger distance first
    objects[5].nodeIndex = 1;        // higher canvas-batch order first
    auto record = [](int object) {
        MotionVectorRecord r = {};
        r.objectIndex = object;
        return r;
    };
    // Captures the objects by reference, so changes made to them after this line are seen by later
    // calls.
    auto less = [&](int a, int b) { return MotionVectorRecordLess(objects.data(), queue, record(a), record(b)); };
    EXPECT_TRUE(less(1, 0));
    EXPECT_TRUE(less(2, 0));
    EXPECT_TRUE(less(3, 0));
    EXPECT_TRUE(less(4, 0));
    EXPECT_TRUE(less(5, 0));
    // All keys of 6 and 7 are equal here, so the object index decides. Checking both directions
    // shows that the order is strict. This has to come before object 6 is changed below.
    EXPECT_TRUE(less(6, 7));
    EXPECT_FALSE(less(7, 6));
    // The top 8 bits of the distance decide before the static-batch key.
    objects[6].sortDistance = 64.0f;
    // 64.0 is 0x42800000, so its bucket 0x42 comes after 0x40. If the static-batch key were
    // compared first, 100 against 0 would put object 6 in front.
    objects[6].staticBatchKey = 100;
    EXPECT_TRUE(less(0, 6));
}

// Runs whole passes with logging target services in place of the graphics library's. The format
// support, the graphics settings and the services are global state, so SetUp replaces them and
// TearDown puts the first two back and unsets the third.
class MotionVectorPassTest : public RenderPassTest
{
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        // The pass needs render texture format 13, so support is forced on here whatever the caps
        // said, and the old value is kept for TearDown.
        m_SavedFormat = GetGraphicsCaps().supportsRenderTextureFormat[13];
        GetGraphicsCaps().supportsRenderTextureFormat[13] = true;
        m_SavedSettings = GetGraphicsSettings();
        m_Settings = static_cast<GraphicsSettings*>(
            ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(m_Settings);
        SetGameManager(kGraphicsSettingsManager, m_Settings);
        // The motion-vector shader: camera passes 1 and 2, the object pass 0.
        m_MotionShader = MakeShader("m", {{0, 3, -1, 0}});
        UseMotionShader(m_MotionShader);
        m_Camera = MakeCamera();
        // Has to be set before a pass runs, because the getMaterial service below hands out this
        // pointer whichever shader it is asked for.
        s_MotionMaterial = MakeMaterial(m_MotionShader, 90);
        MotionVectorTargetServices services;
        services.getMaterial = [](Shader*) { return s_MotionMaterial; };
        // Reporting a depth buffer of its own makes the pass draw the camera quad with pass 2;
        // with false it would be pass 1.
        services.bindTarget = [](Camera&, bool& ownDepth) {
            ownDepth = true;
            RenderPassTestLog().push_back("bind");
            return true;
        };
        services.drawCameraMotion = [](Camera&, const MotionVectorMatrices&, int pass) {
            RenderPassTestLog().push_back("camera pass " + std::to_string(pass));
        };
        services.finishTarget = [](Camera&) { RenderPassTestLog().push_back("finish"); };
        SetMotionVectorTargetServices(&services);
    }

    void TearDown() override
    {
        // The services go first, and the saved settings are back in the manager slot before the
        // test's settings are destroyed, so the slot never points at a destroyed object.
        SetMotionVectorTargetServices(nullptr);
        SetGameManager(kGraphicsSettingsManager, m_SavedSettings);
        DestroySingleObject(m_Settings);
        GetGraphicsCaps().supportsRenderTextureFormat[13] = m_SavedFormat;
        RenderPassTest::TearDown();
    }

    // Writes into m_Settings, so it can only be called once SetUp has created them. The slot
    // refers to the shader by instance ID, and a test may call this again to switch shaders.
    void UseMotionShader(Shader* shader)
    {
        BuiltinShaderSettings& slot = m_Settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderMotionVectors);
        slot.m_Mode = 1;
        slot.m_Shader = PPtr<Shader>(shader->GetInstanceID());
    }

    // Runs one frame's pass over the nodes added so far. The depth texture mode must be set before
    // the pass, which depends on its motion bit, and the object lists must be built before it
    // because its records come from them.
    void Render(uint32_t depthTextureMode)
    {
        RenderLoopContext& context = BindContext();
        m_Camera->SetDepthTextureMode(depthTextureMode);
        BuildRenderObjectLists(context, m_Queue, RenderReplacementShader(), nullptr, 0);
        RenderMotionVectors(context);
    }

    // Static because the services are plain function pointers: their lambdas cannot capture the
    // fixture.
    static SharedMaterialData* s_MotionMaterial;
    GraphicsSettings* m_SavedSettings = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    Shader* m_MotionShader = nullptr;
    bool m_SavedFormat = false;
};
SharedMaterialData* MotionVectorPassTest::s_MotionMaterial = nullptr;

TEST_F(MotionVectorPassTest, CameraQuadThenMovingAndForcedObjectsThenMatricesKept)
{
    // The second number is the pass count and the optional fourth the index of the motion-vector
    // pass. This shader has none, so its objects are drawn with the motion shader's pass 0, while
    // the next one brings its own pass 1.
    Shader* plain = MakeShader("p", {{0, 1, -1}});
    Shader* own = MakeShader("o", {{0, 2, -1, 1}});
    SharedMaterialData* plainMaterial = MakeMaterial(plain, 2);
    AddNode(5, {{plainMaterial, -1}}).flags = 1u << kRendererMotionVectorsShift;          // 0: static
    // The reference is finished with before the next AddNode call, so nothing here relies on nodes
    // staying in place.
    RenderNode& moved = AddNode(5, {{plainMaterial, -1}});                               // 1: moved
    moved.flags = 1u << kRendererMotionVectorsShift;
    moved.previousWorldMatrix.Get(1, 3) = 1.0f;
    AddNode(5, {{plainMaterial, -1}}).flags = 2u << kRendererMotionVectorsShift;          // 2: no motion
    AddNode(5, {{MakeMaterial(own, 4), -1}}).flags = 1u << kRendererMotionVectorsShift;   // 3: own pass
    // Its flags are left at their default, mode 0, so it must not be drawn although its matrix
    // moved.
    RenderNode& never = AddNode(5, {{plainMaterial, -1}});                               // 4: mode 0
    never.previousWorldMatrix.Get(1, 3) = 1.0f;

    // The camera moved since it was added: last frame's matrix differs.
    const Matrix4x4f before = m_Camera->GetPreviousViewProjectionMatrix();
    // Without this move the old and new view-projections could be equal, and the check that the
    // stored matrix changed would prove nothing.
    TransformOf(*m_Camera).SetPosition(Vector3f(1, 2, -3));
    Render(kCameraDepthTextureDepth | kCameraDepthTextureMotionVectors);
    std::vector<std::string> lines;
    for (const std::string& line : RenderPassTestLog())
        lines.push_back(line);
    // Nodes 0 and 4 are absent: one stood still, the other is mode 0. Node 3 stood still too but
    // is drawn because its shader has a motion-vector pass.
    const std::vector<std::string> expected = {"bind",     "camera pass 2", "pass m0.0", "draw 1.0", "pass m0.0",
                                               "draw 2.0", "pass o0.1",     "draw 3.0",  "finish"};
    EXPECT_EQ(lines, expected);
    // The view-projection drawn with is next frame's previous one.
    MotionVectorMatrices matrices;
    // The camera has not moved since Render, so computing the matrices again gives the very bits
    // the pass stored.
    ComputeMotionVectorMatrices(*m_Camera, matrices);
    EXPECT_TRUE(SameMotionMatrix(m_Camera->GetPreviousViewProjectionMatrix(), matrices.nonJitteredViewProjection));
    EXPECT_FALSE(SameMotionMatrix(before, matrices.nonJitteredViewProjection));
    // The frame's end keeps it.
    m_Camera->StorePreviousViewProjection();
    EXPECT_TRUE(SameMotionMatrix(m_Camera->GetPreviousViewProjectionMatrix(), matrices.nonJitteredViewProjection));
}

// The per-draw "_ForceNoMotion" and "_MotionVectorDepthBias" as the device
// is given them.
void RecordMotionDrawValues(const ShaderPropertySheet& sheet)
{
    static const FastPropertyName forceNoMotion = ShaderLab_Property("_ForceNoMotion");
    static const FastPropertyName depthBias = ShaderLab_Property("_MotionVectorDepthBias");
    const int force = sheet.FindPropertyIndex(forceNoMotion.index, kShaderPropVector);
    const int bias = sheet.FindPropertyIndex(depthBias.index, kShaderPropVector);
    // Draws that carry only one or neither of the two values add no line to the log.
    if (force < 0 || bias < 0)
        return;
    char line[64];
    // Only the first component of each vector is logged. With %g, -0.001f prints as "-0.001" and
    // zero as "0", which the expected strings rely on.
    std::snprintf(line, sizeof(line), "values %g %g", reinterpret_cast<const float*>(sheet.GetValueData(force))[0],
                  reinterpret_cast<const float*>(sheet.GetValueData(bias))[0]);
    RenderPassTestLog().push_back(line);
}

TEST_F(MotionVectorPassTest, ForcedNoMotionAndTheBatchingDepthBiasGoWithEachDraw)
{
    SharedMaterialData* material = MakeMaterial(MakeShader("p", {{0, 1, -1}}), 2);
    RenderNode& moved = AddNode(5, {{material, -1}});                              // 0: moved, mode 1
    moved.flags = 1u << kRendererMotionVectorsShift;
    moved.previousWorldMatrix.Get(1, 3) = 1.0f;
    AddNode(5, {{material, -1}}).flags = 2u << kRendererMotionVectorsShift;       // 1: no motion
    m_Device.shaderProperties = &RecordMotionDrawValues;
    // Both rounds draw the same nodes: the pass leaves their previous matrices alone, so node 0
    // counts as moved again in the second.
    for (const bool batching : {false, true})
    {
        SCOPED_TRACE(batching ? "dynamic batching" : "no dynamic batching");
        BuildSettings* build = nullptr;
        if (batching)
        {
            build = static_cast<BuildSettings*>(Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(),
                                                                kInstanceIDNone, kMemBaseObject,
                                                                kCreateObjectDefault));
            ASSERT_TRUE(build->GetEnableDynamicBatching());
            SetGameManager(kBuildSettingsManager, build);
        }
        // Drops the first round's lines, which would otherwise be compared again in the second.
        RenderPassTestLog().clear();
        Render(kCameraDepthTextureDepth | kCameraDepthTextureMotionVectors);
        if (build != nullptr)
        {
            // The manager slot is emptied before the object is destroyed, so nothing can reach the
            // settings through it afterwards.
            SetGameManager(kBuildSettingsManager, nullptr);
            DestroySingleObject(build);
        }
        std::vector<std::string> lines;
        // rfind at position 0 is a starts-with test. It drops the bind, camera, pass and finish
        // lines and keeps each draw with the values given just before it.
        for (const std::string& line : RenderPassTestLog())
            if (line.rfind("values", 0) == 0 || line.rfind("draw", 0) == 0)
                lines.push_back(line);
        const std::string bias = batching ? "-0.001" : "0";
        const std::vector<std::string> expected = {"values 0 " + bias, "draw 0.0", "values 1 " + bias, "draw 1.0"};
        EXPECT_EQ(lines, expected);
        // Lets go of this round's context, so that the next Render does not bind on top of it.
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    m_Device.shaderProperties = nullptr;
}

TEST_F(MotionVectorPassTest, NothingWithoutTheMotionBitOrEnoughPasses)
{
    // This node forces no motion, so it would be drawn if the pass ran at all; that is what gives
    // the empty logs below their meaning.
    AddNode(5, {{MakeMaterial(MakeShader("p", {{0, 1, -1}}), 2), -1}}).flags = 2u << kRendererMotionVectorsShift;
    const Matrix4x4f before = m_Camera->GetPreviousViewProjectionMatrix();
    // (The camera's setter adds the depth bit to the motion bit itself.)
    Render(kCameraDepthTextureDepth);
    // Even "bind" is missing, so the pass gives up before it touches the target.
    EXPECT_TRUE(RenderPassTestLog().empty());
    EXPECT_TRUE(SameMotionMatrix(m_Camera->GetPreviousViewProjectionMatrix(), before));
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    // A shader of fewer than three passes turns the pass off.
    UseMotionShader(MakeShader("s", {{0, 2, -1, 0}}));
    Render(kCameraDepthTextureDepth | kCameraDepthTextureMotionVectors);
    // The log was not cleared in between, so this covers both renders. The quad may need pass 2,
    // which a shader with only passes 0 and 1 does not have.
    EXPECT_TRUE(RenderPassTestLog().empty());
}
} // namespace
