// Command buffers executed on the recording device: the device calls each
// kind makes, target resolution and its warnings, temporaries across events,
// the messages logged once, bad records, and the state put back afterwards.
#include "Runtime/Graphics/CommandBufferExecute.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderCommandRecords.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Passes in the order they were applied, by both recording functions below. It outlives a single
// test, so the fixture clears it on construction.
std::vector<int> g_CommandAppliedPasses;
// Plug-in callbacks in the order they ran, as event number and data pointer. The pointer is null
// for the callback kind that takes no data.
std::vector<std::pair<int, void*>> g_CommandPluginCalls;

// Replaces the material pass application. It notes the pass and returns a channel mask that is not
// -1, so the draw goes on to the device instead of being skipped. The programs array is left as it
// came.
int RecordCommandPassApply(const SharedMaterialData&, GlobalShaderState&, Shader*, ShaderLab::Pass*, int passIndex,
                           const ShaderPropertySheet*, ShaderLab::SubProgram**)
{
    g_CommandAppliedPasses.push_back(passIndex);
    return 0x11;
}
// Replaces the pass application of blits. Adding 100 keeps blit passes apart from draw passes in
// the shared list: blit pass 0 is noted as 100, draw pass 0 as 0.
int RecordCommandBlitPass(Material&, int pass, ShaderPassContext&)
{
    g_CommandAppliedPasses.push_back(100 + pass);
    return 0x11;
}
void RecordCommandPluginEvent(int eventID)
{
    g_CommandPluginCalls.push_back({eventID, nullptr});
}
void RecordCommandPluginEventAndData(int eventID, void* data)
{
    g_CommandPluginCalls.push_back({eventID, data});
}

// Sub-mesh indices that reached the renderer callback, in order. The fixture does not clear this
// one, so a test that reads it has to clear it first.
std::vector<int> g_CommandRendererDraws;
// Draw callback of the test renderer's nodes. It notes the index after the executor has mapped it
// into the node's range, which is what the clamping test compares.
void RecordCommandRendererDraw(GfxDevice&, const RenderNode&, int subMeshIndex)
{
    g_CommandRendererDraws.push_back(subMeshIndex);
}

// A renderer whose nodes draw through a recording callback, over sub-meshes
// 2 to 4 of its mesh (or none: count 0).
class CommandTestRenderer : public Renderer
{
public:
    CommandTestRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}
    uint32_t FillRenderNode(RenderNodeRequest& request) override
    {
        // The base class has to run first: it picks the node and returns its index, and the lines
        // below then overwrite some of that node's fields.
        const uint32_t index = Renderer::FillRenderNode(request);
        RenderNode& node = request.nodes[index];
        node.drawCallback = &RecordCommandRendererDraw;
        // With the default count of 3 the range is sub-meshes 2, 3 and 4. Starting at 2 rather
        // than 0 shows whether the first index is added. A count of 0 means no range, and the
        // start is then 0 as well.
        node.staticBatchFirstSubMesh = m_SubMeshCount != 0 ? 2 : 0;
        node.staticBatchSubMeshCount = m_SubMeshCount;
        return index;
    }
    // Read each time a node is filled, so a test can change it between two executions and the next
    // node sees the new value.
    uint16_t m_SubMeshCount = 3;
};

