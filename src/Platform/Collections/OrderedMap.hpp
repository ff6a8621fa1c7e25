#pragma once

// A map that keeps its entries in the order in which their keys were first inserted, with hashed
// look-up. Assigning to a key that is there replaces the value in place (the entry keeps its
// position); removing an entry closes the gap, the others keeping their order.
//
//   platform::OrderedMap<std::string, int> counts;
//   counts.insertOrAssign("b", 1); counts.insertOrAssign("a", 2); counts["b"] += 1;
//   for (const auto& [key, value] : counts) ...              // "b" 2, then "a" 2

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <typename Key, typename Value, typename Hash = std::hash<Key>> class OrderedMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    /// Sets the value of the key, appending a new entry when the key is not there; returns whether
    /// the entry is new.
    bool insertOrAssign(const Key& key, Value value) {
        const auto [found, inserted] = index_.try_emplace(key, entries_.size());
        if (inserted) entries_.emplace_back(key, std::move(value));
        else entries_[found->second].second = std::move(value);
        return inserted;
    }

    /// The value of the key; a key that is not there is appended with a default value first.
    Value& operator[](const Key& key) {
        const auto [found, inserted] = index_.try_emplace(key, entries_.size());
        if (inserted) entries_.emplace_back(key, Value{});
        return entries_[found->second].second;
    }

    /// The value of the key, or null when the key is not there.
    Value* find(const Key& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    const Value* find(const Key& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }
    std::optional<std::size_t> indexOf(const Key& key) const {
        const auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        return found->second;
    }

    /// Removes the entry of the key and gives its value back, none when the key is not there.
    /// Linear in the entries after it.
    std::optional<Value> remove(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        const std::size_t position = found->second;
        index_.erase(found);
        std::optional<Value> value(std::move(entries_[position].second));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        reindexFrom(position);
        return value;
    }

    void removeAll() {
        entries_.clear();
        index_.clear();
    }

    /// Orders the entries by key with `less`, stably.
    template <typename Less = std::less<Key>> void sortByKey(Less less = Less{}) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [&](const value_type& a, const value_type& b) { return less(a.first, b.first); });
        reindexFrom(0);
    }

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    std::vector<Key> keys() const {
        std::vector<Key> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.first);
        return result;
    }
    /// The entry at a position below size().
    const value_type& entry(std::size_t position) const { return entries_[position]; }
    /// Entries in order; values may be changed through the iterators, keys must not be.
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }

    /// Equal when both hold the same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    void reindexFrom(std::size_t position) {
        for (std::size_t i = position; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    }

    std::vector<value_type> entries_;
    std::unordered_map<Key, std::size_t, Hash> index_;
};

} // namespace platform
