// Mesh particles: every live particle drawn as a whole copy of one of up to
// four meshes, in 16-bit vertex batches of the shared chunk.
#include "Runtime/ParticleSystem/MeshParticleBatches.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Internal/ParticleTrigonometry.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Column-major 3×3.
struct Basis
{
    // The columns are where the x, y and z axes land, so a product a * b applies b first and a
    // second.
    Vector3f c[3];
    Vector3f operator*(const Vector3f& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
    Basis operator*(const Basis& o) const { return Basis{{*this * o.c[0], *this * o.c[1], *this * o.c[2]}}; }
};

const Basis kIdentityBasis = {{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};

Basis BasisOf(const Matrix4x4f& m)
{
    // Only the upper 3×3 part is taken: translation is dropped, while any scale in the matrix
    // stays in the columns.
    return Basis{{Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)), Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)),
                  Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2))}};
}

// The rotation of a unit quaternion (x, y, z, w).
Basis BasisOfQuaternion(float x, float y, float z, float w)
{
    return Basis{{Vector3f(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
                  Vector3f(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
                  Vector3f(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y))}};
}

// q(y) · q(x) · q(z): z is applied first, then x, then y.
Basis EulerBasis(float ax, float ay, float az)
{
    // Quaternions take half angles. SinCos4 works on four values at once, so the last lane is only
    // padding.
    const float halves[4] = {ax * 0.5f, ay * 0.5f, az * 0.5f, 0.0f};
    float cosines[4], sines[4];
    particle_geometry::SinCos4(halves, cosines, sines);
    const float sx = sines[0], cx = cosines[0];
    const float sy = sines[1], cy = cosines[1];
    const float sz = sines[2], cz = cosines[2];
    // q(y) · q(x), then times q(z).
    const float ax_ = cy * sx, ay_ = sy * cx, az_ = -sy * sx, aw_ = cy * cx;
    // With ax and ay zero this reduces to (0, 0, sz, cz), the plain turn about z.
    const float qx = ax_ * cz + ay_ * sz;
    const float qy = ay_ * cz - ax_ * sz;
    const float qz = aw_ * sz + az_ * cz;
    const float qw = aw_ * cz - az_ * sz;
    return BasisOfQuaternion(qx, qy, qz, qw);
}

Vector3f NormalizeOrFallback(const Vector3f& v, float minLength, const Vector3f& fallback)
{
    // The test is written so that a zero, tiny or NaN length takes the fallback and never reaches
    // the division.
    const float l = Magnitude(v);
    return l > minLength ? v / l : fallback;
}

// One float channel of a mesh vertex, zeros where the mesh has none.
void ReadFloats(const BatchVertexSource& src, int channel, uint32_t v, float* out, int n)
{
    // Zeroing first covers both the early return and a channel narrower than n: a two-component
    // channel read as three floats gives (x, y, 0).
    std::fill(out, out + n, 0.0f);
    const ChannelInfo& ch = src.layout.channels[channel];
    if (ch.dimension == 0 || ch.format != kVertexFormatFloat || ch.stream >= BatchVertexSource::kMaxStreams ||
        src.streams[ch.stream] == nullptr)
        return;
    const uint8_t* at = src.streams[ch.stream] + size_t(src.strides[ch.stream]) * v + ch.offset;
    std::memcpy(out, at, sizeof(float) * size_t(std::min<int>(n, ch.dimension)));
}

ColorRGBA32 ReadColor(const BatchVertexSource& src, uint32_t v)
{
    // Opaque white is the answer for a missing colour or a format not handled below, because
    // multiplying by it leaves the particle's colour unchanged.
    const ChannelInfo& ch = src.layout.channels[kShaderChannelColor];
    ColorRGBA32 c{255, 255, 255, 255};
    if (ch.dimension == 0 || ch.stream >= BatchVertexSource::kMaxStreams || src.streams[ch.stream] == nullptr)
        return c;
    const uint8_t* at = src.streams[ch.stream] + size_t(src.strides[ch.stream]) * v + ch.offset;
    // Byte colours come as either byte format (a compressed mesh unpacks
    // its colours as kVertexFormatColor), both in r, g, b, a order.
    if ((ch.format == kVertexFormatUNorm8 || ch.format == kVertexFormatColor) && ch.dimension == 4)
        std::memcpy(&c, at, 4);
    else if (ch.format == kVertexFormatFloat && ch.dimension == 4)
    {
        float f[4];
        std::memcpy(f, at, sizeof(f));
        // Clamps before scaling, since a float colour may lie outside 0 to 1, and rounds to
        // nearest: 0.5 becomes 128.
        auto b = [](float x) { return uint8_t(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
        c = ColorRGBA32{b(f[0]), b(f[1]), b(f[2]), b(f[3])};
    }
    return c;
}

// Where a mesh's float channel lies, found once per mesh: null when the
// channel is absent or not a float channel of at least the dimension read
// (those take ReadFloats).
struct FloatChannel
{
    // Address of vertex 0's value with the channel offset already added, so vertex v lies at base
    // + stride * v. Null sends Read to the slower checked path.
    const uint8_t* base = nullptr;
    size_t stride = 0;
};

FloatChannel FindFloatChannel(const BatchVertexSource& src, int channel, int dimension)
{
    const ChannelInfo& ch = src.layout.channels[channel];
    // A channel wider than asked for still qualifies, as only its first components are copied. A
    // narrower one must go through ReadFloats, which pads with zeros.
    if (ch.format != kVertexFormatFloat || ch.dimension < dimension || ch.stream >= BatchVertexSource::kMaxStreams ||
        src.streams[ch.stream] == nullptr)
        return FloatChannel();
    return FloatChannel{src.streams[ch.stream] + ch.offset, src.strides[ch.stream]};
}

// N must not exceed the dimension that was passed to FindFloatChannel for this channel: the direct
// path copies N floats without looking at the layout again.
template <int N>
inline void Read(const FloatChannel& c, const BatchVertexSource& src, int channel, uint32_t v, float* out)
{
    if (c.base != nullptr) [[likely]]
        std::memcpy(out, c.base + c.stride * v, sizeof(float) * N);
    else
        ReadFloats(src, channel, v, out, N);
}

struct MeshChannels
{
    FloatChannel position, normal, tangent, uv[4];
    bool hasColor = false;
};

// A mesh vertex as the particle loop reads it: every channel the layout can
// ask for, zeros where the mesh has none.
struct DecodedMeshVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
    float uv[4][2];
    ColorRGBA32 color;
};

// Needs mesh.data to be set and room for mesh.vertexCount entries at out. Every field of an entry
// is written, so the block may come from uninitialised memory.
void DecodeMeshVertices(const ParticleMeshSource& mesh, const MeshChannels& mc, DecodedMeshVertex* out)
{
    const BatchVertexSource& src = mesh.data->vertices;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        DecodedMeshVertex& d = out[v];
        Read<3>(mc.position, src, kShaderChannelVertex, v, d.position);
        Read<3>(mc.normal, src, kShaderChannelNormal, v, d.normal);
        Read<4>(mc.tangent, src, kShaderChannelTangent, v, d.tangent);
        for (int set = 0; set < 4; ++set)
            Read<2>(mc.uv[set], src, kShaderChannelTexCoord0 + set, v, d.uv[set]);
        d.color = mc.hasColor ? ReadColor(src, v) : ColorRGBA32{255, 255, 255, 255};
    }
}

// The sheet cell of a set as u' = u × scale + offset (and the same for v).
struct SheetMap
{
    // The defaults leave (u, v) as they are, which is also what a sprite sheet without a table
    // returns.
    float uScale = 1.0f, uOffset = 0.0f, vScale = 1.0f, vOffset = 0.0f;
};

// A grid or sprite cell of the sheet applied to (u, v).
SheetMap SheetCell(const ParticleGeometryJobData& r, const ParticleSystemModules& modules, float frame, int set)
{
    SheetMap m;
    // At least one frame keeps the upper bound of the clamp below from falling under its lower
    // bound.
    const int frames = std::max(1, int(r.sheetFrameCount));
    // At least one column, because the grid path divides by this value.
    const int tilesX = std::max(1, int(r.sheetFlags & kParticleSheetTilesXMask));
    // The frame value stays below 1 but its random part can reach it: held
    // at the last frame; sets 1 to 3 show the next one.
    const int i = std::clamp(int(frame * r.sheetFrameCount), 0, frames - 1) + (set > 0 ? 1 : 0);
    if (modules.uv.mode == 1)
    {
        // The sprite's rectangle; without a table the whole texture shows.
        if (r.sheetSprites == nullptr || r.sheetSpriteCount == 0)
            return m;
        // The next-frame sets can ask for one index past the last frame, and the table may be
        // shorter than the frame count, so the index is held at the last sprite.
        const ParticleSheetSprite& e = r.sheetSprites[std::min(uint32_t(i), r.sheetSpriteCount - 1)];
        m.uScale = e.uMax - e.uMin;
        m.uOffset = e.uMin;
        m.vScale = e.vMax - e.vMin;
        m.vOffset = e.vMin;
        return m;
    }
    // Cells are numbered left to right, then row by row. With four columns, frame 5 is column 1 of
    // row 1.
    const int column = i % tilesX, row = i / tilesX;
    m.uScale = r.invTilesX;
    m.uOffset = float(column) * r.invTilesX;
    m.vScale = r.invTilesY;
    // Row 0 is at the top of the texture while v grows upwards, so the offset is the cell's lower
    // edge: with four rows, row 1 starts at 1 - 2 * 0.25 = 0.5.
    m.vOffset = 1.0f - float(row + 1) * r.invTilesY;
    return m;
}
} // namespace

