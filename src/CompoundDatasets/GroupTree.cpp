/*
 * Reads chosen attributes and groups of an HDF5 file into a plain tree, and turns both the request
 * and the result into bytes and back. A GroupPlan says what to read; `readGroupTree` walks the
 * file along it under the library lock and gives a GroupTree that holds no HDF5 identifiers.
 * Trouble with a single attribute or listing is recorded in its node, and the walk goes on. The
 * write and read functions of the binary forms mirror each other field by field, so a change to
 * one needs the same change in the other. Malformed bytes end decoding with a
 * CompoundDatasetError.
 */
#include "CompoundDatasets/GroupTree.hpp"

#include <cstring>
#include <string_view>

#include <hdf5.h>

#include "CompoundDatasets/HDF5Library.hpp"

namespace compounddatasets {

// Finds or appends, so asking twice for a name extends the same plan, and members keep the order
// in which they were first named.
GroupPlan& GroupPlan::member(const std::string& name) {
    for (auto& [memberName, plan] : members)
        if (memberName == name) return plan;
    members.push_back({name, GroupPlan{}});
    return members.back().plan;
}

const AttributeRead* GroupNode::attribute(const std::string& name) const {
    for (const auto& [attributeName, read] : attributes)
        if (attributeName == name) return &read;
    return nullptr;
}

// Gives the first match. When a group was read both by name and through `everyMember`, that is the
// entry read by name, because `Walk::read` adds those first.
const GroupNode* GroupNode::member(const std::string& name) const {
    for (const auto& [memberName, node] : members)
        if (memberName == name) return &node;
    return nullptr;
}

// ---- Reading a file ----------------------------------------------------------------------------

namespace {

// Call this straight after the failing library call and before any handle closes, since a further
// HDF5 call may clear the error stack.
std::string readFailure(const std::string& name) {
    const std::string text = errorStackText();
    return "Failed to read attribute \"" + name + "\"" + (text.empty() ? "" : ": " + text);
}

// Starts from a fresh AttributeRead, so assigning the result over a partly filled one drops any
// values it already held.
AttributeRead failed(AttributeKind kind, std::string failure) {
    AttributeRead read;
    read.state = AttributeRead::State::failed;
    read.kind = kind;
    read.failure = std::move(failure);
    return read;
}

// The library converts the stored numbers to `memoryType`, which must match T. The caller has
// already bounded `count`, and with it this allocation. An attribute without elements succeeds
// without a read.
template <typename T> bool readAll(hid_t attribute, hid_t memoryType, std::int64_t count, std::vector<T>& values) {
    values.resize(static_cast<std::size_t>(count));
    return values.empty() || H5Aread(attribute, memoryType, values.data()) >= 0;
}

// Keeps the first element's text, though H5Aread fetches all of them and the buffers must hold all
// `count`. With no elements, `read.text` stays unset, which differs from an empty text.
void readText(hid_t attribute, hid_t space, std::int64_t count, const std::string& name, AttributeRead& read) {
    if (count == 0) return;
    Handle fileType(H5Aget_type(attribute), H5Tclose);
    if (!fileType || H5Tget_class(fileType.get()) != H5T_STRING) {
        read = failed(AttributeKind::text, "Failed to read attribute \"" + name + "\": not a string");
        return;
    }
    Handle memoryType(H5Tcopy(H5T_C_S1), H5Tclose);
    // Taking over the stored character set keeps the bytes in the encoding they have in the file.
    if (!memoryType || H5Tset_cset(memoryType.get(), H5Tget_cset(fileType.get())) < 0) {
        read = failed(AttributeKind::text, readFailure(name));
        return;
    }
    // At least 1 here, since a count of 0 has returned above; `strings.front()` and the division
    // by `n` below rely on that.
    const auto n = static_cast<std::size_t>(count);
    if (H5Tis_variable_str(fileType.get()) > 0) {
        // The library allocates each text as long as the file says it is; a reader of outside
        // files runs under an address-space limit for that reason (see IsolatedReader.hpp).
        std::vector<char*> strings(n, nullptr);
        if (H5Tset_size(memoryType.get(), H5T_VARIABLE) < 0 || H5Aread(attribute, memoryType.get(), strings.data()) < 0) {
            read = failed(AttributeKind::text, readFailure(name));
            return;
        }
        // Looking one byte past the limit tells a text of exactly `maximumTextBytes`, which is
        // accepted, from a longer one, without scanning all of the latter. A null first element
        // reads as the empty text.
        const std::size_t length = strings.front() ? ::strnlen(strings.front(), maximumTextBytes + 1) : 0;
        if (length > maximumTextBytes)
            read = failed(AttributeKind::text, "Attribute \"" + name + "\" holds too long a text");
        else
            read.text = std::string(strings.front() ? strings.front() : "", length);
        // Reached for accepted and overlong texts alike: the library allocated every element's
        // string, and they are freed here with the type and space that describe them.
        H5Dvlen_reclaim(memoryType.get(), space, H5P_DEFAULT, strings.data());
        return;
    }
    // Fixed length: one byte more than stored, so that every element ends with its terminator.
    const std::size_t size = H5Tget_size(fileType.get()) + 1;
    // Dividing the limit by `n` keeps `size * n` from overflowing before the buffer is made. The
    // element limit thus serves here as a limit on total bytes.
    if (size > maximumTextBytes || size > static_cast<std::size_t>(maximumAttributeElements) / n) {
        read = failed(AttributeKind::text, "Attribute \"" + name + "\" is too large");
        return;
    }
    if (H5Tset_size(memoryType.get(), size) < 0 || H5Tset_strpad(memoryType.get(), H5T_STR_NULLTERM) < 0) {
        read = failed(AttributeKind::text, readFailure(name));
        return;
    }
    std::vector<char> bytes(size * n, '\0');
    if (H5Aread(attribute, memoryType.get(), bytes.data()) < 0) {
        read = failed(AttributeKind::text, readFailure(name));
        return;
    }
    // The strings lie `size` bytes apart, so the scan stops within the first one.
    read.text = std::string(bytes.data(), ::strnlen(bytes.data(), size));
}

/// None when the attribute does not exist. Call with the library lock held.
std::optional<AttributeRead> readAttribute(hid_t object, const std::string& name, AttributeKind kind) {
    // Separates four outcomes: a missing attribute gives none, one that exists but does not open
    // is `unopenable`, one that opens but cannot be read is `failed` with a message, and the rest
    // carry values.
    const htri_t exists = H5Aexists(object, name.c_str());
    if (exists < 0) return failed(kind, readFailure(name));
    if (exists == 0) return std::nullopt;
    AttributeRead read;
    read.kind = kind;
    Handle attribute(H5Aopen(object, name.c_str(), H5P_DEFAULT), H5Aclose);
    if (!attribute) {
        read.state = AttributeRead::State::unopenable;
        return read;
    }
    Handle space(H5Aget_space(attribute.get()), H5Sclose);
    const std::int64_t count = space ? H5Sget_simple_extent_npoints(space.get()) : -1;
    if (count < 0) return failed(kind, readFailure(name));
    // Checked before any buffer is sized, because the count comes from the file.
    if (count > maximumAttributeElements) return failed(kind, "Attribute \"" + name + "\" has too many elements");
    switch (kind) {
    case AttributeKind::integers:
        if (!readAll(attribute.get(), H5T_NATIVE_INT64, count, read.integers)) return failed(kind, readFailure(name));
        break;
    case AttributeKind::reals:
        if (!readAll(attribute.get(), H5T_NATIVE_DOUBLE, count, read.reals)) return failed(kind, readFailure(name));
        break;
    case AttributeKind::text: readText(attribute.get(), space.get(), count, name, read); break;
    }
    return read;
}

// Copies the name, which the library lends just for the call. Returning 0 lets the iteration go
// on.
herr_t collectName(hid_t, const char* name, const H5L_info_t*, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(name);
    return 0;
}

/// A direct member group; none when it is missing or no group. `listed`: the name comes from
/// the group's own listing, so it exists.
Handle openMember(hid_t group, const std::string& name, bool listed = false) {
    // Only a direct member: a name with separators would reach elsewhere in the file.
    if (name.empty() || name.find('/') != std::string::npos || name == ".") return {};
    // A negative answer is treated like a missing link. A link that exists but leads to no group,
    // such as one to a data set, fails in H5Gopen2 and gives an invalid handle.
    if (!listed && H5Lexists(group, name.c_str(), H5P_DEFAULT) <= 0) return {};
    return Handle(H5Gopen2(group, name.c_str(), H5P_DEFAULT), H5Gclose);
}

// The state of one pass over the file. `done` and `total` are shared by the whole recursion, so
// progress runs on across groups.
struct Walk {
    const ReadProgress& progress;
    std::uint64_t done = 0;
    std::uint64_t total = 0;

