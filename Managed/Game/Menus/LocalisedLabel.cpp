/*
 * Keeps a text component in step with the UI root's language and can reveal its text bit by bit.
 * ApplyText puts the complete string in fullText, and ShowPrefix writes the visible part of it to
 * the component. Update advances the reveal count and passes it to ShowPrefix, while a language
 * change reapplies font and text through Refresh. Awake has to find the component first, as the
 * font and text steps do nothing without it.
 */
#include "Managed/Game/Menus/LocalisedLabel.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
// Builds a new delegate at each call. Remove can still undo an earlier Combine because delegates
// are equal when target and method are equal.
DorodEngine::DorodAction_o* LabelLanguageListener(LocalisedLabel_o* label)
{
    return DorodEngine::DorodAction_o::New(label, vo::ClassGetMethod(LocalisedLabel_o::vo_Class(), "OnLanguageChanged", 0));
}

int32_t LabelLength(vo::Vo2ZozString* text)
{
    return text != nullptr ? text->length : 0;
}
} // namespace

void LocalisedLabel_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void LocalisedLabel_o::OnEnable()
{
    UiRoot_o* root = UiRoot_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(root))
        root->languageChanged = DorodEngine::DorodAction_o::Combine(root->languageChanged, LabelLanguageListener(this));
    ApplyFont();
    ApplyText();
    lastTypewriter = typewriter;
    // Counting the whole text as revealed, with the reveal stopped, keeps Update from hiding what
    // has just been shown.
    revealed = typewriter ? static_cast<float>(LabelLength(fullText)) : 0.0f;
    revealing = false;
}

void LocalisedLabel_o::OnDisable()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    UiRoot_o* root = UiRoot_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(root))
        root->languageChanged = DorodEngine::DorodAction_o::Remove(root->languageChanged, LabelLanguageListener(this));
}

void LocalisedLabel_o::Update()
{
    if (typewriter != lastTypewriter)
    {
        lastTypewriter = typewriter;
        revealed = 0.0f;
        revealing = typewriter;
        ShowPrefix(fullText, 0);
    }
    if (!typewriter || !revealing)
        return;
    const int32_t length = LabelLength(fullText);
    // The exact float comparison works because MoveTowards returns the target itself once it is
    // within one step. The flag therefore drops one frame after the full text appears.
    if (revealed == static_cast<float>(length))
    {
        revealing = false;
        return;
    }
    revealed = DorodEngine::Mathf_v::MoveTowards(revealed, static_cast<float>(length),
                                                DorodEngine::Time_o::get_deltaTime() * revealSpeed);
    ShowPrefix(fullText, static_cast<int32_t>(revealed));
}

void LocalisedLabel_o::Refresh()
{
    ApplyFont();
    ApplyText();
}

void LocalisedLabel_o::OnLanguageChanged()
{
    Refresh();
}

void LocalisedLabel_o::SetTextId(int32_t number)
{
    textId = number;
    ApplyText();
}

void LocalisedLabel_o::ApplyFont()
{
    UiRoot_o* root = UiRoot_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(label) || !DorodEngine::Object_o::op_Implicit(root) ||
        !DorodEngine::Object_o::op_Implicit(root->font))
        return;
    label->set_font(root->font);
    const int32_t size = FontSize();
    label->set_fontSize(size);
    label->set_resizeTextMinSize(size / 2);
    label->set_resizeTextMaxSize(size);
}

int32_t LocalisedLabel_o::FontSize()
{
    const int32_t base = sizePreset >= 1 && sizePreset <= 5 ? kLabelPresetSizes[sizePreset - 1] : customSize;
    UiRoot_o* root = UiRoot_o::get_Current();
    const float factor = DorodEngine::Object_o::op_Implicit(root) ? root->sizeFactor : 1.0f;
    // (int)(base * factor + 0.5f), saturating as the runtime converts.
    const float size = static_cast<float>(base) * factor + 0.5f;
    // Written as a negated comparison so that NaN lands here too, giving 0. Converting an
    // out-of-range float to int is undefined in C++, hence the explicit limits.
    if (!(size > -2147483648.0f))
        return size != size ? 0 : INT32_MIN;
    if (size >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(size);
}

void LocalisedLabel_o::ApplyText()
{
    if (!DorodEngine::Object_o::op_Implicit(label))
        return;
    if (textId <= 0)
        fullText = label->get_text();
    else
    {
        UiRoot_o* root = UiRoot_o::get_Current();
        fullText = DorodEngine::Object_o::op_Implicit(root) ? root->GetText(textId) : VO_LITERAL("");
        label->set_text(fullText);
    }
    // A text that changes during a reveal is shown only as far as the reveal has got.
    ShowPrefix(fullText, revealing ? static_cast<int32_t>(revealed) : LabelLength(fullText));
}

void LocalisedLabel_o::ShowPrefix(vo::Vo2ZozString* text, int32_t n)
{
    if (!DorodEngine::Object_o::op_Implicit(label))
        return;
    // A null text has length 0, so the shown count equals the length and the null is passed on
    // without its characters being read.
    const int32_t shown = std::clamp(n, 0, LabelLength(text));
    label->set_text(shown == LabelLength(text) ? text : vo::StringNewUTF16(text->chars, shown));
}

bool LocalisedLabel_o::get_IsRevealing()
{
    return revealing;
}
} // namespace SpaceShooter
