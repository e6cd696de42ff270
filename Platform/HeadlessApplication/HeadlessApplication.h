// The headless stand-in for the iOS shell: the process entry and the run loop
// of a player without a window.
//
// The entry reads "boot.config" from the data folder into the boot options
// (else prints "no boot config - using default values"), takes the command
// line, starts the engine without and with graphics, loads the first scene and
// then runs frames on a clock: the system's, or one stepped by a
// fixed amount per frame for runs that repeat exactly. With graphics the
// engine runs the OpenGL ES device in the shell's main display (Mesa here,
// HeadlessGLES.h) and every frame is begun, ended and presented on it;
// without ("-batchmode" or "-nographics") it runs in batch mode on the null
// device, which draws nothing, and no frame renders. An input script feeds
// keys and touches at given frames, and may ask for scene loads and a quit
// the way a game's scripts would. At the end it prints a one-line summary and
// cleans the engine up.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <memory>

class HeadlessClock;
class InputScript;
struct HeadlessDeviceProfile;

struct HeadlessApplicationOptions
{
    // The data folder ("-data-folder"); the application folder
    // ("-application-folder", by default the data folder's parent), where
    // "Data/dorod default resources" is looked for.
    core::string dataFolder;
    core::string applicationFolder;
    // Frames to run ("-frames"); -1 runs until the input script quits (or
    // for ever without one).
    int64_t frames = -1;
    // Seconds per frame of the stepped clock ("-fixed-step"); 0 runs on the
    // system's clock.
    double fixedStep = 0.0;
    // Where the wall clock (DateTime.Now, local time equal to UTC) starts on
    // the stepped clock, in ticks ("-date", a date and time as DateTime.Parse
    // reads it; 2021-06-01 12:00:00.250 by default); it then advances with
    // the stepped time. Without a fixed step the system's clock is read.
    int64_t wallClockStart = kDefaultWallClockStart;
    static const int64_t kDefaultWallClockStart = 637581456002500000;
    // The input script ("-input-script"); empty for none.
    core::string inputScript;
    // The shell's user defaults ("-user-defaults"), a file of "key=value"
    // lines; empty for none.
    core::string userDefaults;
    // The screen ("-screen-width", "-screen-height"); a side not given takes
    // the player settings' default screen size once they are loaded (the
    // shell's default screen when that is not a usable size).
    int screenWidth = 0;
    int screenHeight = 0;
    // The device the shell pretends to be ("-device-profile", a file of
    // "key=value" lines, HeadlessDeviceProfile.h); empty for the default
    // phone.
    core::string deviceProfile;
    // One line per frame in the log ("-log-frames").
    bool logFrames = false;
    // One line per culling pass in the log ("-log-culls"): "cull: F C", the
    // frame count F and the instance id C of the camera being rendered (0
    // outside any camera's render, such as a light's shadow casters).
    bool logCulls = false;
    // A developer's view of the realtime-GI systems' textures
    // ("-gi-debug-view KIND", a GI texture type 0 to 12): the GI debug
    // stepper shows that kind of each system's texture at the lower left,
    // one system every 2 s. -1: off.
    int64_t giDebugView = -1;
    // The log lines of measured durations (the engine's unload timings, the
    // summary's wall time) under a fixed step too ("-log-timings"). Without
    // it a run on the stepped clock leaves them out, so that it logs the
    // same bytes each time; on the system clock they are always printed.
    bool logTimings = false;
    // The shell's Documents folder ("-documents-folder"), where the scripts'
    // screenshots are written; empty for "Documents" under the persistent
    // data folder. Made if missing, with graphics.
    core::string documentsFolder;
    // The player's persistent data folder ("-persistent-data-folder"), where
    // the scripts keep their saves; empty for the XDG one. Made if missing.
    core::string persistentDataFolder;
    // The device's internet reachability ("-internet-reachability"): 0 no
    // network (the default), 1 a carrier's data network, 2 a local area
    // network. The cloud stand-ins are reached only with a network.
    int64_t internetReachability = 0;
    // Frame captures ("-png-dir", "-png-every", given together): with
    // graphics every pngEvery-th presented frame is written as
    // "frame-NNNNNN.png" (the frame's number, from 1) into pngFolder, which
    // is then the run's Documents folder and is made if missing. Without
    // graphics nothing is captured. 0: no captures.
    core::string pngFolder;
    int64_t pngEvery = 0;
    // A file that receives the text of every error, assert and exception the
    // run logs, and nothing else ("-error-log"): a script tells a clean run by
    // its being empty. Made (or emptied) at start-up; empty for none.
    core::string errorLog;
    // The run's master output, written at exit as a 16-bit stereo 48,000 Hz
    // WAV file ("-wav"); made (or emptied) at start-up; empty for none.
    core::string wavFile;
    // Rendering on the OpenGL ES device in the shell's main display. The
    // program's command line asks for it unless "-batchmode" or
    // "-nographics" is given; an options record made in code runs without,
    // on the null device.
    bool graphics = false;
    // With graphics, the Metal layer reports a device ("-force-metal"): the
    // shell selects Metal and the engine renders on the Metal device (behind
    // the device client as the threading decision says) instead of OpenGL
    // ES. Its frames are recorded, not rasterised: only clears reach the
    // presented drawables and the frame captures.
    bool metal = false;
};

