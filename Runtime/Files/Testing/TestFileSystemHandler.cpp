/*
 * Answers file system calls from a map keyed by full path. Open copies a node's bytes into a
 * TestMemoryFile and stores it in the entry's handle; reads, seeks and position queries then go
 * through that handle until Close deletes it. Questions about existence, kind, time stamp and
 * folder contents look up the entry's path in the map and need no open file. Writes and truncation
 * through the handler are refused, although a TestMemoryFile used directly accepts them.
 */
#include "Runtime/Files/Testing/TestFileSystemHandler.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

TestMemoryFile::TestMemoryFile(std::string contents, bool* destroyed)
    : m_Contents(std::move(contents)), m_Destroyed(destroyed)
{
}

// The flag belongs to the caller and must outlive this object.
TestMemoryFile::~TestMemoryFile()
{
    if (m_Destroyed != nullptr)
        *m_Destroyed = true;
}

bool TestMemoryFile::Close()
{
    // Closing is only counted; the contents stay readable until destruction.
    ++m_CloseCount;
    return true;
}

// Reads what is left when size asks for more: with 10 bytes, position 8 and size 5 give 2 bytes
// and leave the position at 10. A position equal to the length succeeds with 0 bytes; one beyond
// it fails. The position that Read and Write use moves along.
bool TestMemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (position > m_Contents.size())
        return false;
    uint64_t available = m_Contents.size() - position;
    bytesRead = size < available ? size : available;
    memcpy(buffer, m_Contents.data() + position, bytesRead);
    m_Position = position + bytesRead;
    return true;
}

bool TestMemoryFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    // Unlike ReadAt, reading 0 bytes is a failure, so a loop over Read ends at the end of the
    // contents.
    return ReadAt(m_Position, size, buffer, bytesRead) && bytesRead != 0;
}

bool TestMemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    // Writing past the end fills the gap with zero bytes: 2 bytes written at 6 into 4 bytes of
    // contents give length 8, with bytes 4 and 5 zero.
    if (m_Contents.size() < position + size)
        m_Contents.resize(position + size);
    memcpy(&m_Contents[position], data, size);
    bytesWritten = size;
    m_Position = position + size;
    return true;
}

bool TestMemoryFile::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool TestMemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    // An origin other than current or end counts from the start. With 10 bytes, offset -3 from the
    // end gives position 7. Only a negative result is refused; a position past the end is
    // accepted, and a later Write fills the gap.
    int64_t base = origin == kFileOriginCurrent ? static_cast<int64_t>(m_Position)
                   : origin == kFileOriginEnd   ? static_cast<int64_t>(m_Contents.size())
                                                : 0;
    if (base + offset < 0)
        return false;
    m_Position = static_cast<uint64_t>(base + offset);
    return true;
}

bool TestMemoryFile::SetLength(uint64_t length)
{
    // Growth adds zero bytes. The position is not adjusted, so after shortening it can lie past
    // the end, where Read fails.
    m_Contents.resize(length);
    return true;
}

TestFileSystemHandler::TestFileSystemHandler(std::string prefix) : m_Prefix(std::move(prefix))
{
}

void TestFileSystemHandler::AddFile(const std::string& path, const std::string& contents)
{
    // Replaces whatever the path held. Parent folders are not added: a folder needs its own
    // AddDirectory before Enumerate accepts it.
    m_Nodes[path] = Node{false, contents};
}

void TestFileSystemHandler::AddDirectory(const std::string& path)
{
    m_Nodes[path] = Node{true, std::string()};
}

const TestFileSystemHandler::Node* TestFileSystemHandler::Find(const char* path) const
{
    auto it = m_Nodes.find(path);
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool TestFileSystemHandler::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    // Counted before the checks, so refused opens are included.
    ++m_OpenCount;
    const Node* node = Find(entry.m_Path);
    if (m_FailOpens || permission != kFilePermissionRead || node == nullptr || node->isDirectory)
        return false;
    // Reached only on success; a refused open leaves the entry unbound and its handle untouched.
    Bind(entry);
    // Each open gets its own copy and position, so a later AddFile on the same path does not
    // change files already open.
    entry.m_Handle = new TestMemoryFile(node->contents);
    return true;
}

