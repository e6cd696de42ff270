// Custom attributes with data, as reflection reads them.
//
// A class's attribute list (ClassInfo::attributes) names attribute classes
// only; an attribute that carries data (constructor arguments, named
// properties) is made by the class's attribute generator, which compiled code
// registers from the class's hook: the generator constructs the attribute
// objects afresh on each call, as the runtime does for every reflection query.
//
//     vo::Vo2ZozArray* Spawner_Attributes()
//     {
//         vo::Vo2ZozArray* a = vo::ArrayNew(vo::corlib::Attribute(), 1);
//         ... construct the attribute into element 0 ...
//         return a;
//     }
//     void Spawner_Hook(vo::ClassInfo* k) { vo::SetClassAttributeGenerator(k, &Spawner_Attributes); }
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

namespace vo
{
// Builds the attribute objects declared on one class (an array of
// System.Attribute or a derived class; null for none).
typedef Vo2ZozArray* (*ClassAttributeGenerator)();

// Installs (or, with null, removes) the generator of klass.
void SetClassAttributeGenerator(ClassInfo* klass, ClassAttributeGenerator generator);

// The attributes declared on klass itself that are instances of
// attributeClass (a derived class counts), generated ones first, then the
// data-less ones of ClassInfo::attributes (allocated without a constructor).
// An array of attributeClass, empty when there are none; with inherit, the
// attributes of the base classes follow, the nearest base first.
Vo2ZozArray* ClassGetCustomAttributes(ClassInfo* klass, ClassInfo* attributeClass, bool inherit);

// The same for the attributes of one method (an OnGUI method's display
// mask, say): a generator for the method, then the data-less attributes of
// MethodInfo::attributes. Installed from the declaring class's hook.
void SetMethodAttributeGenerator(const MethodInfo* method, ClassAttributeGenerator generator);
Vo2ZozArray* MethodGetCustomAttributes(const MethodInfo* method, ClassInfo* attributeClass);

// Whether klass (and, with inherit, a base class) declares an attribute of
// attributeClass.
bool ClassIsDefined(ClassInfo* klass, ClassInfo* attributeClass, bool inherit);
} // namespace vo