// Reads the options from the command line that SetupArgv stored. A value
// that does not parse is logged as an error naming the option, and the answer
// is false. Main thread.
bool ParseHeadlessApplicationOptions(HeadlessApplicationOptions& options);

// What a run did, for the summary and for tests.
struct HeadlessRunSummary
{
    int64_t frames = 0;
    int scenesLoaded = 0;
    size_t objectsAlive = 0;
    // Script components alive at the end with their managed instance.
    size_t scriptsRunning = 0;
    double wallMilliseconds = 0.0;
    // From the entry to the end of the first frame (0 without frames).
    double firstFrameMilliseconds = 0.0;
    // With graphics: the frames presented in the main display and its size
    // (zeros without graphics).
    uint64_t framesPresented = 0;
    int displayWidth = 0;
    int displayHeight = 0;
};

// A run taken in its stages, for the shell that drives them from its own
// life callbacks (DorodRunPlayer of Classes/DorodPlayerRun.h). Each stage
// answers 0, or 1 after its fatal line (the engine is torn down then). The
// pieces go when the session does. Main thread, once per process.
class HeadlessPlayerSession
{
public:
    HeadlessPlayerSession(const HeadlessApplicationOptions& options, int argc, const char* const* argv);
    ~HeadlessPlayerSession();
    HeadlessPlayerSession(const HeadlessPlayerSession&) = delete;
    HeadlessPlayerSession& operator=(const HeadlessPlayerSession&) = delete;

    // The run's files and folders (a device profile that was asked for and
    // cannot be read ends it), the boot options, the runtime, the input
    // script, the clock, the screen and the shell's services.
    int Prepare();
    // Prepare in its pieces, for a shell entry that reads the boot options
    // and starts the runtime itself between them: first the device (the
    // run's files and folders, the device profile, the shell's services and
    // the bundle: the application folder); then, with the runtime started,
    // the rest (the input script, the clock, the screen, the user defaults).
    // Prepare is PrepareDevice, the boot options from the data folder's
    // "boot.config", the graphics threading options, the runtime, PrepareRun.
    int PrepareDevice();
    int PrepareRun();
    // The scripting runtime and the engine without graphics.
    int InitEngineNoGraphics();
    // The graphics device and the engine's graphics.
    int InitEngineGraphics();
    int LoadFirstScene();

    // False once the frame count is reached, the input script has quit or
    // ended (without a frame count), or the quit flags were seen.
    bool HasFramesToRun() const;
    // One frame in its steps: the clock (when stepClock) and the input
    // script's events of scriptFrame (-1: the session's frame count;
    // kNoScriptEvents: none; the life events are left to the shell); the
    // first scene's activation behind the
    // splash; the frame capture request; the player loop; the frame's end
    // (with checkQuitFlags the input manager's quit flags end the run).
    void BeginFrame(bool stepClock, int64_t scriptFrame = -1);
    static const int64_t kNoScriptEvents = -2;
    void CompleteFirstSceneLoad();
    void RequestFrameCapture();
    void RunPlayerLoop();
    void EndFrame(bool checkQuitFlags);
    bool IsQuitRequested() const;

    // The summary lines and the engine's clean-up; 0, or 1 when a stage had
    // failed. Once; later calls answer the same.
    int Finish(HeadlessRunSummary* summary = nullptr);

    const HeadlessApplicationOptions& GetOptions() const;
    const core::string& GetDataFolder() const;
    const core::string& GetApplicationFolder() const;
    const InputScript& GetScript() const;
    const HeadlessDeviceProfile& GetDeviceProfile() const;
    HeadlessClock* GetClock();
    int64_t GetFrameCount() const;

private:
    void ShutdownAfterFailure();

    struct State;
    std::unique_ptr<State> m_State;
};
