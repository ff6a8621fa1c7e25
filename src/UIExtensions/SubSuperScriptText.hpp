#pragma once

// A line of text with sub- and superscripts in a small brace markup: "_{…}" lowers the group,
// "^{…}" raises it ("H_{2}O", "10^{-3}"). Groups do not nest; the first "}" closes a group. A
// marker without a brace is shown as itself; a group that is never closed empties the whole
// text. Main thread only.

#include <QFont>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace uiextensions {

/// One styled stretch of the text.
struct ScriptRun {
    enum class Font {
        surroundings, ///< no font of its own: the widget's font
        body,         ///< the body font
        script,       ///< the script font
    };
    std::string text;
    Font font = Font::body;
    /// Positive raises, negative lowers.
    double baselineOffset = 0.0;
    bool operator==(const ScriptRun&) const = default;
};

/// The runs of `input`; `baseLine` is the distance by which scripts are shifted. Characters are
/// counted as user-perceived characters.
std::vector<ScriptRun> parseSubSuperScript(std::string_view input, double baseLine);

class SubSuperScriptText : public QWidget {
public:
    SubSuperScriptText(std::string inputString, QFont bodyFont, QFont subScriptFont, double baseLine,
                       QWidget* parent = nullptr);

    const std::vector<ScriptRun>& runs() const noexcept { return runs_; }
    /// The font a run is drawn in.
    QFont fontOf(const ScriptRun& run) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const std::string inputString_;
    const QFont bodyFont_;
    const QFont subScriptFont_;
    const double baseLine_;
    std::vector<ScriptRun> runs_;
};

} // namespace uiextensions
