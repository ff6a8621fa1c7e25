/*
 * Fills a conversion table from a text file read line by line. Header lines of the form "key =
 * value" give its fields, and the lines after "begin_data" give the voltages, one row per range.
 * Author, version and baselines go into the table as they are met, while the rows and the two
 * parts of the name wait in local variables until reading ends. The range count has to come before
 * the data, since it decides where rows split. The text helpers return nullopt on bad input, which
 * the import turns into a logged message and false.
 */
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "Support/StreamReader.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/ConversionTableSupport.hpp"

namespace waveforms {

namespace {

/// An optional "+" or "-" and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars accepts a leading minus but no plus, so the sign was cut off and only a minus is
    // put back: "+12" gives 12. Parsing with the minus in place also lets the lowest 64-bit value
    // through.
    std::string number = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

/// The whole text as one number in the POSIX notation (no white space around it).
std::optional<float> floatingPoint(const std::string& text) {
    // The fixed "C" locale keeps the point as decimal separator whatever locale the process uses.
    // It is created once and kept until the process ends.
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtof_l would skip leading white space, so it is refused here; trailing text is caught by
    // the comparison of `end` below.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    const float value = strtof_l(text.c_str(), &end, posix);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

/// The text after the first " = ", when the line has one.
std::optional<std::string> keyValue(const std::string& line) {
    // "version = 1.5" gives "1.5"; a further " = " stays part of the value.
    const auto position = line.find(" = ");
    if (position == std::string::npos) return std::nullopt;
    return line.substr(position + 3);
}

bool has(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

} // namespace

bool ConversionTable::importTable(const std::filesystem::path& url) {
    const auto& log = detail::conversionTableLog();
    const auto& queue = detail::conversionTableQueue();
    auto reader = support::StreamReader::fromPath(url, "\n", support::StreamReader::asciiEncoding, 4096);
    if (!reader) return false;
    auto fail = [&](const std::string& message) {
        log.error(message);
        reader->close();
        return false;
    };

    std::vector<std::vector<float>> rows;
    std::size_t k = 0;
    std::int64_t n = 0;
    bool inBlock = false;
    std::string channel, model;

    while (true) {
        std::optional<std::string> next;
        try {
            next = reader->nextLine();
        } catch (const support::StreamReaderError&) {
            // A line that is not ASCII would otherwise end the file early and pass for success.
            return fail("importTable: a line is not ASCII text!");
        }
        if (!next) break;
        const std::string& line = *next;

        if (has(line, "author"))
            if (auto value = keyValue(line)) queue.sync([&] { author_ = *value; });
        if (has(line, "version"))
            if (auto value = keyValue(line)) {
                const auto version = floatingPoint(*value);
                if (!version) return fail("importTable: Could not convert version!");
                queue.sync([&] { version_ = *version; });
            }
        if (has(line, "channel "))
            if (auto value = keyValue(line)) channel = *value;
        if (has(line, "model "))
            if (auto value = keyValue(line)) model = *value;

        // The first matching word of this chain decides, so a line containing "range" is never
        // read as data, even when it has no value.
        if (has(line, "range")) {
            if (auto value = keyValue(line)) {
                const auto count = decimalInteger(*value);
                if (!count) return fail("Could not convert nRange!");
                n = *count;
            }
        } else if (has(line, "baseline")) {
            if (auto value = keyValue(line)) {
                const auto baseline = decimalInteger(*value);
                if (!baseline) return fail("Could not convert baseline!");
                queue.sync([&] { baseLine_.push_back(*baseline); });
            }
        } else if (has(line, "begin_data")) {
            rows.emplace_back();
            inBlock = true;
        } else if (has(line, "end_data")) {
            break;
        } else if (inBlock) {
            const auto space = line.find(' ');
            if (space == std::string::npos) continue;
            const std::string dnText = line.substr(0, space), voltText = line.substr(space + 1);
            const auto volt = floatingPoint(voltText);
            const auto dnValue = decimalInteger(dnText);
            if (!volt || !dnValue) return fail(fmt::format("Could not convert dn: {} or v: {}!", dnText, voltText));
            rows[k].push_back(*volt);
            // DN 255 closes a row, and a new one opens only while ranges remain. With n = 2 the
            // first 255 (0 < 1) opens row 1 and the second (1 < 1) opens none. The signed cast
            // matters when no range was given: n - 1 is then -1, and an unsigned comparison would
            // open a row too many.
            if (*dnValue == 255 && static_cast<std::int64_t>(k) < n - 1) {
                rows.emplace_back();
                ++k;
            }
        }
    }

    queue.sync([&] {
        name_ = model + "." + channel;
        dn2v_ = std::move(rows);
    });
    log.debug("name: {}", name_);
    reader->close();
    return true;
}

} // namespace waveforms
