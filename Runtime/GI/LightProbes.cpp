/*
 * Moves a scene's baked light probes between their stored form and the arrays of a LightProbes
 * object, checks them, and hands them to sampling. Small wrapper types and SerializeTraits
 * specialisations describe the stored layout, so one Transfer path serves reading and writing.
 * Loading, SetProbes and SetProbeSets all end in CheckProbeData, which empties the asset when the
 * arrays disagree, so later readers can index them without repeating the checks.
 * InitLightProbeContext then joins the current asset's GetProbeData with the ambient probe and the
 * output scale. ProbeSetOffsetMap is a separate sorted copy of the probe sets for lookup by hash.
 */
#include "Runtime/GI/LightProbes.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <type_traits>
#include <vector>

DOROD_IMPLEMENT_OBJECT(LightProbes)

namespace
{
// A fixed array of four stored as a counted array ("staticvector"): written
// with the count 4; read, a longer array keeps its first four and a shorter
// one leaves the other slots as they were.
template<class T>
struct StoredFour : std::vector<T>
{
};

// The map of non-tetrahedralized probe sets: (hash, index) pairs in stored
// order.
struct StoredProbeSetMap : std::vector<std::pair<Hash128, int32_t>>
{
};

// The tetrahedron's twelve matrix words, kept column by column and stored
// row by row ("e00" "e01" ... "e23").
struct StoredMatrix3x4
{
    // Borrowed from the tetrahedron being transferred, so reading through this view fills the
    // tetrahedron directly with no copy back.
    float* m;
};
} // namespace

// StoredFour is a type of its own so that these traits, with their own type name, apply to it
// alone and not to every std::vector.
template<class T>
struct SerializeContainerTraits<StoredFour<T>> : SerializeContainerDetail::Sequence<T>
{
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "staticvector"; }
};

// The data is named a map but held in a vector, so stored order and duplicate hashes survive a
// load and save; a real map would sort and merge them.
template<>
struct SerializeContainerTraits<StoredProbeSetMap> : SerializeContainerDetail::Sequence<std::pair<Hash128, int32_t>>
{
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "map"; }
};

// A specialisation for std::vector does not match a type derived from it, so the vector's access
// is passed on here by inheritance.
template<>
struct StoredCountGrowth::SequenceAccess<StoredProbeSetMap> : StoredCountGrowth::SequenceAccess<std::vector<std::pair<Hash128, int32_t>>>
{
};

template<>
struct SerializeTraits<StoredMatrix3x4>
{
    static const char* GetTypeString() { return "Matrix3x4f"; }
    template<class TransferFunction>
    static void Transfer(StoredMatrix3x4& data, TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        // Memory is column-major and the stream row-major, so the two indices differ: row 1,
        // column 2 is stored seventh, as kNames[6] "e12", but lives in m[2 * 3 + 1], that is m[7].
        // Swapping the loops would change the stored order.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.m[column * 3 + row], kNames[row * 4 + column]);
    }
};

template<>
struct SerializeTraits<LightProbeTetrahedron>
{
    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TransferFunction>
    static void Transfer(LightProbeTetrahedron& data, TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbours[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
        // All four corners are stored before the first neighbour, so the two loops cannot be
        // merged without changing the layout.
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.neighbours[i], kNeighbours[i]);
        StoredMatrix3x4 matrix{data.matrix};
        transfer.Transfer(matrix, "matrix");
    }
};

template<>
struct SerializeTraits<SphericalHarmonicsL2>
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    static void Transfer(SphericalHarmonicsL2& data, TransferFunction& transfer)
    {
        // The single-digit names carry a space inside the brackets. The table needs one name for
        // each of the kFloatCount floats, in the order of data.sh.
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(data.sh[i], kNames[i]);
    }
};

namespace
{
// Goes through a temporary counted array because the fixed member array has no count of its own. T
// is deduced from the member, so the same code serves the indices, the occlusion values and the
// channels.
template<class T, class TransferFunction>
void TransferFour(T (&values)[4], const char* name, TransferFunction& transfer)
{
    StoredFour<T> stored;
    // Filled when reading too: if the transfer leaves the temporary untouched, the copy back below
    // writes the old values again.
    stored.assign(values, values + 4);
    transfer.Transfer(stored, name);
    // Bounded by both sizes: a stored count of 6 fills slots 0 to 3 and drops two values, a count
    // of 2 writes slots 0 and 1 only.
    if constexpr (TransferFunction::IsReading())
        for (size_t i = 0; i < stored.size() && i < 4; ++i)
            values[i] = stored[i];
}
} // namespace

