/*
 * Exercises the device services, and the shared-data, upload, texture-map and renderer-pool code
 * around them, on null devices. Fakes and capturing devices append a line of text or a record per
 * call, and most order checks compare the whole list. The lists and the installed hooks are
 * process-wide, so tests reset the lists they use before relying on them and remove their hooks
 * when done. Tests that schedule jobs use a fixture that runs the job system for the length of one
 * test. Where a device wraps an inner one, the recording device's log shows which calls passed
 * through the wrapper.
 */
#include "Runtime/GfxDevice/GfxDeviceServices.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/SkinPoseRecord.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(GfxDeviceServices, TextureIdsStartAboveTenAndAreNeverReused)
{
    GfxDeviceNull device;
    const TextureID first = device.CreateTextureID();
    device.FreeTextureID(first);
    const TextureID second = device.CreateTextureID();
    // Ids up to 10 belong to no texture the counter made.
    EXPECT_GE(first.m_ID, 11u);
    // The freed id is not handed out again; the counter simply moves on by one. The exact
    // difference holds because nothing else makes ids between the two calls.
    EXPECT_EQ(second.m_ID, first.m_ID + 1);
}

TEST(GfxDeviceServices, RegisteringATextureTwiceKeepsTheSecondPointer)
{
    GfxDeviceNull device;
    // The texture map is separate from the device, so the test creates it before registering and
    // destroys it at the end.
    CreateTextureIdMap();
    const TextureID id = device.CreateTextureID();
    int a = 0, b = 0;
    device.RegisterNativeTexture(id, &a);
    device.RegisterNativeTexture(id, &b);
    EXPECT_EQ(FindNativeTexture(id), &b);
    // One unregister is enough although the id was registered twice: the second registration
    // replaced the entry and did not add one.
    device.UnregisterNativeTexture(id);
    EXPECT_EQ(FindNativeTexture(id), nullptr);
    DestroyTextureIdMap();
}

// ---- Plug-in events ---------------------------------------------------------------

std::vector<std::string> g_Events;

// Writes the plug-in brackets into g_Events, so their position relative to the plug-in calls can
// be compared.
class BracketDevice : public GfxDeviceNull
{
public:
    void BeginPluginRendering() override { g_Events.push_back("begin"); }
    void EndPluginRendering() override { g_Events.push_back("end"); }
};

void RecordIssued(int eventID)
{
    g_Events.push_back("event " + std::to_string(eventID));
}

void RecordCallback(int eventID, void* data)
{
    // data is read as a C string, so tests must pass null-terminated text.
    g_Events.push_back("callback " + std::to_string(eventID) + " " + static_cast<const char*>(data));
}

TEST(GfxDeviceServices, PluginRenderEventsNeedAMainDevice)
{
    g_Events.clear();
    BracketDevice device;
    SetPluginRenderEventIssuer(&RecordIssued);
    // No main device is set at this point, so event 3 is dropped even though an issuer is
    // installed.
    device.SendPluginRenderEvent(3);
    EXPECT_TRUE(g_Events.empty());
    SetGfxDevice(&device);
    device.SendPluginRenderEvent(4);
    // The device lives on the stack, so it must leave the global slot before the test returns.
    SetGfxDevice(nullptr);
    SetPluginRenderEventIssuer(nullptr);
    // No begin or end appears around the event: the device leaves the bracketing of render events
    // to the issuer.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"event 4"}));
}

TEST(GfxDeviceServices, PluginCallbacksAreBracketedAndBlitsAreEventSix)
{
    g_Events.clear();
    BracketDevice device;
    char text[] = "data";
    device.RunPluginCallback(&RecordCallback, 9, text);
    // The blit runs the same function with event id 6 but without the brackets that
    // RunPluginCallback adds.
    device.InvokePluginCustomBlit(reinterpret_cast<void*>(&RecordCallback), text);
    // A null callback leaves no trace at all, not even an empty begin and end pair.
    device.RunPluginCallback(nullptr, 9, text);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"begin", "callback 9 data", "end", "callback 6 data"}));
}

// ---- Skinning ---------------------------------------------------------------------

