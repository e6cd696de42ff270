/*
 * Holds a mesh's vertices, indices, sub-meshes and skin in a reference-counted record that several
 * meshes may share, and copies that record before a write when someone else holds it too. Writers
 * change the record, set the changed bits in m_State and, in most cases, send a message to the
 * linked users. FinishLoading later uploads what is marked changed and may then free the CPU
 * copies of an unreadable mesh. CleanupBeforeDestroy tells the users, unlinks them and releases
 * the records and the mesh ID. InstantiateForFilter gives a filter a mesh of its own, sharing the
 * source's record until one side writes.
 */
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/Allocator/FreeIndexList.h"
#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

DOROD_IMPLEMENT_OBJECT(Mesh)

namespace
{
Mesh::BuiltinMeshFinder s_BuiltinMeshFinder = nullptr;
}

void Mesh::SetBuiltinMeshFinder(BuiltinMeshFinder finder)
{
    s_BuiltinMeshFinder = finder;
}

Mesh* Mesh::FindBuiltin(const char* name)
{
    return s_BuiltinMeshFinder != nullptr ? s_BuiltinMeshFinder(name) : nullptr;
}

namespace
{
// The mesh ID allocator: indices from a free-index list, made by the runtime
// initialisation and freed by its clean-up.
struct MeshIDGenerator : public FreeIndexList
{
    MeshIDGenerator() : FreeIndexList(kMemResource) {}
};

RuntimeLifetimeStatic<MeshIDGenerator> s_MeshIDGenerator("Mesh", "MeshIDGenerator", kRuntimeLifetimeCreateAtInitialize,
                                                         0, kMemResource);

void LogMeshError(const core::string& message, InstanceID id)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, id);
}


// Delivers message to one user the way an object gets a message of its own:
// through its class's handler, nothing when it has none.
void DeliverMeshMessage(Object& user, const MessageIdentifier& message, Mesh& mesh)
{
    MessageHandler& handler = GetMessageHandler();
    const RuntimeTypeIndex type = user.GetRuntimeTypeIndex();
    if (!handler.HasMessageCallback(type, message))
        return;
    // The message data lives in this stack frame, so a handler may use it only during the call.
    MessageData data;
    data.SetData(&mesh, TypeOf<Mesh>());
    handler.HandleMessage(&user, type, message, &data);
}

// Counts whole primitives and ignores leftover indices: 7 triangle indices give 2. A quad counts
// as two triangles, so 8 quad indices give 4. The strip cases test n first because the unsigned
// subtraction would wrap to a huge count.
uint32_t PrimitivesOf(const SubMesh& sub)
{
    const uint32_t n = sub.indexCount;
    switch (sub.topology)
    {
        case kPrimitiveTriangles: return n / 3;
        case kPrimitiveTriangleStrip: return n >= 2 ? n - 2 : 0;
        case kPrimitiveQuads: return 2 * (n / 4);
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return n >= 1 ? n - 1 : 0;
        case kPrimitivePoints: return n;
        default: return 0;
    }
}
} // namespace