// Puts a recording device, a private render buffer pool and the recording pass functions in place
// for each test and takes them out again. Test bodies record into m_Buffer, execute it, then look
// at the device log, the pass lists and the captured messages.
class CommandBufferExecuteTest : public ::testing::Test
{
protected:
    CommandBufferExecuteTest()
    {
        StartEngineClassesForTests();
        // The whole structure is copied, so the destructor also undoes capability changes made
        // inside a single test, such as the compute bit.
        m_SavedCaps = GetGraphicsCaps();
        std::fill(std::begin(GetGraphicsCaps().supportsRenderTextureFormat),
                  std::end(GetGraphicsCaps().supportsRenderTextureFormat), true);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        SetGfxDevice(&m_Device);
        InstallCommandBufferExecution();
        SetCommandBufferPassApplyFunc(&RecordCommandPassApply);
        SetBlitPassApplyFunc(&RecordCommandBlitPass);
        // Remembered before the test's own pool replaces it. Taken counts then cover only textures
        // that these tests request.
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        // Messages logged once are remembered by their text across tests. Without this, a warning
        // already given by an earlier test would be missing here and its count would be 0.
        ClearLogStringOnceMessages();
        g_CommandAppliedPasses.clear();
        g_CommandPluginCalls.clear();
        // The name "cmd" is part of the messages the tests expect, so the two must change
        // together.
        m_Buffer = CreateRenderingCommandBuffer(kMemDefault, "cmd");
    }
    ~CommandBufferExecuteTest() override
    {
        // Temporaries go back while m_Pool is still the installed manager. The buffer itself is
        // released next, and only then is the pool emptied and replaced.
        m_Buffer->ReleaseTemporaries();
        m_Buffer->Release();
        // Makes no render texture active before the pool and the test's textures are destroyed, so
        // the active target cannot point at a dead texture.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        SetCommandBufferPassApplyFunc(nullptr);
        SetBlitPassApplyFunc(nullptr);
        // Newest first: MakeMaterial adds the shader before the material that uses it, so the
        // material is destroyed before its shader. The device is still installed during this loop.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A shader whose runtime form has passCount passes (applied through the
    // recording seam above).
    Material* MakeMaterial(int passCount)
    {
        SerializedSubShader sub;
        for (int i = 0; i < passCount; ++i)
        {
            SerializedPass pass;
            pass.m_Type = kPassTypeNormal;
            pass.m_State.zClip.val = 1.0f;
            pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
            // The mask names the vertex and fragment slots, and each of these slots gets exactly
            // one sub-program below. The mask and the filled slots have to agree.
            pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
            pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
            pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
            sub.m_Passes.push_back(pass);
        }
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        // Handed to the fixture right after creation, so it is destroyed even if a later step of
        // the test fails.
        m_Objects.push_back(shader);
        shader->GetParsedForm()->m_Name = "Test/CommandPasses";
        shader->GetParsedForm()->m_SubShaders.push_back(sub);
        shader->SetShaderIsBaked(true);
        // The runtime passes are built from the parsed form, so this has to follow the lines that
        // fill it. It is EXPECT and not ASSERT because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(shader->EnsureRuntimeForm());
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return material;
    }
    // Only the size is set here; the fixture destroys the texture with its other objects.
    RenderTexture* MakeTexture(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        m_Objects.push_back(texture);
        return texture;
    }
    // Runs m_Buffer without a node queue. The log is cleared first, so Count sees the calls of the
    // latest run only. Tests that need nodes call m_Buffer->Execute themselves with a queue. Flags
    // 0 puts the device state back after the run, bit 0 leaves it as the commands set it.
    void Execute(uint32_t flags = 0)
    {
        m_Device.ClearLog();
        m_Buffer->Execute(m_Context, nullptr, flags, nullptr);
    }
    // Counts log lines that begin with prefix. Ending a prefix with the opening bracket keeps
    // longer names out: "DispatchComputeProgram(" does not match a line of
    // DispatchComputeProgramIndirect.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                ++count;
        return count;
    }
    // Writes one record by hand, so that kinds and payloads the recording methods would not
    // produce can be tested. The layout is zero padding to 4, the kind, zero padding to the
    // payload's alignment, then the payload. Example: with 5 bytes in the stream and alignment 8,
    // the kind goes to offset 8 and the payload to offset 16.
    void AppendKind(int32_t kind, const void* payload, size_t size, size_t alignment = 4)
    {
        const size_t start = RenderCommandRecords::AlignUp(m_Buffer->GetCommandSize(), 4);
        // Alignment counts from the start of the stream and not of this vector, so the padding is
        // worked out from the current command size.
        std::vector<uint8_t> bytes(start - m_Buffer->GetCommandSize(), 0);
        bytes.resize(bytes.size() + 4);
        // The kind goes into the last four bytes added. They may not be aligned within the vector,
        // which memcpy does not mind.
        std::memcpy(bytes.data() + bytes.size() - 4, &kind, 4);
        const size_t payloadStart = RenderCommandRecords::AlignUp(start + 4, alignment);
        bytes.resize(bytes.size() + (payloadStart - start - 4), 0);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(payload), static_cast<const uint8_t*>(payload) + size);
        m_Buffer->AppendRawBytes(bytes.data(), bytes.size());
    }

    // Members are constructed in the order written and destroyed in reverse. The recording device
    // wraps this one, so it has to be declared after it.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    GraphicsCaps m_SavedCaps;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
    // Objects the destructor destroys, in order of creation. An object added here must not be
    // destroyed by the test as well.
    std::vector<Object*> m_Objects;
};

