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

// System.Console: its output writer (null until set: writes then go
// nowhere). SetOut(null) raises ArgumentNullException "newOut".
TextWriter_o* Console_get_Out();
void Console_SetOut(TextWriter_o* newOut);
void Console_Write(Vo2ZozString* value);
void Console_WriteLine(Vo2ZozString* value);

void RegisterConsoleClasses();
} // namespace vo
