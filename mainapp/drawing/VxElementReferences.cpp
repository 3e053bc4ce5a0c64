/*
 * Implements the shared reference map. Each map points at one malloc'd block holding a header, the
 * entries and, above kLinearLimit, a pointer to a position hash. Copies share the block through
 * its reference count, and every change first goes through detachWithRoom, which copies the block
 * when it is shared or too small. Lookups go through indexOf: the hash when the block carries one,
 * a linear scan otherwise. The last owner's release frees hash and block together, and entries are
 * copied as bytes, as the static_assert allows.
 */
#include "drawing/VxElementReferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

static_assert(std::is_trivially_copyable<VxElementReferences::Entry>::value, "entries are moved as bytes");

VxElementReferences::VxElementReferences(const VxElementReferences &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

VxElementReferences &VxElementReferences::operator=(const VxElementReferences &other)
{
    // Taking the new reference before releasing the old one keeps a block alive when both maps
    // share it; equal pointers need no change at all.
    if (d != other.d) {
        Data *shared = other.d;
        if (shared)
            shared->ref.ref();
        if (d)
            release(d);
        d = shared;
    }
    return *this;
}

VxElementReferences &VxElementReferences::operator=(VxElementReferences &&other) noexcept
{
    // The old block leaves with other and is released by its destructor.
    std::swap(d, other.d);
    return *this;
}

VxElementReferences::~VxElementReferences()
{
    if (d)
        release(d);
}

std::size_t VxElementReferences::bytesFor(int capacity)
{
    // Example: capacity 16 has no hash slot, capacity 17 adds one pointer after the entries.
    return sizeof(Data) + std::size_t(capacity) * sizeof(Entry) +
           (capacity > kLinearLimit ? sizeof(PositionHash *) : 0);
}

void VxElementReferences::release(Data *data)
{
    if (data->ref.deref())
        return;
    // positionsOf gives null at capacity kLinearLimit or below, so nothing is deleted there.
    delete positionsOf(data);
    data->~Data();
    std::free(data);
}

void VxElementReferences::clear()
{
    if (d)
        release(d);
    d = nullptr;
}

void VxElementReferences::reserve(int size)
{
    if (size > this->size())
        detachWithRoom(size);
}

int VxElementReferences::indexOf(const QUuid &key) const
{
    if (!d)
        return -1;
    if (const PositionHash *hash = positionsOf(d))
        return hash->value(key, -1);
    const Entry *e = entries(d);
    for (int i = 0; i < d->size; ++i)
        if (e[i].key == key)
            return i;
    return -1;
}

void VxElementReferences::detachWithRoom(int capacity)
{
    const int count = size();
    capacity = std::max(capacity, count);
    // Sole owner with enough room: nothing to copy, so repeated inserts stay cheap.
    if (d && d->ref.loadRelaxed() == 1 && d->capacity >= capacity)
        return;
    // Reached only for an empty map asking for no room: an empty map holds no block.
    if (capacity == 0) {
        clear();
        return;
    }
    void *memory = std::malloc(bytesFor(capacity));
    if (!memory)
        throw std::bad_alloc();
    Data *n = new (memory) Data;
    n->ref.storeRelaxed(1);
    n->size = count;
    n->capacity = capacity;
    n->reserved = 0;
    if (count)
        std::memcpy(static_cast<void *>(entries(n)), entries(d), std::size_t(count) * sizeof(Entry));
    if (capacity > kLinearLimit) {
        PositionHash *old = d ? positionsOf(d) : nullptr;
        PositionHash *hash = nullptr;
        // As sole owner the old block is about to be freed, so its hash moves over and its slot is
        // cleared to keep release from deleting it; a shared block still needs its own hash, so it
        // is copied. Positions stay right because entries keep their order.
        if (old && d->ref.loadRelaxed() == 1) {
            hash = old; // the old block goes: take its hash along
            positions(d) = nullptr;
        } else if (old) {
            hash = new PositionHash(*old);
        } else {
            hash = new PositionHash;
            hash->reserve(capacity);
            const Entry *e = entries(n);
            for (int i = 0; i < count; ++i)
                hash->insert(e[i].key, i);
        }
        positions(n) = hash;
    }
    if (d)
        release(d);
    d = n;
}

VxGraphicsElement *VxElementReferences::value(const QUuid &key, VxGraphicsElement *defaultValue) const
{
    const int i = indexOf(key);
    return i >= 0 ? entries(d)[i].value : defaultValue;
}

void VxElementReferences::insert(const QUuid &key, VxGraphicsElement *value)
{
    const int i = indexOf(key);
    if (i >= 0) {
        // The index found before detaching stays valid, since the copy keeps the entries' order.
        detach();
        entries(d)[i].value = value;
        return;
    }
    const int count = size();
    const int capacity = d ? d->capacity : 0;
    // Points hold one to three entries: grow those one at a time.
    detachWithRoom(count < capacity ? capacity : (count < 4 ? count + 1 : count * 2));
    entries(d)[count] = Entry{key, value};
    d->size = count + 1;
    if (PositionHash *hash = positionsOf(d))
        hash->insert(key, count);
}

int VxElementReferences::remove(const QUuid &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return 0;
    detach();
    erase(iterator(entries(d) + i));
    return 1;
}

VxElementReferences::iterator VxElementReferences::find(const QUuid &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return end();
    detach();
    return iterator(entries(d) + i);
}

VxElementReferences::const_iterator VxElementReferences::constFind(const QUuid &key) const
{
    const int i = indexOf(key);
    return i < 0 ? cend() : const_iterator(entries(d) + i);
}

VxElementReferences::iterator VxElementReferences::erase(iterator it)
{
    // it comes from begin() or find(), which made the block this map's own.
    Entry *e = entries(d);
    const int i = int(it.entry() - e);
    const int last = d->size - 1;
    PositionHash *hash = positionsOf(d);
    if (hash)
        hash->remove(e[i].key);
    if (i != last) {
        e[i] = e[last];
        if (hash)
            hash->insert(e[i].key, i);
    }
    d->size = last;
    // The returned iterator points at the moved-in entry, not yet visited; when the last entry was
    // removed it equals end().
    return iterator(e + i);
}

QList<QUuid> VxElementReferences::keys() const
{
    QList<QUuid> result;
    result.reserve(size());
    for (auto it = cbegin(); it != cend(); ++it)
        result.append(it.key());
    return result;
}

QList<VxGraphicsElement *> VxElementReferences::values() const
{
    QList<VxGraphicsElement *> result;
    result.reserve(size());
    for (auto it = cbegin(); it != cend(); ++it)
        result.append(it.value());
    return result;
}

VxElementReferences::iterator VxElementReferences::begin()
{
    // Both begin() and end() detach, so their pointers lie in the same block; after the first call
    // the second finds the block already owned.
    detach();
    return iterator(d ? entries(d) : nullptr);
}

VxElementReferences::iterator VxElementReferences::end()
{
    detach();
    return iterator(d ? entries(d) + d->size : nullptr);
}

bool VxElementReferences::operator==(const VxElementReferences &other) const
{
    if (d == other.d)
        return true;
    if (size() != other.size())
        return false;
    // With equal sizes and unique keys, finding each key here in other with the same value proves
    // equality in any order.
    for (auto it = cbegin(); it != cend(); ++it) {
        const int j = other.indexOf(it.key());
        if (j < 0 || entries(other.d)[j].value != it.value())
            return false;
    }
    return true;
}
