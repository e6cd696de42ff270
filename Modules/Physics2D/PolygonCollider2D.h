// PolygonCollider2D (ClassID 60, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class PolygonCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(PolygonCollider2D, Collider2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PolygonCollider2D(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();

    // Polygon outlines are not built yet: the collider has no fixtures.
    bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) override;
};
