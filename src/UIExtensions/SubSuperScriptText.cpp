/*
 * Splits a text with _{...} and ^{...} groups into runs and draws them side by side, the groups
 * lowered or raised against a common baseline. The constructor parses the input once; sizeHint()
 * and paintEvent() both walk the resulting runs. They compute the ascent and the widths in the
 * same way, and must go on doing so for the drawing to fit the reported size.
 */
#include "UIExtensions/SubSuperScriptText.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace uiextensions {

namespace {

/// The text split into user-perceived characters.
std::vector<QString> graphemes(const QString& text) {
    // A letter and its combining marks form one element, so a "_" that carries such a mark is not
    // taken for a marker.
    std::vector<QString> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) result.push_back(text.mid(start, end - start));
        start = end;
    }
    return result;
}

std::string join(const std::vector<QString>& characters, std::size_t from, std::size_t to) {
    QString text;
    for (std::size_t i = from; i < to && i < characters.size(); ++i) text += characters[i];
    return text.toStdString();
}

} // namespace

// With a baseLine of 6, "x_{2}y" gives "x" (surroundings, 0), "2" (script, -6) and "y" (body, 0).
// Runs may be empty: "x^{2}" ends with an empty body run.
std::vector<ScriptRun> parseSubSuperScript(std::string_view input, double baseLine) {
    const std::vector<QString> s = graphemes(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())));
    const auto isMarker = [](const QString& c) { return c == QLatin1String("_") || c == QLatin1String("^"); };
    std::vector<ScriptRun> runs;
    std::size_t position = 0; // the unread text is s[position...]
    while (true) {
        const auto first = std::find_if(s.begin() + static_cast<std::ptrdiff_t>(position), s.end(), isMarker);
        if (first == s.end()) {
            runs.push_back({join(s, position, s.size()), ScriptRun::Font::body, 0.0});
            return runs;
        }
        const auto marker = static_cast<std::size_t>(first - s.begin());
        runs.push_back({join(s, position, marker), ScriptRun::Font::surroundings, 0.0});
        const std::size_t rest = s.size() - marker; // the marker and everything after it
        // The shortest group, "_{}", takes three elements, so a shorter rest is literal text:
        // "a_b" ends with the body run "_b". This also keeps s[marker + 1] below in range.
        if (rest <= 2) {
            runs.push_back({join(s, marker, s.size()), ScriptRun::Font::body, 0.0});
            return runs;
        }
        // A marker without a brace is literal, and reading resumes right after it: "a_bc" gives
        // "a", "_" and "bc".
        if (s[marker + 1] != QLatin1String("{")) {
            runs.push_back({join(s, marker, marker + 1), ScriptRun::Font::body, 0.0});
            position = marker + 1;
            continue;
        }
        // The first "}" closes the group, so groups do not nest: "x^{a_{b}}" gives the script run
        // "a_{b" and then the body run "}".
        const auto close = std::find(s.begin() + static_cast<std::ptrdiff_t>(marker + 2), s.end(), QStringLiteral("}"));
        if (close == s.end()) return {}; // an unclosed group empties the whole text
        const auto closing = static_cast<std::size_t>(close - s.begin());
        const double offset = s[marker] == QLatin1String("^") ? baseLine : -baseLine;
        runs.push_back({join(s, marker + 2, closing), ScriptRun::Font::script, offset});
        position = closing + 1;
    }
}

// runs_ is built from the members, as the argument has been moved from; inputString_ and baseLine_
// must therefore be declared before it.
SubSuperScriptText::SubSuperScriptText(std::string inputString, QFont bodyFont, QFont subScriptFont, double baseLine,
                                       QWidget* parent)
    : QWidget(parent), inputString_(std::move(inputString)), bodyFont_(std::move(bodyFont)),
      subScriptFont_(std::move(subScriptFont)), baseLine_(baseLine), runs_(parseSubSuperScript(inputString_, baseLine_)) {}

QFont SubSuperScriptText::fontOf(const ScriptRun& run) const {
    switch (run.font) {
    case ScriptRun::Font::surroundings: return font();
    case ScriptRun::Font::body: return bodyFont_;
    case ScriptRun::Font::script: return subScriptFont_;
    }
    return font();
}

QSize SubSuperScriptText::sizeHint() const {
    double width = 0;
    double above = 0;
    double below = 0;
    for (const auto& run : runs_) {
        const QFontMetricsF metrics(fontOf(run));
        width += metrics.horizontalAdvance(QString::fromStdString(run.text));
        // A raised run needs more room above and less below. With ascent 7, descent 2 and offset 6
        // it reaches 13 above the baseline and -4 below; beside a run of 10 and 3, the height is
        // 13 + 3 = 16.
        above = std::max(above, metrics.ascent() + run.baselineOffset);
        below = std::max(below, metrics.descent() - run.baselineOffset);
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(above + below)));
}

void SubSuperScriptText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    double above = 0;
    // The highest reach above the baseline becomes the baseline's y, so the tallest run touches
    // the widget's top edge.
    for (const auto& run : runs_) above = std::max(above, QFontMetricsF(fontOf(run)).ascent() + run.baselineOffset);
    double x = 0;
    for (const auto& run : runs_) {
        const QFont runFont = fontOf(run);
        painter.setFont(runFont);
        const QString text = QString::fromStdString(run.text);
        // Qt's y axis points down: a raised run is drawn above the common baseline.
        painter.drawText(QPointF(x, above - run.baselineOffset), text);
        x += QFontMetricsF(runFont).horizontalAdvance(text);
    }
}

} // namespace uiextensions