    // Fills `node` with the attributes, then the named members, then all listed members if the
    // plan asks for them. The recursion follows the nesting of the plan, not that of the file, so
    // links that form a cycle cannot prolong it.
    void read(hid_t group, const GroupPlan& plan, GroupNode& node) {
        for (const auto& [name, kind] : plan.attributes)
            if (auto value = readAttribute(group, name, kind)) node.attributes.emplace_back(name, std::move(*value));
        for (const auto& [name, memberPlan] : plan.members) {
            const Handle member = openMember(group, name);
            if (!member) continue;
            node.members.push_back({name, GroupNode{}});
            // The recursive call appends to the child's own lists, so the reference to the member
            // just added stays valid throughout it.
            read(member.get(), memberPlan, node.members.back().node);
        }
        if (!plan.everyMember) return;
        std::vector<std::string> names;
        hsize_t index = 0;
        // The names are gathered first, in ascending order, and opened after the iteration has
        // ended.
        if (H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, &index, collectName, &names) < 0) {
            // What was read before this point stays in the node, so a caller can tell a failed
            // listing from an empty group.
            node.listingFailure = "Failed to list group members: " + errorStackText();
            return;
        }
        for (const auto& name : names) {
            if (const Handle member = openMember(group, name, true)) {
                node.members.push_back({name, GroupNode{}});
                read(member.get(), *plan.everyMember, node.members.back().node);
            }
            // Counts each listed link whether or not it is a group, as the total does: 5 links of
            // which 3 are groups still lead to 5 of 5.
            if (plan.countsProgress && progress) progress(++done, total);
        }
    }
};

} // namespace

