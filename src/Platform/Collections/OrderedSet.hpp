#pragma once

// A set that keeps its elements in the order in which they were first inserted, with hashed
// look-up. Inserting an element that is already there changes nothing (its position stays);
// removing one closes the gap, the others keeping their order.
//
//   platform::OrderedSet<int> shared;
//   shared.append(4); shared.append(2); shared.append(4);   // 4, 2
//   for (int v : shared) ...                                  // in insertion order

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <typename T, typename Hash = std::hash<T>> class OrderedSet {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> elements) {
        for (const auto& element : elements) append(element);
    }

    /// Appends the element unless it is there; returns whether it was appended and its position.
    std::pair<bool, std::size_t> append(const T& element) {
        const auto [found, inserted] = index_.try_emplace(element, elements_.size());
        if (inserted) elements_.push_back(element);
        return {inserted, found->second};
    }

    /// Removes the element; returns whether it was there. Linear in the elements after it.
    bool remove(const T& element) {
        const auto found = index_.find(element);
        if (found == index_.end()) return false;
        const std::size_t position = found->second;
        index_.erase(found);
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(position));
        for (std::size_t i = position; i < elements_.size(); ++i) index_[elements_[i]] = i;
        return true;
    }

    void removeAll() {
        elements_.clear();
        index_.clear();
    }

    bool contains(const T& element) const { return index_.count(element) != 0; }
    /// The position of the element, none when it is not there.
    std::optional<std::size_t> indexOf(const T& element) const {
        const auto found = index_.find(element);
        if (found == index_.end()) return std::nullopt;
        return found->second;
    }

    std::size_t size() const noexcept { return elements_.size(); }
    bool empty() const noexcept { return elements_.empty(); }
    /// The element at a position below size().
    const T& operator[](std::size_t position) const { return elements_[position]; }
    const std::vector<T>& elements() const noexcept { return elements_; }
    const_iterator begin() const noexcept { return elements_.begin(); }
    const_iterator end() const noexcept { return elements_.end(); }

    /// Equal when both hold the same elements in the same order.
    friend bool operator==(const OrderedSet& a, const OrderedSet& b) { return a.elements_ == b.elements_; }

private:
    std::vector<T> elements_;
    std::unordered_map<T, std::size_t, Hash> index_;
};

} // namespace platform