TEST_F(CommandBufferExecuteTest, AnEmptyStreamMakesNoDeviceCallAndIsNotSetUp)
{
    // Gives the lists sizes without recording any command, so only the empty stream can be the
    // reason for doing nothing.
    m_Buffer->SetListSizesForTesting(2, 2, 2, 0, 1);
    Execute();
    EXPECT_TRUE(m_Device.GetLog().empty()) << m_Device.GetLogText();
    // Starts after the run, so the single message counted below comes from the lookup and not from
    // Execute.
    LogCapture log;
    EXPECT_EQ(m_Buffer->FindTempRTPair(3), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(CommandBufferExecuteTest, EachKindMakesItsDeviceCalls)
{
    int userData = 0;
    struct KindCase
    {
        const char* name;
        // The lambdas capture nothing, which lets them convert to plain function pointers. What
        // they need, the material and the data address, comes in as parameters.
        void (*record)(RenderingCommandBuffer& buffer, Material* material, int* data);
        // Prefixes of expected log lines. A prefix listed twice has to appear exactly twice.
        std::vector<std::string> expected;
    };
    const KindCase cases[] = {
        {"viewport", [](RenderingCommandBuffer& b, Material*, int*) { b.SetViewport(1, 2, 30, 40); },
         {"SetViewport((1 2 30 40))"}},
        {"clear", [](RenderingCommandBuffer& b, Material*, int*) { b.ClearRenderTarget(7, ColorRGBAf(1, 0, 0, 1), 1, 0); },
         {"Clear(7"}},
        {"depth bias", [](RenderingCommandBuffer& b, Material*, int*) { b.SetGlobalDepthBias(0.5f, 2.0f); },
         {"SetGlobalDepthBias(0.5, 2)"}},
        {"projection alone",
         [](RenderingCommandBuffer& b, Material*, int*) {
             // The changed first element makes the matrix recognisable in the log, where its line
             // has to begin with "[2". The view is passed as null, so only the projection is set.
             Matrix4x4f projection = Matrix4x4f::identity;
             projection.m_Data[0] = 2.0f;
             b.SetViewProjectionMatrices(&projection, nullptr);
         },
         {"SetProjectionMatrix([2", "UpdateViewProjectionMatrix"}},
        {"random-write clear", [](RenderingCommandBuffer& b, Material*, int*) { b.ClearRandomWriteTargets(); },
         {"ClearRandomWriteTargets"}},
        {"plug-in event", [](RenderingCommandBuffer& b, Material*, int*) { b.IssuePluginEvent(&RecordCommandPluginEvent, 5); },
         {"RunPluginCallback("}},
        {"plug-in event with data",
         [](RenderingCommandBuffer& b, Material*, int* data) {
             b.IssuePluginEventAndData(&RecordCommandPluginEventAndData, 6, data);
         },
         {"InvokeRenderCallback("}},
        {"plug-in custom blit",
         [](RenderingCommandBuffer& b, Material*, int*) {
             b.IssuePluginCustomBlit(&RecordCommandPluginEventAndData, 3, PluginTextureIdentifier(),
                                     PluginTextureIdentifier(), 11, 12);
         },
         {"InvokePluginCustomBlit("}},
        {"plug-in texture update",
         [](RenderingCommandBuffer& b, Material*, int*) {
             b.IssuePluginCustomTextureUpdate(&RecordCommandPluginEventAndData, 21, 22);
         },
         {"UpdateTextureByPlugin("}},
        {"procedural over two passes",
         [](RenderingCommandBuffer& b, Material* m, int*) {
             // Pass -1 asks for all passes. The material made below has two, hence one world
             // matrix and two draws in the expected list.
             b.DrawProcedural(Matrix4x4f::identity, m->GetInstanceID(), -1, 0, 3, 1, nullptr);
         },
         {"SetWorldMatrixAndType(", "DrawProceduralInstanced(", "DrawProceduralInstanced("}},
    };
    Material* material = MakeMaterial(2);
    for (const KindCase& c : cases)
    {
        // Drops the records of the previous case, so the counts belong to one kind alone.
        m_Buffer->Clear();
        c.record(*m_Buffer, material, &userData);
        // Bit 0 is set so that calls putting the state back do not mix with the calls being
        // counted.
        Execute(1);
        for (const std::string& prefix : c.expected)
            EXPECT_EQ(Count(prefix), int(std::count(c.expected.begin(), c.expected.end(), prefix)))
                << c.name << ": " << prefix << "\n"
                << m_Device.GetLogText();
    }
    // The list is not cleared between cases. It therefore shows that the procedural draw applied
    // passes 0 and 1 in order, and that the other cases applied none.
    EXPECT_EQ(g_CommandAppliedPasses, (std::vector<int>{0, 1}));
    // The custom blit reaches its callback as render event 6 with its
    // parameter block; the null device's texture update calls nothing.
    ASSERT_EQ(g_CommandPluginCalls.size(), 3u);
    // The entries follow the order of the cases, since a callback runs while its own case
    // executes.
    EXPECT_EQ(g_CommandPluginCalls[0].first, 5);
    EXPECT_EQ(g_CommandPluginCalls[1].first, 6);
    EXPECT_EQ(g_CommandPluginCalls[1].second, &userData);
    // This 6 is not the event number recorded in the case with data; the two entries differ only
    // by position. The 3 given to IssuePluginCustomBlit does not arrive as the event number.
    EXPECT_EQ(g_CommandPluginCalls[2].first, 6);
    EXPECT_NE(g_CommandPluginCalls[2].second, nullptr);

    // Reserved kinds 35 and 36 end a stream without effect.
    m_Buffer->Clear();
    const uint8_t reserved[8] = {};
    AppendKind(35, reserved, 8, 8);
    AppendKind(36, reserved, 8, 8);
    LogCapture log;
    Execute(1);
    // Unlike an unknown kind such as 40, a reserved kind gives no message.
    EXPECT_EQ(log.Count(), 0u);
    // Only the state the run saves is read.
    for (const std::string& line : m_Device.GetLog())
        EXPECT_EQ(line.compare(0, 3, "Get"), 0) << line;
}

TEST_F(CommandBufferExecuteTest, GlobalValuesAndKeywordsGoIntoThePassContext)
{
    // Recorded commands name properties by index, so the same numbers serve to look the values up
    // in the sheet after the run.
    const int32_t floatName = ShaderLab_Property("_CmdFloat").index;
    const int32_t arrayName = ShaderLab_Property("_CmdArray").index;
    const float values[3] = {4, 5, 6};
    m_Buffer->SetGlobalFloat(floatName, 0.25f);
    m_Buffer->SetGlobalFloatArray(arrayName, values, 3);
    m_Buffer->SetShaderKeyword(200, true);
    m_Buffer->SetShaderKeyword(3, false);
    // This acts on the context at once, while the two keyword records above act only when the
    // buffer executes. Keyword 3 is therefore on before the run, and its disable record has
    // something to change.
    m_Context.keywords.Enable(3);
    // A built-in vector goes into the device's table.
    m_Buffer->SetGlobalVector(int32_t(0x40000000u + 2), Vector4f(1, 2, 3, 4));
    // The recording wrapper takes its built-in table from the device it
    // wraps after every call: this run goes to the null device itself.
    SetGfxDevice(&m_Inner);
    m_Buffer->Execute(m_Context, nullptr, 0, nullptr);
    // The recording device has to be the installed one again before the rest of the test and the
    // clean-up.
    SetGfxDevice(&m_Device);
    ShaderPropertySheet& sheet = m_Context.GetProperties();
    const int floatIndex = sheet.FindPropertyIndex(floatName, kShaderPropFloat);
    ASSERT_GE(floatIndex, 0);
    EXPECT_EQ(sheet.GetFloatAt(floatIndex), 0.25f);
    const int arrayIndex = sheet.FindPropertyIndex(arrayName, kShaderPropFloat);
    ASSERT_GE(arrayIndex, 0);
    // An array is stored under the same property type as a single float; the element count of 3 is
    // what tells them apart.
    EXPECT_EQ(sheet.GetElementCount(arrayIndex), 3);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(200));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(3));
    // The 2 added to the built-in name is the slot in the table, and z is the third component of
    // (1, 2, 3, 4).
    EXPECT_EQ(m_Inner.GetBuiltinParamValues().vectors[2].z, 3.0f);
}

