/*
 * Turns the bytes of a double precision array file into checked summaries and addressable words,
 * and builds such bytes from arrays held in memory. Reading runs from open() through parse(),
 * which settles the byte order first, since each later number depends on it, then converts the
 * words and walks the chain of summary records. What parse() returns is const, and array() hands
 * out views into its words. Writing collects arrays through addArray(); bytes() lays out the
 * records in one pass and fills them in a second, and write() stores the result. Both directions
 * share the byte helpers and the validation string.
 */
#include "Spice/Toolkit/DAF/Daf.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include <fmt/format.h>

namespace spice::toolkit::daf {

namespace {

// A record is 1024 bytes or 128 double words. Record numbers and word addresses count from 1, so
// record n starts at byte (n - 1) * 1024 and at address (n - 1) * 128 + 1.
constexpr std::size_t recordBytes = 1024;
constexpr int recordWords = 128;

// Strips blanks and zero bytes from the end only, so a field padded either way compares equal to
// its plain text. The view needs its explicit length 2, because a zero byte would otherwise end
// the literal.
std::string trimmed(std::string_view text) {
    const auto end = text.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Copying through a byte array avoids reading through a misaligned or wrongly typed pointer. The
// bytes are reversed only when the file's order differs from the machine's. The caller must make
// sure that sizeof(T) bytes are there.
template <class T> T fromBytes(const char* p, bool bigEndian) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    unsigned char b[sizeof(T)];
    std::memcpy(b, p, sizeof(T));
    if (bigEndian != (std::endian::native == std::endian::big)) std::reverse(b, b + sizeof(T));
    T value;
    std::memcpy(&value, b, sizeof(T));
    return value;
}

template <class T> void appendBytes(std::string& out, T value, bool bigEndian) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if (bigEndian != (std::endian::native == std::endian::big)) std::reverse(b, b + sizeof(T));
    out.append(reinterpret_cast<const char*>(b), sizeof(T));
}

// Expects an id word that is already trimmed. An empty answer means the kind is unknown; parse()
// keeps it as it is and does not refuse the file.
std::string kindOf(std::string_view idWord, int nd, int ni) {
    if (idWord == "DAF/SPK") return "SPK";
    if (idWord == "DAF/CK") return "CK";
    if (idWord == "DAF/PCK") return "PCK";
    if (idWord == "NAIF/DAF") {
        // Files older than the typed id words tell their kind only by the summary format; a
        // C-kernel's format is that of an SPK, so legacy files of that format are read as SPK.
        if (nd == 2 && ni == 6) return "SPK";
        if (nd == 2 && ni == 5) return "PCK";
    }
    return "";
}

// The byte order a file record names; legacy files may leave it blank, and then the order in
// which ND is sensible holds. Nothing for another format.
std::optional<bool> bigEndianOf(std::string_view head) {
    const std::string format = trimmed(head.substr(88, 8));
    if (format == "BIG-IEEE") return true;
    if (format == "LTL-IEEE") return false;
    if (!format.empty()) return std::nullopt;
    // ND is read as little-endian and accepted when it lies in 0 to 124. An ND of 2 stored
    // big-endian reads as 33554432 here, so the order is taken as big-endian. Callers must supply
    // at least 96 bytes.
    const auto le = fromBytes<std::int32_t>(head.data() + 8, false);
    return !(le >= 0 && le <= 124);
}

// The FTP validation string of the file record: line ends and bytes that a transfer in text mode
// or through a 7-bit channel changes. Files older than it have none.
constexpr std::string_view ftpOpen = "FTPSTR";
constexpr std::string_view ftpClose = "ENDFTP";
// The length is given explicitly because the body holds a zero byte, at which a plain literal
// would be cut short.
constexpr std::string_view ftpBody(":\r:\n:\r\n:\r\x00:\x81:\x10\xce:", 16);

// Whether the file record's validation string, where it has one, came through unchanged. A later
// writer may append characters to the string, so it need only begin with the known one.
bool ftpStringIntact(std::string_view record) {
    const auto open = record.find(ftpOpen);
    if (open == std::string_view::npos) return true;
    const auto start = open + ftpOpen.size();
    // The search starts behind the opening marker. An opening marker without a closing one counts
    // as damage, while a record without the opening marker passes.
    const auto close = record.find(ftpClose, start);
    return close != std::string_view::npos && record.substr(start, close - start).starts_with(ftpBody);
}

} // namespace

