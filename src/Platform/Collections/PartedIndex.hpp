#pragma once

// An index from keys to values for a list that grows a run at a time, as a campaign's spectra do
// while they load. A single hash table would now and then grow and hash every key it holds at
// once, on the thread that adds the run; this one keeps its keys in parts of a fixed size, each
// reserved whole, so that adding a key never touches the parts already full. A lookup asks each
// part in turn; the first part holding a key gives its value, so a key added twice keeps the
// value it was first added with.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <class Key, class Value, class Hash = std::hash<Key>>
class PartedIndex {
public:
    explicit PartedIndex(std::size_t partSize = 4096) : partSize_(partSize < 1 ? 1 : partSize) {}

    void add(const Key& key, Value value) {
        if (parts_.empty() || parts_.back().size() >= partSize_) parts_.emplace_back().reserve(partSize_);
        parts_.back().try_emplace(key, std::move(value));
    }

    /// The value the key was first added with, or none.
    const Value* find(const Key& key) const {
        for (const auto& part : parts_)
            if (const auto found = part.find(key); found != part.end()) return &found->second;
        return nullptr;
    }

    bool empty() const noexcept { return parts_.empty(); }
    void clear() noexcept { parts_.clear(); }

private:
    std::size_t partSize_;
    std::vector<std::unordered_map<Key, Value, Hash>> parts_;
};

} // namespace platform
