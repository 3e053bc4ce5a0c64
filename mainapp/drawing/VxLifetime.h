#pragma once
// What lets an object be called back later by something that does not own
// it (a drag that ends after a redraw, a queued recompute) without keeping
// it alive: the holder keeps a VxGuarded reference, which is empty once the
// object's lifetime has ended, so a call after that finds nothing to call.
// The object ends its lifetime first thing in its most derived destructor
// (endLifetime), before any of its parts go; the base's destructor ends it
// at the latest. GUI thread only, like the drags and timers that hold it.

#include <memory>

class VxLifetime {
public:
    VxLifetime() : m_alive(std::make_shared<char>()) {}
    // A copy is another object with a lifetime of its own.
    VxLifetime(const VxLifetime &) : VxLifetime() {}
    VxLifetime &operator=(const VxLifetime &) { return *this; }
    virtual ~VxLifetime() = default;

    std::weak_ptr<const void> lifetime() const { return m_alive; }

protected:
    void endLifetime() { m_alive.reset(); }

private:
    std::shared_ptr<char> m_alive;
};

// A reference that is null once its object's lifetime has ended.
template <typename T> class VxGuarded {
public:
    VxGuarded() = default;
    explicit VxGuarded(T *object) : m_object(object)
    {
        if (object)
            m_alive = object->lifetime();
    }
    T *get() const { return m_alive.expired() ? nullptr : m_object; }
    // Names the same object (alive or not).
    bool refersTo(const T *object) const { return m_object == object; }

private:
    T *m_object = nullptr;
    std::weak_ptr<const void> m_alive;
};
