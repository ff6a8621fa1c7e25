/*
 * Builds abundance ratios of two line types, gives them their text and coded forms, and finds or
 * replaces them in lists by identifier. A ratio comes from markup, from one of two shared
 * constants or from a decoder, and each of these routes ends in the three-argument constructor.
 * isotopeRatio() yields a number only when isIsotopeRatio() has found the same element on both
 * sides.
 */
#include "Chemistry/LineTypes/LineTypeRatio.hpp"

#include <algorithm>

namespace chemistry {

namespace {

LineType fromMarkup(const std::string& markup) {
    return LineType::fromMolecule(Molecule::fromDescriptiveString(markup, 0.0), customunits::IonType::cation);
}

ElementPointer singleElement(const Molecule& molecule) {
    // An atom list of length one is not enough, because the multiplicity can still repeat that
    // atom; both counts must be 1.
    if (molecule.atoms.size() != 1 || molecule.multiplicity != 1) return nullptr;
    return molecule.atoms.front()->element();
}

} // namespace

LineTypeRatio LineTypeRatio::fromFormulas(const std::string& upper, const std::string& lower) {
    auto numerator = fromMarkup(upper);
    auto denominator = fromMarkup(lower);
    return LineTypeRatio(platform::UUID::random(), std::move(numerator), std::move(denominator));
}

const LineTypeRatio& LineTypeRatio::sodiumToPotassium() {
    // Built on first use and kept for the rest of the run, so its random identifier is stable
    // within one run but differs in the next.
    static const LineTypeRatio ratio(platform::UUID::random(), LineType::sodium(), LineType::potassium());
    return ratio;
}

const LineTypeRatio& LineTypeRatio::carbonToOxygen() {
    static const LineTypeRatio ratio(platform::UUID::random(), LineType::carbon(), LineType::oxygen());
    return ratio;
}

bool LineTypeRatio::isIsotopeRatio() const {
    const auto upperElement = singleElement(upper.molecule);
    if (!upperElement) return false;
    const auto lowerElement = singleElement(lower.molecule);
    // The elements' identifiers are compared, not the pointers, so two separate objects for one
    // element still match.
    return lowerElement && upperElement->uuid == lowerElement->uuid;
}

std::optional<double> LineTypeRatio::isotopeRatio() const {
    if (!isIsotopeRatio()) return std::nullopt;
    return upper.abundance / lower.abundance;
}

std::string LineTypeRatio::description() const { return upper.formula() + "/" + lower.formula(); }

platform::RichText LineTypeRatio::attributedString(const platform::PlatformColor& color, double fontSize) const {
    platform::RichText text;
    text.append(upper.attributedString(color, fontSize));
    platform::RichTextRun slash;
    slash.text = "/";
    slash.fontSize = fontSize;
    slash.baselineOffset = 0;
    slash.color = color;
    text.append(std::move(slash));
    text.append(lower.attributedString(color, fontSize));
    return text;
}

void LineTypeRatio::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("upper", upper);
    c.encode("lower", lower);
    c.encode("id", id);
}

LineTypeRatio LineTypeRatio::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // A record without an identifier is accepted and gets a new one, so decoding it twice gives
    // two ratios that findRatio() tells apart.
    const auto id = c.decodeIfPresent<platform::UUID>("id");
    auto upper = c.decode<LineType>("upper");
    auto lower = c.decode<LineType>("lower");
    return LineTypeRatio(id.value_or(platform::UUID::random()), std::move(upper), std::move(lower));
}

const LineTypeRatio* findRatio(const std::vector<LineTypeRatio>& ratios, const std::optional<platform::UUID>& id) {
    if (!id) return nullptr;
    const auto it = std::find_if(ratios.begin(), ratios.end(), [&](const LineTypeRatio& r) { return r.id == *id; });
    return it == ratios.end() ? nullptr : &*it;
}

void replaceRatio(std::vector<LineTypeRatio>& ratios, const std::optional<platform::UUID>& id,
                  const std::optional<LineTypeRatio>& value) {
    if (!id || !value) return;
    const auto it = std::find_if(ratios.begin(), ratios.end(), [&](const LineTypeRatio& r) { return r.id == *id; });
    // The whole record is overwritten, identifier included: if `value` carries another one, a
    // later search for `id` no longer finds this entry.
    if (it != ratios.end()) *it = *value;
}

} // namespace chemistry
