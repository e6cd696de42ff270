/*
 * Holds one static type record and a one-entry attribute array pointing at it, so comparing
 * addresses identifies the mark.
 */
#include "Runtime/BaseClasses/ClassAttributes.h"

namespace
{
TypeRecord s_UntraversedClassAttributeType;
const TypeAttribute s_UntraversedClassAttributes[] = {{&s_UntraversedClassAttributeType, nullptr}};
}

const TypeRecord* GetUntraversedClassAttributeType()
{
    return &s_UntraversedClassAttributeType;
}

const TypeAttribute* GetUntraversedClassAttributes()
{
    return s_UntraversedClassAttributes;
}