// Fixes the sizes and batch starts that BuildMeshParticles later relies on, so it has to run
// first, on the same particles and meshes. The two agree because both derive a particle's mesh
// from its seed and the mesh count.
ParticleMeshBatchTotals PlanParticleMeshBatches(ParticleGeometryJobData& r, const ParticleSystemParticles& ps)
{
    ParticleMeshBatchTotals totals;
    // Cleared before the early return, so a system without meshes or particles leaves an empty
    // plan and not the previous one.
    r.meshBatchCount = 0;
    r.meshVertexCount = 0;
    r.meshIndexCount = 0;
    const size_t count = ps.count();
    if (r.meshCount == 0 || count == 0)
        return totals;
    MeshParticleBatchTable table;
    // The table has a fixed number of mesh slots, so surplus meshes are left out of the plan.
    table.meshCount = uint16_t(std::min<uint32_t>(r.meshCount, kMaxParticleMeshes));
    for (uint32_t m = 0; m < table.meshCount; ++m)
    {
        const ParticleMeshSource& source = r.meshes[m];
        table.meshes[m] = MeshParticleTableMesh{int32_t(source.indexCount), source.indices, source.data,
                                                source.vertexCount};
        table.largestMeshVertexCount = std::max(table.largestMeshVertexCount, int32_t(source.vertexCount));
    }
    // The result is not checked here: when the batches run out, the last recorded end already
    // tells how many particles were left over.
    ComputeMeshParticleBatchEnds(table, ps.randomSeed.data(), count);
    r.meshBatchCount = table.batchCount;
    // The table records where batches end, the job data where they start, so each entry is the end
    // of the one before: particle ends 65, 130, 195 become starts 0, 65, 130.
    for (uint32_t b = 0; b < table.batchCount; ++b)
        r.meshBatches[b] = b == 0 ? ParticleMeshBatch{0, 0, 0}
                                  : ParticleMeshBatch{uint32_t(table.batchEndParticle[b - 1]),
                                                      uint32_t(table.batchEndVertex[b - 1]),
                                                      uint32_t(table.batchEndIndex[b - 1])};
    // Cannot wrap: the walk records at least one end whenever it returns.
    const uint32_t last = table.batchCount - 1u;
    totals.vertexCount = uint32_t(table.batchEndVertex[last]);
    totals.indexCount = uint32_t(table.batchEndIndex[last]);
    // An estimate that treats every particle as showing the first mesh; the exact sum for the
    // planned batches is vertexCount.
    totals.estimatedVertices = count * size_t(r.meshes[0].vertexCount);
    // A thousand particles with a 1000-vertex mesh fit 65 to a batch, so eight batches hold 520
    // and 480 are dropped.
    totals.droppedParticles = count - size_t(table.batchEndParticle[last]);
    r.meshVertexCount = totals.vertexCount;
    r.meshIndexCount = totals.indexCount;
    return totals;
}

