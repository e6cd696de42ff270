/*
 * Turns an error into a managed exception and raises it. The argument helpers build theirs
 * directly, while RaiseGeneral goes through RaiseMessage, which first joins its pieces into one
 * UTF-8 text. The raising functions do not return to their caller.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <string>

namespace SkeletalAnimation
{
std::string Utf8Of(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return {};
    // One UTF-16 unit gives at most three UTF-8 bytes, and a surrogate pair gives four for its two
    // units, so three per unit is enough: 4 units get 13 bytes, then cut to the returned count.
    std::string out(static_cast<size_t>(s->length) * 3 + 1, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

void RaiseArgumentNull(const char* parameter)
{
    vo::Raise(vo::CreateArgumentNullException(parameter));
}

void RaiseArgumentOutOfRange(const char* parameter)
{
    std::string message = "Specified argument was out of the range of valid values.\nParameter name: ";
    message += parameter;
    vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(), message.c_str()));
}

void RaiseArgument(const char* message)
{
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message));
}

void RaiseMessage(vo::ClassInfo* klass, std::initializer_list<MessagePiece> pieces)
{
    std::string message;
    for (const MessagePiece& piece : pieces)
    {
        // The text pointer is tried first; a piece with both pointers null adds nothing to the
        // message.
        if (piece.text != nullptr)
            message += piece.text;
        else if (piece.string != nullptr)
        {
            std::string utf8(static_cast<size_t>(piece.string->length) * 3 + 1, '\0');
            size_t n = vo::UTF16ToUTF8(piece.string->chars, static_cast<size_t>(piece.string->length), utf8.data());
            utf8.resize(n);
            message += utf8;
        }
    }
    vo::Raise(vo::CreateException(klass, message.c_str()));
}

void RaiseGeneral(std::initializer_list<MessagePiece> pieces)
{
    RaiseMessage(vo::corlib::Exception(), pieces);
}

bool TextEquals(const vo::Vo2ZozString* a, const vo::Vo2ZozString* b)
{
    return vo::StringTextEquals(a, b);
}
} // namespace SkeletalAnimation
