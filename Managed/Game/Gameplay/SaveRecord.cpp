/*
 * Moves a record between its fields and JSON text through the engine's JSON utility; loading
 * overwrites this object instead of making another.
 */
#include "Managed/Game/Gameplay/SaveRecord.h"

#include "Managed/DorodEngine/JsonUtility.h"

namespace SpaceShooter
{
void SaveRecord_o::InitDefaults() {}

void SaveRecord_o::FromJson(vo::Vo2ZozString* json)
{
    DorodEngine::JsonUtility_o::FromJsonOverwrite(json, this);
}

vo::Vo2ZozString* SaveRecord_o::ToJson(bool compact)
{
    return DorodEngine::JsonUtility_o::ToJson(this, !compact);
}
} // namespace SpaceShooter
