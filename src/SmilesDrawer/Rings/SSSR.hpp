#pragma once

// Ring perception for the structure drawer: the smallest set of smallest rings, one ring system
// (a connected component of the bonds that are no bridges) at a time, from path-included
// distance matrices. Alongside the shortest distance between two atoms of a ring system it keeps
// the shortest paths (P) and the paths one bond longer (P'); every atom pair proposes a ring of
// even size (two shortest paths) or odd size (a shortest and a one-longer path), and candidates
// are accepted smallest first while they add something new. The orders of every step decide
// which rings, and in which vertex order, the drawer sees.
//
// Cubic in the size of a ring system, with path lists per atom pair; the callers bound the text
// (the structure view: 2,000 characters).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Collections/OrderedSet.hpp"
#include "SmilesDrawer/Graph/Graph.hpp"

namespace smilesdrawer {

struct SSSR {
    /// One directed step along a bond between local vertex indices of a ring system; (a, b) and
    /// (b, a) are different steps.
    struct VertexIndex {
        std::int64_t sourceIndex = 0;
        std::int64_t targetIndex = 0;
        /// "(a, b)".
        std::string description() const;
        friend bool operator==(const VertexIndex&, const VertexIndex&) = default;
    };
    struct VertexIndexHash {
        std::size_t operator()(const VertexIndex& step) const noexcept;
    };
    /// A list of steps.
    using Path = std::vector<VertexIndex>;
    /// A path of the matrices, kept as its distinct steps in the order of their first and in the
    /// order of their last occurrence. Joining two entries concatenates every path of each, so the
    /// full step lists would double in length with every level of joining (a chain of fused rings
    /// of 200 characters would need gigabytes); all that is ever read of them is the distinct
    /// steps in order of first occurrence, after reversals and concatenations, which these two
    /// orders give exactly.
    struct PathSteps {
        Path firstOrder;
        Path lastOrder;
        static PathSteps step(std::int64_t source, std::int64_t target);
    };
    using PathMatrix = std::vector<std::vector<std::vector<PathSteps>>>;
    using Matrix = Graph::Matrix;

    /// The absence of a path; INF + INF and 2·INF + 1 stay within 64 bits.
    static constexpr std::int64_t infinity = (std::int64_t(1) << 62) - 1;

    struct PathIncludedMatrices {
        Matrix d;
        PathMatrix p;
        PathMatrix pPrime;
    };
    struct RingCandidate {
        std::int64_t size;
        std::vector<PathSteps> p;
        std::vector<PathSteps> pPrime;
    };

    /// The rings as lists of graph vertex ids, ring system by ring system; none for a graph
    /// without vertices, an empty list without ring systems. With `experimental` the walk over
    /// the candidates does not stop at the expected ring count.
    static std::optional<std::vector<std::vector<std::int64_t>>> rings(Graph& graph, bool experimental);

    static PathIncludedMatrices pathIncludedMatrices(const Matrix& adjacency);
    /// The ring candidates of every atom pair, by size, stably.
    static std::vector<RingCandidate> ringCandidates(const Matrix& d, const PathMatrix& p, const PathMatrix& pPrime);
    /// Whether the candidate adds nothing to the chosen rings; raises the ring counts of its
    /// vertices when it does.
    static bool isCovered(const platform::OrderedSet<std::int64_t>& ring,
                          const std::vector<platform::OrderedSet<std::int64_t>>& chosen, const Path& bonds,
                          const Path& allBonds, const std::vector<std::int64_t>& bondCounts,
                          std::vector<std::int64_t>& ringCounts);
    /// The number of bonds among the vertices.
    static std::int64_t bondCount(const platform::OrderedSet<std::int64_t>& vertices, const Matrix& adjacency);
    /// The vertices of the steps, walked from the last step to the first, each once.
    static platform::OrderedSet<std::int64_t> ringVertices(const Path& steps);
};

} // namespace smilesdrawer