template<>
struct SerializeTraits<LightProbeOcclusion>
{
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template<class TransferFunction>
    static void Transfer(LightProbeOcclusion& data, TransferFunction& transfer)
    {
        TransferFour(data.lightIndices, "m_ProbeOcclusionLightIndex", transfer);
        TransferFour(data.occlusion, "m_Occlusion", transfer);
        TransferFour(data.channels, "m_OcclusionMaskChannel", transfer);
    }
};

namespace
{
// The stored probe data (positions, tetrahedra and probe sets) as one node.
struct StoredProbeData
{
    // References to the asset's own arrays, so reading through this temporary node fills the asset
    // in place. The node must not outlive the asset.
    dynamic_array<LightProbeTetrahedron>& tetrahedra;
    dynamic_array<Vector3f>& hullRays;
    dynamic_array<ProbeSetIndex>& probeSets;
    dynamic_array<Vector3f>& positions;
    dynamic_array<std::pair<Hash128, int32_t>>& nonTetrahedralized;
};

struct StoredTetrahedralization
{
    dynamic_array<LightProbeTetrahedron>& tetrahedra;
    dynamic_array<Vector3f>& hullRays;
};
} // namespace

template<>
struct SerializeTraits<StoredTetrahedralization>
{
    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template<class TransferFunction>
    static void Transfer(StoredTetrahedralization& data, TransferFunction& transfer)
    {
        // The order of these calls and the Align after each array are part of the stored layout;
        // reading and writing share them and so stay in step.
        transfer.Transfer(data.tetrahedra, "m_Tetrahedra");
        transfer.Align();
        transfer.Transfer(data.hullRays, "m_HullRays");
        transfer.Align();
    }
};

template<>
struct SerializeTraits<StoredProbeData>
{
    static const char* GetTypeString() { return "LightProbeData"; }
    template<class TransferFunction>
    static void Transfer(StoredProbeData& data, TransferFunction& transfer)
    {
        StoredTetrahedralization tetrahedralization{data.tetrahedra, data.hullRays};
        transfer.Transfer(tetrahedralization, "m_Tetrahedralization");
        transfer.Transfer(data.probeSets, "m_ProbeSets");
        transfer.Align();
        transfer.Transfer(data.positions, "m_Positions");
        transfer.Align();
        // Unlike the other arrays, this one passes through a local copy, because the "map" type
        // name belongs to StoredProbeSetMap. It is filled beforehand when not reading and copied
        // back, replacing the old pairs, when reading.
        StoredProbeSetMap map;
        if constexpr (!TransferFunction::IsReading())
            map.assign(data.nonTetrahedralized.begin(), data.nonTetrahedralized.end());
        transfer.Transfer(map, "m_NonTetrahedralizedProbeSetIndexMap");
        if constexpr (TransferFunction::IsReading())
            data.nonTetrahedralized.assign(map.data(), map.data() + map.size());
    }
};

// The template body is in this source file and not in the header, so code elsewhere cannot
// instantiate it from the header alone.
template<class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Hash);
    TRANSFER(m_Offset);
    TRANSFER(m_Size);
}

// Gives every array the object's own memory label. The realtime link starts null through its
// member initialiser.
LightProbes::LightProbes(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Tetrahedra(label), m_HullRays(label), m_ProbeSets(label), m_Positions(label),
      m_NonTetrahedralizedProbeSetIndexMap(label), m_BakedCoefficients(label), m_BakedLightOcclusion(label)
{
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The asset holds no references.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        StoredProbeData data{m_Tetrahedra, m_HullRays, m_ProbeSets, m_Positions, m_NonTetrahedralizedProbeSetIndexMap};
        transfer.Transfer(data, "m_Data");
        TRANSFER(m_BakedCoefficients);
        transfer.Align();
        TRANSFER(m_BakedLightOcclusion);
        transfer.Align();
        // Runs only once all the arrays are in, since the check compares them with each other, and
        // before the callback below, so listeners see either consistent arrays or empty ones.
        if constexpr (TransferFunction::IsReading())
            CheckProbeData();
    }
    // Every kind of transfer is announced, the remapper's and the type
    // tree's too.
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}
DOROD_IMPLEMENT_SERIALIZE(LightProbes)

void LightProbes::Clear()
{
    // The realtime link is not touched: it is borrowed, and GetProbeData compares its size with
    // the probes each time.
    m_Tetrahedra.clear();
    m_HullRays.clear();
    m_ProbeSets.clear();
    m_Positions.clear();
    m_NonTetrahedralizedProbeSetIndexMap.clear();
    m_BakedCoefficients.clear();
    m_BakedLightOcclusion.clear();
}

