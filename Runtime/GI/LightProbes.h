// LightProbes (ClassID 258): a scene's baked light probes. Where the probes
// are, the tetrahedra that connect them for interpolation (with the outward
// rays of the hull probes), the probe sets of the realtime lighting, each
// probe's baked spherical harmonics and its baked shadowmask occlusion. The
// current lightmap settings reference the scene's asset; the render loops
// read its arrays through GetProbeData.
//
// The arrays come from loaded data, so reading checks them: counts that do
// not match the probes, or a probe, neighbour or channel index outside its
// range, are logged and the asset keeps no probes at all. Main thread; the
// arrays do not change while a frame renders.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <utility>

// One probe set of the realtime lighting: its hash, its first probe and its
// number of probes.
struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    DOROD_DECLARE_OBJECT(LightProbes, NamedObject)
    DOROD_DECLARE_SERIALIZE(LightProbes)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered; no probes. Main thread, or the loading thread for mode 1.
    LightProbes(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The number of probes (positions).
    int32_t GetProbeCount() const { return int32_t(m_Positions.size()); }
    // The arrays as sampling reads them (the indirect output scale left at
    // 1, the linked realtime coefficients); all empty for an asset without
    // probes.
    LightProbeData GetProbeData() const;

    // Replaces the arrays (as loading does; the hull rays none unless
    // given) and checks them the same way; false, with the error logged and
    // no probes kept, for bad data.
    bool SetProbes(const dynamic_array<Vector3f>& positions, const dynamic_array<LightProbeTetrahedron>& tetrahedra,
                   const dynamic_array<SphericalHarmonicsL2>& coefficients,
                   const dynamic_array<LightProbeOcclusion>& occlusion,
                   const dynamic_array<Vector3f>* hullRays = nullptr);
    // Replaces the realtime probe sets (the data builder's); checked as
    // loading checks them: false, with the error logged and no probes kept,
    // for a set outside the probes.
    bool SetProbeSets(const dynamic_array<ProbeSetIndex>& sets);

    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    const dynamic_array<LightProbeTetrahedron>& GetTetrahedra() const { return m_Tetrahedra; }
    const dynamic_array<Vector3f>& GetHullRays() const { return m_HullRays; }
    const dynamic_array<ProbeSetIndex>& GetProbeSets() const { return m_ProbeSets; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    const dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() const { return m_BakedLightOcclusion; }

    // Links the GI runtime's realtime coefficients (one record per probe;
    // null unlinks). An array of another size is ignored; otherwise the
    // device's outstanding render jobs are waited for, the link stored and
    // the light-probe listeners told. The owner unlinks before freeing it.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

private:
    // Empties every array when they do not hold together (logged).
    bool CheckProbeData();
    void Clear();

    dynamic_array<LightProbeTetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    // Probe sets outside the tetrahedra, by hash; kept in stored order.
    dynamic_array<std::pair<Hash128, int32_t>> m_NonTetrahedralizedProbeSetIndexMap;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    // Borrowed from the GI runtime; never freed here.
    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr;
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion;
};

// The probe sets of an asset by hash, sorted by key in Hash128Less order,
// as the GI runtime looks its realtime probe sets up.
struct ProbeSetOffsetMap
{
    dynamic_array<std::pair<Hash128, ProbeSetIndex>> entries{kMemTempAlloc};

    // One entry per probe set of probes, in their order, then sorted.
    static void Rebuild(const LightProbes& probes, ProbeSetOffsetMap& map);
    // The offset of the set with that hash, -1 when none.
    static int32_t FindOffset(const ProbeSetOffsetMap& map, const Hash128& hash);
};

// The light probes the current lightmap settings reference; null without
// lightmap settings or when they reference none.
LightProbes* GetLightProbes();
// Fills the context from the current settings: the render settings'
// rendering ambient probe (zero without them), the lightmap settings'
// "m_IndirectOutputScale" (1 without them) and the current asset's arrays.
void InitLightProbeContext(LightProbeContext& context);
