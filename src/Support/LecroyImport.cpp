/*
 * Reads an oscilloscope trace file into scaled amplitudes with their timing, range, coupling and
 * probe data. The file is opened twice: the first pass reads the descriptor field by field, the
 * second skips to the data array whose place and length the descriptor gives. The raw samples are
 * then decoded as 16-bit, 8-bit or float values and turned into amplitudes with the gain and
 * offset. An unreadable file, an unusable descriptor and missing data each end the conversion with
 * their own kind of LecroyError.
 */
#include "Support/LecroyImport.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "Support/Reader.hpp"

namespace support {

namespace {

// The switch has no default, so a compiler can warn about a new kind without a text. The empty
// string is reached only by a value outside the enum.
const char* kindText(LecroyError::Kind kind) {
    switch (kind) {
    case LecroyError::Kind::fileAccessFailed: return "The LeCroy file cannot be accessed.";
    case LecroyError::Kind::headerError: return "The header of the LeCroy file cannot be read.";
    case LecroyError::Kind::incompleteFile: return "The LeCroy file is incomplete.";
    }
    return "";
}

/// The descriptor fields, in file order.
struct WaveSurferHeader {
    std::string DESCRIPTOR_NAME, TEMPLATE_NAME;
    std::uint16_t COMM_TYPE = 0, COMM_ORDER = 0;
    std::int64_t WAVE_DESCRIPTOR = 0, USER_TEXT = 1, RES_DESC1 = 1, TRIGTIME_ARRAY = 1, RIS_TIME_ARRAY = 1,
                 RES_ARRAY1 = 1, WAVE_ARRAY_1 = 1, WAVE_ARRAY_2 = 1;
    std::string INSTRUMENT_NAME;
    std::int64_t INSTRUMENT_NUMBER = 1;
    std::string TRACE_LABEL;
    std::int64_t WAVE_ARRAY_COUNT = 1, PNTS_PER_SCREEN = 1, FIRST_VALID_PNT = 1, LAST_VALID_PNT = 1, FIRST_POINT = 1,
                 SPARSING_FACTOR = 1, SEGMENT_INDEX = 1, SUBARRAY_COUNT = 1, SWEEPS_PER_ACQ = 1;
    std::uint16_t POINTS_PER_PAIR = 0, PAIR_OFFSET = 0;
    float VERTICAL_GAIN = 0, VERTICAL_OFFSET = 0, MAX_VALUE = 0, MIN_VALUE = 0;
    std::uint16_t NOMINAL_BITS = 0, NOM_SUBARRAY_COUNT = 0;
    float HORIZ_INTERVAL = 0;
    double HORIZ_OFFSET = 0, PIXEL_OFFSET = 0;
    std::string VERTUNIT, HORUNIT;
    float HORIZ_UNCERTAINTY = 0;
    double TRIGGER_TIME_SECONDS = 0;
    std::uint8_t TRIGGER_TIME_MINUTES = 0, TRIGGER_TIME_HOURS = 0, TRIGGER_TIME_DAYS = 0, TRIGGER_TIME_MONTHS = 0;
    std::uint16_t TRIGGER_TIME_YEARS = 0;
    float ACQ_DURATION = 0;
    std::uint16_t RECORD_TYPE = 0, PROCESSING_DONE = 0, RIS_SWEEPS = 0, TIMEBASE = 0, VERT_COUPLING = 0;
    float PROBE_ATT = 0;
    std::uint16_t FIXED_VERT_GAIN = 0, BANDWIDTH_LIMIT = 0;
    float VERTICAL_VERNIER = 0, ACQ_VERT_OFFSET = 0;
    std::uint16_t WAVE_SOURCE = 0;
    double SEQ_TRIGGER_TIME = 0, SEQ_TRIGGER_OFFSET = 0;

    // Number of bytes in front of the descriptor. read() skips them and dataStart() adds them, so
    // both have to use this one value.
    static constexpr std::int64_t preamble = 11;

