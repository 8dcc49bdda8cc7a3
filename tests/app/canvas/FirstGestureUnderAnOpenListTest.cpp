#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "inspector/ComponentGroup.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "inspector/SectionGroup.h"
#include "inspector/TableControls.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/PageCanvasColumn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tovalen {
namespace {

using namespace test;

const QString besideWords = QStringLiteral("Words beside the table to select");

// Counts the releases of a mouse button that the window system delivers, to know
// when a gesture of the X pointer has reached the application whole.
class WindowSystemReleases : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType() && event->spontaneous())
            ++count;
        return false;
    }
};

// The About page laid out in two columns, a table of three rows and three columns
// beside a text, in a document window; gestures of the X server's own pointer on
// it, first with no list open and then with the list of each picker open. Whatever
// list is open, the press that closes it and the moves and release after it must do
// what they do with no list: the press acts on the press, the release on the release.
class FirstGestureUnderAnOpenList : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server to move its pointer";
        Website site = sample.site;
        Section& section = site.pages[1].sections[0];
        section.columns = 2;
        section.columnGap = 20;
        Component& table = section.components[0];
        SiteTable cells = table.table();
        cells.cells = {{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")},
                       {QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("C2")},
                       {QStringLiteral("A3"), QStringLiteral("B3"), QStringLiteral("C3")}};
        table.setTable(cells);
        Component words(ComponentKind::Text);
        words.content = besideWords;
        textID = words.id;
        section.components.append(words);
        startingSite = site;
        writePackage(site, path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
        canvas = column->canvas();
        inspector = window->findChild<InspectorPanel*>();
        ASSERT_NE(inspector, nullptr);
        EditorView& view = window->editorView();
        view.inspectorGroups().setValue(InspectorGroupFlags::Flag::SectionInspectorExpanded, true);
        view.inspectorGroups().setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, true);
        view.state().setPageID(sample.about);
        qApp->installEventFilter(&releases);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&releases);
        if (window)
            window->close();
    }

    struct Picker
    {
        const char* name;
        // None for the gesture with no list open.
        std::function<QComboBox*(const FirstGestureUnderAnOpenList&)> find;
    };
    static std::vector<Picker> pickers()
    {
        return {
            {"no list", nullptr},
            {"the cell alignment picker",
             [](const FirstGestureUnderAnOpenList& test) -> QComboBox* {
                 return test.tablePanel()->cellAlignment();
             }},
            {"the row picker",
             [](const FirstGestureUnderAnOpenList& test) -> QComboBox* { return test.tablePanel()->row(); }},
            {"the column picker",
             [](const FirstGestureUnderAnOpenList& test) -> QComboBox* {
                 return test.tablePanel()->column();
             }},
            {"the toolbar's canvas picker",
             [](const FirstGestureUnderAnOpenList& test) -> QComboBox* {
                 return test.window->findChild<EditorToolbar*>()->devicePicker();
             }},
        };
    }

    TableControls* tablePanel() const
    {
        for (TableControls* candidate : window->findChildren<TableControls*>()) {
            if (candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }
    const Section& storedSection() const { return window->siteDocument().site().pages[1].sections[0]; }
    const Component* stored(const QUuid& id) const
    {
        for (const Component& component : storedSection().components) {
            if (component.id == id)
                return &component;
        }
        return nullptr;
    }

    // The site as it started, the table selected at its last cell, no list open and
    // the window active.
    void startAgain()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (!(window->siteDocument().site() == startingSite))
            window->siteDocument().edit(startingSite);
        EditorView& view = window->editorView();
        view.state().setSectionID(sample.aboutSection);
        view.state().setComponentID(sample.table);
        view.state().setTableRow(2);
        view.state().setTableColumn(2);
        // Without a window manager nothing makes the window active again after a list.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([this] {
            TableControls* panel = tablePanel();
            return panel && panel->row()->currentIndex() == 2 && panel->column()->currentIndex() == 2;
        }));
    }

    // Runs the pointer through `steps` of xdotool and waits until the application has
    // had its last release.
    void runPointer(const QStringList& steps, int releasesInSteps)
    {
        const int awaited = releases.count + releasesInSteps;
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), steps);
        ASSERT_TRUE(pointer.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return releases.count >= awaited; })) << "the release arrives";
    }
    static QStringList moveTo(QPoint at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }
    static QStringList pause() { return {QStringLiteral("sleep"), QStringLiteral("0.05")}; }
    static QStringList press() { return {QStringLiteral("mousedown"), QStringLiteral("1")}; }
    static QStringList release() { return {QStringLiteral("mouseup"), QStringLiteral("1")}; }
    // Presses at `from`, moves in steps to `to` and releases there.
    void drag(QPoint from, QPoint to)
    {
        QStringList steps = moveTo(from) + pause() + press();
        for (int step = 1; step <= 6; ++step)
            steps << pause() << moveTo(from + (to - from) * step / 6);
        runPointer(steps + pause() + release(), 1);
    }

    // Scrolls the inspector to `widget` and waits until it shows there, still.
    bool showInInspector(QWidget* widget)
    {
        std::optional<QPoint> seen;
        return QTest::qWaitFor([&] {
            inspector->ensureWidgetVisible(widget);
            const QPoint place = widget->mapTo(window, widget->rect().center());
            QWidget* shown = window->childAt(place);
            const bool still = seen == place;
            seen = place;
            return still && (shown == widget || widget->isAncestorOf(shown));
        });
    }

    // Opens the picker's list with a click, unless there is no picker.
    void openList(const Picker& picker)
    {
        if (!picker.find)
            return;
        QComboBox* box = picker.find(*this);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(showInInspector(box) || box->window() == window) << "the picker shows";
        runPointer(moveTo(box->mapToGlobal(box->rect().center())) + pause() +
                       QStringList{QStringLiteral("click"), QStringLiteral("1")},
                   1);
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); })) << "the list opens";
    }
    static bool underTheList(QPoint global)
    {
        const QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->frameGeometry().contains(global);
    }
    // A screen point of `widget` where a press closes the open list rather than
    // choosing from it: its middle, or its left end where the list covers the middle.
    static QPoint outsideTheList(const QWidget& widget)
    {
        const int middle = widget.height() / 2;
        for (const QPoint at :
             {widget.rect().center(), QPoint(6, middle), QPoint(widget.width() / 5, middle)}) {
            const QPoint global = widget.mapToGlobal(at);
            if (!underTheList(global))
                return global;
        }
        ADD_FAILURE() << "the list covers the widget";
        return widget.mapToGlobal(widget.rect().center());
    }
    // The whole screen, with any list, for a look at it.
    static void saveScreen(const QString& name)
    {
        if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/%1.png").arg(name));
    }
    // After the gesture: the list is closed.
    static void expectNoList()
    {
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list is left open";
    }

    // The screen point at a position of the item's text, halfway down its line.
    QPoint screenPoint(const CanvasTextItem& item, int position) const
    {
        const QTextBlock block = item.document()->findBlock(position);
        const QTextLayout* layout = block.layout();
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        const QPointF at = layout->position() +
                           QPointF(line.cursorToX(position - block.position()), line.y() + line.height() / 2);
        return canvas->viewport()->mapToGlobal(canvas->mapFromScene(item.mapToScene(at)));
    }

    QtWarningGuard warnings;
    SampleEditorSite sample;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
    CanvasView* canvas = nullptr;
    InspectorPanel* inspector = nullptr;
    Website startingSite;
    QUuid textID;
    WindowSystemReleases releases;
};

