/*
 * Turns a screenshot request into a PNG on disk in two steps separated in time. RequestScreenshot
 * checks the name and stores path and size in one shared state object; a later capture call
 * empties that state into a heap-allocated job, reads the pixels back from the device and passes
 * the job to the writer thread. The job is the link between the threads, so the writer needs none
 * of the shared state. Initialisation hooks the capture into the engine through an implementation
 * slot and a player-loop callback, and clean-up undoes both before waiting for the writer.
 */
#include "Runtime/Graphics/ScreenCapture.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
const int kMaxScreenshotSuperSize = 16;
// The largest side of a captured image, the texture limit: a super-sampled
// capture of a large screen would otherwise ask for gigabytes.
const int64_t kMaxScreenshotSide = 16384;

// Carries its own copy of the path and the pixels, so a new request can overwrite the shared state
// while this one is still being written.
struct ScreenshotWriteJob
{
    core::string path;
    Image image;
};

struct ScreenCaptureState
{
    core::string documentsPath;
    core::string pendingPath;
    bool pending = false;
    int pendingSuperSize = 0;
    ScreenshotSubsampleRenderer subsampleRenderer = nullptr;
    // Owned here; non-null also marks the module as initialised.
    CaptureScreenshotImplementation* implementation = nullptr;
};

ScreenCaptureState& GetScreenCaptureState()
{
    // Built on first use and not guarded by a lock afterwards, so it must stay on the main thread.
    static ScreenCaptureState state;
    return state;
}

// The one writer thread, reused for every screenshot.
Thread& GetScreenshotWriterThread()
{
    static Thread writer;
    return writer;
}

