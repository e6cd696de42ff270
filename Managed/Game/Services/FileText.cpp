/*
 * Reads and replaces whole files with C stdio and POSIX calls, and converts between managed UTF-16
 * strings and UTF-8. Failures go through one helper that turns an errno value into a managed
 * exception, after the file has been closed. Two one-shot flags let tests force a read or a
 * replacement to fail along the same path as a real error.
 */
#include "Managed/Game/Services/FileText.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SpaceShooter
{
namespace
{
std::atomic<bool> g_FailNextReplacement{false};
std::atomic<bool> g_FailNextRead{false};

[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int error)
{
    std::string message = std::string(what) + " '" + path + "': " + std::strerror(error);
    vo::Raise(vo::CreateException(vo::corlib::Exception(), message.c_str()));
}
} // namespace

std::string Utf8Of(const vo::Vo2ZozString* text)
{
    if (text == nullptr)
        return std::string();
    // Three bytes per UTF-16 unit is the most UTF-8 needs: a surrogate pair takes four bytes for
    // two units. The string is then cut to the length written.
    std::string out(static_cast<size_t>(text->length) * 3, '\0');
    out.resize(vo::UTF16ToUTF8(text->chars, static_cast<size_t>(text->length), out.data()));
    return out;
}

vo::Vo2ZozString* StringOfUtf8(const std::string& bytes)
{
    return vo::StringNewLength(bytes.data(), bytes.size());
}

bool FileTextExists(const std::string& path)
{
    struct stat info;
    // Only regular files count, so a directory at this path answers false.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadFileBytes(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        RaiseFileError("Could not open", path, errno);
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, got);
        // A short read means either the end of the file or an error; ferror tells them apart
        // below.
        if (got < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0 || g_FailNextRead.exchange(false);
    // errno is taken before fclose, which may change it.
    const int error = std::ferror(file) != 0 ? errno : EIO;
    std::fclose(file);
    if (failed)
        RaiseFileError("Could not read", path, error != 0 ? error : EIO);
    return bytes;
}

void ReplaceFileBytes(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        RaiseFileError("Could not create", temporary, errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& ok", so each step runs even after an earlier one failed. Flushing
    // must precede fsync, which sees only what stdio has handed to the system.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    int error = errno;
    ok = std::fclose(file) == 0 && ok;
    // The exchange clears the flag, so just one replacement fails.
    if (ok && g_FailNextReplacement.exchange(false))
    {
        ok = false;
        error = EIO;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        std::remove(temporary.c_str());
        RaiseFileError("Could not write", path, error != 0 ? error : EIO);
    }
}

void RenameFile(const std::string& path, const std::string& target)
{
    if (std::rename(path.c_str(), target.c_str()) != 0)
        RaiseFileError("Could not rename", path, errno);
}

void FailNextFileReadForTests()
{
    g_FailNextRead.store(true);
}

void FailNextFileReplacementForTests()
{
    g_FailNextReplacement.store(true);
}
} // namespace SpaceShooter