// A click on a Delete button deletes on its release; a press moved off the button
// before the release deletes nothing, as everywhere else.
TEST_F(FirstGestureUnderAnOpenList, ADeleteActsOnTheReleaseOverItOnly)
{
    struct Deletion
    {
        const char* name;
        QPushButton* button;
        // What the website shows of the thing deleted: the table, its rows, its columns.
        std::function<qint64()> count;
    };
    startAgain();
    const auto table = [this] { return stored(sample.table); };
    const Deletion deletions[] = {
        {"Delete component", inspector->componentGroup()->deleteButton(),
         [&] { return qint64(table() ? 1 : 0); }},
        {"Delete Selected Row", tablePanel()->deleteRow(),
         [&] { return table() ? qint64(table()->table().rows().size()) : -1; }},
        {"Delete Selected Column", tablePanel()->deleteColumn(),
         [&] { return table() ? table()->table().columnCount() : -1; }},
    };
    int shot = 0;
    for (const Deletion& deletion : deletions) {
        for (const bool movedOff : {false, true}) {
            for (const Picker& picker : pickers()) {
                SCOPED_TRACE(testing::Message()
                             << picker.name << " open, then a "
                             << (movedOff ? "press moved off " : "click on ") << deletion.name);
                startAgain();
                const qint64 before = deletion.count();
                QPushButton* button = deletion.button;
                ASSERT_TRUE(button->isEnabled());
                openList(picker);
                ASSERT_TRUE(showInInspector(button));
                const QPoint at = outsideTheList(*button);
                saveScreen(QStringLiteral("delete-under-open-list-%1").arg(++shot));
                // Off the button, to the canvas beside the inspector.
                const QPoint off = at + QPoint(-button->width(), 0);
                runPointer(moveTo(at) + pause() + press() + pause() +
                               (movedOff ? moveTo(off) + pause() : QStringList()) + release(),
                           1);
                expectNoList();
                EXPECT_EQ(deletion.count(), movedOff ? before : before - 1);
            }
        }
    }
}

