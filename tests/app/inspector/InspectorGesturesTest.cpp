/*
 * Sends wheel, picker and key input to the controls of the inspector and checks what reaches the
 * site, the table selection and the undo history. The base fixture supplies the harness, the
 * sample site and the helpers that select and change components. Input that should do nothing is
 * judged by comparing whole Website values before and after; typed input is judged by the stored
 * caption and the number of undo steps.
 */
#include "ComponentGroupTestSupport.h"
#include "inspector/CaptionEditor.h"
#include "inspector/ImageControls.h"
#include "inspector/InspectorPicker.h"
#include "inspector/TableControls.h"
#include "inspector/TextWordsControls.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace tovalen::test {
namespace {

using Flag = InspectorGroupFlags::Flag;

class InspectorGesturesTest : public ComponentGroupFixture
{
protected:
    // Opens all the groups once the base fixture is set up, because shownValueControls skips
    // whatever is not visible in the panel.
    void SetUp() override
    {
        ComponentGroupFixture::SetUp();
        for (const Flag flag : {Flag::PageInspectorExpanded, Flag::SiteInspectorExpanded,
                                Flag::DesignInspectorExpanded, Flag::SharedInspectorExpanded,
                                Flag::IconInspectorExpanded, Flag::NavigationInspectorExpanded,
                                Flag::SectionInspectorExpanded, Flag::ComponentInspectorExpanded})
            harness.view->inspectorGroups().setValue(flag, true);
    }

