/*
 * Holds the realtime-GI data of several loaded scenes in flat arrays whose entries refer to each
 * other by index. AppendScene puts another mapping's entries behind the present ones and raises
 * their indices; RemoveScene cuts one scene out and lowers the indices behind the gap. The scene
 * ranges tell which systems and probe sets belong to which scene, and must stay in the order of
 * the data. Lookups by renderer go through a sorted side table, which has to be rebuilt whenever
 * the renderers change. Pointers handed out point into the arrays, so they last only until the
 * next change.
 */
#include "Runtime/GI/EnlightenSceneMapping.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Grows to at least double the capacity before appending count elements.
template<class T>
void AppendDoubling(dynamic_array<T>& to, const dynamic_array<T>& from)
{
    if (from.empty())
        return;
    size_t needed = to.size() + from.size();
    // Reserving just the needed size would copy the whole array for each scene added. With 8 of 10
    // places used, 5 more elements reserve 20 and 30 more reserve 38.
    if (needed > to.capacity())
        to.reserve(std::max(needed, to.capacity() * 2));
    to.insert(to.end(), from.data(), from.size());
}

template<class T>
bool ValidSpan(const dynamic_array<T>& array, int first, int count)
{
    // The signs are tested before the casts, because a negative int would become a huge size_t;
    // the sum is taken in size_t so that it can't overflow an int. An empty span right at the end
    // is valid.
    return first >= 0 && count >= 0 && size_t(first) + size_t(count) <= array.size();
}
} // namespace

int FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    return -1;
}

void SetSingleSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t count, int32_t secondCount)
{
    // With both counts zero the ranges stay as they were; they are not emptied.
    if (count == 0 && secondCount == 0)
        return;
    ranges.clear();
    ranges.push_back(SceneRange{sceneHandle, 0, count, 0, secondCount});
}

// Points to the first of the system's renderers, which lie side by side in the array;
// GetSystemRendererCount tells how many follow on from there. Null when the system or its first
// renderer is out of range.
const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderers(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return nullptr;
    int first = m_Systems[systemIndex].rendererIndex;
    if (first < 0 || size_t(first) >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[first];
}

int EnlightenSceneMapping::GetSystemRendererCount(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return 0;
    return m_Systems[systemIndex].rendererSize;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int32_t rendererInstanceID) const
{
    // The binary search relies on RebuildRendererLookup having sorted the table by instance ID.
    // The lower bound may be the next larger ID, hence the comparison after it.
    const RendererLookupEntry* found =
        std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), rendererInstanceID,
                         [](const RendererLookupEntry& entry, int32_t id) { return entry.instanceID < id; });
    if (found == m_RendererLookup.end() || found->instanceID != rendererInstanceID)
        return nullptr;
    if (found->rendererIndex < 0 || size_t(found->rendererIndex) >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[found->rendererIndex];
}

// A default hash is the answer for a renderer that is not in the mapping or that names no valid
// system.
Hash128 EnlightenSceneMapping::GetInputSystemHash(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(rendererInstanceID);
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= m_Systems.size())
        return Hash128();
    return m_Systems[info->systemId].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    // The elements may start uninitialized because the loop writes each of them.
    out.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& out) const
{
    out.assign(m_Probesets.begin(), m_Probesets.end());
}

// A linear search that gives the lowest index when several systems share the hash, or -1.
int EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetSystemInformation(const Hash128& inputSystemHash) const
{
    int index = FindSystemIndex(inputSystemHash);
    return index < 0 ? nullptr : &m_Systems[index];
}

