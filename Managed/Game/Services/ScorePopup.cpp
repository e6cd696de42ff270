#include "Managed/Game/Services/ScorePopup.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
// One sprite pixel in world units: the digits stand 10 pixels apart.
constexpr float kPixelSize = 0.01f;
constexpr int32_t kDigitSpacing = 10;
} // namespace

void ScorePopup_o::Constructor()
{
    digits = DigitList::New();
}

void ScorePopup_o::Awake()
{
    root = get_transform();
}

void ScorePopup_o::OnEnable()
{
    startTime = Time_o::get_time();
}

void ScorePopup_o::ReturnDigits()
{
    if (digits->Count() == 0)
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    for (int32_t i = 0; i < digits->Count(); ++i)
        vo::NullCheck(pool)->Despawn(digits->At(i));
    digits->Clear();
}

void ScorePopup_o::SetNumber(int32_t value)
{
    int32_t n = 1;
    for (int32_t rest = value / 10; rest > 0; rest /= 10)
        ++n;
    ReturnDigits();
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    int32_t x = (n / 2) * kDigitSpacing;
    for (;;)
    {
        const int32_t d = value % 10;
        GameObject_o* prefab = vo::NullCheck(digitPrefabs)->At(static_cast<uintptr_t>(static_cast<intptr_t>(d)));
        GameObject_o* digit = pool->Spawn(prefab);
        Transform_o* t = vo::NullCheck(digit)->get_transform();
        t->SetParent(root, false);
        // The pool parks a digit keeping its world size, which bakes this
        // popup's scale into it: the digit takes its prefab's own scale back,
        // or each reuse would draw it bigger by that scale.
        t->set_localScale(vo::NullCheck(prefab)->get_transform()->localScale());
        t->set_localPosition(Vector3_v{kPixelSize * static_cast<float>(x), 0.0f, 0.0f});
        digits->Add(digit);
        x -= kDigitSpacing;
        if (value <= 9)
            break;
        value /= 10;
    }
}

void ScorePopup_o::Update()
{
    if (lifetime <= Time_o::get_time() - startTime)
    {
        ReturnDigits();
        vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(get_gameObject());
    }
}
} // namespace SpaceShooter
