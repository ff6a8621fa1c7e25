/*
 * Keeps one atom's place in the molecular graph and works out which side its label's hydrogens go
 * on. The attach methods extend the neighbour list and its count together, and ring closures may
 * insert in the middle, so the order of calls shapes the neighbour order. labelDirection checks
 * the neighbour ids, then answers from a memo or recomputes. Recomputing tries a cheap unit-vector
 * mean first and falls back to summing sines and cosines of the actual angles when that result
 * lies too near a boundary. Ids are plain indices into the vertex list the caller passes in.
 */
#include "SmilesDrawer/Graph/Vertex.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Platform/Foundation/Error.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
// Indexed by the enum's numeric value in both conversions below, so the order must match
// Vertex::Direction.
constexpr std::array<std::string_view, 4> directionRawValues{"down", "up", "right", "left"};

// Nearest integer, halves away from zero.
double rounded(double value) { return std::round(value); }

} // namespace

Vertex::Vertex(std::shared_ptr<Atom> value, double x, double y)
    : value(std::move(value)), position(std::make_shared<Vector2>(x, y)) {}

void Vertex::attachParent(std::int64_t vertexId) {
    ++neighbourCount;
    parentVertexId = vertexId;
    neighbours.push_back(vertexId);
}

void Vertex::addChild(std::int64_t vertexId) {
    children.push_back(vertexId);
    neighbours.push_back(vertexId);
    ++neighbourCount;
}

// The partner also goes into children, so a ring atom with a parent no longer counts as terminal
// once its closure is added.
void Vertex::insertRingClosureChild(std::int64_t vertexId, std::int64_t ringbondIndex) {
    children.push_back(vertexId);
    ++neighbourCount;
    if (!value->bracket) {
        neighbours.push_back(vertexId);
        return;
    }
    const auto n = static_cast<std::int64_t>(neighbours.size());
    const auto& hcount = value->bracket->hcount;
    // Slot 0 normally holds the parent, so 1 means directly after it. This default also serves
    // hydrogen counts above 1.
    std::int64_t position = 1;
    if (!hcount) {
        if (ringbondIndex == 1 && n > 2) position = 2;
    } else if (*hcount == 1) {
        // With one hydrogen and neighbours [4, 6, 7], ring bond 0 goes to slot 2, giving [4, 6,
        // partner, 7], and ring bond 1 goes to slot 3, the end.
        if (ringbondIndex == 0) position = 2;
        else if (ringbondIndex == 1) position = n >= 3 ? 3 : 2;
    } else if (*hcount == 0) {
        // Vertex 0 is the first atom and has no parent to stay behind, so its partner goes to the
        // front.
        position = id == 0 ? 0 : 1;
    }
    // Valid texts ask for a position past the end when the ring bond comes before the atom's
    // other neighbours are attached; the partner then goes last.
    position = std::min(position, n);
    neighbours.insert(neighbours.begin() + position, vertexId);
}

std::vector<std::int64_t> Vertex::neighboursExcluding(std::optional<std::int64_t> excluded) const {
    if (!excluded) return neighbours;
    std::vector<std::int64_t> result;
    result.reserve(neighbours.size());
    for (const auto id : neighbours)
        if (id != *excluded) result.push_back(id);
    return result;
}

bool Vertex::isTerminal() const {
    if (value->hasAttachedPseudoElements) return true;
    // A missing parent marks the root, where a single child is still a chain end.
    if (parentVertexId) return children.empty();
    return children.size() < 2;
}

double Vertex::directionAngle(const Vector2* reference, bool inDegrees) const {
    if (!reference) {
        if (!previousPosition) platform::fatalError("Previous position is nil");
        reference = previousPosition.get();
    }
    const double angle = std::atan2(position->y - reference->y, position->x - reference->x);
    return inDegrees ? angle / pi * 180.0 : angle;
}