TEST(GfxDeviceServices, SkinningKernelsCoverOneTwoAndFourBones)
{
    // The bits are 1, 2 and 128, so p | n | t is 131. The kernel offset is counted from normal and
    // tangent, not taken from the mask itself.
    const uint32_t p = kSkinningChannelPosition, n = kSkinningChannelNormal, t = kSkinningChannelTangent;
    struct Case
    {
        int bones;
        uint32_t channels;
        int kernel;
    };
    const Case cases[] = {
        {1, p, 0},      {1, p | n, 1},  {1, p | t, 2},     {1, p | n | t, 3}, {2, p, 4},
        {2, p | n | t, 7}, {4, p, 8},   {4, p | n, 9},     {4, p | n | t, 11},
        // Three bones would land on the two-bone kernels, five and more past
        // the last kernel: refused.
        {3, p, -1},     {5, p, -1},     {8, p | n | t, -1}, {0, p, -1},       {-2, p, -1},
        // Colour (bit 2) or no position: no kernel.
        {1, p | 4u, -1}, {2, n, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSkinningComputeKernel(c.bones, c.channels), c.kernel) << c.bones << " " << c.channels;
}

// State of the fake shader runtime. Assigning a fresh SkinningLog resets the counter, the found
// flag and the calls together.
struct SkinningLog
{
    int loads = 0;
    bool found = true;
    std::vector<std::string> calls;
};
SkinningLog g_Skinning;
int g_Shader;

void* LoadSkinningShader()
{
    // Counted before the outcome is known, so failed lookups show up in loads as well.
    ++g_Skinning.loads;
    return g_Skinning.found ? &g_Shader : nullptr;
}
void SkinningSetInt(void*, int kernel, int32_t nameId, int32_t value)
{
    // The id is turned back into its name, which checks that the right property was bound without
    // depending on id values. A line reads name@kernel=value; buffers carry a # before their
    // number.
    g_Skinning.calls.push_back(std::string(FastPropertyName::GetName(nameId)) + "@" + std::to_string(kernel) + "=" +
                               std::to_string(value));
}
void SkinningSetBuffer(void*, int kernel, int32_t nameId, ComputeBufferID buffer)
{
    g_Skinning.calls.push_back(std::string(FastPropertyName::GetName(nameId)) + "@" + std::to_string(kernel) + "=#" +
                               std::to_string(buffer));
}
void SkinningDispatch(void*, int kernel, int x, int y, int z)
{
    g_Skinning.calls.push_back("dispatch " + std::to_string(kernel) + " " + std::to_string(x) + "x" +
                               std::to_string(y) + "x" + std::to_string(z));
}
// The functions are listed in the order of the struct's fields.
const SkinningComputeServices kSkinningServices = {&LoadSkinningShader, &SkinningSetInt, &SkinningSetBuffer,
                                                   &SkinningDispatch};

TEST(GfxDeviceServices, SkinningBindsTheKernelAndDispatchesGroupsOfSixtyFour)
{
    g_Skinning = SkinningLog();
    SetSkinningComputeServices(&kSkinningServices);
    // The four buffers get different numbers so that a swapped binding would show. Two bones with
    // normals select kernel 4 + 1 = 5, and 65 vertices need a second group.
    SkinOnGPUCompute(1, 2, 3, 4, 65, 2, kSkinningChannelPosition | kSkinningChannelNormal);
    EXPECT_EQ(g_Skinning.calls,
              (std::vector<std::string>{"g_VertCount@5=65", "g_mBones@5=#3", "g_SourceVBO@5=#1", "g_SourceSkin@5=#2",
                                        "g_MeshVertsOut@5=#4", "dispatch 5 2x1x1"}));
    g_Skinning.calls.clear();
    // Exactly 64 vertices still fit one group, the other side of the rounding boundary.
    SkinOnGPUCompute(1, 2, 3, 4, 64, 1, kSkinningChannelPosition);
    ASSERT_FALSE(g_Skinning.calls.empty());
    EXPECT_EQ(g_Skinning.calls.back(), "dispatch 0 1x1x1");
    // The shader is loaded once.
    EXPECT_EQ(g_Skinning.loads, 1);
    SetSkinningComputeServices(nullptr);
}

TEST(GfxDeviceServices, SkinningSkipsWhatItCannotSkin)
{
    g_Skinning = SkinningLog();
    SetSkinningComputeServices(&kSkinningServices);
    LogCapture log;
    // A colour channel: nothing, silently.
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition | 4u);
    // Three bones: logged and skipped.
    SkinOnGPUCompute(1, 2, 3, 4, 10, 3, kSkinningChannelPosition);
    SkinOnGPUCompute(1, 2, 3, 4, 10, 6, kSkinningChannelPosition);
    // Only binding and dispatch calls are listed here. The shader itself was already loaded, as
    // that happens before the arguments are checked.
    EXPECT_TRUE(g_Skinning.calls.empty());
    EXPECT_EQ(log.Count(LogType_Error, "GPU skinning: 3 bones per vertex is not supported (1, 2 or 4)"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "GPU skinning: 6 bones per vertex is not supported (1, 2 or 4)"), 1u);

    // A shader that cannot be found is looked for again on the next call.
    g_Skinning = SkinningLog();
    // Installing the services again drops the shader cached by the first half of the test.
    // Otherwise the failing loader would not be asked.
    SetSkinningComputeServices(&kSkinningServices);
    g_Skinning.found = false;
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition);
    SkinOnGPUCompute(1, 2, 3, 4, 10, 1, kSkinningChannelPosition);
    // One load per call: a null result is not remembered.
    EXPECT_EQ(g_Skinning.loads, 2);
    EXPECT_TRUE(g_Skinning.calls.empty());
    SetSkinningComputeServices(nullptr);
}

