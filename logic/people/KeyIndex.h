// A compact hash index from text keys (employee numbers) to dense ids 0, 1, 2, ...
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Open addressing over a flat array of (hash, id) slots: a probe reads one small slot and
// compares a key's characters only when the hashes agree, so lookups stay cheap when the
// keys no longer fit in the processor's caches.
class KeyIndex
{
public:
    explicit KeyIndex(int expectedKeys = 0);

    // The id of the key, adding it when it is new.
    int insert(const QString& key);
    // The id of the key, or -1.
    int find(QStringView key) const;
    int size() const { return int(m_keys.size()); }

    // Ids of many keys at once, inserting the new ones. Looking ahead in the batch lets the
    // processor fetch slots while earlier keys are being compared.
    std::vector<int> insertAll(const std::vector<QString>& keys);
    std::vector<int> findAll(const std::vector<QString>& keys) const;

private:
    struct Slot
    {
        quint32 hash = 0;
        int id = -1;
    };

    void grow();
    int insertHashed(const QString& key, quint32 hash);
    void prefetch(quint32 hash) const;
    // Runs step(key, hash) for each key, fetching the slots of later keys ahead.
    template <typename Step>
    std::vector<int> batch(const std::vector<QString>& keys, Step step) const;
    size_t slotOf(QStringView key, quint32 hash) const;

    std::vector<Slot> m_slots;
    std::vector<QString> m_keys;
    size_t m_mask = 0;
};
