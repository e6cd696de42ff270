// The runtime's error raising: argument errors naming their parameter and
// general errors whose message is built from managed texts.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <initializer_list>
#include <string>

namespace SkeletalAnimation
{
// ArgumentNullException naming parameter.
[[noreturn]] void RaiseArgumentNull(const char* parameter);
// ArgumentOutOfRangeException naming parameter.
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter);
// ArgumentException with the plain message.
[[noreturn]] void RaiseArgument(const char* message);
// An exception of klass whose message is the pieces in order (UTF-8 texts
// and managed strings; a null string counts as empty).
struct MessagePiece
{
    const char* text = nullptr;
    vo::Vo2ZozString* string = nullptr;
    MessagePiece(const char* t) : text(t) {}
    MessagePiece(vo::Vo2ZozString* s) : string(s) {}
};
[[noreturn]] void RaiseMessage(vo::ClassInfo* klass, std::initializer_list<MessagePiece> pieces);
// The general error (System.Exception) of the pieces.
[[noreturn]] void RaiseGeneral(std::initializer_list<MessagePiece> pieces);

// The managed string's UTF-8 text (null gives "").
std::string Utf8Of(const vo::Vo2ZozString* s);

// Ordinal text equality of two managed strings (null equals only null).
bool TextEquals(const vo::Vo2ZozString* a, const vo::Vo2ZozString* b);

// Degrees to radians in single precision: a multiplication by the
// single-precision pi, then a division by 180.
inline float DegreesToRadians(float degrees)
{
    return (degrees * 3.1415927f) / 180.0f;
}
} // namespace SkeletalAnimation
