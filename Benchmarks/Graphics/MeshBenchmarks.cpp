// Meshes at the vertex limit and skinning preparation, each beside a
// baseline in the same run:
// - reading a raw 65,535-vertex mesh (position, normal, one texture
//   coordinate, colour) from memory, its check included, beside memcpy of
//   its bytes (goal: ratio at most 3);
// - decompressing the same mesh stored at level 1 beside a plain loop
//   dequantising the same bit streams into floats (goal: at most 1.5);
// - skin matrices of 256 bones from a cached hierarchy beside each bone's
//   parent chain walked up and multiplied out (ratio reported).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/CompressedMesh.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Indices run from 0 to 65,534, so each fits 16 bits. Both mesh benchmarks compare their result's
// vertex count with this number.
const uint32_t kBenchMeshVertices = 65535;

// The caller owns the mesh and has to end it with DestroyObjectHighLevel, as each benchmark below
// does after its timed run.
Mesh* NewBenchMesh()
{
    return static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// A ring of quads: every vertex used, positions in a few units.
Mesh* FillBenchMesh(Mesh& mesh)
{
    const uint32_t n = kBenchMeshVertices;
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<float> uv(size_t(n) * 2);
    std::vector<ColorRGBA32> colours(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle grows to about 65.5 radians, so the ring is wound a little over ten times,
        // while the height repeats every 256 vertices.
        const float a = float(i) * 0.001f;
        positions[i] = Vector3f(std::cos(a) * 4, float(i % 256) * 0.02f, std::sin(a) * 4);
        normals[i] = Normalize(Vector3f(std::cos(a), 0.2f, std::sin(a)));
        uv[size_t(i) * 2] = float(i % 1024) / 1024.0f;
        uv[size_t(i) * 2 + 1] = float(i) / float(n);
        // The low byte of i goes into red and the next into green, so no two vertices share a
        // colour: i = 258 gives (2, 1, 200, 255).
        colours[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 200, 255);
    }
    mesh.SetVertices(positions.data(), n);
    mesh.SetNormals(normals.data(), n);
    mesh.SetUVs(0, uv.data(), 2, n);
    mesh.SetColors32(colours.data(), n);
    std::vector<int32_t> triangles;
    triangles.reserve(size_t(n) * 3);
    // Each quad shares its last two vertices with the next one. For i = 0 the triangles are 0 1 2
    // and 2 1 3, wound the same way. The bound i + 3 < n keeps the fourth corner inside the vertex
    // array; the loop makes 32,766 quads, or 196,596 indices, within the space reserved.
    for (uint32_t i = 0; i + 3 < n; i += 2)
        triangles.insert(triangles.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2), int32_t(i + 2),
                                           int32_t(i + 1), int32_t(i + 3)});
    mesh.SetIndices(0, triangles.data(), uint32_t(triangles.size()), kPrimitiveTriangles);
    mesh.RecalculateBounds();
    return &mesh;
}

void BM_Mesh_ReadRaw65535Vertices(benchmark::State& state)
{
    Mesh* source = FillBenchMesh(*NewBenchMesh());
    // Serialising happens once, outside the timing. The reader and the memcpy then work on the
    // same bytes, and copy has exactly their size.
    const std::vector<uint8_t> stored = WriteStreamed(*source);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(stored.data(), stored.data() + stored.size());
    std::vector<uint8_t> copy(stored.size());
    // One target mesh serves every timed call, so each call after the first transfers into a mesh
    // that was already filled.
    Mesh* read = NewBenchMesh();

    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The readers are set up inside the timed part, so their cost counts for the engine.
            // The reader refers to memory, so End comes before both go out of scope.
            MemoryCacheReader memory(bytes);
            StreamedBinaryReader reader(0, kMemDefault);
            reader.GetCachedReader().InitRead(memory, 0, bytes.size());
            read->Transfer(reader);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(read->GetVertexCount());
            benchmark::ClobberMemory();
        },
        [&] {
            // Nothing reads copy afterwards; the barrier that follows is there to keep the
            // compiler from treating the stores as dead.
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::ClobberMemory();
        });
    // Checked after the run, so that a read which yields no mesh is reported as an error and not
    // as a fast time.
    if (read->GetVertexCount() != kBenchMeshVertices)
        state.SkipWithError("the mesh did not read back");
    state.counters["bytes"] = double(stored.size());
    DestroyObjectHighLevel(read);
    DestroyObjectHighLevel(source);
}
BENCHMARK(BM_Mesh_ReadRaw65535Vertices)->Unit(benchmark::kMicrosecond);

// The baseline's dequantising: value i from the 64 bits at its first byte
// (the streams are copied with 8 bytes of padding), as floats or integers.
std::vector<uint8_t> PaddedStream(const dynamic_array<uint8_t>& data)
{
    std::vector<uint8_t> padded(data.begin(), data.end());
    // StreamValue loads 8 bytes from wherever a value starts, which may be the last real byte. The
    // padding keeps that load inside the buffer, and gives an empty stream valid storage too.
    padded.resize(padded.size() + 8, 0);
    return padded;
}

