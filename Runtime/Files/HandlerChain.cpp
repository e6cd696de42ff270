/*
 * Passes each path operation on to a list of handlers, walked from the back so that the last one
 * added is asked first. Any stops at the first handler that answers true, while FindOwner picks
 * one by Exists and lets it alone answer; operations with other kinds of result walk the list
 * themselves. Bind enters the chain in an entry, which brings requests here until a member opens
 * the file. The list is read without a lock, so it has to be complete before use.
 */
#include "Runtime/Files/HandlerChain.h"

#include <cstring>

HandlerChain::HandlerChain() : m_Handlers(kMemFile)
{
}

// Dropping null here lets the loops call each handler unchecked. Only the pointer is kept, so the
// handler must outlive the chain.
void HandlerChain::AddHandler(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

// The test comes before the decrement, so the unsigned index is never used after wrapping: two
// handlers give 1, then 0, and an empty chain gives false at once. Handlers after the first true
// are not called, which matters for calls that change the disk.
template <class Call>
bool HandlerChain::Any(Call call)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (call(m_Handlers[i]))
            return true;
    }
    return false;
}

// Unlike with Any, the owner's answer is final even when it is false or 0. A file in a later
// handler that shadows a folder in an earlier one makes IsDirectory false.
FileSystemHandler* HandlerChain::FindOwner(FileEntryData& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    }
    return nullptr;
}

// Goes by who accepts the open, not by Exists: a handler that has the path but refuses the
// permission passes the request on to the one before it.
bool HandlerChain::Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour)
{
    return Any([&](FileSystemHandler* h) { return h->Open(entry, permission, behaviour); });
}

bool HandlerChain::ReadAt(FileEntryData&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    // The count is cleared on failure too, so a caller that reads it does not see an old value.
    // The other three transfer calls do the same.
    bytesRead = 0;
    return false;
}

bool HandlerChain::Read(FileEntryData&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Write(FileEntryData&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Close(FileEntryData&)
{
    return true;
}

bool HandlerChain::Seek(FileEntryData&, int64_t, FileOrigin)
{
    return false;
}

uint64_t HandlerChain::Position(FileEntryData&)
{
    return 0;
}

bool HandlerChain::Truncate(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::Size(FileEntryData& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    // 0 stands for an empty file as well as for a path that no handler has.
    return owner != nullptr ? owner->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path)
{
    return Any([&](FileSystemHandler* h) { return h->CanHandle(path); });
}

core::string HandlerChain::ToAbsolute(const char* path)
{
    // The comparison and the string built below both need real text, so null is taken as the empty
    // path.
    if (path == nullptr)
        path = "";
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string absolute = m_Handlers[i]->ToAbsolute(path);
        // A result equal to the input counts as no answer, so a path that one handler already
        // finds absolute still goes to the handlers before it.
        if (absolute != path)
            return absolute;
    }
    return core::string(path, kMemString);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return Any([&](FileSystemHandler* h) { return h->IsAbsolute(path); });
}

void HandlerChain::Bind(FileEntryData& entry)
{
    // Both roles start at the chain. An open that succeeds puts the member in m_FileHandler, and
    // reads then go straight to it.
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

// Bind stores only pointers and allocates nothing, so there is nothing to give back.
void HandlerChain::Release(FileEntryData&)
{
}

const char* HandlerChain::GetName()
{
    return "Chain";
}

bool HandlerChain::GetParentDirectory(FileEntryData& entry, core::string& parent)
{
    return Any([&](FileSystemHandler* h) { return h->GetParentDirectory(entry, parent); });
}

const char* HandlerChain::GetFileName(FileEntryData& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        const char* name = m_Handlers[i]->GetFileName(entry);
        // Only null means "no name"; an empty text would end the search.
        if (name != nullptr)
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntryData& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->IsDirectory(entry);
}

bool HandlerChain::HasFlag4(FileEntryData& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->HasFlag4(entry);
}

bool HandlerChain::IsSymLink(FileEntryData& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->IsSymLink(entry);
}

int64_t HandlerChain::LastModified(FileEntryData& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr ? owner->LastModified(entry) : 0;
}

bool HandlerChain::IsLocked(FileEntryData& entry)
{
    return Any([&](FileSystemHandler* h) { return h->IsLocked(entry); });
}

bool HandlerChain::Reserved26(FileEntryData& entry, uint32_t word)
{
    return Any([&](FileSystemHandler* h) { return h->Reserved26(entry, word); });
}

bool HandlerChain::SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    return Any([&](FileSystemHandler* h) { return h->SetFileFlags(entry, mask, value); });
}

bool HandlerChain::CreateFile(FileEntryData& entry)
{
    return Any([&](FileSystemHandler* h) { return h->CreateFile(entry); });
}

bool HandlerChain::CreateDirectory(FileEntryData& entry)
{
    return Any([&](FileSystemHandler* h) { return h->CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    // Stops at the first success, so a file of the same name in an earlier handler stays and the
    // path can still exist afterwards.
    return Any([&](FileSystemHandler* h) { return h->Delete(entry, recursive); });
}

bool HandlerChain::DeleteRecursive(FileEntryData& entry)
{
    return Delete(entry, true);
}

bool HandlerChain::RealPath(FileEntryData& entry, FileEntryData& resolved)
{
    return Any([&](FileSystemHandler* h) { return h->RealPath(entry, resolved); });
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockMode mode)
{
    return Any([&](FileSystemHandler* h) { return h->Lock(entry, mode); });
}

bool HandlerChain::CopyFile(FileEntryData& from, FileEntryData& to)
{
    // One handler has to take both paths; the chain does not itself carry data from one member to
    // another. Move follows the same rule.
    return Any([&](FileSystemHandler* h) { return h->CopyFile(from, to); });
}

bool HandlerChain::Move(FileEntryData& from, FileEntryData& to)
{
    return Any([&](FileSystemHandler* h) { return h->Move(from, to); });
}

FileSystemReserved37Value HandlerChain::Reserved37(FileEntryData& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FileSystemReserved37Value value = m_Handlers[i]->Reserved37(entry);
        if (!value.IsZero())
            return value;
    }
    return FileSystemReserved37Value();
}

bool HandlerChain::ExistsWithFlags(FileEntryData& entry, uint32_t flags)
{
    return Any([&](FileSystemHandler* h) { return h->ExistsWithFlags(entry, flags); });
}

bool HandlerChain::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                             uint32_t filter)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        // The call comes first and its result second, so a handler that succeeds does not keep the
        // others from adding to list. Nothing removes duplicates: a name held by two handlers is
        // listed twice.
        if (m_Handlers[i]->Enumerate(entry, list, recursive, opaque, filter))
            any = true;
    }
    return any;
}

bool HandlerChain::Touch(FileEntryData&)
{
    return false;
}

bool HandlerChain::Exists(FileEntryData& entry)
{
    // Gives the same answer as asking whether FindOwner finds a handler.
    return Any([&](FileSystemHandler* h) { return h->Exists(entry); });
}
