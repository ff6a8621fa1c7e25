/*
 * Splits one contamination into published fields and merges later field changes back into the
 * whole record. update() stores the record, fills the fields and only then starts observing them;
 * from there each distinct new value is written into the record, which is sent to listeners
 * complete. Loading the catalog is independent of that cycle: it replaces the offered species and
 * announces the new list, whether the load succeeded or failed.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

#include <algorithm>

#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Kit/ParameterLists.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

using chemistry::Contamination;

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "ContaminationsEditorViewModel");
    return log;
}

// Reads parameter 2 from the end of the list: {0.5, 2.0} gives 2.0, a single entry {0.5} gives
// 0.5, and an empty list gives 0.
double lastParameter(const std::vector<double>& list) { return list.empty() ? 0.0 : list.back(); }

} // namespace

ContaminationsEditorViewModel::ContaminationsEditorViewModel(platform::UUID lineCatalogID,
                                                             customunits::Polarity polarity, bool archive)
    : lineCatalogID(lineCatalogID), archive(archive), polarity(polarity) {}

void ContaminationsEditorViewModel::update(const Contamination& given) {
    // The old observers must go before the fields are filled, or each send below would be reported
    // as an edit of a half-filled contamination.
    subscriptions_.clear();
    contamination = given;
    specie.send(given.specieUUID);
    controlParameter.send(given.controlParameter);
    reference.send(given.referenceSpecieUUID);
    contaminationModel.send(given.contaminationModel);
    contaminationModelParameter1.send(firstParameter(given.contaminationModelParameters));
    contaminationModelParameter2.send(lastParameter(given.contaminationModelParameters));
    contaminationModelParameter1Sigma.send(firstParameter(given.contaminationModelParametersSigma));
    contaminationModelParameter2Sigma.send(lastParameter(given.contaminationModelParametersSigma));
    hasLowerThreshold.send(given.hasLowerThreshold);
    lowerThreshold.send(given.lowerThreshold);
    hasUpperThreshold.send(given.hasUpperThreshold);
    upperThreshold.send(given.upperThreshold);
    mass.send(given.mass);
    // Comes last so that the observers start from the values just filled in.
    subscribeToFields();
}

void ContaminationsEditorViewModel::subscribeToFields() {
    // The subscriptions are stored in the model itself, so a shared pointer captured in them would
    // form a cycle and keep the model alive for good.
    std::weak_ptr<ContaminationsEditorViewModel> weak = weak_from_this();
    const auto observe = [&](auto& field, auto write) {
        // The value held at subscription is dropped, but removeDuplicates() has already seen it.
        // With a field at 1.0, sending 1.0 again reports nothing and sending 2.5 reports once;
        // with the two steps swapped, the repeated 1.0 would get through.
        field.publisher().removeDuplicates().dropFirst().sink([weak, write](const auto& value) {
            const auto self = weak.lock();
            if (!self) return;
            // Only this one field changes; the rest of the record stays as update() or earlier
            // edits left it.
            write(self->contamination, value);
            self->contaminationDidChangeSubject.send(self->contamination);
        }).store(subscriptions_);
    };
    using Id = std::optional<platform::UUID>;
    observe(specie, [](Contamination& c, const Id& v) { c.specieUUID = v; });
    observe(controlParameter, [](Contamination& c, chemistry::ControlParameter v) { c.controlParameter = v; });
    observe(contaminationModel, [](Contamination& c, chemistry::ContaminationModel v) { c.contaminationModel = v; });
    observe(hasLowerThreshold, [](Contamination& c, bool v) { c.hasLowerThreshold = v; });
    observe(lowerThreshold, [](Contamination& c, double v) { c.lowerThreshold = v; });
    observe(hasUpperThreshold, [](Contamination& c, bool v) { c.hasUpperThreshold = v; });
    observe(upperThreshold, [](Contamination& c, double v) { c.upperThreshold = v; });
    observe(reference, [](Contamination& c, const Id& v) { c.referenceSpecieUUID = v; });
    observe(contaminationModelParameter1,
            [](Contamination& c, double v) { setFirstParameter(c.contaminationModelParameters, v); });
    observe(contaminationModelParameter2,
            [](Contamination& c, double v) { setSecondParameter(c.contaminationModelParameters, v); });
    observe(contaminationModelParameter2Sigma,
            [](Contamination& c, double v) { setSecondParameter(c.contaminationModelParametersSigma, v); });
    observe(contaminationModelParameter1Sigma,
            [](Contamination& c, double v) { setFirstParameter(c.contaminationModelParametersSigma, v); });
    observe(mass, [](Contamination& c, double v) { c.mass = v; });
}

void ContaminationsEditorViewModel::loadLineCatalog() {
    using customunits::IonType;
    using customunits::Polarity;
    try {
        chemistry::LineTypeLibrary library;
        library.load(lineCatalogID, false, archive ? chemistry::CatalogSource::archive : chemistry::CatalogSource::dataBase);
        // The list is gathered locally and replaces the offered one only after the whole catalog
        // has been read and filtered.
        std::vector<chemistry::LineType> offered;
        for (auto& lineType : library.catalogItems()) {
            // Dual polarity passes both tests, so its list is unfiltered; a cation is skipped for
            // negative and kept for positive.
            if (polarity == Polarity::negative && lineType.ionType != IonType::anion) continue;
            if (polarity == Polarity::positive && lineType.ionType != IonType::cation) continue;
            offered.push_back(std::move(lineType));
        }
        if (polarity == Polarity::positive)
            std::stable_sort(offered.begin(), offered.end(),
                             [](const auto& a, const auto& b) { return a.mass() < b.mass(); });
        libraryLineTypes = std::move(offered);
    } catch (const std::exception& error) {
        logger().error("Failed to load line catalog: {}", platform::alertMessage(error));
        // The alert must be stored before the flag is sent, because the view presents it as soon
        // as the flag turns true.
        alert = platform::Alert("Failed to load line catalog", error);
        libraryLineTypes.clear();
        presentAlert.send(true);
    }
    // Sent on the failure path too, so that listeners also learn that the list is now empty.
    libraryDidChange.send({});
}

} // namespace chemistryui
