/*
 * Defines the error type that waveform processing throws or compares, made of a case and an
 * optional text. Callers build one through the static function of its case, which passes both to
 * the private constructor, where the description is composed once. Code that handles the error can
 * branch on the case and read the text without parsing the description.
 */
#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace waveforms {

/// The error of waveform processing; its description is the text shown to the user. Eight cases
/// carry a text, three carry nothing.
class DataProcessingError : public platform::Error {
public:
    // A new case also needs a static function below and its own line in the switch of `describe`,
    // or its description stays empty.
    enum class Case {
        invalidData,
        invalidFitParameters,
        invalidIntervalBoundaries,
        failedAlgorithm,
        failedToReadFile,
        externalMethodError,
        failedFit,
        unknownError,
        invalidTimeRange,
        failedToAssignLineAmplitudes,
        unconvertedDnAmplitudes,
    };

    static DataProcessingError invalidData(std::string text) { return {Case::invalidData, std::move(text)}; }
    static DataProcessingError invalidFitParameters(std::string text) {
        return {Case::invalidFitParameters, std::move(text)};
    }
    static DataProcessingError invalidIntervalBoundaries(std::string text) {
        return {Case::invalidIntervalBoundaries, std::move(text)};
    }
    static DataProcessingError failedAlgorithm(std::string text) { return {Case::failedAlgorithm, std::move(text)}; }
    static DataProcessingError failedToReadFile(std::string text) { return {Case::failedToReadFile, std::move(text)}; }
    static DataProcessingError externalMethodError(std::string text) {
        return {Case::externalMethodError, std::move(text)};
    }
    static DataProcessingError failedFit(std::string text) { return {Case::failedFit, std::move(text)}; }
    static DataProcessingError unknownError(std::string text) { return {Case::unknownError, std::move(text)}; }
    // The cases without a text pass an empty one, so two errors of such a case compare equal.
    static DataProcessingError invalidTimeRange() { return {Case::invalidTimeRange, {}}; }
    static DataProcessingError failedToAssignLineAmplitudes() { return {Case::failedToAssignLineAmplitudes, {}}; }
    static DataProcessingError unconvertedDnAmplitudes() { return {Case::unconvertedDnAmplitudes, {}}; }

    Case kind() const noexcept { return kind_; }
    /// The carried text; empty for the cases without one.
    const std::string& payload() const noexcept { return payload_; }

    // Both parts count: two `failedFit` errors with different texts are not equal.
    friend bool operator==(const DataProcessingError& a, const DataProcessingError& b) {
        return a.kind_ == b.kind_ && a.payload_ == b.payload_;
    }

private:
    // Not explicit on purpose of the braces: the static functions return `{case, text}`, which
    // would not compile with an explicit constructor.
    DataProcessingError(Case kind, std::string payload);

    Case kind_;
    std::string payload_;
};

} // namespace waveforms