TEST_F(CommandBufferExecuteTest, AnUnknownKindIsLoggedOnceAndTheStateIsStillRestored)
{
    // Known values that differ from the recorded ones, so a restored state can be told from one
    // left by the commands.
    m_Device.SetGlobalDepthBias(0.0f, 0.0f);
    m_Device.SetViewport(RectInt{0, 0, 64, 64});
    m_Buffer->SetGlobalDepthBias(3.0f, 4.0f);
    m_Buffer->SetViewport(1, 1, 8, 8);
    // The last good record before the unknown one. Its kind, 19, is the "previous command" in the
    // expected message.
    m_Buffer->ClearRenderTarget(2, ColorRGBAf(0, 0, 0, 0), 1, 0);
    const int32_t unknown = 40;
    // Only the four bytes of the kind are appended, with no payload. The size of an unknown record
    // cannot be known, so the run has to stop there.
    m_Buffer->AppendRawBytes(&unknown, 4);
    // A marker behind the unknown record: a 9 in the log would mean that the run went on past it.
    m_Buffer->SetGlobalDepthBias(9.0f, 9.0f);
    LogCapture log;
    Execute();
    // The second run meets the same record again, yet the message is counted once over both. The
    // device log was cleared in between, so the check for the 9 covers this run.
    Execute();
    EXPECT_EQ(log.Count(LogType_Error, "Unknown RenderingCommandBuffer command: 40 (previous command: 19) in cmd"), 1u);
    EXPECT_EQ(Count("SetGlobalDepthBias(9"), 0);
    // Starts at 1 so that the 0 expected below has to come from the device.
    float bias = 1;
    float slope = 1;
    m_Device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    // The viewport the commands moved comes back too.
    const RectInt viewport = m_Device.GetViewport();
    EXPECT_EQ(viewport.width, 64);
    EXPECT_EQ(viewport.x, 0);
}

TEST_F(CommandBufferExecuteTest, FlagBitZeroLeavesTheStateAsTheCommandsSetIt)
{
    m_Device.SetGlobalDepthBias(0.0f, 0.0f);
    m_Device.SetViewport(RectInt{0, 0, 64, 64});
    Matrix4x4f view = Matrix4x4f::identity;
    // Element 12 is 0 in the identity matrix, so 5 marks the recorded view matrix in the checks
    // below.
    view.m_Data[12] = 5.0f;
    m_Buffer->SetGlobalDepthBias(3.0f, 4.0f);
    m_Buffer->SetViewport(1, 1, 8, 8);
    m_Buffer->SetViewProjectionMatrices(nullptr, &view);
    Execute(1);
    float bias = 0;
    float slope = 0;
    m_Device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 3.0f);
    EXPECT_EQ(m_Device.GetViewport().width, 8);
    EXPECT_EQ(m_Device.GetViewMatrix().m_Data[12], 5.0f);

    // Undoes what the first run left behind. The same stream is then executed again, since a run
    // does not use up its records, and only the flag differs.
    m_Device.SetGlobalDepthBias(0.0f, 0.0f);
    m_Device.SetViewport(RectInt{0, 0, 64, 64});
    m_Device.SetViewMatrix(Matrix4x4f::identity);
    Execute(0);
    m_Device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(m_Device.GetViewport().width, 64);
    EXPECT_EQ(m_Device.GetViewMatrix().m_Data[12], 0.0f);
    // The bit is set only during a run, so it has to be clear again afterwards.
    EXPECT_EQ(m_Context.stateWord & kPassContextInsideCommandBuffer, 0u);
}