// ---- Lost context -------------------------------------------------------------------

TEST(GfxDeviceServices, ReloadRunsTexturesThenShadersThenRenderTextures)
{
    // Static because the hooks are plain function pointers, so their lambdas cannot capture a
    // local vector.
    static std::vector<std::string> s_Steps;
    s_Steps.clear();
    GraphicsReloadHooks hooks;
    hooks.reloadTexturesAndMeshes = [] { s_Steps.push_back("textures and meshes"); };
    hooks.recreateRenderTextures = [] { s_Steps.push_back("render textures"); };
    SetGraphicsReloadHooks(&hooks);
    LogCapture log;
    // The flags are given in bit order, but the steps run in their own fixed order. Shaders add no
    // step since they only produce the log line.
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTexturesAndMeshes);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"textures and meshes", "render textures"}));
    EXPECT_EQ(log.Count(LogType_Error, "Cannot reload shaders on this platform"), 1u);
    s_Steps.clear();
    ReloadGraphicsResources(kReloadRenderTextures);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"render textures"}));
    // hooks is a local and is held by pointer, so it has to be removed before the test returns.
    SetGraphicsReloadHooks(nullptr);
    // Without hooks only the shader notice remains.
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTexturesAndMeshes);
    // The capture covers the whole test, so the expected 2 is the notice from the first reload
    // plus this one.
    EXPECT_EQ(log.Count(LogType_Error, "Cannot reload shaders on this platform"), 2u);
}

// ---- Rectangles ---------------------------------------------------------------------

TEST(GfxDeviceServices, FlipRectYKeepsTheFarEdgeAndNeverGoesNegative)
{
    struct Case
    {
        RectInt rect;
        int height;
        RectInt flipped;
    };
    // The first row is the plain case: 100 - 10 - 20 = 70. The last has a negative y and gives 100
    // + 10 - 20 = 90 with its height kept, so a far edge at 110 is not cut to the target height.
    const Case cases[] = {
        {{5, 10, 30, 20}, 100, {5, 70, 30, 20}},
        {{0, 0, 8, 100}, 100, {0, 0, 8, 100}},
        // Reaching past the top: starts at 0, the far edge stays at 10.
        {{0, 90, 8, 20}, 100, {0, 0, 8, 10}},
        // Wholly past the top: empty at 0.
        {{0, 120, 8, 10}, 100, {0, 0, 8, 0}},
        {{0, -10, 8, 20}, 100, {0, 90, 8, 20}},
    };
    for (const Case& c : cases)
    {
        const RectInt flipped = FlipRectY(c.rect, c.height);
        EXPECT_EQ(flipped, c.flipped) << c.rect.y << " " << c.rect.height << " -> " << flipped.y << " "
                                      << flipped.height;
    }
}
} // namespace


