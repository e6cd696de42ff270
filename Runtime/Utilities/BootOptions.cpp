/*
 * Gathers text options from a config file and then the command line into one process-wide linked
 * list of unique keys, each owning a linked list of values. Both parsers store through AddValue
 * and SetValue: lines in the file add values to a key, while a dashed argument first empties the
 * key it names. The file therefore has to be parsed before the arguments for the command line to
 * win. Queries walk the lists from the front and hand out pointers into the nodes, which stay
 * valid until that key's values are replaced or the store is cleared. Nothing here takes a lock.
 */
#include "Runtime/Utilities/BootOptions.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Node layouts: a key node is {next key, first value, last value} followed by
// the key's characters and a NUL; a value node is {next value, characters}
// followed by the characters and a NUL. Each is one block.
struct ValueNode
{
    ValueNode* next;
    const char* text;
};

struct KeyNode
{
    KeyNode* next;
    ValueNode* firstValue;
    ValueNode* lastValue;
    const char* Key() const { return reinterpret_cast<const char*>(this + 1); }
};

// The characters are found at this + 1, directly after the header. The sizes assume 8-byte
// pointers: three make 24, two make 16.
static_assert(sizeof(KeyNode) == 24 && sizeof(ValueNode) == 16, "node headers as laid out");

struct BootOptionsStore
{
    KeyNode* firstKey;
    KeyNode* lastKey;
    // Kept in the store so that nodes are freed under the label they were allocated with.
    MemLabel label;
    bool releaseAtExitRegistered;
};

// Constant initialisation makes the store usable before dynamic initialisers have run, and no
// later initialiser can wipe what was added.
constinit BootOptionsStore s_Store = {nullptr, nullptr, kMemBootstrap, false};

// Harmless after an explicit Clear: the list is then empty and the walk ends at once.
void ReleaseAtExit()
{
    BootOptions::Clear();
}

// The first allocation has constructed the memory manager, so a release
// registered with atexit after it runs before the manager is torn down.
void RegisterReleaseAtExit()
{
    if (s_Store.releaseAtExitRegistered)
        return;
    // Clear leaves this flag set, so a store that is emptied and refilled does not register the
    // handler a second time.
    s_Store.releaseAtExitRegistered = true;
    atexit(&ReleaseAtExit);
}

// Returns raw memory, so the caller must fill in every header field. On null the caller gives up
// and leaves the lists as they were.
void* AllocateNode(size_t size)
{
    void* memory = MemoryAllocate(size, 16, s_Store.label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        LogStringToConsole("Boot options: out of memory; the option is dropped", 0, __FILE__, __LINE__,
                           kLogModeErrorWithPlace, 0, 0, nullptr);
        return nullptr;
    }
    RegisterReleaseAtExit();
    return memory;
}

KeyNode* FindKey(const char* key)
{
    for (KeyNode* node = s_Store.firstKey; node != nullptr; node = node->next)
        if (strcmp(node->Key(), key) == 0)
            return node;
    return nullptr;
}

// New keys go to the tail, which keeps the list in order of first appearance. The block holds
// header, characters and NUL: the key "abc" takes 24 + 3 + 1 = 28 bytes.
KeyNode* FindOrCreateKey(const char* key)
{
    if (KeyNode* found = FindKey(key))
        return found;
    size_t length = strlen(key);
    void* memory = AllocateNode(sizeof(KeyNode) + length + 1);
    if (memory == nullptr)
        return nullptr;
    KeyNode* node = static_cast<KeyNode*>(memory);
    node->next = nullptr;
    node->firstValue = nullptr;
    node->lastValue = nullptr;
    memcpy(node + 1, key, length + 1);
    if (s_Store.lastKey != nullptr)
        s_Store.lastKey->next = node;
    else
        s_Store.firstKey = node;
    s_Store.lastKey = node;
    return node;
}

// Copies the text, because ParseText passes pointers into a buffer that is gone once the file has
// been parsed. When memory runs out, the key stays with the values it already had.
void AppendValue(KeyNode* key, const char* value)
{
    size_t length = strlen(value);
    void* memory = AllocateNode(sizeof(ValueNode) + length + 1);
    if (memory == nullptr)
        return;
    ValueNode* node = static_cast<ValueNode*>(memory);
    char* text = reinterpret_cast<char*>(node + 1);
    memcpy(text, value, length + 1);
    node->next = nullptr;
    node->text = text;
    if (key->lastValue != nullptr)
        key->lastValue->next = node;
    else
        key->firstValue = node;
    key->lastValue = node;
}

void DeleteValues(KeyNode* key)
{
    ValueNode* value = key->firstValue;
    while (value != nullptr)
    {
        // Read before the free, since the link lives in the block being released. The text shares
        // that block and needs no free of its own.
        ValueNode* next = value->next;
        MemoryFree(value, s_Store.label);
        value = next;
    }
    // Both ends must be reset: AppendValue looks at lastValue to decide whether to link behind an
    // existing node.
    key->firstValue = nullptr;
    key->lastValue = nullptr;
}