GroupTree readGroupTree(const std::filesystem::path& path, const GroupPlan& plan, const ReadProgress& progress) {
    // Held for the whole walk, so `progress` is called with the library locked.
    auto lock = lockLibrary();
    GroupTree tree;
    // A file that is missing, is not HDF5 or does not open gives a tree with `opened` unset rather
    // than an exception.
    if (H5Fis_hdf5(path.c_str()) <= 0) return tree;
    const Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file) return tree;
    const Handle root(H5Gopen2(file.get(), "/", H5P_DEFAULT), H5Gclose);
    if (!root) return tree;
    tree.opened = true;
    Walk walk{progress};
    // The units of progress are counted first, so that the fraction only grows.
    for (const auto& [name, memberPlan] : plan.members) {
        // Groups named directly under the root are the ones that add to the total.
        if (!memberPlan.countsProgress) continue;
        const Handle member = openMember(root.get(), name);
        H5G_info_t info{};
        if (member && H5Gget_info(member.get(), &info) >= 0) walk.total += info.nlinks;
    }
    walk.read(root.get(), plan, tree.root);
    return tree;
}

// ---- Binary forms ------------------------------------------------------------------------------
//
// Little-endian throughout. A text is its byte count (u32) and its bytes; a list is its count
// (u32) and its elements. The decoder refuses a count that the remaining bytes cannot hold, a
// nesting deeper than any plan, unknown codes and trailing bytes.