// An empty problem string means nothing is wrong so far; it is also the loop condition, so the
// first fault found ends the search and is the one logged. An asset with no data at all passes,
// because every count is zero.
bool LightProbes::CheckProbeData()
{
    const size_t probes = m_Positions.size();
    const size_t cells = m_Tetrahedra.size();
    core::string problem;
    // Baked coefficients are required, one for each probe, while occlusion and hull rays may be
    // missing altogether; if present, they must match the probe count as well.
    if (m_BakedCoefficients.size() != probes)
        problem = Format("%zu baked coefficients for %zu probes", m_BakedCoefficients.size(), probes);
    else if (!m_BakedLightOcclusion.empty() && m_BakedLightOcclusion.size() != probes)
        problem = Format("%zu occlusion records for %zu probes", m_BakedLightOcclusion.size(), probes);
    else if (!m_HullRays.empty() && m_HullRays.size() != probes)
        problem = Format("%zu hull rays for %zu probes", m_HullRays.size(), probes);
    for (size_t t = 0; t < cells && problem.empty(); ++t)
    {
        const LightProbeTetrahedron& cell = m_Tetrahedra[t];
        for (int i = 0; i < 4 && problem.empty(); ++i)
        {
            // A negative fourth corner marks an outer cell.
            const bool outerCorner = i == 3 && cell.indices[3] < 0;
            // The sign is tested before the cast, as a negative index turned into size_t would be
            // huge. For an outer corner the index test is skipped but its neighbour is still
            // checked. A neighbour may be -1 or an existing tetrahedron: with 10 cells, -1 to 9
            // pass.
            if (!outerCorner && (cell.indices[i] < 0 || size_t(cell.indices[i]) >= probes))
                problem = Format("tetrahedron %zu names probe %d of %zu", t, cell.indices[i], probes);
            else if (cell.neighbours[i] < -1 || (cell.neighbours[i] >= 0 && size_t(cell.neighbours[i]) >= cells))
                problem = Format("tetrahedron %zu names neighbour %d of %zu", t, cell.neighbours[i], cells);
        }
    }
    for (size_t p = 0; p < m_BakedLightOcclusion.size() && problem.empty(); ++p)
        for (int i = 0; i < 4 && problem.empty(); ++i)
        {
            // Channels -1 to 3 are accepted, so -1 is a legal stored value beside the four channel
            // numbers.
            const int channel = m_BakedLightOcclusion[p].channels[i];
            if (channel < -1 || channel > 3)
                problem = Format("probe %zu names shadowmask channel %d", p, channel);
        }
    for (size_t s = 0; s < m_ProbeSets.size() && problem.empty(); ++s)
    {
        const ProbeSetIndex& set = m_ProbeSets[s];
        // The sum is taken in 64 bits, after both parts are known not to be negative, because two
        // large int32 values could overflow. With 10 probes, offset 8 and size 2 pass, while
        // offset 8 and size 3 give 11 and fail. An empty set at offset 10 passes.
        if (set.m_Offset < 0 || set.m_Size < 0 || uint64_t(set.m_Offset) + uint64_t(set.m_Size) > probes)
            problem = Format("probe set %zu covers probes %d to %lld of %zu", s, set.m_Offset,
                             (long long)set.m_Offset + set.m_Size, probes);
    }
    if (problem.empty())
        return true;
    const core::string message =
        Format("Light probes '%s' hold corrupt data (%s); they light nothing.", GetName(), problem.c_str());
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
    // Everything goes, not just the array at fault, so no reader meets a partly valid asset.
    Clear();
    return false;
}

// The sets are checked against the positions already held, so call this after SetProbes, which
// also drops earlier sets. One bad set empties the whole asset, probes included.
bool LightProbes::SetProbeSets(const dynamic_array<ProbeSetIndex>& sets)
{
    m_ProbeSets.assign(sets.begin(), sets.end());
    return CheckProbeData();
}

bool LightProbes::SetProbes(const dynamic_array<Vector3f>& positions,
                            const dynamic_array<LightProbeTetrahedron>& tetrahedra,
                            const dynamic_array<SphericalHarmonicsL2>& coefficients,
                            const dynamic_array<LightProbeOcclusion>& occlusion,
                            const dynamic_array<Vector3f>* hullRays)
{
    // Also drops the probe sets and the non-tetrahedralized map, which have no parameter here and
    // would describe the old probes. As it runs before the arguments are read, they must not be
    // this object's own arrays.
    Clear();
    m_Positions.assign(positions.begin(), positions.end());
    if (hullRays != nullptr)
        m_HullRays.assign(hullRays->begin(), hullRays->end());
    m_Tetrahedra.assign(tetrahedra.begin(), tetrahedra.end());
    m_BakedCoefficients.assign(coefficients.begin(), coefficients.end());
    m_BakedLightOcclusion.assign(occlusion.begin(), occlusion.end());
    return CheckProbeData();
}

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    // A size mismatch keeps the previous link and tells no listener. Null skips the test, so
    // unlinking works whatever the probe count.
    if (coefficients != nullptr && coefficients->size() != m_Positions.size())
        return;
    // Render jobs may be reading the linked array.
    GfxDeviceWaitForOutstandingJobs();
    // Stored after the wait and before the callback, so listeners that ask for the probe data
    // already see the new link.
    m_RealtimeCoefficients = coefficients;
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}

