/*
 * Passes the work on to SaveRoot and JsonUtility; only CreateDefault adds a step, marking the
 * first start on the play record.
 */
#include "Managed/Game/Save/CurrentSaveFormat.h"

#include "Managed/DorodEngine/JsonUtility.h"

namespace SpaceShooter
{
SaveRoot_o* CurrentSaveFormat_o::Parse(vo::Vo2ZozString* json)
{
    return SaveRoot_o::FromJson(json);
}

vo::Vo2ZozString* CurrentSaveFormat_o::ToJson(vo::Vo2ZozObject* root)
{
    // False asks for text without pretty printing.
    return DorodEngine::JsonUtility_o::ToJson(root, false);
}

SaveRoot_o* CurrentSaveFormat_o::CreateDefault()
{
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    vo::NullCheck(root->play)->MarkFirstStart();
    return root;
}
} // namespace SpaceShooter
