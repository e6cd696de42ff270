/*
 * Forwards to JsonParser and JsonSerializer; a null reader is answered here and does not reach the
 * parser.
 */
#include "Managed/SkeletalAnimation/Core/Json.h"

namespace SkeletalAnimation
{
vo::Vo2ZozObject* Json_o::Deserialize(vo::TextReader_o* reader)
{
    return reader == nullptr ? nullptr : JsonParser_o::Parse(reader);
}

vo::Vo2ZozString* Json_o::Serialize(vo::Vo2ZozObject* obj)
{
    return JsonSerializer_o::Serialize(obj);
}
} // namespace SkeletalAnimation
