// Runs part of a benchmark in a child process (the engine starts once per
// process, so each round of a whole-player benchmark is a fresh child): the
// child's standard output and error are discarded, and the record it
// answers (trivially copyable) comes back through a pipe.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

// Runs body() (returning Result) in a child and stores its answer in result.
// False, result untouched, when the child could not be started or ended
// without answering.
template <class Result, class Body> bool RunBenchmarkChild(Body body, Result& result)
{
    static_assert(std::is_trivially_copyable_v<Result>, "the answer crosses a pipe as bytes");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        const Result answer = body();
        const ssize_t written = write(pipeEnds[1], &answer, sizeof(answer));
        _exit(written == static_cast<ssize_t>(sizeof(answer)) ? 0 : 1);
    }
    close(pipeEnds[1]);
    Result answer;
    const bool answered = child > 0 && read(pipeEnds[0], &answer, sizeof(answer)) == static_cast<ssize_t>(sizeof(answer));
    close(pipeEnds[0]);
    if (child > 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
    }
    if (answered)
        result = answer;
    return answered;
}
