/*
 * Translates reference frames to and from text through one constant table that pairs each frame
 * with its toolkit name and its display name. Lookups scan the table from the top and do not
 * throw: an unknown name becomes the undefined frame, and a frame without a row gets the texts of
 * the undefined one. The longer explanations are kept apart in a switch, so a new frame may need
 * an entry in both places. The returned views point at string literals and stay valid for the
 * whole run of the program.
 */
#include "Spice/Frames/SpiceFrame.hpp"

namespace spice {

namespace {

// One table row, tying an enumerator to its two spellings. The views own nothing, so rows should
// be built from literals or other text that outlives the table.
struct Faces {
    SpiceFrame frame;
    // Serves both as search key and as the name given out, so it has to match the toolkit's
    // spelling exactly, underscores included.
    std::string_view spiceName;
    // Given out for display but not searched, so it may differ freely from the toolkit name, as
    // "Mars IAU" does from "MARSIAU".
    std::string_view displayName;
};

// The length is written by hand and has to change with the rows. One row too many does not
// compile, but a length that is too large does: the spare entries are then zero-filled, and their
// empty names would match a search for an empty name.
constexpr std::array<Faces, 97> faces{{
        {SpiceFrame::undefined, "UNDEFINED", "Undefined"},
        {SpiceFrame::j2000, "J2000", "J2000"},
        {SpiceFrame::b1950, "B1950", "B1950"},
        {SpiceFrame::fk4, "FK4", "FK4"},
        {SpiceFrame::galactic, "GALACTIC", "Galactic"},
        {SpiceFrame::marsiau, "MARSIAU", "Mars IAU"},
        {SpiceFrame::eclipj2000, "ECLIPJ2000", "Ecliptic J2000"},
        {SpiceFrame::eclipb1950, "ECLIPB1950", "Ecliptic B1950"},
        {SpiceFrame::iau_adrastea, "IAU_ADRASTEA", "IAU Adrastea"},
        {SpiceFrame::iau_amalthea, "IAU_AMALTHEA", "IAU Amalthea"},
        {SpiceFrame::iau_ananke, "IAU_ANANKE", "IAU Ananke"},
        {SpiceFrame::iau_ariel, "IAU_ARIEL", "IAU Ariel"},
        {SpiceFrame::iau_atlas, "IAU_ATLAS", "IAU Atlas"},
        {SpiceFrame::iau_belinda, "IAU_BELINDA", "IAU Belinda"},
        {SpiceFrame::iau_bianca, "IAU_BIANCA", "IAU Bianca"},
        {SpiceFrame::iau_borrelly, "IAU_BORRELLY", "IAU Borrelly"},
        {SpiceFrame::iau_callirrhoe, "IAU_CALLIRRHOE", "IAU Callirrhoe"},
        {SpiceFrame::iau_callisto, "IAU_CALLISTO", "IAU Callisto"},
        {SpiceFrame::iau_calypso, "IAU_CALYPSO", "IAU Calypso"},
        {SpiceFrame::iau_carme, "IAU_CARME", "IAU Carme"},
        {SpiceFrame::iau_chaldene, "IAU_CHALDENE", "IAU Chaldene"},
        {SpiceFrame::iau_charon, "IAU_CHARON", "IAU Charon"},
        {SpiceFrame::iau_cordelia, "IAU_CORDELIA", "IAU Cordelia"},
        {SpiceFrame::iau_cressida, "IAU_CRESSIDA", "IAU Cressida"},
        {SpiceFrame::iau_deimos, "IAU_DEIMOS", "IAU Deimos"},
        {SpiceFrame::iau_desdemona, "IAU_DESDEMONA", "IAU Desdemona"},
        {SpiceFrame::iau_despina, "IAU_DESPINA", "IAU Despina"},
        {SpiceFrame::iau_dione, "IAU_DIONE", "IAU Dione"},
        {SpiceFrame::iau_earth, "IAU_EARTH", "IAU Earth"},
        {SpiceFrame::iau_elara, "IAU_ELARA", "IAU Elara"},
        {SpiceFrame::iau_enceladus, "IAU_ENCELADUS", "IAU Enceladus"},
        {SpiceFrame::iau_epimetheus, "IAU_EPIMETHEUS", "IAU Epimetheus"},
        {SpiceFrame::iau_erinome, "IAU_ERINOME", "IAU Erinome"},
        {SpiceFrame::iau_eros, "IAU_EROS", "IAU Eros"},
        {SpiceFrame::iau_europa, "IAU_EUROPA", "IAU Europa"},
        {SpiceFrame::iau_galatea, "IAU_GALATEA", "IAU Galatea"},
        {SpiceFrame::iau_ganymede, "IAU_GANYMEDE", "IAU Ganymede"},
        {SpiceFrame::iau_gaspra, "IAU_GASPRA", "IAU Gaspra"},
        {SpiceFrame::iau_harpalyke, "IAU_HARPALYKE", "IAU Harpalyke"},
        {SpiceFrame::iau_helene, "IAU_HELENE", "IAU Helene"},
        {SpiceFrame::iau_himalia, "IAU_HIMALIA", "IAU Himalia"},
        {SpiceFrame::iau_hyperion, "IAU_HYPERION", "IAU Hyperion"},
        {SpiceFrame::iau_iapetus, "IAU_IAPETUS", "IAU Iapetus"},
        {SpiceFrame::iau_ida, "IAU_IDA", "IAU Ida"},
        {SpiceFrame::iau_io, "IAU_IO", "IAU Io"},
        {SpiceFrame::iau_iocaste, "IAU_IOCASTE", "IAU Iocaste"},
        {SpiceFrame::iau_isonoe, "IAU_ISONOE", "IAU Isonoe"},
        {SpiceFrame::iau_itokawa, "IAU_ITOKAWA", "IAU Itokawa"},
        {SpiceFrame::iau_janus, "IAU_JANUS", "IAU Janus"},
        {SpiceFrame::iau_juliet, "IAU_JULIET", "IAU Juliet"},
        {SpiceFrame::iau_jupiter, "IAU_JUPITER", "IAU Jupiter"},
        {SpiceFrame::iau_kalyke, "IAU_KALYKE", "IAU Kalyke"},
        {SpiceFrame::iau_larissa, "IAU_LARISSA", "IAU Larissa"},
        {SpiceFrame::iau_leda, "IAU_LEDA", "IAU Leda"},
        {SpiceFrame::iau_lysithea, "IAU_LYSITHEA", "IAU Lysithea"},
        {SpiceFrame::iau_megaclite, "IAU_MEGACLITE", "IAU Megaclite"},
        {SpiceFrame::iau_mars, "IAU_MARS", "IAU Mars"},
        {SpiceFrame::iau_mercury, "IAU_MERCURY", "IAU Mercury"},
        {SpiceFrame::iau_metis, "IAU_METIS", "IAU Metis"},
        {SpiceFrame::iau_mimas, "IAU_MIMAS", "IAU Mimas"},
        {SpiceFrame::iau_miranda, "IAU_MIRANDA", "IAU Miranda"},
        {SpiceFrame::iau_moon, "IAU_MOON", "IAU Moon"},
        {SpiceFrame::iau_naiad, "IAU_NAIAD", "IAU Naiad"},
        {SpiceFrame::iau_neptune, "IAU_NEPTUNE", "IAU Neptune"},
        {SpiceFrame::iau_nereid, "IAU_NEREID", "IAU Nereid"},
        {SpiceFrame::iau_oberon, "IAU_OBERON", "IAU Oberon"},
        {SpiceFrame::iau_ophelia, "IAU_OPHELIA", "IAU Ophelia"},
        {SpiceFrame::iau_pan, "IAU_PAN", "IAU Pan"},
        {SpiceFrame::iau_pandora, "IAU_PANDORA", "IAU Pandora"},
        {SpiceFrame::iau_pasiphae, "IAU_PASIPHAE", "IAU Pasiphae"},
        {SpiceFrame::iau_phobos, "IAU_PHOBOS", "IAU Phobos"},
        {SpiceFrame::iau_phoebe, "IAU_PHOEBE", "IAU Phoebe"},
        {SpiceFrame::iau_pluto, "IAU_PLUTO", "IAU Pluto"},
        {SpiceFrame::iau_portia, "IAU_PORTIA", "IAU Portia"},
        {SpiceFrame::iau_praxidike, "IAU_PRAXIDIKE", "IAU Praxidike"},
        {SpiceFrame::iau_prometheus, "IAU_PROMETHEUS", "IAU Prometheus"},
        {SpiceFrame::iau_proteus, "IAU_PROTEUS", "IAU Proteus"},
        {SpiceFrame::iau_puck, "IAU_PUCK", "IAU Puck"},
        {SpiceFrame::iau_rhea, "IAU_RHEA", "IAU Rhea"},
        {SpiceFrame::iau_rosalind, "IAU_ROSALIND", "IAU Rosalind"},
        {SpiceFrame::iau_saturn, "IAU_SATURN", "IAU Saturn"},
        {SpiceFrame::iau_sinope, "IAU_SINOPE", "IAU Sinope"},
        {SpiceFrame::iau_sun, "IAU_SUN", "IAU Sun"},
        {SpiceFrame::iau_taygete, "IAU_TAYGETE", "IAU Taygete"},
        {SpiceFrame::iau_telesto, "IAU_TELESTO", "IAU Telesto"},
        {SpiceFrame::iau_tempel_1, "IAU_TEMPEL_1", "IAU Tempel_1"},
        {SpiceFrame::iau_tethys, "IAU_TETHYS", "IAU Tethys"},
        {SpiceFrame::iau_thalassa, "IAU_THALASSA", "IAU Thalassa"},
        {SpiceFrame::iau_thebe, "IAU_THEBE", "IAU Thebe"},
        {SpiceFrame::iau_themisto, "IAU_THEMISTO", "IAU Themisto"},
        {SpiceFrame::iau_titan, "IAU_TITAN", "IAU Titan"},
        {SpiceFrame::iau_titania, "IAU_TITANIA", "IAU Titania"},
        {SpiceFrame::iau_triton, "IAU_TRITON", "IAU Triton"},
        {SpiceFrame::iau_umbriel, "IAU_UMBRIEL", "IAU Umbriel"},
        {SpiceFrame::iau_uranus, "IAU_URANUS", "IAU Uranus"},
        {SpiceFrame::iau_venus, "IAU_VENUS", "IAU Venus"},
        {SpiceFrame::iau_vesta, "IAU_VESTA", "IAU Vesta"},
}};

// Shared by the two lookups that start from a frame. The pointer leads into the static table, so
// callers must not free it but do have to check it for null.
const Faces* facesOf(SpiceFrame frame) {
    // The reference matters: taking a copy of each row would return the address of a loop variable
    // that is gone after the return.
    for (const auto& f : faces)
        if (f.frame == frame) return &f;
    // Reached for a frame value that has no row, for example an enumerator added to the enum but
    // not to the table.
    return nullptr;
}

} // namespace

// Does not consult the table. The optional result leaves the choice of a fallback to the caller,
// while the name lookup below settles on the undefined frame by itself.
std::optional<SpiceFrame> spiceFrameFromRawValue(std::int64_t code) { return platform::enumFromRawValue<SpiceFrame>(code); }

// The comparison is exact and case-sensitive: "IAU_MARS" finds iau_mars, while "iau_mars" and the
// display name "IAU Mars" both end as undefined.
SpiceFrame spiceFrameFromSpiceName(std::string_view name) {
    for (const auto& f : faces)
        if (f.spiceName == name) return f.frame;
    // A caller cannot tell an unknown name from the name "UNDEFINED", as both give this value.
    return SpiceFrame::undefined;
}

std::string_view spiceName(SpiceFrame frame) {
    const auto* f = facesOf(frame);
    // The fallback repeats the text of the undefined row, so feeding it back into the name lookup
    // gives the undefined frame and not an error.
    return f ? f->spiceName : std::string_view("UNDEFINED");
}

// For people to read; the text does not in general lead back to the frame, since the name lookup
// compares toolkit names only.
std::string_view description(SpiceFrame frame) {
    const auto* f = facesOf(frame);
    return f ? f->displayName : std::string_view("Undefined");
}

// Only the frames not tied to a body's rotation have a text. The undefined frame and the IAU body
// frames get an empty view, so a caller should test for emptiness before showing it.
std::string_view explanation(SpiceFrame frame) {
    // Because of the default label, a compiler will not normally warn about an enumerator without
    // a case here; a new frame silently has no explanation until one is added.
    switch (frame) {
    case SpiceFrame::j2000:
        return "Earth mean equator, dynamical equinox of J2000. The root reference frame for SPICE.";
    case SpiceFrame::b1950:
        return "Earth mean equator, dynamical equinox of B1950. The B1950 reference frame is obtained by precessing the J2000 frame backwards from Julian year 2000 to Besselian year 1950, using the 1976 IAU precession model.";
    case SpiceFrame::fk4:
        return "Fundamental Catalog (4). The FK4 reference frame is derived from the B1950 frame by applying the equinox offset determined by Varnek.";
    case SpiceFrame::galactic:
        return "Galactic System II.";
    case SpiceFrame::marsiau:
        return "Mars Mean Equator and IAU vector of J2000. The IAU-vector at Mars is the point on the mean equator of Mars where the equator ascends through the earth mean equator. This vector is the cross product of Earth mean north with Mars mean north.";
    case SpiceFrame::eclipj2000:
        return "Ecliptic coordinates based upon the J2000 frame.";
    case SpiceFrame::eclipb1950:
        return "Ecliptic coordinates based upon the B1950 frame.";
    default:
        return "";
    }
}

} // namespace spice