// Splits a bit position into a byte offset and a shift of 0 to 7. With 10-bit values, value 3
// starts at bit 30: load from byte 3, shift by 6, mask with 1023. Shift and width together must
// stay within 64 bits, and the load takes the lowest bits from the first byte, as on a
// little-endian machine. A width of 0 masks everything away and gives 0.
inline uint32_t StreamValue(const uint8_t* data, uint64_t position, uint32_t bits)
{
    uint64_t window;
    std::memcpy(&window, data + (position >> 3), sizeof(window));
    return uint32_t((window >> (position & 7)) & ((uint64_t(1) << bits) - 1));
}

void DequantiseFloats(const PackedBitVector& v, const uint8_t* data, float* out)
{
    const uint32_t bits = v.m_BitSize;
    // The highest code maps to start plus range: with 2 bits and a range of 6 the scale is 2, so
    // codes 0 to 3 add 0, 2, 4 and 6. A width of 0 would divide by zero, so the scale is 0 and
    // each item equals the start. The shift needs a width below 32.
    const float scale = bits == 0 ? 0.0f : v.m_Range / float((1u << bits) - 1);
    for (uint32_t i = 0; i < v.m_NumItems; ++i)
        out[i] = v.m_Start + float(StreamValue(data, uint64_t(i) * bits, bits)) * scale;
}

// Integer streams have no start or scale: the code read from the bits is the value itself.
void DequantiseInts(const PackedIntVector& v, const uint8_t* data, uint32_t* out)
{
    const uint32_t bits = v.m_BitSize;
    for (uint32_t i = 0; i < v.m_NumItems; ++i)
        out[i] = StreamValue(data, uint64_t(i) * bits, bits);
}

void BM_Mesh_DecompressLevel1(benchmark::State& state)
{
    Mesh* source = FillBenchMesh(*NewBenchMesh());
    MeshCompressionBits bits;
    GetMeshCompressionBits(1, bits);
    CompressedMesh compressed;
    // Compressed once, untimed; both sides then unpack the same streams. The baseline stops at the
    // unpacked numbers and builds no mesh from them.
    compressed.Compress(*source, bits);
    Mesh* target = NewBenchMesh();

    const PackedBitVector* floatStreams[] = {&compressed.m_Vertices, &compressed.m_Normals, &compressed.m_UV,
                                             &compressed.m_FloatColors, &compressed.m_Tangents};
    const PackedIntVector* intStreams[] = {&compressed.m_Triangles, &compressed.m_NormalSigns,
                                           &compressed.m_TangentSigns, &compressed.m_Weights,
                                           &compressed.m_BoneIndices};
    // One scratch buffer of each kind is shared by the streams, so it must hold the longest of
    // them.
    uint32_t largest = 0;
    for (const PackedBitVector* v : floatStreams)
        largest = std::max(largest, v->m_NumItems);
    for (const PackedIntVector* v : intStreams)
        largest = std::max(largest, v->m_NumItems);
    std::vector<float> floats(largest);
    std::vector<uint32_t> ints(largest);
    // Filled in the order of the pointer arrays, because the timed loops pair stream i with padded
    // copy i.
    std::vector<std::vector<uint8_t>> floatBytes, intBytes;
    for (const PackedBitVector* v : floatStreams)
        floatBytes.push_back(PaddedStream(v->m_Data));
    for (const PackedIntVector* v : intStreams)
        intBytes.push_back(PaddedStream(v->m_Data));

    BenchmarkRatio::Run(
        state, 1,
        [&] {
            compressed.Decompress(*target);
            benchmark::DoNotOptimize(target->GetVertexCount());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < std::size(floatStreams); ++i)
            {
                DequantiseFloats(*floatStreams[i], floatBytes[i].data(), floats.data());
                // The next stream overwrites the same buffer, so without a barrier after each one
                // the earlier results could be dropped as dead stores.
                benchmark::ClobberMemory();
            }
            for (size_t i = 0; i < std::size(intStreams); ++i)
            {
                DequantiseInts(*intStreams[i], intBytes[i].data(), ints.data());
                benchmark::ClobberMemory();
            }
        });
    if (target->GetVertexCount() != kBenchMeshVertices)
        state.SkipWithError("the mesh did not decompress");
    DestroyObjectHighLevel(target);
    DestroyObjectHighLevel(source);
}
BENCHMARK(BM_Mesh_DecompressLevel1)->Unit(benchmark::kMicrosecond);

const uint32_t kBenchBones = 256;

