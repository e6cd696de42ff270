/*
 * Turns simple layout structs into finished bundle images that tests can load. Objects are first
 * collected in a serialized file description, with the AssetBundle object among them as a payload
 * of raw bytes. That description is written out as one node, other nodes may join it, and Pack
 * lays the nodes end to end and compresses the result three ways. The order matters: the container
 * must be complete and sorted before its payload is made, and the payload must be added before the
 * file is written, because each step freezes the one before it into bytes.
 */
#include "Runtime/AssetBundles/Testing/TestAssetBundles.h"

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveStorageWriter.h"
#include "Runtime/Files/Testing/ArchiveStreamBuilder.h"
#include "Runtime/Serialize/Testing/SceneFileFixtures.h"
#include "Runtime/Testing/FileBytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace serializedfiletesting;

namespace assetbundletesting
{
namespace
{
const int32_t kAssetBundleClassID = 142;
const int32_t kMeshClassID = 43;

// Writes the part that container entries and the main asset share. The path is left out because
// only container entries store one, so the caller writes it first.
void Info(PayloadBuilder& b, const StoredAssetInfo& info)
{
    b.Int32(info.preloadIndex);
    b.Int32(info.preloadSize);
    b.PPtr(0, info.pathID);
}

// Finds the type entry of a class, adding one at the end if there is none. New entries go last, so
// type indices already stored in objects stay valid.
uint32_t TypeIndexOf(SerializedFileDescription& d, int32_t classID)
{
    for (size_t i = 0; i < d.types.size(); ++i)
    {
        if (d.types[i].classID == classID)
            return static_cast<uint32_t>(i);
    }
    TypeEntry type;
    type.classID = classID;
    d.types.push_back(type);
    return static_cast<uint32_t>(d.types.size() - 1);
}

// Expects d.objects to be sorted already and keeps it so. A path ID that is already present is not
// detected: the new object would land in front of the old one.
void AddObject(SerializedFileDescription& d, int64_t pathID, int32_t classID, std::vector<uint8_t> payload)
{
    ObjectEntry o;
    o.pathID = pathID;
    o.typeID = TypeIndexOf(d, classID);
    o.payload = std::move(payload);
    // Objects are stored in path ID order.
    auto at = d.objects.begin();
    while (at != d.objects.end() && at->pathID < pathID)
        ++at;
    d.objects.insert(at, std::move(o));
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    return ReadTestFileBytes<std::vector<uint8_t>>(path);
}

struct Node
{
    std::string path;
    uint32_t flags;
    std::vector<uint8_t> bytes;
};

// Fills the stream, the three archives and the CRC of out. The writer entries point into the bytes
// of nodes, so nodes must stay unchanged until the second WriteArchive call has returned.
void Pack(const std::vector<Node>& nodes, const std::string& scratch, BuiltAssetBundle& out)
{
    dynamic_array<ArchiveWriterEntry> entries(kMemTempAlloc);
    std::vector<TestArchiveNode> testNodes;
    out.stream.clear();
    for (const Node& node : nodes)
    {
        ArchiveWriterEntry entry;
        entry.path = core::string(node.path.c_str());
        entry.flags = node.flags;
        entry.bytes = node.bytes.data();
        entry.size = node.bytes.size();
        entries.push_back(entry);
        // The offset is the stream size before this node is appended, so this must come before the
        // insert: nodes of 100 and 50 bytes get offsets 0 and 100.
        testNodes.push_back(TestArchiveNode{out.stream.size(), node.bytes.size(), node.flags, node.path});
        out.stream.insert(out.stream.end(), node.bytes.begin(), node.bytes.end());
    }
    ArchiveWriterOptions options;
    options.compression = 0;
    const std::string storedPath = scratch + "/bundle-stored.dorod";
    WriteArchive(core::string(storedPath.c_str()), entries, options);
    // The archive is read back at once. The file names are fixed, so another build in the same
    // folder uses the same two paths.
    out.stored = ReadAll(storedPath);
    options.compression = 2;
    options.blockSize = 16384;
    const std::string lz4Path = scratch + "/bundle-lz4.dorod";
    WriteArchive(core::string(lz4Path.c_str()), entries, options);
    out.lz4 = ReadAll(lz4Path);
    // Copied in one block: through iterators it is a copy per byte.
    const std::string stream(reinterpret_cast<const char*>(out.stream.data()), out.stream.size());
    out.lzma = BuildTestArchive(stream, 1, false, 65536, testNodes);
    // Taken over the uncompressed stream, so one value serves all three archives. The length is
    // passed as a uInt, which limits the stream to what that type can hold. An empty stream gives
    // 0.
    out.crc = static_cast<uint32_t>(crc32(0L, out.stream.data(), static_cast<uInt>(out.stream.size())));
}
} // namespace

BuiltAssetBundle PackAssetBundle(const std::vector<TestBundleNode>& nodes, const std::string& scratchFolder)
{
    std::vector<Node> packed;
    for (const TestBundleNode& node : nodes)
        packed.push_back(Node{node.path, node.flags, node.bytes});
    BuiltAssetBundle out;
    // The first node counts as the serialized file whatever its flags say. With no nodes both
    // fields stay empty.
    if (!nodes.empty())
    {
        out.serializedFile = nodes[0].bytes;
        out.cabPath = "archive:/" + nodes[0].path + "/" + nodes[0].path;
    }
    Pack(packed, scratchFolder, out);
    return out;
}

// The order of the calls is the stored format, so a field can't be moved without breaking the
// reader. Each array is written as its count followed by its elements.
std::vector<uint8_t> AssetBundlePayload(const StoredAssetBundle& bundle)
{
    PayloadBuilder b;
    b.String(bundle.name);
    b.Int32(static_cast<int32_t>(bundle.preloadTable.size()));
    for (int64_t pathID : bundle.preloadTable)
        b.PPtr(0, pathID);
    b.Align();
    b.Int32(static_cast<int32_t>(bundle.container.size()));
    for (const StoredAssetInfo& info : bundle.container)
    {
        b.String(info.path);
        Info(b, info);
    }
    Info(b, bundle.mainAsset);
    b.Int32(static_cast<int32_t>(bundle.runtimeCompatibility));
    b.String(bundle.assetBundleName);
    b.Int32(static_cast<int32_t>(bundle.dependencies.size()));
    for (const std::string& name : bundle.dependencies)
        b.String(name);
    b.Align();
    // The flag is followed by padding so that pathFlags starts on an aligned offset again.
    b.Bool(bundle.isStreamedSceneAssetBundle);
    b.Align();
    b.Int32(bundle.pathFlags);
    return b.bytes;
}

// With the prefix "Prop " and i = 3 this gives "assets/props/Prop 3.prefab".
std::string PrefabPath(const AssetBundleLayout& layout, int i)
{
    return "assets/props/" + layout.namePrefix + std::to_string(i) + ".prefab";
}

std::string MeshAssetPath()
{
    return "assets/props/mesh.asset";
}

BuiltAssetBundle BuildAssetBundle(const AssetBundleLayout& layout, const std::string& scratchFolder)
{
    SceneFileLayout objects;
    objects.gameObjects = layout.gameObjects;
    objects.roots = layout.gameObjects;
    objects.namePrefix = layout.namePrefix;
    objects.levelManagers = false;
    objects.globalManagerObject = false;
    objects.sceneMesh = true;
    SerializedFileDescription d = SceneFileDescription(objects);

    StoredAssetBundle bundle;
    bundle.name = layout.bundleName;
    bundle.assetBundleName = layout.bundleName;
    bundle.dependencies = layout.dependencies;
    bundle.runtimeCompatibility = layout.runtimeCompatibility;
    for (int i = 0; i < layout.gameObjects; ++i)
    {
        StoredAssetInfo info;
        info.path = PrefabPath(layout, i);
        // Taken before the four pushes below, so it marks the start of this object's run: object i
        // starts at 4 * i. With 4 game objects the mesh entry then gets index 16.
        info.preloadIndex = static_cast<int32_t>(bundle.preloadTable.size());
        // Must equal the number of path IDs pushed for each object below.
        info.preloadSize = 4;
        info.pathID = SceneGameObjectPathID(i);
        bundle.preloadTable.push_back(SceneGameObjectPathID(i));
        bundle.preloadTable.push_back(SceneTransformPathID(i));
        bundle.preloadTable.push_back(SceneMeshFilterPathID(i));
        bundle.preloadTable.push_back(kSceneMeshPathID);
        bundle.container.push_back(info);
    }
    StoredAssetInfo mesh;
    mesh.path = MeshAssetPath();
    mesh.preloadIndex = static_cast<int32_t>(bundle.preloadTable.size());
    mesh.preloadSize = 1;
    mesh.pathID = kSceneMeshPathID;
    bundle.preloadTable.push_back(kSceneMeshPathID);
    bundle.container.push_back(mesh);
    // Copied before the sort, while entry 0 is still the first prefab. Afterwards padding could be
    // in front, since "assets/padding" sorts before "assets/props". Without game objects the main
    // asset keeps its zero defaults.
    if (layout.gameObjects > 0)
        bundle.mainAsset = bundle.container[0];
    // Padding: entries naming the mesh again (the first entry of an asset
    // wins, so the lookups do not change).
    for (size_t n = 0; layout.paddingBytes > 0 && n * 64 < layout.paddingBytes; ++n)
    {
        // Each padding entry is counted as 64 bytes, so the size is approximate: 1000 padding
        // bytes give 16 entries, n = 0 to 15. They reuse the preload run of the mesh and leave the
        // preload table as it is.
        StoredAssetInfo pad = mesh;
        pad.path = "assets/padding/" + std::string(40, 'p') + std::to_string(n) + ".asset";
        bundle.container.push_back(pad);
    }
    // The container is stored in path order.
    std::stable_sort(bundle.container.begin(), bundle.container.end(),
                     [](const StoredAssetInfo& a, const StoredAssetInfo& b) { return a.path < b.path; });
    AddObject(d, layout.assetBundlePathID, kAssetBundleClassID, AssetBundlePayload(bundle));
    if (layout.assetBundlePathID != 1)
    {
        AddObject(d, 1, kMeshClassID, EmptyMeshPayload("placeholder mesh"));
    }

    std::vector<Node> nodes;
    // withoutSerializedFile clears just the node's flag; the node still holds the full serialized
    // file.
    Node file{layout.cabName, layout.withoutSerializedFile ? 0u : uint32_t(kArchiveNodeSerializedFile), WriteSerializedFile(d)};
    nodes.push_back(file);
    if (layout.resourceBytes > 0)
    {
        // Byte i is (i * 131) ^ (i >> 7), written eight at a time: a store
        // per byte of a few megabytes is slow under the sanitizers.
        Node resource{layout.cabName + ".resS", 0, std::vector<uint8_t>(layout.resourceBytes)};
        uint8_t* const bytes = resource.bytes.data();
        for (size_t at = 0; at < layout.resourceBytes; at += 8)
        {
            uint8_t word[8];
            // The last round may be short: for 3001 bytes the round at 3000 copies one byte, which
            // keeps memcpy inside the vector.
            const size_t length = std::min<size_t>(8, layout.resourceBytes - at);
            for (size_t k = 0; k < length; ++k)
            {
                const size_t i = at + k;
                // For i = 200 this is 26200 ^ 1 = 26201, whose low byte is 89. The shifted term
                // stops the pattern from repeating every 256 bytes.
                word[k] = static_cast<uint8_t>((i * 131u) ^ (i >> 7));
            }
            std::memcpy(bytes + at, word, length);
        }
        nodes.push_back(resource);
    }
    BuiltAssetBundle out;
    out.serializedFile = file.bytes;
    out.cabPath = "archive:/" + layout.cabName + "/" + layout.cabName;
    Pack(nodes, scratchFolder, out);
    return out;
}

BuiltAssetBundle BuildSceneBundle(const std::string& sceneName, int gameObjects, const std::string& scratchFolder)
{
    SharedAssetsLayout sharedLayout;
    sharedLayout.dependencies = {};
    SerializedFileDescription shared = SharedAssetsDescription(sharedLayout);
    // The shared assets hold the PreloadData at 1, so the bundle object
    // takes path ID 2 and the shared mesh moves on.
    for (ObjectEntry& object : shared.objects)
    {
        // All moved IDs shift by the same amount, so the path ID order that AddObject relies on is
        // kept while ID 2 becomes free.
        if (object.pathID >= 2)
            object.pathID += 10;
    }
    // The PreloadData names the mesh at its new path ID.
    {
        // The old mesh ID is already baked into the payload bytes, so the payload is built anew.
        // This relies on the PreloadData, at path ID 1, being the first object.
        PayloadBuilder p;
        p.String("");
        p.Int32(1);
        p.PPtr(0, kSharedMeshPathID + 10);
        p.Align();
        p.Int32(0);
        p.Align();
        shared.objects[0].payload = p.bytes;
    }
    StoredAssetBundle bundle;
    bundle.name = sceneName + " scenes";
    bundle.assetBundleName = "scenes/" + sceneName;
    bundle.isStreamedSceneAssetBundle = true;
    StoredAssetInfo scene;
    // Only the path is set. The preload range and path ID stay 0, as the scene is a node of its
    // own and not an object in this file.
    scene.path = "Assets/Scenes/" + sceneName + ".dorod";
    bundle.container.push_back(scene);
    AddObject(shared, 2, kAssetBundleClassID, AssetBundlePayload(bundle));

    SceneFileLayout sceneLayout;
    sceneLayout.gameObjects = gameObjects;
    // At most two roots: 5 game objects give 2, and 1 gives 1.
    sceneLayout.roots = gameObjects > 2 ? 2 : gameObjects;
    sceneLayout.namePrefix = sceneName + " ";
    sceneLayout.globalManagerObject = false;
    const std::string base = "BuildPlayer-" + sceneName;
    std::vector<Node> nodes;
    // Must stay the first node, because serializedFile and cabPath below describe nodes[0].
    nodes.push_back(Node{base + ".sharedAssets", uint32_t(kArchiveNodeSerializedFile), WriteSerializedFile(shared)});
    nodes.push_back(Node{base, uint32_t(kArchiveNodeSerializedFile), WriteSerializedFile(SceneFileDescription(sceneLayout))});
    BuiltAssetBundle out;
    out.serializedFile = nodes[0].bytes;
    out.cabPath = "archive:/" + base + "/" + base + ".sharedAssets";
    Pack(nodes, scratchFolder, out);
    return out;
}
} // namespace assetbundletesting
