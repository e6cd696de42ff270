/*
 * Exercises meshes through their public calls, with a recording device in front of a null one. The
 * fixture produces the objects, keeps them in a list and destroys them when a test ends, so a test
 * that destroys a mesh itself first takes it off that list. Message receivers write into a global
 * log, which the message test clears before it counts. The last test runs a job that keeps reading
 * one record while the main thread rewrites the mesh it came from.
 */
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// ---- Fixture: engine classes, a null device behind the recording one -----------------

class MeshRecordTest : public testing::Test
{
protected:
    MeshRecordTest() : recording(null)
    {
        // The engine classes have to be running before a test can produce an object by its type.
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
    }
    ~MeshRecordTest() override
    {
        // The objects are destroyed while the recording device is still the current one, so that
        // whatever they release on a device finds it. The device is unset afterwards, before the
        // members it consists of are destroyed.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
    }

    Mesh* NewMesh(const char* name = "m")
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(name);
        objects.push_back(mesh);
        return mesh;
    }

    // A mesh of n vertices with positions (i, 2i, 3i) and one triangle list.
    Mesh* FilledMesh(uint32_t n, const std::vector<uint16_t>& indices, const char* name = "m")
    {
        Mesh* mesh = NewMesh(name);
        // The position channel has to exist before its pointer can be fetched, and the indices
        // come last because SetIndices refuses any index that is not below the vertex count.
        EXPECT_TRUE(mesh->ResizeVertices(n, 1u << kShaderChannelPosition, 0));
        uint32_t stride = 0;
        uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        for (uint32_t i = 0; i < n; ++i)
        {
            // The x value equals the vertex number, which is what makes the sum of ReadRecordJob
            // predictable.
            const float v[3] = {float(i), float(2 * i), float(3 * i)};
            std::memcpy(p + i * stride, v, sizeof(v));
        }
        EXPECT_TRUE(mesh->SetIndices(0, indices.data(), uint32_t(indices.size()), kPrimitiveTriangles));
        return mesh;
    }

    // Declared before recording, because members are constructed in declaration order and
    // recording is built on this device.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<Object*> objects;
};

// ---- Messages: receivers record what they got -------------------------------------------

struct ReceivedMessage
{
    Object* receiver;
    std::string message;
    Mesh* mesh;
};
// Global because the message callback is a plain function without access to the fixture. Entries
// survive from one test to the next until someone clears them.
std::vector<ReceivedMessage> g_Received;
// A receiver that lets go of the mesh when it hears of a change.
MeshObjectUserNode* g_UnlinkOnMessage = nullptr;

void RecordMeshMessage(Object* receiver, int messageID, MessageData* data)
{
    const MessageIdentifier* message = GetMessageHandler().GetMessageByID(messageID);
    // The message is recorded before the unlinking below, so a receiver that lets go of the mesh
    // still counts as having heard it. An ID without a registered message is recorded as "?".
    g_Received.push_back({receiver, message != nullptr ? message->messageName : "?", data->GetData<Mesh*>()});
    if (g_UnlinkOnMessage != nullptr && g_UnlinkOnMessage->GetUser() == receiver)
        g_UnlinkOnMessage->Unlink();
}

void InstallMeshFilterReceivers()
{
    // The callbacks are set on the handler that GetMessageHandler returns and not on the fixture,
    // so one installation serves later calls too.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<MeshFilter>(), kOnDidModifyMesh, RecordMeshMessage, nullptr);
    handler.SetMessageCallback(TypeOf<MeshFilter>(), kOnDidModifyMeshBounds, RecordMeshMessage, nullptr);
    handler.SetMessageCallback(TypeOf<MeshFilter>(), kOnDidModifyMeshDelete, RecordMeshMessage, TypeOf<Mesh>());
    handler.ResolveCallbacks();
}

struct CountingAssetUser : public AssetUser
{
    int deleted = 0;
    int boundsChanged = 0;
    AssetUserNode node;
    void AssetDestroyed() override { ++deleted; }
    void AssetChanged() override { ++boundsChanged; }
};

