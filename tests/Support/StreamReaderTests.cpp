/*
 * Checks a reader that cuts a byte stream into lines at a chosen delimiter while loading it in
 * chunks. Helpers build a reader over text in memory and collect its lines; the tests vary the
 * delimiter, chunk size and encoding. The chunk size must never change the result, so many tests
 * use chunks shorter than a line. An empty optional means the end of the input, an exception means
 * a line that cannot be decoded or a closed reader, and a null pointer means settings that were
 * refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "Support/StreamReader.hpp"

using support::MemoryByteStream;
using support::StreamReader;
using support::StreamReaderError;

namespace {

// The stream is handed over by unique pointer, so the reader becomes its owner. The result can be
// null, which callers must check or expect.
std::shared_ptr<StreamReader> readerOver(const std::string& text, const std::string& delimiter = "\n",
                                         std::int64_t chunkSize = 4096,
                                         std::uint64_t encoding = StreamReader::utf8Encoding) {
    return StreamReader::fromStream(std::make_unique<MemoryByteStream>(platform::Data(text.begin(), text.end())),
                                    delimiter, encoding, chunkSize);
}

std::vector<std::string> allLines(const std::shared_ptr<StreamReader>& reader) {
    std::vector<std::string> lines;
    // The loop runs over the shared pointer itself. That works through free begin and end
    // functions found by argument-dependent lookup, as the pointer has no such members.
    for (const auto& line : reader) lines.push_back(line);
    return lines;
}

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> lines;
};

} // namespace

TEST(StreamReader, SplitsLinesAtEveryChunkSize) {
    // A delimiter ends a line and does not start a new one, so "a\nb\n" and "a\nb" both give two
    // lines. A lone delimiter is one empty line, and empty input has none.
    const std::vector<SplitCase> cases{
        {"a\nb\n", "\n", {"a", "b"}},
        {"a\nb", "\n", {"a", "b"}},
        {"a\n\nb", "\n", {"a", "", "b"}},
        {"", "\n", {}},
        {"\n", "\n", {""}},
        {"first line\nsecond\nthird one here", "\n", {"first line", "second", "third one here"}},
        // Two-byte delimiters straddle chunk boundaries for some chunk sizes.
        {"ab\r\ncd\r\n\r\nef", "\r\n", {"ab", "cd", "", "ef"}},
        {"x\ry\r\nz\r", "\r\n", {"x\ry", "z\r"}},
        {"caf\xc3\xa9||th\xc3\xa9||", "||", {"caf\xc3\xa9", "th\xc3\xa9"}},
    };
    for (const auto& c : cases) {
        // With chunks of 3, "ab\r\ncd" arrives as "ab\r" and "\ncd", so the delimiter is found
        // only if the end of one chunk is kept and joined to the next. 4096 holds each text whole,
        // for comparison.
        for (std::int64_t chunk : {1, 2, 3, 4, 5, 7, 4096}) {
            SCOPED_TRACE("text \"" + c.text + "\" chunk " + std::to_string(chunk));
            auto reader = readerOver(c.text, c.delimiter, chunk);
            ASSERT_TRUE(reader);
            EXPECT_EQ(allLines(reader), c.lines);
            EXPECT_TRUE(reader->atEof());
            EXPECT_EQ(reader->nextLine(), std::nullopt);
        }
    }
}

TEST(StreamReader, EmptyInputEndsAtOnceAndRewindStartsAgain) {
    auto empty = readerOver("");
    EXPECT_EQ(empty->nextLine(), std::nullopt);
    EXPECT_TRUE(empty->atEof());

    auto reader = readerOver("one\ntwo\n", "\n", 3);
    EXPECT_EQ(allLines(reader), (std::vector<std::string>{"one", "two"}));
    // Rewinding has to clear both the end mark and whatever is still buffered, or "one" would not
    // come first again.
    reader->rewind();
    EXPECT_FALSE(reader->atEof());
    EXPECT_EQ(reader->nextLine(), "one");
}

TEST(StreamReader, UndecodableLineIsAnErrorNotTheEnd) {
    // 0xFF and 0xFE are never valid in UTF-8. Reporting them as an empty optional would look like
    // the end of the input and hide "after".
    auto reader = readerOver("good\nbad\xff\xfe\nafter\n", "\n", 2);
    EXPECT_EQ(reader->nextLine(), "good");
    try {
        (void)reader->nextLine();
        FAIL() << "an undecodable line must be reported";
    } catch (const StreamReaderError& error) {
        EXPECT_EQ(error.kind(), StreamReaderError::Kind::undecodableLine);
    }
    // The bad line is consumed; reading goes on.
    EXPECT_EQ(reader->nextLine(), "after");
    EXPECT_EQ(reader->nextLine(), std::nullopt);

    // ASCII refuses bytes above 0x7F, also in an unterminated last line.
    auto ascii = readerOver("ok\ncaf\xc3\xa9", "\n", 4096, StreamReader::asciiEncoding);
    EXPECT_EQ(ascii->nextLine(), "ok");
    EXPECT_THROW((void)ascii->nextLine(), StreamReaderError);
    EXPECT_EQ(ascii->nextLine(), std::nullopt);
}

TEST(StreamReader, RefusesWhatItCannotSetUp) {
    // A chunk of zero or fewer bytes could never make progress, so no reader is created.
    EXPECT_FALSE(readerOver("a", "\n", 0));
    EXPECT_FALSE(readerOver("a", "\n", -4));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__) // sanitizer allocators stop the process instead of throwing
    // A chunk no memory can hold.
    EXPECT_FALSE(readerOver("a", "\n", std::int64_t{1} << 50));
    EXPECT_FALSE(readerOver("a", "\n", std::numeric_limits<std::int64_t>::max()));
#endif
    EXPECT_FALSE(readerOver("a", "", 16));
    // The delimiter must be expressible in the chosen encoding, and ASCII has no é.
    EXPECT_FALSE(readerOver("a", "\xc3\xa9", 16, StreamReader::asciiEncoding));
    EXPECT_FALSE(readerOver("a", "\n", 16, 99));
}

TEST(StreamReader, ClosedReaderReportsCallerError) {
    auto reader = readerOver("a\nb\n");
    EXPECT_EQ(reader->nextLine(), "a");
    reader->close();
    // Closing twice is allowed and must not throw.
    reader->close();
    try {
        (void)reader->nextLine();
        FAIL();
    } catch (const StreamReaderError& error) {
        EXPECT_EQ(error.kind(), StreamReaderError::Kind::closed);
    }
    // Rewinding does not reopen a closed reader; it throws as reading does.
    EXPECT_THROW(reader->rewind(), StreamReaderError);
}

TEST(StreamReader, OpensFilesByURLAndByPath) {
    const auto folder = std::filesystem::temp_directory_path() / ("velo-stream-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "table.txt";
    // The file ends without a delimiter, so "3 1.5" also checks that an unfinished last line is
    // returned. The unnamed stream closes at the end of the statement, before the file is read.
    std::ofstream(file) << "1 0.5\n2 1.0\n3 1.5";

    // Chunks of 4 bytes are shorter than each five-character line, so every line is joined from
    // several reads.
    auto byURL = StreamReader::fromURL(file, "\n", StreamReader::asciiEncoding, 4);
    ASSERT_TRUE(byURL);
    EXPECT_EQ(allLines(byURL), (std::vector<std::string>{"1 0.5", "2 1.0", "3 1.5"}));
    byURL->rewind();
    EXPECT_EQ(byURL->nextLine(), "1 0.5");

    auto byPath = StreamReader::fromPath(file);
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->nextLine(), "1 0.5");

    const auto missing = folder / "missing.txt";
    // The two ways of opening differ on a missing file: by path the result is null, by URL an
    // exception is thrown.
    EXPECT_FALSE(StreamReader::fromPath(missing));
    EXPECT_THROW(StreamReader::fromURL(missing), support::StreamError);
    std::filesystem::remove_all(folder);
}