namespace {

constexpr std::uint8_t planTag = 0x50;  // 'P'
constexpr std::uint8_t treeTag = 0x54;  // 'T'
// The root has depth 0, so 17 levels decode and an 18th is refused. The encoder does not check
// this: a deeper plan can be written but not read back.
constexpr int maximumDepth = 16;

// Appends to one growing buffer. Numbers are written by shifting, so the bytes do not depend on
// the host's order: the u32 0x01020304 becomes 04 03 02 01.
class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void count(std::size_t n) {
        // Without this check the cast would cut the count to its low 32 bits, and the list would
        // no longer agree with it.
        if (n > 0xFFFFFFFFu) throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, "A list is too long to send");
        u32(static_cast<std::uint32_t>(n));
    }
    void text(const std::string& s) {
        count(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// A cursor over bytes it does not own; the buffer must outlive it. Every access goes through
// `take`, which checks the length before it advances, so no method reads past the end.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    [[noreturn]] static void malformed(const std::string& what) {
        throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, "Malformed reader data: " + what);
    }
    const std::uint8_t* take(std::size_t n) {
        if (n > left_) malformed("it ends early");
        const auto* at = data_;
        data_ += n;
        left_ -= n;
        return at;
    }
    std::uint8_t u8() { return *take(1); }
    std::uint32_t u32() {
        const auto* p = take(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        const auto* p = take(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
        return v;
    }
    /// A count of elements of at least `elementSize` bytes each, checked against what is left.
    std::size_t count(std::size_t elementSize) {
        const std::size_t n = u32();
        // Stops a forged or damaged count before anything is allocated for it. With 12 bytes left
        // and elements of at least 5, a count of 2 passes and 3 is refused. Dividing avoids an
        // overflowing product; `elementSize` must not be 0.
        if (n > left_ / elementSize) malformed("a count exceeds the data");
        return n;
    }
    std::string text() {
        const std::size_t n = count(1);
        const auto* p = take(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    // To be called last: bytes left over mean the data does not have the expected form.
    void finish() const {
        if (left_ != 0) malformed("bytes after the end");
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

// The check precedes the cast, so the switch over the kind in `readNode` meets no other code.
AttributeKind kindOf(std::uint8_t code) {
    if (code < 1 || code > 3) Reader::malformed("unknown attribute kind");
    return static_cast<AttributeKind>(code);
}

void writePlan(Writer& w, const GroupPlan& plan) {
    w.count(plan.attributes.size());
    for (const auto& [name, kind] : plan.attributes) {
        w.text(name);
        w.u8(static_cast<std::uint8_t>(kind));
    }
    w.count(plan.members.size());
    for (const auto& [name, member] : plan.members) {
        w.text(name);
        writePlan(w, member);
    }
    // The flag tells `readPlan` whether a nested plan follows; without it the next byte would be
    // ambiguous.
    w.u8(plan.everyMember ? 1 : 0);
    if (plan.everyMember) writePlan(w, *plan.everyMember);
    w.u8(plan.countsProgress ? 1 : 0);
}

// Accepting just 0 and 1 makes a reader that has lost its place more likely to fail here than to
// go on with wrong data.
bool flag(Reader& r) {
    const std::uint8_t v = r.u8();
    if (v > 1) Reader::malformed("a flag is neither 0 nor 1");
    return v == 1;
}

GroupPlan readPlan(Reader& r, int depth) {
    if (depth > maximumDepth) Reader::malformed("groups nested too deeply");
    GroupPlan plan;
    // The smallest attribute is an empty name, 4 bytes of count, and 1 byte of kind.
    const std::size_t attributes = r.count(5);
    for (std::size_t i = 0; i < attributes; ++i) {
        // Read in a statement of its own, because the order in which function arguments are
        // evaluated is not fixed and the name has to come before the kind.
        std::string name = r.text();
        plan.attributes.emplace_back(std::move(name), kindOf(r.u8()));
    }
    // A lower bound is enough: even an empty member takes 4 bytes for its name and 10 for its
    // plan.
    const std::size_t members = r.count(6);
    for (std::size_t i = 0; i < members; ++i) {
        std::string name = r.text();
        plan.members.push_back({std::move(name), readPlan(r, depth + 1)});
    }
    if (flag(r)) plan.everyMember = std::make_shared<GroupPlan>(readPlan(r, depth + 1));
    plan.countsProgress = flag(r);
    return plan;
}

// The state decides what follows the kind: nothing for `unopenable`, a message for `failed`,
// values for `read`.
void writeNode(Writer& w, const GroupNode& node) {
    w.count(node.attributes.size());
    for (const auto& [name, read] : node.attributes) {
        w.text(name);
        w.u8(static_cast<std::uint8_t>(read.state));
        w.u8(static_cast<std::uint8_t>(read.kind));
        switch (read.state) {
        case AttributeRead::State::unopenable: break;
        case AttributeRead::State::failed: w.text(read.failure); break;
        case AttributeRead::State::read:
            switch (read.kind) {
            case AttributeKind::integers:
                w.count(read.integers.size());
                for (const auto v : read.integers) w.u64(static_cast<std::uint64_t>(v));
                break;
            case AttributeKind::reals:
                w.count(read.reals.size());
                for (const double v : read.reals) {
                    std::uint64_t bits = 0;
                    // Copies the bit pattern, so NaNs, infinities and negative zero come back
                    // unchanged.
                    std::memcpy(&bits, &v, sizeof bits);
                    w.u64(bits);
                }
                break;
            case AttributeKind::text:
                // Keeps an attribute without any text apart from one whose text is empty.
                w.u8(read.text ? 1 : 0);
                if (read.text) w.text(*read.text);
                break;
            }
            break;
        }
    }
    w.count(node.members.size());
    for (const auto& [name, member] : node.members) {
        w.text(name);
        writeNode(w, member);
    }
    w.u8(node.listingFailure ? 1 : 0);
    if (node.listingFailure) w.text(*node.listingFailure);
}

GroupNode readNode(Reader& r, int depth) {
    if (depth > maximumDepth) Reader::malformed("groups nested too deeply");
    GroupNode node;
    // An `unopenable` attribute with an empty name is the smallest: 4 + 1 + 1 = 6 bytes.
    const std::size_t attributes = r.count(6);
    node.attributes.reserve(attributes);
    for (std::size_t i = 0; i < attributes; ++i) {
        auto& [name, read] = node.attributes.emplace_back();
        name = r.text();
        const std::uint8_t state = r.u8();
        if (state < 1 || state > 3) Reader::malformed("unknown attribute state");
        read.state = static_cast<AttributeRead::State>(state);
        read.kind = kindOf(r.u8());
        switch (read.state) {
        case AttributeRead::State::unopenable: break;
        case AttributeRead::State::failed: read.failure = r.text(); break;
        case AttributeRead::State::read:
            switch (read.kind) {
            case AttributeKind::integers: {
                const std::size_t n = r.count(8);
                read.integers.resize(n);
                // Undoes the cast made when writing: -1 travels as eight 0xFF bytes and comes back
                // as -1.
                for (auto& v : read.integers) v = static_cast<std::int64_t>(r.u64());
                break;
            }
            case AttributeKind::reals: {
                const std::size_t n = r.count(8);
                read.reals.resize(n);
                for (auto& v : read.reals) {
                    const std::uint64_t bits = r.u64();
                    std::memcpy(&v, &bits, sizeof v);
                }
                break;
            }
            case AttributeKind::text:
                if (flag(r)) read.text = r.text();
                break;
            }
            break;
        }
    }
    // An empty member takes 4 bytes for its name and 9 for its node, so 10 refuses no valid count.
    const std::size_t members = r.count(10);
    node.members.reserve(members);
    for (std::size_t i = 0; i < members; ++i) {
        std::string name = r.text();
        node.members.push_back({std::move(name), readNode(r, depth + 1)});
    }
    if (flag(r)) node.listingFailure = r.text();
    return node;
}

} // namespace

std::vector<std::uint8_t> encodePlan(const GroupPlan& plan) {
    Writer w;
    w.u8(planTag);
    writePlan(w, plan);
    // A member of a local object is not moved implicitly; without std::move the whole buffer would
    // be copied.
    return std::move(w.bytes);
}

// Undoes `encodePlan`. An empty plan is 11 bytes: the tag, two zero counts of 4 bytes and two zero
// flags.
GroupPlan decodePlan(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    if (r.u8() != planTag) Reader::malformed("not a plan");
    GroupPlan plan = readPlan(r, 0);
    r.finish();
    return plan;
}

std::vector<std::uint8_t> encodeTree(const GroupTree& tree) {
    Writer w;
    w.u8(treeTag);
    w.u8(tree.opened ? 1 : 0);
    writeNode(w, tree.root);
    return std::move(w.bytes);
}

GroupTree decodeTree(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    // An empty tree is 11 bytes long too, so the tag, not the length, tells the two forms apart.
    if (r.u8() != treeTag) Reader::malformed("not a group tree");
    GroupTree tree;
    tree.opened = flag(r);
    tree.root = readNode(r, 0);
    r.finish();
    return tree;
}

} // namespace compounddatasets