// ---- Work that needs worker threads ----------------------------------------------------

namespace
{
// Starts the job system before each test body and stops it afterwards, so jobs have to be finished
// by the time a test returns.
class GfxDeviceServicesJobs : public testing::Test
{
protected:
    GfxDeviceServicesJobs() { InitializeJobSystem(3); }
    ~GfxDeviceServicesJobs() override { DestroyJobSystem(); }
};

// A null device that keeps what is written into compute buffers.
class ComputeCaptureDevice : public GfxDeviceNull
{
public:
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override
    {
        // The bytes are copied because the source may be gone when the test looks: a skin pose
        // record is freed by its upload.
        writes.push_back({buffer, offset, std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                                               static_cast<const uint8_t*>(data) + size)});
    }
    struct Write
    {
        ComputeBufferID buffer;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    std::vector<Write> writes;
};

// A scratch argument that only notes its release. The tests keep these on the stack, so
// ReleaseScratch must not free the object, and the same one can be passed again.
struct RecordedCommand : public GfxDeviceAsyncCommand::ArgScratch
{
    RecordedCommand(MemLabel label, std::string name) : GfxDeviceAsyncCommand::ArgScratch(label), name(std::move(name)) {}
    void ReleaseScratch() override { g_Events.push_back(name + " released"); }
    std::string name;
};

// The loop record every job of the command reads.
struct CommandContext : public GfxDeviceAsyncCommand::Arg
{
    CommandContext(GfxDevice* expectedDevice, const std::atomic<bool>* dependencyDone)
        : GfxDeviceAsyncCommand::Arg(kMemTempAlloc), expectedDevice(expectedDevice), dependencyDone(dependencyDone)
    {
    }
    GfxDevice* expectedDevice;
    // Null when the command runs without a dependency; RunCommand then skips that check.
    const std::atomic<bool>* dependencyDone;
};

void RunCommand(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    const CommandContext& context = static_cast<const CommandContext&>(*argument);
    RecordedCommand& command = static_cast<RecordedCommand&>(*scratch);
    // scratch->device is filled in by the device running the command. Comparing it with the
    // expected one shows which device that was.
    std::string line = command.name + (scratch->device == context.expectedDevice ? " on its device" : " elsewhere");
    if (context.dependencyDone != nullptr && !context.dependencyDone->load())
        line += " before its dependency";
    g_Events.push_back(line);
    // What a prepared pass draws goes through the device it was given.
    scratch->device->SetActiveDisplay(0);
}

void SlowDependency(void* userData)
{
    // The delay makes a missing wait visible: a command that started early would find the flag
    // still false and say so in its line.
    Thread::Sleep(0.03);
    static_cast<std::atomic<bool>*>(userData)->store(true);
}

TEST_F(GfxDeviceServicesJobs, ExecuteAsyncWaitsForTheDependencyThenRunsEachScratchAndReleasesIt)
{
    g_Events.clear();
    GfxDeviceNull inner;
    // The recording device wraps the null one, so its log also shows the calls the command makes
    // on the device it was given.
    GfxDeviceRecording device(inner);
    std::atomic<bool> dependencyDone{false};
    JobGroupHandle dependency;
    ScheduleJob(dependency, &SlowDependency, &dependencyDone);
    ASSERT_TRUE(dependency.IsValid());

    RecordedCommand first(kMemTempAlloc, "forward"), second(kMemTempAlloc, "shadows");
    // The gap in the middle is skipped, although it counts towards the 3 passed below.
    GfxDeviceAsyncCommand::ArgScratch* args[] = {&first, nullptr, &second};
    CommandContext context(&device, &dependencyDone);
    device.ExecuteAsync(3, &RunCommand, args, &context, dependency);
    // Each scratch is released right after its own run, not once all of them have finished.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"forward on its device", "forward released",
                                                  "shadows on its device", "shadows released"}));
    // The two SetActiveDisplay lines show that the scratches received the recording device. Had
    // they been given the inner one, the calls would have bypassed this log.
    EXPECT_EQ(device.GetLog(),
              (std::vector<std::string>{"ExecuteAsync(3, GfxDeviceAsyncFunction, ptr, ptr, dependency)",
                                        "SetActiveDisplay(0)", "SetActiveDisplay(0)"}));

    // No dependency, and no function: the arguments are left alone.
    g_Events.clear();
    // The expected device is now the inner one, so the scratch's device must have been set anew
    // from the earlier run.
    CommandContext innerContext(&inner, nullptr);
    inner.ExecuteAsync(1, &RunCommand, args, &innerContext, JobGroupHandle());
    // Without a function nothing is run and nothing is released, so this call adds no line below.
    inner.ExecuteAsync(1, nullptr, args, &innerContext, JobGroupHandle());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"forward on its device", "forward released"}));
}

