#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"

#include <map>
#include <memory>

namespace chemistry {

namespace {

std::map<std::uint64_t, LineTypeHolderFinder>& finders() {
    static std::map<std::uint64_t, LineTypeHolderFinder> registered;
    return registered;
}

} // namespace

platform::Cancellable registerLineTypeHolders(LineTypeHolderFinder finder) {
    static std::uint64_t next = 0;
    const auto key = ++next;
    finders().emplace(key, std::move(finder));
    return platform::Cancellable([key] { finders().erase(key); });
}

std::vector<std::string> lineTypeHolders(const std::set<platform::UUID>& types) {
    std::vector<std::string> texts;
    // A copy: a finder may end a registration while it runs.
    const auto current = finders();
    for (const auto& [key, finder] : current) {
        auto found = finder(types);
        texts.insert(texts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return texts;
}

} // namespace chemistry