// The entries are copies, so the map does not follow later changes to the asset and must be
// rebuilt after them.
void ProbeSetOffsetMap::Rebuild(const LightProbes& probes, ProbeSetOffsetMap& map)
{
    map.entries.clear();
    for (const ProbeSetIndex& set : probes.GetProbeSets())
        map.entries.push_back(std::make_pair(set.m_Hash, set));
    // FindOffset's binary search depends on this order. std::sort does not preserve the order of
    // equal keys, so with duplicate hashes it is not fixed which set comes first.
    std::sort(map.entries.begin(), map.entries.end(),
              [](const auto& a, const auto& b) { return Hash128Less()(a.first, b.first); });
}

// lower_bound yields the first entry whose key is not less than hash, which may be a larger key,
// hence the equality test. With keys 10 and 30, a search for 20 lands on 30 and returns -1.
// Checked sets have no negative offset, so -1 cannot be mistaken for one.
int32_t ProbeSetOffsetMap::FindOffset(const ProbeSetOffsetMap& map, const Hash128& hash)
{
    const auto found =
        std::lower_bound(map.entries.begin(), map.entries.end(), hash,
                         [](const auto& entry, const Hash128& key) { return Hash128Less()(entry.first, key); });
    return found != map.entries.end() && found->first == hash ? found->second.m_Offset : -1;
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

void InitLightProbeContext(LightProbeContext& context)
{
    SphericalHarmonicsL2 ambient;
    // Covers the case without render settings, where nothing else sets the ambient value.
    ambient.SetZero();
    if (const RenderSettings* renderSettings = GetRenderSettings())
        ambient = renderSettings->GetRenderingAmbientProbe();
    const LightmapSettings* settings = GetLightmapSettings();
    const float scale = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const LightProbes* probes = GetLightProbes();
    // Without an asset the context still gets the ambient probe and the scale, with default probe
    // data.
    context.Init(probes != nullptr ? probes->GetProbeData() : LightProbeData(), ambient, scale);
}

// The result points into the asset's arrays and the linked realtime array and owns nothing, so it
// must not be used after any of them is changed or freed.
LightProbeData LightProbes::GetProbeData() const
{
    LightProbeData data;
    if (m_Positions.empty())
        return data;
    data.positions = m_Positions.data();
    data.probeCount = uint32_t(m_Positions.size());
    data.tetrahedra = m_Tetrahedra.empty() ? nullptr : m_Tetrahedra.data();
    data.tetrahedronCount = uint32_t(m_Tetrahedra.size());
    data.hullRays = m_HullRays.empty() ? nullptr : m_HullRays.data();
    data.hullRayCount = uint32_t(m_HullRays.size());
    // Needs no empty test, unlike the optional arrays: the check guarantees as many baked
    // coefficients as positions, and there is at least one position here.
    data.bakedCoefficients = m_BakedCoefficients.data();
    data.bakedCount = uint32_t(m_BakedCoefficients.size());
    // Tested again although SetRealtimeCoefficients did so, because the probes may have been
    // replaced since: after linking 8 records, a SetProbes with 10 positions leaves the realtime
    // fields at their defaults.
    if (m_RealtimeCoefficients != nullptr && m_RealtimeCoefficients->size() == m_Positions.size())
    {
        data.realtimeCoefficients = m_RealtimeCoefficients->data();
        data.realtimeCount = uint32_t(m_RealtimeCoefficients->size());
    }
    data.occlusion = m_BakedLightOcclusion.empty() ? nullptr : m_BakedLightOcclusion.data();
    data.occlusionCount = uint32_t(m_BakedLightOcclusion.size());
    return data;
}

void LightProbes::InitializeClass()
{
}

void LightProbes::CleanupClass()
{
}

void RegisterClass_LightProbes()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightProbes>(258, "LightProbes", "");
    // Both callbacks have empty bodies at present; class-wide set-up or clean-up added to them
    // runs through these two hooks.
    desc.initializeClass = &LightProbes::InitializeClass;
    desc.cleanupClass = &LightProbes::CleanupClass;
    RegisterEngineClass(desc);
}
