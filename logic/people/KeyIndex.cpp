// A compact hash index from text keys (employee numbers) to dense ids 0, 1, 2, ...
#include "logic/people/KeyIndex.h"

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
    return insertHashed(key, hashOf(key));
}

int KeyIndex::insertHashed(const QString& key, quint32 hash)
{
    Slot& slot = m_slots[slotOf(key, hash)];
    if (slot.id >= 0)
        return slot.id;
    slot = { hash, int(m_keys.size()) };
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

template <typename Step>
std::vector<int> KeyIndex::batch(const std::vector<QString>& keys, Step step) const
{
    constexpr size_t LookAhead = 8;
    std::vector<quint32> hashes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        hashes[i] = hashOf(keys[i]);
    std::vector<int> ids(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + LookAhead < keys.size())
            prefetch(hashes[i + LookAhead]);
        ids[i] = step(keys[i], hashes[i]);
    }
    return ids;
}

std::vector<int> KeyIndex::insertAll(const std::vector<QString>& keys)
{
    // Grown first, so the slots fetched ahead stay where they are during the batch.
    while ((m_keys.size() + keys.size()) * 2 > m_slots.size())
        grow();
    return batch(
        keys, [this](const QString& key, quint32 hash) { return insertHashed(key, hash); });
}

std::vector<int> KeyIndex::findAll(const std::vector<QString>& keys) const
{
    return batch(
        keys, [this](const QString& key, quint32 hash) { return m_slots[slotOf(key, hash)].id; });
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