void LogScreenCaptureError(const char* message)
{
    // File and line are those of this helper, so the message text alone tells the callers apart.
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// Splits the name at both kinds of slash and looks for a segment that is exactly two dots:
// "a/../b" is caught, while "..a/b" passes because its first segment has three characters. An
// empty name returns false, so the caller tests for that itself.
bool ScreenshotNameEscapes(const core::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return true;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = start;
        while (end < name.size() && name[end] != '/' && name[end] != '\\')
            ++end;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

// Owns the job from here on and deletes it whether or not the file was written. The image keeps
// its size and only drops its alpha channel before encoding.
void* WriteScreenshotJob(void* userData)
{
    ScreenshotWriteJob* job = static_cast<ScreenshotWriteJob*>(userData);
    job->image.ReformatImage(job->image.GetWidth(), job->image.GetHeight(), kTexFormatRGB24, kBlitCopy);
    if (job->image.GetImageData() == nullptr || !EncodeImageToPNGFile(job->image, std::string(job->path.c_str())))
        LogScreenCaptureError(Format("Failed to store screen shot (%s)", job->path.c_str()).c_str());
    delete job;
    return nullptr;
}

// Resets the request alone; the documents path, sub-sample renderer and implementation outlive a
// capture.
void ClearPendingScreenshot(ScreenCaptureState& state)
{
    state.pending = false;
    state.pendingPath.clear();
    state.pendingSuperSize = 0;
}

// What a super-sampled capture changes and puts back: the sRGB write, the
// textures' mip bias and the anisotropy limits.
class SuperSampleSettings
{
public:
    SuperSampleSettings(GfxDevice& device, int n) : m_Device(device), m_N(n), m_SRGBWrite(device.GetSRGBWrite())
    {
        dynamic_array<Object*> textures;
        FindObjectsOfTypeInRegistry(TypeOf<Texture>(), textures, false);
        // Each doubling of n lowers the bias by one more level: n = 2 gives 2, n = 4 gives 3, n =
        // 16 gives 5.
        const float lowerBy = 1.0f + std::log2(float(n));
        m_Textures.reserve(textures.size());
        for (Object* object : textures)
        {
            Texture* texture = static_cast<Texture*>(object);
            GLTextureSettings& settings = texture->GetSettingsForWriting();
            // Keeps the instance ID, not the pointer, because rendering the sub-samples may run
            // code that destroys a texture before the bias is put back.
            m_Textures.push_back({texture->GetInstanceID(), settings.m_MipBias});
            if (texture->HasMipMap() && texture->GetDimension() == kTexDim2D)
                settings.m_MipBias -= lowerBy;
            texture->ApplySamplerSettings();
        }
        GetAnisoLimits(m_MinAniso, m_MaxAniso);
        SetAnisoLimits(16, 16);
    }
    // Runs on the failure path of a capture too. The anisotropy limits go back first so the
    // samplers are re-applied with them in force, and the sRGB write goes last so that it
    // overrides whatever the renderer's closing call leaves set.
    ~SuperSampleSettings()
    {
        SetAnisoLimits(m_MinAniso, m_MaxAniso);
        for (const RecordedTexture& recorded : m_Textures)
        {
            Object* object = FindObjectInRegistry(recorded.id);
            // The texture may be gone by now, in which case there is nothing to restore.
            if (object == nullptr || !object->Is<Texture>())
                continue;
            Texture* texture = static_cast<Texture*>(object);
            texture->GetSettingsForWriting().m_MipBias = recorded.mipBias;
            texture->ApplySamplerSettings();
        }
        const ScreenshotSubsampleRenderer renderer = GetScreenCaptureState().subsampleRenderer;
        if (renderer)
            renderer(-1, -1, m_N);
        m_Device.SetSRGBWrite(m_SRGBWrite);
    }
    // A copy would restore the same settings a second time from its own destructor.
    SuperSampleSettings(const SuperSampleSettings&) = delete;
    SuperSampleSettings& operator=(const SuperSampleSettings&) = delete;

private:
    struct RecordedTexture
    {
        InstanceID id;
        float mipBias;
    };
    GfxDevice& m_Device;
    int m_N;
    bool m_SRGBWrite;
    std::vector<RecordedTexture> m_Textures;
    int m_MinAniso = 0;
    int m_MaxAniso = 0;
};

// Renders and reads back the n x n sub-samples and interleaves them: frame
// pixel (c, r) of sub-sample (row i, column j) becomes result pixel
// (c * n + j, r * n + i). A failed read-back stops the capture.
bool CaptureSuperSampled(GfxDevice& device, int x, int y, int w, int h, int n, Image& result)
{
    // Allocated before the settings change, so running out of memory here leaves textures and
    // limits untouched. One frame buffer is reused for all n * n sub-samples.
    Image frame(w, h, kTexFormatRGBA32);
    if (frame.GetImageData() == nullptr)
        return false;
    SuperSampleSettings settings(device, n);
    const ScreenshotSubsampleRenderer renderer = GetScreenCaptureState().subsampleRenderer;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            if (renderer)
                renderer(i, j, n);
            if (!device.CaptureScreenshot(x, y, w, h, frame.GetImageData()))
                return false;
            for (int r = 0; r < h; ++r)
            {
                const uint8_t* src = frame.GetRowPtr(r);
                uint8_t* dst = result.GetRowPtr(r * n + i);
                // Pixels are 4 bytes wide, so result must be RGBA32 and w * n by h * n. With n =
                // 2, pixel (3, 5) of sub-sample (1, 0) lands in column 3 * 2 + 0 = 6, byte offset
                // 24, of row 5 * 2 + 1 = 11.
                for (int c = 0; c < w; ++c)
                    std::memcpy(dst + (size_t(c) * n + j) * 4, src + size_t(c) * 4, 4);
            }
        }
    return true;
}

// Owns the job until the writer thread has started; each earlier exit has to delete it.
void CaptureRect(GfxDevice& device, int x, int y, int w, int h)
{
    ScreenCaptureState& state = GetScreenCaptureState();
    if (!state.pending)
        return;
    const int n = state.pendingSuperSize;
    ScreenshotWriteJob* job = new ScreenshotWriteJob;
    job->path = state.pendingPath;
    // Cleared before anything can fail, so a failing capture is reported once and not retried
    // every frame. The path has to be copied into the job first.
    ClearPendingScreenshot(state);

    // Super sizes 0 and 1 both mean one sample per pixel. The products are 64-bit so the test
    // itself can't overflow, and passing it keeps the int products w * n and h * n below in range.
    // A 4096 pixel wide screen passes at n = 4 (exactly 16384) and is refused at n = 5 (20480).
    const int64_t side = std::max(n, 1);
    if (int64_t(w) * side > kMaxScreenshotSide || int64_t(h) * side > kMaxScreenshotSide)
    {
        LogScreenCaptureError(Format("Failed to capture screen shot (%lld x %lld is larger than %lld pixels a side)",
                                     static_cast<long long>(int64_t(w) * side), static_cast<long long>(int64_t(h) * side),
                                     static_cast<long long>(kMaxScreenshotSide))
                                  .c_str());
        delete job;
        return;
    }
    bool captured = false;
    // An empty rectangle skips the read-back and ends in the error below.
    if (w > 0 && h > 0)
    {
        if (n < 2)
        {
            job->image.SetImage(w, h, kTexFormatRGBA32, false);
            captured = job->image.GetImageData() != nullptr &&
                       device.CaptureScreenshot(x, y, w, h, job->image.GetImageData());
        }
        else
        {
            job->image.SetImage(w * n, h * n, kTexFormatRGBA32, false);
            captured = job->image.GetImageData() != nullptr && CaptureSuperSampled(device, x, y, w, h, n, job->image);
        }
    }
    if (!captured)
    {
        LogScreenCaptureError("Failed to capture screen shot");
        delete job;
        return;
    }
    Thread& writer = GetScreenshotWriterThread();
    // The single Thread object can't be started again while its last job is running, so taking
    // screenshots in quick succession blocks the main thread here.
    writer.WaitForExit(true);
    // Once Run succeeds the job belongs to the writer and must not be touched. On failure it is
    // still ours, and the message reads its path before the delete.
    if (!writer.Run(WriteScreenshotJob, job, 0, -1))
    {
        LogScreenCaptureError(Format("Failed to store screen shot (%s)", job->path.c_str()).c_str());
        delete job;
    }
}

// static ScreenCapture.CaptureScreenshot(string filename, int superSize)
void ScreenCapture_CUSTOM_CaptureScreenshot(ScriptingStringPtr fileName, int32_t superSize)
{
    // The result is dropped, so a script learns of a refused request only from the log.
    RequestScreenshot(ScriptingStringToCppString(fileName), superSize);
}
}  // namespace

