/*
 * Runs and draws the start-up splash as a state machine: not started, showing logos, fading out,
 * finished. The state lives in the file-wide s_Splash, where selecting a logo fills in the picture
 * and phase duration that the drawing code reads. UpdateSplashScreen moves it on by comparing the
 * clock with the current phase, and both drawing and asking whether the splash is finished call
 * it, so no separate tick is needed. The settings, the screen size and the engine logo come
 * through replaceable sources, while the Compute functions work from their arguments alone. The
 * state is not synchronised, so callers have to stay on one thread.
 */
#include "Runtime/Graphics/SplashScreen.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>

namespace
{
SplashScreen* g_SplashScreen = nullptr;

// The least time a logo phase lasts, whatever shorter duration its entry gives.
constexpr double kMinimumLogoSeconds = 2.0;
// DrawSplashScreen turns this half second into 0 to 1 by multiplying with a literal 2, so the two
// have to change together.
constexpr double kFadeOutSeconds = 0.5;
// Applies at both ends of a logo's time. A phase of the minimum two seconds is thus fully opaque
// for 2 - 2 x 0.8 = 0.4 seconds.
constexpr float kLogoFadeSeconds = 0.8f;
constexpr int kSplashHideFlags = 61;

// All times are seconds on the clock that Now reads. The initial values matter beyond start-up, as
// ResetSplashScreen goes back to them by assigning a new struct.
struct SplashGlobals
{
    int state = kSplashNotStarted;
    // splashStart and totalDuration span the whole run of logos and drive the background zoom and
    // the engine logo band. phaseStart and phaseDuration cover just the current logo or the fade.
    double splashStart = 0.0;
    double phaseStart = 0.0;
    double phaseDuration = 0.0;
    double totalDuration = 0.0;
    bool paused = false;
    // Has a meaning only while paused is set.
    double pauseTime = 0.0;
    // Both zooms are rates: drawing multiplies them by 0.05 and by seconds, and zero means no
    // movement.
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;

    Sprite* engineLogo = nullptr;
    float engineLogoAspect = 1.0f;
    // Set when the engine logo accompanies the listed logos as a band of its own, not when it is
    // itself the current logo; currentIsEngineLogo marks that case.
    bool showEngineLogo = false;

    int logoIndex = 0;
    // Null means that nothing is drawn for the current logo, though its phase still takes its
    // time.
    const Texture* logoTexture = nullptr;
    Rectf logoUVs{0.0f, 0.0f, 1.0f, 1.0f};
    float logoAspect = 1.0f;
    ColorRGBAf logoColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool currentIsEngineLogo = false;

