#pragma once

#include "JourneyWindow.h"
#include "QtMessageWatch.h"
#include "UserInput.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "sheets/AssetBrowser.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "window/PageListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>

namespace tovalen::test {

// What both runs of the journey share: the application's documents made as main()
// makes them, the window being worked in, and the ways a user works the inspector
// and the file panels. A Qt warning anywhere fails the test.
class JourneyFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const input::UsedControls used = std::exchange(input::usedControls(), {});
        if (!IsSkipped()) {
            EXPECT_GT(used.seen.size(), 10) << "the journey's controls were noted";
        }
        for (const QString& control : used.unnamed)
            ADD_FAILURE() << "a control the journey used has no accessible name: " << control.toStdString();
        for (const QString& message : QtMessageWatch::take())
            ADD_FAILURE() << "Qt warning: " << message.toStdString();
    }

    // What main() does with the command line's paths: one window, shown and active.
    void openAtLaunch()
    {
        documents.openAtLaunch(QCoreApplication::arguments().mid(1));
        ASSERT_EQ(documents.windows().size(), 1);
        DocumentWindow* window = documents.windows().first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_NO_FATAL_FAILURE(input::refocus(window));
        editor.emplace(window);
    }

    // The window's part that holds `widget`, for the keyboard's tour.
    QString regionOf(QWidget* widget) const
    {
        const struct
        {
            QWidget* part;
            const char* name;
        } parts[] = {{&editor->navigator(), "navigator"},
                     {&editor->toolbar(), "toolbar"},
                     {&editor->canvas(), "canvas"},
                     {&editor->inspector(), "inspector"}};
        for (const auto& part : parts) {
            if (widget == part.part || part.part->isAncestorOf(widget))
                return QString::fromLatin1(part.name);
        }
        return QStringLiteral("elsewhere");
    }

    // Tab, then Shift+Tab, from the page list: each reaches the navigator, the
    // toolbar, the canvas and the inspector, every control on the way has a name,
    // and the website is what it was.
    void tourByKeyboard()
    {
        const Website before = editor->site();
        QAbstractItemView* pages = editor->navigator().pageList();
        input::click(pages->viewport(), pages->visualRect(pages->currentIndex()).center());
        ASSERT_TRUE(pages->hasFocus());
        const QStringList everyRegion = {QStringLiteral("navigator"), QStringLiteral("toolbar"),
                                         QStringLiteral("canvas"), QStringLiteral("inspector")};
        for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            QStringList reached;
            QStringList path;
            // Once round the window's chain, back to the page list.
            for (int press = 0; press < 400; ++press) {
                input::key(Qt::Key_Tab, direction);
                QWidget* now = input::focused();
                ASSERT_NE(now, nullptr) << "Tab left nothing focused after " << path.join(u' ').toStdString();
                if (now == pages)
                    break;
                const QString region = regionOf(now);
                const QString step = region + u':' + QString::fromLatin1(now->metaObject()->className());
                if (path.isEmpty() || path.last() != step)
                    path << step;
                EXPECT_FALSE(input::accessibleName(now).isEmpty())
                    << "no accessible name: " << now->metaObject()->className() << " in "
                    << region.toStdString() << " (" << now->objectName().toStdString() << ", parent "
                    << (now->parentWidget() ? now->parentWidget()->metaObject()->className() : "none") << ")";
                if (everyRegion.contains(region) && !reached.contains(region))
                    reached << region;
            }
            EXPECT_EQ(input::focused(), pages) << "the keyboard comes round to where it started";
            EXPECT_EQ(reached.size(), everyRegion.size())
                << (direction ? "Shift+Tab" : "Tab") << " reached " << reached.join(u',').toStdString()
                << " by " << path.join(u' ').toStdString();
        }
        EXPECT_EQ(editor->site(), before) << "the keyboard's tour changed nothing";
    }

    // Types `path` into the file panel `window` and presses Return.
    static void answerFilePanel(QWidget* window, const QString& path)
    {
        auto* panel = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(panel, nullptr);
        ASSERT_NO_FATAL_FAILURE(input::refocus(panel));
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(input::waitFor([name] { return name->hasFocus(); }));
        input::key(Qt::Key_A, Qt::ControlModifier);
        input::type(path);
        input::key(Qt::Key_Return);
    }

    // Scrolls the inspector to the group `title` and opens it when it is closed.
    void openInspectorGroup(const QString& title)
    {
        InspectorCard* card = nullptr;
        for (InspectorCard* candidate : editor->inspector().findChildren<InspectorCard*>())
            if (candidate->isVisible() && candidate->title() == title)
                card = candidate;
        ASSERT_NE(card, nullptr) << "no group " << title.toStdString();
        auto* panel = editor->inspector().findChild<InspectorPanel*>();
        ASSERT_NO_FATAL_FAILURE(input::scrollIntoView(panel, card->header()));
        if (!card->isExpanded())
            input::click(card->header());
        ASSERT_TRUE(card->isExpanded()) << title.toStdString();
    }

    // Scrolls the inspector to `control`.
    void reveal(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        input::scrollIntoView(editor->inspector().findChild<InspectorPanel*>(), control);
    }

    // Opens `box`'s list with a click and moves to the row with the arrow keys.
    static void chooseInComboBox(QComboBox* box, int row)
    {
        input::click(box);
        ASSERT_TRUE(input::waitFor([box] { return box->view()->isVisible(); }));
        for (int step = 0; step < box->count() && box->view()->currentIndex().row() != row; ++step)
            input::key(box->view()->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        input::key(Qt::Key_Return);
        ASSERT_TRUE(input::waitFor([box] { return !box->view()->isVisible(); }));
        EXPECT_EQ(box->currentIndex(), row);
    }

    void chooseInPicker(const QString& pickerName, const QString& choice)
    {
        auto* picker = input::named<InspectorPicker>(&editor->inspector(), pickerName);
        ASSERT_NE(picker, nullptr) << pickerName.toStdString();
        ASSERT_NO_FATAL_FAILURE(reveal(picker));
        const int row = picker->findText(choice);
        ASSERT_GE(row, 0) << choice.toStdString();
        chooseInComboBox(picker, row);
    }

    // The open "Site Images" sheet.
    AssetBrowser* assetSheet() const
    {
        auto* sheet = editor->window()->findChild<AssetBrowser*>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    DocumentController documents{std::make_unique<StandardDocumentDialogs>()};
    std::optional<JourneyWindow> editor;
};

} // namespace tovalen::test
