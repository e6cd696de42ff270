/*
 * Keeps the menu choices and tells listeners of changes. The setters store first and raise their
 * event afterwards, so a handler that reads the model back sees the new value.
 */
#include "Managed/Game/Core/SelectionModel.h"

namespace SpaceShooter
{
void SelectionModel_o::Constructor()
{
    // Reset loops over this array, so it has to exist first.
    choices = vo::Array<int32_t>::New(2);
    Reset();
}

int32_t SelectionModel_o::get_ChoiceCount()
{
    return static_cast<int32_t>(choices->maxLength);
}

void SelectionModel_o::Reset()
{
    playerCount = 1;
    for (int32_t i = 0; i < get_ChoiceCount(); ++i)
        choices->At(i) = -1;
    stage = -1;
    option = 0;
}

void SelectionModel_o::SetPlayerCount(int32_t n)
{
    // A count may equal the length, unlike an index: with two choices, 2 is a valid count but not
    // a valid index.
    if (n < 0 || n > get_ChoiceCount())
        return;
    playerCount = n;
    if (playerCountChanged != nullptr)
        playerCountChanged->Invoke(n);
}

int32_t SelectionModel_o::get_PlayerCount()
{
    return playerCount;
}

void SelectionModel_o::SetChoice(int32_t index, int32_t value)
{
    if (index < 0 || index >= get_ChoiceCount())
        return;
    choices->At(index) = value;
    if (choiceChanged != nullptr)
        choiceChanged->Invoke(index, value);
}

int32_t SelectionModel_o::GetChoice(int32_t index)
{
    // A bad index reads the same as an unset choice.
    if (index < 0 || index >= get_ChoiceCount())
        return -1;
    return choices->At(index);
}

void SelectionModel_o::SetStage(int32_t value)
{
    stage = value;
    if (stageChanged != nullptr)
        stageChanged->Invoke(value);
}

int32_t SelectionModel_o::get_Stage()
{
    return stage;
}

void SelectionModel_o::SetOption(int32_t value)
{
    option = value;
    if (optionChanged != nullptr)
        optionChanged->Invoke(value);
}

int32_t SelectionModel_o::get_Value()
{
    return option;
}
} // namespace SpaceShooter