    // Fields are taken strictly one after another, without absolute offsets. Dropping, adding or
    // reordering one call shifts everything that follows, and the skips hold the place of bytes
    // that are not kept.
    void read(Reader& reader) {
        // A read or skip that yields nothing ends the header; a short read keeps the default.
        auto check = [](std::int64_t count) {
            if (count < 1) throw LecroyError(LecroyError::Kind::headerError);
        };
        auto text = [&](std::string& field, std::int64_t width) { check(reader.read(field, width)); };
        auto word = [&](std::int64_t& field) { check(reader.readInt(field)); };
        auto skip = [&](std::int64_t length) { check(reader.offset(length)); };
        // The type of the member selects the read, so the declared type is part of the file
        // layout: changing a std::uint16_t to a wider type would move all later fields.
        auto value = [&](auto& field) { check(reader.read(field)); };

        skip(preamble);
        text(DESCRIPTOR_NAME, 16);
        text(TEMPLATE_NAME, 16);
        value(COMM_TYPE);
        value(COMM_ORDER);
        // The list follows the order in the file, and the first entry is the length of the
        // descriptor itself.
        for (std::int64_t* field : {&WAVE_DESCRIPTOR, &USER_TEXT, &RES_DESC1, &TRIGTIME_ARRAY, &RIS_TIME_ARRAY,
                                    &RES_ARRAY1, &WAVE_ARRAY_1, &WAVE_ARRAY_2})
            word(*field);
        skip(8);
        text(INSTRUMENT_NAME, 16);
        word(INSTRUMENT_NUMBER);
        text(TRACE_LABEL, 16);
        skip(4);
        for (std::int64_t* field : {&WAVE_ARRAY_COUNT, &PNTS_PER_SCREEN, &FIRST_VALID_PNT, &LAST_VALID_PNT, &FIRST_POINT,
                                    &SPARSING_FACTOR, &SEGMENT_INDEX, &SUBARRAY_COUNT, &SWEEPS_PER_ACQ})
            word(*field);
        value(POINTS_PER_PAIR);
        value(PAIR_OFFSET);
        value(VERTICAL_GAIN);
        value(VERTICAL_OFFSET);
        value(MAX_VALUE);
        value(MIN_VALUE);
        value(NOMINAL_BITS);
        value(NOM_SUBARRAY_COUNT);
        value(HORIZ_INTERVAL);
        value(HORIZ_OFFSET);
        value(PIXEL_OFFSET);
        text(VERTUNIT, 48);
        text(HORUNIT, 48);
        value(HORIZ_UNCERTAINTY);
        value(TRIGGER_TIME_SECONDS);
        value(TRIGGER_TIME_MINUTES);
        value(TRIGGER_TIME_HOURS);
        value(TRIGGER_TIME_DAYS);
        value(TRIGGER_TIME_MONTHS);
        value(TRIGGER_TIME_YEARS);
        skip(2);
        value(ACQ_DURATION);
        value(RECORD_TYPE);
        value(PROCESSING_DONE);
        skip(2);
        value(RIS_SWEEPS);
        value(TIMEBASE);
        value(VERT_COUPLING);
        value(PROBE_ATT);
        value(FIXED_VERT_GAIN);
        value(BANDWIDTH_LIMIT);
        value(VERTICAL_VERNIER);
        value(ACQ_VERT_OFFSET);
        value(WAVE_SOURCE);

        // Anything else in place of the descriptor is not a trace file this reader understands.
        if (std::string_view(DESCRIPTOR_NAME).substr(0, 8) != "WAVEDESC")
            throw LecroyError(LecroyError::Kind::headerError,
                              "The header of the LeCroy file does not start with a WAVEDESC descriptor.");
    }

    /// Byte offset of the first data array in the file.
    std::int64_t dataStart() const {
        // The block lengths come from the file and are added to the preamble. A descriptor of 346
        // bytes with the other blocks empty puts the data at byte 11 + 346 = 357.
        return preamble + WAVE_DESCRIPTOR + USER_TEXT + TRIGTIME_ARRAY + RIS_TIME_ARRAY + RES_ARRAY1;
    }

