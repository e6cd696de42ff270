// DistanceJoint2D (ClassID 232): keeps the two anchors m_Distance apart, as a
// rigid rod, or only at most that far as a rope (m_MaxDistanceOnly). The
// distance can be configured from the anchors when first created. Main
// thread.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

class DistanceJoint2D final : public AnchoredJoint2D
{
    DOROD_DECLARE_OBJECT(DistanceJoint2D, AnchoredJoint2D)
    DOROD_DECLARE_SERIALIZE(DistanceJoint2D)
public:
    static constexpr float kMinDistance = 0.005f;
    static constexpr float kMaxDistance = 1000000.0f;

    DistanceJoint2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CreateJoint() override;

    void SetDistance(float distance);

    bool m_AutoConfigureDistance;
    float m_Distance;
    bool m_MaxDistanceOnly;
};
