// The game objects of the canvas tests: active objects with rect transforms,
// made under a parent or as roots; the roots (and any other root handed to
// Keep) are destroyed with their hierarchies, last made first.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Transform/RectTransform.h"

#include <vector>

class CanvasTestObjects
{
public:
    CanvasTestObjects() = default;
    CanvasTestObjects(const CanvasTestObjects&) = delete;
    CanvasTestObjects& operator=(const CanvasTestObjects&) = delete;
    ~CanvasTestObjects() { DestroyAll(); }

    // The child keeps its world placement when parented, as SetParent does.
    GameObject* New(GameObject* parent, const char* name)
    {
        GameObject* go = static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
        go->SetName(name);
        Object* rect = Object::Produce(TypeOf<UI::RectTransform>(), TypeOf<UI::RectTransform>(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        go->AddComponentInternal(static_cast<Dorod::Component*>(rect));
        if (parent != nullptr)
            static_cast<Transform*>(rect)->SetParent(parent->QueryTransform());
        else
            Keep(go);
        go->Activate();
        return go;
    }

    void Keep(GameObject* root) { m_Roots.push_back(root->GetInstanceID()); }

    void DestroyAll()
    {
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyGameObjectHierarchy(static_cast<GameObject*>(object));
        m_Roots.clear();
    }

private:
    std::vector<InstanceID> m_Roots;
};
