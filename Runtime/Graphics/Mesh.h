// Mesh (ClassID 43): the engine's geometry asset. Its vertices (up to eight
// channels), 16-bit indices grouped into sub-meshes, bind poses and bone
// weights live in a reference-counted MeshSharedData that the mesh makes
// unique before every write (copy on write), so that render nodes, jobs and
// the render thread read a record nobody changes under them. The GPU copy
// lives in a reference-counted MeshGPUData and is uploaded lazily: edits set
// the state bits, and the upload runs when the mesh is drawn (readable
// meshes), when it finishes loading, or when forced.
//
// Users of a mesh link a node of their own into one of its two user lists
// and hear of changes through them: components get "OnDidModifyMesh",
// "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete"; the per-frame
// renderers are asset users, told when the mesh goes and when its bounds
// change.
//
// Main thread, except the records handed out with Acquire*.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/BlendShapeData.h"
#include "Runtime/Graphics/CollisionMeshData.h"
#include "Runtime/Graphics/MeshGPUData.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Utilities/AssetUserList.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Matrix4x4f;
class Mesh;
class MessageIdentifier;
struct MeshDrawBuffers;

// A node of a mesh's user list. The user owns the node; linking costs no
// allocation. Destroying a linked node unlinks it.
template<class T>
class MeshUserListNode
{
public:
    explicit MeshUserListNode(T* user = nullptr) : m_User(user) {}
    ~MeshUserListNode() { Unlink(); }
    MeshUserListNode(const MeshUserListNode&) = delete;
    MeshUserListNode& operator=(const MeshUserListNode&) = delete;

    T* GetUser() const { return m_User; }
    void SetUser(T* user) { m_User = user; }
    bool IsInList() const { return m_Next != nullptr; }
    void Unlink()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

private:
    friend class Mesh;
    // Circular, around the mesh's sentinel; both null while not linked.
    MeshUserListNode* m_Prev = nullptr;
    MeshUserListNode* m_Next = nullptr;
    T* m_User;
};

typedef MeshUserListNode<Object> MeshObjectUserNode;

class Mesh : public NamedObject
{
    DOROD_DECLARE_OBJECT(Mesh, NamedObject)
    // Version 8: Runtime/Graphics/MeshTransfer.cpp.
    DOROD_DECLARE_SERIALIZE(Mesh)
    friend struct CompressedMesh;

public:
    // Bits of the state byte.
    enum : uint8_t
    {
        kVerticesChanged = 1u << 0,
        kIndicesChanged = 1u << 1,
        kDynamic = 1u << 2,
        // Handed to the device with every buffer description (text meshes).
        kCreatorBufferFlag = 1u << 3,
        kColorOrderFlag = 1u << 4,
    };

