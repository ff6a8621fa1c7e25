/*
 * Keeps one process-wide translator behind a mutex. A lookup copies the shared pointer under the
 * lock and calls through that copy, so replacing the translator meanwhile cannot destroy the one
 * in use.
 */
#include "Platform/Foundation/LocalizedString.hpp"

#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex translatorMutex;
std::shared_ptr<const StringTranslator> installedTranslator;

} // namespace

void installStringTranslator(StringTranslator translator) {
    // An empty function becomes a null pointer, which lookups take as no translator and answer
    // with the default.
    auto next = translator ? std::make_shared<const StringTranslator>(std::move(translator)) : nullptr;
    std::lock_guard lock(translatorMutex);
    installedTranslator = std::move(next);
}

std::string localizedString(std::string_view key, std::string_view table, std::string_view defaultValue,
                            std::string_view comment) {
    std::shared_ptr<const StringTranslator> translator;
    {
        std::lock_guard lock(translatorMutex);
        translator = installedTranslator;
    }
    // Called outside the lock, so a translator may itself look texts up.
    if (translator)
        if (auto text = (*translator)(table, key, comment)) return std::move(*text);
    return std::string(defaultValue);
}

} // namespace platform
