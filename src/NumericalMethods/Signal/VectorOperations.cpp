/*
 * Compiled helpers for vectors: differences, mean, median and flattening of rows. The float and
 * double overloads of mean and median share one template each, so a change there affects both
 * types.
 */
#include "NumericalMethods/Signal/VectorOperations.hpp"

namespace numericalmethods {

std::vector<double> differences(const std::vector<double>& x) {
    if (x.empty())
        platform::fatalError("NumericalMethods/VectorOperations: differences needs at least one value");
    // One value gives an empty result; the check above keeps the unsigned size from wrapping.
    std::vector<double> out(x.size() - 1);
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        out[i] = x[i + 1] - x[i];
    return out;
}

namespace {

template <typename T>
T meanOf(const std::vector<T>& values) {
    T sum = T(0);
    for (T v : values)
        sum += v;
    return sum / static_cast<T>(values.size());
}

// For 4, 1, 3, 2 the middle element is 3 and the largest below it 2, which gives 2.5. The input
// stays as it is, since a copy is reordered.
template <typename T>
T medianOf(const std::vector<T>& values) {
    if (values.empty())
        return T(0);
    if (values.size() == 1)
        return values[0];
    // Partial ordering suffices: the element that sorting would put in the middle, and for an even
    // count the largest of those below it.
    std::vector<T> sorted(values);
    const std::size_t n = sorted.size();
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    if (n % 2 == 1)
        return *middle;
    // Partial ordering leaves nothing greater than *middle in front of it, so this maximum is its
    // lower neighbour in sorted order.
    return (*std::max_element(sorted.begin(), middle) + *middle) * T(0.5);
}

} // namespace

float mean(const std::vector<float>& values) { return meanOf(values); }
double mean(const std::vector<double>& values) { return meanOf(values); }
float median(const std::vector<float>& values) { return medianOf(values); }
double median(const std::vector<double>& values) { return medianOf(values); }

std::vector<double> flattened(const std::vector<std::vector<double>>& rows, StorageOrder order) {
    std::vector<double> out;
    if (rows.empty())
        return out;
    if (order == StorageOrder::columnMajor) {
        const std::size_t columns = rows.front().size();
        out.reserve(columns * rows.size());
        // Checked before anything is read by column. Longer rows lose their tail: {1, 2} and {3,
        // 4, 5} give 1, 3, 2, 4, whereas row order keeps all five.
        for (const auto& row : rows)
            if (row.size() < columns)
                platform::fatalError("NumericalMethods/VectorOperations: flattened needs every row as long as the first");
        for (std::size_t j = 0; j < columns; ++j)
            for (const auto& row : rows)
                out.push_back(row[j]);
    } else {
        for (const auto& row : rows)
            out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace numericalmethods
