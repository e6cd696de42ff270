/*
 * Start caches the button's parts and the registry, then subscribes to the registry's stock event.
 * From there the stock flows one way, from the event through HandleStockChanged into Refresh. A
 * press goes the other way, from OnPointerDown to the registry, and does not touch the label
 * itself.
 */
#include "Managed/Game/Hud/StockButton.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kStockEmptyAlpha = 64;
constexpr int32_t kStockFullAlpha = 255;
} // namespace

void SpecialStockButton_o::Start()
{
    touchArea = DorodEngine::Component_GetComponentOf<DorodEngine::Collider2D_o>(this);
    button = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Selectable_o>(this);
    label = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::UI::Text_o>(this);
    registry = UnitRegistry_o::get_Current();
    // Leaving here means no handler was made, so OnDestroy has nothing to remove.
    if (!Object_o::op_Implicit(registry))
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // The event reports later changes only, so the current stock is drawn once by hand.
    Refresh(registry->bombs);
    // The delegate is kept in a field because OnDestroy needs it to take the same handler off
    // again.
    stockHandler = CountChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "HandleStockChanged", 1));
    registry->bombsChanged = CountChanged_o::Combine(registry->bombsChanged, stockHandler);
    // With one unit, index 0 is shown and index 1 is hidden, though already subscribed.
    get_gameObject()->SetActive(unitIndex < registry->get_Count());
}

void SpecialStockButton_o::OnDestroy()
{
    if (stockHandler != nullptr && Object_o::op_Implicit(registry))
        registry->bombsChanged = CountChanged_o::Remove(registry->bombsChanged, stockHandler);
    stockHandler = nullptr;
}

void SpecialStockButton_o::Refresh(int32_t n)
{
    if (Object_o::op_Implicit(label))
    {
        label->set_text(vo::Format("{0}", n));
        // Replaces only the alpha, so the label keeps its colour.
        label->set_color(GameUtil_o::WithAlphaByte(label->get_color(), n <= 0 ? kStockEmptyAlpha : kStockFullAlpha));
    }
    if (Object_o::op_Implicit(button))
        button->set_interactable(n > 0);
}

void SpecialStockButton_o::OnPointerDown(DorodEngine::UI::PointerEventData_o* eventData)
{
    if (!Object_o::op_Implicit(touchArea) || eventData == nullptr)
        return;
    DorodEngine::Camera_o* camera = eventData->get_pressEventCamera();
    if (!Object_o::op_Implicit(camera))
        return;
    const DorodEngine::Vector2_v press = eventData->get_pressPosition();
    const DorodEngine::Vector3_v w = camera->ScreenToWorldPoint(DorodEngine::Vector3_v{press.x, press.y, 0.0f});
    if (!touchArea->OverlapPoint(DorodEngine::Vector2_v{w.x, w.y}))
        return;
    UnitRegistry_o* units = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(units))
        units->UseBomb();
}

void SpecialStockButton_o::HandleStockChanged(int32_t n)
{
    Refresh(n);
}
} // namespace SpaceShooter