Mesh::Mesh(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SharedData(NewSharedObject<MeshSharedData>(label)),
      m_GPUData(NewSharedObject<MeshGPUData>(label)), m_BoneNameHashes(label)
{
    // The user list is a ring through this sentinel node; empty means that the sentinel points to
    // itself.
    m_ObjectUsers.m_Prev = m_ObjectUsers.m_Next = &m_ObjectUsers;
    if (m_SharedData != nullptr)
        m_SharedData->subMeshes.push_back(SubMesh());
}

// CleanupBeforeDestroy sets both record pointers to null after releasing them, so the checks here
// keep a cleaned-up mesh from releasing twice.
Mesh::~Mesh()
{
    ResetUserLists();
    // Meshes destroyed without CleanupBeforeDestroy (never registered) still
    // drop their records; their buffers were never handed to a device.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_GPUData != nullptr)
        m_GPUData->Release();
    m_SharedData = nullptr;
    m_GPUData = nullptr;
}

void Mesh::ResetUserLists()
{
    // Reads the head again on each turn, relying on Unlink to take the first node out of the ring.
    while (m_ObjectUsers.m_Next != &m_ObjectUsers)
        m_ObjectUsers.m_Next->Unlink();
    // A mesh that never ran its clean-up still lets its renderers go.
    m_AssetUsers.NotifyAndClear(0);
}

// ---- Shared data ----------------------------------------------------------------

void Mesh::UnshareData()
{
    // With a count of 1 this mesh is the only holder and may write in place.
    if (m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before the old record is let go, so a failed allocation leaves the mesh
    // with valid data. After a successful copy, references taken earlier into the record point at
    // the other holders' data, so callers must fetch them after this call.
    MeshSharedData* copy = NewSharedObject<MeshSharedData>(GetMemoryLabel(), *m_SharedData);
    if (copy == nullptr)
        return; // reported by the memory manager; the mesh keeps the shared record
    m_SharedData->Release();
    m_SharedData = copy;
}

// The caller receives a reference of its own and has to Release it. While it is held, the mesh's
// next write goes through UnshareData to a fresh copy, so the caller's view of the data stays as
// it was.
MeshSharedData* Mesh::AcquireSharedData()
{
    m_SharedData->Acquire();
    return m_SharedData;
}

MeshGPUData* Mesh::AcquireGPUData()
{
    m_GPUData->Acquire();
    return m_GPUData;
}

void Mesh::UnshareGPUData()
{
    if (m_GPUData->GetRefCount() == 1)
        return;
    MeshGPUData* copy = NewSharedObject<MeshGPUData>(m_GPUData->GetMemoryLabel(), *m_GPUData);
    if (copy == nullptr)
        return;
    m_GPUData->Release();
    m_GPUData = copy;
}

// ---- Life cycle ---------------------------------------------------------------------

void Mesh::Reset()
{
    Super::Reset();
    // Clear also sends the change message, so a reset is announced to linked users before the
    // fields below return to their defaults.
    Clear(false);
    m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    m_AbnormalBoundsLogged = false;
    m_MeshCompression = 0;
    m_IsReadable = true;
    m_KeepVertices = false;
    m_KeepIndices = false;
    m_MeshUsageFlags = 0;
}

void Mesh::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    FinishLoading();
    // An ID of 0 means none has been given yet, so a second awake keeps the first ID. Without a
    // generator the ID stays 0, and clean-up then has nothing to give back.
    if (m_MeshID == 0)
    {
        MeshIDGenerator* generator = s_MeshIDGenerator.GetOrCreate();
        if (generator != nullptr)
            m_MeshID = generator->Allocate();
    }
}

void Mesh::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    m_CollisionData.Prebake(*this);
}

void Mesh::CleanupBeforeDestroy()
{
    // Each user hears of the deletion once; a user that lets go of the mesh
    // from its handler unlinks its own node, which the walk allows for.
    for (MeshObjectUserNode* node = m_ObjectUsers.m_Next; node != &m_ObjectUsers && node != nullptr;)
    {
        MeshObjectUserNode* next = node->m_Next;
        if (node->GetUser() != nullptr)
            DeliverMeshMessage(*node->GetUser(), kOnDidModifyMeshDelete, *this);
        node = next;
    }
    // Nodes that no handler unlinked are taken out here; left in, they would point into the
    // sentinel of a destroyed mesh.
    while (m_ObjectUsers.m_Next != &m_ObjectUsers)
        m_ObjectUsers.m_Next->Unlink();
    // The per-frame renderers drop the mesh and are no longer linked to it.
    m_AssetUsers.NotifyAndClear(0);

    m_CollisionData.Cleanup();
    DeleteGPUBuffers();
    m_SharedData->Release();
    // Null tells the destructor that the reference is already gone.
    m_SharedData = nullptr;
    m_GPUData->Release();
    m_GPUData = nullptr;

    if (m_MeshID != 0)
    {
        // Get may return null, unlike a request to create: when no generator exists there is no
        // list to return the ID to.
        if (MeshIDGenerator* generator = s_MeshIDGenerator.Get())
            generator->Free(m_MeshID);
        m_MeshID = 0;
    }
    Super::CleanupBeforeDestroy();
}

void Mesh::ClearCachedData()
{
    // Leaves early so that a shared record is not copied just to clear caches that are empty.
    if (m_SharedData->twoBoneCache.empty() && m_SharedData->oneBoneCache.empty())
        return;
    UnshareData();
    m_SharedData->twoBoneCache.clear_dealloc();
    m_SharedData->oneBoneCache.clear_dealloc();
}