// ---- Shared data released where rendering runs --------------------------------------

struct WatchedMesh : public SharedMeshData
{
    WatchedMesh(MemLabel label, std::atomic<int>* destroyed) : SharedMeshData(label), destroyed(destroyed) {}
    ~WatchedMesh() override { destroyed->fetch_add(1); }
    std::atomic<int>* destroyed;
};

// The texture counterpart, with a counter of its own so that a mix-up between the two release
// paths would show.
struct WatchedTexture : public SharedTextureData
{
    WatchedTexture(MemLabel label, std::atomic<int>* destroyed) : SharedTextureData(label), destroyed(destroyed) {}
    ~WatchedTexture() override { destroyed->fetch_add(1); }
    std::atomic<int>* destroyed;
};

TEST(GfxDeviceServices, SharedDataIsDestroyedWithItsLastReferenceOnly)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    std::atomic<int> meshesDestroyed{0}, texturesDestroyed{0};

    WatchedMesh* mesh = NewSharedObject<WatchedMesh>(kMemVertexData, &meshesDestroyed);
    mesh->vertexBytes.resize_uninitialized(256);
    mesh->indices.resize_uninitialized(60);
    mesh->subMeshes.resize_uninitialized(2);
    // A new object already holds one reference, so this makes two.
    mesh->AddRefThreadSafe();
    WatchedTexture* texture = NewSharedObject<WatchedTexture>(kMemTexture, &texturesDestroyed);
    texture->data.resize_uninitialized(4096);
    texture->AddRefThreadSafe();

    // A count of 2 only goes down to 1.
    device.ReleaseSharedMeshData(mesh);
    device.ReleaseSharedTextureData(texture);
    // Reading the count through the pointer is still valid because one reference is left.
    EXPECT_EQ(mesh->GetRefCount(), 1);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(meshesDestroyed.load() + texturesDestroyed.load(), 0);

    // The last one destroys the record with its buffers (the sanitizers see
    // them freed).
    device.ReleaseSharedMeshData(mesh);
    device.ReleaseSharedTextureData(texture);
    // Releasing null is accepted and still logged, but it changes neither counter.
    device.ReleaseSharedMeshData(nullptr);
    device.ReleaseSharedTextureData(nullptr);
    EXPECT_EQ(meshesDestroyed.load(), 1);
    EXPECT_EQ(texturesDestroyed.load(), 1);
    EXPECT_EQ(device.GetLog(),
              (std::vector<std::string>{"ReleaseSharedMeshData(ptr)", "ReleaseSharedTextureData(ptr)",
                                        "ReleaseSharedMeshData(ptr)", "ReleaseSharedTextureData(ptr)",
                                        "ReleaseSharedMeshData(null)", "ReleaseSharedTextureData(null)"}));
}

struct ReleaseJobData
{
    GfxDevice* device;
    SharedMeshData* mesh;
    SharedTextureData* texture;
};

// Run once per job index, and each run gives up one reference to both objects. The index itself
// does not matter.
void ReleaseOneReferenceEach(void* userData, uint32_t)
{
    ReleaseJobData& data = *static_cast<ReleaseJobData*>(userData);
    data.device->ReleaseSharedMeshData(data.mesh);
    data.device->ReleaseSharedTextureData(data.texture);
}

