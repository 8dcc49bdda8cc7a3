#include "widgets/LiteralText.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>

namespace tovalen::LiteralText {

namespace {

void makeLabelsPlain(QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

// The message box makes its informative label when that text is first set, and
// again after it was cleared: every label that joins the box is made plain too.
class PlainLabelKeeper : public QObject
{
public:
    static constexpr const char* name = "tovalen_plain_label_keeper";

    explicit PlainLabelKeeper(QMessageBox& box) : QObject(&box), m_box(box)
    {
        setObjectName(QLatin1String(name));
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_box &&
            (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished))
            makeLabelsPlain(m_box);
        return false;
    }

private:
    QMessageBox& m_box;
};

} // namespace

void keepMessageBoxPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    makeLabelsPlain(box);
    if (!box.findChild<QObject*>(QLatin1String(PlainLabelKeeper::name), Qt::FindDirectChildrenOnly))
        new PlainLabelKeeper(box);
}

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace tovalen::LiteralText
