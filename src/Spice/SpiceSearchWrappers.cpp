// The call layer's event searches: the distance and the occultation search of the toolkit's
// geometry finder, run on module-global windows and handed back as interval lists.

#include <string>
#include <vector>

#include "Spice/Spice.hpp"
#include "Spice/Toolkit/Geometry/GeometryFinder.hpp"
#include "Spice/Toolkit/Geometry/Windows.hpp"

namespace spice {

namespace tk = toolkit;

namespace {

// Cell sizes in values: a cell of n values holds n / 2 intervals.
constexpr int distanceCellSize = 5000;
// Unlike the cell sizes this counts intervals, so it is twice the 5000 / 2 = 2500 intervals that a
// distance cell can hold.
constexpr int distanceWorkspace = 5000; // intervals
// Room for 500 / 2 = 250 intervals.
constexpr int occultationCellSize = 500;

// Shared by every search of the process and guarded by Spice::cspiceLock. The confinement cells
// keep the last call's interval until the next call empties them.
tk::SpiceDoubleCell gfdistConfinement(distanceCellSize), gfdistResult(distanceCellSize);
tk::SpiceDoubleCell gfoccltConfinement(occultationCellSize), gfoccltResult(occultationCellSize);

/// Empties a confinement cell that holds at most the previous call's one interval, then puts
/// [begin, end] into it.
void confine(tk::SpiceDoubleCell& cell, double begin, double end) {
    // Zero on the first call, when there is nothing to empty.
    const int intervals = tk::wncard_c(cell);
    if (intervals >= 1) {
        double left = 0, right = 0;
        // Each pass overwrites left and right, so after the loop they describe the last interval
        // only. That is enough as long as the cell never holds more than one, which the emptying
        // below ensures for the next call.
        for (int i = 0; i < intervals; ++i) tk::wnfetd_c(cell, i, left, right);
        // Filtering drops intervals no longer than the given length, and the margin of 5 puts that
        // length above the stored one. For [100, 400] the limit is 305 and the interval of length
        // 300 goes.
        tk::wnfltd_c(right - left + 5.0, cell);
    }
    // Inserting unites with what the cell already holds, so without the emptying above the search
    // would also cover the previous call's window.
    tk::wninsd_c(begin, end, cell);
}

/// The result intervals lying wholly inside [begin, end], in order; their number.
int collect(const tk::SpiceDoubleCell& result, double begin, double end, double* starts, double* ends) {
    const int found = tk::wncard_c(result);
    int count = 0;
    for (int i = 0; i < found; ++i) {
        double left = 0, right = 0;
        tk::wnfetd_c(result, i, left, right);
        // Both ends must lie inside, limits included. An interval that crosses an edge is left out
        // whole and not clipped: for the window [0, 100], [90, 110] is skipped and [90, 100] is
        // kept.
        if (left >= begin && left <= end && right >= begin && right <= end) {
            // Indexed by count and not by i, so skipped intervals leave no gaps in the output.
            starts[count] = left;
            ends[count] = right;
            ++count;
        }
    }
    return count;
}

void gfdist_window(const std::string& target, const std::string& abcorr, const std::string& obsrvr, const std::string& relate,
                   int& count, double* starts, double* ends, double refval, double adjust, double step, double begin, double end) {
    // The order is fixed: the search reads the confinement cell and fills the result cell, from
    // which collect then copies. Both cells are shared, so the copy has to be made before another
    // search can run.
    confine(gfdistConfinement, begin, end);
    tk::gfdist_c(target, abcorr, obsrvr, relate, refval, adjust, step, distanceWorkspace, gfdistConfinement, gfdistResult);
    count = collect(gfdistResult, begin, end, starts, ends);
}

void gfoclt_window(const std::string& occtyp, const std::string& front, const std::string& fshape, const std::string& fframe,
                   const std::string& back, const std::string& bshape, const std::string& bframe, const std::string& abcorr,
                   const std::string& obsrvr, int& count, double* starts, double* ends, double step, double begin, double end) {
    // Same three steps as in gfdist_window, on the occultation's own pair of cells.
    confine(gfoccltConfinement, begin, end);
    tk::gfoclt_c(occtyp, front, fshape, fframe, back, bshape, bframe, abcorr, obsrvr, step, gfoccltConfinement, gfoccltResult);
    count = collect(gfoccltResult, begin, end, starts, ends);
}

// Runs before guarded is entered, so it has to call completion itself before throwing. An empty
// completion is skipped.
void requireWindow(std::span<const double> during, const std::string& caller, const Completion& completion) {
    // Entries after the second are accepted and ignored.
    if (during.size() >= 2) return;
    if (completion) completion();
    throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt,
                     "The search window needs a start and an end time", caller);
}

Spice::IntervalList intervalList(int count, const std::vector<double>& starts, const std::vector<double>& ends) {
    Spice::IntervalList out;
    out.reserve(static_cast<std::size_t>(count));
    // Runs to count, not to the vectors' size: they are allocated at full length and hold zeros
    // after the last interval found.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) out.push_back({starts[i], ends[i]});
    return out;
}

} // namespace

Spice::IntervalList Spice::gfdist(SpiceObject target, SpiceObject observer, SpiceDistanceRelation relation, double reference,
                                  double adjust, std::span<const double> during, SpiceAberationCorrection aberration, double stepSize,
                                  const std::string& caller, const Completion& completion) {
    requireWindow(during, caller, completion);
    // One element per cell value, although a full result cell has only half as many intervals;
    // collect can therefore not write past the end. The buffers belong to this call, so they can
    // be read after the guarded part without touching the shared cells.
    std::vector<double> starts(distanceCellSize), ends(distanceCellSize);
    const int count = guarded(
        [&] {
            int n = 0;
            // Bodies are passed as their numeric identifiers in decimal text, not as names.
            gfdist_window(std::to_string(naifID(target)), spiceText(aberration), std::to_string(naifID(observer)), spiceText(relation),
                          n, starts.data(), ends.data(), reference, adjust, stepSize, during[0], during[1]);
            return n;
        },
        caller, completion);
    return intervalList(count, starts, ends);
}

Spice::IntervalList Spice::gfoclt(SpiceOccultationType type, SpiceObject observer, SpiceObject frontBody,
                                  const SpiceBodyShape& frontBodyShape, SpiceFrame frontBodyFrame, SpiceObject backBody,
                                  const SpiceBodyShape& backBodyShape, SpiceFrame backBodyFrame, std::span<const double> during,
                                  SpiceAberationCorrection aberration, double stepSize, const std::string& caller,
                                  const Completion& completion) {
    requireWindow(during, caller, completion);
    std::vector<double> starts(occultationCellSize), ends(occultationCellSize);
    // A point has no orientation, so a back body of this shape is passed with an empty frame name,
    // whatever backBodyFrame says.
    const bool backIsPoint = backBodyShape == SpiceBodyShape::point();
    const int count = guarded(
        [&] {
            int n = 0;
            // The order differs from this method's own parameters: the observer comes after both
            // bodies and the aberration correction.
            gfoclt_window(spiceText(type), std::to_string(naifID(frontBody)), frontBodyShape.description(),
                          std::string(spiceName(frontBodyFrame)), std::to_string(naifID(backBody)), backBodyShape.description(),
                          backIsPoint ? std::string() : std::string(spiceName(backBodyFrame)), spiceText(aberration),
                          std::to_string(naifID(observer)), n, starts.data(), ends.data(), stepSize, during[0], during[1]);
            return n;
        },
        caller, completion);
    return intervalList(count, starts, ends);
}

} // namespace spice
