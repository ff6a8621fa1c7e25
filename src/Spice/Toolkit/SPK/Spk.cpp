#include "Spice/Toolkit/SPK/Spk.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Frames/Frames.hpp"
#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"
#include "Spice/Toolkit/SPK/SpkSegments.hpp"

namespace spice::toolkit {

namespace {

struct SegmentIndex {
    std::uint64_t generation = 0;
    // Per target, the segments in order of precedence (the first covering one wins).
    std::unordered_map<int, std::vector<spk::Segment>> byTarget;
};

const std::vector<spk::Segment>* segmentsOf(int target) {
    static SegmentIndex index;
    if (index.generation != kernelGeneration()) {
        index.byTarget.clear();
        const auto files = loadedDafFiles("SPK");
        for (auto f = files.rbegin(); f != files.rend(); ++f) {
            const auto& summaries = (*f)->summaries();
            for (auto s = summaries.rbegin(); s != summaries.rend(); ++s) {
                if (s->doubles.size() < 2 || s->integers.size() < 6) continue;
                index.byTarget[s->integers[0]].push_back({f->get(), s->doubles[0], s->doubles[1], s->integers[0],
                                                          s->integers[1], s->integers[2], s->integers[3], s->integers[4],
                                                          s->integers[5], s->name});
            }
        }
        index.generation = kernelGeneration();
    }
    auto it = index.byTarget.find(target);
    return it == index.byTarget.end() ? nullptr : &it->second;
}

std::string bodyText(int code) {
    if (auto name = bodc2n_c(code, 64)) return fmt::format("{} ({})", code, *name);
    return std::to_string(code);
}

void insufficientData(int targ, int obs, double et) {
    detail::signal("SPICE(SPKINSUFFDATA)",
                   fmt::format("Insufficient ephemeris data has been loaded to compute the state of {} relative to {} at "
                               "the ephemeris epoch {:.6f}.",
                               bodyText(targ), bodyText(obs), et));
}

State transformState(const Mat6& t, const State& s) {
    State r{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) r[i] += t[i][j] * s[j];
    return r;
}

// The segment that gives a body's state at et: the first covering one in order of precedence.
const spk::Segment* segmentAt(int body, double et) {
    if (const auto* segments = segmentsOf(body))
        for (const auto& s : *segments)
            if (et >= s.start && et <= s.end) return &s;
    return nullptr;
}

// The chain of a body at et: the segments from the body to each centre on the way to the
// solar-system barycentre, chosen by their summaries alone. `bodies` starts with the body and
// holds each centre reached; the chain ends at the barycentre (code 0), at a body without a
// covering segment, or after `limit` links when the centres form a loop.
struct Chain {
    std::vector<int> bodies;
    std::vector<const spk::Segment*> segments;
    bool loops = false;
};

constexpr std::size_t chainLimit = 100;

void chainOf(int body, double et, Chain& chain) {
    chain.bodies.assign(1, body);
    chain.segments.clear();
    chain.loops = false;
    while (body != 0) {
        if (chain.segments.size() > chainLimit) {
            chain.loops = true;
            return;
        }
        const spk::Segment* found = segmentAt(body, et);
        if (!found) return;
        body = found->center;
        chain.segments.push_back(found);
        chain.bodies.push_back(body);
    }
}

// The sum of the first `links` segment states of a chain in J2000: the body's state relative to
// the centre it reaches there.
bool stateAlong(const Chain& chain, std::size_t links, double et, State& total) {
    total = {};
    for (std::size_t k = 0; k < links; ++k) {
        const spk::Segment& segment = *chain.segments[k];
        State s{};
        if (!spk::evaluate(segment, et, s)) return false;
        if (segment.frame != frames::j2000) {
            s = transformState(frames::toJ2000(segment.frame, et), s);
            if (failed_c()) return false;
        }
        for (int i = 0; i < 6; ++i) total[i] += s[i];
    }
    return true;
}

// State of targ relative to obs in J2000 through their nearest common centre, so that nothing
// is lost by adding and subtracting large barycentric vectors. Only the segments below that
// centre are read: an answer that needs none above it does not depend on them.
bool relativeState(int targ, double et, int obs, State& out) {
    thread_local Chain targetChain, observerChain;
    chainOf(targ, et, targetChain);
    chainOf(obs, et, observerChain);
    for (std::size_t i = 0; i < targetChain.bodies.size(); ++i) {
        const auto j = static_cast<std::size_t>(
            std::find(observerChain.bodies.begin(), observerChain.bodies.end(), targetChain.bodies[i]) -
            observerChain.bodies.begin());
        if (j == observerChain.bodies.size()) continue;
        State targetState{}, observerState{};
        if (!stateAlong(targetChain, i, et, targetState) || !stateAlong(observerChain, j, et, observerState)) return false;
        for (int c = 0; c < 6; ++c) out[c] = targetState[c] - observerState[c];
        return true;
    }
    if (targetChain.loops || observerChain.loops)
        detail::signal("SPICE(CIRCULARCHAIN)", fmt::format("The centres of the SPK segments of body {} form a loop.",
                                                           targetChain.loops ? targ : obs));
    return false;
}

struct Correction {
    bool lightTime = false;
    bool converged = false;
    bool transmission = false;
};

bool parseCorrection(std::string_view abcorr, Correction& c) {
    std::string text;
    for (char ch : abcorr)
        if (ch != ' ') text += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (text.find("+S") != std::string::npos || text == "S") {
        detail::signal("SPICE(NOTSUPPORTED)",
                       fmt::format("The aberration correction '{}' asks for stellar aberration, which is not supported.", abcorr));
        return false;
    }
    if (text == "NONE") return true;
    if (text == "LT" || text == "CN" || text == "XLT" || text == "XCN") {
        c.lightTime = true;
        c.transmission = text[0] == 'X';
        c.converged = text.ends_with("CN");
        return true;
    }
    detail::signal("SPICE(INVALIDOPTION)", fmt::format("'{}' is not a recognised aberration correction.", abcorr));
    return false;
}

double norm3(const State& s) { return std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]); }

} // namespace

