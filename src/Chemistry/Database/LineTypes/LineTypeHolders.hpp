#pragma once

// Who holds line types besides the reference database: the open documents, whose lines name
// types by identifier. A deletion asks first, and names them, since their lines lose their type.
// The same for cluster types: a document's lines whose line types are built on a cluster type
// lose their cluster when it goes. The application registers the finders; a tool without
// documents registers none.
//
//     auto token = chemistry::registerLineTypeHolders([](const std::set<platform::UUID>& types) {
//         return std::vector<std::string>{"3 lines of Dust Run 7"};
//     });
//     chemistry::lineTypeHolders({sodium.uuid});  // {"3 lines of Dust Run 7"}
//
// Main thread: registered, asked and cancelled there.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"

namespace chemistry {

/// A text for each holder of any of the types ("3 lines of Dust Run 7"); none when nothing holds them.
using LineTypeHolderFinder = std::function<std::vector<std::string>(const std::set<platform::UUID>&)>;

/// Adds a finder until the returned token ends.
platform::Cancellable registerLineTypeHolders(LineTypeHolderFinder finder);
/// The texts of every registered finder, in the order they were registered.
std::vector<std::string> lineTypeHolders(const std::set<platform::UUID>& types);

/// As above, for the holders of cluster types.
platform::Cancellable registerClusterTypeHolders(LineTypeHolderFinder finder);
std::vector<std::string> clusterTypeHolders(const std::set<platform::UUID>& types);

} // namespace chemistry
