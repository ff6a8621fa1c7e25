#pragma once

// The state of the line editor sheet: a working copy of one line of a spectrum and the values
// the sheet's fields show. Every accepted edit goes into the working copy at once, together with
// what depends on it (shape parameters, height, the three areas); nothing reaches the spectrum
// or the project here: on OK the sheet hands `line` to the main view model.
//
//     auto model = std::make_shared<LineEditorViewModel>(spectrum, project);
//     model->setup(line);            // when the sheet appears
//     model->area.send(2.5);         // the Area field, then Return:
//     model->commitArea();
//
// Failures are shown as an alert (`alert`, then `presentAlert`); no failure rolls the working
// copy back. Main thread only. The offered line types (the catalog's and the line's own) are
// loaded once per `setup`, on a worker; until they arrive the list is the one before and the
// line keeps its molecule text. Texts and choices then come from the loaded types.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"

namespace platform { class UserDefaults; }

namespace velorametrics {

class Project;
class Spectrum;

/// Where the editor finds line types. The default reads the user's reference database.
struct LineEditorLineTypes {
    /// The line types of the catalog with this identifier; throws when it cannot be loaded.
    std::function<std::vector<chemistry::LineType>(const platform::UUID&)> catalogLineTypes;
    /// The stored line type of an identifier: none for none and for one the database lacks;
    /// throws when the database fails.
    std::function<std::optional<chemistry::LineType>(const std::optional<platform::UUID>&)> referenceLineType;

    static LineEditorLineTypes referenceDatabase();
};

/// An edit the editor refuses because it would write a meaningless value into the line.
class LineEditorError : public platform::Error {
public:
    using platform::Error::Error;
};

class LineEditorViewModel {
public:
    /// The user setting the "Fixed Spectrum Area" switch mirrors.
    static constexpr const char* conserveSpectrumAreaKey = "conserveSpectrumArea";
    /// Differences of a committed field from the line up to this much change nothing; below 1
    /// the tolerance is relative to the value (see `differs`).
    static constexpr double commitTolerance = 0.0001;
    /// Whether a committed field's value `typed` is a change of the line's value `current`: by
    /// more than the tolerance times the larger of the two, or times 1 from 1 on. Areas of a few
    /// 1e-11 V·s lie wholly within the plain tolerance, which would make every edit of them void.
    static bool differs(double current, double typed);

    /// Loads nothing yet (`setup` does); `settings` defaults to the user's settings.
    LineEditorViewModel(std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project,
                        LineEditorLineTypes lineTypeSource = LineEditorLineTypes::referenceDatabase(),
                        platform::UserDefaults* settings = nullptr);
    ~LineEditorViewModel();
    LineEditorViewModel(const LineEditorViewModel&) = delete;
    LineEditorViewModel& operator=(const LineEditorViewModel&) = delete;

    // ---- Published: the sheet's fields -------------------------------------------------

    /// The line types offered, in display order.
    platform::Published<std::vector<chemistry::LineType>> lineTypes{{}};
    /// The chosen line type; may name one that neither the catalog nor the database knows.
    platform::Published<std::optional<platform::UUID>> lineTypeID{std::nullopt};
    /// Molecule area: line area ÷ abundance.
    platform::Published<double> totalArea{0};
    platform::Published<double> area{0};
    /// Line area ÷ spectrum area.
    platform::Published<double> relativeArea{0};
    /// Relative to the largest line amplitude of the spectrum; 0 for a line without height.
    platform::Published<double> height{0};
    platform::Published<std::optional<double>> ionRetentionTime{std::nullopt};
    platform::Published<std::optional<double>> ionDecayTime{std::nullopt};
    platform::Published<std::optional<double>> ionRetentionTimeMinus{std::nullopt};
    platform::Published<std::optional<double>> ionDecayTimeMinus{std::nullopt};
    platform::Published<std::optional<double>> mixing{std::nullopt};
    /// The chosen line type has isotopologues (abundance below 1).
    platform::Published<bool> hasIsotopologues{false};
    /// The chosen shape model as its index.
    platform::Published<std::int64_t> shapeModelIndex{chemistry::LineShapeModel::emg.index()};
    platform::Published<bool> conserveSpectrumArea{false};
    platform::Published<bool> presentAlert{false};

    // ---- Plain state --------------------------------------------------------------------

    /// The alert shown while `presentAlert` is true.
    std::optional<platform::Alert> alert;
    /// The working copy: the editor's result.
    Line line;
    /// The largest peak amplitude among the spectrum's other lines: the scale of `height`.
    double largestAmplitude = 0;

    const std::shared_ptr<const Spectrum>& spectrum() const noexcept { return spectrum_; }
    const std::shared_ptr<const Project>& project() const noexcept { return project_; }

    // ---- Operations of the sheet ----------------------------------------------------------

    /// Starts editing `line`: values and the change subscriptions, which replace those of an
    /// earlier call, and the load of the offered line types.
    void setup(const Line& line);
    /// Whether the offered line types are being loaded.
    bool isLoadingLineTypes() const noexcept;
    /// Applies an edited Area field; when Area is unchanged, an edited Relative Area field
    /// (as a share of the spectrum's present area).
    void commitArea();
    /// Applies an edited Molecule Area field.
    void commitMoleculeArea();
    /// Applies an edited Height field by scaling area and amplitude; a line without a height
    /// ignores the field.
    void commitHeight();
    /// "C (12.000u)": short name (else formula) and mass.
    std::string label(const chemistry::LineType& lineType) const;

    /// Whether the working line's shape follows its fit, so that another shape model would not
    /// hold: the project analyses with the instrument that recorded the data, and the shape
    /// update restores the fitted model and parameters.
    bool shapeFollowsFit() const;

    /// The formula of the working line's type for the area help text, from the loaded types;
    /// "???" when the line has no type, or the reference database lacks it or could not be read.
    std::string lineTypeFormula() const;

    /// The mass window [lo, hi] of the offered line types for a line of mass m:
    /// the integers nearest to m − 1 and m + 1 (halves away from zero).
    static std::pair<double, double> massWindow(const Line& line);

private:
    struct LoadedLineTypes {
        /// None when the catalog could not be read.
        std::optional<std::vector<chemistry::LineType>> offered;
        std::exception_ptr error;
    };
    void loadLineTypes();
    static std::vector<chemistry::LineType> queryLineTypes(const LineEditorLineTypes& source,
                                                           const std::optional<platform::UUID>& catalogID,
                                                           customunits::IonType ionType,
                                                           std::pair<double, double> massRange);
    std::optional<chemistry::LineType> loadedLineType(const std::optional<platform::UUID>& uuid) const;
    void subscribeToEdits();
    void lineTypeChanged(const std::optional<platform::UUID>& uuid);
    void shapeModelIndexChanged(std::int64_t index);
    void assignShape(const chemistry::LineShapeModel& model);
    void setArea(double newArea);
    void recomputeHeight();
    void setHeight(double newHeight);
    void refreshFromLine();
    void raise(const std::string& title, const std::exception& error);
    double spectrumArea() const;

    std::shared_ptr<const Spectrum> spectrum_;
    std::shared_ptr<const Project> project_;
    LineEditorLineTypes lineTypeSource_;
    platform::UserDefaults* settings_;
    std::vector<platform::Cancellable> subscriptions_;
    /// A type chosen that is not among the offered ones, as looked up then.
    std::optional<chemistry::LineType> chosenType_;
    /// The line as `setup` gave it: its own type keeps its name and abundance.
    Line original_;
    platform::LatestTask<LoadedLineTypes> loading_;
};

} // namespace velorametrics
