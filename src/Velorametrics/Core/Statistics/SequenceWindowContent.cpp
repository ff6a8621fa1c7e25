#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"

#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {

SequenceWindowContent SequenceWindowContent::resolve(const VelorametricsAppModel& appModel,
                                                     const std::optional<platform::UUID>& projectID,
                                                     const std::optional<platform::UUID>& spectrumID) {
    if (projectID && spectrumID) {
        for (const auto& [key, document] : appModel.documents())
            if (document && document->project && document->project->id == *projectID)
                return {Branch::located, document->project, spectrumID};
    }
    if (const auto current = appModel.currentDocument(); current && current->project)
        return {Branch::current, current->project, current->project->selectedSpectrumIDSubject.value()};
    return {};
}

} // namespace velorametrics
