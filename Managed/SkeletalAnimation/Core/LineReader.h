// SkeletalAnimation.LineReader: a text reader over a string, as the atlas
// and other text readers take it. ReadLine ends a line at "\n", "\r" or
// "\r\n" and answers null at the end; Peek and Read answer -1 there.
// FromFile reads a whole UTF-8 file (a byte-order mark is skipped) and closes
// it before answering; a file that cannot be opened or read raises
// System.Exception naming it.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <string>

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(LineReader, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, text),
    FIELD(Private, int32_t, position),
    CTOR(Public, (vo::Vo2ZozString * text)),
    STATIC_METHOD(Public, LineReader_o*, FromFile, (vo::Vo2ZozString * path)),
    METHOD(Public, vo::Vo2ZozString*, ReadLine, ()),
    METHOD(Public, int32_t, Peek, ()),
    METHOD(Public, int32_t, Read, ()),
    // Closes the reader: it reads as at the end from then on.
    METHOD(Public, void, Dispose, ()),
    // Peek and Read inline, for the parsers' loops over every character.
    CPP(int32_t PeekUnit() const { return position < text->length ? static_cast<int32_t>(text->chars[position]) : -1; }
        int32_t ReadUnit() { return position < text->length ? static_cast<int32_t>(text->chars[position++]) : -1; }
        // The units not yet read, and a skip over count of them.
        const char16_t* UnitsLeft(int32_t* count) const
        {
            *count = position < text->length ? text->length - position : 0;
            return text->chars + position;
        }
        void Skip(int32_t count) { position += count; }));

// The managed string's UTF-8 text (null gives "").
std::string Utf8Of(const vo::Vo2ZozString* s);
} // namespace SkeletalAnimation