size_t CountReceived(Object* receiver, const std::string& message)
{
    size_t count = 0;
    for (const ReceivedMessage& r : g_Received)
        count += r.receiver == receiver && r.message == message;
    return count;
}

// ---- Construction, ids, shared records ---------------------------------------------------------

TEST_F(MeshRecordTest, NewMeshIsEmptyReadableAndDirty_IdsComeBackToTheGenerator)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    // The one sub-mesh is there from the start but has no indices, which is why FilledMesh can
    // fill sub-mesh 0 without calling SetSubMeshCount.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetBounds().GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(mesh->GetBounds().GetExtent(), Vector3f(0, 0, 0));
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_EQ(mesh->GetStateBits(), Mesh::kVerticesChanged | Mesh::kIndicesChanged);
    EXPECT_EQ(mesh->GetSharedData().GetRefCount(), 1);
    // A mesh has ID 0 until AwakeAfterLoad gives it one.
    EXPECT_EQ(mesh->GetMeshID(), 0u);

    mesh->AwakeAfterLoad(4);
    const uint32_t id = mesh->GetMeshID();
    EXPECT_NE(id, 0u);
    Mesh* second = NewMesh();
    second->AwakeAfterLoad(4);
    EXPECT_NE(second->GetMeshID(), id);
    // Destroying the first gives its index back: the next mesh takes it.
    objects.erase(objects.begin());
    // Its entry has already left the list, so the fixture does not destroy it a second time.
    DestroyObjectHighLevel(mesh);
    Mesh* third = NewMesh();
    third->AwakeAfterLoad(4);
    EXPECT_EQ(third->GetMeshID(), id);
}

