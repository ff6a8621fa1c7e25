#pragma once

// The bodies, barycentres, spacecraft and directions of an event's orbit record. The raw value of
// a body, barycentre or spacecraft is its NAIF identification code.

#include <cstdint>

#include "ZorvikModels/Coding/ServiceEnumeration.hpp"

namespace zorvikmodels {

enum class OrbitObject : std::int64_t {
    unknown = 9999, solarSystemBarycenter = 0, mercuryBarycenter = 1, venusBarycenter = 2,
    earthBarycenter = 3, marsBarycenter = 4, jupiterBarycenter = 5, saturnBarycenter = 6,
    uranusBarycenter = 7, neptuneBarycenter = 8, plutoBarycenter = 9, sun = 10, mercury = 199, venus = 299,
    earth = 399, moon = 301, mars = 499, phobos = 401, deimos = 402, jupiter = 599, io = 501, europa = 502,
    ganymede = 503, callisto = 504, amalthea = 505, himalia = 506, elara = 507, pasiphae = 508, sinope = 509,
    lysithea = 510, carme = 511, ananke = 512, leda = 513, thebe = 514, adrastea = 515, metis = 516,
    callirrhoe = 517, themisto = 518, megaclite = 519, taygete = 520, chaldene = 521, harpalyke = 522,
    kalyke = 523, iocaste = 524, erinome = 525, isonoe = 526, praxidike = 527, autonoe = 528, thyone = 529,
    hermippe = 530, aitne = 531, eurydome = 532, euanthe = 533, euporie = 534, orthosie = 535, sponde = 536,
    kale = 537, pasithee = 538, hegemone = 539, mneme = 540, aoede = 541, thelxinoe = 542, arche = 543,
    kallichore = 544, helike = 545, carpo = 546, eukelade = 547, cyllene = 548, kore = 549, herse = 550,
    saturn = 699, mimas = 601, enceladus = 602, tethys = 603, dione = 604, rhea = 605, titan = 606,
    hyperion = 607, iapetus = 608, phoebe = 609, janus = 610, epimetheus = 611, helene = 612, telesto = 613,
    calypso = 614, atlas = 615, prometheus = 616, pandora = 617, pan = 618, ymir = 619, paaliaq = 620,
    tarvos = 621, ijiraq = 622, suttungr = 623, kiviuq = 624, mundilfari = 625, albiorix = 626, skathi = 627,
    erriapus = 628, siarnaq = 629, thrymr = 630, narvi = 631, methone = 632, pallene = 633, polydeuces = 634,
    daphnis = 635, aegir = 636, bebhionn = 637, bergelmir = 638, bestla = 639, farbauti = 640, fenrir = 641,
    fornjot = 642, hati = 643, hyrrokkin = 644, kari = 645, loge = 646, skoll = 647, surtur = 648,
    anthe = 649, jarnsaxa = 650, greip = 651, tarqeq = 652, aegaeon = 653, uranus = 799, ariel = 701,
    umbriel = 702, titania = 703, oberon = 704, miranda = 705, cordelia = 706, ophelia = 707, bianca = 708,
    cressida = 709, desdemona = 710, juliet = 711, portia = 712, rosalind = 713, belinda = 714, puck = 715,
    caliban = 716, sycorax = 717, prospero = 718, setebos = 719, stephano = 720, trinculo = 721,
    francisco = 722, margaret = 723, ferdinand = 724, perdita = 725, mab = 726, cupid = 727, neptune = 899,
    triton = 801, nereid = 802, naiad = 803, thalassa = 804, despina = 805, galatea = 806, larissa = 807,
    proteus = 808, halimede = 809, psamathe = 810, sao = 811, laomedeia = 812, neso = 813, pluto = 999,
    charon = 901, nix = 902, hydra = 903, geotail = -1, akatsuki = -5, pioneer6 = -6, pioneer7 = -7,
    pioneer12 = -12, polar = -13, magellan = -18, pioneer8 = -20, soho = -21, pioneer10 = -23,
    pioneer11 = -24, lunar_prospector = -25, viking1 = -27, stardust = -29, viking2 = -30, voyager1 = -31,
    voyager2 = -32, clementine = -40, mars_express = -41, beagle2 = -44, sakigake = -46, genesis = -47,
    hubble = -48, mars_odyssey = -53, ulysses = -55, halca = -58, radioastron = -59, juno = -61, vega1 = -66,
    vega2 = -67, mmo = -68, deep_impact = -70, mro = -74, msl = -76, galileo = -77, giotto = -78,
    spitzer = -79, cassini_itl = -81, cassini = -82, phoenix = -84, lro = -85, chandrayaan1 = -86,
    cassini_simulation = -90, near = -93, mgs = -94, mgs_simulation = -95, topex_poseidon = -97,
    new_horizons = -98, trmm = -107, ice = -112, mpl = -116, bepicolombo = -121, mco = -127, hayabusa = -130,
    kaguya = -131, epoxi = -140, terra = -142, lunar_a = -146, huygens = -150, chandra = -151, aqua = -154,
    europa_orbiter = -650, map = -165, image = -166, graila = -177, nozomi = -178, grailb = -181,
    cluster1 = -183, cluster2 = -185, muses_b = -188, sim = -190, cluster3 = -194, cluster4 = -196,
    integral = -198, contour = -200, maven = -202, dawn = -203, smap = -205, stv51 = -212, stv52 = -213,
    stv53 = -214, rosetta = -226, kepler = -227, galileo_probe = -228, stereo_ahead = -234,
    stereo_behind = -235, messenger = -236, smart1 = -238, vex = -248, opportunity = -253, spirit = -254,
    rbsp_a = -362, rbsp_b = -363, rstar = -500, vstar = -502, ars96 = -550, europa_clipper = -159,
    apex = -1000, antiapex = -1003, dustRam = -1004, retrogradeDustRam = -1005, plasmaRam = -1007,
};

} // namespace zorvikmodels

template <> struct platform::EnumerationTraits<zorvikmodels::OrbitObject> {
    using E = zorvikmodels::OrbitObject;
    static constexpr std::string_view name = "OrbitObject";
    static constexpr bool listable = false;
    static constexpr std::optional<E> textDefault = E::unknown;
    static std::span<const EnumerationCase<E>> cases();
};
