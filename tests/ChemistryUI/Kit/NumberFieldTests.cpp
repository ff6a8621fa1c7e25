// The chemistry forms' number fields refuse what is no finite number of their range: the value
// stays as it was, nothing is stored, and the field says so; the next accepted entry clears it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorView.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

class NumberFieldTest : public uiextensions::testing::WidgetTest {
protected:
    static void enter(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(NumberFieldTest, AFieldRefusesWhatIsNoFiniteNumberOfItsRangeAndSaysSo) {
    // The line type editor's kind (a double column) and the composition editor's density (a float).
    platform::Published<double> density{2650.0};
    platform::NumberFormatter kilograms;
    kilograms.setPositiveFormat("# kg/m³");
    auto* plain = new FormattedNumberField(kilograms, uiextensions::Binding<double>::to(density));
    chemistry::CompositionType ice;
    ice.density = 0.917f;
    std::optional<float> written;
    auto* editor = new CompositionTypeEditorView(ice, [&](const chemistry::CompositionType& t) { written = t.density; });
    struct Field {
        const char* what;
        QLineEdit* field;
        std::function<double()> value;
    };
    const Field fields[] = {
        {"double field", plain, [&] { return density.value(); }},
        {"float field", editor->densityField(), [&] { return double(editor->model().density.value()); }},
    };
    struct Case {
        const char* typed;
        bool plainTakes;
        bool floatTakes;
    };
    const Case cases[] = {
        {"NaN", false, false}, {"nan", false, false}, {"inf", false, false}, {"-inf", false, false},
        {"1e999", false, false}, {"1e39", true, false}, {"-1e39", true, false}, {"abc", false, false},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            const double before = f.value();
            enter(f.field, c.typed);
            const bool takes = f.field == plain ? c.plainTakes : c.floatTakes;
            if (takes) {
                EXPECT_TRUE(uiextensions::numberRefusal(f.field).isEmpty());
                enter(f.field, "1"); // back to a finite value of both ranges
                continue;
            }
            EXPECT_EQ(f.value(), before) << "the value stays";
            EXPECT_TRUE(std::isfinite(f.value()));
            EXPECT_EQ(uiextensions::numberRefusal(f.field).toStdString(),
                      uiextensions::refusedNumberText(c.typed));
        }
        enter(f.field, "2");
        EXPECT_EQ(f.value(), 2.0);
        EXPECT_TRUE(uiextensions::numberRefusal(f.field).isEmpty()) << "an accepted entry clears the refusal";
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, 2.0f) << "the editor hands on only what it took";
    delete plain;
    delete editor;
}

} // namespace
} // namespace chemistryui
