#include "Velorametrics/Views/Statistics/MoleculeSequenceView.hpp"

#include "Velorametrics/Views/Statistics/SequenceContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {

namespace {

MoleculeSequenceWindowState makeState(const std::shared_ptr<Project>& project,
                                      const std::optional<platform::UUID>& spectrumID,
                                      const SequenceViewServices& services, QWidget* parent) {
    SequencePDFExport<MoleculeSequencePlotData> pdfExport{
        services.fileChooser ? services.fileChooser : std::make_shared<PDFSaveDialog>(parent),
        std::make_shared<SequencePlotPDFRenderer<MoleculeSequencePlot, MoleculeSequencePlotData>>()};
    return MoleculeSequenceWindowState::make(project, services.history, spectrumID, services.settings, std::move(pdfExport));
}

uiextensions::Binding<bool> fitFlag(const std::shared_ptr<MoleculeSequenceViewModel>& model) {
    std::weak_ptr<MoleculeSequenceViewModel> weak = model;
    return uiextensions::Binding<bool>(
        [weak] {
            const auto model = weak.lock();
            return model && model->line.value().useForFit;
        },
        [weak](const bool& value) {
            if (const auto model = weak.lock()) model->setUseForFit(value);
        });
}

} // namespace

MoleculeSequenceView::MoleculeSequenceView(const std::shared_ptr<Project>& project,
                                           const std::optional<platform::UUID>& spectrumID,
                                           const SequenceViewServices& services, QWidget* parent)
    : MoleculeSequenceView(makeState(project, spectrumID, services, parent), parent) {}

MoleculeSequenceView::MoleculeSequenceView(MoleculeSequenceWindowState state, QWidget* parent)
    : SequenceContentView(std::move(state.model), std::move(state.plotModel), parent),
      selectForFit_(fitFlag(model()), "Select for Fit"),
      showFit_(uiextensions::Binding<bool>::to(model()->showMoleculeFit), "Show Molecule Fit"),
      showUncertainties_(uiextensions::Binding<bool>::to(model()->showMoleculeFractionUncertainties),
                         "Show Uncertainties") {}

QMenu* MoleculeSequenceView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto& m = model();
    for (auto* provider : {&selectForFit_, &showFit_, &showUncertainties_}) provider->viewShown(uiextensions::undoStack(this));
    SequenceMenuActions actions;
    for (const auto& type : m->moleculeTypes) actions.choices.push_back({type.name(), type.uuid});
    actions.chosen = m->moleculeSequence.value();
    std::weak_ptr<MoleculeSequenceViewModel> weak = m;
    actions.choose = [weak](const platform::UUID& id) {
        if (const auto model = weak.lock()) model->moleculeSequence.send(id);
    };
    actions.selectForFit = &selectForFit_;
    actions.showFit = &showFit_;
    actions.showUncertainties = &showUncertainties_;
    const std::weak_ptr<MoleculeSequencePlotViewModel> plotModel = this->plotModel();
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        const auto plot = plotModel.lock();
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    const auto formula = m->selectedLine ? std::optional(sequenceLineFormula(m->line.value())) : std::nullopt;
    fillSequenceMenu(*menu, moleculeSequenceMenuItems(formula), actions);
    return menu;
}

} // namespace velorametrics
