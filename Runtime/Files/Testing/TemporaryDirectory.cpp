/*
 * Scratch directories, plain POSIX file access, a forked child without root rights and console
 * capture, all for tests. Captured text goes to one string shared by the whole process and guarded
 * by a mutex, so each ConsoleCapture starts by emptying it. The file helpers report trouble
 * through their return values and leave the judgement to the test.
 */
#include "Runtime/Files/Testing/TemporaryDirectory.h"

#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TemporaryDirectory::TemporaryDirectory(const std::string& parent)
{
    std::string base = parent;
    if (base.empty())
    {
        const char* tmp = getenv("TMPDIR");
        base = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    }
    std::string pattern = base + "/dorod-files-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
    {
        ADD_FAILURE() << "mkdtemp failed under " << base;
        // m_Path stays empty here, which tells the destructor that there is nothing to remove.
        return;
    }
    m_Path = buffer.data();
    // mkdtemp itself creates the directory with mode 0700.
    chmod(m_Path.c_str(), 0755);
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (m_Path.empty())
        return;
    std::error_code error;
    // Tests leave read-only files and folders behind; make them removable.
    for (auto it = std::filesystem::recursive_directory_iterator(m_Path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        // chmod follows links, so a link is skipped to spare its target. A folder is opened up
        // here before the iterator steps into it.
        if (!it->is_symlink())
            chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(m_Path, error);
}

bool WriteTestFile(const std::string& path, const std::string& contents)
{
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return false;
    // A short write counts as failure. The descriptor is closed in either case, since close is
    // evaluated before ok.
    bool ok = write(descriptor, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    return close(descriptor) == 0 && ok;
}

std::string ReadTestFile(const std::string& path)
{
    std::string contents;
    int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return contents;
    char buffer[4096];
    ssize_t read;
    while ((read = ::read(descriptor, buffer, sizeof(buffer))) > 0)
        contents.append(buffer, static_cast<size_t>(read));
    close(descriptor);
    return contents;
}

bool TestPathExists(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a dangling symbolic link still exists here.
    return lstat(path.c_str(), &status) == 0;
}

int RunInUnprivilegedChild(const std::function<int()>& body)
{
    // Pending stdio output would otherwise be copied into the child and printed a second time by
    // its own flush.
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        return 101;
    if (child == 0)
    {
        const uid_t kNobody = 65534;
        // The user id goes last: without root, setgroups and setgid would be refused.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(102);
        int result = body();
        fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 103;
    // An exit status keeps eight bits, so a body that returns 256 reads as 0.
    return WEXITSTATUS(status);
}

namespace
{
std::mutex s_ConsoleMutex;
std::string s_ConsoleText;

bool CaptureConsole(int32_t, const char* format, va_list args)
{
    // vsnprintf uses up the list it is given; the copy leaves args intact. A message longer than
    // 8191 characters is cut.
    va_list copy;
    va_copy(copy, args);
    char buffer[8192];
    vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    s_ConsoleText += buffer;
    return false;
}
}

ConsoleCapture::ConsoleCapture()
{
    {
        std::lock_guard<std::mutex> lock(s_ConsoleMutex);
        s_ConsoleText.clear();
    }
    SetConsoleHandler(&CaptureConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsoleHandler(nullptr);
}

std::string ConsoleCapture::Text() const
{
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    return s_ConsoleText;
}