void SetScreenshotSubsampleRenderer(ScreenshotSubsampleRenderer renderer)
{
    GetScreenCaptureState().subsampleRenderer = renderer;
}

void SetScreenCaptureDocumentsPath(const core::string& path) { GetScreenCaptureState().documentsPath = path; }

core::string GetScreenCaptureDocumentsPath()
{
    const core::string& documents = GetScreenCaptureState().documentsPath;
    return documents.empty() ? GetPersistentDataPath() : documents;
}

// All checks come before the first write to the state, so a refused request leaves an earlier
// pending one in place.
bool RequestScreenshot(const core::string& fileName, int superSize)
{
    if (fileName.empty() || ScreenshotNameEscapes(fileName))
    {
        LogScreenCaptureError(
            Format("Screen shot name '%s' must be a relative name inside the Documents folder", fileName.c_str())
                .c_str());
        return false;
    }
    const core::string documents = GetScreenCaptureDocumentsPath();
    if (documents.empty())
    {
        LogScreenCaptureError(
            Format("Screen shot '%s' not requested: the Documents folder is unknown", fileName.c_str()).c_str());
        return false;
    }
    ScreenCaptureState& state = GetScreenCaptureState();
    // The full path is fixed now; changing the documents path later doesn't move a request already
    // pending.
    state.pendingPath = AppendPathName(documents, fileName);
    state.pending = true;
    // Out-of-range values are adjusted, not refused: -3 becomes 0 and 40 becomes 16.
    state.pendingSuperSize = std::clamp(superSize, 0, kMaxScreenshotSuperSize);
    return true;
}

bool IsScreenshotPending() { return GetScreenCaptureState().pending; }

