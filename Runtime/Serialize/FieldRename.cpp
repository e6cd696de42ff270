#include "Runtime/Serialize/FieldRename.h"

#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
struct FieldRenameEntry
{
    const char* typeName;
    const char* oldName;
    const char* newName;
};

// A handful of classes rename fields; a fixed table needs no allocation
// that would outlive the memory manager.
constexpr int kMaxFieldRenames = 64;
FieldRenameEntry s_Renames[kMaxFieldRenames];
int s_RenameCount = 0;
} // namespace

void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    if (typeName == nullptr || oldName == nullptr || newName == nullptr)
    {
        LogString("RegisterFieldRename: a class name or field name is missing; the rename is ignored.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    for (int i = 0; i < s_RenameCount; ++i)
    {
        const FieldRenameEntry& entry = s_Renames[i];
        if (strcmp(entry.typeName, typeName) == 0 && strcmp(entry.oldName, oldName) == 0 &&
            strcmp(entry.newName, newName) == 0)
            return;
    }
    if (s_RenameCount == kMaxFieldRenames)
    {
        LogString("RegisterFieldRename: the rename table is full; the rename is ignored.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    s_Renames[s_RenameCount++] = FieldRenameEntry{typeName, oldName, newName};
}

const char* FindFieldRenameOldName(const char* typeName, const char* newName)
{
    if (typeName == nullptr || newName == nullptr)
        return nullptr;
    for (int i = 0; i < s_RenameCount; ++i)
    {
        const FieldRenameEntry& entry = s_Renames[i];
        if (strcmp(entry.typeName, typeName) == 0 && strcmp(entry.newName, newName) == 0)
            return entry.oldName;
    }
    return nullptr;
}

void UnregisterFieldRenames(const char* typeName)
{
    if (typeName == nullptr)
        return;
    int kept = 0;
    for (int i = 0; i < s_RenameCount; ++i)
    {
        if (strcmp(s_Renames[i].typeName, typeName) != 0)
            s_Renames[kept++] = s_Renames[i];
    }
    s_RenameCount = kept;
}
