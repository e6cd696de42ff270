// DorodEngine.TextAsset: text or bytes from the game's data.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct TextAsset_o : Object_o
{
    VO_CLASS();
};

// The content up to its first NUL, read as UTF-8.
vo::Vo2ZozString* TextAsset_get_text(TextAsset_o* self);
// All of the content, as a new byte array.
vo::Vo2ZozArray* TextAsset_get_bytes(TextAsset_o* self);
} // namespace DorodEngine