inline bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Any white space other than space and tab ends a line (line feed, carriage
// return, vertical tab, form feed), as does the end of the text.
inline bool IsLineEnd(char c)
{
    // The cast matters for bytes above 127, which isspace must not receive as negative values.
    return c == '\0' || (!IsSpaceOrTab(c) && isspace(static_cast<unsigned char>(c)));
}

// The stack holds files up to this size (with the terminator); larger ones go
// to the temporary allocator.
const size_t kStackReadLimit = 1998;

bool ReadAndParseFile(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;

    // Only regular files: a directory opens on Linux but has no text, and its
    // reported size can be huge.
    struct stat info;
    // The upper bound on the size keeps size + 1 from wrapping round to zero.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) >= SIZE_MAX / 2)
    {
        fclose(file);
        return false;
    }
    size_t size = static_cast<size_t>(info.st_size);

    char stackBuffer[kStackReadLimit];
    char* buffer = stackBuffer;
    // One byte is reserved for the terminator: 1997 bytes of text still fit the stack buffer, 1998
    // do not.
    if (size + 1 > kStackReadLimit)
    {
        buffer = static_cast<char*>(MemoryAllocate(size + 1, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                                   __FILE__, __LINE__));
        if (buffer == nullptr)
        {
            fclose(file);
            LogStringToConsole("Boot options: out of memory reading the boot config", 0, __FILE__, __LINE__,
                               kLogModeErrorWithPlace, 0, 0, nullptr);
            return false;
        }
    }
    // A file that shrank since fstat is parsed as far as it could be read.
    size_t read = fread(buffer, 1, size, file);
    buffer[read] = '\0';
    fclose(file);

    BootOptions::ParseText(buffer);

    if (buffer != stackBuffer)
        MemoryFree(buffer, kMemTempAlloc);
    return true;
}
}

// A null value only makes the key exist, while an empty string is stored as a value of its own.
void BootOptions::AddValue(const char* key, const char* value)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrCreateKey(key);
    if (node != nullptr && value != nullptr)
        AppendValue(node, value);
}

void BootOptions::SetValue(const char* key, const char* value)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrCreateKey(key);
    if (node == nullptr)
        return;
    // The key node keeps its place in the list; only its values go. They are freed before value is
    // copied, so value must not point into them.
    DeleteValues(node);
    if (value != nullptr)
        AppendValue(node, value);
}

void BootOptions::ParseText(char* text)
{
    if (text == nullptr)
        return;
    char* p = text;
    while (*p != '\0')
    {
        // Also skips blank lines and the second half of a CR LF pair, whose first character ended
        // the previous line.
        while (*p != '\0' && isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '\0')
            break;

        char* key = p;
        // Stops at the first '=', so "equation=a=b" gives the key "equation" and the value "a=b".
        while (*p != '=' && !IsLineEnd(*p))
            ++p;
        char* keyEnd = p;
        while (keyEnd > key && IsSpaceOrTab(keyEnd[-1]))
            --keyEnd;

        if (*p == '=')
        {
            *keyEnd = '\0';
            ++p;
            // Skips only spaces and tabs. Skipping line ends too would make an empty value swallow
            // the next line.
            while (IsSpaceOrTab(*p))
                ++p;
            char* value = p;
            while (!IsLineEnd(*p))
                ++p;
            char* valueEnd = p;
            while (valueEnd > value && IsSpaceOrTab(valueEnd[-1]))
                --valueEnd;
            // Step past the line end before it is overwritten by the terminator.
            bool more = *p != '\0';
            if (more)
                ++p;
            *valueEnd = '\0';
            AddValue(key, value);
        }
        else
        {
            // Taken before the terminator is written: without trailing blanks keyEnd equals p, and
            // the write would hide whether more text follows.
            bool more = *p != '\0';
            if (more)
                ++p;
            *keyEnd = '\0';
            if (*key != '\0')
                AddValue(key, nullptr);
        }
    }
}

void BootOptions::AddArguments(const char* const* argv, int argc)
{
    if (argv == nullptr || argc <= 1)
        return;
    const char* currentKey = "";
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        // The digit test keeps "-5" a value, but "-.5" names the key ".5" and "--x" the key "-x".
        if (argument[0] == '-' && argument[1] != '\0' && !isdigit(static_cast<unsigned char>(argument[1])))
        {
            currentKey = argument + 1;
            // An option given twice keeps only the values that follow its last appearance.
            SetValue(currentKey, nullptr);
        }
        else
        {
            AddValue(currentKey, argument);
        }
    }
}

bool BootOptions::ReadFileAndArguments(const char* const* argv, int argc, const char* pathFormat, ...)
{
    if (pathFormat == nullptr)
        return false;
    char path[PATH_MAX];
    va_list args;
    va_start(args, pathFormat);
    int length = vsnprintf(path, sizeof(path), pathFormat, args);
    va_end(args);
    // A path that does not fit cannot name a file.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(path))
        return false;
    // A failed read also skips the arguments; a caller that still wants them calls AddArguments
    // itself.
    if (!ReadAndParseFile(path))
        return false;
    AddArguments(argv, argc);
    return true;
}

bool BootOptions::HasKey(const char* key)
{
    return key != nullptr && FindKey(key) != nullptr;
}

// Gives 0 both for a missing key and for one without values; HasKey tells them apart.
int BootOptions::GetValueCount(const char* key)
{
    KeyNode* node = key != nullptr ? FindKey(key) : nullptr;
    int count = 0;
    for (ValueNode* value = node != nullptr ? node->firstValue : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

// The index counts down along the list, so index 2 returns the third value. The text belongs to
// the store.
const char* BootOptions::GetValue(const char* key, int index)
{
    KeyNode* node = key != nullptr ? FindKey(key) : nullptr;
    if (node == nullptr || index < 0)
        return nullptr;
    for (ValueNode* value = node->firstValue; value != nullptr; value = value->next, --index)
        if (index == 0)
            return value->text;
    return nullptr;
}

// Values are freed before their key, the only holder of their list. The store can be filled again
// afterwards.
void BootOptions::Clear()
{
    KeyNode* key = s_Store.firstKey;
    while (key != nullptr)
    {
        KeyNode* next = key->next;
        DeleteValues(key);
        MemoryFree(key, s_Store.label);
        key = next;
    }
    s_Store.firstKey = nullptr;
    s_Store.lastKey = nullptr;
}
