// The analytics sample played through the whole player with the client in
// test mode against the loopback server of this process: the first launch
// posts the configuration request, then reports appStart, appInstall and
// deviceInfo; the probe script hears the session start and the remote
// settings' update; a second launch over the same persistent folder
// continues the session and reports no install.
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// Runs a program to its end with its output in outputPath (posix_spawn: no
// code runs in the child before the program, so the server's thread may
// keep running here). The exit status, or -1.
int AnalyticsProbeRun(const std::vector<std::string>& arguments, const std::string& outputPath)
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

std::string AnalyticsProbeRead(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One event as posted: its type, its "ts", the index of its request and
// whether it was the last event of that request's body.
struct PostedEvent
{
    std::string type;
    uint64_t ts;
    size_t request;
    bool lastOfRequest;
};

std::vector<PostedEvent> PostedEvents(const std::vector<LoopbackHttpRequest>& requests)
{
    std::vector<PostedEvent> events;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        if (requests[i].target != "/events")
            continue;
        std::istringstream stream(requests[i].body);
        const size_t first = events.size();
        for (std::string line; std::getline(stream, line);)
        {
            if (line.rfind("{\"type\":\"", 0) != 0)
                continue;
            const size_t end = line.find('"', 9);
            const size_t ts = line.find("\"ts\":");
            events.push_back({line.substr(9, end == std::string::npos ? 0 : end - 9),
                              ts == std::string::npos ? 0 : std::strtoull(line.c_str() + ts + 5, nullptr, 10), i,
                              false});
        }
        if (events.size() > first)
            events.back().lastOfRequest = true;
    }
    return events;
}

size_t CountLines(const std::string& output, const std::string& text)
{
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++n;
    return n;
}

class AnalyticsProbeSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::path(testing::TempDir()) /
                 ("dorod_analytics_probe_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "persistent");
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    // Builds the sample with its two service URLs on the server, into Data.
    void Build(const LoopbackHttpServer& server)
    {
        std::string description = AnalyticsProbeRead(DOROD_ANALYTICS_PROBE_DESCRIPTION);
        for (const char* path : {"/config", "/events"})
        {
            const std::string shipped = std::string("\"http://127.0.0.1:8080") + path + "\"";
            const size_t at = description.find(shipped);
            ASSERT_NE(at, std::string::npos) << "the description's " << path << " url";
            description.replace(at, shipped.size(), "\"" + server.Url(path) + "\"");
        }
        std::ofstream(m_Root / "game.json", std::ios::binary) << description;
        const int built = AnalyticsProbeRun(
            {DOROD_DATA_BUILDER_PROGRAM, (m_Root / "game.json").string(), (m_Root / "Data").string()},
            (m_Root / "build.log").string());
        ASSERT_EQ(built, 0) << AnalyticsProbeRead(m_Root / "build.log");
    }
    // Plays the built sample over the persistent folder and answers its
    // output; the error log must stay empty. The frames run on the system
    // clock (about five seconds), time enough for the configuration's
    // answer to come back through the background worker.
    std::string Play()
    {
        const std::string errors = (m_Root / "errors.log").string();
        const int played = AnalyticsProbeRun({DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder",
                                              (m_Root / "Data").string(), "-frames", "150", "-error-log", errors,
                                              "-persistent-data-folder", (m_Root / "persistent").string()},
                                             (m_Root / "play.log").string());
        const std::string output = AnalyticsProbeRead(m_Root / "play.log");
        EXPECT_EQ(played, 0) << output;
        EXPECT_EQ(AnalyticsProbeRead(errors), "") << "the run's errors";
        return output;
    }

    std::filesystem::path m_Root;
};