TEST_F(MeshRecordTest, UnsharingASoleRecordKeepsItAndASharedOneLeavesTheOtherHolderAlone)
{
    Mesh* mesh = FilledMesh(4, {0, 1, 2, 2, 1, 3});
    const MeshSharedData* record = &mesh->GetSharedData();
    const uint8_t* bytes = record->GetVertexData().GetDataPtr();
    const uint16_t* indices = record->indices.data();
    // With a count of 1 there is nobody to protect, so neither the record nor its buffers may
    // move, and pointers taken earlier stay valid.
    mesh->UnshareData();
    EXPECT_EQ(&mesh->GetSharedData(), record);
    EXPECT_EQ(mesh->GetSharedData().GetVertexData().GetDataPtr(), bytes);
    EXPECT_EQ(mesh->GetSharedData().indices.data(), indices);

    // Another holder (a render node, a job) keeps the record it took.
    MeshSharedData* held = mesh->AcquireSharedData();
    // One reference belongs to the mesh and one to held.
    ASSERT_EQ(held->GetRefCount(), 2);
    // A byte copy from before the writes, against which the held record is compared afterwards.
    std::vector<uint8_t> heldBytes(held->GetVertexData().GetDataPtr(),
                                   held->GetVertexData().GetDataPtr() + held->GetVertexData().GetDataSize());
    const uint16_t replacement[3] = {3, 2, 1};
    // This first write already has to move the mesh to a record of its own, since held must still
    // show the old six indices below.
    ASSERT_TRUE(mesh->SetIndices(0, replacement, 3, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->ResizeVertices(6, 1u << kShaderChannelColor, 0));
    EXPECT_NE(&mesh->GetSharedData(), held);
    // The mesh gave up its reference when it moved to its own record, so held is the last one and
    // the Release at the end frees the old record.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->GetVertexCount(), 4u);
    EXPECT_EQ(held->GetVertexData().GetChannelMask(), 1u << kShaderChannelPosition);
    EXPECT_EQ(std::vector<uint8_t>(held->GetVertexData().GetDataPtr(),
                                   held->GetVertexData().GetDataPtr() + held->GetVertexData().GetDataSize()),
              heldBytes);
    EXPECT_EQ(std::vector<uint16_t>(held->indices.begin(), held->indices.end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // The device view of each record points into its own bytes.
    EXPECT_EQ(held->vertices.streams[0], held->GetVertexData().GetDataPtr());
    // UpdateVertexView adds the stream's offset to the buffer start. Stream 0 begins at offset 0
    // here, so both pointers are equal.
    EXPECT_EQ(mesh->GetSharedData().vertices.streams[0], mesh->GetSharedData().GetVertexData().GetDataPtr());
    EXPECT_EQ(mesh->GetSharedData().vertices.vertexCount, 6u);
    // New colours are white.
    uint32_t stride = 0;
    // Vertex 5 is the last of the six. The four bytes combined with & give 0xFF only if each of
    // them is 0xFF.
    const uint8_t* colour = mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelColor, 5, stride);
    EXPECT_EQ(colour[0] & colour[1] & colour[2] & colour[3], 0xFF);
    held->Release();
}

TEST_F(MeshRecordTest, FillingRefusesIndicesPastTheVerticesAndShrinkingBelowAnIndex)
{
    Mesh* mesh = FilledMesh(10, {0, 1, 7});
    LogCapture log;
    const uint16_t tooFar[3] = {0, 1, 10};
    // With 10 vertices the largest usable index is 9, so 10 is refused.
    EXPECT_FALSE(mesh->SetIndices(0, tooFar, 3, kPrimitiveTriangles));
    // The mesh has only sub-mesh 0, so sub-mesh 3 does not exist.
    EXPECT_FALSE(mesh->SetIndices(3, tooFar, 2, kPrimitiveTriangles));
    // Five vertices would leave index 7 without a vertex. Eight is the smallest count that still
    // holds it, which is why the resize to 8 below succeeds.
    EXPECT_FALSE(mesh->ResizeVertices(5, 0, 0));
    EXPECT_EQ(mesh->GetVertexCount(), 10u);
    EXPECT_TRUE(mesh->ResizeVertices(8, 0, 0));
    EXPECT_FALSE(mesh->ResizeVertices(Mesh::kMaxVertexCount + 1, 0, 0));
    EXPECT_EQ(mesh->GetIndexCount(), 3u);
    // One error for each of the four refused calls. The three checked by text each appear once.
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed setting triangles. Some indices are referencing out of bounds "
                                       "vertices. IndexCount: 3, VertexCount: 10"),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed setting triangles. Submesh index is out of bounds."), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Mesh.vertices is too small. The supplied vertex array has less vertices "
                                       "than are referenced by the triangles array."),
              1u);

    // Sub-meshes lie back to back: growing sub-mesh 0 moves sub-mesh 1.
    mesh->SetSubMeshCount(2);
    const uint16_t second[3] = {4, 5, 6};
    ASSERT_TRUE(mesh->SetIndices(1, second, 3, kPrimitiveLines));
    const uint16_t longer[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(0, longer, 6, kPrimitiveTriangles));
    // Sub-mesh 0 now holds six 16-bit indices, so sub-mesh 1 starts at byte 6 * 2 = 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstIndexByte, 12u);
    EXPECT_EQ(std::vector<uint16_t>(mesh->GetIndexData(), mesh->GetIndexData() + mesh->GetIndexCount()),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 4, 5, 6}));
    // The indices 4, 5 and 6 reach from vertex 4 to vertex 6, which gives a count of 6 - 4 + 1 =
    // 3.
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 4u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);
    // Six indices make two triangles. Three indices of a line list make one line, and the odd one
    // is not counted.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2u + 1u);
}

// ---- Users and their messages --------------------------------------------------------------------

