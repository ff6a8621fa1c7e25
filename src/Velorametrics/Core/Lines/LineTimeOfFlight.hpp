#pragma once

// Where a line's shape sits on the time axis of its spectrum. A shape restored from the line's
// fit keeps the time of flight of the stretch parameter the data were recorded with; the
// spectrum lists and draws its lines at the times of its own stretch parameter, which changed
// spectrometer settings move. These put such a shape back where the spectrum shows the line.

namespace velorametrics {

class Line;
class Project;
class Spectrum;

/// Sets the shape parameter at the model's time-of-flight index to stretch · √mass. A line whose
/// model has no parameters (none) or whose parameter list is too short is left as it is.
void placeAtTimeOfFlight(Line& line, double stretchParameter);

/// Whether Line::updateShapeParameters(project) gives `line` the shape of its fit whatever
/// shape model it holds: the project analyses with the instrument that recorded the data and
/// the line's fit has shape parameters.
bool shapeFollowsFit(const Line& line, const Project& project);

/// Line::updateShapeParameters(project); when that restored the fitted shape (the project
/// analyses with the instrument that recorded the data), the shape is then placed at the line's
/// time of flight in `spectrum`. Without a spectrum, the update alone. Throws what the update
/// throws, before changing the line.
void updateShapeParametersInSpectrum(Line& line, const Project& project, const Spectrum* spectrum);

} // namespace velorametrics
