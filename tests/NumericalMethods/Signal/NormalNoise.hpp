#pragma once

#include <cstddef>
#include <random>
#include <vector>

/// `count` values drawn from the standard normal distribution, the same for the same seed.
template <typename T = double>
std::vector<T> normalNoise(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<T> noise;
    std::vector<T> values(count);
    for (auto& v : values)
        v = noise(gen);
    return values;
}