TEST_F(CommandBufferExecuteTest, BadRecordsEndTheRunThroughTheUnknownKindMessage)
{
    namespace RCR = RenderCommandRecords;
    struct BadCase
    {
        const char* name;
        int32_t kind;
        std::vector<uint8_t> payload;
        const char* message;
    };
    // Copies a record into bytes exactly as it lies in memory, padding included. This suits only
    // plain structures that can be copied with memcpy.
    auto bytesOf = [](const auto& record) {
        std::vector<uint8_t> bytes(sizeof(record));
        std::memcpy(bytes.data(), &record, sizeof(record));
        return bytes;
    };
    // The empty braces zero the whole record, so the count set next is the only value out of
    // range.
    RCR::SetRenderTargetMulti nine{};
    nine.colorCount = 9;
    RCR::SetShaderKeyword keyword{};
    keyword.keyword = 300;
    keyword.enable = 1;
    RCR::DrawRenderer negative{0, -1, 0, 0};
    // The lists are given one entry each in the loop below, so index 5 points past the end.
    RCR::SetRenderTarget pastList{};
    pastList.target.resourceIndex = 5;
    // As floats this count would need 8,589,934,588 bytes, more than 32 bits can hold, while
    // hardly anything follows the record in the stream.
    RCR::SetGlobalArray hugeArray{1, 0x7FFFFFFF};
    // A made-up address that no recording call has seen. It has to be refused before it is called,
    // as a call to it would crash the test.
    RCR::IssuePluginEvent stranger{reinterpret_cast<void*>(uintptr_t(0x1234)), 1, 0};
    // Each bad record is the first in its stream, so the previous command 40 in these messages
    // names no record that ran. The texts differ by kind, which matters because each text is
    // logged only once in this test.
    const BadCase cases[] = {
        {"nine colour targets", kRenderCommandSetRenderTargetMulti, bytesOf(nine),
         "Unknown RenderingCommandBuffer command: 12 (previous command: 40) in cmd"},
        {"keyword 300", kRenderCommandSetShaderKeyword, bytesOf(keyword),
         "Unknown RenderingCommandBuffer command: 30 (previous command: 40) in cmd"},
        {"negative sub-mesh", kRenderCommandDrawRenderer, bytesOf(negative),
         "Unknown RenderingCommandBuffer command: 0 (previous command: 40) in cmd"},
        {"index past its list", kRenderCommandSetRenderTarget, bytesOf(pastList),
         "Unknown RenderingCommandBuffer command: 11 (previous command: 40) in cmd"},
        {"array past the stream", kRenderCommandSetGlobalFloatArray, bytesOf(hugeArray),
         "Unknown RenderingCommandBuffer command: 27 (previous command: 40) in cmd"},
        {"callback never recorded", kRenderCommandIssuePluginEvent, bytesOf(stranger),
         "Unknown RenderingCommandBuffer command: 34 (previous command: 40) in cmd"},
        {"truncated payload", kRenderCommandBlit, std::vector<uint8_t>(10, 0),
         "Unknown RenderingCommandBuffer command: 18 (previous command: 40) in cmd"},
    };
    for (const BadCase& c : cases)
    {
        // Each case relies on starting from an empty stream here. A record left by the previous
        // case would end the run first, and the message would name the wrong kind.
        m_Buffer->SetListSizesForTesting(1, 1, 1, 0, 1);
        // The plug-in record holds a pointer and needs alignment 8, the others 4. With the wrong
        // value the payload would be read from the wrong offset.
        AppendKind(c.kind, c.payload.data(), c.payload.size(),
                   c.kind == kRenderCommandIssuePluginEvent ? 8 : 4);
        // A valid record behind the bad one; a 7 in the log would mean that the run did not stop.
        m_Buffer->SetGlobalDepthBias(7.0f, 7.0f);
        LogCapture log;
        Execute(1);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.name;
        EXPECT_EQ(Count("SetGlobalDepthBias(7"), 0) << c.name;
    }
}