// The order matters: channels are converted before the upload, and the upload comes before the CPU
// arrays are freed.
void Mesh::FinishLoading()
{
    ClearCachedData();
    ConvertUnsupportedChannels();
    if ((m_State & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadToGPU();
    // A mesh with bone weights keeps its CPU data even when it is marked unreadable.
    if (m_IsReadable || HasBoneWeights())
        return;
    // An unreadable mesh keeps only what it was told to keep; the counts,
    // layout, sub-meshes and bounds stay.
    const bool freeVertices = !m_KeepVertices && m_SharedData->HasVertexBytes();
    // Tests capacity, not size, so memory reserved by an array that is now empty is freed as well.
    const bool freeIndices = !m_KeepIndices && m_SharedData->indices.capacity() != 0;
    if (!freeVertices && !freeIndices)
        return;
    // Other meshes may share the record; unsharing first means that only this mesh loses its
    // bytes.
    UnshareData();
    if (freeVertices)
    {
        m_SharedData->GetVertexData().Deallocate();
        m_SharedData->UpdateVertexView();
    }
    if (freeIndices)
    {
        m_SharedData->indices.clear_dealloc();
        m_SharedData->indices.set_memory_label(kMemDynamicArray);
    }
}

// ---- Reading -------------------------------------------------------------------------

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t count = 0;
    for (const SubMesh& sub : m_SharedData->subMeshes)
        count += PrimitivesOf(sub);
    return count;
}

void Mesh::SetCreatorBufferFlag(bool set)
{
    m_State = set ? (m_State | kCreatorBufferFlag) : (m_State & ~kCreatorBufferFlag);
}

void Mesh::GetStreamsLayout(uint32_t masks[kMaxVertexStreams]) const
{
    if (HasBoneWeights())
    {
        // The two masks do not overlap and together make 0xFF, so each of the eight channels has
        // exactly one stream.
        masks[0] = 0x83u;
        masks[1] = 0x7Cu;
        masks[2] = 0;
        masks[3] = 0;
        return;
    }
    GetVertexData().GetStreamChannelMasks(masks);
    // Stream 0 takes every channel that no other stream claims, including channels the mesh does
    // not have yet, so a channel added later already has a place. With masks[1] = 0x04 and the
    // others 0, stream 0 gets 0xFB.
    masks[0] = 0xFFu & ~(masks[1] | masks[2] | masks[3]);
}

// ---- Filling ---------------------------------------------------------------------------

bool Mesh::ResizeVertices(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                          const VertexChannelFormat formats[kShaderChannelCount])
{
    if (vertexCount > kMaxVertexCount)
    {
        LogMeshError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return false;
    }
    // Shrinking must not leave an index pointing past the end. If the highest index is 7, a resize
    // to 8 vertices passes and one to 7 is refused. Growing needs no scan.
    if (vertexCount < GetVertexCount())
    {
        for (uint16_t index : m_SharedData->indices)
        {
            if (index >= vertexCount)
            {
                LogMeshError("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                             "referenced by the triangles array.",
                             GetInstanceID());
                return false;
            }
        }
    }
    // Reached only after the checks, so a refused call neither copies nor changes anything. This
    // method sets no changed bits and sends no message; that is left to the caller.
    UnshareData();
    VertexData& data = m_SharedData->GetVertexData();
    // The old count and channels are read before Resize, as they decide below which colours are
    // new.
    const uint32_t oldCount = data.GetVertexCount();
    const uint32_t oldChannels = data.GetChannelMask();
    uint32_t masks[kMaxVertexStreams];
    GetStreamsLayout(masks);
    const bool resized = data.Resize(vertexCount, addChannels, removeChannels, masks, formats);
    if (resized)
    {
        // New colours are white; every other new byte is zero.
        const uint32_t colour = 1u << kShaderChannelColor;
        // A colour channel that was just added is filled for all vertices. One that existed before
        // is filled only for the added vertices: going from 4 to 10 fills 6 entries from vertex 4,
        // and the colours already there are kept.
        if ((data.GetChannelMask() & colour) != 0)
        {
            if ((oldChannels & colour) == 0)
                data.FillDefaults(0, vertexCount, colour);
            else if (vertexCount > oldCount)
                data.FillDefaults(oldCount, vertexCount - oldCount, colour);
        }
    }
    else
        LogMeshError(Format("Mesh '%s': the vertex data could not be allocated", GetName()), GetInstanceID());
    // Runs after a failure too, so that the view matches whatever storage Resize left behind.
    m_SharedData->UpdateVertexView();
    return resized;
}

// The reference is good only until the record is replaced, and writing through it marks nothing as
// changed.
VertexData& Mesh::GetVertexDataForWriting()
{
    UnshareData();
    return m_SharedData->GetVertexData();
}

// Sub-mesh ranges lie back to back in the index buffer, and an index takes 2 bytes. Starting at 0,
// index counts of 6, 3 and 9 give first bytes 0, 12 and 18. The first sub-mesh's own offset is
// taken as it stands.
void Mesh::RecomputeFirstBytes()
{
    dynamic_array<SubMesh>& subs = m_SharedData->subMeshes;
    for (size_t i = 1; i < subs.size(); ++i)
        subs[i].firstIndexByte = subs[i - 1].firstIndexByte + 2 * subs[i - 1].indexCount;
}

void Mesh::SetSubMeshCount(size_t count, bool recalculateBounds)
{
    UnshareData();
    dynamic_array<SubMesh>& subs = m_SharedData->subMeshes;
    // Zero really leaves no sub-mesh at all, whereas Clear leaves one default sub-mesh.
    if (count == 0)
    {
        m_SharedData->indices.clear_dealloc();
        subs.clear();
    }
    else if (count < subs.size())
    {
        // The dropped sub-meshes' indices go with them.
        const size_t cut = subs[count].firstIndexByte / 2;
        // If the first dropped sub-mesh starts at byte 12, the buffer is cut to 6 indices. The
        // test keeps a stored offset beyond the buffer from growing it with uninitialised values.
        if (cut < m_SharedData->indices.size())
            m_SharedData->indices.resize_uninitialized(cut);
        subs.resize_uninitialized(count);
    }
    else if (count > subs.size())
    {
        // Added sub-meshes all start at the current end of the buffer, where SetIndices will later
        // insert their indices.
        const uint32_t end = static_cast<uint32_t>(2 * m_SharedData->indices.size());
        while (subs.size() < count)
        {
            SubMesh sub;
            sub.firstIndexByte = end;
            subs.push_back(sub);
        }
        if (recalculateBounds)
            RecalculateBounds();
    }
    // The uploaded index buffer must follow a cut.
    m_State |= kIndicesChanged;
}

namespace
{
// Validates both index widths with the same rules and finds the range of vertices used. The two
// outputs mean something only when the result is true.
template<class Index>
bool CheckMeshIndices(const Mesh& mesh, const Index* indices, uint32_t count, size_t subMesh, MeshTopology topology,
                      uint32_t& lowest, uint32_t& highest)
{
    if (indices == nullptr && count != 0)
    {
        LogMeshError("failed setting triangles. triangles is NULL", mesh.GetInstanceID());
        return false;
    }
    if (subMesh >= mesh.GetSubMeshCount())
    {
        LogMeshError("Failed setting triangles. Submesh index is out of bounds.", mesh.GetInstanceID());
        return false;
    }
    // Only triangle lists have to come in whole primitives; other topologies may have leftover
    // indices.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        LogMeshError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                     mesh.GetInstanceID());
        return false;
    }
    // With no indices these start values survive, so lowest stays above highest and callers must
    // treat a count of 0 separately.
    lowest = 0xFFFFFFFFu;
    highest = 0;
    // A topology outside the enum's range skips the loop and is reported with the same message as
    // a bad index.
    bool outside = topology < kPrimitiveTriangles || topology > kPrimitivePoints;
    for (uint32_t i = 0; i < count && !outside; ++i)
    {
        // Negative 32-bit indices are out of bounds, not truncated.
        const int64_t value = int64_t(indices[i]);
        if (value < 0 || value >= int64_t(mesh.GetVertexCount()))
            outside = true;
        else
        {
            lowest = uint32_t(value) < lowest ? uint32_t(value) : lowest;
            highest = uint32_t(value) > highest ? uint32_t(value) : highest;
        }
    }
    if (outside)
    {
        LogMeshError(Format("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                            "IndexCount: %d, VertexCount: %d",
                            int(count), int(mesh.GetVertexCount())),
                     mesh.GetInstanceID());
        return false;
    }
    return true;
}
} // namespace