    // Vertex and index counts above this are refused.
    enum { kMaxVertexCount = 65535 };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. A new shared record and GPU record under the label, one
    // default sub-mesh, zero bounds, readable, bits 0 and 1 set. Main
    // thread, or the loading thread for mode 1.
    Mesh(MemLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    // Tells the users that the mesh goes away and unlinks them, releases the
    // collision meshes, the GPU buffers and both records, and returns the
    // mesh ID.
    void CleanupBeforeDestroy() override;
    // FinishLoading, then a mesh ID when the mesh has none.
    void AwakeAfterLoad(int awakeMode) override;
    // Cooks the collision meshes m_MeshUsageFlags asks for.
    void AwakeOnLoadingThread() override;
    // The serialized defaults: an empty mesh (one default sub-mesh, zero
    // bounds), readable, not keeping vertices or indices, no compression.
    void Reset() override;

    // ---- Shared data ----------------------------------------------------
    // Makes the shared record unique: with one reference nothing happens;
    // otherwise the mesh drops its reference to a copy of its own.
    void UnshareData();
    // One more reference for the caller, who drops it with Release (or
    // GfxDevice::ReleaseSharedMeshData). Never null while the mesh lives.
    MeshSharedData* AcquireSharedData();
    const MeshSharedData& GetSharedData() const { return *m_SharedData; }
    // The same for the GPU record.
    MeshGPUData* AcquireGPUData();
    const MeshGPUData& GetGPUData() const { return *m_GPUData; }
    void UnshareGPUData();

    // ---- Reading ----------------------------------------------------------
    const VertexData& GetVertexData() const { return m_SharedData->GetVertexData(); }
    uint32_t GetVertexCount() const { return m_SharedData->GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return GetVertexData().GetChannelMask(); }
    size_t GetIndexCount() const { return m_SharedData->indices.size(); }
    const uint16_t* GetIndexData() const { return m_SharedData->indices.data(); }
    size_t GetSubMeshCount() const { return m_SharedData->subMeshes.size(); }
    const SubMesh& GetSubMesh(size_t index) const { return m_SharedData->subMeshes[index]; }
    // The primitives of every sub-mesh by its topology.
    uint32_t GetPrimitiveCount() const;
    bool HasBoneWeights() const { return !m_SharedData->skin.empty(); }
    const AABB& GetBounds() const { return m_LocalAABB; }

    uint8_t GetStateBits() const { return m_State; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    // The creator's buffer flag (state bit 3).
    void SetCreatorBufferFlag(bool set);
    uint32_t GetMeshID() const { return m_MeshID; }
    // The filter this mesh was instantiated for; 0 otherwise.
    InstanceID GetOwner() const { return m_Owner; }
    CollisionMeshData& GetCollisionData() { return m_CollisionData; }

    // ---- Filling ----------------------------------------------------------
    // The basic edits engine code fills a mesh with. Each unshares the data
    // first; refusals are logged and leave the mesh as it was.

    // The vertex data resized to vertexCount vertices of ((current & ~remove)
    // | add) channels, in the mesh's stream layout; added channels take the
    // formats given (default: the default formats). Kept bytes stay, new
    // ones are zero (colours 0xFF). Does not notify: the caller writes the
    // channels and calls SetChangedAndNotify.
    bool ResizeVertices(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexChannelFormat formats[kShaderChannelCount] = kDefaultVertexChannelFormats);
    // The vertex data for writing (unshared); the caller writes channel bytes
    // only (no layout changes) and calls SetChangedAndNotify.
    VertexData& GetVertexDataForWriting();
    // Sets the sub-mesh count: new sub-meshes are default ones at the end of
    // the index buffer, removed ones take their indices with them; 0 leaves
    // no sub-mesh at all. With recalculateBounds, RecalculateBounds follows
    // a growth.
    void SetSubMeshCount(size_t count, bool recalculateBounds = false);
    // Replaces sub-mesh subMesh's indices and topology in place, recomputing
    // its vertex range (its bounds too when asked); later sub-meshes move.
    // Refused (logged, nothing changed) when the sub-mesh does not exist,
    // indices are null with a count, a triangle list is not a multiple of 3,
    // or an index is negative or not below the vertex count.
    bool SetIndices(size_t subMesh, const uint16_t* indices, uint32_t count, MeshTopology topology,
                    bool recalculateBounds = false);
    bool SetIndices(size_t subMesh, const int32_t* indices, uint32_t count, MeshTopology topology,
                    bool recalculateBounds = false);
    // The checks of SetIndices alone (logged on refusal).
    bool CheckIndices(size_t subMesh, const int32_t* indices, uint32_t count, MeshTopology topology) const;
    // SetIndices with 32-bit triangle-list indices.
    bool SetTriangles(size_t subMesh, const int32_t* indices, uint32_t count, bool recalculateBounds)
    {
        return SetIndices(subMesh, indices, count, kPrimitiveTriangles, recalculateBounds);
    }

    // ---- Editing (scripts, text meshes, canvas and particle code) -----------
    // The channel added, or converted when present, to its default format /
    // to exactly format x dimension; or removed. The vertex count stays.
    void AddChannel(int channel);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);
    // The channel converted into count elements of Float x dimension at
    // destination (positions read with w = 1, missing components 0). An
    // absent channel leaves the destination as it was.
    void ReadChannel(int channel, uint32_t dimension, float* destination) const;
    // Vertex-count elements each.
    void GetVertices(Vector3f* destination) const;
    void GetColors32(ColorRGBA32* destination) const;
    // The sub-mesh's first index; null when the index buffer is empty or the
    // sub-mesh starts outside it.
    const uint16_t* GetSubMeshIndices(size_t subMesh) const;

    // Positions: at most 65535; a shrink below an index in use is refused.
    // A new count resizes every channel (new colours 0xFF, other new bytes
    // zero) and recalculates the bounds.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    // A null array or a count of 0 removes the channel; another count than
    // the vertex count is refused ("Mesh.<name> is out of bounds ...").
    bool SetNormals(const Vector3f* normals, uint32_t count);
    bool SetTangents(const Vector4f* tangents, uint32_t count);
    // uvIndex 0..3, dimension 1..4 floats per vertex; anything else does
    // nothing.
    bool SetUVs(int uvIndex, const float* uvs, int dimension, uint32_t count);
    bool SetColors32(const ColorRGBA32* colors, uint32_t count);
    bool SetColors(const ColorRGBAf* colors, uint32_t count);

    // The sub-mesh's primitives as a triangle list (quads split, strips
    // unrolled without degenerate triangles); lines and points refused. The
    // form without a sub-mesh appends every sub-mesh.
    bool GetTriangles(dynamic_array<int32_t>& out, size_t subMesh) const;
    bool GetTriangles(dynamic_array<int32_t>& out) const;
    // The sub-mesh's raw indices whatever its topology.
    bool GetIndices(dynamic_array<int32_t>& out, size_t subMesh) const;

    // Bounds over the positions and the blend-shape targets, then every
    // sub-mesh's; notifies.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(size_t subMesh);
    // Area-weighted vertex normals of every triangle.
    void RecalculateNormals();
    // This mesh becomes source transformed by matrix: positions as points,
    // normals by the inverse transpose, tangents by the matrix (both
    // normalised); the rest is copied. Bounds are copied untransformed.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Bone weights reduced to bonesPerVertex (1, 2 or 4) per vertex: the
    // skin for 4, a cached first-bone index array for 1, a cached
    // renormalised two-bone array for 2; null without skin or for another
    // count. The caches live until the cached data is cleared.
    const void* GetBoneWeights(int bonesPerVertex);

    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetBlendShapeDataForWriting() { return m_Shapes; }
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_SharedData->bindPoses; }
    bool SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }

    // Whether the device wants 8-bit colours in its own order: the colour-
    // order flag follows it while colours are 8-bit x 4. Tests set it.
    static bool GetDeviceColorOrder();
    static void SetDeviceColorOrder(bool reversed);

    // How the render loops reach the built-in meshes (the light volumes, the
    // probe cube): the player's built-in resources install the finder. Null
    // while none is installed or the name is not a built-in mesh.
    typedef Mesh* (*BuiltinMeshFinder)(const char* name);
    static void SetBuiltinMeshFinder(BuiltinMeshFinder finder);
    static Mesh* FindBuiltin(const char* name);
    // The flag set from the device for 8-bit x 4 colours, else cleared.
    void UpdateColorOrderFlag();
    // One BoneWeights4 per vertex, or none (count 0).
    bool SetBoneWeights(const BoneWeights4* weights, uint32_t count);
    void SetBounds(const AABB& bounds);
    // Sets the dynamic bit once: buffers are then updated in place.
    void MarkDynamic();
    // Empties the mesh: one default sub-mesh, no indices, no skin; with
    // keepVertexLayout the vertex data keeps its channels at 0 vertices.
    // Bounds stay.
    void Clear(bool keepVertexLayout);

    // The four stream channel masks every rebuild of the vertex data uses:
    // with bone weights position, normal and tangent in stream 0 and colour
    // and texture coordinates in stream 1; otherwise the current assignment,
    // stream 0 taking every channel the others do not hold.
    void GetStreamsLayout(uint32_t masks[kMaxVertexStreams]) const;

    // ---- Users and notifications --------------------------------------------
    void AddObjectUser(MeshObjectUserNode& node);
    // The per-frame renderers that draw this mesh: told AssetChanged when
    // its bounds change, and AssetDestroyed (the list emptied) when it goes.
    AssetUserList& GetAssetUsers() { return m_AssetUsers; }
    // Sends message (with this mesh as its value) to every object user, in
    // list order; users whose class has no handler get nothing.
    void NotifyObjectUsers(const MessageIdentifier& message);
    // "OnDidModifyMeshBounds" to the object users, then AssetChanged to
    // every asset user.
    void NotifyBoundsChanged();
    // Sets bit 0 for a non-zero channel mask and bit 1 for changed indices,
    // marks the collision data dirty when positions or indices changed, and
    // sends "OnDidModifyMesh".
    void SetChangedAndNotify(uint32_t channelMask, bool indicesChanged);

    // ---- GPU ------------------------------------------------------------------
    // Uploads what bits 0 and 1 say changed and clears them. A mesh with
    // abnormal bounds (a centre of infinite or NaN length) is not uploaded:
    // the error is logged once, and the data and the bits stay.
    void UploadToGPU();
    // Fills out with the buffers to draw the mesh for the channels a shader
    // needs, with an optional mesh of additional streams (after this mesh's
    // streams) and, without append, the device's default streams for the
    // channels nobody supplies and the vertex declaration. Every stream sits
    // at its slot. Uploads first when the mesh is readable (or keeps its
    // vertices) and has changes. False (out cleared) without uploaded
    // vertices; else true when out has an index buffer or a stream.
    bool GetDrawBuffers(MeshDrawBuffers& out, uint32_t requiredChannels, const Mesh* additionalStreams = nullptr,
                        bool append = false);
    // Deletes every buffer and forgets the vertex format; bits 0 and 1 are
    // set so that the next upload rebuilds everything.
    void ReleaseGPUData();
    // After loading: clears the caches, converts channel formats the device
    // cannot read, uploads pending changes, and frees the CPU data an
    // unreadable mesh does not keep.
    void FinishLoading();
    // Non-float channels whose dimension the device does not read become
    // float (normals dimension 3).
    void ConvertUnsupportedChannels();

    // What a mesh filter's mesh property hands out: mesh itself when filter
    // already owns it; a copy named "<name> Instance" owned by filter when
    // mesh has vertices or indices or belongs to an asset file; otherwise
    // (null, or an empty run-time mesh) an empty mesh reset, named after the
    // filter and claimed by it. Main thread.
    static Mesh* InstantiateForFilter(Mesh* mesh, Object& filter);

    // What a read must leave for nothing to read or draw past the stored
    // bytes: channel records and vertex bytes that fit the layout, at most
    // 65535 vertices, sub-mesh ranges inside the index buffer, indices below
    // the vertex count, blend shapes inside their arrays, bone indices below
    // the bind-pose count. A mesh that fails logs one error with its name and
    // is left empty. True when it passed; a mesh that passes then has every
    // sub-mesh vertex range made to hold its indices.
    bool ValidateLoadedData();
    // Recomputes, with a warning, each sub-mesh vertex range that misses one
    // of its indices or runs past the vertices (stored data only).
    void RepairSubMeshVertexRanges();
    // Drops every vertex, index, sub-mesh draw and skin entry while keeping
    // the sub-meshes' count at one empty sub-mesh: what a mesh whose data
    // failed validation is left with.
    void ClearToEmpty();
    void ClearCachedData();

