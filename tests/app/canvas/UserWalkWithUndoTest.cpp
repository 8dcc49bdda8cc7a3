// Seeded random walks of a user's gestures in a real document window: typing into
// canvas texts and table cells, inspector check boxes, slider keys and text, selecting,
// adding, duplicating, moving and deleting components, with Ctrl+Z and Ctrl+Shift+Z
// pressed in between. The canvas shows each component once after every gesture, and at
// the end of each walk undoing everything gives back the opened document and redoing
// everything the walk's last one. Each walk starts from a seed of its own; a failure
// names it, and so does the line printed before the walk, for a walk that ends the
// process. The environment chooses:
//   TOVALEN_USER_WALK_STEPS       gestures in all (400; 160 with the sanitizers)
//   TOVALEN_USER_WALK_FIRST_SEED  the first walk's seed (1)
//   TOVALEN_USER_WALK_SEED        one seed's walk alone
#include "RandomPick.h"
#include "RichDocumentWindow.h"
#include "canvas/CanvasZoom.h"
#include "inspector/ComponentGroup.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorSlider.h"
#include "inspector/NavigationGroup.h"
#include "inspector/PageGroup.h"
#include "inspector/SectionGroup.h"
#include "inspector/SharedTextGroup.h"
#include "inspector/SiteLayoutGroup.h"
#include "inspector/TypographyGroup.h"
#include "window/EditorToolbar.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <iostream>

namespace tovalen {
namespace {

using namespace test;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make every gesture several times dearer; fewer keep the run in its time.
constexpr qint64 defaultWalkGestures = 160;
#else
constexpr qint64 defaultWalkGestures = 400;
#endif
// Short enough that the history keeps every step of a walk.
constexpr qint64 gesturesPerWalk = 40;

// A number the environment gives for `name`, or `otherwise`.
qint64 walkSetting(const char* name, qint64 otherwise)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : otherwise;
}

class UserWalkWithUndo : public RichDocumentWindow
{
protected:
    // One walk from the opened document; false once a check failed.
    bool walk(quint64 seed)
    {
        std::mt19937_64 random(seed);
        QStringList done;
        // Every edit drops what could be redone: the newest document is the last edit's.
        Website newest = site();
        for (qint64 gesture = 0; gesture < gesturesPerWalk; ++gesture) {
            const Website before = site();
            const Gesture taken = act(random);
            done.append(taken.name);
            if (!taken.undoOrRedo && site() != before)
                newest = site();
            SCOPED_TRACE(done.join(QStringLiteral(", ")).toStdString());
            expectCanvasAgreesWithState();
            if (::testing::Test::HasFailure())
                return false;
        }
        SCOPED_TRACE(done.join(QStringLiteral(", ")).toStdString());
        for (qsizetype left = undoSteps(); left > 0; --left)
            pressUndo();
        EXPECT_EQ(undoSteps(), 0);
        EXPECT_TRUE(site() == opening) << "undoing everything gives back the opened document";
        for (qsizetype left = redoSteps(); left > 0; --left)
            pressRedo();
        EXPECT_EQ(redoSteps(), 0);
        EXPECT_TRUE(site() == newest) << "redoing everything gives back the newest document";
        expectCanvasAgreesWithState();
        return !::testing::Test::HasFailure();
    }

    // A canvas just tall enough for the page, as the window is made before a gesture that
    // adds or removes components: whatever it adds takes the page to the scale beside a
    // scroll bar, and whatever it takes away back.
    void fitCanvasToPage()
    {
        const CanvasZoom zoom{view().viewportWidth(), false, true};
        const double wholeWidthScale = zoom.scale(canvas().width());
        // Not below the window's least height: a short page keeps the whole width.
        setCanvasHeight(int(std::ceil(canvasContentHeight() * wholeWidthScale)));
    }

    struct Gesture
    {
        QString name;
        bool undoOrRedo = false;
    };

    Gesture act(std::mt19937_64& random)
    {
        switch (below(random, 14)) {
        case 0:
        case 1:
        case 2:
            return {typeIntoCanvas(random)};
        case 3:
        case 4:
            return {toggleCheckBox(random)};
        case 5:
        case 6:
            return {moveSlider(random)};
        case 7:
            return {typeIntoHeader(random)};
        case 8:
        case 9:
            fitCanvasToPage();
            return {changeStructure(random)};
        case 10:
        case 11:
        case 12: {
            fitCanvasToPage();
            const qsizetype presses = between(random, 1, 2);
            for (qsizetype press = 0; press < presses; ++press)
                pressUndo();
            return {QStringLiteral("Ctrl+Z ×%1").arg(presses), true};
        }
        default:
            fitCanvasToPage();
            pressRedo();
            return {QStringLiteral("Ctrl+Shift+Z"), true};
        }
    }

    static QString someLetters(std::mt19937_64& random)
    {
        static const QString letters = QStringLiteral("abcxyz ");
        QString typed;
        for (qsizetype count = between(random, 1, 3); count > 0; --count)
            typed.append(letters[below(random, letters.size())]);
        return typed;
    }

