#include "Runtime/Director/PlayableCallbacks.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"

const char* const kPlayableCallbackNames[kPlayableCallbackCount] = {
    "PrepareFrame",     "ProcessFrame",     "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourPlay",  "OnBehaviourPause", "OnGraphStart",      "OnGraphStop"};

namespace
{
PlayableCallbackCache s_PlayableCallbackCache;
}

PlayableCallbackCache& GetPlayableCallbackCache()
{
    return s_PlayableCallbackCache;
}

int16_t PlayableCallbackCache::Resolve(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return 0;
    auto found = m_Map.find(klass);
    if (found != m_Map.end())
        return found->second;
    // Methods that PlayableBehaviour itself declares never count: the walk
    // stops before it (or at the root for a class not derived from it).
    ScriptingClassPtr behaviourClass = GetCoreScriptingClasses().playableBehaviour;
    ScriptingClassPtr stop = nullptr;
    for (ScriptingClassPtr k = klass; k != nullptr; k = ScriptingClassGetParent(k))
        if (k == behaviourClass)
        {
            stop = k;
            break;
        }
    PlayableCallbackSet set;
    bool any = false;
    for (int i = 0; i < kPlayableCallbackCount; ++i)
    {
        set.methods[i] = ScriptingClassFindMethodBelow(kPlayableCallbackNames[i], klass, stop);
        any = any || set.methods[i] != nullptr;
    }
    // Indices are 16-bit: past the last one a class is treated as having no
    // callbacks rather than wrapping onto another class's set.
    if (!any || m_Sets.size() >= 8000)
    {
        m_Map[klass] = -1;
        return -1;
    }
    m_Sets.push_back(set);
    const int16_t index = static_cast<int16_t>((static_cast<int32_t>(m_Sets.size()) * 4) | m_Generation);
    m_Map[klass] = index;
    return index;
}

const PlayableCallbackSet& PlayableCallbackCache::Get(int16_t index) const
{
    if (index <= 0 || (index & 3) != m_Generation)
        return m_Empty;
    const int32_t position = static_cast<int32_t>(index / 4) - 1;
    if (position < 0 || position >= static_cast<int32_t>(m_Sets.size()))
        return m_Empty;
    return m_Sets[static_cast<size_t>(position)];
}

void PlayableCallbackCache::Clear()
{
    m_Map.clear();
    std::vector<PlayableCallbackSet>().swap(m_Sets);
    m_Generation = static_cast<uint8_t>((m_Generation + 1) & 3);
}
