#include "Managed/Game/Units/ChargeGaugeSet.h"

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
namespace
{
SpecialGaugeHandler_o* SpecialGaugeSetHandler(SpecialGaugeSet_o* set, const char* name)
{
    return SpecialGaugeHandler_o::New(set, vo::ClassGetMethod(SpecialGaugeSet_o::vo_Class(), name, 1));
}

void RaiseGaugeNotice(SpecialGaugeHandler_o* handler, SpecialGauge_o* gauge)
{
    if (handler != nullptr)
        handler->Invoke(gauge);
}
} // namespace

void SpecialGaugeSet_o::Constructor(int32_t gaugeCount)
{
    count = gaugeCount;
    if (count <= 0)
        return;
    gauges = vo::Array<SpecialGauge_o*>::New(count);
    SpecialGaugeHandler_o* onActive = SpecialGaugeSetHandler(this, "OnGaugeActiveChanged");
    SpecialGaugeHandler_o* onValue = SpecialGaugeSetHandler(this, "OnGaugeValueChanged");
    for (int32_t i = 0; i < count; ++i)
    {
        SpecialGauge_o* gauge = vo::New<SpecialGauge_o>();
        gauge->AddListeners(onActive, onValue);
        gauges->Data()[i] = gauge;
    }
}

int32_t SpecialGaugeSet_o::get_Count()
{
    return count;
}

void SpecialGaugeSet_o::set_Count(int32_t value)
{
    count = value;
}

int32_t SpecialGaugeSet_o::get_Offset()
{
    return offset;
}

void SpecialGaugeSet_o::set_Offset(int32_t value)
{
    offset = value;
}

SpecialGauge_o* SpecialGaugeSet_o::GetGauge(int32_t index)
{
    // The count is a plain property: never index past the array made.
    if (gauges == nullptr || index < 0 || count <= 0 || index >= count)
        return nullptr;
    const int32_t length = static_cast<int32_t>(gauges->maxLength);
    const int64_t ring = (static_cast<int64_t>(index) + offset) % count;
    const int64_t slot = ring < 0 ? ring + count : ring;
    return slot < length ? gauges->Data()[slot] : nullptr;
}

bool SpecialGaugeSet_o::get_IsFrontActive()
{
    SpecialGauge_o* front = GetGauge(0);
    return front != nullptr && front->active;
}

void SpecialGaugeSet_o::UpdateAll()
{
    for (int32_t i = 0; i < count; ++i)
    {
        SpecialGauge_o* gauge = GetGauge(i);
        if (gauge != nullptr)
            gauge->Update();
    }
}

void SpecialGaugeSet_o::Add(int32_t amount)
{
    if (amount <= 0 || count <= 0)
        return;
    for (int32_t i = 0; i < count && amount > 0; ++i)
    {
        SpecialGauge_o* gauge = GetGauge(i);
        if (gauge != nullptr)
            amount = gauge->Add(amount);
    }
}

void SpecialGaugeSet_o::Activate()
{
    SpecialGauge_o* front = GetGauge(0);
    if (front == nullptr || front->active)
        return;
    front->active = true;
    front->time = SpecialGauge_o::get_Duration();
    front->RaiseActiveChanged();
}

void SpecialGaugeSet_o::TryTrigger()
{
    SpecialGauge_o* front = GetGauge(0);
    if (front == nullptr || front->active || front->charge < SpecialGauge_o::get_MaxCharge())
        return;
    front->charge = 0;
    front->time = SpecialGauge_o::get_Duration();
    front->active = true;
    front->RaiseActiveChanged();
}

void SpecialGaugeSet_o::Rotate()
{
    offset = count != 0 ? (offset + 1) % count : offset + 1;
    RaiseGaugeNotice(frontChanged, GetGauge(0));
}

void SpecialGaugeSet_o::OnGaugeActiveChanged(SpecialGauge_o* gauge)
{
    if (gauge == nullptr || gauge != GetGauge(0))
        return;
    RaiseGaugeNotice(frontActiveChanged, gauge);
    if (!gauge->active)
        Rotate();
}

void SpecialGaugeSet_o::OnGaugeValueChanged(SpecialGauge_o* gauge)
{
    if (gauge == nullptr || gauge != GetGauge(0))
        return;
    RaiseGaugeNotice(frontValueChanged, gauge);
}
} // namespace SpaceShooter