TEST_F(CommandBufferExecuteTest, TemporariesAreSharedAcrossEventsAndReturnedAtTheEnd)
{
    const int32_t tempName = ShaderLab_Property("_CmdTemp").index;
    RenderTextureDescriptor descriptor;
    descriptor.width = 16;
    descriptor.height = 8;
    descriptor.depthFormat = 0;
    descriptor.colorFormat = kRTFormatARGB32;
    RenderingCommandBuffer* second = CreateRenderingCommandBuffer(kMemDefault, "second");
    m_Buffer->GetTemporaryRT(tempName, descriptor, 0, false);
    m_Buffer->SetRenderTarget(CommandBufferTarget::Temporary(tempName), 0, -1, 0);
    // This buffer uses the name but never requests the texture. Temporaries belong to the buffer
    // that took them, so the name cannot be resolved here.
    second->SetRenderTarget(CommandBufferTarget::Temporary(tempName), 0, -1, 0);

    CommandBufferEventLists lists(CommandBufferEventLists::kCameraEventCount);
    lists.AddCommandBuffer(0, m_Buffer);
    lists.AddCommandBuffer(1, m_Buffer, 2);
    lists.AddCommandBuffer(1, second);
    LogCapture log;
    // The mask with all bits set lets every attached buffer of event 0 run. The temporary stays
    // with its buffer when the event is over, so the pool still counts one as taken.
    lists.ExecuteAtEvent(0, ~0u, m_Context, nullptr);
    ASSERT_EQ(m_Buffer->GetTempRTs().size(), 1u);
    RenderTexture* temporary = m_Buffer->GetTempRTs()[0].texture;
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(m_Pool.GetTakenCount(), 1u);
    ShaderTextureValue value;
    // Taking a temporary also binds it as a global texture under its name.
    EXPECT_TRUE(m_Context.GetProperties().FindTexture(tempName, value));

    // Mask 1 skips the buffer attached with mask 2; the second buffer has no
    // such temporary of its own and warns.
    lists.ExecuteAtEvent(1, 1u, m_Context, nullptr);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "CommandBuffer: temporary render texture _CmdTemp not found while executing second "
                        "(SetRenderTarget)"),
              1u);
    EXPECT_EQ(m_Buffer->GetTempRTs().size(), 1u);

    // Ends the life of the temporaries for all attached buffers, which a run by itself does not
    // do.
    lists.ReleaseTemporaries();
    EXPECT_TRUE(m_Buffer->GetTempRTs().empty());
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
    second->Release();

    // A release record takes one back at once; one never taken does nothing.
    m_Buffer->Clear();
    // The buffer takes and gives back the same name within one stream, so nothing is left over
    // even without a call to ReleaseTemporaries.
    m_Buffer->GetTemporaryRT(tempName, descriptor, 0, false);
    m_Buffer->ReleaseTemporaryRT(tempName);
    m_Buffer->ReleaseTemporaryRT(ShaderLab_Property("_CmdNever").index);
    // Drops the warning counted earlier, so the zero below speaks for this run alone.
    log.Clear();
    Execute();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(m_Buffer->GetTempRTs().empty());
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);

    // A buffer destroyed while it holds a temporary gives it back.
    RenderingCommandBuffer* holder = CreateRenderingCommandBuffer(kMemDefault, "holder");
    holder->GetTemporaryRT(tempName, descriptor, 0, false);
    holder->Execute(m_Context, nullptr, 0, nullptr);
    EXPECT_EQ(m_Pool.GetTakenCount(), 1u);
    // Drops the last reference, which destroys the buffer. The pool has to be installed still,
    // since the texture goes back to it.
    holder->Release();
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
}

