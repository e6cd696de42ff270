// AnchoredJoint2D (ClassID 229, abstract): a joint with an anchor on each
// body. The connected anchor can be configured from the own anchor when the
// joint is first created: it is then the same world point in the connected
// body's frame (a world position without a connected body). Main thread.
#pragma once

#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Solver/rb2Math.h"

class AnchoredJoint2D : public Joint2D
{
    DOROD_DECLARE_OBJECT(AnchoredJoint2D, Joint2D)
    DOROD_DECLARE_SERIALIZE(AnchoredJoint2D)
public:
    AnchoredJoint2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    // Store the point; a live joint is re-created.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

    // The anchors in their bodies' frames, scaled by the Transforms' lossy
    // scales; configures m_ConnectedAnchor when asked and not done yet.
    void GetLocalAnchors(rb2Vec2& anchorA, rb2Vec2& anchorB);
    // The world distance between the two anchors.
    float GetAnchorDistance(const rb2Vec2& anchorA, const rb2Vec2& anchorB) const;

    bool m_AutoConfigureConnectedAnchor;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};