Vertex::Direction Vertex::labelDirection(const std::vector<std::shared_ptr<Vertex>>& vertices,
                                         bool horizontalOnly) const {
    // This must come before memoHolds and the direction helpers, which index the list without
    // checking.
    for (const auto id : neighbours)
        if (id < 0 || static_cast<std::size_t>(id) >= vertices.size()) (void)vertexWithId(id, vertices); // stops
    const bool terminal = isTerminal();
    if (memoHolds(vertices, horizontalOnly, terminal)) return directionMemo_->direction;
    DirectionMemo memo{&vertices, vertices.size(), horizontalOnly, terminal, *position, {}, Direction::right};
    // Reuses the old memo's storage. Its contents are already known to be stale, and the whole
    // memo is replaced below.
    if (directionMemo_) memo.neighbours = std::move(directionMemo_->neighbours);
    memo.neighbours.clear();
    for (const auto id : neighbours) {
        const Vertex& n = *vertices[static_cast<std::size_t>(id)];
        memo.neighbours.emplace_back(*n.position, n.value->isDrawn);
    }
    memo.direction = workedOutDirection(vertices, horizontalOnly, terminal);
    // The memo is written from a const method, so concurrent calls on the same vertex need outside
    // synchronisation.
    directionMemo_ = std::move(memo);
    return directionMemo_->direction;
}

bool Vertex::memoHolds(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly, bool terminal) const {
    if (!directionMemo_) return false;
    const DirectionMemo& memo = *directionMemo_;
    // Positions are compared by value, so moving a point in place and replacing the position
    // object are both noticed. The size test also keeps the loop below within the memo's list.
    if (memo.vertices != &vertices || memo.vertexCount != vertices.size() || memo.horizontalOnly != horizontalOnly ||
        memo.terminal != terminal || memo.neighbours.size() != neighbours.size() || !(memo.position == *position))
        return false;
    for (std::size_t k = 0; k < neighbours.size(); ++k) {
        const Vertex& n = *vertices[static_cast<std::size_t>(neighbours[k])];
        if (memo.neighbours[k].second != n.value->isDrawn || !(memo.neighbours[k].first == *n.position)) return false;
    }
    return true;
}

std::optional<Vertex::Direction> Vertex::plainDirection(const std::vector<std::shared_ptr<Vertex>>& vertices,
                                                       bool horizontalOnly, bool terminal) const {
    // The mean of the unit vectors from the neighbours, each sin and cos of its angle but for the
    // last bits, gives the mean angle to far better than the margin below; only an angle that
    // comes that close to where the side changes, or a mean too short to point anywhere for
    // sure, needs the angles themselves.
    double sines = 0, cosines = 0;
    std::size_t drawn = 0;
    for (const auto id : neighbours) {
        const Vertex& n = *vertices[static_cast<std::size_t>(id)];
        if (!n.value->isDrawn) continue;
        ++drawn;
        const double dx = position->x - n.position->x, dy = position->y - n.position->y;
        const double r = std::sqrt(dx * dx + dy * dy);
        // The negated comparison also catches NaN. Coincident points have no unit vector, so the
        // slow path takes them, where atan2(0, 0) counts as angle 0.
        if (!(r > 1e-150) || !std::isfinite(r)) return std::nullopt;
        sines += dy / r;
        cosines += dx / r;
    }
    // Opposite neighbours cancel to almost nothing, and rounding noise would then choose the side.
    if (drawn == 0 || !(std::sqrt(sines * sines + cosines * cosines) > 1e-3)) return std::nullopt;
    const double a = std::atan2(sines, cosines);
    constexpr double margin = 1e-9;
    const auto clearOfHalves = [&](double x) { // x away from every k + 1/2
        return std::abs(x - std::floor(x) - 0.5) > margin;
    };
    if (!terminal && !horizontalOnly) {
        // In quarter turns the sides change at ±0.5 and ±1.5. A lone neighbour straight above
        // gives a = π/2, so 1 and down, since y grows downwards here.
        const double quarters = a / (pi / 2);
        if (!clearOfHalves(quarters)) return std::nullopt;
        const double q = std::round(quarters);
        if (q == 1) return Direction::down;
        if (q == -1) return Direction::up;
        if (q == 0) return Direction::right;
        // Both 2 and -2 end here, the two ends of atan2's range that mean the same side.
        return Direction::left;
    }
    // Between 1.565 and 1.575 the angle is taken 0.2 lower.
    if (std::abs(a - 1.565) <= margin || std::abs(a - 1.575) <= margin) return std::nullopt;
    // A terminal vertex straight below its neighbour has a = 1.5708, exactly between the sides.
    // Lowered to 1.3708 it gives 0.436 half turns, which rounds to 0 and so right.
    const double b = a >= 1.565 && a < 1.575 ? a - 0.2 : a;
    const double halves = b / pi;
    if (!clearOfHalves(halves)) return std::nullopt;
    return std::round(halves) == 0 ? Direction::right : Direction::left;
}