// Runs the checks of SetIndices, error messages included, without changing the mesh.
bool Mesh::CheckIndices(size_t subMesh, const int32_t* indices, uint32_t count, MeshTopology topology) const
{
    uint32_t lowest, highest;
    return CheckMeshIndices(*this, indices, count, subMesh, topology, lowest, highest);
}

bool Mesh::SetIndices(size_t subMesh, const uint16_t* indices, uint32_t count, MeshTopology topology,
                      bool recalculateBounds)
{
    uint32_t lowest, highest;
    // Checked before widening because the loop below reads count values through the pointer; a
    // null pointer has to be turned away first. The 32-bit overload then checks the widened copy
    // again.
    if (!CheckMeshIndices(*this, indices, count, subMesh, topology, lowest, highest))
        return false;
    dynamic_array<int32_t> wide(kMemTempAlloc);
    wide.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        wide[i] = indices[i];
    return SetIndices(subMesh, wide.data(), count, topology, recalculateBounds);
}

bool Mesh::SetIndices(size_t subMesh, const int32_t* indices, uint32_t count, MeshTopology topology,
                      bool recalculateBounds)
{
    UnshareData();
    uint32_t lowest, highest;
    if (!CheckMeshIndices(*this, indices, count, subMesh, topology, lowest, highest))
        return false;
    // Taken after UnshareData, which may have replaced the record these references point into.
    dynamic_array<uint16_t>& buffer = m_SharedData->indices;
    SubMesh& sub = m_SharedData->subMeshes[subMesh];
    // A sub-mesh that starts past the buffer (stored data) is placed at its end.
    const size_t first = sub.firstIndexByte / 2 <= buffer.size() ? sub.firstIndexByte / 2 : buffer.size();
    // Stored data may claim more indices than the buffer holds. With 10 indices in the buffer, a
    // start at 6 and a stored count of 8, only 4 are replaced and the tail is 0.
    const size_t oldCount = first + sub.indexCount <= buffer.size() ? sub.indexCount : buffer.size() - first;
    const size_t tail = buffer.size() - first - oldCount;
    const size_t newSize = buffer.size() - oldCount + count;
    // Growing makes room first, then moves the tail up. With two sub-meshes of 6 indices, giving
    // the first one 9 resizes the buffer from 12 to 15 and moves the second's 6 indices from
    // position 6 to 9. The ranges overlap, hence memmove.
    if (count > oldCount)
    {
        buffer.resize_initialized(newSize, 0);
        std::memmove(buffer.data() + first + count, buffer.data() + first + oldCount, tail * sizeof(uint16_t));
    }
    else if (count < oldCount)
    {
        // Shrinking goes the other way round: the tail moves down before the cut, which would
        // otherwise drop its last indices.
        std::memmove(buffer.data() + first + count, buffer.data() + first + oldCount, tail * sizeof(uint16_t));
        buffer.resize_uninitialized(newSize);
    }
    for (uint32_t i = 0; i < count; ++i)
        buffer[first + i] = static_cast<uint16_t>(indices[i]);
    sub.firstIndexByte = static_cast<uint32_t>(2 * first);
    sub.indexCount = count;
    sub.topology = topology;
    // Indices 4, 9 and 6 give a first vertex of 4 and a vertex count of 6, whether or not vertices
    // in between are used. An empty list needs the zeros, as lowest was never lowered.
    sub.firstVertex = count != 0 ? lowest : 0;
    sub.vertexCount = count != 0 ? highest - lowest + 1 : 0;
    // The triangulated range belonged to the previous indices, so it is emptied.
    sub.triangulatedFirstIndexByte = 0;
    sub.triangulatedIndexCount = 0;
    // A changed count shifts every later sub-mesh, so their offsets are rebuilt before the bounds
    // are computed.
    RecomputeFirstBytes();
    if (recalculateBounds)
        RecalculateSubMeshBounds(subMesh);
    // Mask 0 leaves the vertices unmarked; only the index buffer is due for upload.
    SetChangedAndNotify(0, true);
    return true;
}

