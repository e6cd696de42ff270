/*
 * Keeps the players' scores and pictures in tables keyed by identifier, with a second table
 * leading from list position to identifier. Lookups by position go through both score tables, and
 * lookups that find nothing return null.
 */
#include "Managed/Game/Services/Social/SocialData.h"

namespace SpaceShooter
{
void SocialData_o::AddOrUpdate(vo::Vo2ZozString* identifier, vo::Vo2ZozString* name, int32_t score, int32_t position)
{
    ScoreEntry_o* entry = nullptr;
    // A score of 50 at position 3 followed by 40 at position 1 leaves the entry with 50 and 1; the
    // name is always the latest.
    if (entries->TryGetValue(identifier, &entry))
    {
        entry->name = name;
        if (entry->score < score)
            entry->score = score;
        if (position < entry->position)
            entry->position = position;
    }
    else
    {
        entry = vo::New<ScoreEntry_o>();
        entry->identifier = identifier;
        entry->name = name;
        entry->score = score;
        entry->position = position;
        entries->Set(identifier, entry);
    }
    // Written even when the entry keeps a smaller position, so an entry found through GetEntryAt
    // can hold another position than the one asked for.
    positions->Set(position, identifier);
}

void SocialData_o::Clear()
{
    entries->Clear();
    positions->Clear();
}

int32_t SocialData_o::get_Count()
{
    return entries->Count();
}

ScoreEntry_o* SocialData_o::TryGetEntry(vo::Vo2ZozString* identifier)
{
    ScoreEntry_o* entry = nullptr;
    // A null identifier is answered here and never reaches the table.
    if (identifier == nullptr || !entries->TryGetValue(identifier, &entry))
        return nullptr;
    return entry;
}

ScoreEntry_o* SocialData_o::GetEntryAt(int32_t position)
{
    vo::Vo2ZozString* identifier = nullptr;
    if (!positions->TryGetValue(position, &identifier))
        return nullptr;
    return TryGetEntry(identifier);
}

void SocialData_o::SetPicture(vo::Vo2ZozString* identifier, DorodEngine::Texture2D_o* texture)
{
    pictures->Set(identifier, texture);
}

DorodEngine::Texture2D_o* SocialData_o::TryGetPicture(vo::Vo2ZozString* identifier)
{
    DorodEngine::Texture2D_o* texture = nullptr;
    if (identifier == nullptr || !pictures->TryGetValue(identifier, &texture))
        return nullptr;
    return texture;
}
} // namespace SpaceShooter
