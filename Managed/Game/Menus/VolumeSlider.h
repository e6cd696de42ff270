// SpaceShooter.VolumeSlider: a settings slider bound to one of GameAudio's
// two stored volumes (volumeKind 0: Volume1, 1: Volume2; others bind
// nothing) with its percentage label ("53%"). Set-up takes the slider on
// its object and scales percent to the slider's range (100 / maximum when
// the maximum is above 0); once the game's data is ready it shows the
// stored volume. A change of the slider updates the label and applies the
// percent to the bus; the click and the save request are further events of
// the slider.
//
// The percent is the slider value times the scale, truncated after adding
// 1e-4, so that a stored 53 shown at maximum 1 (0.53 in a float) reads 53
// again; and showing the stored volume does not store it back through the
// slider's change event.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(VolumeSlider, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, volumeKind),
    FIELD(Public, float, percentScale, 1.0f),
    FIELD(Public, DorodEngine::UI::Text_o*, label),
    FIELD(Public | NonSerialized, DorodEngine::UI::Slider_o*, slider),
    FIELD(Private | NonSerialized, bool, showing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, ShowStoredVolume, ()),
    METHOD(Public, int32_t, GetPercent, ()),
    METHOD(Public, void, UpdateLabel, ()),
    METHOD(Public, void, OnValueChanged, ()),
    METHOD(Public, void, ApplyVolume, ()),
    METHOD(Public, void, PlayClick, ()),
    METHOD(Public, void, SaveSettings, ()));
} // namespace SpaceShooter