TEST_F(MeshRecordTest, EachUserGetsEachMessageOnceAndIsUnlinkedWhenTheMeshGoes)
{
    InstallMeshFilterReceivers();
    g_Received.clear();
    Mesh* mesh = FilledMesh(3, {0, 1, 2});
    MeshFilter* a = static_cast<MeshFilter*>(Object::Produce(TypeOf<MeshFilter>(), TypeOf<MeshFilter>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    MeshFilter* b = static_cast<MeshFilter*>(Object::Produce(TypeOf<MeshFilter>(), TypeOf<MeshFilter>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(a);
    objects.push_back(b);
    Mesh* noHandler = NewMesh("user without handler");
    MeshObjectUserNode nodeA(a), nodeB(b), nodeOther(noHandler);
    CountingAssetUser intermediate;
    mesh->AddObjectUser(nodeA);
    // This user is a Mesh, for which no receiver is installed here. It sits between the two
    // filters, so the walk over the users has to pass it to reach b.
    mesh->AddObjectUser(nodeOther);
    mesh->AddObjectUser(nodeB);
    mesh->GetAssetUsers().Add(intermediate.node, intermediate);
    // Linking a node again moves it, it is not listed twice.
    mesh->AddObjectUser(nodeB);

    mesh->SetChangedAndNotify(1u << kShaderChannelPosition, false);
    mesh->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    // Two changes heard by two filters make four entries. The user without a handler adds none,
    // and linking nodeB twice does not give b a second copy.
    ASSERT_EQ(g_Received.size(), 4u);
    EXPECT_EQ(g_Received[0].receiver, a);
    EXPECT_EQ(g_Received[1].receiver, b);
    EXPECT_EQ(g_Received[0].mesh, mesh);
    EXPECT_EQ(CountReceived(a, "OnDidModifyMesh"), 1u);
    EXPECT_EQ(CountReceived(b, "OnDidModifyMeshBounds"), 1u);
    // Of the data change and the bounds change, only one reaches the asset user as AssetChanged.
    EXPECT_EQ(intermediate.boundsChanged, 1);

    // A user that lets go of the mesh in its handler: the others still hear.
    g_UnlinkOnMessage = &nodeA;
    // nodeA leaves the list while the mesh is walking it, so the walk must not need the node it
    // has just served in order to find the next.
    mesh->SetChangedAndNotify(0, true);
    // The global points at a node on this test's stack and must not outlive it.
    g_UnlinkOnMessage = nullptr;
    EXPECT_FALSE(nodeA.IsInList());
    EXPECT_EQ(CountReceived(a, "OnDidModifyMesh"), 2u);
    EXPECT_EQ(CountReceived(b, "OnDidModifyMesh"), 2u);
    // Linked again so that the deletion below has to reach and unlink it.
    mesh->AddObjectUser(nodeA);

    g_Received.clear();
    objects.erase(objects.begin());
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(CountReceived(a, "OnDidModifyMeshDelete"), 1u);
    EXPECT_EQ(CountReceived(b, "OnDidModifyMeshDelete"), 1u);
    EXPECT_EQ(g_Received.size(), 2u);
    EXPECT_EQ(intermediate.deleted, 1);
    // The nodes outlive the mesh. One that stayed linked would still refer to a destroyed list.
    EXPECT_FALSE(nodeA.IsInList());
    EXPECT_FALSE(nodeB.IsInList());
    EXPECT_FALSE(nodeOther.IsInList());
    EXPECT_FALSE(intermediate.node.IsLinked());
}

// ---- Instantiation for a filter ------------------------------------------------------------------

TEST_F(MeshRecordTest, InstantiateForFilterClaimsOnlyEmptyRunTimeMeshes)
{
    Mesh* filter = NewMesh("Filter"); // any object with a name and an ID stands for the filter
    // Without a source mesh a new one is made, named after the filter, owned by it and already
    // given a mesh ID.
    Mesh* made = Mesh::InstantiateForFilter(nullptr, *filter);
    ASSERT_NE(made, nullptr);
    objects.push_back(made);
    EXPECT_STREQ(made->GetName(), "Filter");
    EXPECT_EQ(made->GetOwner(), filter->GetInstanceID());
    EXPECT_NE(made->GetMeshID(), 0u);
    // A mesh that the filter owns already is handed back as it is, so asking repeatedly does not
    // pile up copies.
    EXPECT_EQ(Mesh::InstantiateForFilter(made, *filter), made);

    // An empty run-time mesh is claimed as it is.
    Mesh* empty = NewMesh("shared");
    EXPECT_EQ(Mesh::InstantiateForFilter(empty, *filter), empty);
    EXPECT_STREQ(empty->GetName(), "Filter");
    EXPECT_EQ(empty->GetOwner(), filter->GetInstanceID());

    // Meshes with geometry, unreadable ones whose bytes are gone after the
    // upload, and empty assets of a file are copied and left as they are.
    Mesh* full = FilledMesh(3, {0, 1, 2}, "full");
    Mesh* stripped = FilledMesh(3, {0, 1, 2}, "stripped");
    stripped->SetIsReadable(false);
    stripped->AwakeAfterLoad(4);
    // The vertex bytes are gone but the vertex count is still 3, so missing bytes alone must not
    // make a mesh count as empty.
    ASSERT_FALSE(stripped->GetSharedData().HasVertexBytes());
    Mesh* asset = NewMesh("asset");
    asset->SetPersistentFlag(true);
    for (Mesh* source : {full, stripped, asset})
    {
        // Kept as a separate string, since the source's name is compared with it again after the
        // copy is made.
        const std::string name = source->GetName();
        Mesh* copy = Mesh::InstantiateForFilter(source, *filter);
        ASSERT_NE(copy, source) << name;
        objects.push_back(copy);
        EXPECT_EQ(copy->GetName(), name + " Instance");
        EXPECT_EQ(copy->GetOwner(), filter->GetInstanceID());
        EXPECT_EQ(copy->GetVertexCount(), source->GetVertexCount());
        EXPECT_EQ(copy->GetIndexCount(), source->GetIndexCount());
        EXPECT_EQ(source->GetName(), name);
        EXPECT_EQ(source->GetOwner(), kInstanceIDNone);
    }
    EXPECT_EQ(stripped->GetVertexCount(), 3u);
    // Puts the flag back to its state before the test, ahead of the destruction by the fixture.
    asset->SetPersistentFlag(false);
}

// ---- CPU data after loading ------------------------------------------------------------------------

TEST_F(MeshRecordTest, LoadingAnUnreadableMeshFreesWhatItDoesNotKeep)
{
    // The four middle flags are set on the mesh before loading; the last two say what must remain
    // in memory afterwards.
    struct Case
    {
        const char* name;
        bool readable, keepVertices, keepIndices, boneWeights;
        bool vertexBytesStay, indicesStay;
    };
    // The two keep flags work independently: keeping the indices still lets the vertex bytes go,
    // and the other way round. Bone weights keep both, even on an unreadable mesh without keep
    // flags.
    const Case cases[] = {
        {"readable", true, false, false, false, true, true},
        {"unreadable", false, false, false, false, false, false},
        {"keeps indices", false, false, true, false, false, true},
        {"keeps vertices", false, true, false, false, true, false},
        {"bone weights", false, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = FilledMesh(3, {0, 1, 2}, c.name);
        if (c.boneWeights)
        {
            // One entry per vertex. Zeroed entries are enough, since only the presence of a skin
            // matters to this case.
            const BoneWeights4 weights[3] = {};
            ASSERT_TRUE(mesh->SetBoneWeights(weights, 3));
        }
        // The flags are set before AwakeAfterLoad, because that is where the data is uploaded and
        // then kept or freed.
        mesh->SetIsReadable(c.readable);
        mesh->SetKeepVertices(c.keepVertices);
        mesh->SetKeepIndices(c.keepIndices);
        mesh->AwakeAfterLoad(4);
        // Uploaded before anything was freed.
        EXPECT_NE(mesh->GetGPUData().indexBuffer, nullptr) << c.name;
        EXPECT_NE(mesh->GetGPUData().streams[0].buffer, nullptr) << c.name;
        EXPECT_EQ(mesh->GetSharedData().HasVertexBytes(), c.vertexBytesStay) << c.name;
        EXPECT_EQ(mesh->GetSharedData().KeepsCPUVertices(), c.vertexBytesStay) << c.name;
        // GetIndexCount is the size of the index array and drops when the array is freed, while
        // the sub-mesh's own indexCount below stays 3.
        EXPECT_EQ(mesh->GetIndexCount() == 3, c.indicesStay) << c.name;
        // Counts, layout, sub-meshes and bounds stay.
        EXPECT_EQ(mesh->GetVertexCount(), 3u) << c.name;
        EXPECT_EQ(mesh->GetAvailableChannels(), 1u << kShaderChannelPosition) << c.name;
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 3u) << c.name;
    }
}

// ---- A job reading a record while the main thread unshares it ------------------------------------------

struct RecordReader
{
    // A reference taken by the main thread before the job is scheduled. The job takes and releases
    // none itself.
    MeshSharedData* record;
    std::atomic<bool>* stop;
    // While the job runs, only the job touches sum and passes. The main thread reads sum after
    // WaitForJobGroup, so neither has to be atomic.
    uint64_t sum = 0;
    int passes = 0;
};

// Sums the indices and x positions of the record over and over until stop is set, making at least
// two passes even if stop is set at once. The stored sum is that of the last pass, so damage done
// by a later write would still show.
void ReadRecordJob(void* data)
{
    RecordReader& reader = *static_cast<RecordReader*>(data);
    do
    {
        uint64_t sum = 0;
        const MeshSharedData& r = *reader.record;
        for (uint16_t index : r.indices)
            sum += index;
        // Goes through the device view and not through VertexData, so the view's pointer, stride
        // and count are tested as well.
        for (uint32_t v = 0; v < r.vertices.vertexCount; ++v)
        {
            float x;
            std::memcpy(&x, r.vertices.streams[0] + v * r.vertices.strides[0], sizeof(x));
            sum += uint64_t(x);
        }
        reader.sum = sum;
        ++reader.passes;
    } while (!reader.stop->load(std::memory_order_acquire) || reader.passes < 2);
}

TEST_F(MeshRecordTest, AJobReadsItsRecordWhileTheMainThreadRewritesTheMesh)
{
    InitializeJobSystem(2);
    {
        Mesh* mesh = FilledMesh(64, {0, 1, 2, 3, 4, 5});
        std::atomic<bool> stop{false};
        RecordReader reader{mesh->AcquireSharedData(), &stop};
        JobGroupHandle job;
        ScheduleJob(job, ReadRecordJob, &reader);
        for (int round = 0; round < 50; ++round)
        {
            // Each write unshares while the job holds the record.
            MeshSharedData* node = mesh->AcquireSharedData();
            // The first index runs from 0 to 49 and the others are 61 and 62, so all stay below
            // the smallest vertex count used here, 64.
            const uint16_t indices[3] = {uint16_t(round % 60), 61, 62};
            EXPECT_TRUE(mesh->SetIndices(0, indices, 3, kPrimitiveTriangles));
            // The count cycles through 64 to 71, so the vertex data keeps changing size. The zero
            // channel arguments leave the position channel in place.
            EXPECT_TRUE(mesh->ResizeVertices(64 + round % 8, 0, 0));
            uint32_t stride = 0;
            uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
            const float big = 1000.0f;
            // Overwrites the x of vertex 0, which adds 0 to the expected sum. If the job's record
            // shared these bytes, its sum would be 1000 too high.
            std::memcpy(p, &big, sizeof(big));
            mesh->SetChangedAndNotify(1u << kShaderChannelPosition, true);
            // Drops this round's reference through the device, the other way to release a record
            // besides Release.
            recording.ReleaseSharedMeshData(node);
        }
        // Pairs with the acquire load in the job's loop condition.
        stop.store(true, std::memory_order_release);
        // The job has to be finished before its sum is read and before reader and stop leave
        // scope.
        WaitForJobGroup(job);
        // Indices 0..5 and x = 0..63 of the record the job took.
        EXPECT_EQ(reader.sum, 15u + 63u * 64u / 2u);
        // The mesh left this record at its first write, so the reader's reference is the only one
        // remaining.
        EXPECT_EQ(reader.record->GetRefCount(), 1);
        reader.record->Release();
    }
    // Follows the inner block, so the job handle and the data the job used are gone before the job
    // system is.
    DestroyJobSystem();
}
} // namespace
