/*
 * Reads and writes a joint's connected body through engine calls, keeping no copy on the managed
 * side, so each read asks the engine again.
 */
#include "Managed/DorodEngine/Physics2DModule/Joint2D.h"

namespace DorodEngine
{
Rigidbody2D_o* Joint2D_o::get_connectedBody()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Rigidbody2D_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Joint2D::get_connectedBody()")(this));
}

void Joint2D_o::set_connectedBody(Rigidbody2D_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Joint2D::set_connectedBody(DorodEngine.Rigidbody2D)")(this, value);
}
} // namespace DorodEngine
