/*
 * Keeps a whole tree as one flat map from full path to node, where folders are nodes of their own
 * and nesting exists only in the path text. Open stores a small record of path and position in the
 * entry's handle, and each read, write or truncation looks the node up again by that path.
 * Creating, opening for write and moving require an existing parent folder, whereas the Add
 * methods make parents themselves. The public switches are consulted at the time of each call, so
 * a test can change them midway.
 */
#include "Runtime/Files/Testing/WritableTestFileSystem.h"

#include <cstring>
#include <iterator>

namespace
{
// "w:/a/b" gives "w:/a"; a path without a slash gives an empty string.
std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// True for strict descendants only: "w:/a/b" is inside "w:/a", but "w:/a" itself and "w:/ab" are
// not. The length test comes first so that the character after root exists.
bool IsInside(const std::string& path, const std::string& root)
{
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}
}

// Prefix "w:/" creates the folder node "w:", so the parent check passes for "w:/f" even in an
// otherwise empty tree. The prefix must not be empty.
WritableTestFileSystem::WritableTestFileSystem(std::string prefix) : m_Prefix(std::move(prefix))
{
    // The prefix ends with '/'; its folder is the root.
    m_Nodes[m_Prefix.substr(0, m_Prefix.size() - 1)] = Node{true, std::string()};
}

WritableTestFileSystem::~WritableTestFileSystem() = default;

void WritableTestFileSystem::AddDirectory(const std::string& path)
{
    // Ends the recursion through the parents: at a path already held, or at one shorter than the
    // prefix, such as the root "w:" under "w:/". An existing node is left as it is, whichever kind
    // it has.
    if (path.size() < m_Prefix.size() || m_Nodes.count(path) != 0)
        return;
    AddDirectory(ParentOf(path));
    m_Nodes[path] = Node{true, std::string()};
}

void WritableTestFileSystem::AddFile(const std::string& path, const std::string& contents)
{
    AddDirectory(ParentOf(path));
    // Replaces an existing node and does not draw on m_WriteBudget.
    m_Nodes[path] = Node{false, contents};
}

bool WritableTestFileSystem::HasFile(const std::string& path) const
{
    auto it = m_Nodes.find(path);
    return it != m_Nodes.end() && !it->second.isDirectory;
}

bool WritableTestFileSystem::HasDirectory(const std::string& path) const
{
    auto it = m_Nodes.find(path);
    return it != m_Nodes.end() && it->second.isDirectory;
}

std::string WritableTestFileSystem::Contents(const std::string& path) const
{
    auto it = m_Nodes.find(path);
    // An empty file and a missing one look alike here; HasFile tells them apart.
    return it != m_Nodes.end() && !it->second.isDirectory ? it->second.contents : std::string();
}

std::string WritableTestFileSystem::Listing() const
{
    std::string listing;
    for (const auto& node : m_Nodes)
        listing += (node.second.isDirectory ? "d " : "f ") + node.first + "\n";
    return listing;
}

WritableTestFileSystem::Node* WritableTestFileSystem::Find(const std::string& path)
{
    auto it = m_Nodes.find(path);
    return it != m_Nodes.end() ? &it->second : nullptr;
}

// The parent must be a folder; a file at that path does not count.
bool WritableTestFileSystem::ParentExists(const std::string& path) const
{
    return HasDirectory(ParentOf(path));
}

bool WritableTestFileSystem::Open(FileEntryData& entry, FilePermission permission, uint32_t)
{
    // Bound before the checks, so the entry names this handler even when the open fails.
    Bind(entry);
    std::string path = entry.m_Path;
    Node* node = Find(path);
    if (permission == kFilePermissionRead)
    {
        if (node == nullptr || node->isDirectory)
        {
            entry.m_ErrorCode = kFileSystemErrorNotFound;
            return false;
        }
    }
    else
    {
        // A write never replaces a folder and never creates missing parents.
        if ((node != nullptr && node->isDirectory) || !ParentExists(path))
        {
            entry.m_ErrorCode = kFileSystemErrorFailure;
            return false;
        }
        // Write permission empties an existing file, while other non-read permissions keep its
        // contents. A missing file is created in both cases.
        if (node == nullptr || permission == kFilePermissionWrite)
            m_Nodes[path] = Node{false, std::string()};
    }
    // The record holds the path rather than a pointer to the node. If the file is deleted or moved
    // while open, later reads and writes find no node and fail instead of touching freed memory.
    // Two handles on one path see each other's writes.
    entry.m_Handle = new OpenFile{path, 0};
    return true;
}

