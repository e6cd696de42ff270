/*
 * Routes the engine's requests for platform services to one replaceable services object, with a
 * built-in base instance standing in when none is installed. The free functions look that object
 * up on every call and mostly just forward, some of them first replacing null arguments or
 * shielding null outputs. The base class in turn answers keyboard and screen-recording calls
 * through separately installed function tables, so these work without a derived object. Two
 * optional size functions are asked before the object about displays. Installed objects and tables
 * are held by plain pointer and not owned here.
 */
#include "Classes/Dorod/DorodShellServices.h"

#include "Classes/Dorod/DorodGameControllers.h"

#include "Classes/Dorod/ScreenManager.h"

#include <cctype>
#include <cstring>

namespace
{
DorodShellServices g_NoServices;
DorodShellServices* g_Services = nullptr;

void ScreenSize(int32_t& width, int32_t& height)
{
    // Without a screen manager both sizes come out as 0, so callers have to cope with an empty
    // screen.
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}
} // namespace

// One display, the screen manager's: its system and rendering sizes are the
// screen's.
void DorodShellServices::GetDisplaySystemSize(void* display, int32_t& width, int32_t& height)
{
    (void)display;
    ScreenSize(width, height);
}

void DorodShellServices::GetRenderingBufferSize(void* display, int32_t& width, int32_t& height)
{
    (void)display;
    ScreenSize(width, height);
}

void SetDorodShellServices(DorodShellServices* services)
{
    g_Services = services;
}

DorodShellServices& GetDorodShellServices()
{
    // Fetch this anew for each use; a stored reference would go on naming the old object after
    // another is installed.
    return g_Services != nullptr ? *g_Services : g_NoServices;
}

