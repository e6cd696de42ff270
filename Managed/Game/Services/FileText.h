// The game's file access for its save and record files, in plain C++ under
// the managed classes that raise from it: a whole file read as bytes, and a
// file replaced through a temporary file beside it, so that a failed write
// leaves the old file whole. Errors raise a managed System.Exception that
// names the path and the cause.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <string>

namespace SpaceShooter
{
// A managed string as UTF-8 (lone surrogates become U+FFFD), "" for null.
std::string Utf8Of(const vo::Vo2ZozString* text);
// UTF-8 as a managed string; invalid bytes become U+FFFD.
vo::Vo2ZozString* StringOfUtf8(const std::string& bytes);

bool FileTextExists(const std::string& path);
// The file's bytes; raises when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to "<path>.tmp", flushes it, then renames it over path.
// Raises on any failure; the temporary file is removed and an existing file
// at path is left as it was.
void ReplaceFileBytes(const std::string& path, const std::string& bytes);
// Renames path to target (replacing target); raises on failure.
void RenameFile(const std::string& path, const std::string& target);

// Tests: the next replacement fails once the temporary file is written,
// before the rename.
void FailNextFileReplacementForTests();
// Tests: the next read of a file fails as an I/O error would.
void FailNextFileReadForTests();
} // namespace SpaceShooter