// The column gap's thumb dragged 60 px follows the pointer as far as with no list.
TEST_F(FirstGestureUnderAnOpenList, ASliderThumbFollowsTheDrag)
{
    std::optional<double> gapWithoutAList;
    int shot = 0;
    for (const Picker& picker : pickers()) {
        SCOPED_TRACE(testing::Message() << picker.name << " open, then the column gap's thumb dragged");
        startAgain();
        InspectorSlider* slider = inspector->sectionGroup()->columnGap();
        ASSERT_TRUE(slider->isEnabled());
        const double before = *storedSection().columnGap;
        openList(picker);
        ASSERT_TRUE(showInInspector(slider));
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect thumb =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QPoint from = slider->mapToGlobal(thumb.center());
        ASSERT_FALSE(underTheList(from));
        drag(from, from + QPoint(60, 0));
        saveScreen(QStringLiteral("gap-dragged-%1").arg(++shot));
        expectNoList();
        const double after = *storedSection().columnGap;
        if (!gapWithoutAList) {
            ASSERT_GT(after, before) << "the drag moves the thumb";
            gapWithoutAList = after;
        }
        EXPECT_EQ(after, *gapWithoutAList);
    }
}

// Words drag-selected in a canvas text and typed over are replaced by what is typed.
TEST_F(FirstGestureUnderAnOpenList, WordsDragSelectedInACanvasTextAreTypedOver)
{
    const qsizetype start = besideWords.indexOf(QStringLiteral("beside"));
    const qsizetype end = besideWords.indexOf(QStringLiteral(" to"));
    int shot = 0;
    for (const Picker& picker : pickers()) {
        SCOPED_TRACE(testing::Message()
                     << picker.name << " open, then words selected with a drag and typed over");
        startAgain();
        ComponentCellItem* cell = canvas->cellOf(textID);
        ASSERT_NE(cell, nullptr);
        CanvasTextItem* item = cell->textItem();
        ASSERT_NE(item, nullptr);
        openList(picker);
        const QPoint from = screenPoint(*item, int(start));
        const QPoint to = screenPoint(*item, int(end));
        ASSERT_FALSE(underTheList(from));
        drag(from, to);
        saveScreen(QStringLiteral("words-selected-%1").arg(++shot));
        expectNoList();
        EXPECT_TRUE(item->hasFocus()) << "the text has the keys";
        EXPECT_EQ(item->textCursor().selectedText().toStdString(), "beside the table");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("under"));
        EXPECT_EQ(stored(textID)->content.toStdString(), "Words under to select");
    }
}

} // namespace
} // namespace tovalen
