// The trackers' values worked out by hand from their rules, their built-in
// ids against the property-name table, and the writes that a change costs:
// fades in one sixteenth write once, a change flushes the pending draws
// before the new value, a node without a proxy volume after one with a
// volume gets the disabled default.
#include "Runtime/Camera/ShaderStateTrackers.h"

#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Holds the draws in the order the batcher makes them. It sits at file scope because the callbacks
// are plain functions with no fixture to reach, so SetUp clears it before each test.
std::vector<std::string> g_TrackerDraws;

void TrackerDraw(GfxDevice&, const RenderNode& node, int)
{
    g_TrackerDraws.push_back("draw " + std::to_string(node.layer));
}
// Records only the count, so an expected "batch 2" shows that both pending nodes went out in one
// callback and not as two single draws.
void TrackerBatch(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry*, int count, uint32_t)
{
    g_TrackerDraws.push_back("batch " + std::to_string(count));
}
int TrackerApply(const RenderNodeBatcherPass&, GlobalShaderState&, ShaderLab::SubProgram*[kShaderTypeCount])
{
    return 1;
}

// Checks each component with a non-fatal expectation, so one failure still reports the other
// components; what names the step that failed.
void ExpectVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

// Four batchable nodes and a batcher over a recording device. The members are built in declaration
// order and the batcher takes references to the device and the queue, so both have to stay
// declared above it.
class ShaderStateTrackersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_TrackerDraws.clear();
        for (uint32_t i = 0; i < 4; ++i)
        {
            RenderNode node;
            node.layer = i;
            node.drawCallback = &TrackerDraw;
            node.batchCallback = &TrackerBatch;
            // All four nodes share this key and the same callbacks, which lets consecutive nodes
            // join one batch. Any split seen in a test therefore comes from a tracker's change.
            node.batchKeys[0] = 1;
            m_Queue.GetNodes().push_back(node);
        }
        m_Pass.apply = &TrackerApply;
        m_Batcher.ApplyPass(m_Context, m_Pass, 0, false);
    }

    // Reads the device's current built-in values, which show a tracker's write at once, before the
    // next Add pushes the property sheet.
    const Vector4f& DeviceVector(uint32_t index) { return m_Device.GetBuiltinParamValues().vectors[index]; }
    // Counts the sheet pushes logged since the last ClearLog by matching the whole line, so other
    // device calls don't disturb the count.
    int PushCount() const
    {
        int n = 0;
        for (const std::string& line : m_Device.GetLog())
            n += line == "ApplyShaderProperties(ShaderPropertySheet)" ? 1 : 0;
        return n;
    }

    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    RenderNodeQueue m_Queue{kMemRenderer};
    GlobalShaderState m_Context{kMemTempAlloc};
    RenderNodeBatcherPass m_Pass;
    RenderNodeBatcher m_Batcher{m_Device, nullptr, m_Queue, true, false, false};
};
} // namespace

TEST(ShaderStateTrackers, BuiltinIdsMatchTheNameTable)
{
    struct Row
    {
        const char* name;
        uint32_t tag;
        uint32_t index;
    };
    // The rows with an offset also pin the layout the trackers rely on: the SH vectors run on from
    // kBuiltinVectorSHAr with SHC at + 6, and a cube's probe position is 3 after its HDR vector.
    const Row rows[] = {
        {"dorod_LODFade", kBuiltinShaderVectorTag, kBuiltinVectorLODFade},
        {"dorod_SHAr", kBuiltinShaderVectorTag, kBuiltinVectorSHAr},
        {"dorod_SHC", kBuiltinShaderVectorTag, kBuiltinVectorSHAr + 6},
        {"dorod_ProbeVolumeMin", kBuiltinShaderVectorTag, kBuiltinVectorProbeVolumeMin},
        {"dorod_ProbeVolumeParams", kBuiltinShaderVectorTag, kBuiltinVectorProbeVolumeParams},
        {"dorod_ProbeVolumeWorldToObject", kBuiltinShaderMatrixTag, kBuiltinMatrixProbeVolumeWorldToObject},
        {"dorod_ProbeVolumeSH", kBuiltinShaderTextureTag, kBuiltinTextureProbeVolumeSH},
        {"dorod_SpecCube0_HDR", kBuiltinShaderVectorTag, kBuiltinVectorSpecCube0HDR},
        {"dorod_SpecCube1_ProbePosition", kBuiltinShaderVectorTag, kBuiltinVectorSpecCube1HDR + 3},
        {"dorod_SpecCube1", kBuiltinShaderTextureTag, kBuiltinTextureSpecCube1},
        {"dorod_ProbesOcclusion", kBuiltinShaderVectorTag, kBuiltinVectorProbesOcclusion},
        {"dorod_LightShadowBias", kBuiltinShaderVectorTag, kBuiltinVectorLightShadowBias},
    };
    for (const Row& row : rows)
        EXPECT_EQ(uint32_t(ShaderLab_Property(row.name).index), row.tag | row.index) << row.name;
}

