/*
 * Answers typed questions about an HDF5 file from a group tree that was read beforehand, without
 * touching the file again. H5File takes a tree that was opened and hands out H5Group views of its
 * nodes, each sharing ownership of the tree. The typed readers go through one private lookup,
 * attribute, which checks for cancellation, missing names, failures and wrong kinds; the readers
 * then decide what an empty or unopened attribute means.
 */
#include "Velorametrics/Core/Import/H5Group.hpp"

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Import/HDF5Error.hpp"

namespace velorametrics {

using compounddatasets::AttributeKind;
using compounddatasets::AttributeRead;

namespace {

// The switch covers the known kinds; the text after it serves a value outside the enumeration.
const char* kindName(AttributeKind kind) {
    switch (kind) {
    case AttributeKind::integers: return "integers";
    case AttributeKind::reals: return "reals";
    case AttributeKind::text: return "text";
    }
    return "unknown";
}

} // namespace

// The order of the checks matters: a stop wins over everything, a missing attribute is null rather
// than an error, and a recorded failure is thrown with its own message before the kind is
// compared. The returned pointer points into the tree and is valid only as long as the tree lives.
const AttributeRead* H5Group::attribute(const std::string& name, AttributeKind kind, const std::stop_token& stop) const {
    platform::checkCancellation(stop);
    const AttributeRead* read = node_->attribute(name);
    if (!read) return nullptr;
    if (read->state == AttributeRead::State::failed) throw HDF5Error::unknownError(read->failure);
    // A tree from another process is checked like any outside data.
    if (read->kind != kind)
        throw HDF5Error::unknownError("Attribute \"" + name + "\" was read as " + kindName(read->kind) + ", not as " +
                                      kindName(kind));
    return read;
}

std::optional<H5Group> H5Group::memberGroup(const std::string& name) const {
    const auto* member = node_->member(name);
    if (!member) return std::nullopt;
    // The new group shares the tree, because its node pointer does not keep the node alive.
    return H5Group(tree_, member);
}

std::vector<std::string> H5Group::memberNames() const {
    // A failed listing is thrown, so that it cannot be mistaken for a group without members.
    if (node_->listingFailure) throw HDF5Error::unknownError(*node_->listingFailure);
    std::vector<std::string> names;
    names.reserve(node_->members.size());
    for (const auto& member : node_->members) names.push_back(member.name);
    return names;
}

std::optional<std::int64_t> H5Group::readInteger(const std::string& name, const std::stop_token& stop) const {
    const auto* read = attribute(name, AttributeKind::integers, stop);
    // Three cases give none: no such attribute, one that was not read, and one without elements.
    // The last test also protects front(), which must not be called on an empty vector. Further
    // elements are ignored.
    if (!read || read->state != AttributeRead::State::read || read->integers.empty()) return std::nullopt;
    return read->integers.front();
}

std::optional<double> H5Group::readReal(const std::string& name, const std::stop_token& stop) const {
    const auto* read = attribute(name, AttributeKind::reals, stop);
    if (!read || read->state != AttributeRead::State::read || read->reals.empty()) return std::nullopt;
    return read->reals.front();
}

std::optional<std::vector<double>> H5Group::readDoubleArray(const std::string& name, const std::stop_token& stop) const {
    const auto* read = attribute(name, AttributeKind::reals, stop);
    // There is no test for emptiness here, unlike in readReal: an attribute with zero elements
    // gives an empty vector, which callers can tell from none.
    if (!read || read->state != AttributeRead::State::read) return std::nullopt;
    return read->reals;
}

std::optional<std::string> H5Group::readText(const std::string& name, const std::stop_token& stop) const {
    const auto* read = attribute(name, AttributeKind::text, stop);
    if (!read || read->state != AttributeRead::State::read) return std::nullopt;
    return read->text;
}

std::optional<platform::UUID> H5Group::readIdentifier(const std::string& name, const std::stop_token& stop) const {
    const auto text = readText(name, stop);
    if (!text) return std::nullopt;
    // None therefore has two causes, no text or text that does not parse; a failed read still
    // throws from readText.
    return platform::UUID::fromString(*text);
}

std::optional<bool> H5Group::readFlag(const std::string& name, const std::stop_token& stop) const {
    const auto* read = attribute(name, AttributeKind::integers, stop);
    if (!read) return std::nullopt;
    // An attribute that exists but has no usable value is false, while a missing one is none, so
    // this cannot be built on readInteger, which merges the two.
    if (read->state != AttributeRead::State::read || read->integers.empty()) return false;
    // Other numbers are false as well: 2 or -1 does not count as set.
    return read->integers.front() == 1;
}

std::optional<platform::Date> H5Group::readTime(const std::string& name, const std::stop_token& stop) const {
    const auto seconds = readReal(name, stop);
    if (!seconds) return std::nullopt;
    return platform::Date::fromTimeIntervalSince1970(*seconds);
}

std::optional<customunits::Polarity> H5Group::readPolarity(const std::string& name, const std::stop_token& stop) const {
    const auto code = readInteger(name, stop);
    // The range is checked before the cast, so that a code such as 3 gives none instead of a
    // Polarity value without an enumerator.
    if (!code || *code < 0 || *code > 2) return std::nullopt;
    return static_cast<customunits::Polarity>(*code);
}

std::optional<chemistry::LineShapeModel> H5Group::readModel(const std::string& name, const std::stop_token& stop) const {
    const auto code = readInteger(name, stop);
    if (!code) return std::nullopt;
    return chemistry::LineShapeModel::fromStoredIndex(*code);
}

std::optional<H5File> H5File::openReadOnly(const std::filesystem::path& path, const compounddatasets::GroupPlan& plan) {
    return fromTree(compounddatasets::readGroupTree(path, plan));
}

std::optional<H5File> H5File::fromTree(compounddatasets::GroupTree tree) {
    // Callers get no H5File for an unopened tree, so group() can rely on a tree that was read.
    if (!tree.opened) return std::nullopt;
    return H5File(std::make_shared<const compounddatasets::GroupTree>(std::move(tree)));
}

std::optional<H5Group> H5File::group(const std::string& path) const {
    // Relative paths and the empty path give none; testing for empty first keeps front() valid.
    if (path.empty() || path.front() != '/') return std::nullopt;
    // The root is a node inside the tree itself, not a member of another node, so it needs its own
    // case.
    if (path == "/") return H5Group(tree_, &tree_->root);
    // The leading slash is dropped before the lookup: "/Info" is searched as "Info" from the root.
    const auto* member = tree_->root.member(path.substr(1));
    if (!member) return std::nullopt;
    return H5Group(tree_, member);
}

} // namespace velorametrics
