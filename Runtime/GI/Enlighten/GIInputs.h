// What the realtime GI is fed besides albedo: the ambient environment
// captured into six cube faces of linear RGBA floats, the lights that take
// part, and 128-bit change hashes (SpookyHash V2 from the seeds (0, 0)) of
// the environment and of each light, so that the runtime re-sends an input
// only when its hash moves. Also the counted references of the light
// falloff table that light records share with the GI runtime. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <atomic>
#include <cstdint>

class ImageReference;
class Light;
class Material;

// The environment buffer: faces +X, -X, +Y, -Y, +Z, -Z one after the other,
// each resolution x resolution texels of four floats R, G, B, A (linear),
// rows one after the other. The caller allocates 6 x resolution² x 16 bytes.
const int kGIEnvironmentFaceCount = 6;
// The version word every environment hash ends with.
const uint32_t kGIEnvironmentHashVersion = 0x0C02D526u;

// Where a face is written: the buffer and the multiplier of its channels.
struct GIEnvironmentFaceTarget
{
    float* data = nullptr;
    float multiplier = 1.0f;
};

// Fills buffer (resolution x resolution per face) from the current render
// settings: the skybox rendered face by face in skybox mode with a skybox
// material, the sky, equator and ground colours in trilight mode, else the
// sky colour (linearised) everywhere. False for a null buffer or a
// resolution below 1, and, for the skybox, without a valid device state or
// a render target (the buffer then partly written or not at all).
bool CaptureGIEnvironment(int resolution, float* buffer);
// Writes image (format 5, bytes A R G B, or 6, floats A R G B; other
// formats are skipped) into face's block of target's buffer, the face being
// the image's width x height: each of R, G, B as x in 0..1 times the
// multiplier m, GammaToLinear(m x) with gammaFlag, else GammaToLinear(m
// LinearToGamma(x)); A = 1.
void WriteGIEnvironmentFace(const GIEnvironmentFaceTarget& target, const ImageReference& image, int face,
                            bool gammaFlag);

// The environment's change hash: the skybox material's (then the ambient
// intensity) in skybox mode, the three linearised ambient colours in
// trilight mode, else the linearised sky colour unless its R, G and B are
// all 0; then the mode and the version word.
Hash128 ComputeGIEnvironmentHash();
// ComputeMaterialGIHash of material, then 16 zero bytes, then the quantised
// direction of the sun (its transform's -z, or (0, 0, -1) without a sun).
Hash128 ComputeSkyboxMaterialHash(const Material* material);
// A hash of material's saved textures (name, scale, offset and, when the
// texture resolves, its wrap modes and filter), floats and colours that
// does not depend on their order, then its lightmap flags, shader keywords,
// the active colour space and the GI settings' albedo boost. Null: (0, 0).
Hash128 ComputeMaterialGIHash(const Material* material);
// The hash of (int)(c x 1000 + 0.5) of each component (truncated toward
// zero): 12 bytes, or the matrix's 16 elements in memory order, 64 bytes.
Hash128 HashQuantizedDirection(const Vector3f& direction);
Hash128 HashQuantizedMatrix(const Matrix4x4f& matrix);

// Appends to out, in scene-list order, every light that is not persistent,
// is enabled, active in the hierarchy, of intensity above 0 and whose
// lightmapping mask shares a bit with mask; answers how many it appended.
int CollectGILights(dynamic_array<Light*>& out, uint32_t mask);
// The light's change hash after its matrices are brought up to date: type,
// the quantised world-to-light matrix (without translation for a
// directional light), range (the area range for area lights), spot angle,
// colour, intensity, bounce intensity, shadow type, colour temperature, the
// graphics settings' linear-intensity and colour-temperature switches,
// then 16 zero bytes.
Hash128 ComputeGILightHash(Light& light);
// The registered object of id when its class is exactly Light, else null;
// nothing is loaded.
Light* FindLightByInstanceID(InstanceID id);

// The falloff table lights share with the GI runtime: 16 floats (64 bytes)
// under the GI label, counted by the records that reference it and the
// runtime that owns it (one reference from construction).
class SharedLightData::DorodInputLightFalloffTable
{
public:
    DorodInputLightFalloffTable() = default;
    DorodInputLightFalloffTable(const DorodInputLightFalloffTable&) = delete;
    DorodInputLightFalloffTable& operator=(const DorodInputLightFalloffTable&) = delete;
    virtual ~DorodInputLightFalloffTable();

    // Frees the data buffer and clears the pointer.
    virtual void ReleaseData();

    // Adds a reference; answers the new count.
    static int32_t AddRef(DorodInputLightFalloffTable* table);
    // Drops a reference; the last one destroys the table (0 is then
    // answered), else the new count.
    static int32_t Release(DorodInputLightFalloffTable* table);

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    float* GetData() const { return m_Data; }
    // Stores the 16 floats, allocating the buffer on the first call.
    void SetData(const float values[16]);

private:
    std::atomic<int32_t> m_RefCount{1};
    float* m_Data = nullptr;
};
