#include "WidgetTestSupport.h"

#include "ShellTestSupport.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/InspectorColumn.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// The offscreen platform has no line-edit key bindings of its own; these run on
// X11 (under xvfb-run) and are skipped elsewhere.
class FormatKeysOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, so controller stays null off X11 and the test bodies do not
        // run.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        controller =
            std::make_unique<DocumentController>(std::make_unique<test::FakeDialogs>(), test::idleTimers());
        controller->setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());
    }

    // Key clicks need an active window and a focused field, so both are waited for. A failed
    // ASSERT leaves this function alone; the caller's own check of the text then fails.
    static void typeInto(QLineEdit& field, const QString& text)
    {
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field.window()));
        field.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&field] { return field.hasFocus(); }, 2000));
        QTest::keyClicks(&field, text);
    }

    std::unique_ptr<DocumentController> controller;
};

TEST_F(FormatKeysOnX11, AFieldOutsideDocumentWindowsDeletesTheLineOnCtrlU)
{
    QLineEdit elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    typeInto(elsewhere, QStringLiteral("abc"));
    ASSERT_EQ(elsewhere.text(), "abc");
    QTest::keyClick(&elsewhere, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(elsewhere.text(), "") << "the binding that document windows must keep from their fields";
}

TEST_F(FormatKeysOnX11, CtrlBIUInAFieldOfADocumentWindowChangeNeitherTheFieldNorTheWebsite)
{
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A field of the inspector that writes the website's title as it is typed.
    auto* panel = new QWidget;
    auto* field = new QLineEdit(panel);
    (new QVBoxLayout(panel))->addWidget(field);
    window->editorContent()->inspector()->setInspector(panel);
    EditorView& view = window->editorView();
    QObject::connect(field, &QLineEdit::textEdited, &view, [&view](const QString& text) {
        Website site = view.site();
        site.title = text;
        view.writeWithKey(QStringLiteral("site-title"), site);
    });
    typeInto(*field, QStringLiteral("abc"));
    ASSERT_EQ(window->siteDocument().site().title, "abc");
    // Deleting the line would turn "abc" into "" in the field and, through textEdited, in the
    // title, so both are compared.
    for (Qt::Key key : {Qt::Key_U, Qt::Key_B, Qt::Key_I})
        QTest::keyClick(field, key, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(window->siteDocument().site().title, "abc");
    window->close();
}

} // namespace
} // namespace tovalen