TEST_F(GfxDeviceServicesJobs, ReleasesFromManyThreadsDestroyOnce)
{
    const int kHolders = 64;
    GfxDeviceNull device;
    std::atomic<int> meshesDestroyed{0}, texturesDestroyed{0};
    WatchedMesh* mesh = NewSharedObject<WatchedMesh>(kMemVertexData, &meshesDestroyed);
    WatchedTexture* texture = NewSharedObject<WatchedTexture>(kMemTexture, &texturesDestroyed);
    mesh->indices.resize_initialized(16, 7);
    texture->data.resize_initialized(64, 1);
    // Starts at 1 because creation already gave the first reference: 1 + 63 makes 64, one for each
    // of the 64 job runs.
    for (int i = 1; i < kHolders; ++i)
    {
        mesh->AddRefThreadSafe();
        texture->AddRefThreadSafe();
    }
    ReleaseJobData data = {&device, mesh, texture};
    JobGroupHandle handle;
    // The test keeps no reference for itself, so the last job to release destroys the object. More
    // than one destruction would show up in the counter.
    ScheduleParallelJob(handle, &ReleaseOneReferenceEach, &data, kHolders, nullptr);
    // The jobs use locals of this test, so they must have finished before the counters are read
    // and the scope ends.
    WaitForJobGroup(handle);
    EXPECT_EQ(meshesDestroyed.load(), 1);
    EXPECT_EQ(texturesDestroyed.load(), 1);
}

// ---- Skin poses -------------------------------------------------------------------------

struct PoseJobData
{
    SkinPoseRecord* record;
};

void ComputePoses(void* userData)
{
    SkinPoseRecord& record = *static_cast<PoseJobData*>(userData)->record;
    // Gives an upload that does not wait for the job time to read unwritten matrices.
    Thread::Sleep(0.02);
    // Every float gets a value of its own: bone 2, element 5 holds 205. A wrong stride or bone
    // order would therefore fail the comparison.
    for (int bone = 0; bone < record.boneCount; ++bone)
        for (int i = 0; i < 16; ++i)
            record.matrices[bone].m_Data[i] = static_cast<float>(bone * 100 + i);
}