TEST_F(CommandBufferExecuteTest, UnresolvedTargetsWarnWithTheirUsageAndDoNothing)
{
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    Material* material = MakeMaterial(1);
    // A target that does exist, so the missing source is the only reason for the blit to be
    // skipped.
    RenderTexture* target = MakeTexture(8, 8);
    const int32_t missing = ShaderLab_Property("_CmdMissing").index;
    m_Buffer->SetRenderTarget(CommandBufferTarget::Builtin(kBuiltinRTDepth), 0, -1, 0);
    // The camera target without a texture is the back buffer.
    m_Buffer->SetRenderTarget(CommandBufferTarget::Builtin(kBuiltinRTCameraTarget), 0, -1, 0);
    m_Buffer->Blit(CommandBufferTarget::Temporary(missing), CommandBufferTarget::Listed(target->GetInstanceID()),
                   material->GetInstanceID(), 0, scale, offset);
    m_Buffer->SetGlobalTexture(ShaderLab_Property("_CmdTex").index, CommandBufferTarget::Temporary(missing));
    LogCapture log;
    Execute();
    EXPECT_EQ(log.Count(LogType_Warning,
                        "CommandBuffer: built-in render texture type 3 not found while executing cmd (SetRenderTarget)"),
              1u);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "CommandBuffer: temporary render texture _CmdMissing not found while executing cmd (Blit source)"),
              1u);
    EXPECT_EQ(log.Count(LogType_Warning, "CommandBuffer: temporary render texture _CmdMissing not found while "
                                         "executing cmd (SetGlobalTexture)"),
              1u);
    // The failed source skips the blit: no pass applied, no quad drawn.
    EXPECT_TRUE(g_CommandAppliedPasses.empty());
    EXPECT_EQ(Count("ImmediateEnd"), 0);
    // The camera target does reach the device. Only a lower bound is checked, since putting the
    // state back may bind targets too.
    EXPECT_GE(Count("SetRenderTargets"), 1) << m_Device.GetLogText();

    // Once: a second run logs nothing new.
    log.Clear();
    Execute();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CommandBufferExecuteTest, ComputeBufferKindsReachTheDevice)
{
    // The fixture's destructor puts the saved capabilities back, so the bit does not reach other
    // tests.
    GetGraphicsCaps().shaderCaps |= 0x4000u; // compute support
    ComputeBuffer counter(kMemDefault, 4, 4, kComputeBufferCounter);
    ComputeBuffer args(kMemDefault, 4, 4, kComputeBufferIndirectArgs);
    // The last argument says whether the counter keeps its value. False here resets it and true on
    // the next line does not, hence the single SetComputeBufferCounterValue expected below.
    m_Buffer->SetRandomWriteTargetBuffer(1, &counter, false);
    m_Buffer->SetRandomWriteTargetBuffer(2, &counter, true);
    // Copies to byte offset 4, inside the 16 bytes (4 times 4) of the argument buffer.
    m_Buffer->CopyCounterValue(&counter, &args, 4);
    Execute();
    EXPECT_EQ(Count("SetComputeBufferCounterValue("), 1) << m_Device.GetLogText();
    EXPECT_EQ(Count("SetRandomWriteTargetBuffer(1"), 1) << m_Device.GetLogText();
    EXPECT_EQ(Count("SetRandomWriteTargetBuffer(2"), 1);
    EXPECT_EQ(Count("CopyComputeBufferCount("), 1) << m_Device.GetLogText();

    // A compute shader of one kernel with a program (the null device's
    // stand-in pointer) and one buffer parameter: the records reach its
    // operations, and through them the device.
    ComputeShader* shader = new ComputeShader(kMemShader, kCreateObjectDefault);
    // The records carry the shader's instance ID, so it has to be registered or the run could not
    // find it.
    Object::AllocateInstanceIDAndRegister(shader);
    ComputeShaderPlatformVariant variant;
    variant.renderer = kGfxRendererNull;
    variant.level = 0;
    ComputeShaderKernel kernel;
    ComputeShaderResource input;
    input.name = 105;
    kernel.inBuffers = {input};
    variant.kernels = {kernel};
    shader->GetVariants().push_back(variant);
    shader->SetKernelCount(1);
    // The bindings have to exist before one can be filled, so this comes after SetKernelCount.
    shader->GetKernelBindings(0).program = reinterpret_cast<ComputeProgram*>(uintptr_t(0x100));
    m_Buffer->Clear();
    m_Buffer->SetComputeBufferParam(shader->GetInstanceID(), 0, 105, args.GetBufferHandle());
    m_Buffer->DispatchCompute(shader->GetInstanceID(), 0, 4, 2, 1);
    m_Buffer->DispatchComputeIndirect(shader->GetInstanceID(), 0, 55, 12);
    // A kernel the shader does not have is refused by the shader.
    m_Buffer->DispatchCompute(shader->GetInstanceID(), 3, 1, 1, 1);
    Execute();
    EXPECT_EQ(Count("DispatchComputeProgram(ptr, 4, 2, 1)"), 1) << m_Device.GetLogText();
    EXPECT_EQ(Count("DispatchComputeProgramIndirect(ptr, 55, 12)"), 1) << m_Device.GetLogText();
    // The prefix leaves out the indirect call, so the one match is the dispatch of kernel 0, and
    // the refused kernel 3 added nothing.
    EXPECT_EQ(Count("DispatchComputeProgram("), 1);
    // This shader was not added to m_Objects, so the test destroys it itself.
    DestroySingleObject(shader);
}

