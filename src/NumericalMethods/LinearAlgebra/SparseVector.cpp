/*
 * Implements a vector of doubles that either owns its values in data_ or points at a caller's
 * buffer through external_. The arithmetic works on data_ alone, so a vector made by over() counts
 * as empty there although its view has a length. Operand lengths are checked before the loops that
 * index two arrays, and a violation goes to platform::fatalError instead of an exception for the
 * caller. The operators at the end forward to multiplied() and added().
 */
#include "NumericalMethods/LinearAlgebra/SparseVector.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

// The view stores its length as a 32-bit integer, which sets the upper limit for the lengths
// accepted here.
constexpr std::int64_t maxCount = std::numeric_limits<std::int32_t>::max();

void checkLength(std::size_t n, const char* operation) {
    if (n == 0 || n > static_cast<std::size_t>(maxCount))
        platform::fatalError(fmt::format("SparseVector.{}: vector length {} is outside 1 … 2^31 − 1", operation, n));
}

void checkOperand(std::size_t available, std::size_t needed, const char* operation) {
    if (available < needed)
        platform::fatalError(
            fmt::format("SparseVector.{}: operand of {} values is shorter than the {} needed", operation, available, needed));
}

} // namespace

// The length is read from data_ because values has already been moved from when the body runs.
SparseVector::SparseVector(std::vector<double> values) : data_(std::move(values)) {
    checkLength(data_.size(), "init(data:)");
    count_ = static_cast<std::int64_t>(data_.size());
    hasView_ = true;
}

SparseVector SparseVector::zeros(std::int64_t count) {
    if (count < 1 || count > maxCount)
        platform::fatalError(fmt::format("SparseVector.init(count:): count {} is outside 1 … 2^31 − 1", count));
    return SparseVector(std::vector<double>(static_cast<std::size_t>(count), 0.0));
}

// Unlike zeros(), this accepts a count of 0. data_ stays empty, so norm() gives 0 and the in-place
// operations do nothing.
SparseVector SparseVector::over(const double* values, std::int64_t count) {
    if (count < 0 || count > maxCount)
        platform::fatalError(fmt::format("SparseVector.init(data:count:): count {} does not fit 32 bits", count));
    SparseVector v;
    v.external_ = values;
    v.count_ = count;
    v.hasView_ = true;
    return v;
}

std::optional<DenseVectorDouble> SparseVector::vector() const {
    if (!hasView_)
        return std::nullopt;
    // The pointer is looked up at each call, so a copied vector reports its own storage and not
    // that of its source.
    return DenseVectorDouble{static_cast<std::int32_t>(count_), external_ != nullptr ? external_ : data_.data()};
}

double SparseVector::norm() const {
    double sum = 0.0;
    for (double v : data_)
        sum += v * v;
    return std::sqrt(sum);
}

SparseVector SparseVector::multiplied(double s) const {
    std::vector<double> out(data_);
    for (double& v : out)
        v *= s;
    return SparseVector(std::move(out));
}

SparseVector SparseVector::added(const SparseVector& other) const { return added(other.data_); }

// The result takes the length of values: five elements plus three values give three sums, and the
// last two elements are dropped.
SparseVector SparseVector::added(const std::vector<double>& values) const {
    checkOperand(data_.size(), values.size(), "+(_:_:)");
    std::vector<double> out(values);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += data_[i];
    return SparseVector(std::move(out));
}

void SparseVector::add(const SparseVector& other) { add(other.data_); }

void SparseVector::add(const std::vector<double>& values) {
    // Returning before the check lets an empty vector accept an operand of whatever length.
    if (data_.empty())
        return;
    checkOperand(values.size(), data_.size(), "add(with:)");
    for (std::size_t i = 0; i < data_.size(); ++i)
        data_[i] += values[i];
}

void SparseVector::subtract(const SparseVector& other) { subtract(other.data_); }

void SparseVector::subtract(const std::vector<double>& values) {
    if (data_.empty())
        return;
    checkOperand(values.size(), data_.size(), "subtract(with:)");
    for (std::size_t i = 0; i < data_.size(); ++i)
        data_[i] -= values[i];
}

void SparseVector::multiply(double s) {
    for (double& v : data_)
        v *= s;
}

void SparseVector::divide(double s) {
    for (double& v : data_)
        v /= s;
}

SparseVector operator*(const SparseVector& v, double s) { return v.multiplied(s); }
SparseVector operator*(double s, const SparseVector& v) { return v.multiplied(s); }
SparseVector operator+(const SparseVector& v, const SparseVector& w) { return v.added(w); }
// The plain array decides the length of the result on either side of the plus.
SparseVector operator+(const std::vector<double>& a, const SparseVector& v) { return v.added(a); }
SparseVector operator+(const SparseVector& v, const std::vector<double>& a) { return v.added(a); }

} // namespace numericalmethods
