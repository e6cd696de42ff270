/*
 * Reads an asset's text and bytes through engine calls that take the wrapper itself as their
 * argument; ToString goes through get_text, so both give the same content.
 */
#include "Managed/DorodEngine/TextAsset.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* TextAsset_o::get_text()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextAsset::get_text()")(this);
}

vo::Vo2ZozString* TextAsset_o::ToString()
{
    return get_text();
}

vo::Vo2ZozArray* TextAsset_o::get_bytes()
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextAsset::get_bytes()")(this);
}
} // namespace DorodEngine
