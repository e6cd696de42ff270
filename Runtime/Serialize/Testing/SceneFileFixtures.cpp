#include "Runtime/Serialize/Testing/SceneFileFixtures.h"

#include <cstring>

namespace serializedfiletesting
{
void PayloadBuilder::Int32(int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void PayloadBuilder::Int64(int64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

void PayloadBuilder::UInt16(uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PayloadBuilder::Bool(bool value)
{
    bytes.push_back(value ? 1 : 0);
}

void PayloadBuilder::Float(float value)
{
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    Int32(static_cast<int32_t>(raw));
}

void PayloadBuilder::Align()
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

void PayloadBuilder::String(const std::string& text)
{
    Int32(static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    Align();
}

void PayloadBuilder::PPtr(int32_t fileID, int64_t pathID)
{
    Int32(fileID);
    Int64(pathID);
}

std::vector<uint8_t> EmptyMeshPayload(const std::string& name)
{
    PayloadBuilder b;
    b.String(name);
    // Sub-meshes; blend-shape vertices, shapes, channels and full weights;
    // bind poses; bone-name hashes; the root bone's hash.
    for (int i = 0; i < 8; ++i)
        b.Int32(0);
    b.Bool(false); // compression level
    b.Bool(true);  // readable
    b.Bool(false); // keep vertices
    b.Bool(false); // keep indices
    b.Align();
    b.Int32(0); // index bytes
    b.Int32(0); // skin
    // Vertex data: channel mask, vertex count, channel records, bytes.
    for (int i = 0; i < 4; ++i)
        b.Int32(0);
    // The compressed form's ten empty vectors (f: quantised floats).
    for (const char* kind = "ffffiiifii"; *kind != 0; ++kind)
    {
        b.Int32(0);
        if (*kind == 'f')
        {
            b.Float(0.0f);
            b.Float(0.0f);
        }
        b.Int32(0);
        b.Bool(false);
        b.Align();
    }
    b.Int32(0); // texture-coordinate layout
    for (int i = 0; i < 6; ++i)
        b.Float(0.0f); // bounds
    b.Int32(0); // usage flags
    b.Int32(0); // cooked convex collision bytes
    b.Int32(0); // cooked triangle collision bytes
    return b.bytes;
}

namespace
{
enum : int32_t
{
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kTexture2DClassID = 28,
    kMeshFilterClassID = 33,
    kMeshClassID = 43,
    kTagManagerClassID = 78,
    kRenderSettingsClassID = 104,
    kPreloadDataClassID = 150,
    kLightmapSettingsClassID = 157,
};

// The type entries of a description, one per class, in first-use order.
uint32_t TypeIndex(SerializedFileDescription& d, int32_t classID)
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

void Add(SerializedFileDescription& d, int64_t pathID, int32_t classID, std::vector<uint8_t> payload)
{
    ObjectEntry o;
    o.pathID = pathID;
    o.typeID = TypeIndex(d, classID);
    o.payload = std::move(payload);
    d.objects.push_back(std::move(o));
}

std::vector<uint8_t> NamedPayload(const std::string& name)
{
    PayloadBuilder b;
    b.String(name);
    return b.bytes;
}

// A named texture without pixels, in the Texture2D's stored form.
std::vector<uint8_t> EmptyTexturePayload(const std::string& name)
{
    PayloadBuilder b;
    b.String(name);
    for (int32_t value : {0, 0, 0, 4, 1}) // width, height, image size, RGBA32, one mip
        b.Int32(value);
    b.Bool(true);
    b.Align();
    b.Int32(0); // images
    b.Int32(2); // dimension
    b.Int32(1); // sampler settings
    b.Int32(1);
    b.Float(0.0f);
    for (int i = 0; i < 3; ++i)
        b.Int32(0);
    b.Int32(0); // usage mode
    b.Int32(0); // colour space
    b.Int32(0); // no image data
    b.Int32(0); // no stream data: offset, size, path
    b.Int32(0);
    b.String("");
    return b.bytes;
}

// The stored form of a default RenderSettings: fog off, the default fog
// and ambient values, no references, a zero ambient probe.
std::vector<uint8_t> DefaultRenderSettingsPayload()
{
    PayloadBuilder b;
    b.Bool(false); // fog
    b.Align();
    for (float value : {0.5f, 0.5f, 0.5f, 1.0f})
        b.Float(value);
    b.Int32(3); // exponential squared
    b.Float(0.01f);
    b.Float(0.0f);
    b.Float(300.0f);
    for (float value : {0.212f, 0.227f, 0.259f, 1.0f, 0.114f, 0.125f, 0.133f, 1.0f, 0.047f, 0.043f, 0.035f, 1.0f})
        b.Float(value);
    b.Float(1.0f); // ambient intensity
    b.Int32(0);    // ambient mode
    for (float value : {0.42f, 0.478f, 0.627f, 1.0f})
        b.Float(value);
    b.PPtr(0, 0); // skybox
    for (float value : {0.5f, 1.0f, 3.0f})
        b.Float(value);
    b.PPtr(0, 0); // halo texture
    b.PPtr(0, 0); // spot cookie
    for (int32_t value : {0, 128, 1})
        b.Int32(value);
    b.Float(1.0f);
    b.PPtr(0, 0); // custom reflection
    for (int i = 0; i < 27; ++i)
        b.Float(0.0f);
    b.PPtr(0, 0); // generated reflection
    b.PPtr(0, 0); // sun
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f})
        b.Float(value);
    return b.bytes;
}

// A default LightmapSettings: an empty realtime GI mapping, no probes, no
// lightmaps, mode 1.
std::vector<uint8_t> DefaultLightmapSettingsPayload()
{
    PayloadBuilder b;
    for (int i = 0; i < 5; ++i)
        b.Int32(0); // the mapping's arrays
    b.PPtr(0, 0);
    b.Int32(0);
    b.Int32(1);
    for (int i = 0; i < 4; ++i)
        b.Float(1.0f);
    b.Int32(0);
    b.Bool(true);
    b.Bool(true);
    b.Align();
    b.Bool(true);
    b.Align();
    return b.bytes;
}
} // namespace

int SceneParentOf(const SceneFileLayout& layout, int i)
{
    if (i < layout.roots || layout.fanout < 1)
        return -1;
    return (i - layout.roots) / layout.fanout;
}

SerializedFileDescription SceneFileDescription(const SceneFileLayout& layout)
{
    SerializedFileDescription d;
    if (layout.levelManagers)
    {
        Add(d, kSceneRenderSettingsPathID, kRenderSettingsClassID, DefaultRenderSettingsPayload());
        Add(d, kSceneLightmapSettingsPathID, kLightmapSettingsClassID, DefaultLightmapSettingsPayload());
    }
    if (layout.globalManagerObject)
        Add(d, kSceneTagManagerPathID, kTagManagerClassID, {0xff, 0xff, 0xff, 0x7f});
    if (layout.sceneMesh)
        Add(d, kSceneMeshPathID, kMeshClassID, EmptyMeshPayload("scene mesh"));

    std::vector<std::vector<int>> children(static_cast<size_t>(layout.gameObjects));
    for (int i = 0; i < layout.gameObjects; ++i)
    {
        const int parent = SceneParentOf(layout, i);
        if (parent >= 0)
            children[static_cast<size_t>(parent)].push_back(i);
    }
    for (int i = 0; i < layout.gameObjects; ++i)
    {
        PayloadBuilder go;
        go.Int32(2);
        go.PPtr(0, SceneTransformPathID(i));
        go.PPtr(0, SceneMeshFilterPathID(i));
        go.Align();
        go.Int32(0);  // m_Layer
        go.String(layout.namePrefix + std::to_string(i));
        go.UInt16(0); // m_Tag
        go.Bool(true);
        Add(d, SceneGameObjectPathID(i), kGameObjectClassID, go.bytes);

        PayloadBuilder t;
        t.PPtr(0, SceneGameObjectPathID(i));
        const float rotation[4] = {0, 0, 0, 1};
        for (float f : rotation)
            t.Float(f);
        const float position[3] = {static_cast<float>(i), 0, 0};
        for (float f : position)
            t.Float(f);
        for (int k = 0; k < 3; ++k)
            t.Float(1.0f);
        const std::vector<int>& kids = children[static_cast<size_t>(i)];
        t.Int32(static_cast<int32_t>(kids.size()));
        for (int child : kids)
            t.PPtr(0, SceneTransformPathID(child));
        t.Align();
        const int parent = SceneParentOf(layout, i);
        t.PPtr(0, parent >= 0 ? SceneTransformPathID(parent) : 0);
        Add(d, SceneTransformPathID(i), kTransformClassID, t.bytes);

        PayloadBuilder m;
        m.PPtr(0, SceneGameObjectPathID(i));
        // No mesh.
        m.PPtr(0, 0);
        Add(d, SceneMeshFilterPathID(i), kMeshFilterClassID, m.bytes);
    }
    return d;
}

SerializedFileDescription SharedAssetsDescription(const SharedAssetsLayout& layout)
{
    SerializedFileDescription d;
    if (layout.preloadData)
    {
        PayloadBuilder p;
        p.String("");
        p.Int32(1);
        p.PPtr(0, kSharedMeshPathID);
        p.Align();
        p.Int32(static_cast<int32_t>(layout.dependencies.size()));
        for (const std::string& name : layout.dependencies)
            p.String(name);
        p.Align();
        Add(d, kSharedPreloadDataPathID, kPreloadDataClassID, p.bytes);
    }
    else
        Add(d, kSharedPreloadDataPathID, kMeshClassID, NamedPayload("not a preload list"));
    Add(d, kSharedMeshPathID, kMeshClassID, EmptyMeshPayload("shared mesh"));
    Add(d, kSharedTexturePathID, kTexture2DClassID, EmptyTexturePayload("shared texture"));
    return d;
}
} // namespace serializedfiletesting
