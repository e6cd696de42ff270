/*
 * Keeps the values that scripts write in their attributes and hands them back unchanged.
 * Constructors and the property setter only store references and numbers, without checks, so a
 * null string or type stays null.
 */
#include "Managed/DorodEngine/EngineAttributes.h"

namespace DorodEngine
{
void ComponentMenuAttribute_o::Constructor(vo::Vo2ZozString* menuName)
{
    // Going through the longer constructor keeps the writing of both fields in one place.
    Constructor(menuName, 0);
}

void ComponentMenuAttribute_o::Constructor(vo::Vo2ZozString* menuName, int32_t order)
{
    m_AddComponentMenu = menuName;
    m_Ordering = order;
}

vo::Vo2ZozString* ComponentMenuAttribute_o::get_componentMenu()
{
    return m_AddComponentMenu;
}

int32_t ComponentMenuAttribute_o::get_componentOrder()
{
    return m_Ordering;
}

void AssetMenuAttribute_o::set_menuPath(vo::Vo2ZozString* value)
{
    m_MenuPath = value;
}

vo::Vo2ZozString* AssetMenuAttribute_o::get_menuPath()
{
    return m_MenuPath;
}

void DefaultExecutionOrder_o::Constructor(int32_t order)
{
    m_Order = order;
}

int32_t DefaultExecutionOrder_o::get_order()
{
    return m_Order;
}

void RequiredComponentsAttribute_o::Constructor(vo::Vo2ZozReflectionType* requiredComponent)
{
    // Only the first slot is written. The other two keep the value the object began with, and a
    // reader must expect null there.
    m_Type0 = requiredComponent;
}

void RequiredComponentsAttribute_o::Constructor(vo::Vo2ZozReflectionType* requiredComponent,
                                                vo::Vo2ZozReflectionType* requiredComponent2)
{
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
}

void RequiredComponentsAttribute_o::Constructor(vo::Vo2ZozReflectionType* requiredComponent,
                                                vo::Vo2ZozReflectionType* requiredComponent2,
                                                vo::Vo2ZozReflectionType* requiredComponent3)
{
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
    m_Type2 = requiredComponent3;
}
} // namespace DorodEngine
