// Scene files for tests and benchmarks of scene loading: a scene of game
// objects (each with a Transform and a MeshFilter) in a hierarchy, with its
// level managers, a mesh of its own and an object of a global manager class
// that a scene load must not read; and a shared-assets file whose object 1
// is a PreloadData. The object bytes are written field by field from the
// stored layout of each class (little-endian, no type trees), not through
// the engine's own write transfers, so that they check the readers.
#pragma once

#include "Runtime/Serialize/Testing/SerializedFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace serializedfiletesting
{
// Path IDs of a generated scene file.
enum ScenePathIDs : int64_t
{
    kSceneRenderSettingsPathID = 1,
    kSceneLightmapSettingsPathID = 2,
    kSceneTagManagerPathID = 3,
    kSceneMeshPathID = 4,
    kSceneFirstGameObjectPathID = 10,
};

// Path IDs of game object i and of its two components.
inline int64_t SceneGameObjectPathID(int i) { return kSceneFirstGameObjectPathID + 3 * int64_t(i); }
inline int64_t SceneTransformPathID(int i) { return SceneGameObjectPathID(i) + 1; }
inline int64_t SceneMeshFilterPathID(int i) { return SceneGameObjectPathID(i) + 2; }

struct SceneFileLayout
{
    int gameObjects = 300;
    // The first roots objects are roots; object i >= roots is a child of
    // object (i - roots) / fanout.
    int roots = 10;
    int fanout = 3;
    // Name prefix: object i is named prefix + i.
    std::string namePrefix = "GO ";
    bool levelManagers = true;
    // Writes an object of TagManager (a global game manager) with bytes that
    // cannot be read as one: reading it is a fault.
    bool globalManagerObject = true;
    bool sceneMesh = true;
};

// The parent index of object i, -1 for a root.
int SceneParentOf(const SceneFileLayout& layout, int i);

SerializedFileDescription SceneFileDescription(const SceneFileLayout& layout);

// Path IDs of a generated shared-assets file: 1 the PreloadData, 2 a mesh
// it lists, 3 a texture it does not list.
enum SharedAssetsPathIDs : int64_t
{
    kSharedPreloadDataPathID = 1,
    kSharedMeshPathID = 2,
    kSharedTexturePathID = 3,
};

struct SharedAssetsLayout
{
    // Object 1 is a PreloadData (else a Mesh, which is no preload list).
    bool preloadData = true;
    std::vector<std::string> dependencies = {"environment"};
};

SerializedFileDescription SharedAssetsDescription(const SharedAssetsLayout& layout);

// Little-endian field writers of the stored layouts, for hand-made objects.
struct PayloadBuilder
{
    std::vector<uint8_t> bytes;
    void Int32(int32_t value);
    void Int64(int64_t value);
    void UInt16(uint16_t value);
    void Bool(bool value);
    void Float(float value);
    void Align();
    // Length, bytes, alignment to 4.
    void String(const std::string& text);
    // m_FileID, m_PathID.
    void PPtr(int32_t fileID, int64_t pathID);
};

// A named mesh without sub-meshes or vertices, in the Mesh's stored form
// (version 8, uncompressed).
std::vector<uint8_t> EmptyMeshPayload(const std::string& name);
} // namespace serializedfiletesting