// x is the fade without its sign and y the same in whole sixteenths: 0.51 is 8.16 sixteenths, so y
// is 8 / 16 = 0.5. A full fade of 1.0 stays at 15 / 16 = 0.9375.
TEST(ShaderStateTrackers, LODFadeVectorAndKeywordMode)
{
    ExpectVector(ComputeLODFadeVector(0.5f), 0.5f, 0.5f, 0, 0, "0.5");
    ExpectVector(ComputeLODFadeVector(1.0f), 1.0f, 0.9375f, 0, 0, "1.0");
    ExpectVector(ComputeLODFadeVector(-0.25f), 0.25f, 0.25f, 0, 0, "-0.25");
    ExpectVector(ComputeLODFadeVector(0.51f), 0.51f, 0.5f, 0, 0, "0.51");

    GfxDeviceNull device;
    GlobalShaderState context(kMemTempAlloc);
    // The sign picks the keyword: a negative fade turns on percentage, a positive one cross-fade,
    // and 0 neither. The calls share one context, so each also proves that the previous keyword is
    // switched off.
    SetDeviceLODFade(device, context, -0.25f);
    ExpectVector(device.GetBuiltinParamValues().vectors[kBuiltinVectorLODFade], 0.25f, 0.25f, 0, 0, "device");
    EXPECT_TRUE(context.keywords.IsEnabled(kLODFadePercentageKeyword));
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeCrossFadeKeyword));
    SetDeviceLODFade(device, context, 0.7f);
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadePercentageKeyword));
    EXPECT_TRUE(context.keywords.IsEnabled(kLODFadeCrossFadeKeyword));
    SetDeviceLODFade(device, context, 0.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadePercentageKeyword));
    EXPECT_FALSE(context.keywords.IsEnabled(kLODFadeCrossFadeKeyword));
}

TEST_F(ShaderStateTrackersTest, FadesInOneSixteenthWriteOnceAndAChangeFlushesFirst)
{
    LODFadeTracker tracker;
    tracker.Reset(m_Batcher);
    ExpectVector(DeviceVector(kBuiltinVectorLODFade), 0, 0, 0, 0, "reset");
    // Drops what Reset logged, so the push counts below start from 0.
    m_Device.ClearLog();

    tracker.Set(0.51f);
    ExpectVector(DeviceVector(kBuiltinVectorLODFade), 0.51f, 0.5f, 0, 0, "0.51");
    m_Batcher.Add(BatchEntry{0, 0});
    // 0.52 is 8.32 sixteenths, the same step 8 as 0.51, so nothing is written. The Add before it
    // had already pushed the sheet, which is why an empty sheet here means no new value.
    tracker.Set(0.52f);
    EXPECT_FALSE(m_Batcher.GetPropertySheet().HasValues());
    m_Batcher.Add(BatchEntry{1, 0});
    EXPECT_EQ(PushCount(), 1);
    EXPECT_TRUE(g_TrackerDraws.empty());

    // Another sign: the two pending nodes are drawn before the new value.
    tracker.Set(-0.52f);
    EXPECT_EQ(g_TrackerDraws, (std::vector<std::string>{"batch 2"}));
    EXPECT_TRUE(m_Batcher.GetPropertySheet().HasValues());
    m_Batcher.Add(BatchEntry{2, 0});
    EXPECT_EQ(PushCount(), 2);
    // Negative fades compare by value.
    tracker.Set(-0.5201f);
    m_Batcher.Add(BatchEntry{3, 0});
    EXPECT_EQ(PushCount(), 3);
    m_Batcher.Flush();
}

TEST_F(ShaderStateTrackersTest, ProbeVolumesAndTheDisabledDefault)
{
    ProbeVolumeRecord volumes[2];
    volumes[0] = GetDefaultProbeVolumeRecord();
    volumes[0].center = Vector3f(1, 2, 3);
    volumes[0].extents = Vector3f(0.5f, 1, 2);
    volumes[0].texelValue = 0.25f;
    volumes[0].perPixel = 0;
    volumes[1] = volumes[0];
    // Zero extents give a size of 0 on each axis, whose inverse would be a division by zero.
    volumes[1].extents = Vector3f(0, 0, 0);

    ProbeVolumeTracker tracker;
    tracker.Reset(m_Batcher);
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeSizeInv), 1, 1, 1, 0, "reset");
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeParams), 0, 1, 1, 0, "reset params");

    tracker.SetVolume(volumes, 2, 0);
    // The minimum is centre less extents, (1 - 0.5, 2 - 1, 3 - 2). The size is twice the extents,
    // (1, 2, 4), so its inverse is (1, 0.5, 0.25). Params x is 1 while a volume is in use.
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeMin), 0.5f, 1, 1, 0, "min");
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeSizeInv), 1, 0.5f, 0.25f, 0, "size inverse");
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeParams), 1, 0, 0.25f, 0, "params");
    // Pushes the sheet, so that the check after the repeated SetVolume sees only what that call
    // wrote.
    m_Batcher.Add(BatchEntry{0, 0});
    m_Device.ClearLog();
    // The same volume again writes nothing.
    tracker.SetVolume(volumes, 2, 0);
    EXPECT_FALSE(m_Batcher.GetPropertySheet().HasValues());

    // None after one: the default, disabled.
    tracker.SetVolume(volumes, 2, kNoProbeVolume);
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeSizeInv), 1, 1, 1, 0, "none");
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeParams), 0, 1, 1, 0, "none params");
    // A zero-size volume.
    tracker.SetVolume(volumes, 2, 1);
    // The inverse falls back to 1 on each axis, as in the default, but params x stays 1 because
    // the volume is still in use.
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeSizeInv), 1, 1, 1, 0, "zero size");
    ExpectVector(DeviceVector(kBuiltinVectorProbeVolumeParams), 1, 0, 0.25f, 0, "zero size params");
    m_Batcher.Flush();
}