TEST_F(CommandBufferExecuteTest, MeshDrawsGetANodeOfTheQueueAndDrawTheirSubMeshPerPass)
{
    // A mesh of two quads, one per sub-mesh: sub-mesh 1 starts at index 6
    // (byte 12).
    const uint32_t channels = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(mesh);
    // Four vertices for each of the two quads.
    ASSERT_TRUE(mesh->ResizeVertices(8, channels, 0));
    mesh->SetSubMeshCount(2);
    for (uint16_t sub = 0; sub < 2; ++sub)
    {
        // First vertex of the quad: 0 for sub-mesh 0 and 4 for sub-mesh 1, whose indices become 4,
        // 5, 6, 6, 5, 7. At two bytes per index, six indices put the second sub-mesh at byte 12.
        const uint16_t b = uint16_t(4 * sub);
        const uint16_t indices[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
        ASSERT_TRUE(mesh->SetIndices(sub, indices, 6, kPrimitiveTriangles));
    }
    mesh->SetChangedAndNotify(channels, true);
    Material* material = MakeMaterial(2);
    Matrix4x4f matrix = Matrix4x4f::identity;
    // A negative x scale alone mirrors the matrix, which the transform type check at the end
    // relies on.
    matrix.m_Data[0] = -1.0f;
    m_Buffer->DrawMesh(mesh->GetInstanceID(), matrix, material->GetInstanceID(), 1, -1, nullptr);
    // A missing mesh gets no node and draws nothing; nor does an instanced
    // draw with a material that does not enable instancing.
    m_Buffer->DrawMesh(InstanceID(987654), matrix, material->GetInstanceID(), 0, -1, nullptr);
    ShaderPropertySheet* instances = NewSharedObject<ShaderPropertySheet>(kMemDefault);
    m_Buffer->DrawMeshInstanced(mesh->GetInstanceID(), 0, material->GetInstanceID(), -1, instances);
    // The test gives up its reference right after recording, before the run; from here on the
    // sheet lives only by the reference the buffer holds.
    instances->Release();
    {
        RenderNodeQueue queue(kMemDefault);
        m_Device.ClearLog();
        LogCapture log;
        // Called directly because the Execute helper passes no queue, and mesh draws need one for
        // their nodes.
        m_Buffer->Execute(m_Context, &queue, 0, nullptr);
        // Each of the three draws takes an entry in the queue. The two that fail leave theirs
        // without mesh data.
        ASSERT_EQ(queue.size(), 3u);
        EXPECT_NE(queue[0].meshData, nullptr);
        EXPECT_EQ(queue[1].meshData, nullptr);
        EXPECT_EQ(queue[2].meshData, nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "CommandBuffer: material 'Test/CommandPasses' cannot be used with "
                                           "DrawMeshInstanced because it doesn't enable instancing."),
                  1u);
        EXPECT_EQ(g_CommandAppliedPasses, (std::vector<int>{0, 1}));
        EXPECT_EQ(Count("DrawBuffers("), 2) << m_Device.GetLogText();
        EXPECT_EQ(Count("DrawBuffers(buffer#"), 2);
        int firstIndexByte12 = 0;
        // Looks for draws starting at byte 12 with 6 indices, which is sub-mesh 1. Two are
        // expected, one for each pass of the material.
        for (const std::string& line : m_Device.GetLog())
            if (line.find("triangles first 12 indices 6") != std::string::npos)
                ++firstIndexByte12;
        EXPECT_EQ(firstIndexByte12, 2) << m_Device.GetLogText();
        // The mirrored matrix draws with the odd-negative transform type.
        EXPECT_EQ(Count("SetWorldMatrixAndType("), 1);
        for (const std::string& line : m_Device.GetLog())
        {
            // 22 is the length of the compared text, opening bracket included.
            if (line.compare(0, 22, "SetWorldMatrixAndType(") == 0)
            {
                EXPECT_NE(line.find(", 6)"), std::string::npos) << line;
            }
        }
    }
    m_Buffer->ReleaseTemporaries();
}

TEST_F(CommandBufferExecuteTest, RendererDrawsClampTheirSubMeshToTheNodesRange)
{
    // Made through the factory helper rather than Produce, so it has to be registered by hand
    // before DrawRenderer can name it by its ID.
    CommandTestRenderer* renderer = static_cast<CommandTestRenderer*>(
        ObjectFactoryHelper<CommandTestRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(renderer);
    GameObject* gameObject = static_cast<GameObject*>(
        Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
    // The game object owns the renderer from here on, so destroying the game object at the end
    // removes both.
    gameObject->AddComponentInternal(renderer);
    Material* material = MakeMaterial(2);
    g_CommandRendererDraws.clear();
    // Sub-mesh 1 of 3 is 2 + 1; 7 is past the end and draws the last, 2 + 2.
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), 1, 0);
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), 7, 1);
    {
        RenderNodeQueue queue(kMemDefault);
        m_Buffer->Execute(m_Context, &queue, 0, nullptr);
        EXPECT_EQ(queue.size(), 2u);
    }
    // Index 1 gives 2 + 1 = 3. Index 7 is first limited to the last of three, 2, and gives 2 + 2 =
    // 4.
    EXPECT_EQ(g_CommandRendererDraws, (std::vector<int>{3, 4}));
    EXPECT_EQ(g_CommandAppliedPasses, (std::vector<int>{0, 1}));

    // A node without sub-mesh range takes the index as given, once per pass.
    renderer->m_SubMeshCount = 0;
    g_CommandRendererDraws.clear();
    m_Buffer->Clear();
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), 7, -1);
    {
        RenderNodeQueue queue(kMemDefault);
        m_Buffer->Execute(m_Context, &queue, 0, nullptr);
    }
    // Pass -1 covers both passes of the material, so the unchanged index 7 is drawn twice.
    EXPECT_EQ(g_CommandRendererDraws, (std::vector<int>{7, 7}));
    m_Buffer->ReleaseTemporaries();
    DestroyObjectHighLevel(gameObject);
}
} // namespace