TEST_F(GfxDeviceServicesJobs, SkinPosesWaitForTheirJobAndUploadSixtyFourBytesPerBone)
{
    ComputeCaptureDevice inner;
    GfxDeviceRecording device(inner);
    SkinPoseRecord* record = CreateSkinPoseRecord(3, kMemGfxDevice);
    ASSERT_NE(record, nullptr);
    PoseJobData data = {record};
    // The handle is stored in the record, which is how the upload knows what to wait for. data is
    // on the stack and stays valid because the upload returns only after the job.
    ScheduleJob(record->poseJob, &ComputePoses, &data);
    // The upload takes over the record and frees it, so neither record nor data.record may be used
    // afterwards.
    device.UploadSkinPoseComputeBuffer(7, record);

    // Three bones of 64 bytes make 192, written at offset 0. The write passes through the
    // recording device before it reaches the inner one.
    EXPECT_EQ(device.GetLog(), (std::vector<std::string>{"UploadSkinPoseComputeBuffer(7, ptr)",
                                                         "SetComputeBufferData(7, ptr, 192, 0)"}));
    ASSERT_EQ(inner.writes.size(), 1u);
    EXPECT_EQ(inner.writes[0].buffer, 7u);
    EXPECT_EQ(inner.writes[0].offset, 0u);
    // Every float the job wrote, in bone order.
    std::vector<float> expected;
    for (int bone = 0; bone < 3; ++bone)
        for (int i = 0; i < 16; ++i)
            expected.push_back(static_cast<float>(bone * 100 + i));
    ASSERT_EQ(inner.writes[0].bytes.size(), expected.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(inner.writes[0].bytes.data(), expected.data(), inner.writes[0].bytes.size()), 0);

    // No bones: nothing written, the record still freed; a negative count
    // makes no record.
    inner.writes.clear();
    // The new record is handed straight to the upload, which is responsible for freeing it even
    // though there is nothing to write.
    device.UploadSkinPoseComputeBuffer(8, CreateSkinPoseRecord(0, kMemGfxDevice));
    device.UploadSkinPoseComputeBuffer(8, nullptr);
    EXPECT_TRUE(inner.writes.empty());
    LogCapture log;
    EXPECT_EQ(CreateSkinPoseRecord(-1, kMemGfxDevice), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Skin pose record: bone count -1 is negative"), 1u);
}

// ---- Asynchronous uploads ------------------------------------------------------------------

struct FakeUploads
{
    int stepsUntilDone = 0;
    bool canAdvance = true;
    std::vector<std::string> calls;
};
FakeUploads g_Uploads;

void FakeUploadStep(GfxDevice&, int timeSliceMs, int bufferSizeMB, int mode)
{
    // A line gives the time slice, the buffer size and the mode, in that order.
    g_Uploads.calls.push_back("step " + std::to_string(timeSliceMs) + " " + std::to_string(bufferSizeMB) + " " +
                              std::to_string(mode));
}
bool FakeIsDone(const AsyncUploadRequest*, uint32_t step)
{
    g_Uploads.calls.push_back("done? " + std::to_string(step));
    return g_Uploads.stepsUntilDone <= 0;
}
bool FakeAdvance()
{
    g_Uploads.calls.push_back("advance");
    // The call is noted before this test, so a refused advance still appears in the list.
    if (!g_Uploads.canAdvance)
        return false;
    --g_Uploads.stepsUntilDone;
    return true;
}
const AsyncUploadDeviceHooks kFakeUploadHooks = {&FakeUploadStep, &FakeIsDone, &FakeAdvance};

TEST(GfxDeviceServices, SyncUploadRunsStepsUntilTheRequestIsDone)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    // Without a manager, uploads do nothing and nobody waits.
    SetAsyncUploadDeviceHooks(nullptr);
    // With no hooks installed both calls return at once. The second would otherwise wait for a
    // request that nobody can complete.
    device.AsyncResourceUpload(2, 4, kAsyncUploadModeTimeSlice);
    device.SyncAsyncResourceUpload(1, nullptr, 5, 4);

    SetAsyncUploadDeviceHooks(&kFakeUploadHooks);
    g_Uploads = FakeUploads();
    // Two rounds are needed: the counter goes 2, 1, 0, and the third question gets yes.
    g_Uploads.stepsUntilDone = 2;
    device.ClearLog();
    // The fakes never look inside the request, so any non-null address will do.
    auto* request = reinterpret_cast<AsyncUploadRequest*>(&g_Uploads);
    device.SyncAsyncResourceUpload(1, request, 5, 4);
    // Each round asks first, then runs a step and advances. A request that is already done would
    // therefore cost no step. The step uses slice 1, buffer size 4 and mode 2, the one for waiting
    // callers.
    EXPECT_EQ(g_Uploads.calls, (std::vector<std::string>{"done? 5", "step 1 4 2", "advance", "done? 5",
                                                         "step 1 4 2", "advance", "done? 5"}));
    // The waiting loop runs its steps through the device's own AsyncResourceUpload, so each of
    // them is logged.
    EXPECT_EQ(device.GetLog(), (std::vector<std::string>{"SyncAsyncResourceUpload(1, ptr, 5, 4)",
                                                         "AsyncResourceUpload(1, 4, 2)", "AsyncResourceUpload(1, 4, 2)"}));

    // A manager that can no longer move the request: an error, no endless wait.
    g_Uploads = FakeUploads();
    g_Uploads.stepsUntilDone = 1;
    g_Uploads.canAdvance = false;
    LogCapture log;
    device.SyncAsyncResourceUpload(1, request, 5, 4);
    // After the refused advance the request is asked about once more, and the error is logged only
    // when the answer is still no.
    EXPECT_EQ(g_Uploads.calls, (std::vector<std::string>{"done? 5", "step 1 4 2", "advance", "done? 5"}));
    EXPECT_EQ(log.Count(LogType_Error, "SyncAsyncResourceUpload: the upload request cannot complete (nothing left to upload)"),
              1u);

    // The frame's slice is one step in mode 0.
    g_Uploads = FakeUploads();
    device.AsyncResourceUpload(2, 4, kAsyncUploadModeTimeSlice);
    EXPECT_EQ(g_Uploads.calls, (std::vector<std::string>{"step 2 4 0"}));
    SetAsyncUploadDeviceHooks(nullptr);
}

// ---- Texture map ------------------------------------------------------------------------------

struct TextureMapReaders
{
    std::atomic<bool> stop{false};
    std::atomic<int> wrongPointers{0};
    TextureID stable, changing;
    int stableTexture = 0, changingA = 0, changingB = 0;
};