    QString typeIntoCanvas(std::mt19937_64& random)
    {
        QList<CanvasTextItem*> texts = canvasTexts();
        for (const SectionBandItem* band : canvas().page()->bands()) {
            for (const ComponentCellItem* cell : band->cells()) {
                if (cell->tableItem())
                    texts.append(cell->tableItem()->cellItem(0, 0));
            }
        }
        if (texts.isEmpty())
            return QStringLiteral("no text to type into");
        const qsizetype index = below(random, texts.size());
        clickIntoText(*texts[index]);
        const QString typed = someLetters(random);
        typeText(typed);
        return QStringLiteral("type \"%1\" into canvas text %2").arg(typed).arg(index);
    }

    QString toggleCheckBox(std::mt19937_64& random)
    {
        const QList<std::pair<const char*, QCheckBox*>> boxes{
            {"Collapsible menu on Phone", panel->navigationGroup()->phoneMenu()},
            {"New sections use site background", panel->siteLayoutGroup()->inheritBackground()},
            {"Show in navigation", panel->pageGroup()->showInNavigation()},
            {"Show header text", panel->sharedTextGroup()->header().shown},
            {"Use site padding", panel->sectionGroup()->useSitePadding()},
            {"Use site background", panel->sectionGroup()->useSiteBackground()}};
        const auto& [name, box] = boxes[below(random, boxes.size())];
        const bool clicked = clickControl(*box);
        return QStringLiteral("%1 \"%2\"").arg(clicked ? "toggle" : "cannot toggle", name);
    }

    QString moveSlider(std::mt19937_64& random)
    {
        const QList<std::pair<const char*, InspectorSlider*>> sliders{
            {"Column gap", panel->sectionGroup()->columnGap()},
            {"Row gap", panel->sectionGroup()->rowGap()},
            {"Padding", panel->sectionGroup()->padding()},
            {"Content width", panel->siteLayoutGroup()->widthSlider()},
            {"Body size", panel->typographyGroup()->bodySize()}};
        const auto& [name, slider] = sliders[below(random, sliders.size())];
        if (!focusSlider(*slider))
            return QStringLiteral("cannot move \"%1\"").arg(name);
        const Qt::Key key = below(random, 2) == 0 ? Qt::Key_Right : Qt::Key_Left;
        const qsizetype presses = between(random, 1, 3);
        for (qsizetype press = 0; press < presses; ++press)
            pressKey(key);
        return QStringLiteral("\"%1\" %2 ×%3")
            .arg(name, key == Qt::Key_Right ? "Right" : "Left")
            .arg(presses);
    }

    QString typeIntoHeader(std::mt19937_64& random)
    {
        if (!clickControl(*panel->sharedTextGroup()->header().text))
            return QStringLiteral("cannot type into \"Shared header text\"");
        const QString typed = someLetters(random);
        typeText(typed);
        return QStringLiteral("type \"%1\" into \"Shared header text\"").arg(typed);
    }

    QString changeStructure(std::mt19937_64& random)
    {
        if (below(random, 5) == 0) {
            QMenu& menu = *window->findChild<EditorToolbar*>()->componentsMenu();
            QAction* add = menu.actions()[below(random, menu.actions().size())];
            add->trigger();
            return QStringLiteral("add %1").arg(add->text());
        }
        QList<const ComponentCellItem*> cells;
        for (const SectionBandItem* band : canvas().page()->bands()) {
            for (const ComponentCellItem* cell : band->cells())
                cells.append(cell);
        }
        if (cells.isEmpty())
            return QStringLiteral("no component to select");
        const ComponentCellItem& cell = *cells[below(random, cells.size())];
        const QString kind = componentKindText(cell.component().kind);
        if (below(random, 2) == 0) {
            // As an opened site-check finding selects it: the keyboard stays where it is.
            view().state().setSectionID(cell.sectionID());
            view().state().setComponentID(cell.component().id);
        } else {
            clickCellPadding(cell);
        }
        const ComponentGroup& group = *panel->componentGroup();
        const QList<std::pair<const char*, QPushButton*>> buttons{{"Delete", group.deleteButton()},
                                                                  {"Duplicate", group.duplicateButton()},
                                                                  {"Move up", group.upButton()},
                                                                  {"Move down", group.downButton()}};
        const auto& [name, button] = buttons[below(random, buttons.size())];
        const bool clicked = clickControl(*button);
        return QStringLiteral("select the %1, %2 \"%3\"").arg(kind, clicked ? "click" : "cannot click", name);
    }
};

TEST_F(UserWalkWithUndo, EveryUndoAndRedoGivesBackItsDocument)
{
    const qint64 onlySeed = walkSetting("TOVALEN_USER_WALK_SEED", -1);
    const qint64 budget = walkSetting("TOVALEN_USER_WALK_STEPS", defaultWalkGestures);
    const qint64 firstSeed = onlySeed >= 0 ? onlySeed : walkSetting("TOVALEN_USER_WALK_FIRST_SEED", 1);
    const qint64 walks = onlySeed >= 0 ? 1 : std::max<qint64>(1, budget / gesturesPerWalk);
    for (qint64 seed = firstSeed; seed < firstSeed + walks; ++seed) {
        std::cerr << "[ walk ] seed " << seed << " (TOVALEN_USER_WALK_SEED=" << seed << " replays it)"
                  << std::endl;
        SCOPED_TRACE(
            QStringLiteral("Seed %1 (TOVALEN_USER_WALK_SEED=%1 replays it)").arg(seed).toStdString());
        if (seed != firstSeed) {
            closeWindow();
            openWindow();
        }
        if (!walk(quint64(seed)))
            return;
    }
}

} // namespace
} // namespace tovalen
