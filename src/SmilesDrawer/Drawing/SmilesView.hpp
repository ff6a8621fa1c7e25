#pragma once

// What the SMILES view does with its drawer model, free of any widget toolkit: the six settings
// a containing page chooses (options, theme, atom visualisation, terminal carbons, explicit
// hydrogens, debug drawing), the reload that runs when the view is first shown and at every
// change of its text, and the render of one drawing pass. The functions are templates over the
// model so that tests can drive them with a recording fake.

#include <exception>
#include <string>
#include <string_view>

#include "Platform/Foundation/TextSegmentation.hpp"
#include "SmilesDrawer/Drawing/Canvas.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"

namespace smilesdrawer {

/// The settings of a SMILES view, with the view's defaults (which differ from DrawerOptions():
/// theme gruvbox, explicit hydrogens off).
struct SmilesEnvironment {
    DrawerOptions drawerOptions;
    Theme drawerTheme = Theme::gruvbox;
    DrawerOptions::AtomVisualization atomVisualization = DrawerOptions::AtomVisualization::default_;
    bool terminalCarbons = false;
    bool explicitHydrogens = false;
    bool drawerDebug = false;
};

inline constexpr std::string_view smilesAlertTitle = "Failed to parse SMILES";
/// Longer texts are not parsed: the parser and graph builder recurse once per chained atom.
inline constexpr std::size_t maximumSmilesLength = 2000;

/// The alert for a failure: the parser's message with where it lies for a ParserError
/// (`locatedMessage`), else the error's text.
inline platform::Alert makeSmilesAlert(std::string title, const std::exception& error) {
    if (const auto* parserError = dynamic_cast<const ParserError*>(&error))
        return platform::Alert(std::move(title), locatedMessage(*parserError));
    return platform::Alert(std::move(title), std::optional<std::string>(error.what()));
}

/// The view's reload of `text`: announce the change, copy the settings into the model, parse
/// (a failure stores the alert and raises presentAlert), and lay out what was parsed. A text of
/// more than 2,000 characters is refused with an alert and leaves an empty graph.
template <typename Model> void reloadSmiles(Model& model, const SmilesEnvironment& environment, std::string_view text) {
    model.announceChange();
    model.options = environment.drawerOptions;
    model.atomVisualization = environment.atomVisualization;
    model.explicitHydrogens = environment.explicitHydrogens;
    model.terminalCarbons = environment.terminalCarbons;
    model.theme = environment.drawerTheme;
    model.highlightAtoms = false;
    try {
        // A character takes at least a byte: only a longer text needs counting.
        if (text.size() > maximumSmilesLength && platform::userPerceivedCharacters(text).size() > maximumSmilesLength) {
            model.buildGraph("");
            throw std::length_error("The SMILES text is longer than 2000 characters.");
        }
        model.buildGraph(text);
    } catch (const std::exception& error) {
        // Only the parser's error and the length limit can arrive here.
        model.smilesAlert = makeSmilesAlert(std::string(smilesAlertTitle), error);
        model.presentAlert = true;
        return;
    }
    if (model.graph->vertices.empty()) return;
    runPreparationPasses(model);
}

/// One drawing pass into a canvas of width × height: the settings' theme, the fitted bounds,
/// the debug frame (with `drawerDebug`), then bonds and atoms. Nothing for an empty graph or
/// when no atom is drawn.
template <typename Model>
void renderSmiles(Model& model, const SmilesEnvironment& environment, Canvas& canvas, double width, double height) {
    model.theme = environment.drawerTheme;
    model.canvasWrapper.theme = environment.drawerTheme;
    if (model.graph->vertices.empty()) return;
    if (!model.canvasWrapper.fit(model.drawingBounds(canvas), width, height, canvas)) return;
    if (environment.drawerDebug) model.canvasWrapper.drawDebugFrame(canvas);
    model.drawEdges(canvas, environment.drawerDebug);
    model.drawVertices(canvas, environment.drawerDebug);
}

} // namespace smilesdrawer
