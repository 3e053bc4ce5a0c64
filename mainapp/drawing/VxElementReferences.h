#pragma once
// The reference hash of an element: the elements it is connected with, each
// under its identifier. Most elements have one to four entries (a point and
// the shapes on it, a line and its ends), so it is one small array in one
// block, searched linearly; above kLinearLimit entries (long contours) the
// block also carries a hash from identifier to position. Implicitly shared
// like Qt's containers: a clone shares its source's block until either
// changes. Iteration order is the order of insertion, except that removing
// an entry moves the last entry into its place. The interface is the part
// of QHash the program uses.

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QUuid>
#include <iterator>

class VxGraphicsElement;

class VxElementReferences {
public:
    struct Entry {
        QUuid key;
        VxGraphicsElement *value;
    };

    template <typename E, typename V> class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = VxGraphicsElement *;
        using difference_type = std::ptrdiff_t;
        using pointer = V *;
        using reference = V &;

        Iterator() = default;
        explicit Iterator(E *entry) : m_entry(entry) {}
        // A mutable iterator converts to a constant one.
        template <typename E2, typename V2> Iterator(const Iterator<E2, V2> &other) : m_entry(other.entry()) {}

        const QUuid &key() const { return m_entry->key; }
        V &value() const { return m_entry->value; }
        V &operator*() const { return m_entry->value; }
        Iterator &operator++()
        {
            ++m_entry;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_entry++); }
        Iterator &operator--()
        {
            --m_entry;
            return *this;
        }
        Iterator operator--(int) { return Iterator(m_entry--); }
        template <typename E2, typename V2> bool operator==(const Iterator<E2, V2> &o) const { return m_entry == o.entry(); }
        template <typename E2, typename V2> bool operator!=(const Iterator<E2, V2> &o) const { return m_entry != o.entry(); }
        E *entry() const { return m_entry; }

    private:
        E *m_entry = nullptr;
    };
    using iterator = Iterator<Entry, VxGraphicsElement *>;
    using const_iterator = Iterator<const Entry, VxGraphicsElement *const>;

    // Above this many entries a lookup goes through a hash.
    static constexpr int kLinearLimit = 16;

    VxElementReferences() = default;
    VxElementReferences(const VxElementReferences &other);
    VxElementReferences(VxElementReferences &&other) noexcept : d(other.d) { other.d = nullptr; }
    VxElementReferences &operator=(const VxElementReferences &other);
    VxElementReferences &operator=(VxElementReferences &&other) noexcept;
    ~VxElementReferences();

    int size() const { return d ? d->size : 0; }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // Frees the block (an empty map holds none).
    void clear();
    void reserve(int size);

    bool contains(const QUuid &key) const { return indexOf(key) >= 0; }
    VxGraphicsElement *value(const QUuid &key, VxGraphicsElement *defaultValue = nullptr) const;
    // Overwrites an existing entry of key.
    void insert(const QUuid &key, VxGraphicsElement *value);
    // The number of entries removed: 1 or 0.
    int remove(const QUuid &key);

    iterator find(const QUuid &key);
    const_iterator find(const QUuid &key) const { return constFind(key); }
    const_iterator constFind(const QUuid &key) const;
    // Removes the entry and returns the iterator to the next one not yet visited.
    iterator erase(iterator it);

    QList<QUuid> keys() const;
    QList<VxGraphicsElement *> values() const;

    iterator begin();
    iterator end();
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator cbegin() const { return const_iterator(d ? entries(d) : nullptr); }
    const_iterator cend() const { return const_iterator(d ? entries(d) + d->size : nullptr); }
    const_iterator constBegin() const { return cbegin(); }
    const_iterator constEnd() const { return cend(); }

    // The same entries, in any order.
    bool operator==(const VxElementReferences &other) const;
    bool operator!=(const VxElementReferences &other) const { return !(*this == other); }
    bool isSharedWith(const VxElementReferences &other) const { return d == other.d; }

private:
    // One block: this header, capacity entries, and when capacity is above
    // kLinearLimit a pointer to the hash of positions.
    struct Data {
        QAtomicInt ref;
        int size;
        int capacity;
        int reserved;
    };
    using PositionHash = QHash<QUuid, int>;

    static Entry *entries(Data *data) { return reinterpret_cast<Entry *>(data + 1); }
    static const Entry *entries(const Data *data) { return reinterpret_cast<const Entry *>(data + 1); }
    static PositionHash *&positions(Data *data)
    {
        return *reinterpret_cast<PositionHash **>(entries(data) + data->capacity);
    }
    static PositionHash *positionsOf(const Data *data)
    {
        return data->capacity > kLinearLimit ? *reinterpret_cast<PositionHash *const *>(entries(data) + data->capacity)
                                             : nullptr;
    }
    static std::size_t bytesFor(int capacity);
    static void release(Data *data);

    int indexOf(const QUuid &key) const;
    // Makes the block this map's own, with room for at least capacity entries.
    void detachWithRoom(int capacity);
    void detach() { detachWithRoom(size()); }

    Data *d = nullptr;
};
