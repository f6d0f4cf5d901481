// A compact hash index from text keys (employee numbers) to dense ids 0, 1, 2, ...
#include "KeyIndex.h"

#include <QHash>

namespace {

size_t capacityFor(int keys)
{
    size_t capacity = 16;
    while (capacity < size_t(keys) * 2)
        capacity *= 2;
    return capacity;
}

quint32 hashOf(QStringView key)
{
    const size_t h = qHash(key, size_t(0x9E3779B97F4A7C15ull));
    return quint32(h ^ (quint64(h) >> 32));
}

} // namespace

KeyIndex::KeyIndex(int expectedKeys)
    : m_slots(capacityFor(expectedKeys))
    , m_mask(m_slots.size() - 1)
{
    m_keys.reserve(size_t(std::max(0, expectedKeys)));
}

size_t KeyIndex::slotOf(QStringView key, quint32 hash) const
{
    size_t slot = hash & m_mask;
    while (true) {
        const Slot& s = m_slots[slot];
        if (s.id < 0 || (s.hash == hash && QStringView(m_keys[size_t(s.id)]) == key))
            return slot;
        slot = (slot + 1) & m_mask;
    }
}

int KeyIndex::find(QStringView key) const
{
    return m_slots[slotOf(key, hashOf(key))].id;
}

int KeyIndex::insert(const QString& key)
{
    const quint32 hash = hashOf(key);
    Slot& slot = m_slots[slotOf(key, hash)];
    if (slot.id >= 0)
        return slot.id;
    slot = {hash, int(m_keys.size())};
    m_keys.push_back(key);
    if (m_keys.size() * 2 > m_slots.size())
        grow();
    return int(m_keys.size()) - 1;
}

void KeyIndex::prefetch(quint32 hash) const
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(&m_slots[hash & m_mask]);
#else
    Q_UNUSED(hash);
#endif
}

namespace {
constexpr size_t LookAhead = 8;
}

std::vector<int> KeyIndex::insertAll(const std::vector<QString>& keys)
{
    // Reserve first, so no slot moves while the batch runs.
    if ((m_keys.size() + keys.size()) * 2 > m_slots.size()) {
        while ((m_keys.size() + keys.size()) * 2 > m_slots.size())
            grow();
    }
    std::vector<quint32> hashes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        hashes[i] = hashOf(keys[i]);
    std::vector<int> ids(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + LookAhead < keys.size())
            prefetch(hashes[i + LookAhead]);
        Slot& slot = m_slots[slotOf(keys[i], hashes[i])];
        if (slot.id < 0) {
            slot = {hashes[i], int(m_keys.size())};
            m_keys.push_back(keys[i]);
        }
        ids[i] = slot.id;
    }
    return ids;
}

std::vector<int> KeyIndex::findAll(const std::vector<QString>& keys) const
{
    std::vector<quint32> hashes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        hashes[i] = hashOf(keys[i]);
    std::vector<int> ids(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + LookAhead < keys.size())
            prefetch(hashes[i + LookAhead]);
        ids[i] = m_slots[slotOf(keys[i], hashes[i])].id;
    }
    return ids;
}

void KeyIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.size() * 2, Slot());
    m_mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.id < 0)
            continue;
        size_t slot = s.hash & m_mask;
        while (m_slots[slot].id >= 0)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = s;
    }
}
