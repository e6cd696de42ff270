// Test support: a fresh directory made with mkdtemp (never a fixed name) and
// removed with everything in it when the object dies, plus plain POSIX file
// helpers that serve as the oracle for what the engine's file code did.
#pragma once

#include <functional>
#include <string>

class TemporaryDirectory
{
public:
    // A new directory under parent (TMPDIR, else /tmp, when empty), mode 0755
    // so that an unprivileged child can enter it. Fails the current test when
    // it cannot be made.
    explicit TemporaryDirectory(const std::string& parent = std::string());
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

private:
    std::string m_Path;
};

// Writes contents as the whole file with plain POSIX calls; false on failure.
bool WriteTestFile(const std::string& path, const std::string& contents);
// The whole file read with plain POSIX calls; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);
bool TestPathExists(const std::string& path);

// Runs body in a forked child that drops root to the user "nobody" first (when
// the tests run as root, as CI does) and returns the child's exit status: the
// body's result, or 100 and above when the child could not be set up or did
// not exit normally. The child leaves with _exit, so nothing of the test
// program's own teardown runs there.
int RunInUnprivilegedChild(const std::function<int()>& body);

// Captures the console prints (ConsolePrintf) while it lives, instead of
// printing them. Main thread; one at a time.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything printed so far, concatenated.
    std::string Text() const;
};