Vertex::Direction Vertex::workedOutDirection(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly,
                                             bool terminal) const {
    // A lone atom has no neighbour to point away from. Without this it would reach the NaN case
    // and give down.
    if (vertices.size() == 1) return Direction::right;
    if (const auto plain = plainDirection(vertices, horizontalOnly, terminal)) return *plain;

    double sines = 0;
    double cosines = 0;
    std::size_t drawn = 0;
    for (const auto id : neighbours) {
        const Vertex& n = *vertices[static_cast<std::size_t>(id)];
        if (!n.value->isDrawn) continue;
        ++drawn;
        const Vector2& neighbour = *n.position;
        const double angle = std::atan2(position->y - neighbour.y, position->x - neighbour.x);
        sines += std::sin(angle);
        cosines += std::cos(angle);
    }
    const auto count = static_cast<double>(drawn);
    double a = std::atan2(sines / count, cosines / count); // not a number without drawn neighbours

    if (!terminal && !horizontalOnly) {
        // The outer rounding turns multiples of π/2 into whole numbers that compare exactly: ±1.57
        // becomes ±2 and ±3.14 becomes ±3.
        const double m = rounded(rounded(a / (pi / 2)) * pi / 2);
        if (m == 2) return Direction::down;
        if (m == -2) return Direction::up;
        if (m == 0) return Direction::right;
        if (m == 3 || m == -3) return Direction::left;
        // Reached when a is NaN, that is with no drawn neighbour, because NaN fails each
        // comparison above.
        return Direction::down;
    }
    // Has to select the same angles as the 1.565 to 1.575 window in plainDirection, or the two
    // paths would disagree. The mirror angle -1.5708 is not shifted; it rounds to -1 half turn and
    // gives left.
    if (rounded(a * 100) / 100 == 1.57) a -= 0.2;
    const double m = rounded(rounded(a / pi) * pi);
    if (m == 0) return Direction::right;
    if (m == 3 || m == -3) return Direction::left;
    return Direction::down;
}

std::string Vertex::description() const {
    return fmt::format("ID: {} SmilesDrawer.Atom edges: [{}] children: [{}] parent: {} position: SmilesDrawer.Vector2", id,
                       fmt::join(edges, ", "), fmt::join(children, ", "), parentVertexId.value_or(-1));
}

std::string_view rawValue(Vertex::Direction direction) noexcept {
    return directionRawValues[static_cast<std::size_t>(direction)];
}

std::optional<Vertex::Direction> directionWithRawValue(std::string_view raw) noexcept {
    // The match is exact and case-sensitive, so "Up" yields none.
    for (std::size_t i = 0; i < directionRawValues.size(); ++i)
        if (directionRawValues[i] == raw) return static_cast<Vertex::Direction>(i);
    return std::nullopt;
}

std::shared_ptr<Vertex> vertexWithId(std::optional<std::int64_t> id, const std::vector<std::shared_ptr<Vertex>>& vertices) {
    if (!id) return nullptr;
    // The sign is tested first because a negative id cast to an unsigned type would become a huge
    // index.
    if (*id < 0 || static_cast<std::size_t>(*id) >= vertices.size())
        platform::fatalError(fmt::format("Invalid index {} for array of {} vertices", *id, vertices.size()));
    return vertices[static_cast<std::size_t>(*id)];
}

} // namespace smilesdrawer