std::string DafFile::kindOfFileRecord(std::string_view head) {
    // The format field ends at byte 88 + 8 = 96, so a shorter head cannot be judged.
    if (head.size() < 96) return "";
    const auto big = bigEndianOf(head);
    if (!big) return "";
    return kindOf(trimmed(head.substr(0, 8)), fromBytes<std::int32_t>(head.data() + 8, *big), fromBytes<std::int32_t>(head.data() + 12, *big));
}

std::shared_ptr<const DafFile> DafFile::open(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DafError(fmt::format("The file '{}' could not be opened.", path.string()));
    // Binary mode and stream buffer iterators keep each byte as stored; formatted extraction would
    // skip white space and shift the addresses.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DafError(fmt::format("The file '{}' could not be read.", path.string()));
    return parse(std::move(bytes), path.string());
}

std::shared_ptr<const DafFile> DafFile::parse(std::string bytes, std::string source) {
    auto file = std::make_shared<DafFile>();
    DafFile& f = *file;
    f.source_ = std::move(source);
    // Throws and never returns, so the code after a failed check may rely on what was checked, as
    // with the dereference of the byte order below.
    const auto fail = [&](const std::string& what) {
        throw DafError(fmt::format("The DAF file '{}' is corrupt: {}.", f.source_, what));
    };
    if (bytes.size() < recordBytes) fail("it is shorter than its file record");
    const char* p = bytes.data();
    f.idWord_ = trimmed(std::string_view(p, 8));
    if (!f.idWord_.starts_with("DAF/") && f.idWord_ != "NAIF/DAF") fail("its id word is not that of a DAF");
    const auto big = bigEndianOf(std::string_view(p, recordBytes));
    if (!big) fail(fmt::format("its binary format '{}' is neither BIG-IEEE nor LTL-IEEE", trimmed(std::string_view(p + 88, 8))));
    f.bigEndian_ = *big;
    if (!ftpStringIntact(std::string_view(p, recordBytes)))
        fail("its FTP validation string is damaged, as by a transfer in text mode");
    f.nd_ = fromBytes<std::int32_t>(p + 8, f.bigEndian_);
    f.ni_ = fromBytes<std::int32_t>(p + 12, f.bigEndian_);
    // NI must be at least 2 because the last two integers of a summary are the begin and end
    // addresses of its array.
    if (f.nd_ < 0 || f.nd_ > 124 || f.ni_ < 2 || f.ni_ > 250) fail(fmt::format("summary format ND={} NI={}", f.nd_, f.ni_));
    // Two integers share one double word, and an odd one takes a whole word. With ND = 2, both NI
    // = 5 and NI = 6 give 2 + 3 = 5 words.
    const int summaryWords = f.nd_ + (f.ni_ + 1) / 2;
    // The first three words of a summary record hold its links and count, which leaves 125 for
    // summaries.
    if (summaryWords > recordWords - 3) fail("its summaries do not fit a record");
    f.internalName_ = trimmed(std::string_view(p + 16, 60));
    const auto fward = fromBytes<std::int32_t>(p + 76, f.bigEndian_);
    const auto bward = fromBytes<std::int32_t>(p + 80, f.bigEndian_);
    const std::int64_t free = fromBytes<std::int32_t>(p + 84, f.bigEndian_);
    f.kind_ = kindOf(f.idWord_, f.nd_, f.ni_);

    const std::size_t wordCount = bytes.size() / 8;
    f.words_.resize(wordCount);
    // Text and packed integers are converted as if they were doubles too, so that an address
    // indexes the vector directly. Summaries are therefore decoded from the raw bytes below:
    // reversing eight bytes at once would swap two packed integers.
    for (std::size_t i = 0; i < wordCount; ++i) f.words_[i] = fromBytes<double>(p + 8 * i, f.bigEndian_);

    const auto recordCount = static_cast<std::int64_t>(bytes.size() / recordBytes);
    // With summaries of 5 words a record holds 125 / 5 = 25.
    const int perRecord = (recordWords - 3) / summaryWords;
    // The summary records are linked both ways, and the file record names the first (FWARD) and
    // the last (BWARD): a chain that does not agree with itself, or that names no arrays although
    // records follow it, is a damaged file record or summary record, not a kernel without data.
    std::set<std::int64_t> visited;
    // Zero stands for no record, so the first summary record must link back to 0.
    std::int64_t previous = 0;
    for (std::int64_t record = fward; record != 0;) {
        // Record 1 is the file record, and a summary record needs its name record behind it. In a
        // file of 3 records, record 2 is accepted and record 3 is refused.
        if (record < 2 || record >= recordCount) fail(fmt::format("summary record {} lies outside the file", record));
        // Tested before the back link, so that a cycle is reported as a loop and not as a
        // mismatched link.
        if (!visited.insert(record).second) fail("its summary records form a loop");
        const char* r = p + (record - 1) * recordBytes;
        const double next = fromBytes<double>(r, f.bigEndian_);
        const double back = fromBytes<double>(r + 8, f.bigEndian_);
        const double count = fromBytes<double>(r + 16, f.bigEndian_);
        // Links are stored as doubles. The range is checked before the cast further down, because
        // converting a double that does not fit the integer type is undefined.
        if (!std::isfinite(next) || next < 0 || next != std::floor(next) || next > 1e15) fail("a summary record's link is invalid");
        if (back != static_cast<double>(previous))
            fail(fmt::format("summary record {} links back to record {}, not to {} before it", record, back, previous));
        if (!std::isfinite(count) || count < 0 || count > perRecord || count != std::floor(count))
            fail(fmt::format("summary record {} holds an invalid count", record));
        const char* names = (record < recordCount) ? p + record * recordBytes : nullptr;
        for (int k = 0; k < static_cast<int>(count); ++k) {
            // Summaries start behind the three control words, that is 24 bytes into the record,
            // and follow each other without gaps. Names use the same stride from the start of the
            // next record.
            const char* s = r + 24 + 8 * static_cast<std::size_t>(k * summaryWords);
            DafSummary summary;
            for (int d = 0; d < f.nd_; ++d) summary.doubles.push_back(fromBytes<double>(s + 8 * d, f.bigEndian_));
            for (int i = 0; i < f.ni_; ++i)
                summary.integers.push_back(fromBytes<std::int32_t>(s + 8 * f.nd_ + 4 * i, f.bigEndian_));
            if (names) summary.name = trimmed(std::string_view(names + 8 * static_cast<std::size_t>(k * summaryWords),
                                                               8 * static_cast<std::size_t>(summaryWords)));
            // Both addresses are inclusive and count from 1, so begin equal to end is an array of
            // one word, and end may equal the word count. This check lets later code pass a
            // summary's addresses to array().
            const std::int64_t begin = summary.integers[static_cast<std::size_t>(f.ni_ - 2)];
            const std::int64_t end = summary.integers[static_cast<std::size_t>(f.ni_ - 1)];
            if (begin < 1 || end < begin || end > static_cast<std::int64_t>(wordCount))
                fail(fmt::format("the array '{}' at addresses {} to {} lies outside the file's {} words", summary.name,
                                 begin, end, wordCount));
            f.summaries_.push_back(std::move(summary));
        }
        previous = record;
        record = static_cast<std::int64_t>(next);
    }
    // After the walk, previous is the last record visited, or 0 when the chain was empty, in which
    // case the file record must name 0 as well.
    if (previous != bward)
        fail(fmt::format("its summary records end at record {}, while its file record names record {} as the last", previous, bward));
    // A file without arrays ends with its last summary record and that record's names, and the
    // file record's first free address lies just past them.
    if (f.summaries_.empty() && previous != 0) {
        // Record previous + 1 holds the names. If the empty summary record is 2, its names are in
        // 3, and a file of 4 records has one record too many.
        if (previous + 1 < recordCount)
            fail(fmt::format("its summary records name no arrays, although {} records follow them", recordCount - previous - 1));
        // With the summary record at 2, the first free address must be at least 3 * 128 + 1 = 385.
        if (free < (previous + 1) * recordWords + 1)
            fail(fmt::format("its summary records name no arrays, although they lie past the first free address {} that "
                             "its file record names",
                             free));
    }
    return file;
}

