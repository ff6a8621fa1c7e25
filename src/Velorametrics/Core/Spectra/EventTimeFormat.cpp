#include "Velorametrics/Core/Spectra/EventTimeFormat.hpp"

namespace velorametrics {

std::string_view pattern(EventTimeFormat format) {
    switch (format) {
    case EventTimeFormat::dayOfYear: return "y-DDD/HH:mm:ss";
    case EventTimeFormat::isoSeconds: return "yyyy-MM-dd'T'HH:mm:ss";
    case EventTimeFormat::dayOfYearMilliseconds: return "y-DDD/HH:mm:ss'.'SSS";
    // The "T" is quoted: unquoted, it is a reserved pattern letter and the formatter rejects the pattern.
    case EventTimeFormat::isoMilliseconds: return "yyyy-MM-dd'T'HH:mm:ss'.'SSS";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return {};
}

std::shared_ptr<platform::DateFormatter> makeEventTimeFormatter(EventTimeFormat format,
                                                                const std::optional<std::string>& timeZone,
                                                                std::string_view locale) {
    auto formatter = std::make_shared<platform::DateFormatter>();
    formatter->setDateFormat(std::string(pattern(format)));
    formatter->setLocale(locale);
    // An unknown zone name shows as a false result from the first call, so both failures end in
    // UTC.
    if (!timeZone || !formatter->setTimeZone(*timeZone)) formatter->setTimeZone("UTC");
    return formatter;
}

} // namespace velorametrics
