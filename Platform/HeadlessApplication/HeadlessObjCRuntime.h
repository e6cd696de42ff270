// The stand-in's classes as a run time keeps them, for the methods the shell
// sets at run time: each class has a name, a superclass and its own instance
// methods by selector, an implementation with its type encoding. A method is
// found on the class or inherited from a superclass; adding one puts it on
// the class itself only. Main thread.
#pragma once

#include <map>
#include <string>

// An implementation of any signature; callers cast it back to the method's
// own function type (its first parameter is the receiver).
using HeadlessIMP = void (*)();

struct HeadlessObjCMethod
{
    HeadlessIMP imp = nullptr;
    std::string types;
};

class HeadlessObjCClass
{
public:
    HeadlessObjCClass(const char* name, const HeadlessObjCClass* superclass) : m_Name(name), m_Superclass(superclass) {}
    HeadlessObjCClass(const HeadlessObjCClass&) = delete;
    HeadlessObjCClass& operator=(const HeadlessObjCClass&) = delete;

    const std::string& name() const { return m_Name; }
    const HeadlessObjCClass* superclass() const { return m_Superclass; }
    // The class's own method for selector; null when it has none of its own.
    const HeadlessObjCMethod* ownMethod(const char* selector) const;

private:
    friend bool HeadlessClassAddMethod(HeadlessObjCClass*, const char*, HeadlessIMP, const char*);
    friend HeadlessIMP HeadlessClassReplaceMethod(HeadlessObjCClass*, const char*, HeadlessIMP, const char*);
    std::string m_Name;
    const HeadlessObjCClass* m_Superclass;
    std::map<std::string, HeadlessObjCMethod, std::less<>> m_Methods;
};

// class_getInstanceMethod: the method on the class or its nearest superclass
// that has one; null for none (or a null class or selector).
const HeadlessObjCMethod* HeadlessClassGetInstanceMethod(const HeadlessObjCClass* cls, const char* selector);
// class_addMethod: adds the method to the class itself; false (nothing
// changed) when the class already has its own.
bool HeadlessClassAddMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP imp, const char* types);
// class_replaceMethod: sets the class's own implementation, adding the method
// when it had none (then with types); the implementation replaced, or null.
HeadlessIMP HeadlessClassReplaceMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP imp, const char* types);
