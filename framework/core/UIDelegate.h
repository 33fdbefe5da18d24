#pragma once
// Delegates and event sources: a delegate binds an object to one of its
// member functions taking one untyped argument and answering true or false;
// an event source is an ordered list of delegates fired in turn.
#include <cstring>

#include "framework/core/UIPtrArray.h"

namespace Wui {

class CDelegateBase {
public:
    CDelegateBase(void* object, void* function) : m_object(object), m_function(function) {}
    CDelegateBase(const CDelegateBase& other) = default;
    virtual ~CDelegateBase() = default;

    virtual CDelegateBase* Copy() const = 0;
    // Identifies the function for equality of delegates.
    virtual void* GetFunction() const { return m_function; }
    virtual bool Invoke(void* argument) = 0;

    bool Equals(const CDelegateBase& other) const {
        return m_object == other.m_object && GetFunction() == other.GetFunction();
    }

private:
    void* m_object;
    void* m_function;
};

template <class Object, class Owner>
class CDelegate : public CDelegateBase {
public:
    using Function = bool (Owner::*)(void*);

    CDelegate(Object* object, Function function)
        : CDelegateBase(object, AddressOf(function)), m_target(object), m_member(function) {}

    CDelegateBase* Copy() const override { return new CDelegate(*this); }

    bool Invoke(void* argument) override { return (m_target->*m_member)(argument); }

private:
    // The first word of a member-function pointer is the function's address
    // (or its virtual slot), which tells two member functions apart.
    static void* AddressOf(Function function) {
        void* address = nullptr;
        std::memcpy(&address, &function, sizeof(address));
        return address;
    }

    Object* m_target;
    Function m_member;
};

class CUIEventSource {
public:
    CUIEventSource() = default;
    ~CUIEventSource();
    CUIEventSource(const CUIEventSource&) = delete;
    CUIEventSource& operator=(const CUIEventSource&) = delete;

    // Keeps a copy of the delegate unless an equal one is registered already.
    void Add(const CDelegateBase& delegate);
    // Calls each delegate in order; stops at the first that answers false.
    bool Fire(void* argument);
    bool IsNotEmpty() const { return !m_delegates.IsEmpty(); }

private:
    CUIPtrArray m_delegates;
};

}  // namespace Wui