// Fills a hierarchy and its registry entry by hand, with no Transform per bone, then times
// CalculateSkinMatrices on that entry against a walk up the parents for each bone.
void BM_Skinning_256BoneMatrices(benchmark::State& state)
{
    // A random tree of 256 nodes, node i's parent below i; every node a bone.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<LocalPose> poses(kBenchBones);
    std::vector<int32_t> parents(kBenchBones);
    for (uint32_t i = 0; i < kBenchBones; ++i)
    {
        // The parent lies one to four places below i, and never below 0: node 1 can only hang from
        // node 0, node 10 from 6 to 9. Bone 255 is therefore at least 64 steps from node 0.
        parents[i] = i == 0 ? -1 : int32_t(i - 1 - random() % std::min(i, 4u));
        Quaternionf q(unit(random), unit(random), unit(random), unit(random));
        q = NormalizeSafe(q);
        LocalPose& p = poses[i];
        const float rotation[4] = {q.x, q.y, q.z, q.w};
        for (int k = 0; k < 4; ++k)
        {
            // Scale stays at 1, so long products of local matrices neither grow nor shrink by
            // scaling.
            p.rotation[k] = rotation[k];
            p.position[k] = k < 3 ? unit(random) : 0.0f;
            p.scale[k] = k < 3 ? 1.0f : 0.0f;
        }
    }
    TransformHierarchy hierarchy{};
    hierarchy.capacity = kBenchBones;
    // The hierarchy only borrows the poses: the vector must outlive it and must not be resized.
    hierarchy.localPoses = poses.data();

    Mesh* mesh = NewBenchMesh();
    const Vector3f corners[2] = {{0, 0, 0}, {1, 0, 0}};
    mesh->SetVertices(corners, 2);
    std::vector<Matrix4x4f> bindPoses(kBenchBones, Matrix4x4f::identity);
    mesh->SetBindPoses(bindPoses.data(), kBenchBones);
    GameObject& go = CreateGameObject("skinned", "Transform", nullptr);
    auto& renderer = *static_cast<SkinnedMeshRenderer*>(
        ObjectFactoryHelper<SkinnedMeshRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&renderer);
    go.AddComponentInternal(&renderer);
    renderer.m_Mesh = mesh;
    renderer.m_Bones.resize_initialized(kBenchBones, PPtr<Transform>());
    SkinningRegistry::Entry entry;
    entry.rootID = 9191;
    // The entry keeps a pointer to a local variable, which is why it has to leave the registry
    // before this function returns.
    entry.hierarchy = &hierarchy;
    entry.boneCapacity = kBenchBones;
    entry.nodeCount = kBenchBones;
    entry.parents.assign(parents.data(), parents.data() + kBenchBones);
    // Pose, node and bone share one number, so the baseline can index poses and parents directly
    // by bone.
    for (uint32_t i = 0; i < kBenchBones; ++i)
    {
        entry.poseIndices.push_back(int32_t(i));
        entry.boneNodes.push_back(int32_t(i));
    }
    entry.valid = 1;
    SkinningRegistry& registry = SkinningRegistry::Get();
    registry.AddEntry(std::move(entry), renderer);

    Matrix4x4f root;
    // The quaternion has unit length (0.36 + 0.64 = 1). A root other than identity makes the final
    // comparison notice a root left out.
    root.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1, 1, 1));
    std::vector<Matrix4x4f> engineOut(kBenchBones), naiveOut(kBenchBones);
    bool ok = true;

    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The call stands before && ok on purpose: the other way round, one failure would skip
            // the call in all later iterations and time nothing.
            ok = renderer.CalculateSkinMatrices(registry, root, bindPoses.data(), engineOut.data(), kBenchBones) && ok;
            benchmark::ClobberMemory();
        },
        [&] {
            for (uint32_t bone = 0; bone < kBenchBones; ++bone)
            {
                // Up the parents, multiplying each local matrix in front.
                Matrix4x4f world = Matrix4x4f::identity;
                // The walk stops before node 0, whose place the root matrix takes; its own pose is
                // not applied. For bone 0 the loop does not run and world stays identity.
                for (int32_t node = int32_t(bone); node > 0; node = parents[size_t(node)])
                {
                    const LocalPose& p = poses[size_t(node)];
                    Matrix4x4f local;
                    local.SetTRS(Vector3f(p.position[0], p.position[1], p.position[2]),
                                 Quaternionf(p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]),
                                 Vector3f(p.scale[0], p.scale[1], p.scale[2]));
                    // The parent goes in front: for node 5 under node 3, world becomes L5, then L3
                    // * L5.
                    world = local * world;
                }
                naiveOut[bone] = root * world * bindPoses[bone];
            }
            benchmark::ClobberMemory();
        });
    // Compares all 16 elements of the last bone only, whose chain is long enough to gather
    // rounding error. A NaN fails the comparison as well.
    for (uint32_t i = 0; i < 16; ++i)
        ok = ok && std::fabs(engineOut[kBenchBones - 1][int(i)] - naiveOut[kBenchBones - 1][int(i)]) < 1e-3f;
    if (!ok)
        state.SkipWithError("the two ways disagree");
    // The entry goes first, while the hierarchy and renderer it refers to still exist; the
    // renderer then lets go of the mesh before either is destroyed.
    registry.MarkDirtyAndRemove(renderer);
    renderer.m_Mesh = nullptr;
    DestroyObjectHighLevel(&go);
    DestroyObjectHighLevel(mesh);
}
BENCHMARK(BM_Skinning_256BoneMatrices)->Unit(benchmark::kMicrosecond);
} // namespace

// The callback starts the engine classes, which the meshes, the game object and the renderer are
// created from.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
