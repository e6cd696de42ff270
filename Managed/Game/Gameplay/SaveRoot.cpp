/*
 * Creates, loads and merges the save root by handing each step to its records in turn.
 */
#include "Managed/Game/Gameplay/SaveRoot.h"

#include "Managed/DorodEngine/JsonUtility.h"

namespace SpaceShooter
{
SaveRoot_o* SaveRoot_o::CreateDefault()
{
    SaveRoot_o* root = vo::New<SaveRoot_o>();
    // OnNew runs only on this path: roots made by a plain vo::New, such as FromJson's, do not get
    // it.
    vo::NullCheck(root->settings)->OnNew();
    return root;
}

SaveRoot_o* SaveRoot_o::FromJson(vo::Vo2ZozString* json)
{
    SaveRoot_o* root = vo::New<SaveRoot_o>();
    // The records already hold their defaults here, so the overwrite has objects to fill in.
    DorodEngine::JsonUtility_o::FromJsonOverwrite(json, root);
    root->AfterLoad();
    return root;
}

void SaveRoot_o::AfterLoad()
{
    vo::NullCheck(settings)->AfterLoad();
    vo::NullCheck(play)->Normalize();
    vo::NullCheck(scores)->AfterLoad();
    vo::NullCheck(dated)->NormalizeDate();
}

void SaveRoot_o::MergeFrom(SaveRoot_o* other)
{
    if (other == nullptr)
        return;
    vo::NullCheck(settings)->CopyFrom(other->settings);
    vo::NullCheck(play)->Merge(other->play);
    vo::NullCheck(scores)->MergeFrom(other->scores);
    vo::NullCheck(dated)->KeepLater(other->dated);
}

void SaveRoot_o::LogContents()
{
    vo::NullCheck(play)->LogContents();
    vo::NullCheck(scores)->LogContents();
    vo::NullCheck(dated)->Log();
}
} // namespace SpaceShooter