private:
    // The vertex data rebuilt for the same count and mask in formats, the
    // kept values converted.
    bool ConvertChannelFormats(const VertexChannelFormat formats[kShaderChannelCount]);
    // Shared tail of the channel setters: removal for a null array or count
    // 0, the size check, the format, the copy of count elements of
    // dimension floats (or 4 bytes for colours) from values.
    bool SetChannelValues(int channel, uint8_t format, uint8_t dimension, const void* values, uint32_t count);
    void ResetUserLists();
    // Points the shared record's device view at the uploaded buffers.
    void UpdateDeviceView();
    bool HasAbnormalBounds() const;
    // False, logging the abnormal-bounds error once, when the bounds are not
    // finite.
    bool CheckBoundsForDrawing();
    // Deletes the GPU record's buffers and forgets its format; sets bits 0
    // and 1.
    void DeleteGPUBuffers();
    void RecomputeFirstBytes();
    // The new mesh InstantiateForFilter hands out (registered, label 51).
    static Mesh* CreateRuntimeMesh();

    MeshSharedData* m_SharedData;
    MeshGPUData* m_GPUData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_State = kVerticesChanged | kIndicesChanged;
    // Whether the abnormal-bounds error was logged for the current bounds.
    bool m_AbnormalBoundsLogged = false;
    AABB m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    CollisionMeshData m_CollisionData;
    int m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MeshObjectUserNode m_ObjectUsers;
    AssetUserList m_AssetUsers;
    InstanceID m_Owner = kInstanceIDNone;
};
