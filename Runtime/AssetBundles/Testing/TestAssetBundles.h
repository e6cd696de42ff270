// Asset bundles for tests, benchmarks and the fuzz corpus, built from the
// format's parts: a serialized file written by the test writer, whose
// AssetBundle object is written field by field from the stored layout (not
// through the engine's own transfer), packed by the engine's archive writer
// (stored and LZ4) and by the test archive builder (LZMA). All three
// compressions hold the same uncompressed stream, whose CRC-32 zlib
// computes.
#pragma once

#include "Runtime/Serialize/Testing/SerializedFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetbundletesting
{
// One entry of the AssetBundle object's container, as stored.
struct StoredAssetInfo
{
    std::string path;
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    int64_t pathID = 0;
};

struct StoredAssetBundle
{
    std::string name;
    std::vector<int64_t> preloadTable;
    std::vector<StoredAssetInfo> container;
    StoredAssetInfo mainAsset;
    uint32_t runtimeCompatibility = 1;
    std::string assetBundleName;
    std::vector<std::string> dependencies;
    bool isStreamedSceneAssetBundle = false;
    int32_t pathFlags = 3;
};

// The streamed bytes of an AssetBundle object (version 3 layout).
std::vector<uint8_t> AssetBundlePayload(const StoredAssetBundle& bundle);

struct AssetBundleLayout
{
    // Node names: the serialized file and its resource file.
    std::string cabName = "CAB-0123456789abcdef";
    std::string bundleName = "props";
    std::vector<std::string> dependencies;
    // Game objects (each with a Transform and a MeshFilter) and one mesh.
    int gameObjects = 4;
    std::string namePrefix = "Prop ";
    // Bytes of the ".resS" node (0: none).
    size_t resourceBytes = 3000;
    // Repeats the container to reach a size (benchmarks).
    size_t paddingBytes = 0;
    uint32_t runtimeCompatibility = 1;
    // Path ID of the AssetBundle object (1 or 2; the other holds a mesh).
    int64_t assetBundlePathID = 1;
    // No node with the serialized-file flag.
    bool withoutSerializedFile = false;
};

struct BuiltAssetBundle
{
    // The uncompressed data stream (every node's bytes end to end).
    std::vector<uint8_t> stream;
    std::vector<uint8_t> serializedFile;
    std::vector<uint8_t> stored;
    std::vector<uint8_t> lz4;
    std::vector<uint8_t> lzma;
    uint32_t crc = 0;
    std::string cabPath;
};

// Container paths of the bundle built from layout: "assets/props/<prefix><i>.prefab"
// for game object i, "assets/props/mesh.asset" for the mesh.
std::string PrefabPath(const AssetBundleLayout& layout, int i);
std::string MeshAssetPath();

// One node of a hand-made bundle.
struct TestBundleNode
{
    std::string path;
    uint32_t flags;
    std::vector<uint8_t> bytes;
};

// The nodes packed in the three compressions, with the stream's CRC.
BuiltAssetBundle PackAssetBundle(const std::vector<TestBundleNode>& nodes, const std::string& scratchFolder);

// scratchFolder: where the archive writer writes its files.
BuiltAssetBundle BuildAssetBundle(const AssetBundleLayout& layout, const std::string& scratchFolder);

// A streamed-scene bundle of one scene named sceneName (its path
// "Assets/Scenes/<sceneName>.dorod"): the shared-assets file first (its
// PreloadData at path ID 1, the AssetBundle object at 2), then the scene.
BuiltAssetBundle BuildSceneBundle(const std::string& sceneName, int gameObjects, const std::string& scratchFolder);
} // namespace assetbundletesting
