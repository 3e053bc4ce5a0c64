#pragma once
// Reactive properties: the small subset of a reactive-extensions library that
// Velorix uses for every model and operator property.
//
// - BehaviorSubject<T> holds a current value; a subscriber gets it during its
//   subscribe call and then every later value. Publishing an equal value
//   notifies again (comparing is the business of the individual setters).
// - Subject<T> has no current value and replays nothing.
// - Delivery is synchronous on the publishing thread, in subscription order,
//   depth first: a publish inside a subscriber reaches all of its own
//   subscribers before the outer round goes on.
// - The value is stored before anyone is called and the lock is never held
//   while subscribers run, so a subscriber may read or set any property.
// - Each round walks a snapshot of the subscriber list: one added during the
//   round is not called, one removed during the round and not yet called is
//   skipped. The snapshot is local, so the subject may even die mid-round.
// - Subscription handles are copyable and share identity. Dropping or
//   overwriting a handle does NOT unsubscribe; unsubscribe() is idempotent,
//   thread-safe and harmless after the subject is gone.
// - An exception escaping a subscriber is caught per subscriber and reported
//   to the error hook, so one faulty subscriber never aborts a round.
// - Every stored or published value counts (Observable::publicationCount), so
//   that subscribers reached several times by one publication can tell it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rx {

// Called with a description whenever a subscriber throws. The default hook
// writes a warning to Qt's message log.
using ErrorHook = std::function<void(const std::string &what)>;
void setErrorHook(ErrorHook hook);
void reportSubscriberError(const std::string &what);

namespace detail {

class SubscriptionState {
public:
    virtual ~SubscriptionState() = default;
    virtual void unsubscribe() = 0;
    bool isSubscribed() const { return m_subscribed.load(std::memory_order_acquire); }
    // The subject is gone: its callbacks are dropped.
    void markGone() { m_subscribed.store(false, std::memory_order_release); }

protected:
    std::atomic<bool> m_subscribed{true};
};

template <typename T> class Core;

template <typename T> class Entry : public SubscriptionState {
public:
    Entry(std::function<void(const T &)> fn, std::weak_ptr<Core<T>> core)
        : m_fn(std::move(fn)), m_core(std::move(core)) {}

    void unsubscribe() override;

    void call(const T &value) const
    {
        if (!isSubscribed())
            return;
        try {
            m_fn(value);
        } catch (const std::exception &e) {
            reportSubscriberError(e.what());
        } catch (...) {
            reportSubscriberError("unknown exception");
        }
    }

private:
    std::function<void(const T &)> m_fn;
    std::weak_ptr<Core<T>> m_core;
};

// Shared state of one subject. The subscriber list is copy-on-write so that a
// publishing round takes its snapshot with one reference count increment.
template <typename T> class Core {
public:
    using List = std::vector<std::shared_ptr<Entry<T>>>;

    explicit Core(T initial) : m_value(std::move(initial)), m_list(std::make_shared<const List>()) {}

    T value() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

    void store(const T &value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = value;
        ++m_publications;
    }

    std::shared_ptr<const List> storeAndSnapshot(const T &value, bool keep)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (keep)
            m_value = value;
        ++m_publications;
        return m_list;
    }

    std::uint64_t publications() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_publications;
    }

    void add(const std::shared_ptr<Entry<T>> &entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto next = std::make_shared<List>(*m_list);
        next->push_back(entry);
        m_list = std::move(next);
    }

    void remove(const Entry<T> *entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto next = std::make_shared<List>();
        next->reserve(m_list->size());
        for (const auto &e : *m_list)
            if (e.get() != entry)
                next->push_back(e);
        m_list = std::move(next);
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &e : *m_list)
            e->markGone();
        m_list = std::make_shared<const List>();
    }

    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_list->size();
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
    std::uint64_t m_publications = 0;
    std::shared_ptr<const List> m_list;
};

} // namespace detail

// Handle of one subscription. Default-constructed handles are empty.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) : m_state(std::move(state)) {}

    void unsubscribe() const
    {
        if (m_state)
            m_state->unsubscribe();
    }
    bool isSubscribed() const { return m_state && m_state->isSubscribed(); }

private:
    std::shared_ptr<detail::SubscriptionState> m_state;
};

template <typename T> class Observable {
public:
    Observable() = default;
    Observable(std::weak_ptr<detail::Core<T>> core, bool replay) : m_core(std::move(core)), m_replay(replay) {}

    // A behaviour stream calls fn with the current value before returning,
    // then adds fn to the list (the current value is emitted first).
    Subscription subscribe(std::function<void(const T &)> fn) const
    {
        auto core = m_core.lock();
        if (!core)
            return Subscription();
        auto entry = std::make_shared<detail::Entry<T>>(std::move(fn), m_core);
        if (m_replay)
            entry->call(core->value());
        core->add(entry);
        return Subscription(entry);
    }

    // How many values the subject has stored or published so far (counted
    // before its subscribers run); 0 once the subject is gone.
    std::uint64_t publicationCount() const
    {
        const auto core = m_core.lock();
        return core ? core->publications() : 0;
    }

private:
    std::weak_ptr<detail::Core<T>> m_core;
    bool m_replay = false;
};

namespace detail {
template <typename T> class SubjectBase {
public:
    SubjectBase(const SubjectBase &) = delete;
    SubjectBase &operator=(const SubjectBase &) = delete;
    ~SubjectBase() { m_core->clear(); }

    std::size_t subscriberCount() const { return m_core->count(); }

protected:
    explicit SubjectBase(T initial) : m_core(std::make_shared<Core<T>>(std::move(initial))) {}

    void publish(const T &value, bool keep)
    {
        // Locals only after the snapshot: a subscriber may delete this subject.
        const auto snapshot = m_core->storeAndSnapshot(value, keep);
        for (const auto &entry : *snapshot)
            entry->call(value);
    }

    std::shared_ptr<Core<T>> m_core;
};
} // namespace detail

// A property: current value plus a stream of every value published.
template <typename T> class BehaviorSubject : public detail::SubjectBase<T> {
public:
    explicit BehaviorSubject(T initial = T()) : detail::SubjectBase<T>(std::move(initial)) {}

    T getValue() const { return this->m_core->value(); }
    void onNext(const T &value) { this->publish(value, true); }
    // Replace the value without telling anyone (settings loaded before any subscriber exists).
    void resetValue(const T &value) { this->m_core->store(value); }
    Observable<T> observable() const { return Observable<T>(this->m_core, true); }
};

// A stream without a current value.
template <typename T> class Subject : public detail::SubjectBase<T> {
public:
    Subject() : detail::SubjectBase<T>(T()) {}

    void onNext(const T &value) { this->publish(value, false); }
    Observable<T> observable() const { return Observable<T>(this->m_core, false); }
};

template <typename T> void detail::Entry<T>::unsubscribe()
{
    if (!m_subscribed.exchange(false, std::memory_order_acq_rel))
        return;
    if (auto core = m_core.lock())
        core->remove(this);
}

} // namespace rx