TEST(GfxDeviceServices, TextureMapReadersAndWritersShareTheMap)
{
    GfxDeviceNull device;
    CreateTextureIdMap();
    TextureMapReaders state;
    state.stable = device.CreateTextureID();
    state.changing = device.CreateTextureID();
    // Registered before any reader starts and never removed while they run, so a reader that gets
    // null for it has found a real error.
    device.RegisterNativeTexture(state.stable, &state.stableTexture);

    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&state] {
            while (!state.stop.load())
            {
                if (FindNativeTexture(state.stable) != &state.stableTexture)
                    state.wrongPointers.fetch_add(1);
                void* changing = FindNativeTexture(state.changing);
                // Null is acceptable for this id because the writer keeps removing it. Otherwise
                // the pointer must be one of the two that are ever registered.
                if (changing != nullptr && changing != &state.changingA && changing != &state.changingB)
                    state.wrongPointers.fetch_add(1);
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        // Odd rounds register changingA and even ones changingB, so the entry is replaced most of
        // the time and not newly added.
        device.RegisterNativeTexture(state.changing, (i & 1) ? &state.changingA : &state.changingB);
        // Ids that come and go make the map rehash under the readers.
        const TextureID transient = device.CreateTextureID();
        device.RegisterNativeTexture(transient, &state.changingA);
        device.UnregisterNativeTexture(transient);
        // Every third round, starting with 0, removes the entry, so readers also meet the gap
        // before the next registration.
        if (i % 3 == 0)
            device.UnregisterNativeTexture(state.changing);
    }
    // The readers loop until they see this flag, so it must be set before they are joined.
    state.stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(state.wrongPointers.load(), 0);
    // Destroyed only after all readers have been joined. A lookup without a map then simply
    // returns null.
    DestroyTextureIdMap();
    EXPECT_EQ(FindNativeTexture(state.stable), nullptr);
}

// ---- Intermediate renderer pools ---------------------------------------------------------------

TEST(GfxDeviceServices, IntermediateRendererPoolsHandOutBlocksWhileTheyExist)
{
    // Begins from a known state without pools, so the first allocation has to be refused.
    DestroyIntermediateRendererPools();
    LogCapture log;
    EXPECT_EQ(AllocateIntermediateRendererBlock(kInstancedMeshIntermediateRendererPool, 360), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "InstancedMeshIntermediateRenderer pool used before the runtime created it"),
              1u);

    CreateIntermediateRendererPools();
    // The second create has no lasting effect: the single destroy at the end is enough to remove
    // the pools.
    CreateIntermediateRendererPools();
    ASSERT_TRUE(HasIntermediateRendererPools());
    // 64 records fill one 23,040-byte bubble; both kinds draw on pools of
    // their own, from several threads at once.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Even threads use the instanced pool and odd ones the indirect pool, so two threads compete
    // for each. At 100 blocks per thread, a pool has to grow beyond its first 64.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            const IntermediateRendererPoolKind kind =
                (t & 1) ? kIndirectMeshIntermediateRendererPool : kInstancedMeshIntermediateRendererPool;
            std::vector<void*> blocks;
            for (int i = 0; i < 100; ++i)
            {
                void* block = AllocateIntermediateRendererBlock(kind, 360);
                // Blocks must be aligned to 8 bytes, which the low three address bits show.
                if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & 7u) != 0)
                    failures.fetch_add(1);
                else
                    std::memset(block, t, 360);
                blocks.push_back(block);
            }
            // All blocks are held until this point, so the pool cannot satisfy the loop above by
            // handing out one block again and again.
            for (void* block : blocks)
                FreeIntermediateRendererBlock(kind, block);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    // Larger than a record, or of no known kind: refused.
    EXPECT_EQ(AllocateIntermediateRendererBlock(kIndirectMeshIntermediateRendererPool, 361), nullptr);
    // An unknown kind is refused and logged with its number, even for a size that would fit.
    EXPECT_EQ(AllocateIntermediateRendererBlock(static_cast<IntermediateRendererPoolKind>(5), 8), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Intermediate renderer pool 5 does not exist"), 1u);
    DestroyIntermediateRendererPools();
    EXPECT_FALSE(HasIntermediateRendererPools());
}
} // namespace