// Accepts null, so the overload by hash can pass on the result of a failed search unchecked.
const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetAtlasInformation(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasInformation(const Hash128& inputSystemHash) const
{
    return GetAtlasInformation(GetSystemInformation(inputSystemHash));
}

bool EnlightenSceneMapping::GetTerrainChunks(int32_t rendererInstanceID, int& firstSystem, int& numChunksInX,
                                             int& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderers(chunks.firstSystemId);
        // A terrain is recognised by the first renderer of its first system. The outputs are
        // written only on a match.
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID)
            continue;
        firstSystem = chunks.firstSystemId;
        numChunksInX = chunks.numChunksInX;
        numChunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkUVScaleOffset(int32_t rendererInstanceID, const Hash128& inputSystemHash,
                                                         Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderers(chunks.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID)
            continue;
        // The counts are divisors below, both as floats and in the integer remainder.
        if (chunks.numChunksInX <= 0 || chunks.numChunksInY <= 0)
            continue;
        int count = chunks.numChunksInX * chunks.numChunksInY;
        for (int j = 0; j < count; ++j)
        {
            // The chunks of a terrain are consecutive systems, so chunk j is system firstSystemId
            // + j. The first index can't be negative here, since GetSystemRenderers has accepted
            // it.
            size_t system = size_t(chunks.firstSystemId) + size_t(j);
            if (system >= m_Systems.size())
                break;
            if (m_Systems[system].inputSystemHash != inputSystemHash)
                continue;
            float x = float(chunks.numChunksInX);
            float y = float(chunks.numChunksInY);
            // Chunks run along X first, then Y. In a terrain of 4 by 2, chunk 6 is column 2 of row
            // 1: scale 1/4 and 1/2, offset 2/4 and 1/2.
            scaleOffset = Vector4f(1.0f / x, 1.0f / y, float(j % chunks.numChunksInX) / x,
                                   float(j / chunks.numChunksInX) / y);
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& inputSystemHash, int& numChunksInX,
                                                  int& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        int first = chunks.firstSystemId;
        // Only the hash of a terrain's first system matches; the hash of one of its other chunks
        // finds nothing here.
        if (first < 0 || size_t(first) >= m_Systems.size() || m_Systems[first].inputSystemHash != inputSystemHash)
            continue;
        numChunksInX = chunks.numChunksInX;
        numChunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

// Stops at the first bad index and describes it in problem, which is left alone when the answer is
// true. Nothing in the mapping changes.
bool EnlightenSceneMapping::CheckIndices(core::string& problem) const
{
    const size_t systems = m_Systems.size();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        if (m_Renderers[i].systemId < 0 || size_t(m_Renderers[i].systemId) >= systems)
        {
            problem = Format("renderer %zu names system %d of %zu", i, m_Renderers[i].systemId, systems);
            return false;
        }
    for (size_t i = 0; i < systems; ++i)
    {
        const EnlightenSystemInformation& system = m_Systems[i];
        // The stored fields are unsigned: the end is taken in 64 bits.
        const uint64_t end = uint64_t(uint32_t(system.rendererIndex)) + uint64_t(uint32_t(system.rendererSize));
        // An index of -1 with size 1 reads as 4294967295 + 1 = 4294967296 and is refused; in 32
        // bits the sum would wrap to 0 and pass.
        if (end > m_Renderers.size())
        {
            problem = Format("system %zu covers renderers %u to %llu of %zu", i, uint32_t(system.rendererIndex),
                             (unsigned long long)end, m_Renderers.size());
            return false;
        }
        if (system.atlasIndex < 0 || size_t(system.atlasIndex) >= m_SystemAtlases.size())
        {
            problem = Format("system %zu names atlas %d of %zu", i, system.atlasIndex, m_SystemAtlases.size());
            return false;
        }
    }
    for (size_t i = 0; i < m_SystemAtlases.size(); ++i)
        if (m_SystemAtlases[i].firstSystemId < 0 || size_t(m_SystemAtlases[i].firstSystemId) >= systems)
        {
            problem = Format("atlas %zu names system %d of %zu", i, m_SystemAtlases[i].firstSystemId, systems);
            return false;
        }
    for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
        if (m_TerrainChunks[i].firstSystemId < 0 || size_t(m_TerrainChunks[i].firstSystemId) >= systems)
        {
            problem = Format("terrain %zu names system %d of %zu", i, m_TerrainChunks[i].firstSystemId, systems);
            return false;
        }
    return true;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_SceneRanges.clear();
    m_RendererLookup.clear();
}

void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back(RendererLookupEntry{m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    // The sort must be stable: entries are pushed in renderer order, so among equal IDs the lowest
    // renderer index stays in front and is the one unique keeps. For an ID at renderers 2 and 5,
    // the table leads to 2.
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const RendererLookupEntry& a, const RendererLookupEntry& b) {
                         return a.instanceID < b.instanceID;
                     });
    RendererLookupEntry* last =
        std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                    [](const RendererLookupEntry& a, const RendererLookupEntry& b) {
                        return a.instanceID == b.instanceID;
                    });
    // unique only moves the kept entries forward; the leftovers behind them have to be cut off.
    m_RendererLookup.erase(last, m_RendererLookup.end());
}

void EnlightenSceneMapping::SetSingleSceneRange(int32_t sceneHandle)
{
    // Needed because the free function returns without touching the array when both counts are
    // zero; a mapping without systems and probe sets thus ends with no range.
    m_SceneRanges.clear();
    ::SetSingleSceneRange(m_SceneRanges, sceneHandle, int32_t(m_Systems.size()), int32_t(m_Probesets.size()));
}

void EnlightenSceneMapping::AddSceneRange(int32_t sceneHandle, int32_t firstSystem, int32_t systemCount,
                                          int32_t firstProbeset, int32_t probesetCount)
{
    // The values are stored unchecked. RemoveScene shifts the ranges that come after the removed
    // one, so they must be added in the order their data lies in the arrays.
    m_SceneRanges.push_back(SceneRange{sceneHandle, firstSystem, systemCount, firstProbeset, probesetCount});
}

void EnlightenSceneMapping::AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // The sizes before appending are the offsets for the new entries: with 3 systems present, the
    // other mapping's system 0 becomes system 3. They must be read before the arrays grow.
    const int32_t R = int32_t(m_Renderers.size());
    const int32_t S = int32_t(m_Systems.size());
    const int32_t A = int32_t(m_SystemAtlases.size());
    const size_t T = m_TerrainChunks.size();
    const int32_t P = int32_t(m_Probesets.size());
    AddSceneRange(sceneHandle, S, int32_t(other.m_Systems.size()), P, int32_t(other.m_Probesets.size()));

    AppendDoubling(m_Renderers, other.m_Renderers);
    AppendDoubling(m_Systems, other.m_Systems);
    AppendDoubling(m_SystemAtlases, other.m_SystemAtlases);
    AppendDoubling(m_TerrainChunks, other.m_TerrainChunks);
    AppendDoubling(m_Probesets, other.m_Probesets);

    // Only the appended tail is shifted; the earlier entries already hold indices into the merged
    // arrays.
    for (size_t i = size_t(R); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += S;
    for (size_t i = size_t(S); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += R;
        m_Systems[i].atlasIndex += A;
    }
    for (size_t i = size_t(A); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += S;
    for (size_t i = T; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += S;
    RebuildRendererLookup();
}

// Removes the scene at position k of the ranges. The result is the first atlas index to shift and
// the shift itself, in the form ShiftRealtimeLightmapIndex takes; {-1, 0} means that no index
// changes.
std::pair<int, int> EnlightenSceneMapping::RemoveScene(int k)
{
    if (k < 0 || size_t(k) >= m_SceneRanges.size())
        return {-1, 0};
    // A copy, since the entry is erased from the array while its values are still needed.
    const SceneRange range = m_SceneRanges[k];
    const bool wasLast = size_t(k) + 1 == m_SceneRanges.size();
    // The range's systems from s (c of them), then its d probe sets.
    const int s = range.firstIndex;
    const int c = range.count;
    const int d = range.secondCount;

    // Work out everything that goes before changing anything, so that a
    // range that does not fit the arrays leaves the mapping whole.
    int firstRenderer = 0, u = 0, lo = 0, hi = -1;
    bool valid = ValidSpan(m_Systems, s, c) && ValidSpan(m_Probesets, range.secondFirstIndex, d);
    if (valid && c > 0)
    {
        firstRenderer = m_Systems[s].rendererIndex;
        const EnlightenSystemInformation& lastSystem = m_Systems[s + c - 1];
        // The scene's renderers are taken as one block, from the start of its first system to the
        // end of its last. Systems starting at 10 with 4 renderers and at 14 with 3 give 14 + 3 -
        // 10 = 7.
        u = lastSystem.rendererIndex + lastSystem.rendererSize - firstRenderer;
        lo = hi = m_Systems[s].atlasIndex;
        // The systems need not name their atlases in ascending order, so the lowest and highest
        // are searched for. Everything between the two is removed with the scene.
        for (int i = s; i < s + c; ++i)
        {
            lo = std::min(lo, m_Systems[i].atlasIndex);
            hi = std::max(hi, m_Systems[i].atlasIndex);
        }
        valid = ValidSpan(m_Renderers, firstRenderer, u) && ValidSpan(m_SystemAtlases, lo, hi - lo + 1);
    }
    if (!valid)
    {
        LogString("The realtime GI data of an unloaded scene does not fit the scene mapping; it is kept", __FILE__,
                  __LINE__, kLogModeError);
        return {-1, 0};
    }

    m_SceneRanges.erase(m_SceneRanges.begin() + k);
    std::pair<int, int> result(-1, 0);
    if (c > 0)
    {
        const int v = hi - lo + 1;
        m_Renderers.erase(m_Renderers.begin() + firstRenderer, m_Renderers.begin() + firstRenderer + u);
        m_Systems.erase(m_Systems.begin() + s, m_Systems.begin() + s + c);
        m_SystemAtlases.erase(m_SystemAtlases.begin() + lo, m_SystemAtlases.begin() + hi + 1);
        // After the erase, firstRenderer is the place of the first renderer behind the gap. Those
        // renderers belong to later systems, which have moved down by c.
        for (size_t i = size_t(firstRenderer); i < m_Renderers.size(); ++i)
            m_Renderers[i].systemId -= c;
        for (size_t i = size_t(s); i < m_Systems.size(); ++i)
        {
            m_Systems[i].rendererIndex -= u;
            m_Systems[i].atlasIndex -= v;
        }
        for (size_t i = size_t(lo); i < m_SystemAtlases.size(); ++i)
            m_SystemAtlases[i].firstSystemId -= c;
        // The index does not advance after an erase, because the next entry has moved into the
        // same place.
        for (size_t i = 0; i < m_TerrainChunks.size();)
        {
            int32_t& first = m_TerrainChunks[i].firstSystemId;
            // With s = 4 and c = 3, a terrain starting at system 5 goes, one at 8 moves to 5, and
            // one at 2 stays.
            if (first >= s && first < s + c)
            {
                m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
                continue;
            }
            if (first >= s + c)
                first -= c;
            ++i;
        }
        // The first index is in the numbering before the removal: with atlases 2 to 4 gone the
        // result is {5, -3}, so 5 becomes 2. Behind the last scene there is nothing to shift.
        if (!wasLast)
            result = {hi + 1, -v};
    }
    if (d > 0)
    {
        const auto first = m_Probesets.begin() + range.secondFirstIndex;
        m_Probesets.erase(first, first + d);
    }
    // The erase has moved the following range to position k; the ranges before it describe data in
    // front of the gap.
    for (size_t i = size_t(k); i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].count > 0)
            m_SceneRanges[i].firstIndex -= c;
        if (m_SceneRanges[i].secondCount > 0)
            m_SceneRanges[i].secondFirstIndex -= d;
    }
    // The table stores renderer indices, which the removal has changed.
    RebuildRendererLookup();
    return result;
}

Vector4f GetRelativeLightmapScaleOffset(const Vector4f* ownScaleOffset, const EnlightenRendererInformation& info)
{
    const Vector4f& st = info.dynamicLightmapSTInSystem;
    if (ownScaleOffset == nullptr)
        return st;
    const Vector4f& own = *ownScaleOffset;
    // Solves for the transform that, applied after own, gives the same result as st alone. For own
    // (0.5, 0.5, 0.25, 0) and st (0.25, 0.25, 0.5, 0.5) the scale is 0.5 and the offset 0.5 - 0.25
    // * 0.5 = 0.375 and 0.5. The scale parts of own must not be zero.
    float x = st.x / own.x;
    float y = st.y / own.y;
    return Vector4f(x, y, st.z - own.z * x, st.w - own.w * y);
}

uint16_t ShiftRealtimeLightmapIndex(uint16_t index, int firstIndex, int shift)
{
    // These two values are never shifted, whatever the range. A negative firstIndex is
    // RemoveScene's sign that nothing moved.
    if (index == 0xFFFE || index == 0xFFFF || firstIndex < 0 || int(index) < firstIndex)
        return index;
    // For {5, -3}, index 7 becomes 4, while 4 itself was returned unchanged above.
    return uint16_t(int(index) + shift);
}

void CollectSceneRenderers(dynamic_array<Object*>& out)
{
    // Earlier contents are dropped even when no renderer is found; persistent ones are left out
    // below.
    out.clear();
    dynamic_array<Object*> all;
    FindObjectsOfTypeInRegistry(TypeOf<Renderer>(), all, false);
    for (Object* object : all)
        if (!object->IsPersistent())
            out.push_back(object);
}