// Writes the planned vertices and indices in draw order. Shared work is done up front: base
// orientation, channel lookup, and decoding each mesh once into temporary memory. The particle
// loop then only transforms decoded vertices and offsets indices. The buffers must hold
// meshVertexCount vertices of the layout's stride and meshIndexCount indices, as set by
// PlanParticleMeshBatches.
void BuildMeshParticles(uint8_t* vertices, uint16_t* indices, const ParticleGeometryJobData& r,
                        const ParticleGeometryScratch& scratch)
{
    const ParticleSystemParticles& ps = *r.particles;
    const ParticleSystemModules& modules = *r.modules;
    const ParticleRendererSettings& s = r.settings;
    const size_t count = ps.count();
    if (r.meshCount == 0 || count == 0 || vertices == nullptr || indices == nullptr)
        return;

    // Base orientation by alignment.
    Basis base = kIdentityBasis;
    // Alignments that are the same for the whole system are settled here. Facing and velocity
    // depend on the particle and replace the base inside the loop; any other value keeps the
    // identity.
    if (s.renderAlignment == kParticleAlignLocal)
        base = BasisOf(r.systemRotation);
    else if (s.renderAlignment == kParticleAlignView)
    {
        const Basis camera = BasisOf(r.cameraToWorld);
        // The camera's third axis is reversed, which also flips the handedness of the basis
        // compared with the camera matrix.
        base = Basis{{camera.c[0], camera.c[1], camera.c[2] * -1.0f}};
    }
    const bool facing = s.renderAlignment == kParticleAlignFacing;
    const bool alongVelocity = s.renderAlignment == kParticleAlignVelocity;
    const Vector3f cameraPosition = r.cameraToWorld.GetPosition();
    const Vector3f cameraUp = r.cameraToWorld.GetAxisY();
    const Basis simulation = BasisOf(r.simulationToWorld);
    const bool negateEuler = modules.shape.enabled && modules.shape.alignToDirection;
    // Both the flag and the frame array are needed, as the loop reads scratch.frames only when
    // this is true.
    const bool sheet = (r.sheetFlags & kParticleSheetAnimated) != 0 && scratch.frames != nullptr;
    const uint32_t channelMask = (r.sheetFlags >> kParticleSheetUVChannelShift) & 0x3Fu;

    MeshChannels channels[kMaxParticleMeshes];
    // A mesh without data keeps null channels and no colour; the particle loop skips it before
    // they are used.
    for (uint32_t m = 0; m < r.meshCount && m < kMaxParticleMeshes; ++m)
        if (r.meshes[m].data != nullptr)
        {
            const BatchVertexSource& src = r.meshes[m].data->vertices;
            channels[m].position = FindFloatChannel(src, kShaderChannelVertex, 3);
            channels[m].normal = FindFloatChannel(src, kShaderChannelNormal, 3);
            channels[m].tangent = FindFloatChannel(src, kShaderChannelTangent, 4);
            for (int set = 0; set < 4; ++set)
                channels[m].uv[set] = FindFloatChannel(src, kShaderChannelTexCoord0 + set, 2);
            channels[m].hasColor = src.HasChannel(kShaderChannelColor);
        }

    // Every mesh's vertices decoded once for all its particles.
    // Their indices too, each held inside its mesh.
    size_t decodedCount = 0, indexTotal = 0;
    // Running starts of each mesh inside the shared block: meshes of 100 and 50 vertices start at
    // 0 and 100. A mesh without data takes no room.
    size_t decodedStart[kMaxParticleMeshes] = {}, indexStart[kMaxParticleMeshes] = {};
    for (uint32_t m = 0; m < r.meshCount && m < kMaxParticleMeshes; ++m)
    {
        decodedStart[m] = decodedCount;
        indexStart[m] = indexTotal;
        if (r.meshes[m].data != nullptr)
        {
            decodedCount += r.meshes[m].vertexCount;
            indexTotal += r.meshes[m].indexCount;
        }
    }
    // Room for at least one vertex keeps the allocation from being empty. The indices follow the
    // vertices in the same block.
    const size_t vertexBytes = std::max<size_t>(decodedCount, 1) * sizeof(DecodedMeshVertex);
    auto* decoded = static_cast<DecodedMeshVertex*>(
        MemoryAllocate(vertexBytes + indexTotal * sizeof(uint16_t), alignof(DecodedMeshVertex), kMemTempJobAlloc,
                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (decoded == nullptr)
    {
        // Nothing to copy from: every triangle collapses onto vertex 0.
        std::memset(vertices, 0, size_t(r.meshVertexCount) * r.meshLayout.stride);
        std::memset(indices, 0, size_t(r.meshIndexCount) * sizeof(uint16_t));
        return;
    }
    // The vertex part is a whole number of structs holding floats, so the 16-bit indices behind it
    // are aligned.
    auto* meshIndices = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(decoded) + vertexBytes);
    for (uint32_t m = 0; m < r.meshCount && m < kMaxParticleMeshes; ++m)
        if (const ParticleMeshSource& mesh = r.meshes[m]; mesh.data != nullptr)
        {
            DecodeMeshVertices(mesh, channels[m], decoded + decodedStart[m]);
            // An index beyond the mesh is held at its last vertex, so 120 in a 100-vertex mesh
            // becomes 99 and cannot point into the next particle's copy. Doing it here leaves only
            // an addition for each particle.
            for (uint32_t k = 0; k < mesh.indexCount; ++k)
                meshIndices[indexStart[m] + k] = uint16_t(std::min<uint32_t>(mesh.indices[k], mesh.vertexCount - 1));
        }
    // The layout's texture-coordinate sets, read once: the byte writes below
    // could alias anything read through a reference.
    const ParticleVertexLayout l = r.meshLayout;
    // Packs the used sets to the front so the vertex loop has no empty ones to test: component
    // counts 2, 0, 4, 0 give sets 0 and 2 with components 2 and 4. From here on, maps and applies
    // are indexed by this packed position, not by set number.
    int sets[4], setCount = 0;
    uint8_t components[4];
    for (int set = 0; set < 4; ++set)
        if (l.texCoordComponents[set] != 0)
        {
            sets[setCount] = set;
            components[setCount] = l.texCoordComponents[set];
            ++setCount;
        }

    uint32_t batch = 0;
    uint32_t batchVertices = 0;
    uint32_t writtenVertices = 0, writtenIndices = 0;
    uint8_t* out = vertices;
    uint16_t* outIndex = indices;
    for (size_t slot = 0; slot < count; ++slot)
    {
        // The slot is the place in draw order, i the particle's place in the arrays. Without a
        // sort order the two are equal.
        size_t i = scratch.sortPairs != nullptr ? scratch.sortPairs[slot].index : slot;
        // An index past the end falls back to the last particle, as i reads every particle array
        // below.
        i = std::min(i, count - 1);
        // The choice rests on the seed, so sorting changes when a particle is drawn but not which
        // mesh it shows.
        const int meshIndex = ChooseMeshParticleMesh(ps.randomSeed[i], r.meshCount);
        if (meshIndex < 0)
            continue;
        const ParticleMeshSource& mesh = r.meshes[meshIndex];
        if (mesh.data == nullptr)
            continue;
        // A sort order can group the meshes differently from the plan: the
        // mapped range is never passed.
        if (writtenVertices + mesh.vertexCount > r.meshVertexCount || writtenIndices + mesh.indexCount > r.meshIndexCount)
            break;
        // Indices count from the start of their batch to stay within 16 bits, so a copy is never
        // split: if it does not fit as a whole, the next batch begins with it. Writing ends once
        // the planned batches are used up.
        if (batchVertices + mesh.vertexCount > kParticleMeshBatchVertexLimit)
        {
            if (batch + 1 >= r.meshBatchCount)
                break;
            ++batch;
            batchVertices = 0;
        }

        const Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
        const Vector3f c = r.simulationToWorld.MultiplyPoint3(p);
        // A dead particle is still written, because the plan counted its vertices. Size zero
        // removes both its extent and its pivot shift, so all its vertices fall on the center c.
        const bool dead = ps.agePercent[i] >= 100.0f;
        const auto& size = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
        float sx = size[0][i];
        // With a single size, only the first array is read and serves all three axes.
        float sy = ps.has3DSize ? size[1][i] : sx;
        float sz = ps.has3DSize ? size[2][i] : sx;
        if (dead)
            sx = sy = sz = 0.0f;

        Basis frame = base;
        if (facing)
        {
            // The z axis points from the camera to the particle. A particle straight ahead along
            // z, with camera up on y, gets x = (1, 0, 0) and y = (0, 1, 0), the identity.
            const Vector3f f = NormalizeOrFallback(c - cameraPosition, 1e-5f, Vector3f(0, 0, 1));
            // The cross product vanishes when the particle lies directly along the camera's up
            // axis; the fixed x axis then stands in.
            const Vector3f x = NormalizeOrFallback(Cross(cameraUp, f), 1e-5f, Vector3f(1, 0, 0));
            frame = Basis{{x, Cross(f, x), f}};
        }
        else if (alongVelocity)
        {
            const Vector3f v(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                             ps.velocity[2][i] + ps.animatedVelocity[2][i]);
            // Velocity is a direction, so it goes through the 3×3 part without translation. A
            // particle at rest gets +z, which leads to the identity frame.
            const Vector3f f = NormalizeOrFallback(simulation * v, 1e-5f, Vector3f(0, 0, 1));
            // For motion straight up, the cross product is zero and x falls back to (1, 0, 0); y
            // then becomes (0, 0, -1) and z is (0, 1, 0).
            const Vector3f x = NormalizeOrFallback(Cross(Vector3f(0, 1, 0), f), 1e-5f, Vector3f(1, 0, 0));
            frame = Basis{{x, Cross(f, x), f}};
        }
        Basis rotation = kIdentityBasis;
        if (ps.has3DRotation)
        {
            // All three angles change sign together, and only in this branch: the single-angle
            // rotation below ignores negateEuler.
            const float k = negateEuler ? -1.0f : 1.0f;
            rotation = EulerBasis(k * ps.rotation[0][i], k * ps.rotation[1][i], k * ps.rotation[2][i]);
        }
        else if (ps.rotation[2].size() > i)
        {
            // A single angle, stored in the third rotation array, turns about y unless the
            // particle has an axis of its own. An axis of nearly no length is ignored. If the
            // array does not reach this particle, the rotation stays the identity.
            Vector3f axis(0, 1, 0);
            if (ps.hasRotationAxis && ps.rotationAxis[0].size() > i)
            {
                const Vector3f a(ps.rotationAxis[0][i], ps.rotationAxis[1][i], ps.rotationAxis[2][i]);
                if (Magnitude(a) >= 1e-5f)
                    axis = a;
            }
            const float h[4] = {ps.rotation[2][i] * 0.5f, 0.0f, 0.0f, 0.0f};
            float cosines[4], sines[4];
            particle_geometry::SinCos4(h, cosines, sines);
            // Builds the quaternion axis * sin(angle / 2), cos(angle / 2), which BasisOfQuaternion
            // expects to have unit length.
            const Vector3f q = axis * sines[0];
            rotation = BasisOfQuaternion(q.x, q.y, q.z, cosines[0]);
        }
        // The particle's own rotation acts first, in mesh space; the alignment frame then carries
        // the result into the world.
        const Basis orientation = frame * rotation;
        // Size and emitter scale act along the mesh's own axes, before rotation. The unscaled
        // orientation is kept for normals and tangents, so scaling does not change their length.
        const Vector3f scaled[3] = {orientation.c[0] * (sx * r.emitterScale.x), orientation.c[1] * (sy * r.emitterScale.y),
                                    orientation.c[2] * (sz * r.emitterScale.z)};
        // The axes are remapped on the way in: the setting's z goes to negative y and its y goes
        // to z. At size 1 a pivot of (0, 1, 0) becomes (0, 0, 1).
        const Vector3f pivot(s.pivot.x * sx, -(s.pivot.z * sy), s.pivot.y * sz);
        // Colours and sheet frames are looked up by particle, not by draw slot, so they follow the
        // particle through sorting.
        const ColorRGBA32 pc = scratch.colors[i];
        const float sheetFrame = sheet ? scratch.frames[i] : 0.0f;

        const bool meshColors = channels[meshIndex].hasColor;
        SheetMap maps[4];
        bool applies[4];
        for (int k = 0; k < setCount; ++k)
        {
            // Bit n of the mask turns the sheet on for texture-coordinate set n. The cell is the
            // same for the whole copy, so it is worked out before the vertex loop.
            applies[k] = sheet && (channelMask & (1u << sets[k])) != 0;
            if (applies[k])
                maps[k] = SheetCell(r, modules, sheetFrame, sets[k]);
        }
        static const float kNoSheet[2] = {0.0f, 0.0f};
        const float sheetX = sheetFrame * r.sheetFrameCount;
        // The fraction between two frames, then the full frame position: a frame value of 0.3 over
        // 8 frames is 2.4 and gives 0.4 and 2.4.
        const float sheetExtra[2] = {sheetX - std::trunc(sheetX), sheetX};
        // The pivot is scaled with the vertex: it joins the center once.
        const Vector3f origin = scaled[0] * pivot.x + scaled[1] * pivot.y + scaled[2] * pivot.z + c;
        const DecodedMeshVertex* mv = decoded + decodedStart[meshIndex];
        for (uint32_t v = 0; v < mesh.vertexCount; ++v, ++mv)
        {
            const Vector3f wp = scaled[0] * mv->position[0] + scaled[1] * mv->position[1] +
                                scaled[2] * mv->position[2] + origin;
            // The position is always present at the start of the vertex; the other channels sit at
            // offsets given by the layout. Copies go through memcpy because the output is plain
            // bytes.
            std::memcpy(out, &wp, 12);
            if (l.hasNormal)
            {
                const Vector3f wn = orientation.c[0] * mv->normal[0] + orientation.c[1] * mv->normal[1] +
                                    orientation.c[2] * mv->normal[2];
                std::memcpy(out + l.normalOffset, &wn, 12);
            }
            if (l.hasColor)
            {
                // Adding one lets a shift replace a division by 255 while keeping the ends exact:
                // 255 returns a unchanged, 0 gives 0, and 128 times 128 gives 64.
                auto mul = [](uint8_t a, uint8_t b) { return uint8_t((uint32_t(a) * (uint32_t(b) + 1u)) >> 8); };
                ColorRGBA32 vc = pc;
                if (meshColors)
                {
                    const ColorRGBA32 m = mv->color;
                    vc = ColorRGBA32{mul(pc.r, m.r), mul(pc.g, m.g), mul(pc.b, m.b), mul(pc.a, m.a)};
                }
                std::memcpy(out + l.colorOffset, &vc, 4);
            }
            // The texture coordinates are packed back to back from customOffset in set order, so
            // each step depends on the size of the set before it.
            uint8_t* uvAt = out + l.customOffset;
            for (int k = 0; k < setCount; ++k)
            {
                const float* from = mv->uv[sets[k]];
                if (applies[k])
                {
                    const float uv[2] = {from[0] * maps[k].uScale + maps[k].uOffset,
                                         from[1] * maps[k].vScale + maps[k].vOffset};
                    std::memcpy(uvAt, uv, 8);
                }
                else
                    std::memcpy(uvAt, from, 8);
                // A four-component set carries the frame fraction and position in its last two
                // floats, or zeros when the sheet does not apply, so no stale bytes stay there.
                if (components[k] == 4)
                    std::memcpy(uvAt + 8, applies[k] ? sheetExtra : kNoSheet, 8);
                uvAt += size_t(components[k]) * 4;
            }
            if (l.hasTangent)
            {
                // Only the direction is rotated; the fourth component passes through unchanged.
                const Vector3f wt = orientation.c[0] * mv->tangent[0] + orientation.c[1] * mv->tangent[1] +
                                    orientation.c[2] * mv->tangent[2];
                const float packed[4] = {wt.x, wt.y, wt.z, mv->tangent[3]};
                std::memcpy(out + l.tangentOffset, packed, 16);
            }
            out += l.stride;
        }
        const uint16_t* from = meshIndices + indexStart[meshIndex];
        // Vertices already in this batch before this copy. The name hides the orientation called
        // base for the rest of the loop body.
        const uint16_t base = uint16_t(batchVertices);
        // The third copy of a 24-vertex mesh in a batch has base 48, so mesh index 5 becomes 53.
        for (uint32_t k = 0; k < mesh.indexCount; ++k)
            outIndex[k] = uint16_t(from[k] + base);
        outIndex += mesh.indexCount;
        // Advanced only after the indices are written, since their base is the count before this
        // copy.
        batchVertices += mesh.vertexCount;
        writtenVertices += mesh.vertexCount;
        writtenIndices += mesh.indexCount;
    }
    // One call releases the decoded vertices and the indices behind them. The loop leaves only by
    // break or by finishing, so this line is reached either way.
    MemoryFree(decoded, kMemTempJobAlloc);
}
