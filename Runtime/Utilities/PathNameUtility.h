// Text operations on path names: joining, extensions, first and last
// components, separators. They look at the text only and never touch the file
// system; '/' is the separator unless a function says otherwise. Every result
// is a new string under label 68 (String). Any thread; nothing is logged.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <vector>

// b when a is empty; a when b is empty; one '/' at the seam otherwise (a
// doubled one is dropped, a missing one added).
core::string AppendPathName(const core::string& a, const core::string& b);

// path, '.', extension; path alone when extension is empty.
core::string AppendPathNameExtension(const core::string& path, const core::string& extension);

// The text after the last '.' of the last component; empty when that
// component has no '.'.
core::string GetPathNameExtension(const core::string& path);

// The path without its extension (the last '.' of the last component and what
// follows); unchanged when the last component has no '.'.
core::string DeletePathNameExtension(const core::string& path);

// The path without trailing separators, its last component and the separators
// before that component. Empty when nothing but one component (or nothing
// but separators) is left to remove; "/" when the path is one component below
// the root. separators lists the separator characters; null means "/".
core::string DeleteLastPathNameComponent(const core::string& path, const char* separators = "/");

// The text after the last '/', the whole path when there is none.
core::string GetLastPathNameComponent(const core::string& path);

// The text after the first '/', empty when there is none.
core::string DeleteFirstPathNameComponent(const core::string& path);

// The path without its first character when it is longer than one character,
// begins with '/' and does not begin with "//"; else unchanged.
core::string DeleteLeadingSlash(const core::string& path);

// Replaces every '\\' by '/' in place. A null text does nothing.
void ConvertBackslashesToSlashes(char* characters);
void ConvertBackslashesToSlashes(core::string& path);

// With atStart, the position in path after prefix when path begins with it;
// without, the position after the first occurrence of prefix anywhere in path.
// Past a found prefix any '/' that follow are skipped too. When prefix is not
// found, or is empty (nothing to skip), path itself comes back. A null path
// gives the empty text; a null prefix counts as empty.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart);

// newRoot joined (AppendPathName) with path less its first oldRoot.size()
// characters, backslashes converted to slashes in all three first. Whether
// path really begins with oldRoot is not tested; a path shorter than oldRoot
// leaves nothing of itself.
core::string ReplacePathRoot(const core::string& path, const core::string& oldRoot, const core::string& newRoot);

// The non-empty pieces of length characters between separator characters. A
// null text gives no piece.
std::vector<core::string> SplitPathComponents(const char* characters, size_t length, char separator = '/');