bool WritableTestFileSystem::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                                    uint64_t& bytesRead)
{
    bytesRead = 0;
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    Node* node = file != nullptr ? Find(file->path) : nullptr;
    if (node == nullptr || position > node->contents.size())
        return false;
    // With 10 bytes of contents, position 7 and size 8 give 3 bytes and move the position to 10.
    // Position 10 succeeds with 0 bytes.
    bytesRead = std::min<uint64_t>(size, node->contents.size() - position);
    memcpy(buffer, node->contents.data() + position, bytesRead);
    file->position = position + bytesRead;
    return true;
}

bool WritableTestFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    // Zero bytes count as failure here, which marks the end of the file for sequential readers.
    return file != nullptr && ReadAt(entry, file->position, size, buffer, bytesRead) && bytesRead != 0;
}

bool WritableTestFileSystem::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                                     uint64_t& bytesWritten)
{
    bytesWritten = 0;
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    Node* node = file != nullptr ? Find(file->path) : nullptr;
    if (node == nullptr)
        return false;
    // With a budget of 10, a first write of 8 bytes succeeds and leaves 2. A second write of 8
    // stores 2, reports 2 as written and fails. Overwritten bytes are charged like appended ones.
    uint64_t allowed = size;
    if (m_WriteBudget >= 0 && allowed > static_cast<uint64_t>(m_WriteBudget))
        allowed = static_cast<uint64_t>(m_WriteBudget);
    // Only the part that fits extends the file. A gap before position is filled with zero bytes.
    if (node->contents.size() < position + allowed)
        node->contents.resize(position + allowed);
    memcpy(&node->contents[position], data, allowed);
    if (m_WriteBudget >= 0)
        m_WriteBudget -= static_cast<int64_t>(allowed);
    bytesWritten = allowed;
    // The position also advances after a partial write, in step with bytesWritten.
    file->position = position + allowed;
    if (allowed != size)
    {
        entry.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    return true;
}

bool WritableTestFileSystem::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    // Set before the handle is tested, because WriteAt is not reached when there is no open file.
    bytesWritten = 0;
    return file != nullptr && WriteAt(entry, file->position, size, data, bytesWritten);
}

bool WritableTestFileSystem::Close(FileEntryData& entry)
{
    // Deleting null does nothing, so a second Close succeeds as well.
    delete static_cast<OpenFile*>(entry.m_Handle);
    entry.m_Handle = nullptr;
    return true;
}

bool WritableTestFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin)
{
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    if (file == nullptr || offset < 0)
        return false;
    // The position may lie past the end; a read there fails, and a write fills the gap with zero
    // bytes.
    file->position = static_cast<uint64_t>(offset);
    return true;
}

uint64_t WritableTestFileSystem::Position(FileEntryData& entry)
{
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    return file != nullptr ? file->position : 0;
}

bool WritableTestFileSystem::Truncate(FileEntryData& entry, uint64_t length)
{
    OpenFile* file = static_cast<OpenFile*>(entry.m_Handle);
    Node* node = file != nullptr ? Find(file->path) : nullptr;
    if (node == nullptr)
        return false;
    // Growth adds zero bytes without drawing on the write budget, and the open position stays
    // where it was.
    node->contents.resize(length);
    return true;
}

uint64_t WritableTestFileSystem::Size(FileEntryData& entry)
{
    // Looked up by the entry's own path, so no open handle is needed. Folders and missing paths
    // give 0.
    Node* node = Find(entry.m_Path);
    return node != nullptr ? node->contents.size() : 0;
}

