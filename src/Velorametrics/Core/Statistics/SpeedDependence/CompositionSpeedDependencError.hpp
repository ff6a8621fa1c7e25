#pragma once

// The failures of the composition speed-dependence computation. The name keeps its historical
// spelling. The texts are the cases as the program names them; the window shows its own titles.

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

class CompositionSpeedDependencError : public platform::Error {
public:
    enum class Case { inconsistentData, undefinedClusterType, undefinedLineType };

    /// A spectrum whose cumulative fractions do not end at 100 %; carries its speed.
    static CompositionSpeedDependencError inconsistentData(double speed);
    /// The cluster type that gives a fixed line type its colour could not be read; carries its name.
    static CompositionSpeedDependencError undefinedClusterType(std::string name);
    /// A line type of a line could not be read.
    static CompositionSpeedDependencError undefinedLineType();

    Case kind() const noexcept { return case_; }
    /// The speed of `inconsistentData`, else 0.
    double speed() const noexcept { return speed_; }
    /// The name of `undefinedClusterType`, else empty.
    const std::string& name() const noexcept { return name_; }

    friend bool operator==(const CompositionSpeedDependencError& a, const CompositionSpeedDependencError& b) {
        return a.case_ == b.case_ && a.speed_ == b.speed_ && a.name_ == b.name_;
    }

private:
    CompositionSpeedDependencError(Case kind, double speed, std::string name);
    Case case_;
    double speed_ = 0;
    std::string name_;
};

} // namespace velorametrics
