#pragma once

// The values the chemistry editors' number fields take, in the units they show, with the words
// of their refusal: each the range its quantity physically has, so that neither a value just
// above 0 (10⁻³⁰⁰ kg/m³) nor one far beyond any matter's passes. Where a stored 0 stands for a
// property not known or not given, 0 stays accepted besides the range.

#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace chemistryui::fieldranges {

/// A substance's density, kg/m³: from hydrogen gas's 0.09 kg/m³ to beyond osmium's 22,590.
uiextensions::NumberRange substanceDensity();
/// A dust material's or a coating's density, kg/m³: from an aerogel's kilogram per cubic metre
/// to beyond osmium's 22,590, as a composition's density.
uiextensions::NumberRange materialDensity();
/// A speed of sound, m/s: from the some 20 m/s of a foam to beyond diamond's 18 km/s.
uiextensions::NumberRange speedOfSound();
/// The Mohs scale, from caesium's 0.2 to diamond's 10.
uiextensions::NumberRange mohsHardness();
/// A melting or boiling point, K: from helium's 0.95 K to beyond tungsten's 5,930 K.
uiextensions::NumberRange transitionTemperature();
/// A molar heat capacity, J/(mol·K): from diamond's 6 to the some 10⁵ of the largest ion a dust
/// impact makes (3R for each of its atoms), with room on both sides.
uiextensions::NumberRange heatCapacity();
/// The mass of an ion, u: from an electron's 0.00055 u to beyond the largest ion a dust impact
/// makes.
uiextensions::NumberRange ionMass();
/// A mass margin, u: as narrow as the finest spectrometer resolves, as wide as a spectrum.
uiextensions::NumberRange massMargin();
/// The charges an ion carries: at least one, at most the limit a line type has.
uiextensions::NumberRange degreeOfIonisation();
/// The number of molecules of a cluster ion: none a spectrum shows has 10,000.
uiextensions::NumberRange clusterLength();
/// A coating's thickness, nm: from one atomic layer to a millimetre.
uiextensions::NumberRange coatingThickness();
/// A solute's molarity, mol/l: from picomolar traces to beyond water's own 55 M.
uiextensions::NumberRange molarity();
/// A share of the impacts in which a line is detected.
uiextensions::NumberRange probability();
/// A threshold of the quantity `parameter` stands for, in the unit its formatter shows: the
/// speeds, energies and energy densities of dust impacts; any finite number for a fixed effect.
uiextensions::NumberRange threshold(chemistry::ControlParameter parameter);
/// The uncertainty of a model parameter: 0 or more.
uiextensions::NumberRange uncertainty();

} // namespace chemistryui::fieldranges