// Refers to the live state, so the text changes with the next request or capture; copy it to keep
// it.
const core::string& GetPendingScreenshotPath() { return GetScreenCaptureState().pendingPath; }

int GetPendingScreenshotSuperSize() { return GetScreenCaptureState().pendingSuperSize; }

void CapturePendingScreenshot(GfxDevice& device, int screenWidth, int screenHeight)
{
    const CameraPixelRect rect = RoundToPixelRect(Rectf(0.0f, 0.0f, float(screenWidth), float(screenHeight)));
    CaptureRect(device, rect.x, rect.y, rect.width, rect.height);
}

void CapturePendingScreenshot()
{
    if (!IsScreenshotPending())
        return;
    GfxDevice* device = GetGfxDevice();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (device == nullptr || screen == nullptr)
    {
        // Without this the request would stay pending and log the error again on each later
        // attempt.
        ClearPendingScreenshot(GetScreenCaptureState());
        LogScreenCaptureError("Failed to capture screen shot");
        return;
    }
    CapturePendingScreenshot(*device, screen->GetWidth(), screen->GetHeight());
}

void WaitForScreenshotWriter() { GetScreenshotWriterThread().WaitForExit(true); }

bool CaptureScreenshotImplementation::IsCaptureRequested() { return IsScreenshotPending(); }

// Shares the pending state with the player-loop step: whichever runs first clears the request and
// the other finds nothing to do.
void CaptureScreenshotImplementation::CaptureScreenshot() { CapturePendingScreenshot(); }

void PlayerLoopScreenshotCapture()
{
    // Leaving here, or on a device that isn't Metal, keeps the request pending for a later
    // capture.
    if (!IsFrameRenderingEnabled())
        return;
    const GfxDevice* device = GetGfxDevice();
    if (device != nullptr && device->GetRenderer() == kGfxRendererMetal)
        CapturePendingScreenshot();
}

// Calling it again while initialised does nothing. If the allocation fails, slot and callback stay
// unset and a later call can try again.
void InitializeScreenCaptureModule()
{
    ScreenCaptureState& state = GetScreenCaptureState();
    if (state.implementation != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(CaptureScreenshotImplementation), alignof(CaptureScreenshotImplementation),
                                  kMemScreenCapture, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    state.implementation = new (memory) CaptureScreenshotImplementation;
    SetCaptureScreenshot(state.implementation);
    GetPlayerLoopCallbacks().screenshotCapture = PlayerLoopScreenshotCapture;
}

void CleanupScreenCaptureModule()
{
    ScreenCaptureState& state = GetScreenCaptureState();
    // Callback and slot are emptied only if they still hold this module's own values, so a
    // replacement installed by other code survives.
    if (GetPlayerLoopCallbacks().screenshotCapture == PlayerLoopScreenshotCapture)
        GetPlayerLoopCallbacks().screenshotCapture = nullptr;
    if (state.implementation != nullptr)
    {
        if (GetCaptureScreenshot() == state.implementation)
            SetCaptureScreenshot(nullptr);
        // The object was built with placement new, so it needs an explicit destructor call and
        // then MemoryFree with the label it was allocated under.
        state.implementation->~CaptureScreenshotImplementation();
        MemoryFree(state.implementation, kMemScreenCapture);
        state.implementation = nullptr;
    }
    ClearPendingScreenshot(state);
    // A job already handed over is still finished; only the request not yet captured is dropped.
    WaitForScreenshotWriter();
}

namespace
{
// This module has no work to do in that phase.
void ScreenCaptureReservedCallback() {}
}  // namespace

void RegisterScreenCaptureModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(InitializeScreenCaptureModule);
    callbacks.reserved.Register(ScreenCaptureReservedCallback);
    callbacks.cleanup.Register(CleanupScreenCaptureModule);
}

void RegisterInternalCalls_ScreenCapture()
{
    // The function is passed as an untyped pointer, so the compiler can't check its parameters
    // against the script declaration; change both together.
    ScriptingAddInternalCall("DorodEngine.ScreenCapture::CaptureScreenshot",
                             reinterpret_cast<const void*>(&ScreenCapture_CUSTOM_CaptureScreenshot));
}
