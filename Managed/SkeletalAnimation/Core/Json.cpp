#include "Managed/SkeletalAnimation/Core/Json.h"

namespace SkeletalAnimation
{
vo::Vo2ZozObject* Json_o::Deserialize(LineReader_o* reader)
{
    return reader == nullptr ? nullptr : JsonParser_o::Parse(reader);
}
} // namespace SkeletalAnimation