bool WritableTestFileSystem::CanHandle(const char* path)
{
    return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string WritableTestFileSystem::ToAbsolute(const char* path)
{
    // Returned unchanged, whether or not it begins with the prefix.
    return core::string(path);
}

bool WritableTestFileSystem::IsAbsolute(const char* path)
{
    return CanHandle(path);
}

void WritableTestFileSystem::Bind(FileEntryData& entry)
{
    entry.m_OwningHandler = this;
    entry.m_FileHandler = this;
}

void WritableTestFileSystem::Release(FileEntryData&)
{
}

bool WritableTestFileSystem::IsDirectory(FileEntryData& entry)
{
    return HasDirectory(entry.m_Path);
}

bool WritableTestFileSystem::SetFileFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    // A path seen for the first time starts from 0, and no node need exist for it. Bits outside
    // mask survive: binary 0101 with mask 0011 and value 0010 becomes 0110.
    uint32_t& flags = m_Flags[entry.m_Path];
    flags = value | (flags & ~mask);
    return true;
}

bool WritableTestFileSystem::CreateDirectory(FileEntryData& entry)
{
    std::string path = entry.m_Path;
    // Makes one level only, unlike AddDirectory, and fails when the path is already taken.
    if (Find(path) != nullptr || !ParentExists(path))
        return false;
    m_Nodes[path] = Node{true, std::string()};
    return true;
}

bool WritableTestFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    std::string path = entry.m_Path;
    Node* node = Find(path);
    // Tested before anything is erased, so a refused delete leaves the tree whole.
    if (m_FailDeletes || node == nullptr)
        return false;
    // Children do not sort next to their folder ("a.b" sorts between "a" and
    // "a/b"), so every node is looked at.
    bool hasChildren = false;
    for (const auto& other : m_Nodes)
        hasChildren = hasChildren || IsInside(other.first, path);
    if (node->isDirectory && hasChildren && !recursive)
        return false;
    // erase returns the following iterator, so the walk continues past removed nodes. The folder's
    // own node is not inside itself and goes separately afterwards.
    for (auto it = m_Nodes.begin(); it != m_Nodes.end();)
        it = IsInside(it->first, path) ? m_Nodes.erase(it) : std::next(it);
    m_Nodes.erase(path);
    return true;
}

bool WritableTestFileSystem::Move(FileEntryData& from, FileEntryData& to)
{
    std::string source = from.m_Path;
    std::string destination = to.m_Path;
    // Comes before the other checks, so with the switch set even an impossible move reports this
    // code. Only from receives an error code; to is left alone.
    if (m_FailMoves)
    {
        from.m_ErrorCode = kFileSystemErrorNotSupported;
        return false;
    }
    // A move onto itself is refused because the destination exists. Moving "w:/a" to "w:/a/b" is
    // refused because the new parent would leave with the source.
    if (Find(source) == nullptr || Find(destination) != nullptr || !ParentExists(destination) ||
        IsInside(destination, source))
    {
        from.m_ErrorCode = kFileSystemErrorFailure;
        return false;
    }
    // Renamed nodes are gathered apart and merged after the walk, so the loop meets only the old
    // names.
    std::map<std::string, Node> moved;
    for (auto it = m_Nodes.begin(); it != m_Nodes.end();)
    {
        if (it->first == source || IsInside(it->first, source))
        {
            // Only the leading source path is swapped: moving "w:/a" to "w:/b" turns "w:/a/x" into
            // "w:/b" plus "/x". For the source itself the remainder is empty.
            moved[destination + it->first.substr(source.size())] = it->second;
            it = m_Nodes.erase(it);
        }
        else
            ++it;
    }
    // insert does not replace existing keys; a destination already held was refused above.
    m_Nodes.insert(moved.begin(), moved.end());
    from.m_ErrorCode = kFileSystemErrorNone;
    return true;
}

bool WritableTestFileSystem::Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool, void*, uint32_t)
{
    std::string path = entry.m_Path;
    if (!HasDirectory(path))
        return false;
    for (auto it = m_Nodes.begin(); it != m_Nodes.end(); ++it)
    {
        // Only direct children are listed: for "w:/a", "w:/a/x" passes, while "w:/a/x/y" has the
        // parent "w:/a/x" and is skipped.
        if (!IsInside(it->first, path) || ParentOf(it->first) != path)
            continue;
        FileSystemEntry record = {};
        strncpy(record.m_Path, it->first.c_str(), kMaxPathLength);
        record.m_IsDirectory = it->second.isDirectory;
        list.push_back(record);
    }
    return true;
}

bool WritableTestFileSystem::Exists(FileEntryData& entry)
{
    return Find(entry.m_Path) != nullptr;
}
