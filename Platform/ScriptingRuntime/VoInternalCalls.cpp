// The internal-call table: native functions by name, resolved by signature.
#include "Platform/ScriptingRuntime/VoApi.h"

#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace vo
{
namespace
{
// Being a function-local static, the mutex is built on first use, so a registration made during
// another file's static initialisation already finds it. Table() relies on the same rule.
std::shared_mutex& TableMutex()
{
    static std::shared_mutex s_Mutex;
    return s_Mutex;
}

// Ordered by bytes, as the names are compared.
std::map<std::string, void*, std::less<>>& Table()
{
    // The transparent std::less<> lets find take a string_view, so a lookup builds no std::string.
    static std::map<std::string, void*, std::less<>> s_Table;
    return s_Table;
}
} // namespace

void RegisterInternalCall(const char* name, void* fn)
{
    if (name == nullptr)
        return;
    std::unique_lock<std::shared_mutex> lock(TableMutex());
    // Registering a name again replaces its function and leaves the count unchanged.
    Table()[name] = fn;
}

void* ResolveInternalCall(const char* signature)
{
    if (signature == nullptr)
        return nullptr;
    std::string_view text(signature);
    std::shared_lock<std::shared_mutex> lock(TableMutex());
    // The full text is tried first, so an entry registered with its parameter list wins over the
    // bare name: "A::B(int)" is looked up as it stands, then as "A::B".
    auto it = Table().find(text);
    if (it != Table().end())
        return it->second;
    size_t paren = text.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    it = Table().find(text.substr(0, paren));
    return it != Table().end() ? it->second : nullptr;
}

void* ResolveInternalCallOrRaise(const char* signature)
{
    void* fn = ResolveInternalCall(signature);
    if (fn == nullptr)
        RaiseMissingMethodException(signature != nullptr ? signature : "");
    return fn;
}

size_t InternalCallCount()
{
    std::shared_lock<std::shared_mutex> lock(TableMutex());
    return Table().size();
}
} // namespace vo
