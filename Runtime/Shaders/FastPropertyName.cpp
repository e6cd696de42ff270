/*
 * Turns property names into 32-bit ids and back. Init looks among the built-in vectors, then
 * matrices, then textures, and marks a hit in the top two bits; another name gets its position in
 * a process-wide table. GetName reads those bits to pick the same source again. The plain table is
 * guarded by its mutex, and after CleanupFastPropertyNames numbering starts again at 0.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
// The plain names by id; a deque keeps each text in place, so the map's keys
// and the returned pointers stay valid while names are added.
struct PropertyNameTable
{
    std::mutex mutex;
    std::deque<std::string> names;
    std::unordered_map<std::string_view, int32_t> ids;
};

PropertyNameTable& GetTable()
{
    // Never deleted, so names can still be looked up while static objects are being destroyed.
    static PropertyNameTable* table = new PropertyNameTable();
    return *table;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr || name[0] == '\0')
    {
        index = -1;
        return;
    }
    int id = 0;
    if (BuiltinShaderParamNames::FindVector(name, id))
    {
        index = int32_t(uint32_t(id) | kBuiltinShaderVectorTag);
        return;
    }
    if (BuiltinShaderParamNames::FindMatrix(name, id))
    {
        index = int32_t(uint32_t(id) | kBuiltinShaderMatrixTag);
        return;
    }
    if (BuiltinShaderParamNames::FindTexture(name, id))
    {
        index = int32_t(uint32_t(id) | kBuiltinShaderTextureTag);
        return;
    }
    PropertyNameTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.ids.find(std::string_view(name));
    if (found != table.ids.end())
    {
        index = found->second;
        return;
    }
    int32_t next = int32_t(table.names.size());
    table.names.emplace_back(name);
    // The key has to view the stored copy, since the caller's text may not outlive the call.
    table.ids.emplace(std::string_view(table.names.back()), next);
    index = next;
}

const char* FastPropertyName::GetName(int32_t id)
{
    if (IsBuiltinId(id))
    {
        int32_t builtin = int32_t(uint32_t(id) & 0x3FFFFFFFu);
        switch (uint32_t(id) & 0xC0000000u)
        {
        case kBuiltinShaderVectorTag: return BuiltinShaderParamNames::GetVectorName(builtin);
        case kBuiltinShaderMatrixTag: return BuiltinShaderParamNames::GetMatrixName(builtin);
        default: return BuiltinShaderParamNames::GetTextureName(builtin);
        }
    }
    // Only -1 gets here, as other negative ids have the top bit set and count as built-in.
    if (id < 0)
        return "<noninit>";
    PropertyNameTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (size_t(id) >= table.names.size())
        return "<noninit>";
    return table.names[size_t(id)].c_str();
}

void CleanupFastPropertyNames()
{
    PropertyNameTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The keys view texts held in names, so the map is emptied first.
    table.ids.clear();
    table.names.clear();
}