    // Codes 1 and 3 both mean ground. An unknown code is an error and not a default, so convert()
    // returns no trace for such a file.
    VerticalCoupling verticalCoupling() const {
        switch (VERT_COUPLING) {
        case 0: return VerticalCoupling::dc50Ohms;
        case 1:
        case 3: return VerticalCoupling::ground;
        case 2: return VerticalCoupling::dc1MOhm;
        case 4: return VerticalCoupling::ac1MOhm;
        default:
            throw LecroyError(LecroyError::Kind::headerError, fmt::format("Undefined VERTICAL_COUPLING {}", VERT_COUPLING));
        }
    }

    /// The trigger time in UTC; nothing when the seconds are not finite or out of range.
    std::optional<platform::Date> triggerTime() const {
        const double seconds = TRIGGER_TIME_SECONDS;
        if (!std::isfinite(seconds)) return std::nullopt;
        // Rounding down keeps the fraction between 0 and 1 for negative seconds as well: -0.25
        // splits into -1 and 0.75.
        const double whole = std::floor(seconds);
        // The limits are -2^63 and 2^63, which a double holds exactly. The upper one is excluded
        // because it no longer fits a signed 64-bit integer.
        if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return std::nullopt;
        // The cast cuts off whatever is finer than a nanosecond.
        const auto nanoseconds = static_cast<std::int64_t>((seconds - whole) * 1e9);
        // Civil date to days since 1970-01-01 (proleptic Gregorian); months beyond 1...12 and
        // day 0 roll over into neighbouring months as calendars do.
        std::int64_t year = TRIGGER_TIME_YEARS;
        std::int64_t month = static_cast<std::int64_t>(TRIGGER_TIME_MONTHS) - 1; // 0-based
        // Month 14 is 13 here and moves one year on, month 0 is -1 and moves one year back. The
        // next line then makes them 2 (February) and 12 (December).
        year += month >= 0 ? month / 12 : -((11 - month) / 12);
        month = ((month % 12) + 12) % 12 + 1;
        // Counts from the first of the month and adds the day as a distance, so day 0 is the last
        // day of the month before, and day 30 of a February runs into March.
        const std::int64_t days = platform::daysFromCivil(year, static_cast<unsigned>(month), 1) +
                                  (static_cast<std::int64_t>(TRIGGER_TIME_DAYS) - 1);
        // Hours, minutes and seconds are simply added, so values beyond their usual range carry
        // over into the next unit.
        const double since1970 = static_cast<double>(days) * 86400.0 + TRIGGER_TIME_HOURS * 3600.0 +
                                 TRIGGER_TIME_MINUTES * 60.0 + whole + static_cast<double>(nanoseconds) * 1e-9;
        return platform::Date::fromTimeIntervalSince1970(since1970);
    }
};

} // namespace

LecroyError::LecroyError(Kind kind) : Error(kindText(kind)), kind_(kind) {}

WaveSurferTrace LecroyImport::convert(const std::filesystem::path& waveSurferFile, bool inverted) const {
    WaveSurferHeader header;
    {
        // This reader serves the descriptor alone and ends with the block; its position after the
        // last field is not the start of the data.
        const auto reader = Reader::fromURL(waveSurferFile, false, logger);
        if (!reader) throw LecroyError(LecroyError::Kind::fileAccessFailed);
        header.read(*reader);
    }

    // A new reader begins at the first byte again, which dataStart() needs because it counts from
    // the start of the file.
    const auto reader = Reader::fromURL(waveSurferFile, false, logger);
    if (!reader) throw LecroyError(LecroyError::Kind::fileAccessFailed);
    // Logs and hands back the error for the caller to throw, so each use stays a visible throw
    // statement.
    auto incomplete = [&] {
        if (logger) logger->error("Incomplete wavesurfer file");
        return LecroyError(LecroyError::Kind::incompleteFile);
    };
    // Skip to the data array in pieces the reader takes at once; a file too short for the skip
    // is incomplete.
    for (std::int64_t remaining = header.dataStart(); remaining > 0;) {
        const std::int64_t piece = std::min<std::int64_t>(remaining, static_cast<std::int64_t>(Reader::bufferSize));
        const std::int64_t skipped = reader->offset(piece);
        // A skip may cover less than was asked, so only the bytes really passed are subtracted.
        // Without this check a skip of 0 would repeat forever at the end of the file.
        if (skipped < 1) throw incomplete();
        remaining -= skipped;
    }
    // COMM_TYPE 1 stores 16-bit words. Otherwise the block length per point tells the sample
    // form: scopes write signed bytes (COMM_TYPE 0), processed traces 32-bit floats. A length that
    // fits neither would decode to wrong values, so the descriptor is refused.
    enum class SampleForm { int16, int8, float32 };
    SampleForm form = SampleForm::int16;
    if (header.COMM_TYPE != 1) {
        // With 1000 points, 1000 bytes are read as int8 and 4000 as float32, while 2000 are
        // refused. No bytes for no points counts as int8 and gives an empty trace.
        if (header.WAVE_ARRAY_1 == header.WAVE_ARRAY_COUNT)
            form = SampleForm::int8;
        else if (header.WAVE_ARRAY_1 == 4 * header.WAVE_ARRAY_COUNT)
            form = SampleForm::float32;
        else
            throw LecroyError(LecroyError::Kind::headerError,
                              fmt::format("The LeCroy file holds {} data bytes for {} points.", header.WAVE_ARRAY_1,
                                          header.WAVE_ARRAY_COUNT));
    }

    platform::Data bytes;
    // An empty array is not read at all, so it passes the length check below and does not count as
    // a failed read.
    const std::int64_t count = header.WAVE_ARRAY_1 == 0 ? 0 : reader->read(bytes, header.WAVE_ARRAY_1);
    if (count != header.WAVE_ARRAY_1) throw incomplete();

    std::vector<float> samples;
    if (form == SampleForm::int16) {
        samples.reserve(bytes.size() / 2);
        // The low byte comes first: FE FF becomes 0xFFFE and, as a signed word, -2. The bound i +
        // 1 leaves out a single byte at the end of an odd length.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<float>(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8))));
    } else if (form == SampleForm::int8) {
        samples.reserve(bytes.size());
        // The signed cast has to come before the float one, so that 0xFF becomes -1 and not 255.
        for (std::uint8_t byte : bytes) samples.push_back(static_cast<float>(static_cast<std::int8_t>(byte)));
    } else {
        samples.reserve(bytes.size() / 4);
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            const std::uint32_t raw = static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                                      (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                                      (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
            float value;
            // Copies the bit pattern instead of converting the number. The bytes 00 00 80 3F form
            // 0x3F800000, which is 1.0.
            std::memcpy(&value, &raw, sizeof value);
            samples.push_back(value);
        }
    }
    // An amplitude is sample × gain − offset, and inversion flips both signs to negate the whole
    // result. With gain 0.5 and offset 1, sample 4 gives 1, or -1 when inverted.
    const float gain = inverted ? -header.VERTICAL_GAIN : header.VERTICAL_GAIN;
    const float offset = inverted ? header.VERTICAL_OFFSET : -header.VERTICAL_OFFSET;
    WaveSurferTrace trace;
    trace.amplitudes.reserve(samples.size());
    for (float sample : samples) trace.amplitudes.push_back(sample * gain + offset);
    trace.startTime = header.HORIZ_OFFSET;
    trace.samplingTime = header.HORIZ_INTERVAL;
    // A trigger time that cannot be worked out leaves the time stamp empty and does not fail the
    // import.
    trace.timeStamp = header.triggerTime();
    trace.range = {header.MIN_VALUE, header.MAX_VALUE};
    trace.verticalCoupling = header.verticalCoupling();
    trace.probeAttenuation = header.PROBE_ATT;
    return trace;
}

} // namespace support
