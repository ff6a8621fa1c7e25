#pragma once

// The program's translated texts, reached without a user-interface library: model code asks
// for a key of a strings table, and the program installs the translator that knows the
// translations (the Qt layer installs QCoreApplication::translate). Without a translator, or
// when it has no entry, the caller's default text is the answer.
//
//     platform::localizedString("OpenWindowIntent.about.label", "Intents", "About Velorametrics");
//
// Safe from any thread; install the translator once at start-up.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The translation of `key` in `table` (the comment helps translators tell keys apart), or none
/// when the table has no entry for it.
using StringTranslator = std::function<std::optional<std::string>(std::string_view table, std::string_view key,
                                                                  std::string_view comment)>;

/// Replaces the translator (an empty one removes it).
void installStringTranslator(StringTranslator translator);

/// The translation of `key` in `table`, else `defaultValue`.
std::string localizedString(std::string_view key, std::string_view table, std::string_view defaultValue,
                            std::string_view comment = {});
/// The same with the key as its own default (tables whose keys are the English texts).
inline std::string localizedString(std::string_view key, std::string_view table) {
    return localizedString(key, table, key);
}

} // namespace platform