double clight_c() { return 299792.458; }

void spkssb_c(int targ, double et, State& state) {
    state = {};
    if (return_c()) return;
    if (!relativeState(targ, et, 0, state) && !failed_c()) insufficientData(targ, 0, et);
}

void spkez_c(int targ, double et, std::string_view ref, std::string_view abcorr, int obs, State& starg, double& lt) {
    starg = {};
    lt = 0;
    if (return_c()) return;
    Correction correction;
    if (!parseCorrection(abcorr, correction)) return;
    const int frame = namfrm_c(ref);
    if (frame == 0) {
        detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame '{}' is not known.", ref));
        return;
    }
    if (correction.lightTime && !frames::isInertial(frame)) {
        detail::signal("SPICE(NOTSUPPORTED)",
                       fmt::format("Light-time corrected states are only computed in inertial frames, not in '{}'.", ref));
        return;
    }
    State p{};
    const auto lookup = [&](int body, double t, int relativeTo, State& s) {
        if (relativeState(body, t, relativeTo, s)) return true;
        if (!failed_c()) insufficientData(targ, obs, t);
        return false;
    };
    if (!lookup(targ, et, obs, p)) return;
    lt = norm3(p) / clight_c();
    if (correction.lightTime) {
        // The two ends live at different times: both go through the barycentre.
        State so{}, st{};
        if (!lookup(obs, et, 0, so)) return;
        const double sense = correction.transmission ? 1.0 : -1.0;
        const int iterations = correction.converged ? 5 : 1;
        for (int k = 0; k < iterations; ++k) {
            if (!lookup(targ, et + sense * lt, 0, st)) return;
            for (int i = 0; i < 6; ++i) p[i] = st[i] - so[i];
            const double previous = lt;
            lt = norm3(p) / clight_c();
            if (correction.converged && std::abs(lt - previous) <= 1e-17 * lt) break;
        }
        // d(lt)/dt from lt·c = |r_t(t + sense·lt) − r_o(t)|.
        const double r = norm3(p);
        if (r > 0) {
            double uvRel = 0, uvTarget = 0;
            for (int i = 0; i < 3; ++i) {
                uvRel += p[i] / r * (st[i + 3] - so[i + 3]);
                uvTarget += p[i] / r * st[i + 3];
            }
            const double dlt = (uvRel / clight_c()) / (1.0 - sense * uvTarget / clight_c());
            for (int i = 0; i < 3; ++i) p[i + 3] = st[i + 3] * (1.0 + sense * dlt) - so[i + 3];
        }
    }
    if (frame != frames::j2000) {
        p = transformState(frames::fromJ2000(frame, et), p);
        if (failed_c()) return;
    }
    starg = p;
}

void spkezp_c(int targ, double et, std::string_view ref, std::string_view abcorr, int obs, std::array<double, 3>& ptarg,
              double& lt) {
    State s{};
    spkez_c(targ, et, ref, abcorr, obs, s, lt);
    ptarg = {s[0], s[1], s[2]};
}

void spkgeo_c(int targ, double et, std::string_view ref, int obs, State& state, double& lt) {
    spkez_c(targ, et, ref, "NONE", obs, state, lt);
}

} // namespace spice::toolkit
