// The shell's platform services that the scripting bindings reach: device and
// application facts, URL opening, screen recording, game controllers and the
// on-screen keyboard. The shell installs its own services object at start-up
// (the headless application's stand-in in the Linux player); until then, and
// after it is removed, every function answers as a device without the
// service: no language match, no network, no controllers, no recording, and
// an inactive keyboard with empty text.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

// What the keyboard is opened with: its type and four option flags, the text
// it starts with and the placeholder shown while it is empty.
struct DorodKeyboardShowParams
{
    int32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    core::string text;
    core::string placeholder;
};

// The services object. Each default body is the answer of a shell without the
// service. Main thread unless said.
class DorodShellServices
{
public:
    virtual ~DorodShellServices() {}

    // Asks the platform to open url.
    virtual void OpenURL(const char* url) { (void)url; }
    // The system-language value of the preferred language; 42 when none.
    virtual int32_t GetSystemLanguage() { return 42; }
    // 0 not reachable, 1 through the carrier's network, 2 through a local network.
    virtual int32_t GetInternetReachability() { return 0; }
    // The hardware model, "" when unknown.
    virtual core::string GetDeviceModel() { return core::string(); }
    // The operating-system version; false when the platform gives none.
    virtual bool GetSystemVersion(core::string& version)
    {
        (void)version;
        return false;
    }
    // The device generation value of the hardware model; 0 when unknown.
    virtual int32_t GetDeviceGeneration() { return 0; }
    // The device's name, its system's name and the vendor identifier; false
    // when the platform gives none.
    virtual bool GetDeviceName(core::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool GetSystemName(core::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool GetVendorIdentifier(core::string& identifier)
    {
        (void)identifier;
        return false;
    }
    // The advertising identifier and whether tracking is enabled; false when
    // the advertising service is absent.
    virtual bool GetAdvertisingIdentifier(core::string& identifier, bool& trackingEnabled)
    {
        (void)identifier;
        (void)trackingEnabled;
        return false;
    }
    // The physical memory in MB and the processor count; 0 when the platform
    // does not say (the system's own counts are asked then).
    virtual int64_t GetPhysicalMemoryMB() { return 0; }
    virtual int32_t GetProcessorCount() { return 0; }
    // Whether the main screen shows the wide P3 gamut.
    virtual bool IsWideGamutScreen() { return false; }
    // Whether the display can render colour gamut gamut; gamut 0 (sRGB)
    // always.
    virtual bool IsColorGamutSupported(int32_t gamut) { return gamut == 0; }
    // The display's system size and its rendering size, in pixels; 0 by 0
    // without a display.
    virtual void GetDisplaySystemSize(void* display, int32_t& width, int32_t& height);
    virtual void GetRenderingBufferSize(void* display, int32_t& width, int32_t& height);
    // Releases the platform notification a managed local or remote
    // notification holds (the holder is the shell's own) and frees its holder.
    virtual void DestroyLocalNotification(void* holder) { (void)holder; }
    virtual void DestroyRemoteNotification(void* holder) { (void)holder; }
    // The integer stored in the user defaults under key; false when there is
    // none or the stored value is not an integer number.
    virtual bool GetUserDefaultInt(const char* key, int32_t& value)
    {
        (void)key;
        (void)value;
        return false;
    }
    // The text stored under key; false when there is none.
    virtual bool GetUserDefaultString(const char* key, core::string& value)
    {
        (void)key;
        (void)value;
        return false;
    }
    // Stores text under key (in memory until synchronised); false when the
    // defaults cannot hold it.
    virtual bool SetUserDefaultString(const char* key, const char* value)
    {
        (void)key;
        (void)value;
        return false;
    }
    // Writes the user defaults to their storage; false when that failed.
    virtual bool SynchronizeUserDefaults() { return true; }

    // Screen recording. By default each goes to the recorder the shell
    // installed (SetDorodReplayKitFunctions); without one: not available,
    // not recording, and every command fails.
    virtual bool ReplayKitAPIAvailable();
    virtual bool ReplayKitPreviewAvailable();
    virtual bool ReplayKitIsRecording();
    virtual bool ReplayKitStartRecording(bool microphone, bool camera);
    virtual bool ReplayKitStopRecording();
    virtual bool ReplayKitShowPreview();
    virtual bool ReplayKitDiscardPreview();

    // The on-screen keyboard: one for the application, shown with parameters,
    // then queried and commanded. By default each goes to the keyboard the
    // shell installed (SetDorodKeyboardFunctions); without one, an inactive
    // keyboard with empty text.
    virtual void KeyboardShowWithParams(const DorodKeyboardShowParams& params);
    virtual core::string KeyboardGetText();
    virtual void KeyboardSetText(const char* text);
    virtual void KeyboardSetInputHidden(bool hidden);
    virtual bool KeyboardIsActive();
    virtual bool KeyboardIsDone();
    virtual bool KeyboardWasCanceled();
    virtual bool KeyboardCanGetSelection();
    virtual void KeyboardShow();
    virtual void KeyboardHide();
    // The selection as start and length; 0 and 0 without a keyboard.
    virtual void KeyboardGetSelection(int32_t& start, int32_t& length);
};

// The shell's on-screen keyboard (Classes/UI/KeyboardDelegate.h), which the
// services' keyboard answers go to. open takes the parameters and raises the
// show request that the next frame delivers. Every entry is filled.
struct DorodKeyboardFunctions
{
    void (*open)(const DorodKeyboardShowParams& params);
    core::string (*getText)();
    void (*setText)(const char* text);
    void (*setInputHidden)(bool hidden);
    bool (*isActive)();
    bool (*isDone)();
    bool (*wasCanceled)();
    bool (*canGetSelection)();
    void (*show)();
    void (*hide)();
    void (*getSelection)(int32_t& start, int32_t& length);
};
// Installs the keyboard (null: none; not owned). Main thread.
void SetDorodKeyboardFunctions(const DorodKeyboardFunctions* functions);

// The shell's screen recorder (Classes/UI/DorodReplayKit.h), which the
// services' recording answers go to. Every entry is filled.
struct DorodReplayKitFunctions
{
    bool (*apiAvailable)();
    bool (*previewAvailable)();
    bool (*isRecording)();
    bool (*startRecording)(bool microphone, bool camera);
    bool (*stopRecording)();
    bool (*showPreview)();
    bool (*discardPreview)();
};
// Installs the recorder (null: none; not owned). Main thread.
void SetDorodReplayKitFunctions(const DorodReplayKitFunctions* functions);

// Installs services (null: none; the slot does not own them). Main thread, at
// start-up and shutdown.
void SetDorodShellServices(DorodShellServices* services);
// The installed services, or the answers of a shell without them.
DorodShellServices& GetDorodShellServices();

// The keyboard holder the keyboard binding keeps per managed keyboard: the
// parameters it was opened with (label Mono, freed with the managed keyboard).
struct DorodKeyboardHolder
{
    int32_t keyboardType;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
    core::string placeholder;
};

// The shell's functions under the names the bindings call them by; each goes
// to the installed services.
// Opens url when it is a URL's text (DorodIsURLText); anything else opens
// nothing, quietly.
void DorodOpenURL(const char* url);
// Whether text parses as a URL: not empty, and only the characters a URL
// may hold, a '%' always with two hexadecimal digits.
bool DorodIsURLText(const char* text);
// The user-defaults key of a preference key: every "@" replaced by "_" (so
// "a@b" and "a_b" name the same preference). Null gives the empty key.
core::string PlayerPrefsMangleKey(const char* key);
// The user default under the mangled key when it is an integer number within
// 32 bits, else defaultValue. A null key gives defaultValue.
int32_t PlayerPrefsGetInt(const char* key, int32_t defaultValue);
// Stores value under the mangled key; true (the store keeps it until the
// next synchronisation). A null key or value stores nothing.
bool PlayerPrefsSetString(const char* key, const char* value);
// The text under the mangled key, else a copy of defaultValue (null: "").
core::string PlayerPrefsGetString(const char* key, const char* defaultValue);
// Writes the user defaults out: when the player pauses and at clean-up.
void PlayerPrefsSync();
int32_t DorodGetSystemLanguage();
int32_t DorodGetInternetReachability();
core::string DorodGetDeviceModel();
bool DorodGetSystemVersion(core::string& version);
int32_t DorodDeviceGeneration();
bool DorodIsColorGamutSupported(int32_t gamut);
void DorodDisplaySystemSize(void* display, int32_t* width, int32_t* height);
void DorodGetRenderingBufferSize(void* display, int32_t* width, int32_t* height);
// The display manager's answers to the two size questions above (outputs
// untouched for a display it does not know); null: the services' own.
typedef void (*DorodDisplaySizeAnswer)(const void* display, int32_t* width, int32_t* height);
void SetDorodDisplaySizeAnswers(DorodDisplaySizeAnswer systemSize, DorodDisplaySizeAnswer renderingSize);
// Writes 0 and 0 and answers 0: there is no pointer on this platform.
int32_t DorodGetRelativeMousePosition(int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// Always false: the device has no mouse.
bool DorodIsMousePresent();
// The game controllers' names (DorodGameControllers.h).
void DorodGetJoystickNames(dynamic_array<core::string>& names);
void DestroyLocalNotification(void* holder);
void DestroyRemoteNotification(void* holder);
bool DorodReplayKitAPIAvailable();
bool DorodReplayKitPreviewAvailable();
bool DorodReplayKitIsRecording();
bool DorodReplayKitStartRecording(bool microphone, bool camera);
bool DorodReplayKitStopRecording();
bool DorodReplayKitShowPreview();
bool DorodReplayKitDiscardPreview();
// Fills holder with the type, options and placeholder, then shows the
// keyboard with them and text.
void DorodTouchScreenKeyboardOpen(DorodKeyboardHolder& holder, const char* text, int32_t keyboardType,
                                  bool autocorrection, bool multiline, bool secure, bool alert,
                                  const char* placeholder);
core::string DorodKeyboardGetText();
void DorodKeyboardSetText(const char* text);
void DorodKeyboardSetInputHidden(bool hidden);
bool DorodKeyboardIsActive();
bool DorodKeyboardIsDone();
bool DorodKeyboardWasCanceled();
bool DorodKeyboardCanGetSelection();
void DorodKeyboardShow();
void DorodKeyboardHide();
void DorodKeyboardGetSelection(int32_t* start, int32_t* length);
