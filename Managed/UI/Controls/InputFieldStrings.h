// The input field's string helpers, shared by the sources of the class:
// a managed string's characters as a view, and a new managed string.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <string>
#include <string_view>

namespace DorodEngine::UI::inputfield
{
// The characters of s; empty for null.
inline std::u16string_view View(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return {};
    return std::u16string_view(s->chars, static_cast<size_t>(s->length));
}

inline int32_t Length(const vo::Vo2ZozString* s)
{
    return s == nullptr ? 0 : s->length;
}

inline vo::Vo2ZozString* NewString(std::u16string_view text)
{
    return vo::StringNewUTF16(text.data(), static_cast<int32_t>(text.size()));
}
} // namespace DorodEngine::UI::inputfield
