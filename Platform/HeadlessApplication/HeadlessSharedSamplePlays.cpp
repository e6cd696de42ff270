/*
 * Runs the sample player as a separate process, either through the play script or directly, and
 * hands back its exit status and output. Two accessors keep one finished play each in a
 * function-level static, so later callers get the stored result. Their folders are registered with
 * a global test environment, which deletes them when the tests are torn down.
 */
#include "Platform/HeadlessApplication/HeadlessSharedSamplePlays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The folders of the shared plays, made as the first play asks and removed
// at the end of the program (by the process that made them: a forked child
// leaves through _exit and never gets here).
class SharedSamplePlayFolders : public ::testing::Environment
{
public:
    // A new folder for one play, under this process's own: its path, empty
    // when it cannot be made.
    std::string Make(const char* name)
    {
        // The root folder is made once and then reused; mkdtemp writes the final name over the
        // X's, so the pattern has to be a writable array.
        if (m_Root.empty())
        {
            char pattern[] = "/tmp/dorod-shared-plays-XXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                return std::string();
            m_Root = pattern;
            m_Owner = ::getpid();
        }
        const std::string folder = m_Root + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // A folder that already exists is no error, so asking twice for one name gives the same
        // path.
        return error ? std::string() : folder;
    }
    // A folder made elsewhere, to be removed with the others.
    void Keep(const std::string& folder)
    {
        m_Others.push_back(folder);
        m_Owner = ::getpid();
    }
    void TearDown() override
    {
        // A forked child inherits these members; without this test its teardown would delete
        // folders the parent still uses. With nothing made the owner is 0, which no process
        // matches, and the function returns as well.
        if (::getpid() != m_Owner)
            return;
        std::error_code error;
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root, error);
        for (const std::string& folder : m_Others)
            std::filesystem::remove_all(folder, error);
        m_Root.clear();
        m_Others.clear();
    }

private:
    std::string m_Root;
    std::vector<std::string> m_Others;
    pid_t m_Owner = 0;
};

// The test framework takes ownership of the environment, so this pointer must not be deleted.
// Registering it during static initialization puts it in place before the tests run.
SharedSamplePlayFolders* const s_SharedSamplePlayFolders =
    static_cast<SharedSamplePlayFolders*>(::testing::AddGlobalTestEnvironment(new SharedSamplePlayFolders));
} // namespace

ChildProcessResult RunPlayScript(const std::string& root, const std::string& arguments, const std::string& persistent)
{
    const std::string player = DOROD_PLAYER_PROGRAM;
    const std::string build = player.substr(0, player.rfind('/'));
    const std::string out = root + "/play.txt";
    // The arguments are left unquoted so that the shell splits them into separate options. The
    // root folder must exist already, since the redirection creates the log inside it.
    const std::string command = "rm -rf '" + persistent + "' && '" DOROD_PLAY_SCRIPT "' --build '" + build +
                                "' --fixed-step 0.0333 --persistent '" + persistent + "' " + arguments + " > '" +
                                out + "' 2>&1";
    ChildProcessResult result;
    const int status = system(command.c_str());
    // A status of -1 means that the shell did not exit normally or could not be started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* file = fopen(out.c_str(), "rb"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            result.output.append(buffer, read);
        fclose(file);
    }
    return result;
}

ChildProcessResult RunPlayScript(const std::string& root, const std::string& arguments)
{
    return RunPlayScript(root, arguments, root + "/persistent");
}

ChildProcessResult PlaySample(const std::string& persistentFolder)
{
    // An existing state is left alone, so a second play over the same folder carries on from the
    // first one's save.
    if (!std::ifstream(persistentFolder + "/social/state.json"))
        std::system(("mkdir -p '" + persistentFolder + "/social' && cp '" DOROD_SAMPLE_FOLDER
                     "/Persistent/social/state.json' '" + persistentFolder + "/social/state.json'")
                        .c_str());
    return RunInChildProcess(
        [&persistentFolder] {
            // On success execl does not return; reaching the next line means that the player could
            // not be started, and 127 is the shell's own status for that.
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder", DOROD_SAMPLE_DATA_FOLDER,
                  "-fixed-step", "0.0333", "-input-script", DOROD_SAMPLE_INPUT_SCRIPT, "-persistent-data-folder",
                  persistentFolder.c_str(), "-internet-reachability", "2", static_cast<char*>(nullptr));
            return 127;
        },
        false);
}

const GlesSamplePlay& SharedGlesSamplePlay()
{
    static std::unique_ptr<GlesSamplePlay> play;
    if (!play)
    {
        // Stored before the folder is made, so a failure is kept too: later callers get the same
        // message and nothing is tried again.
        play = std::make_unique<GlesSamplePlay>();
        const std::string root = s_SharedSamplePlayFolders->Make("gles");
        if (root.empty())
            play->result.output = "no folder for the shared play";
        else
        {
            play->persistentFolder = root + "/persistent";
            play->result = RunPlayScript(root, "--frames quit -- -log-culls", play->persistentFolder);
        }
    }
    return *play;
}

const BatchSamplePlay& SharedBatchSamplePlay()
{
    static std::unique_ptr<BatchSamplePlay> play;
    if (!play)
    {
        play = std::make_unique<BatchSamplePlay>();
        // Named as a fresh persistent folder of the checks is, so that two
        // runs' logs differ only by the folder's made-up name.
        char pattern[] = "/tmp/dorod-persistent-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            play->result.output = "no folder for the shared play";
        else
        {
            play->persistentFolder = pattern;
            // Registered before the play starts, so the folder is removed however the play ends.
            s_SharedSamplePlayFolders->Keep(play->persistentFolder);
            play->result = PlaySample(play->persistentFolder);
        }
    }
    return *play;
}