bool Mesh::SetBoneWeights(const BoneWeights4* weights, uint32_t count)
{
    // A count of 0 is allowed and removes the skin; any other count must match the vertex count
    // exactly.
    if (count != 0 && (count != GetVertexCount() || weights == nullptr))
    {
        LogMeshError(Format("Mesh '%s': the number of bone weights should match the number of vertices", GetName()),
                     GetInstanceID());
        return false;
    }
    UnshareData();
    m_SharedData->skin.assign(weights, weights + count);
    m_SharedData->twoBoneCache.clear_dealloc();
    m_SharedData->oneBoneCache.clear_dealloc();
    // All channels are marked, not just some, because GetStreamsLayout arranges the streams
    // differently once a mesh has bone weights.
    SetChangedAndNotify(GetAvailableChannels(), false);
    return true;
}

// Bounds have their own message and set no changed bits, so a change of bounds alone causes no
// upload.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    m_AbnormalBoundsLogged = false;
    NotifyBoundsChanged();
}

void Mesh::MarkDynamic()
{
    if ((m_State & kDynamic) != 0)
        return;
    m_State |= kDynamic;
    // Both buffers are marked changed although their contents are the same, so that the next
    // upload handles them with the dynamic flag set. The test above keeps repeated calls from
    // doing this again.
    SetChangedAndNotify(GetAvailableChannels(), true);
}

