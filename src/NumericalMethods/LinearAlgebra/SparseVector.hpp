#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace numericalmethods {

/// View of a dense vector of doubles: its length and where its values are.
struct DenseVectorDouble {
    std::int32_t count = 0;
    const double* data = nullptr;
};

/// A dense vector of doubles for the sparse linear algebra, normally owning its values. The view
/// (`vector()`) always describes the current storage, so copies and changes never leave it stale.
/// A vector made with `over(_:_:)` views a caller's buffer instead and has empty `data()`.
class SparseVector {
public:
    /// The empty vector: no view, no values.
    SparseVector() = default;
    /// The vector of these values (1 … 2^31 − 1 of them).
    explicit SparseVector(std::vector<double> values);
    /// n zeros (1 ≤ n < 2^31).
    static SparseVector zeros(std::int64_t count);
    /// A view of n values owned by the caller, who keeps them alive and unchanged in size while the
    /// vector is used.
    static SparseVector over(const double* values, std::int64_t count);

    std::optional<DenseVectorDouble> vector() const;
    const std::vector<double>& data() const noexcept { return data_; }
    /// The view's length; 0 without view.
    std::int64_t count() const noexcept { return hasView_ ? count_ : 0; }
    /// Euclidean norm of `data()`; 0 when it is empty.
    double norm() const;

    SparseVector multiplied(double s) const;
    /// Element-wise sum, as long as `other`'s data; this vector's data must be at least as long.
    SparseVector added(const SparseVector& other) const;
    /// Element-wise sum, as long as `values`; this vector's data must be at least as long.
    SparseVector added(const std::vector<double>& values) const;

    // In place, over this vector's data (nothing happens when it is empty); the right operand must
    // be at least as long.
    void add(const SparseVector& other);
    void add(const std::vector<double>& values);
    void subtract(const SparseVector& other);
    void subtract(const std::vector<double>& values);
    void multiply(double s);
    void divide(double s);

    SparseVector& operator+=(const SparseVector& other) { add(other); return *this; }
    SparseVector& operator+=(const std::vector<double>& values) { add(values); return *this; }
    SparseVector& operator-=(const SparseVector& other) { subtract(other); return *this; }
    SparseVector& operator-=(const std::vector<double>& values) { subtract(values); return *this; }
    SparseVector& operator*=(double s) { multiply(s); return *this; }
    SparseVector& operator/=(double s) { divide(s); return *this; }

private:
    std::vector<double> data_;
    const double* external_ = nullptr; // set only for a view of a caller's buffer
    std::int64_t count_ = 0;
    bool hasView_ = false;
};

SparseVector operator*(const SparseVector& v, double s);
SparseVector operator*(double s, const SparseVector& v);
SparseVector operator+(const SparseVector& v, const SparseVector& w);
SparseVector operator+(const std::vector<double>& a, const SparseVector& v);
SparseVector operator+(const SparseVector& v, const std::vector<double>& a);

} // namespace numericalmethods
