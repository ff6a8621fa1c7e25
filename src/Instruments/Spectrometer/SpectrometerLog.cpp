/*
 * Each logger is a function-local static, built on the first call and then shared by all callers
 * of that function.
 */
#include "Instruments/Spectrometer/SpectrometerLog.hpp"

namespace instruments::detail {

const platform::Logger& spectrometerLog() {
    static const platform::Logger logger("Instruments", "Spectrometer");
    return logger;
}

const platform::Logger& spectrometerDatabaseLog() {
    static const platform::Logger logger("Instruments", "Spectrometer+ReferenceDatabase");
    return logger;
}

} // namespace instruments::detail
