// The boot options: the key and value lines of "boot.config" in the data
// folder followed by the command-line arguments, gathered by the program entry
// before anything else of the engine runs. One process-wide store of unique
// keys (exact byte comparison), each with an ordered list of text values.
#pragma once

#include <cstdarg>
#include <cstddef>

class BootOptions
{
public:
    // Finds key (creating it when missing, at the end of the key list) and, when
    // value is not null, appends value to its values. Nodes are allocated under
    // label 126 (Bootstrap). A null key is ignored. Main thread.
    static void AddValue(const char* key, const char* value);

    // Finds or creates key, deletes all its values, then appends value when it
    // is not null. Main thread.
    static void SetValue(const char* key, const char* value);

    // Formats the path (printf style; the entry passes "%s/%s/%s" with the
    // bundle folder, "Data" and "boot.config"), reads and parses that file, then
    // adds the arguments (argv[0], the program name, excluded). False, with
    // nothing added, when the file cannot be opened or is not a readable
    // regular file. Main thread.
    static bool ReadFileAndArguments(const char* const* argv, int argc, const char* pathFormat, ...)
        __attribute__((format(printf, 3, 4)));

    // Adds only the command-line arguments: "-name" (a '-' followed by anything
    // but a decimal digit) names a key, clears its values and makes it the
    // current key; every other argument (negative numbers, a lone "-") is a
    // value of the current key, which starts as the empty key. argv[0] is
    // skipped; null entries are ignored. Main thread.
    static void AddArguments(const char* const* argv, int argc);

    // Parses boot.config text: one "key = value" or "key" per line (a line ends
    // at any white-space character other than space and tab). text is changed
    // in place and must be NUL-terminated.
    static void ParseText(char* text);

    // Queries. The store is not queried by the engine itself; these serve
    // diagnostics and tests. A missing key has no values.
    static bool HasKey(const char* key);
    static int GetValueCount(const char* key);
    // The index-th value of key, or null when there is none.
    static const char* GetValue(const char* key, int index);

    // Frees every key and value node. Runs at process exit too.
    static void Clear();
};