    // Every picker, number field and slider the inspector shows now.
    QList<QWidget*> shownValueControls() const
    {
        QList<QWidget*> controls;
        for (QWidget* widget : panel().findChildren<QWidget*>()) {
            // The casts match subclasses, so the inspector's own pickers and sliders are found.
            // They also match QScrollBar, which is a QAbstractSlider. A scroll area keeps its bars
            // in a container widget, so the column's own bars have the panel as grandparent.
            const bool valued = qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                                qobject_cast<QAbstractSlider*>(widget);
            // The column's own scroll bars are what the wheel is meant for.
            const bool columnScrollBar = widget->parentWidget() &&
                                         widget->parentWidget()->parentWidget() == &panel();
            // isVisibleTo asks whether the widget would show if the panel did, so the answer does
            // not hang on the window being on screen.
            if (valued && !columnScrollBar && widget->isVisibleTo(&panel()) && widget->isEnabled())
                controls.append(widget);
        }
        return controls;
    }
    // Turns the value of any control into text for comparison. The last cast is not checked, so
    // the control must be one of the three kinds that shownValueControls collects.
    static QString shownValue(QWidget* control)
    {
        if (auto* box = qobject_cast<QComboBox*>(control))
            return box->currentText();
        if (auto* field = qobject_cast<QAbstractSpinBox*>(control))
            return field->text();
        return QString::number(qobject_cast<QAbstractSlider*>(control)->value());
    }
};

// Scrolling the column over a control that has no focus changes nothing: not the
// control, not the selection, not the website. Every such control of every group.
TEST_F(InspectorGesturesTest, TheWheelOverAnUnfocusedControlLeavesEverythingAsItWas)
{
    // Somewhere else for the focus to sit; the harness content is its parent and deletes it.
    auto* elsewhere = new QLineEdit(harness.content.get());
    elsewhere->show();
    qsizetype checked = 0;
    QSet<QString> seenKinds;
    for (const QUuid& id : {sample.heading, sample.captionedImage, sample.button, sample.divider, sample.table}) {
        select(id);
        // With a cell chosen, the row and column checks below can notice a wheel that moves the
        // table selection.
        if (id == sample.table) {
            harness.state().setTableRow(0);
            harness.state().setTableColumn(0);
        }
        for (QWidget* control : shownValueControls()) {
            SCOPED_TRACE(control->accessibleName().toStdString() + " " + control->metaObject()->className());
            elsewhere->setFocus();
            ASSERT_FALSE(control->hasFocus());
            const Website site = harness.site();
            const qint64 row = harness.state().tableRow();
            const qint64 column = harness.state().tableColumn();
            const QString before = shownValue(control);
            // A notch is 120 units. A control in mid-range that followed the wheel would end one
            // notch lower, going from 5 to 4, 5 and 4, so the comparison after the loop would show
            // it.
            for (const int notch : {-120, 120, -120}) {
                const QPointF at = control->rect().center();
                QWheelEvent wheel(at, control->mapToGlobal(at), {}, QPoint(0, notch), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(control, &wheel);
                EXPECT_FALSE(wheel.isAccepted()) << "left to the column";
            }
            EXPECT_EQ(shownValue(control), before);
            EXPECT_EQ(harness.site(), site);
            EXPECT_EQ(harness.state().tableRow(), row);
            EXPECT_EQ(harness.state().tableColumn(), column);
            seenKinds.insert(QString::fromLatin1(control->metaObject()->className()));
            ++checked;
        }
    }
    // Guards against a loop that passes because it found nothing. A control shown for two
    // selections counts twice.
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(seenKinds.contains(QStringLiteral("tovalen::InspectorIndexPicker")));
    EXPECT_TRUE(seenKinds.contains(QStringLiteral("tovalen::InspectorPicker")));
    EXPECT_TRUE(seenKinds.contains(QStringLiteral("tovalen::InspectorSlider")));
}

// Choosing the value a picker already shows is no edit: the heading keeps its sizes,
// the section its columns, and no undo step appears.
TEST_F(InspectorGesturesTest, ChoosingTheShownValueOfAPickerWritesNothing)
{
    // Size 30 on the first seven characters, "Opening", inside a heading of size 44: two sizes of
    // its own that applying a level again could overwrite.
    TextStyle sized;
    sized.fontSize = 30;
    change(sample.heading, [&sized](Component& heading) {
        heading.content = QStringLiteral("Opening hours");
        heading.fontSize = 44;
        heading.textRuns = TextRuns{{0, 7, sized}};
    });
    select(sample.heading);
    InspectorPicker* level = group().shownBlock()->part<TextWordsControls>()->headingLevel();
    ASSERT_NE(level, nullptr);
    QList<InspectorPicker*> pickers{level};
    for (InspectorPicker* picker : panel().findChildren<InspectorPicker*>()) {
        // A picker with index -1 shows no value, so there is nothing to choose again.
        if (picker != level && picker->isVisibleTo(&panel()) && picker->currentIndex() >= 0)
            pickers.append(picker);
    }
    ASSERT_GT(pickers.size(), 3);
    for (InspectorPicker* picker : pickers) {
        SCOPED_TRACE(picker->accessibleName().toStdString());
        const Website before = harness.site();
        const qsizetype steps = harness.undoSteps();
        // QComboBox emits activated for a user's choice even when the index stays the same, so a
        // handler must itself notice that nothing changed.
        Q_EMIT picker->activated(picker->currentIndex());
        EXPECT_EQ(harness.site(), before);
        EXPECT_EQ(harness.undoSteps(), steps);
    }
    EXPECT_EQ(component(sample.heading).textRuns, (TextRuns{{0, 7, sized}}));
    EXPECT_EQ(component(sample.heading).fontSize, 44);

    // Another level still applies its size, as it did.
    const int other = level->currentIndex() == 0 ? 1 : 0;
    Q_EMIT level->activated(other);
    EXPECT_NE(component(sample.heading).fontSize, 44);
}

// Typing a caption groups like typing anywhere else in the inspector: one step.
TEST_F(InspectorGesturesTest, ACaptionTypedInOneGoIsOneUndoStep)
{
    // A missing caption reads as an empty string, so the text typed later can be appended to it
    // for the comparison.
    const auto tableCaption = [this] { return component(sample.table).table().caption.value_or(QString()); };
    const auto imageCaption = [this] { return component(sample.captionedImage).caption.value_or(QString()); };
    // The editor and the stored text are functions, so they are looked up when a case runs and not
    // while the array is built.
    const struct
    {
        const char* name;
        QUuid id;
        std::function<CaptionEditor*()> field;
        std::function<QString()> stored;
    } cases[] = {
        {"table", sample.table, [this] { return partOf<TableControls>(sample.table).caption(); }, tableCaption},
        {"image", sample.captionedImage,
         [this] { return partOf<ImageControls>(sample.captionedImage).caption(); }, imageCaption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptionEditor* field = c.field();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        // Moves the caret to the end, so the typed letters land after the existing caption.
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        const QString before = c.stored();
        const qsizetype steps = harness.undoSteps();
        for (const QChar character : QStringLiteral("Hours")) {
            QTest::keyClick(field, character.toLatin1());
            harness.now += 0.2;
        }
        EXPECT_EQ(c.stored(), before + QStringLiteral("Hours"));
        // Five keystrokes 0.2 apart count as one step, and the single undo below takes back all
        // five letters.
        EXPECT_EQ(harness.undoSteps(), steps + 1);
        harness.document.undo();
        EXPECT_EQ(c.stored(), before);
        // Puts a gap far longer than 0.2 between the two cases.
        harness.now += 5;
    }
}

} // namespace
} // namespace tovalen::test
