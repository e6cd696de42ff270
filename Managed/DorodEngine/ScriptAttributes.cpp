/*
 * Fills the three values of a context menu attribute: the shorter constructors chain to the
 * longest, adding the defaults false and 1000000 on the way.
 */
#include "Managed/DorodEngine/ScriptAttributes.h"

namespace DorodEngine
{
void ContextMenu_o::Constructor(vo::Vo2ZozString* itemName)
{
    Constructor(itemName, false);
}

void ContextMenu_o::Constructor(vo::Vo2ZozString* itemName, bool isValidateFunction)
{
    Constructor(itemName, isValidateFunction, 1000000);
}

void ContextMenu_o::Constructor(vo::Vo2ZozString* itemName, bool isValidateFunction, int32_t priorityValue)
{
    menuItem = itemName;
    validate = isValidateFunction;
    priority = priorityValue;
}
} // namespace DorodEngine
