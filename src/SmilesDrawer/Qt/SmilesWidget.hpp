#pragma once

// The widget that shows a molecule from its SMILES text: the line type editor's molecule page
// puts it under the SMILES field and sets its text at every keystroke. The page sets the six
// drawing settings; the text and the settings reach the drawer model at the next reload (when
// the widget is first shown and at every change of the text), except the theme and the debug
// flag, which apply at every paint.
//
// Parsing and layout run as a task on the worker executor: the widget keeps drawing the previous
// result until the layout of a new text ends. A newer text stops the layout it overtakes, whose
// result is never shown, and starts its own at once; the result comes back on the main queue. A text that cannot be parsed leaves an empty graph, so the drawing area goes
// blank, and shows the parser's located message inside the widget, under that area, with no
// modal box, so typing goes on undisturbed; the next text that parses draws again. A committed text (the owner calls commit()
// when editing ends) that does not parse raises the alert "Failed to parse SMILES" through the
// alert handler the owner gives when it makes the widget, so that it shows in the owner's window
// as its other alerts do; the widget opens no box of its own.
//
//     auto* drawing = new SmilesWidget([model](const platform::Alert& alert) { model->setAlert(alert); }, page);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QRect>
#include <QString>
#include <QWidget>

#include "Platform/Concurrency/LatestTask.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"

namespace smilesdrawer {

class SmilesWidget : public QWidget {
public:
    using AlertHandler = std::function<void(const platform::Alert&)>;

    /// `alerts` shows the alert of a committed text; an empty handler is refused
    /// (std::invalid_argument).
    explicit SmilesWidget(AlertHandler alerts, QWidget* parent = nullptr);
    ~SmilesWidget() override;

    QString text() const { return text_; }
    /// Reloads when the text differs from the current one and the widget has been shown.
    void setText(const QString& text);
    /// Editing of the text has ended: a text that does not parse raises the alert, once per
    /// text (at once, or when its layout finishes).
    void commit();

    void setDrawerOptions(const DrawerOptions& options) { environment_.drawerOptions = options; }
    void setDrawerTheme(Theme theme);
    void setAtomVisualization(DrawerOptions::AtomVisualization visualization) {
        environment_.atomVisualization = visualization;
    }
    void setTerminalCarbons(bool on) { environment_.terminalCarbons = on; }
    void setExplicitHydrogens(bool on) { environment_.explicitHydrogens = on; }
    void setDrawerDebug(bool on);
    const SmilesEnvironment& environment() const { return environment_; }

    /// The model drawn: that of the newest text laid out; after a text that fails to parse it
    /// holds the alert and an empty graph.
    const DrawerModel& model() const { return *model_; }
    /// Whether a text is still being laid out.
    bool isBusy() const { return layout_.isRunning(); }
    /// The message shown under the drawing for the current text; empty when it parsed.
    QString message() const { return message_; }
    /// Keeps `width` pixels at the message's trailing end free, for controls the owner lays over
    /// the widget's bottom-trailing corner; the message wraps onto more lines instead.
    void setMessageTrailingInset(int width);
    /// Where the message is drawn (wrapped at word breaks); empty when there is none.
    QRect messageRect() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();
    void start(const QString& text);
    void finished(std::shared_ptr<DrawerModel> model);

    QString text_;
    SmilesEnvironment environment_;
    std::shared_ptr<DrawerModel> model_;
    bool shown_ = false;
    bool commitPending_ = false;
    std::optional<platform::Alert> failure_;
    QString message_;
    int messageInset_ = 0;
    AlertHandler alertHandler_;
    /// The running layout; last, so that it is cancelled before the members above go.
    platform::LatestTask<std::shared_ptr<DrawerModel>> layout_;
};

} // namespace smilesdrawer