    // Kept as an ID and not as a pointer, so a material destroyed elsewhere fails to resolve and
    // is made again.
    InstanceID guiMaterial = kInstanceIDNone;
};
SplashGlobals s_Splash;

// While one of these three is null, the default applies: the player settings, no engine logo, and
// the screen manager's size.
const SplashScreenSettings* s_SettingsSource = nullptr;
SplashEngineLogoLoader s_LogoLoader = nullptr;
SplashScreenSizeSource s_SizeSource = nullptr;

const SplashScreenSettings* GetSettings()
{
    if (s_SettingsSource != nullptr)
        return s_SettingsSource;
    // Read straight from the manager table: the settings' library sits above
    // this one.
    const auto* settings = static_cast<const PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
    // Null when there is no settings manager, so callers have to check.
    return settings != nullptr ? &settings->GetSplashScreenSettings() : nullptr;
}

double Now()
{
    return GetTimeSinceStartup();
}

void GetScreenSize(float& width, float& height)
{
    if (s_SizeSource != nullptr)
    {
        s_SizeSource(width, height);
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

ColorRGBAf LogoStyleColor(const SplashScreenSettings& settings)
{
    return settings.m_SplashScreenLogoStyle == 1 ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)
                                                 : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

float SpriteAspect(const Sprite& sprite)
{
    const Rectf& rect = sprite.GetRect();
    // A rect without height counts as square, which avoids a division by zero.
    return rect.height > 0.0f ? rect.width / rect.height : 1.0f;
}

// The sprite's texture and its texture rect in UV space; false without a
// texture of any size.
bool SpriteTextureAndUVs(const Sprite& sprite, const Texture*& texture, Rectf& uvs)
{
    Texture2D* source = sprite.GetRenderData().GetTexture();
    // The pointer is written before the size check, so a false result can leave it set while uvs
    // is untouched. Callers therefore clear it or ignore it on failure.
    texture = source;
    if (source == nullptr || source->GetDataWidth() <= 0 || source->GetDataHeight() <= 0)
        return false;
    const Rectf& rect = sprite.GetRenderData().textureRect;
    const float w = float(source->GetDataWidth());
    const float h = float(source->GetDataHeight());
    // A rect at x = 32 that is 64 wide in a texture of width 256 becomes x = 0.125 and width =
    // 0.25.
    uvs = Rectf(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
    return true;
}

// Makes the engine logo the current one, tinted for the logo style. A null entry stands for a logo
// that isn't in the list and gets the minimum time. The caller sets phaseStart.
void SelectEngineSplashLogo(const SplashScreenLogo* entry)
{
    const SplashScreenSettings* settings = GetSettings();
    s_Splash.phaseDuration = std::max(entry != nullptr ? double(entry->duration) : 0.0, kMinimumLogoSeconds);
    s_Splash.currentIsEngineLogo = true;
    s_Splash.logoAspect = s_Splash.engineLogoAspect;
    s_Splash.logoTexture = nullptr;
    if (s_Splash.engineLogo != nullptr && !SpriteTextureAndUVs(*s_Splash.engineLogo, s_Splash.logoTexture,
                                                              s_Splash.logoUVs))
        s_Splash.logoTexture = nullptr;
    s_Splash.logoColor = settings != nullptr ? LogoStyleColor(*settings) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// False means only that the index is outside the list, which UpdateSplashScreen takes as the
// signal to fade out. An entry whose sprite is missing still returns true and keeps its time slot,
// with nothing to draw.
bool SelectSplashLogo(int index)
{
    const SplashScreenSettings* settings = GetSettings();
    if (settings == nullptr || index < 0 || size_t(index) >= settings->m_SplashScreenLogos.size())
    {
        s_Splash.logoTexture = nullptr;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[size_t(index)];
    Object* object = ResolveInstanceID(entry.logo.GetInstanceID());
    Sprite* sprite = object != nullptr && object->Is<Sprite>() ? static_cast<Sprite*>(object) : nullptr;
    // The null test is needed because engineLogo may be null too, and an empty entry would then
    // count as the engine logo.
    if (sprite != nullptr && sprite == s_Splash.engineLogo)
    {
        SelectEngineSplashLogo(&entry);
        return true;
    }
    s_Splash.currentIsEngineLogo = false;
    if (sprite != nullptr && SpriteTextureAndUVs(*sprite, s_Splash.logoTexture, s_Splash.logoUVs))
    {
        s_Splash.logoAspect = SpriteAspect(*sprite);
        // Plain white leaves the sprite's own colours as they are; only the engine logo takes the
        // style's colour.
        s_Splash.logoColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else
        s_Splash.logoTexture = nullptr;
    s_Splash.phaseDuration = std::max(double(entry.duration), kMinimumLogoSeconds);
    return true;
}

Material* GetGUITextureMaterial()
{
    Object* object = ResolveInstanceID(s_Splash.guiMaterial);
    if (object != nullptr && object->Is<Material>())
        return static_cast<Material*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-GUITexture") : nullptr;
    Material* material = Material::CreateMaterial(shader, kSplashHideFlags);
    s_Splash.guiMaterial = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

void DrawSplashQuad(GfxDevice& device, const Rectf& rect, const Texture& texture, const ColorRGBAf& color,
                    const Rectf& uvs)
{
    Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    // Looked up once, at the first draw, and kept for later quads.
    static FastPropertyName s_MainTex;
    if (!s_MainTex.IsValid())
        s_MainTex.Init("_MainTex");
    ShaderTextureSource source;
    texture.FillShaderTextureSource(source);
    material->SetTexture(s_MainTex.index, texture.GetInstanceID(), &source);
    material->SetPass(0, GetGlobalShaderState());
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    // The corners run lower left, upper left, upper right, lower right, with y pointing up as the
    // projection in DrawSplashScreen sets it. Each row is a position followed by its texture
    // coordinate.
    const float corners[4][4] = {
        {rect.x, rect.y, uvs.x, uvs.y},
        {rect.x, rect.y + rect.height, uvs.x, uvs.y + uvs.height},
        {rect.x + rect.width, rect.y + rect.height, uvs.x + uvs.width, uvs.y + uvs.height},
        {rect.x + rect.width, rect.y, uvs.x + uvs.width, uvs.y},
    };
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(corner[2], corner[3], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawSplashLogo(GfxDevice& device, const Rectf& rect, const Texture* texture, const Rectf& uvs, bool zoom,
                    bool anchor, const ColorRGBAf& color, float aspect, float scale, double now, double start,
                    double end)
{
    if (texture == nullptr)
        return;
    // The placement carries the fade as well, so outside its start and end a logo comes back with
    // zero alpha and is skipped.
    const SplashLogoPlacement placement =
        ComputeSplashLogoPlacement(rect, zoom, s_Splash.logoZoom, anchor, aspect, scale, now, start, end);
    if (placement.alpha <= 0.0f)
        return;
    ColorRGBAf tinted = color;
    tinted.a = color.a * placement.alpha;
    DrawSplashQuad(device, placement.rect, *texture, tinted, uvs);
}

// The background texture for the screen: the portrait one on a screen
// narrower than high when it resolves, else the landscape one.
Texture2D* ChooseBackground(const SplashScreenSettings& settings, float width, float height, bool& portrait)
{
    auto resolve = [](InstanceID id) -> Texture2D* {
        Object* object = ResolveInstanceID(id);
        return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
    };
    portrait = false;
    // A square screen counts as landscape. The flag is set only when the portrait picture really
    // resolves, because the caller picks the matching aspect and texture rect by it.
    if (width < height)
        if (Texture2D* texture = resolve(settings.m_SplashScreenBackgroundPortrait.GetInstanceID()))
        {
            portrait = true;
            return texture;
        }
    return resolve(settings.m_SplashScreenBackgroundLandscape.GetInstanceID());
}

Rectf ShrinkAboutCentre(const Rectf& rect, float widthFraction, float heightFraction)
{
    // Halving the width of the unit rect gives x = 0.25 and width = 0.5, so equal parts go from
    // both sides.
    const float w = rect.width * widthFraction;
    const float h = rect.height * heightFraction;
    return Rectf(rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h);
}
} // namespace

SplashScreen* GetSplashScreenPtr()
{
    return g_SplashScreen;
}

void SetSplashScreen(SplashScreen* splash)
{
    // Stores the pointer only; its lifetime stays with the caller.
    g_SplashScreen = splash;
}

bool EngineSplashScreen::IsShowing()
{
    // Asking can also move the splash on to its next phase, because IsSplashScreenFinished updates
    // it.
    return !IsSplashScreenFinished();
}

void EngineSplashScreen::Draw()
{
    // Once the fade has begun the target is no longer cleared, so what was rendered before shows
    // through the fading background. The state is read before DrawSplashScreen updates it, so the
    // frame that enters the fade is still cleared.
    DrawSplashScreen(s_Splash.state < kSplashFadingOut);
}

EngineSplashScreen& GetEngineSplashScreen()
{
    static EngineSplashScreen s_Engine;
    return s_Engine;
}

void SetSplashScreenSettingsSource(const SplashScreenSettings* settings)
{
    s_SettingsSource = settings;
}

void SetSplashEngineLogoLoader(SplashEngineLogoLoader loader)
{
    s_LogoLoader = loader;
}

void SetSplashScreenSizeSource(SplashScreenSizeSource source)
{
    s_SizeSource = source;
}

void BeginSplashScreen()
{
    const SplashScreenSettings* settings = GetSettings();
    s_Splash.state = kSplashShowingLogos;
    s_Splash.splashStart = s_Splash.phaseStart = Now();
    s_Splash.paused = false;
    // Setting 2 takes the zooms from the settings, 1 uses the fixed pair below, and other values
    // stand still. Missing settings count as 0, so the branch for 2 may use the pointer unchecked.
    const int animation = settings != nullptr ? settings->m_SplashScreenAnimation : 0;
    if (animation == 2)
    {
        s_Splash.backgroundZoom = settings->m_SplashScreenBackgroundAnimationZoom;
        s_Splash.logoZoom = settings->m_SplashScreenLogoAnimationZoom;
    }
    else if (animation == 1)
    {
        s_Splash.backgroundZoom = 0.2f;
        s_Splash.logoZoom = 0.6f;
    }
    else
        s_Splash.backgroundZoom = s_Splash.logoZoom = 0.0f;
    s_Splash.engineLogo = s_LogoLoader != nullptr ? s_LogoLoader() : nullptr;
    if (s_Splash.engineLogo == nullptr || settings == nullptr)
        return;
    s_Splash.engineLogoAspect = SpriteAspect(*s_Splash.engineLogo);
    double total = 0.0;
    bool listHasEngineLogo = false;
    for (const SplashScreenLogo& logo : settings->m_SplashScreenLogos)
    {
        // Applies the same minimum as the phases do, so the total matches them: durations of 1 and
        // 3 seconds add up to 2 + 3 = 5.
        total += std::max(double(logo.duration), kMinimumLogoSeconds);
        if (logo.logo.GetInstanceID() == s_Splash.engineLogo->GetInstanceID())
            listHasEngineLogo = true;
    }
    s_Splash.totalDuration = std::max(total, kMinimumLogoSeconds);
    // If the list already holds the engine logo it gets a phase of its own there, and showing the
    // band too would draw it twice.
    s_Splash.showEngineLogo = settings->m_ShowDorodSplashLogo && !listHasEngineLogo;
    s_Splash.logoIndex = 0;
    SelectSplashLogo(0);
    // With an empty list the engine logo becomes the only phase, lasting the minimum time.
    // Clearing the flag sends drawing to the single-logo layout.
    if (settings->m_SplashScreenLogos.empty() && s_Splash.showEngineLogo)
    {
        s_Splash.showEngineLogo = false;
        SelectEngineSplashLogo(nullptr);
    }
}

void UpdateSplashScreen()
{
    if (s_Splash.paused || s_Splash.state == kSplashFinished)
        return;
    // The first update only starts the clock; the earliest change of phase comes with a later
    // call.
    if (s_Splash.state == kSplashNotStarted)
    {
        BeginSplashScreen();
        return;
    }
    const double now = Now();
    // At most one phase ends per call, so a long stall can't skip over several logos at once.
    if (now - s_Splash.phaseStart < s_Splash.phaseDuration)
        return;
    if (s_Splash.state == kSplashShowingLogos)
    {
        ++s_Splash.logoIndex;
        if (!SelectSplashLogo(s_Splash.logoIndex))
        {
            s_Splash.state = kSplashFadingOut;
            s_Splash.phaseDuration = kFadeOutSeconds;
        }
    }
    else if (s_Splash.state == kSplashFadingOut)
        s_Splash.state = kSplashFinished;
    // The next phase counts from now and not from the planned end. If a two-second logo is checked
    // only after 2.3 seconds, the next one still gets its full time.
    s_Splash.phaseStart = now;
}

// Before the start it says whether a splash is wanted at all: without settings, or with the splash
// switched off, it counts as finished. After the start each call updates the state first.
bool IsSplashScreenFinished()
{
    if (s_Splash.state != kSplashNotStarted)
    {
        UpdateSplashScreen();
        return s_Splash.state == kSplashFinished;
    }
    const SplashScreenSettings* settings = GetSettings();
    return settings == nullptr || !settings->GetShowSplashScreen();
}

bool IsSplashScreenFadingOrDone()
{
    // Relies on the order of the state values, with fading out and finished coming after showing
    // logos.
    return s_Splash.state > kSplashShowingLogos;
}

// Cuts short whatever phase is running, and also brings a finished splash back to fade from the
// beginning.
void BeginSplashScreenFade()
{
    s_Splash.state = kSplashFadingOut;
    s_Splash.phaseDuration = kFadeOutSeconds;
    s_Splash.phaseStart = Now();
}

void PauseSplashScreen(bool pause)
{
    if (pause)
    {
        // A second pause must not move pauseTime, or the time already spent paused would count as
        // elapsed.
        if (s_Splash.paused)
            return;
        s_Splash.pauseTime = Now();
        s_Splash.paused = true;
        return;
    }
    if (!s_Splash.paused)
        return;
    // Shifting the start by the length of the pause keeps the elapsed time. A phase begun at 9,
    // paused at 10 and resumed at 13 now starts at 12, with one second still gone.
    s_Splash.phaseStart += Now() - s_Splash.pauseTime;
    s_Splash.paused = false;
}

void DrawSplashScreen(bool clear)
{
    UpdateSplashScreen();
    GfxDevice* devicePtr = GetGfxDevice();
    const SplashScreenSettings* settings = GetSettings();
    if (devicePtr == nullptr || settings == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    // With the device in an invalid state this frame is given up before any frame is begun, so
    // there is nothing to end or restore.
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    // Remembered so that EndFrame is called only when the frame was begun here, and a caller's
    // open frame stays open.
    const bool wasInsideFrame = device.IsInsideFrame();
    if (!wasInsideFrame)
        device.BeginFrame();
    if (clear)
        ClearRenderTarget(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, settings->m_SplashScreenBackgroundColor,
                          1.0f, 0, GetGlobalShaderState());
    float w = 0.0f;
    float h = 0.0f;
    GetScreenSize(w, h);
    GfxDeviceTransformState saved;
    // The matrices set below replace the caller's and have to be put back before returning.
    device.SaveTransformState(saved);
    Matrix4x4f projection;
    // One unit is one pixel, with the origin at the lower left of the screen.
    projection.SetOrtho(0.0f, w, 0.0f, h, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const double now = Now();
    // The update above may just have finished the splash, in which case only the clear remains.
    if (s_Splash.state != kSplashFinished)
    {
        bool portrait = false;
        Texture2D* background = ChooseBackground(*settings, w, h, portrait);
        // Without a picture the builtin white texture is stretched over the screen and this colour
        // tints it.
        ColorRGBAf color = ComputeSplashBackgroundColor(settings->m_SplashScreenBackgroundColor,
                                                        settings->m_SplashScreenLogoStyle,
                                                        settings->GetOverlayOpacity(), background != nullptr);
        // While the splash is paused the background stays opaque. UpdateSplashSceneActivation uses
        // this to cover the screen until the scene is in place.
        if (s_Splash.state == kSplashFadingOut && !s_Splash.paused)
        {
            // An ease-in, ease-out curve. After 0.125 seconds t is 0.25 and alpha is 1 - 0.15625 =
            // 0.84375; halfway through the fade it is exactly 0.5.
            const double t = std::clamp(2.0 * std::min(now - s_Splash.phaseStart, kFadeOutSeconds), 0.0, 1.0);
            color.a = float(1.0 - (3.0 * t * t - 2.0 * t * t * t));
        }
        if (background != nullptr)
        {
            const float aspect = portrait ? settings->GetBackgroundPortraitAspect()
                                          : settings->GetBackgroundLandscapeAspect();
            const Rectf& uvSetting =
                portrait ? settings->GetBackgroundPortraitUvs() : settings->GetBackgroundLandscapeUvs();
            Rectf uvs = ComputeSplashBackgroundUVs(uvSetting, aspect, w, h);
            const double k = double(s_Splash.backgroundZoom) * 0.05;
            const double total = s_Splash.totalDuration;
            // The visible part of the picture starts whole and shrinks, which looks like a slow
            // zoom in. With a zoom of 0.2 and a total of 5 seconds, k is 0.01 and the fraction
            // falls from 1 to 1 / 1.05, about 0.95. With no zoom it stays at 1.
            const float v = float((k * (total - (now - s_Splash.splashStart)) + 1.0) / (k * total + 1.0));
            uvs = ShrinkAboutCentre(uvs, v, v);
            DrawSplashQuad(device, Rectf(0.0f, 0.0f, w, h), *background, color, uvs);
        }
        else if (Texture2D* white = GetBuiltinWhiteTexture())
            DrawSplashQuad(device, Rectf(0.0f, 0.0f, w, h), *white, color, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    }
    if (s_Splash.state == kSplashShowingLogos)
    {
        // The logo area lies midway between the centred square and the full screen. At 1920 x
        // 1080, m is 1080, so the area starts at x = 210 and is 1500 wide, leaving 210 on the
        // right; its height is the whole 1080.
        const float m = std::min(w, h);
        const float x = (w - m) / 4.0f;
        const float y = (h - m) / 4.0f;
        const float areaW = (w + m) / 2.0f;
        const float areaH = (h + m) / 2.0f;
        const double phaseEnd = s_Splash.phaseStart + s_Splash.phaseDuration;
        if (s_Splash.showEngineLogo)
        {
            // The listed logo takes the upper half and is anchored to the middle of the screen,
            // which keeps it clear of the engine logo below.
            DrawSplashLogo(device, Rectf(x, h / 2.0f, areaW, h / 2.0f), s_Splash.logoTexture, s_Splash.logoUVs, true,
                           true, s_Splash.logoColor, s_Splash.logoAspect, 0.8f, now, s_Splash.phaseStart, phaseEnd);
            // The band is timed over the whole splash, so it fades in once and stays while the
            // logos above it change. At 1920 x 1080 it spans y = 183.6 to 410.4, under the middle
            // at 540.
            const Texture* engineTexture = nullptr;
            Rectf engineUVs(0.0f, 0.0f, 1.0f, 1.0f);
            if (s_Splash.engineLogo != nullptr &&
                SpriteTextureAndUVs(*s_Splash.engineLogo, engineTexture, engineUVs))
                DrawSplashLogo(device,
                               Rectf(x, y + 0.15f * areaH + areaH / 8.0f - 0.105f * m, areaW, 0.21f * m),
                               engineTexture, engineUVs, false, false, LogoStyleColor(*settings),
                               s_Splash.engineLogoAspect, 1.0f, now, s_Splash.splashStart,
                               s_Splash.splashStart + s_Splash.totalDuration);
        }
        else if (s_Splash.currentIsEngineLogo)
            DrawSplashLogo(device, Rectf(x, y + areaH / 2.0f - 0.105f * m, areaW, 0.21f * m), s_Splash.logoTexture,
                           s_Splash.logoUVs, true, false, s_Splash.logoColor, s_Splash.logoAspect, 1.0f, now,
                           s_Splash.phaseStart, phaseEnd);
        else
            DrawSplashLogo(device, Rectf(x, y, areaW, areaH), s_Splash.logoTexture, s_Splash.logoUVs, true, false,
                           s_Splash.logoColor, s_Splash.logoAspect, 0.8f, now, s_Splash.phaseStart, phaseEnd);
    }
    device.RestoreTransformState(saved);
    if (!wasInsideFrame)
        device.EndFrame();
}

void DrawSplashScreenStep(GfxDevice& device)
{
    const bool sRGBWrite = device.GetSRGBWrite();
    // The splash is drawn without sRGB conversion on write, and the caller's setting is put back
    // afterwards.
    device.SetSRGBWrite(false);
    if (!IsSplashScreenFinished())
        DrawSplashScreen(s_Splash.state < kSplashFadingOut);
    device.SetSRGBWrite(sRGBWrite);
}

// The material has to go first, because its ID is lost once the struct is replaced. The
// replaceable sources and the registered splash object lie outside the struct and survive.
void ResetSplashScreen()
{
    if (Object* material = ResolveInstanceID(s_Splash.guiMaterial))
        DestroySingleObject(material);
    s_Splash = SplashGlobals();
}

SplashScreenStatus GetSplashScreenStatus()
{
    // Filled by position, so the order has to follow the fields of SplashScreenStatus.
    return {s_Splash.state,          s_Splash.splashStart, s_Splash.phaseStart,     s_Splash.phaseDuration,
            s_Splash.totalDuration,  s_Splash.paused,      s_Splash.showEngineLogo, s_Splash.logoIndex,
            s_Splash.backgroundZoom, s_Splash.logoZoom,    s_Splash.logoTexture,    s_Splash.logoUVs,
            s_Splash.logoAspect,     s_Splash.logoColor};
}

ColorRGBAf ComputeSplashBackgroundColor(const ColorRGBAf& color, int logoStyle, float overlayOpacity,
                                        bool hasBackgroundTexture)
{
    // A picture is drawn in its own colours, without the overlay.
    if (hasBackgroundTexture)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf result = color;
    if (overlayOpacity <= 0.0f)
        return result;
    if (logoStyle == 1)
    {
        // For white logos the background is darkened until its brightest channel is 0.5 at full
        // overlay: white has o = 1 and k = 0.5 and becomes mid grey. Colours already that dark
        // stay unchanged, and o is above 0.5 wherever it divides.
        const float o = std::max(color.r, std::max(color.g, color.b));
        if (o > 0.5f)
        {
            const float k = (1.0f - 0.5f / o) * overlayOpacity;
            result = ColorRGBAf(color.r * (1.0f - k), color.g * (1.0f - k), color.b * (1.0f - k),
                                k + color.a * (1.0f - k));
        }
    }
    else if (logoStyle == 0)
    {
        // The mirror case for black logos lifts the darkest channel to 0.5. With o = 0.2, k is 1 -
        // 0.5 / 0.8 = 0.375, and 0.375 + 0.2 x 0.625 = 0.5.
        const float o = std::min(color.r, std::min(color.g, color.b));
        if (o < 0.5f)
        {
            const float k = (1.0f - 0.5f / (1.0f - o)) * overlayOpacity;
            result = ColorRGBAf(k + color.r * (1.0f - k), k + color.g * (1.0f - k), k + color.b * (1.0f - k),
                                k + color.a * (1.0f - k));
        }
    }
    return result;
}

Rectf ComputeSplashBackgroundUVs(const Rectf& uvs, float aspect, float width, float height)
{
    float widthFraction = 1.0f;
    float heightFraction = 1.0f;
    // The width the picture would have at full screen height. With aspect 2 and a height of 1000
    // that is 2000: a screen 3000 wide crops the height to two thirds, one 1000 wide crops the
    // width to half. The picture fills the screen undistorted, and a screen of zero size leaves
    // both fractions at 1.
    const float sh = aspect * height;
    if (width > sh)
        heightFraction = width > 0.0f ? sh / width : 1.0f;
    else if (sh > 0.0f)
        widthFraction = 1.0f - (sh - width) / sh;
    return ShrinkAboutCentre(uvs, widthFraction, heightFraction);
}

SplashLogoPlacement ComputeSplashLogoPlacement(const Rectf& rect, bool zoom, float logoZoom, bool anchor,
                                               float aspect, float scale, double now, double start, double end)
{
    SplashLogoPlacement placement{rect, 0.0f};
    // The nearer end of the interval decides. In a two-second phase alpha is 0.5 after 0.4 seconds
    // and again 0.4 seconds before the end; outside the interval it is clamped to 0.
    placement.alpha = float(std::clamp(std::min(end - now, now - start) / double(kLogoFadeSeconds), 0.0, 1.0));
    float factor = scale;
    if (zoom)
        factor = float(double(scale) / ((end - now) * double(logoZoom) * 0.05 + 1.0));
    const float boxW = factor * rect.width;
    const float boxH = factor * rect.height;
    float logoW = boxW;
    float logoH = aspect > 0.0f ? boxW / aspect : boxH;
    // Fits the logo into the box without distortion. In a box of 1200 x 864 an aspect of 2 fills
    // the width at 1200 x 600, while an aspect of 1 would be too high and becomes 864 x 864. An
    // aspect of zero ends with no width.
    if (boxH * aspect < boxW)
    {
        logoW = boxH * aspect;
        logoH = boxH;
    }
    // An anchored box keeps its lower edge on the rect's and grows upwards as it zooms; otherwise
    // it grows about the centre. The logo is centred inside the box either way.
    const float boxY = anchor ? rect.y : rect.y + (rect.height - boxH) * 0.5f;
    placement.rect = Rectf(rect.x + (rect.width - logoW) * 0.5f, boxY + (boxH - logoH) * 0.5f, logoW, logoH);
    return placement;
}

bool SplashScreenAllowsInput()
{
    return IsSplashScreenFinished();
}

// Meant to be called repeatedly until it returns true. It holds the scene back while logos are
// showing, then lets it activate behind an opaque splash.
bool UpdateSplashSceneActivation(AsyncOperation& operation)
{
    if (!IsSplashScreenFadingOrDone())
        return false;
    if (!operation.IsDone() && !operation.GetAllowSceneActivation())
    {
        // The fade is restarted and paused at once, so its half second doesn't run out while the
        // scene activates.
        operation.SetAllowSceneActivation(true);
        BeginSplashScreenFade();
        PauseSplashScreen(true);
        return false;
    }
    if (!operation.IsDone())
        return false;
    // Resuming shifts the phase start by the time spent waiting, so the fade plays in full over
    // the new scene. If nothing was paused, this does nothing.
    PauseSplashScreen(false);
    return true;
}
