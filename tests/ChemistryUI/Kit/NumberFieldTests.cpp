// The chemistry forms' number fields refuse what is no finite number of their range: the value
// stays as it was, nothing is stored, and the field says so; the next accepted entry clears it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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
        uiextensions::NumberRange range;
    };
    const Field fields[] = {
        {"double field", plain, [&] { return density.value(); }, {}},
        {"density field", editor->densityField(), [&] { return double(editor->model().density.value()); },
         CompositionTypeEditorView::densityRange()},
    };
    struct Case {
        const char* typed;
        bool plainTakes;
        bool densityTakes;
    };
    // A density is one a grain can have: neither just above 0 nor larger than matter on Earth has.
    const Case cases[] = {
        {"NaN", false, false}, {"nan", false, false}, {"inf", false, false}, {"-inf", false, false},
        {"1e999", false, false}, {"1e39", true, false}, {"-1e39", true, false}, {"abc", false, false},
        {"-5", true, false},     {"0", true, false},     {"-0", true, false},   {"1e4", true, false},
        {"1e-300", true, false}, {"0.0005", true, false}, {"101", true, false}, {"0.001", true, true},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            const double before = f.value();
            enter(f.field, c.typed);
            const bool takes = f.field == plain ? c.plainTakes : c.densityTakes;
            if (takes) {
                EXPECT_TRUE(uiextensions::numberRefusal(f.field).isEmpty());
                enter(f.field, "1"); // back to a finite value of both ranges
                continue;
            }
            EXPECT_EQ(f.value(), before) << "the value stays";
            EXPECT_TRUE(std::isfinite(f.value()));
            EXPECT_EQ(uiextensions::numberRefusal(f.field).toStdString(),
                      uiextensions::refusedNumberText(c.typed, f.range));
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

// The refusal's words stay readable beneath the field when the focus moves on (Tab), until the
// next accepted entry.
TEST_F(NumberFieldTest, TheRefusalStaysReadableAfterTabUntilAnAcceptedEntry) {
    QWidget window;
    platform::Published<double> length{0.6};
    auto* field = new FormattedNumberField(platform::NumberFormatter(), uiextensions::Binding<double>::to(length),
                                           &window);
    field->setRange(uiextensions::NumberRange::positive());
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.resize(300, 120);
    window.show();
    QApplication::processEvents();
    enter(field, "-5");
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(length.value(), 0.6);
    const auto* words = uiextensions::numberRefusalLabel(field);
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->text().toStdString(),
              "\u201C-5\u201D is not a positive finite number, so the value was kept.");
    enter(field, "2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(length.value(), 2.0);
    EXPECT_EQ(uiextensions::numberRefusalLabel(field), nullptr) << "an accepted entry takes the words away";
}

} // namespace
} // namespace chemistryui
