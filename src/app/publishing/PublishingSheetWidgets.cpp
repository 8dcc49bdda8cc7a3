#include "publishing/PublishingSheetWidgets.h"

#include "widgets/EditorTextStyles.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tovalen::PublishingSheetWidgets {

QPushButton* button(const QString& title)
{
    auto* made = new QPushButton(title);
    made->setAutoDefault(false);
    made->setDefault(false);
    return made;
}

QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    EditorTextStyles::makeSecondary(*label);
    return label;
}

QLabel* statusLabel(int lines)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long word (a host, a folder) is cut at the sheet's edge instead of widening it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void showText(QLineEdit& field, const QString& text)
{
    if (field.text() == text)
        return;
    const QSignalBlocker blocker(field);
    field.setText(text);
}

namespace {

// Room for a window manager's title bar and frame.
constexpr int windowFrameAllowance = 48;

// A scroll area as tall as its content, up to a budget. It asks for no width: the
// sheet's own width decides, and its content follows. The content never gets less
// than the height it needs at that width: it scrolls instead of being squeezed.
class FittingScrollArea : public QScrollArea
{
public:
    int budget = QWIDGETSIZE_MAX;

    QSize sizeHint() const override { return {0, std::min(contentHeight() + 2 * frameWidth(), budget)}; }

    QSize minimumSizeHint() const override { return {0, std::min(budget, 80)}; }

    // Rows that appear or go inside change the height the area asks for.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            keepContentHeight();
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        keepContentHeight();
        QScrollArea::resizeEvent(event);
    }

private:
    int contentHeight() const
    {
        const QWidget* content = widget();
        if (!content)
            return 0;
        const QLayout* layout = content->layout();
        const int width = viewport()->width();
        if (layout && layout->hasHeightForWidth() && width > 0)
            return layout->totalHeightForWidth(width);
        return content->sizeHint().height();
    }

    void keepContentHeight()
    {
        if (widget())
            widget()->setMinimumHeight(contentHeight());
    }
};

// Moves a sheet that grew past the bottom of its screen back up: it was placed
// when it was shown, at the height it had then.
class ScreenKeeper : public QObject
{
public:
    explicit ScreenKeeper(QWidget& sheet) : QObject(&sheet), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("screenKeeper"));
        sheet.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_sheet && event->type() == QEvent::Resize && m_sheet.isVisible())
            keepInside();
        return false;
    }

private:
    void keepInside()
    {
        const QScreen* screen = m_sheet.screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QRect frame = m_sheet.frameGeometry();
        if (frame.bottom() <= available.bottom())
            return;
        const int top = std::max(available.top(), frame.top() - (frame.bottom() - available.bottom()));
        m_sheet.move(m_sheet.x(), m_sheet.y() + (top - frame.top()));
    }

    QWidget& m_sheet;
};

} // namespace

QScrollArea* scrollingContent(QWidget* content)
{
    auto* area = new FittingScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

void fitToScreen(QDialog& sheet, QScrollArea& area)
{
    auto* fitting = dynamic_cast<FittingScrollArea*>(&area);
    const QWidget* anchor = sheet.parentWidget() ? sheet.parentWidget()->window() : &sheet;
    const QScreen* screen = anchor->screen();
    if (!fitting || !screen || !sheet.layout())
        return;
    fitting->budget = QWIDGETSIZE_MAX;
    const int others = sheet.layout()->sizeHint().height() - fitting->sizeHint().height();
    fitting->budget = std::max(80, screen->availableGeometry().height() - windowFrameAllowance - others);
    fitting->updateGeometry();
    sheet.layout()->activate();
    if (!sheet.findChild<QObject*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(sheet);
}

} // namespace tovalen::PublishingSheetWidgets
