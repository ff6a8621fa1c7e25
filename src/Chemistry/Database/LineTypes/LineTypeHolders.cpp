/*
 * Keeps two registries of finders, one for line types and one for cluster types, and gathers the
 * texts of whichever is asked. Each is a function-local static, created on first use, and its map
 * is ordered by a rising key, which gives the order of registration.
 */
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"

#include <map>
#include <memory>

namespace chemistry {

namespace {

using Finders = std::map<std::uint64_t, LineTypeHolderFinder>;

Finders& lineTypeFinders() {
    static Finders registered;
    return registered;
}

Finders& clusterTypeFinders() {
    static Finders registered;
    return registered;
}

// Both registries draw keys from one counter, and none is used twice, so ending a token cannot
// remove a later finder. The token refers to the static map.
platform::Cancellable add(Finders& finders, LineTypeHolderFinder finder) {
    static std::uint64_t next = 0;
    const auto key = ++next;
    finders.emplace(key, std::move(finder));
    return platform::Cancellable([&finders, key] { finders.erase(key); });
}

std::vector<std::string> ask(const Finders& finders, const std::set<platform::UUID>& types) {
    std::vector<std::string> texts;
    // A copy: a finder may end a registration while it runs.
    const auto current = finders;
    // A finder ended during this loop is still asked in this round.
    for (const auto& [key, finder] : current) {
        auto found = finder(types);
        texts.insert(texts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return texts;
}

} // namespace

platform::Cancellable registerLineTypeHolders(LineTypeHolderFinder finder) {
    return add(lineTypeFinders(), std::move(finder));
}

std::vector<std::string> lineTypeHolders(const std::set<platform::UUID>& types) {
    return ask(lineTypeFinders(), types);
}

platform::Cancellable registerClusterTypeHolders(LineTypeHolderFinder finder) {
    return add(clusterTypeFinders(), std::move(finder));
}

std::vector<std::string> clusterTypeHolders(const std::set<platform::UUID>& types) {
    return ask(clusterTypeFinders(), types);
}

} // namespace chemistry