// Removes geometry, shapes and skin, but leaves bind poses and bone name hashes in place, which
// ClearToEmpty drops as well.
void Mesh::Clear(bool keepVertexLayout)
{
    UnshareData();
    // Read before the data goes, so that the notification at the end can still name the channels
    // that were lost.
    const uint32_t oldChannels = GetAvailableChannels();
    m_SharedData->subMeshes.clear();
    // One default sub-mesh stays, so indices can be set on sub-mesh 0 straight away.
    m_SharedData->subMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_SharedData->indices.clear_dealloc();
    if (GetVertexCount() != 0)
    {
        VertexData& data = m_SharedData->GetVertexData();
        if (keepVertexLayout)
        {
            uint32_t masks[kMaxVertexStreams];
            GetStreamsLayout(masks);
            data.Resize(0, 0, 0, masks, kDefaultVertexChannelFormats);
        }
        else
        {
            VertexData empty(data, 0, GetMemoryLabel());
            empty.Resize(0, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
            // After the swap the mesh has the default layout, and the old vertex storage is freed
            // when the local goes out of scope.
            data.Swap(empty);
            m_State |= kVerticesChanged;
        }
        m_SharedData->UpdateVertexView();
    }
    m_SharedData->skin.clear_dealloc();
    m_State &= ~kColorOrderFlag;
    m_SharedData->twoBoneCache.clear_dealloc();
    m_SharedData->oneBoneCache.clear_dealloc();
    SetChangedAndNotify(oldChannels, true);
}

// Works without sending any message to the users; it only sets the changed bits.
void Mesh::ClearToEmpty()
{
    UnshareData();
    m_SharedData->subMeshes.clear();
    m_SharedData->subMeshes.push_back(SubMesh());
    m_SharedData->indices.clear_dealloc();
    VertexData empty(m_SharedData->GetVertexData(), 0, GetMemoryLabel());
    empty.Resize(0, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    m_SharedData->GetVertexData().Swap(empty);
    m_SharedData->UpdateVertexView();
    m_SharedData->skin.clear_dealloc();
    m_SharedData->bindPoses.clear_dealloc();
    m_SharedData->twoBoneCache.clear_dealloc();
    m_SharedData->oneBoneCache.clear_dealloc();
    m_Shapes.Clear();
    m_BoneNameHashes.clear_dealloc();
    m_State |= kVerticesChanged | kIndicesChanged;
    m_State &= ~kColorOrderFlag;
}

// ---- Users and notifications ------------------------------------------------------------

void Mesh::AddObjectUser(MeshObjectUserNode& node)
{
    // A node can sit in one ring only, so it first leaves any list it is in; adding the same node
    // twice just moves it to the end.
    node.Unlink();
    node.m_Prev = m_ObjectUsers.m_Prev;
    node.m_Next = &m_ObjectUsers;
    // Must come before the sentinel's m_Prev is overwritten, since that pointer is the only way to
    // the old last node here.
    m_ObjectUsers.m_Prev->m_Next = &node;
    m_ObjectUsers.m_Prev = &node;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    for (MeshObjectUserNode* node = m_ObjectUsers.m_Next; node != &m_ObjectUsers && node != nullptr;)
    {
        // Read before delivery, because the handler may unlink its own node.
        MeshObjectUserNode* next = node->m_Next;
        if (node->GetUser() != nullptr)
            DeliverMeshMessage(*node->GetUser(), message, *this);
        node = next;
    }
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    // The per-frame renderers are told of bounds changes; SetChangedAndNotify reaches only the
    // object users.
    m_AssetUsers.Notify(1);
}

void Mesh::SetChangedAndNotify(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_State |= kVerticesChanged;
    if (indicesChanged)
        m_State |= kIndicesChanged;
    // Collision data depends on positions and indices alone, so a change of colours, for example,
    // leaves it valid. The message below is sent in every case, even with mask 0 and unchanged
    // indices.
    if (indicesChanged || (channelMask & (1u << kShaderChannelPosition)) != 0)
        m_CollisionData.MarkDirty();
    NotifyObjectUsers(kOnDidModifyMesh);
}

// ---- Instantiation for a filter ------------------------------------------------------------

Mesh* Mesh::CreateRuntimeMesh()
{
    // The new mesh has not been awakened, so it has no mesh ID yet; callers fill it in first and
    // then call AwakeAfterLoad.
    return static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

Mesh* Mesh::InstantiateForFilter(Mesh* mesh, Object& filter)
{
    // A mesh this filter already owns is returned as it is, so repeated calls do not make copies
    // of copies.
    if (mesh != nullptr && mesh->m_Owner == filter.GetInstanceID())
        return mesh;
    // Only a mesh with nothing in it that no asset file owns may be claimed:
    // an unreadable asset whose vertex bytes were freed after upload still
    // has its vertex count and indices, and is copied like any other.
    const bool claimable =
        mesh == nullptr || (mesh->GetVertexCount() == 0 && mesh->GetIndexCount() == 0 && !mesh->IsPersistent());
    if (!claimable)
    {
        Mesh* copy = CreateRuntimeMesh();
        // If no copy can be made, the filter carries on with the mesh it was given.
        if (copy == nullptr)
            return mesh;
        // The copy shares the source's record until either side writes.
        copy->m_SharedData->Release();
        copy->m_SharedData = mesh->AcquireSharedData();
        copy->m_MeshCompression = mesh->m_MeshCompression;
        copy->m_IsReadable = mesh->m_IsReadable;
        copy->m_KeepVertices = mesh->m_KeepVertices;
        copy->m_KeepIndices = mesh->m_KeepIndices;
        // Only two flags are inherited; the dynamic flag is not. Both changed bits are set because
        // the copy shares the CPU record but has its own GPU record, which still has to be filled.
        copy->m_State = static_cast<uint8_t>((mesh->m_State & (kCreatorBufferFlag | kColorOrderFlag)) |
                                             kVerticesChanged | kIndicesChanged);
        copy->m_LocalAABB = mesh->m_LocalAABB;
        copy->m_BoneNameHashes = mesh->m_BoneNameHashes;
        copy->m_RootBoneNameHash = mesh->m_RootBoneNameHash;
        copy->m_MeshUsageFlags = mesh->m_MeshUsageFlags;
        copy->SetName(Format("%s Instance", mesh->GetName()).c_str());
        copy->m_Owner = filter.GetInstanceID();
        // Comes last because FinishLoading reads the readable, keep and changed flags copied
        // above. For an unreadable mesh it may free arrays, and UnshareData then keeps the
        // source's arrays intact.
        copy->AwakeAfterLoad(4);
        return copy;
    }
    if (mesh == nullptr)
    {
        mesh = CreateRuntimeMesh();
        if (mesh == nullptr)
            return nullptr;
    }
    // A claimed or new mesh is brought to its defaults before it gets the filter's name and is
    // marked as owned by it.
    mesh->Reset();
    mesh->SetName(filter.GetName());
    mesh->m_Owner = filter.GetInstanceID();
    mesh->AwakeAfterLoad(4);
    return mesh;
}

void RegisterClass_Mesh()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Mesh>(43, "Mesh", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
