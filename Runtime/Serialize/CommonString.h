// The table of common type-tree strings: one static buffer of the type and
// field names that serialized type trees share ("int", "m_Name", "Base",
// ...), each NUL-terminated. Names that point into it are shared without
// counting (see InternedString).
#pragma once

// The table's copy of text, or null when text is not one of the common
// strings (looked up by its 32-bit FNV-1a hash and compared). Any thread.
const char* FindCommonString(const char* text);
// True when pointer points into the table.
bool IsCommonStringPointer(const char* pointer);
// The table's empty string: the default value of every name.
const char* GetCommonEmptyString();

#include <cstddef>

// The table itself (its first name and its byte count, 1094), for code that
// stores names as offsets into it: a type tree's string offset with bit 31
// set is an offset from GetCommonStringTableBegin().
const char* GetCommonStringTableBegin();
size_t GetCommonStringTableSize();
