/*
 * Keeps one optional set of template links for the whole process, empty until set; setter and
 * getter take the same mutex, and the getter hands out a copy.
 */
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"

#include <mutex>

namespace chemistry {

namespace {

std::mutex& linksMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared state, so callers must hold linksMutex() while using it.
std::optional<LineTypeTemplateLinks>& installedLinks() {
    static std::optional<LineTypeTemplateLinks> links;
    return links;
}

} // namespace

void setLineTypeTemplateLinks(std::optional<LineTypeTemplateLinks> links) {
    const std::lock_guard lock(linksMutex());
    installedLinks() = std::move(links);
}

std::optional<LineTypeTemplateLinks> lineTypeTemplateLinks() {
    const std::lock_guard lock(linksMutex());
    return installedLinks();
}

} // namespace chemistry