TEST_F(ShaderStateTrackersTest, ReflectionProbesSHAndOcclusion)
{
    ReflectionProbeBlendRecord record{};
    record.probe0.boundsCenter[0] = 1;
    record.probe0.boundsExtent[0] = 2;
    record.probe0.texture = 5;
    record.probe1.boundsCenter[1] = -1;
    record.probe1.boundsExtent[1] = 3;
    record.probe1.boxProjection = 1;
    const float hdr[4] = {2, 2.2f, 0, 1};
    std::memcpy(record.probe0.textureDecodeValues, hdr, sizeof(hdr));
    record.blendFactor = 0.75f;
    ReflectionProbeTracker reflections;
    // Starting from an empty record makes the record below a change, so Apply has to write it.
    reflections.Reset(m_Batcher, ReflectionProbeBlendRecord{});
    reflections.Apply(record);
    ExpectVector(DeviceVector(kBuiltinVectorSpecCube0HDR), 2, 2.2f, 0, 1, "hdr");
    // Probe 0 spans 1 ± 2 on x, so its box runs from -1 to 3, and the w of its minimum carries the
    // blend factor. Probe 1 spans -1 ± 3 on y, so its minimum is -4.
    ExpectVector(DeviceVector(kBuiltinVectorSpecCube0HDR + 1), 3, 0, 0, 1, "box max 0");
    ExpectVector(DeviceVector(kBuiltinVectorSpecCube0HDR + 2), -1, 0, 0, 0.75f, "box min 0");
    ExpectVector(DeviceVector(kBuiltinVectorSpecCube1HDR + 2), 0, -4, 0, 1, "box min 1");
    ExpectVector(DeviceVector(kBuiltinVectorSpecCube1HDR + 3), 0, 0, 0, 1, "probe position 1");
    EXPECT_EQ(m_Device.GetBuiltinParamValues().textures[kBuiltinTextureSpecCube0].words[0], 5);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().textures[kBuiltinTextureSpecCube0].words[1], int32_t(kTexDimCUBE));

    SphericalHarmonicsL2 sh;
    sh.SetZero();
    // Each coefficient is ten times its channel plus its index, so a swapped channel or index
    // shows in the result. Green holds 10 to 18.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh.GetCoefficient(c, k) = float(c * 10 + k);
    SHTracker shTracker;
    shTracker.Reset(m_Batcher, SphericalHarmonicsL2{});
    shTracker.Apply(sh);
    // Green: (c3, c1, c2, c0 - c6) and (c4, c5, 3 c6, c7); SHC the c8s.
    ExpectVector(DeviceVector(kBuiltinVectorSHAr + 1), 13, 11, 12, 10 - 16, "SHAg");
    ExpectVector(DeviceVector(kBuiltinVectorSHAr + 4), 14, 15, 48, 17, "SHBg");
    ExpectVector(DeviceVector(kBuiltinVectorSHAr + 6), 8, 18, 28, 1, "SHC");

    ProbeOcclusionTracker occlusion;
    occlusion.Reset(m_Batcher);
    // Pushes what the reflection and SH trackers left in the sheet, so that HasValues below speaks
    // for the occlusion tracker alone.
    m_Batcher.Add(BatchEntry{0, 0});
    // A difference of 1e-6 from the reset value counts as no change while 1e-4 does, so the
    // comparison has a tolerance between the two.
    occlusion.Apply(Vector4f(0, 0, 0, 1e-6f));
    EXPECT_FALSE(m_Batcher.GetPropertySheet().HasValues());
    occlusion.Apply(Vector4f(0, 0, 0, 1e-4f));
    EXPECT_TRUE(m_Batcher.GetPropertySheet().HasValues());
    ExpectVector(DeviceVector(kBuiltinVectorProbesOcclusion), 0, 0, 0, 1e-4f, "occlusion");
    m_Batcher.Flush();
}
