// System.IO.TextWriter, System.Console and the UTF-8 encoding object, as far
// as managed console output goes in this system.
//
// The writer's one virtual write is Write(string); every other write (a
// character, a line) ends in it, so a derived writer overrides that one
// operation. (Overloads of one name and one parameter share a vtable slot in
// this runtime's metadata, so Write(char) is not a slot of its own.)
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace vo
{
struct TextWriter_o : Vo2ZozObject
{
    VO_CLASS();
};
void TextWriter__ctor(TextWriter_o* self);
// Virtual: the writer's class decides. The base writes nothing.
void TextWriterWriteString(TextWriter_o* self, Vo2ZozString* value);
// The character as a one-character string.
void TextWriter_WriteChar(TextWriter_o* self, char16_t value);
// The text and "\n" as one write.
void TextWriter_WriteLine(TextWriter_o* self, Vo2ZozString* value);

// System.Text.Encoding.UTF8: one object for the process.
struct Encoding_o : Vo2ZozObject
{
    VO_CLASS();
};
Encoding_o* EncodingGetUTF8();

// The other text encodings, one object each for the process: US-ASCII (code
// page 20127), UTF-16 little-endian without a byte-order mark, and
// ISO-8859-1. ASCII and Latin-1 write "?" for a character they lack.
struct ASCIIEncoding_o : Encoding_o
{
    VO_CLASS();
};
struct UnicodeEncoding_o : Encoding_o
{
    VO_CLASS();
};
struct Latin1Encoding_o : Encoding_o
{
    VO_CLASS();
};
Encoding_o* EncodingGetASCII();
Encoding_o* EncodingGetUnicode();
Encoding_o* EncodingGetLatin1();
// Encoding.GetEncoding(name): "utf-8", "us-ascii", "utf-16", "iso-8859-1"
// and their usual aliases, in any case. Null raises ArgumentNullException
// "name"; any other name ArgumentException.
Encoding_o* Encoding_GetEncoding(Vo2ZozString* name);
// The IANA name: "utf-8", "us-ascii", "utf-16", "iso-8859-1".
Vo2ZozString* Encoding_get_WebName(Encoding_o* self);
// The text's bytes (ArgumentNullException "s" for null).
Array<uint8_t>* Encoding_GetBytes(Encoding_o* self, Vo2ZozString* s);
// The bytes as text (ArgumentNullException "bytes" for null). Malformed
// UTF-8 reads as U+FFFD, a byte above 127 under ASCII as "?", an odd last
// byte of UTF-16 as U+FFFD.
Vo2ZozString* Encoding_GetString(Encoding_o* self, Array<uint8_t>* bytes);

// System.Console: its output writer (null until set: writes then go
// nowhere). SetOut(null) raises ArgumentNullException "newOut".
TextWriter_o* Console_get_Out();
void Console_SetOut(TextWriter_o* newOut);
void Console_Write(Vo2ZozString* value);
void Console_WriteLine(Vo2ZozString* value);

void RegisterConsoleClasses();
} // namespace vo
