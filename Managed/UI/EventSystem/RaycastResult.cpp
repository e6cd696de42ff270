/*
 * Holds one raycast hit and offers a validity test, a reset and a text dump. ToString relies on
 * the validity test before it asks the raycaster for its priorities, and after Clear the result
 * counts as not valid.
 */
#include "Managed/UI/EventSystem/RaycastResult.h"

#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
GameObject_o* RaycastResult_v::get_gameObject()
{
    return m_GameObject;
}

void RaycastResult_v::set_gameObject(GameObject_o* value)
{
    m_GameObject = value;
}

bool RaycastResult_v::get_isValid()
{
    return DorodEngine::Object_o::op_Inequality(module, nullptr) &&
           DorodEngine::Object_o::op_Inequality(m_GameObject, nullptr);
}

// Resets in place, so a stored result can be reused. Dropping both references is what makes
// get_isValid false; the numbers play no part in that test.
void RaycastResult_v::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3_v{0.0f, 0.0f, 0.0f};
    worldNormal = Vector3_v{0.0f, 1.0f, 0.0f};
    screenPosition = Vector2_v{0.0f, 0.0f};
}

vo::Vo2ZozString* RaycastResult_v::ToString()
{
    // Returning early also guards the two priority calls below, which need a raycaster in module.
    if (!get_isValid())
        return vo::StringNew("");
    return vo::Concat("Hit object: ", m_GameObject, "\n",
                      "Raycaster: ", module, "\n",
                      "Distance: ", distance, "\n",
                      "Index: ", index, "\n",
                      "Depth: ", depth, "\n",
                      "World normal: ", worldNormal, "\n",
                      "World position: ", worldPosition, "\n",
                      "Screen position: ", screenPosition, "\n",
                      "Raycaster sort order priority: ", BaseRaycaster_SortOrderPriority(module), "\n",
                      "Raycaster render order priority: ", BaseRaycaster_RenderOrderPriority(module), "\n",
                      "Sorting layer: ", sortingLayer, "\n",
                      "Sorting order: ", sortingOrder);
}
} // namespace DorodEngine::UI