TEST_F(AnalyticsProbeSample, TheFirstLaunchReportsItsInstallAndTheProbeHearsTheSessionAndTheSettings)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/config")
            writer.Write(LoopbackHttpServer::Response(
                200, "OK", "ETag: \"c1\"\r\n",
                "{\"connect\":{\"protocol_version\":1},\"prefs\":{\"greeting\":\"hello\",\"level\":3}}"));
        else
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", ""));
    });
    Build(server);
    if (HasFatalFailure())
        return;

    const std::string first = Play();
    const std::vector<LoopbackHttpRequest> firstRequests = server.Requests();
    ASSERT_FALSE(firstRequests.empty()) << first;
    EXPECT_EQ(firstRequests[0].method, "POST");
    EXPECT_EQ(firstRequests[0].target, "/config");
    EXPECT_EQ(firstRequests[0].body.rfind("{\"common\":{\"appid\":\"", 0), 0u) << firstRequests[0].body;

    // The probe heard a new session start, and the configuration's "prefs".
    const std::string started = "AnalyticsProbe: session Started, id ";
    const size_t at = first.find(started);
    ASSERT_NE(at, std::string::npos) << first;
    const std::string id = first.substr(at + started.size(), first.find(',', at + started.size()) - at - started.size());
    EXPECT_NE(id, "0");
    EXPECT_NE(first.find(started + id + ", elapsed 0 ms, new session"), std::string::npos) << first;
    EXPECT_EQ(CountLines(first, "AnalyticsProbe: remote settings updated"), 1u) << first;

    // The second launch continues that session; its probe hears the
    // settings twice: from the configuration the first run kept, read at
    // start, and from the one fetched again.
    const uint64_t secondStart = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::string second = Play();
    EXPECT_NE(second.find(started + id + ", elapsed "), std::string::npos) << second;
    EXPECT_NE(second.find("ms, continued session"), std::string::npos) << second;
    EXPECT_EQ(CountLines(second, "AnalyticsProbe: remote settings updated"), 2u) << second;

    // The standard events as they were made (a block still being posted at
    // a quit, or left in the archive, is posted by the next run, so events
    // are told apart by type and time): the first run's appStart, its
    // appInstall and its deviceInfo in that order, the first two each the
    // last event of its request (each closes its block); the second run
    // starts again but installs nothing and finds the device unchanged.
    std::map<std::pair<std::string, uint64_t>, PostedEvent> made;
    for (const PostedEvent& event : PostedEvents(server.Requests()))
    {
        auto [it, added] = made.emplace(std::make_pair(event.type, event.ts), event);
        if (!added)
            it->second.lastOfRequest = it->second.lastOfRequest || event.lastOfRequest;
    }
    std::map<std::string, std::vector<PostedEvent>> byRun[2];
    for (const auto& [key, event] : made)
        byRun[event.ts < secondStart ? 0 : 1][event.type].push_back(event);
    const auto& firstRun = byRun[0];
    ASSERT_EQ(firstRun.count("analytics.appStart.v1"), 1u);
    ASSERT_EQ(firstRun.count("analytics.appInstall.v1"), 1u);
    ASSERT_EQ(firstRun.count("analytics.deviceInfo.v1"), 1u);
    const PostedEvent& start = firstRun.at("analytics.appStart.v1").front();
    const PostedEvent& install = firstRun.at("analytics.appInstall.v1").front();
    const PostedEvent& device = firstRun.at("analytics.deviceInfo.v1").front();
    EXPECT_EQ(firstRun.at("analytics.appStart.v1").size(), 1u);
    EXPECT_EQ(firstRun.at("analytics.appInstall.v1").size(), 1u);
    EXPECT_LE(start.ts, install.ts);
    EXPECT_LE(install.ts, device.ts);
    EXPECT_TRUE(start.lastOfRequest);
    EXPECT_TRUE(install.lastOfRequest);
    EXPECT_EQ(byRun[1]["analytics.appStart.v1"].size(), 1u);
    EXPECT_EQ(byRun[1].count("analytics.appInstall.v1"), 0u);
    EXPECT_EQ(byRun[1].count("analytics.deviceInfo.v1"), 0u);
}
} // namespace
