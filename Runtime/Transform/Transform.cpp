#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Utilities/Log.h"

DOROD_IMPLEMENT_OBJECT(Transform)

Transform::Transform(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Father(nullptr)
    , m_Children(label)
{
}

void Transform::InitializeClass()
{
}

void Transform::CleanupClass()
{
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

void Transform::SetParentLink(Transform* parent)
{
    for (Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
        {
            LogString("A transform can not become a child of itself or of one of its children.", __FILE__, __LINE__,
                      kLogModeError, GetInstanceID());
            return;
        }
    }
    if (m_Father != nullptr)
    {
        dynamic_array<Transform*>& siblings = m_Father->m_Children;
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            if (siblings[i] == this)
            {
                siblings.erase(siblings.begin() + i);
                break;
            }
        }
    }
    m_Father = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);
}

void Transform::CleanupBeforeDestroy()
{
    SetParentLink(nullptr);
    for (Transform* child : m_Children)
        child->m_Father = nullptr;
    m_Children.clear();
    Super::CleanupBeforeDestroy();
}

void RegisterClass_Transform()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Transform>(4, "Transform", "");
    desc.initializeClass = &Transform::InitializeClass;
    desc.cleanupClass = &Transform::CleanupClass;
    RegisterEngineClass(desc);
}
