#pragma once

#include "JourneyWindow.h"
#include "QtMessageWatch.h"
#include "UserInput.h"
#include "editor/AssetBrowser.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"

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
        for (const QString& message : QtMessageWatch::take())
            ADD_FAILURE() << "Qt warning: " << message.toStdString();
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
