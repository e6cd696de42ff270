#include "Runtime/BaseClasses/RuntimeSceneManager.h"

#include "Runtime/Allocator/MemLabel.h"

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemDefault)
    , m_ActiveScene(nullptr)
{
}

void RuntimeSceneManager::AddScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    for (Scene* listed : m_Scenes)
    {
        if (listed == scene)
            return;
    }
    m_Scenes.push_back(scene);
}

void RuntimeSceneManager::RemoveScene(Scene* scene)
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        if (m_Scenes[i] == scene)
        {
            m_Scenes.erase(m_Scenes.begin() + i);
            break;
        }
    }
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
}

void RuntimeSceneManager::SetActiveScene(Scene* scene)
{
    if (scene == nullptr)
    {
        m_ActiveScene = nullptr;
        return;
    }
    for (Scene* listed : m_Scenes)
    {
        if (listed == scene)
        {
            m_ActiveScene = scene;
            return;
        }
    }
}

Scene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_Scenes.empty() ? nullptr : m_Scenes.back();
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    static RuntimeSceneManager s_Manager;
    return s_Manager;
}
