// The web request sample played through the whole player: built from its
// description with the probe aimed at the loopback server of this process,
// then at a file in the built Data folder; the probe's line must be in the
// player's output and nothing in its error log.
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// Runs a program to its end with its output in outputPath (posix_spawn: no
// code runs in the child before the program, so the server's thread may
// keep running here). The exit status, or -1.
int WebProbeRun(const std::vector<std::string>& arguments, const std::string& outputPath)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string WebProbeRead(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WebProbeSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::path(testing::TempDir()) /
                 ("dorod_web_probe_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    // Builds the sample with the probe's url replaced, into Data.
    void Build(const std::string& url)
    {
        std::string description = WebProbeRead(DOROD_WEB_PROBE_DESCRIPTION);
        const std::string shipped = "\"url\": \"http://127.0.0.1:8080/probe.txt\"";
        const size_t at = description.find(shipped);
        ASSERT_NE(at, std::string::npos) << "the description's url";
        description.replace(at, shipped.size(), "\"url\": \"" + url + "\"");
        std::ofstream(m_Root / "game.json", std::ios::binary) << description;
        const int built = WebProbeRun({DOROD_DATA_BUILDER_PROGRAM, (m_Root / "game.json").string(), Data().string()},
                                      (m_Root / "build.log").string());
        ASSERT_EQ(built, 0) << WebProbeRead(m_Root / "build.log");
    }
    // Plays the built sample and answers its output; the error log must stay
    // empty. The frames run on the system clock (about five seconds, so
    // that a loaded machine under a sanitizer still sees the answer, which
    // arrives within the first frames): a stepped frame takes a fraction of
    // a millisecond, too little for the background worker's answer to be
    // sure to arrive within the run.
    std::string Play()
    {
        const std::string errors = (m_Root / "errors.log").string();
        const int played = WebProbeRun({DOROD_PLAYER_PROGRAM, "-data-folder", Data().string(), "-frames", "150",
                                        "-error-log", errors},
                                       (m_Root / "play.log").string());
        const std::string output = WebProbeRead(m_Root / "play.log");
        EXPECT_EQ(played, 0) << output;
        EXPECT_EQ(WebProbeRead(errors), "") << "the run's errors";
        return output;
    }
    std::filesystem::path Data() const { return m_Root / "Data"; }

    std::filesystem::path m_Root;
};

TEST_F(WebProbeSample, TheProbeLogsTheLoopbackServersAnswer)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.method == "GET" && request.target == "/probe.txt")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "Content-Type: text/plain\r\n",
                                                      "hello from the loopback\r\nsecond line\r\n"));
        else
            writer.Write(LoopbackHttpServer::Response(404, "Not Found", "", ""));
    });
    Build(server.Url("/probe.txt"));
    const std::string output = Play();
    EXPECT_NE(output.find("WebProbe: 200, 38 bytes, first line: hello from the loopback"), std::string::npos)
        << output;
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_NE(seen[0].Find("X-Dorod-Version"), nullptr);
}

TEST_F(WebProbeSample, TheProbeLogsAFileOfTheDataFolder)
{
    // The builder makes Data first, then the file goes in beside its files.
    Build("file://" + Data().string() + "/probe.txt");
    std::ofstream(Data() / "probe.txt", std::ios::binary) << "a file of the Data folder\nmore\n";
    const std::string output = Play();
    EXPECT_NE(output.find("WebProbe: 200, 31 bytes, first line: a file of the Data folder"), std::string::npos)
        << output;
}
} // namespace
