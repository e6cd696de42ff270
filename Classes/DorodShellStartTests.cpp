// The console probe in a child process, with standard output to a file (no
// handler: the engine writes the line once, to the file) and to a pipe (the
// handler: the line reaches standard error as well); the safe-area fallback
// and the string bridge.
#include "Classes/DorodShellStart.h"

#include "Classes/Dorod/DorodSetLogEntryHandler.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

struct ProbeRun
{
    int status;
    std::string out;
    std::string err;
};

// Runs the probe and one console line in a child whose standard output is a
// file (toFile) or a pipe; with sharedPipe standard error is that same pipe
// (as a terminal is for both).
ProbeRun RunProbe(bool toFile, bool sharedPipe = false)
{
    const std::string path = ::testing::TempDir() + "dorod_probe_" + std::to_string(getpid()) + ".txt";
    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = toFile ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : outPipe[1];
        dup2(out, STDOUT_FILENO);
        dup2(sharedPipe ? outPipe[1] : errPipe[1], STDERR_FILENO);
        // The engine's console stream as the player has it.
        SetConsoleStream(stdout);
        const bool installed = DorodProbeConsole();
        ConsolePrintf("console line %d\n", 7);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(installed ? 1 : 0);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    ProbeRun run;
    run.out = ReadAll(outPipe[0]);
    run.err = ReadAll(errPipe[0]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (toFile)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr)
        {
            run.out = ReadAll(fileno(file));
            std::fclose(file);
        }
        std::remove(path.c_str());
    }
    return run;
}
} // namespace

TEST(ShellStart, TheConsoleProbeRoutesToTheSystemLogOnlyWhenStandardOutputIsNotAFile)
{
    const ProbeRun file = RunProbe(true);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, "\nconsole line 7\n");
    EXPECT_EQ(file.err.find("console line 7"), std::string::npos) << file.err;

    const ProbeRun piped = RunProbe(false);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "\nconsole line 7\n");
    EXPECT_NE(piped.err.find("console line 7\n"), std::string::npos) << piped.err;

    // One stream behind both: the handler is installed, the line shows once.
    const ProbeRun shared = RunProbe(false, true);
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.out, "\nconsole line 7\n");
    EXPECT_EQ(shared.err, "");
}

TEST(ShellStart, SafeAreaFallbackAndStringBridge)
{
    // The device's views answer: the fallback leaves their insets alone.
    SetDorodSafeAreaInsetsFunction([](const void*) { return DorodEdgeInsets{44.0, 0.0, 34.0, 0.0}; });
    DorodInstallSafeAreaFallback();
    EXPECT_EQ(DorodSafeAreaInsets(nullptr).top, 44.0);
    EXPECT_EQ(DorodSafeAreaInsets(nullptr).bottom, 34.0);
    // They do not (an earlier system): every view answers zero insets.
    SetDorodSafeAreaInsetsFunction(nullptr);
    EXPECT_FALSE(DorodViewsAnswerSafeAreaInsets());
    DorodInstallSafeAreaFallback();
    EXPECT_TRUE(DorodViewsAnswerSafeAreaInsets());
    const DorodEdgeInsets zero = DorodSafeAreaInsets(nullptr);
    EXPECT_EQ(zero.top + zero.left + zero.bottom + zero.right, 0.0);
    SetDorodSafeAreaInsetsFunction(nullptr);

    EXPECT_EQ(DorodNSStringToString("Ace \xC3\xA9"), "Ace \xC3\xA9");
    EXPECT_EQ(DorodNSStringToString(nullptr), "");
}