static IFile* OpenFile(FileEntryData& entry)
{
    return static_cast<IFile*>(entry.m_Handle);
}

bool TestFileSystemHandler::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                                   uint64_t& bytesRead)
{
    return OpenFile(entry) != nullptr && OpenFile(entry)->ReadAt(position, size, buffer, bytesRead);
}

bool TestFileSystemHandler::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return OpenFile(entry) != nullptr && OpenFile(entry)->Read(size, buffer, bytesRead);
}

bool TestFileSystemHandler::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool TestFileSystemHandler::Write(FileEntryData&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool TestFileSystemHandler::Close(FileEntryData& entry)
{
    IFile* file = OpenFile(entry);
    // Close resets the handle to null, so closing twice fails here instead of deleting the file
    // twice.
    if (file == nullptr)
        return false;
    delete file;
    entry.m_Handle = nullptr;
    return true;
}

bool TestFileSystemHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    return OpenFile(entry) != nullptr && OpenFile(entry)->Seek(offset, origin);
}

uint64_t TestFileSystemHandler::Position(FileEntryData& entry)
{
    return OpenFile(entry) != nullptr ? OpenFile(entry)->Position() : 0;
}

bool TestFileSystemHandler::Truncate(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t TestFileSystemHandler::Size(FileEntryData& entry)
{
    // An open file reports the size of its own copy; otherwise the node answers. A folder or an
    // unknown path gives 0.
    if (OpenFile(entry) != nullptr)
        return OpenFile(entry)->Size();
    const Node* node = Find(entry.m_Path);
    return node != nullptr ? node->contents.size() : 0;
}

bool TestFileSystemHandler::CanHandle(const char* path)
{
    // A plain text comparison: the path need not exist in the map.
    return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string TestFileSystemHandler::ToAbsolute(const char* path)
{
    if (CanHandle(path))
        return core::string(path);
    return AppendPathName(core::string(m_Prefix.c_str()), core::string(path));
}

bool TestFileSystemHandler::IsAbsolute(const char* path)
{
    return CanHandle(path);
}

void TestFileSystemHandler::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

// Bind stores only pointers to this handler, so there is nothing to give back.
void TestFileSystemHandler::Release(FileEntryData&)
{
}

bool TestFileSystemHandler::IsDirectory(FileEntryData& entry)
{
    const Node* node = Find(entry.m_Path);
    return node != nullptr && node->isDirectory;
}

int64_t TestFileSystemHandler::LastModified(FileEntryData& entry)
{
    // Folders get the stamp too; 0 means that the path is unknown.
    return Find(entry.m_Path) != nullptr ? kLastModified : 0;
}

bool TestFileSystemHandler::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void*,
                                      uint32_t filter)
{
    const Node* directory = Find(entry.m_Path);
    if (directory == nullptr || !directory->isDirectory)
        return false;
    // The slash keeps out the folder itself and siblings that merely share its beginning: listing
    // "t/a" skips "t/ab".
    std::string prefix = std::string(entry.m_Path) + "/";
    for (const auto& [path, node] : m_Nodes)
    {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        // A further slash means a deeper level: listing "t/a" keeps "t/a/b" and drops "t/a/b/c"
        // unless recursive is set.
        if (!recursive && path.find('/', prefix.size()) != std::string::npos)
            continue;
        FileSystemEntry& item = list.emplace_back();
        memcpy(item.m_Path, path.c_str(), path.size() + 1);
        item.m_IsDirectory = node.isDirectory;
        const char* name = path.c_str() + path.rfind('/') + 1;
        item.m_IsHidden = name[0] == '.';
        // The filter inspects a filled-in entry, so the entry is appended first and taken back
        // when rejected.
        if (IsRejectedByEnumerationFilter(item, name, filter))
            list.pop_back();
    }
    return true;
}

bool TestFileSystemHandler::Exists(FileEntryData& entry)
{
    return Find(entry.m_Path) != nullptr;
}
