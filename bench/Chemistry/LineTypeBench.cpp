/*
 * Times building 10,000 line types from markup and passing them through the property-list coder.
 * The three coding benchmarks share the same generated set and differ in what lies inside the
 * loop: encoding with decoding, decoding from bytes, or decoding from a tree. Comparing them
 * separates the cost of encoding and of reading the bytes from that of rebuilding the records.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace chemistry;

namespace {

void loadTable() {
    // A function-local static is initialised once, so later calls cost almost nothing. Each
    // benchmark calls this before its loop to keep the element table's loading out of the timing.
    static const bool loaded = [] {
        Element::load(std::filesystem::path());
        return true;
    }();
    (void)loaded;
}

// A project-sized set: 10,000 line types of ordinary species, built from their markup.
std::vector<LineType> projectLineTypes() {
    static const std::array<const char*, 8> formulas{"!U1!NH!L2!N!U16!NO", "!U23!NNa", "!U39!NK", "!U12!NC!L2!N",
                                                     "!U12!NC!U16!NO!L2!N", "(H!L2!NO)!L3!NH", "Na!L2!NCl",
                                                     "C!L6!NH!L6!N"};
    std::vector<LineType> lineTypes;
    lineTypes.reserve(10'000);
    // The eight formulas take turns, so each occurs 1,250 times.
    for (std::size_t i = 0; i < 10'000; ++i)
        lineTypes.push_back(LineType::fromDescriptiveString(formulas[i % formulas.size()], std::nullopt,
                                                            customunits::IonType::cation));
    return lineTypes;
}

void buildFromFormulas(benchmark::State& state) {
    loadTable();
    // The whole vector is made and released in every pass, so its allocation and destruction are
    // timed too.
    for (auto _ : state) benchmark::DoNotOptimize(projectLineTypes());
}

// Encode and decode the whole set through the keyed property-list coder (the project form).
void keyedRoundTrip(benchmark::State& state) {
    loadTable();
    const auto lineTypes = projectLineTypes();
    for (auto _ : state) {
        // A new encoder and decoder per pass means no coder state is carried over between
        // iterations.
        const auto bytes = platform::PropertyListEncoder().encode(lineTypes);
        benchmark::DoNotOptimize(platform::PropertyListDecoder().decode<std::vector<LineType>>(bytes));
    }
}

void decodeOnly(benchmark::State& state) {
    loadTable();
    // Encoding happens once, ahead of the loop, and every pass decodes the same bytes.
    const auto bytes = platform::PropertyListEncoder().encode(projectLineTypes());
    for (auto _ : state) benchmark::DoNotOptimize(platform::PropertyListDecoder().decode<std::vector<LineType>>(bytes));
}

// The record layer alone: decoding from the parsed property-list tree, without the bytes.
void decodeFromTree(benchmark::State& state) {
    loadTable();
    const auto tree = platform::PropertyListEncoder().encodeToValue(projectLineTypes());
    for (auto _ : state) benchmark::DoNotOptimize(platform::PropertyListDecoder().decode<std::vector<LineType>>(tree));
}

} // namespace

BENCHMARK(buildFromFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK(keyedRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeFromTree)->Unit(benchmark::kMillisecond);
