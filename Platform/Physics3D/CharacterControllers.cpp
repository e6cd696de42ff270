/*
 * Unlists a controller, every duplicate entry included, without deleting it, and creates heap
 * managers that release() later deletes.
 */
#include "Platform/Physics3D/CharacterControllers.h"

#include <algorithm>

namespace Physics3D
{
void ControllerManager::removeController(Controller& controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), &controller), m_Controllers.end());
}

ControllerManager* CreateControllerManager(DynamicsWorld3D& scene)
{
    return new ControllerManager(scene);
}
} // namespace Physics3D
