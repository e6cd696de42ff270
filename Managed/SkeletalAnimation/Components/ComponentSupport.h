// What the skeleton components share: the text of a failed read (opening
// text, asset name, separator, the error's message, separator, its stack
// trace), and ordinal tests on managed text.
#pragma once

#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/VoTypes.h"

namespace SkeletalAnimation
{
vo::Vo2ZozString* ReadFailureText(const char* opening, vo::Vo2ZozString* name, vo::Vo2ZozException* error);
// Null or of length 0.
inline bool IsNullOrEmpty(const vo::Vo2ZozString* text)
{
    return text == nullptr || text->length == 0;
}
// Whether text, lower-cased (ASCII letters), holds marker (lower-case
// ASCII).
bool LowerContains(const vo::Vo2ZozString* text, const char* marker);
} // namespace SkeletalAnimation
