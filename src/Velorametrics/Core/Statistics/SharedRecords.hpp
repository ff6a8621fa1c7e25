#pragma once

// The records of a plot that a study of many spectra builds once and never changes: shared by
// every copy of the plot data instead of copied (the window's plot action, its last record, the
// plot host each hold one), and freed on the worker when the last copy goes, so that neither a
// replot nor a closing window spends the main thread on them. Read like a vector.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Velorametrics/Core/Statistics/FreedOffMainThread.hpp"

namespace velorametrics {

template <class T> class SharedRecords {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedRecords() = default;
    SharedRecords(std::vector<T> records) : records_(share(std::move(records))) {}
    SharedRecords& operator=(std::vector<T> records) {
        records_ = share(std::move(records));
        return *this;
    }

    std::size_t size() const noexcept { return records_ ? records_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    const T& operator[](std::size_t i) const { return (*records_)[i]; }
    const T& at(std::size_t i) const { return all().at(i); }
    const T& front() const { return all().front(); }
    const T& back() const { return all().back(); }
    const_iterator begin() const { return all().begin(); }
    const_iterator end() const { return all().end(); }
    const std::vector<T>& all() const {
        static const std::vector<T> none;
        return records_ ? *records_ : none;
    }
    /// Appends a record to this copy alone (the others keep what they hold).
    void push_back(T record) {
        auto records = all();
        records.push_back(std::move(record));
        records_ = share(std::move(records));
    }

private:
    /// Records of this many or more are freed on the worker: 20,000 spectra's took 100 ms.
    static constexpr std::size_t freedAside = 1000;

    static std::shared_ptr<const std::vector<T>> share(std::vector<T>&& records) {
        const bool aside = records.size() >= freedAside;
        auto* held = new std::vector<T>(std::move(records));
        if (!aside) return std::shared_ptr<const std::vector<T>>(held);
        return freedOffMainThread<const std::vector<T>>(held);
    }

    std::shared_ptr<const std::vector<T>> records_;
};

} // namespace velorametrics