bool DorodIsURLText(const char* text)
{
    // What URLWithString: takes: one or more characters, each a letter,
    // digit, one of URLs' marks or reserved characters, or a '%' followed
    // by two hexadecimal digits (as RFC 2396 writes them; '#' once).
    if (text == nullptr || *text == '\0')
        return false;
    // '%' and '#' are absent because the branches below deal with them first. A second '#'
    // therefore reaches the table lookup and is refused, as in "a#b#c".
    static const char kAllowed[] = "-_.!~*'()" ";/?:@&=+$," "[]";
    bool fragment = false;
    for (const char* c = text; *c != '\0'; ++c)
    {
        // Unsigned, so that bytes of 0x80 and above compare as large values and not as negative
        // ones.
        const unsigned char u = static_cast<unsigned char>(*c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            continue;
        if (u == '%')
        {
            // The left-to-right test keeps the reads inside the string: for "%" the terminator at
            // c[1] already fails, so c[2] is not read; for "%4" the terminator at c[2] fails.
            if (!std::isxdigit(static_cast<unsigned char>(c[1])) || !std::isxdigit(static_cast<unsigned char>(c[2])))
                return false;
            // Skips the two digits, and the loop's own step skips the '%': in "%20a" the next
            // character looked at is the 'a' at index 3.
            c += 2;
            continue;
        }
        if (u == '#' && !fragment)
        {
            fragment = true;
            continue;
        }
        // Text outside ASCII is refused, so it has to be percent-encoded before it gets here.
        // strchr would also match a terminator, but the loop ends before passing one.
        if (u >= 0x80 || std::strchr(kAllowed, u) == nullptr)
            return false;
    }
    return true;
}

void DorodOpenURL(const char* url)
{
    // A text that is no URL opens nothing.
    if (DorodIsURLText(url))
        GetDorodShellServices().OpenURL(url);
}

int32_t DorodGetSystemLanguage()
{
    return GetDorodShellServices().GetSystemLanguage();
}

int32_t DorodGetInternetReachability()
{
    return GetDorodShellServices().GetInternetReachability();
}

core::string DorodGetDeviceModel()
{
    return GetDorodShellServices().GetDeviceModel();
}

bool DorodGetSystemVersion(core::string& version)
{
    return GetDorodShellServices().GetSystemVersion(version);
}

int32_t DorodDeviceGeneration()
{
    return GetDorodShellServices().GetDeviceGeneration();
}

bool DorodIsColorGamutSupported(int32_t gamut)
{
    // Gamut 0 counts as supported without asking the services object; other values are its
    // decision.
    return gamut == 0 || GetDorodShellServices().IsColorGamutSupported(gamut);
}

namespace
{
DorodDisplaySizeAnswer g_DisplaySystemSizeAnswer = nullptr;
DorodDisplaySizeAnswer g_DisplayRenderingSizeAnswer = nullptr;
} // namespace

// The two answers are independent: a null one leaves its size to the services object while the
// other stays in force.
void SetDorodDisplaySizeAnswers(DorodDisplaySizeAnswer systemSize, DorodDisplaySizeAnswer renderingSize)
{
    g_DisplaySystemSizeAnswer = systemSize;
    g_DisplayRenderingSizeAnswer = renderingSize;
}

void DorodDisplaySystemSize(void* display, int32_t* width, int32_t* height)
{
    if (g_DisplaySystemSizeAnswer != nullptr)
    {
        // The caller's pointers are passed on as they came, so an installed answer has to handle a
        // null width or height itself.
        g_DisplaySystemSizeAnswer(display, width, height);
        return;
    }
    // The service fills references, so locals take the result and a caller may pass null for a
    // side it does not want.
    int32_t w = 0, h = 0;
    GetDorodShellServices().GetDisplaySystemSize(display, w, h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

void DorodGetRenderingBufferSize(void* display, int32_t* width, int32_t* height)
{
    if (g_DisplayRenderingSizeAnswer != nullptr)
    {
        // As with the system size, the installed answer replaces the service wholly and receives
        // the raw pointers.
        g_DisplayRenderingSizeAnswer(display, width, height);
        return;
    }
    int32_t w = 0, h = 0;
    GetDorodShellServices().GetRenderingBufferSize(display, w, h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

int32_t DorodGetRelativeMousePosition(int32_t x, int32_t y, int32_t* outX, int32_t* outY)
{
    (void)x;
    (void)y;
    // Position and result are 0 whatever the input, in keeping with DorodIsMousePresent's answer
    // of false.
    if (outX != nullptr)
        *outX = 0;
    if (outY != nullptr)
        *outY = 0;
    return 0;
}

bool DorodIsMousePresent()
{
    return false;
}

void DorodGetJoystickNames(dynamic_array<core::string>& names)
{
    // Asks the game-controller code directly, not the services object.
    DorodGetControllerNames(names);
}

void DestroyLocalNotification(void* holder)
{
    // A null holder ends here, so the service is not called for it.
    if (holder != nullptr)
        GetDorodShellServices().DestroyLocalNotification(holder);
}

void DestroyRemoteNotification(void* holder)
{
    if (holder != nullptr)
        GetDorodShellServices().DestroyRemoteNotification(holder);
}

bool DorodReplayKitAPIAvailable()
{
    return GetDorodShellServices().ReplayKitAPIAvailable();
}

bool DorodReplayKitPreviewAvailable()
{
    return GetDorodShellServices().ReplayKitPreviewAvailable();
}

bool DorodReplayKitIsRecording()
{
    return GetDorodShellServices().ReplayKitIsRecording();
}

bool DorodReplayKitStartRecording(bool microphone, bool camera)
{
    return GetDorodShellServices().ReplayKitStartRecording(microphone, camera);
}

bool DorodReplayKitStopRecording()
{
    return GetDorodShellServices().ReplayKitStopRecording();
}

bool DorodReplayKitShowPreview()
{
    return GetDorodShellServices().ReplayKitShowPreview();
}

bool DorodReplayKitDiscardPreview()
{
    return GetDorodShellServices().ReplayKitDiscardPreview();
}

namespace
{
const DorodKeyboardFunctions* g_DorodKeyboardFunctions = nullptr;
const DorodReplayKitFunctions* g_DorodReplayKitFunctions = nullptr;
} // namespace

void SetDorodReplayKitFunctions(const DorodReplayKitFunctions* functions)
{
    // The table is not copied: it must stay alive while installed. Null makes every recording
    // method of the base class answer false.
    g_DorodReplayKitFunctions = functions;
}

bool DorodShellServices::ReplayKitAPIAvailable()
{
    // Only the table pointer is tested, not its entries, so an installed table must fill in every
    // function. The same holds for the other recording methods.
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->apiAvailable();
}

bool DorodShellServices::ReplayKitPreviewAvailable()
{
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->previewAvailable();
}

bool DorodShellServices::ReplayKitIsRecording()
{
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->isRecording();
}

bool DorodShellServices::ReplayKitStartRecording(bool microphone, bool camera)
{
    // False also covers the case of no table, so the caller cannot tell a refused start from
    // missing support by this result alone.
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->startRecording(microphone, camera);
}

bool DorodShellServices::ReplayKitStopRecording()
{
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->stopRecording();
}

bool DorodShellServices::ReplayKitShowPreview()
{
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->showPreview();
}

bool DorodShellServices::ReplayKitDiscardPreview()
{
    return g_DorodReplayKitFunctions != nullptr && g_DorodReplayKitFunctions->discardPreview();
}

void SetDorodKeyboardFunctions(const DorodKeyboardFunctions* functions)
{
    // Kept by pointer like the recording table, with the same demands: it must outlive its
    // installation and have every entry set.
    g_DorodKeyboardFunctions = functions;
}

void DorodShellServices::KeyboardShowWithParams(const DorodKeyboardShowParams& params)
{
    // Without a table the request is dropped silently; KeyboardIsActive then stays false.
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->open(params);
}

core::string DorodShellServices::KeyboardGetText()
{
    return g_DorodKeyboardFunctions != nullptr ? g_DorodKeyboardFunctions->getText() : core::string();
}

void DorodShellServices::KeyboardSetText(const char* text)
{
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->setText(text);
}

void DorodShellServices::KeyboardSetInputHidden(bool hidden)
{
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->setInputHidden(hidden);
}

bool DorodShellServices::KeyboardIsActive()
{
    return g_DorodKeyboardFunctions != nullptr && g_DorodKeyboardFunctions->isActive();
}

bool DorodShellServices::KeyboardIsDone()
{
    // With no table the keyboard is neither active, done nor cancelled, so done alone does not
    // tell that no keyboard is there.
    return g_DorodKeyboardFunctions != nullptr && g_DorodKeyboardFunctions->isDone();
}

bool DorodShellServices::KeyboardWasCanceled()
{
    return g_DorodKeyboardFunctions != nullptr && g_DorodKeyboardFunctions->wasCanceled();
}

bool DorodShellServices::KeyboardCanGetSelection()
{
    return g_DorodKeyboardFunctions != nullptr && g_DorodKeyboardFunctions->canGetSelection();
}

void DorodShellServices::KeyboardShow()
{
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->show();
}

void DorodShellServices::KeyboardHide()
{
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->hide();
}

void DorodShellServices::KeyboardGetSelection(int32_t& start, int32_t& length)
{
    // Zeroed first, so the caller gets an empty selection at 0 when no table is installed.
    start = 0;
    length = 0;
    if (g_DorodKeyboardFunctions != nullptr)
        g_DorodKeyboardFunctions->getSelection(start, length);
}

void DorodTouchScreenKeyboardOpen(DorodKeyboardHolder& holder, const char* text, int32_t keyboardType,
                                  bool autocorrection, bool multiline, bool secure, bool alert,
                                  const char* placeholder)
{
    // The holder records the options only; the initial text travels in the parameters and is not
    // kept here.
    holder.keyboardType = keyboardType;
    holder.autocorrection = autocorrection;
    holder.multiline = multiline;
    holder.secure = secure;
    holder.alert = alert;
    holder.placeholder = placeholder != nullptr ? placeholder : "";

    DorodKeyboardShowParams params;
    params.keyboardType = keyboardType;
    params.autocorrection = autocorrection;
    params.multiline = multiline;
    params.secure = secure;
    params.alert = alert;
    params.text = text != nullptr ? text : "";
    // Read back from the holder, where null has already become an empty string, so this has to
    // follow the holder's assignment.
    params.placeholder = holder.placeholder;
    GetDorodShellServices().KeyboardShowWithParams(params);
}

core::string DorodKeyboardGetText()
{
    return GetDorodShellServices().KeyboardGetText();
}

void DorodKeyboardSetText(const char* text)
{
    // Null is turned into empty text, so a service's override need not expect null from this path.
    GetDorodShellServices().KeyboardSetText(text != nullptr ? text : "");
}

void DorodKeyboardSetInputHidden(bool hidden)
{
    GetDorodShellServices().KeyboardSetInputHidden(hidden);
}

bool DorodKeyboardIsActive()
{
    return GetDorodShellServices().KeyboardIsActive();
}

bool DorodKeyboardIsDone()
{
    return GetDorodShellServices().KeyboardIsDone();
}

bool DorodKeyboardWasCanceled()
{
    return GetDorodShellServices().KeyboardWasCanceled();
}

bool DorodKeyboardCanGetSelection()
{
    return GetDorodShellServices().KeyboardCanGetSelection();
}

void DorodKeyboardShow()
{
    GetDorodShellServices().KeyboardShow();
}

void DorodKeyboardHide()
{
    GetDorodShellServices().KeyboardHide();
}

void DorodKeyboardGetSelection(int32_t* start, int32_t* length)
{
    // Start values for a service that leaves its outputs untouched; either pointer may be null.
    int32_t s = 0, l = 0;
    GetDorodShellServices().KeyboardGetSelection(s, l);
    if (start != nullptr)
        *start = s;
    if (length != nullptr)
        *length = l;
}

core::string PlayerPrefsMangleKey(const char* key)
{
    // Null gives an empty key. Replacement is one character for one, so the length stays the same,
    // and "a@b" and "a_b" end up naming one entry.
    core::string mangled(key != nullptr ? key : "");
    for (char& c : mangled)
    {
        if (c == '@')
            c = '_';
    }
    return mangled;
}

int32_t PlayerPrefsGetInt(const char* key, int32_t defaultValue)
{
    if (key == nullptr)
        return defaultValue;
    int32_t value = 0;
    // Most keys hold no "@" and are their own user-defaults key.
    const bool found = std::strchr(key, '@') == nullptr
                           ? GetDorodShellServices().GetUserDefaultInt(key, value)
                           : GetDorodShellServices().GetUserDefaultInt(PlayerPrefsMangleKey(key).c_str(), value);
    // The service's answer decides, not the number: a stored 0 is returned as 0, and whatever a
    // failed lookup left in value is ignored.
    return found ? value : defaultValue;
}

bool PlayerPrefsSetString(const char* key, const char* value)
{
    // The result is true on every path; with a null key or value nothing is stored.
    if (key == nullptr || value == nullptr)
        return true;
    GetDorodShellServices().SetUserDefaultString(PlayerPrefsMangleKey(key).c_str(), value);
    return true;
}

core::string PlayerPrefsGetString(const char* key, const char* defaultValue)
{
    core::string value;
    // Mangled just as in PlayerPrefsSetString, or a value written under "a@b" would not be found
    // again. An empty string reported as found is returned in place of the default.
    if (key != nullptr && GetDorodShellServices().GetUserDefaultString(PlayerPrefsMangleKey(key).c_str(), value))
        return value;
    return core::string(defaultValue != nullptr ? defaultValue : "");
}

void PlayerPrefsSync()
{
    // PlayerPrefsSetString does not do this itself, so synchronizing is a separate step for the
    // caller.
    GetDorodShellServices().SynchronizeUserDefaults();
}
