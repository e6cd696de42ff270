/*
 * Wraps a type name and its JSON in a new entry and appends it, keeping call order and duplicates.
 */
#include "Managed/Game/Save/LegacySaveContainer.h"

namespace SpaceShooter
{
void LegacySaveContainer_o::Add(vo::Vo2ZozString* typeName, vo::Vo2ZozString* json)
{
    LegacySaveEntry_o* entry = vo::New<LegacySaveEntry_o>();
    entry->typeName = typeName;
    entry->json = json;
    vo::NullCheck(entries)->Add(entry);
}
} // namespace SpaceShooter
