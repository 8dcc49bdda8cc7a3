/*
 * Tests the card's painting and its opening behaviour. For the painting, a card is grabbed as a
 * picture under a light and a dark window colour, and single pixels are compared with colours
 * blended by hand from translucent fills and borders. The other test shows that a click on the
 * header merely emits a request, and that the content appears once setExpanded() is called.
 */
#include "inspector/InspectorCard.h"
#include "WidgetTestSupport.h"
#include "inspector/InspectorCardHeader.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tovalen::test {
namespace {

// Blends a translucent colour onto an opaque one, channel by channel. White at 0.7 over #ECECEC
// gives 255 × 0.7 + 236 × 0.3, about 249.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

::testing::AssertionResult near(const QColor& actual, const QColor& expected)
{
    // Allows each channel to differ by up to 3 levels, which absorbs rounding in the blending and
    // painting.
    const int tolerance = 3;
    if (qAbs(actual.red() - expected.red()) <= tolerance &&
        qAbs(actual.green() - expected.green()) <= tolerance &&
        qAbs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not near " << expected.name().toStdString();
}

QColor withAlpha(Qt::GlobalColor color, double alpha)
{
    QColor result(color);
    result.setAlphaF(float(alpha));
    return result;
}

struct LookCase
{
    const char* name;
    QColor window;
    QColor fill;
    QColor border;
};

class CardLook : public testing::TestWithParam<LookCase>
{};

TEST_P(CardLook, FillAndBorderFollowThePalette)
{
    const QtWarningGuard warnings;
    const LookCase& look = GetParam();
    InspectorCard card(QStringLiteral("Navigation"));
    card.setPalette(QPalette(look.window));
    card.contentLayout()->addWidget(new QLabel(QStringLiteral("Content")));
    // Comes before the resize, so that the size hint is taken from the open card.
    card.setExpanded(true);
    card.resize(280, card.sizeHint().height());
    const QImage picture = card.grab().toImage();
    const QRectF outline = card.cardRect();
    const int middle = int(outline.center().y());
    // The border is translucent too and lies on the fill, so its expected colour is blended onto
    // this result and not onto the bare window colour. In the light case black at 0.16 turns 249
    // into about 209.
    const QColor filled = over(look.fill, look.window);

    // Sampled off centre and close to the top edge, where the card's plain fill is expected.
    EXPECT_TRUE(near(picture.pixelColor(int(outline.center().x()) + 60, int(outline.top()) + 8), filled));
    EXPECT_TRUE(near(picture.pixelColor(0, middle), over(look.border, filled))) << "left border";
    EXPECT_TRUE(near(picture.pixelColor(card.width() - 1, middle), over(look.border, filled)))
        << "right border";
    EXPECT_TRUE(near(picture.pixelColor(card.width() / 2, 1), look.window)) << "4 px above the card";
}

// The name field becomes the suffix of the test's name, so it has to be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Palettes, CardLook,
                         testing::Values(LookCase{"light", QColor("#ECECEC"), withAlpha(Qt::white, 0.7),
                                                  withAlpha(Qt::black, 0.16)},
                                         LookCase{"dark", QColor("#2A2A2A"), withAlpha(Qt::black, 0.22),
                                                  withAlpha(Qt::white, 0.22)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InspectorCardTest, OnlyAnOpenCardShowsItsContentAndAHeaderClickOnlyAsks)
{
    const QtWarningGuard warnings;
    InspectorCard card(QStringLiteral("Page"));
    auto* content = new QLabel(QStringLiteral("Content"));
    // Adding the label to the layout gives it a parent inside the card, which then deletes it.
    card.contentLayout()->addWidget(content);
    card.resize(280, 200);
    card.show();
    EXPECT_FALSE(content->isVisible());
    QList<bool> asked;
    QObject::connect(&card, &InspectorCard::toggleRequested, [&asked](bool expand) { asked.append(expand); });
    // Five pixels from the right edge, so the click must count far away from the title as well.
    QTest::mouseClick(card.header(), Qt::LeftButton, {}, QPoint(card.header()->width() - 5, 10));
    // The signal carries the state being asked for: true, because the card is closed. Exactly one
    // request may arrive for one click.
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(card.isExpanded()) << "the owner of the flag decides";
    card.setExpanded(true);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(card.header()->accessibleDescription(), "Expanded");
}

} // namespace
} // namespace tovalen::test
