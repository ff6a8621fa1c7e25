/*
 * Compares UTF-8 texts with ICU collators that are built on first use and kept in one state behind
 * a mutex. Setting a locale drops them, so the next comparison builds new ones. A comparison
 * copies the shared_ptr under the lock and compares outside it, so a collator in use outlives a
 * change of locale. Where ICU gives no collator or reports an error, byte order decides.
 * Normalisation uses none of this state.
 */
#include "Platform/Foundation/Collation.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

namespace platform {

namespace {

struct CollatorState {
    // Guards the other fields. A null collator is one not built yet or one that could not be
    // built; the next comparison that needs it tries again.
    std::mutex mutex;
    std::optional<std::string> localeName;
    std::shared_ptr<const icu::Collator> collator;
    std::shared_ptr<const icu::Collator> numericCollator;
    std::shared_ptr<const icu::Collator> numericTieBreaker;
};

CollatorState& state() {
    // Made on the first call, which the language keeps thread-safe, so it also works from other
    // static initialisers.
    static CollatorState s;
    return s;
}

// "C" and "POSIX", with or without a code set or modifier, name no language. ICU maps them to
// en_US_POSIX, whose order is the byte order ("Beta" before "alpha"); servers and containers
// often run so, and the name lists want the root order there, case ignored.
bool namesNoLanguage(std::string_view name) {
    for (const std::string_view plain : {"C", "POSIX"}) {
        if (name == plain) return true;
        // "C.UTF-8" leaves ".UTF-8" and matches, "Cy" leaves "y" and does not. The min keeps
        // substr in range when the name is shorter than "POSIX".
        const auto rest = name.substr(std::min(plain.size(), name.size()));
        if (name.starts_with(plain) && (rest.starts_with('.') || rest.starts_with('@'))) return true;
    }
    return false;
}

// The collation locale the C library would take: LC_ALL, else LC_COLLATE, else LANG; none set
// is the "C" locale.
std::string environmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset and the next one is tried.
        if (value && *value) return value;
    }
    return "C";
}

icu::Locale collationLocale(const std::optional<std::string>& localeName) {
    const std::string name = localeName ? *localeName : environmentLocaleName();
    if (namesNoLanguage(name)) return icu::Locale::getRoot();
    // With no pinned name ICU's own default locale is taken; the name from the environment serves
    // only the test above.
    const icu::Locale locale = localeName ? icu::Locale::createCanonical(localeName->c_str()) : icu::Locale();
    // Catches names that the text test lets through, such as "en_US_POSIX".
    if (std::strcmp(locale.getVariant(), "POSIX") == 0) return icu::Locale::getRoot();
    return locale;
}

std::shared_ptr<const icu::Collator> makeCollator(const std::optional<std::string>& localeName,
                                                 icu::Collator::ECollationStrength strength = icu::Collator::SECONDARY,
                                                 bool numeric = false) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = collationLocale(localeName);
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        // ICU calls do nothing when handed a status that already holds a failure, so it is cleared
        // before the second try.
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !collator) return nullptr;
    }
    // Secondary strength: base letters and marks count, case does not.
    collator->setStrength(strength);
    if (numeric) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) return nullptr;
    return std::shared_ptr<const icu::Collator>(collator.release());
}

std::shared_ptr<const icu::Collator> currentCollator() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (!s.collator) s.collator = makeCollator(s.localeName);
    return s.collator;
}

std::pair<std::shared_ptr<const icu::Collator>, std::shared_ptr<const icu::Collator>> numericCollators() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (!s.numericCollator) s.numericCollator = makeCollator(s.localeName, icu::Collator::SECONDARY, true);
    // Differs from the collator above only in its tertiary strength, at which case counts.
    if (!s.numericTieBreaker) s.numericTieBreaker = makeCollator(s.localeName, icu::Collator::TERTIARY, true);
    return {s.numericCollator, s.numericTieBreaker};
}

// `compared` tells a real tie from a comparison that could not be made, as both return 0.
int compareWith(const icu::Collator* collator, std::string_view a, std::string_view b, bool& compared) {
    compared = false;
    if (!collator) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Collator::compareUTF8 is const and safe to call from several threads at once.
    const auto result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                              icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    compared = U_SUCCESS(status);
    return compared ? result : 0;
}

int byteOrder(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1); }

} // namespace

std::string canonicalComposition(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance; it must not be deleted.
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !normalizer) return std::string(text);
    const auto source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    const icu::UnicodeString composed = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string result;
    // toUTF8String appends to the string, hence the empty one.
    composed.toUTF8String(result);
    return result;
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    const auto collator = currentCollator();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        // Collator::compareUTF8 is const and safe to call from several threads at once.
        const auto result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())),
                                                  status);
        if (U_SUCCESS(status)) return result;
    }
    // Without a collator the byte order is the only order left.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
    const auto [collator, tieBreaker] = numericCollators();
    bool compared = false;
    // "x2" and "x10" are decided here, since 2 is less than 10. "File" and "file" tie and go on to
    // the tie-breaker.
    if (const int result = compareWith(collator.get(), a, b, compared); compared && result != 0) return result;
    if (!compared) return byteOrder(a, b);
    if (const int result = compareWith(tieBreaker.get(), a, b, compared); compared && result != 0) return result;
    // Numeric collation ignores leading zeros, so "a01" and "a1" tie twice and byte order puts
    // "a01" first. The result is thus 0 only for identical texts.
    return byteOrder(a, b);
}

void setCollationLocale(std::optional<std::string> localeName) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.localeName = std::move(localeName);
    // All three were built for the old locale, so they go together.
    s.collator.reset();
    s.numericCollator.reset();
    s.numericTieBreaker.reset();
}

} // namespace platform