// An end of begin - 1 is allowed and gives an empty span. The span points into this object's words
// and must not outlive it.
std::span<const double> DafFile::array(std::int64_t begin, std::int64_t end) const {
    if (begin < 1 || end < begin - 1 || end > static_cast<std::int64_t>(words_.size()))
        throw DafError(fmt::format("The DAF file '{}' has no data at addresses {} to {}.", source_, begin, end));
    return {words_.data() + (begin - 1), static_cast<std::size_t>(end - begin + 1)};
}

// The format is taken unchecked. bytes() needs an NI of at least 2 for the two addresses, and a
// summary of 1 to 125 words.
DafWriter::DafWriter(std::string idWord, int nd, int ni, std::string internalName, bool bigEndian)
    : idWord_(std::move(idWord)), internalName_(std::move(internalName)), nd_(nd), ni_(ni), bigEndian_(bigEndian) {}

void DafWriter::addArray(std::vector<double> doubles, std::vector<std::int32_t> integers, std::string name,
                         std::vector<double> data) {
    arrays_.push_back({std::move(doubles), std::move(integers), std::move(name), std::move(data)});
}

std::string DafWriter::bytes() const {
    const int summaryWords = nd_ + (ni_ + 1) / 2;
    const int perRecord = (recordWords - 3) / summaryWords;
    // Division rounded up: at 25 summaries per record, 26 arrays need (26 + 24) / 25 = 2 groups,
    // and no arrays need none.
    const std::size_t groups = (arrays_.size() + static_cast<std::size_t>(perRecord) - 1) / static_cast<std::size_t>(perRecord);
    // Layout: file record, then per group a summary record, a name record and the group's data.
    std::vector<std::int64_t> summaryRecord(groups);
    // Positions are settled before anything is written, since a summary record stores the number
    // of the one after it, which depends on how much data lies between.
    std::vector<std::int64_t> begins(arrays_.size());
    std::int64_t record = 2;
    for (std::size_t g = 0; g < groups; ++g) {
        summaryRecord[g] = record;
        // Data begins two records after the start of the group. For the summary record 2 that is
        // address 3 * 128 + 1 = 385, the first word of record 4.
        std::int64_t address = (record + 1) * recordWords + 1;
        for (std::size_t k = g * static_cast<std::size_t>(perRecord);
             k < std::min(arrays_.size(), (g + 1) * static_cast<std::size_t>(perRecord)); ++k) {
            begins[k] = address;
            address += static_cast<std::int64_t>(arrays_[k].data.size());
        }
        // Moves to the next whole record. Ten words from 385 leave the address at 395, and (394 +
        // 127) / 128 + 1 = 5.
        record = (address - 1 + recordWords - 1) / recordWords + 1;
    }
    const std::int64_t totalRecords = record - 1;
    // Zero filled, so gaps between the pieces need no writing. put() does not check bounds; the
    // layout above must have made room.
    std::string out(static_cast<std::size_t>(totalRecords) * recordBytes, '\0');
    const auto put = [&](std::size_t offset, const std::string& piece) { std::memcpy(out.data() + offset, piece.data(), piece.size()); };
    std::string head;
    head += (idWord_ + std::string(8, ' ')).substr(0, 8);
    appendBytes<std::int32_t>(head, nd_, bigEndian_);
    appendBytes<std::int32_t>(head, ni_, bigEndian_);
    head += (internalName_ + std::string(60, ' ')).substr(0, 60);
    appendBytes<std::int32_t>(head, groups ? static_cast<std::int32_t>(summaryRecord.front()) : 0, bigEndian_);
    appendBytes<std::int32_t>(head, groups ? static_cast<std::int32_t>(summaryRecord.back()) : 0, bigEndian_);
    // The first free address is placed behind the padding of the last record, not directly behind
    // the last double.
    appendBytes<std::int32_t>(head, static_cast<std::int32_t>(totalRecords * recordWords + 1), bigEndian_);
    // The fields before this one add up to 88 bytes, the offset at which bigEndianOf() looks.
    // Changing the width of one of them moves the format name.
    head += bigEndian_ ? "BIG-IEEE" : "LTL-IEEE";
    put(0, head);
    // The FTP validation string, so that transfers in text mode can be recognised.
    put(699, std::string(ftpOpen) + std::string(ftpBody) + std::string(ftpClose));
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t first = g * static_cast<std::size_t>(perRecord);
        const std::size_t last = std::min(arrays_.size(), first + static_cast<std::size_t>(perRecord));
        std::string summary;
        // A link of 0 marks either end of the chain, as parse() expects.
        appendBytes<double>(summary, g + 1 < groups ? static_cast<double>(summaryRecord[g + 1]) : 0.0, bigEndian_);
        appendBytes<double>(summary, g > 0 ? static_cast<double>(summaryRecord[g - 1]) : 0.0, bigEndian_);
        appendBytes<double>(summary, static_cast<double>(last - first), bigEndian_);
        std::string names;
        for (std::size_t k = first; k < last; ++k) {
            const auto& a = arrays_[k];
            std::string s;
            // Missing doubles become 0 and surplus ones are dropped, so the summary keeps its
            // fixed size.
            for (int d = 0; d < nd_; ++d) appendBytes<double>(s, d < static_cast<int>(a.doubles.size()) ? a.doubles[static_cast<std::size_t>(d)] : 0.0, bigEndian_);
            std::vector<std::int32_t> ints = a.integers;
            // Padding or cutting to NI - 2 makes the two addresses land in the last two places,
            // where parse() looks for them.
            ints.resize(static_cast<std::size_t>(ni_ - 2), 0);
            ints.push_back(static_cast<std::int32_t>(begins[k]));
            ints.push_back(static_cast<std::int32_t>(begins[k] + static_cast<std::int64_t>(a.data.size()) - 1));
            for (auto i : ints) appendBytes<std::int32_t>(s, i, bigEndian_);
            // Fills the unused half word of an odd NI: with ND = 2 and NI = 5, 36 bytes become 40.
            s.resize(8 * static_cast<std::size_t>(summaryWords), '\0');
            summary += s;
            // A name has as many characters as its summary has bytes, 40 for 5 words; longer names
            // are cut and shorter ones padded with blanks.
            names += (a.name + std::string(8 * static_cast<std::size_t>(summaryWords), ' ')).substr(0, 8 * static_cast<std::size_t>(summaryWords));
            std::string data;
            for (double v : a.data) appendBytes<double>(data, v, bigEndian_);
            // Address 385 becomes byte offset 384 * 8 = 3072, the start of record 4.
            put(static_cast<std::size_t>(begins[k] - 1) * 8, data);
        }
        put(static_cast<std::size_t>(summaryRecord[g] - 1) * recordBytes, summary);
        put(static_cast<std::size_t>(summaryRecord[g]) * recordBytes, names);
    }
    return out;
}

void DafWriter::write(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string b = bytes();
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    // One test covers a failed open as well as a failed write, since a stream that did not open
    // ignores the write and stays in its failed state.
    if (!out) throw DafError(fmt::format("The file '{}' could not be written.", path.string()));
}

} // namespace spice::toolkit::daf
