#include "Platform/Foundation/TextSegmentation.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace platform {

namespace {

// Creating a break iterator loads its rules; each thread keeps one and points it at new text.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created)
            throw std::runtime_error(std::string("cannot create the character break iterator: ") + u_errorName(status));
        return created;
    }();
    return *iterator;
}

} // namespace

std::vector<std::string> userPerceivedCharacters(std::string_view text) {
    std::vector<std::string> characters;
    if (text.empty()) return characters;
    // In ASCII text the only cluster of more than one byte is "\r\n" (no ASCII character
    // extends or prepends to another), so such text, the usual case, needs no break iterator.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        characters.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            characters.emplace_back(text.substr(i, length));
            i += length - 1;
        }
        return characters;
    }
    // The iterator's offsets are 32-bit.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long to split");
    // A UTF-8 text object keeps the boundaries in byte offsets of the original text.
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("cannot read the text: ") + u_errorName(status));
    std::unique_ptr<UText, decltype(&utext_close)> guard(utext, &utext_close);
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(utext, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("cannot split the text: ") + u_errorName(status));
    std::int32_t start = iterator.first();
    for (std::int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next())
        characters.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    // The iterator must not outlive the text object it reads.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    iterator.setText(empty, status);
    utext_close(empty);
    return characters;
}

} // namespace platform
