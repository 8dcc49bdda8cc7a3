/*
 * Shows the generated HTML or CSS for its own copies of a site and a page. New content and a
 * changed language both end in refresh(), which rewrites the file label, the copy tooltip and the
 * code view together. The language can change by a button or by setLanguage(), and each path keeps
 * the other in step through the buttons' toggled signals.
 */
#include "preview/SourcePane.h"

#include "preview/HighlightedSource.h"
#include "render/HTMLRenderer.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovalen {

namespace {

QString languageName(SourceLanguage language)
{
    return language == SourceLanguage::HTML ? QStringLiteral("HTML") : QStringLiteral("CSS");
}

// A two-choice segmented control: adjoining checkable buttons of which one is on.
QWidget* makeLanguagePicker(QWidget* parent, QAbstractButton*& html, QAbstractButton*& css)
{
    auto* picker = new QWidget(parent);
    picker->setAccessibleName(QStringLiteral("Source"));
    picker->setToolTip(QStringLiteral("Source"));
    picker->setFixedWidth(140);
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one button unchecks the other.
    auto* group = new QButtonGroup(picker);
    for (SourceLanguage language : {SourceLanguage::HTML, SourceLanguage::CSS}) {
        auto* button = new QToolButton(picker);
        button->setText(languageName(language));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button);
        layout->addWidget(button);
        (language == SourceLanguage::HTML ? html : css) = button;
    }
    // Matches the initial value of m_language. It happens before makeHeader() connects the toggled
    // signals, so nothing reacts while the pane is half built.
    html->setChecked(true);
    return picker;
}

} // namespace

// m_page is initialised from m_site, so m_site must stay declared before it, and a default Website
// must have at least one page for first() to be valid.
SourcePane::SourcePane(QWidget* parent) : QWidget(parent), m_page(m_site.pages.first())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    m_source = new HighlightedSource(this);
    m_source->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_source, 1);
    // Needs the label and Copy button from makeHeader() as well as m_source, so it comes last.
    refresh();
}

QWidget* SourcePane::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(makeLanguagePicker(header, m_htmlButton, m_cssButton));
    // A switch toggles both buttons, one off and one on; only the one turned on sets the language,
    // so each switch is handled once.
    connect(m_htmlButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            setLanguage(SourceLanguage::HTML);
    });
    connect(m_cssButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            setLanguage(SourceLanguage::CSS);
    });

    m_label = new QLabel(header);
    QFont caption = m_label->font();
    // Scales relative to the label's font: 10 points become 8.5.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_label->setFont(caption);
    m_label->setForegroundRole(QPalette::PlaceholderText);
    m_label->setTextFormat(Qt::PlainText);
    row->addWidget(m_label);
    row->addStretch(1);

    m_copy = new QPushButton(QStringLiteral("Copy"), header);
    connect(m_copy, &QPushButton::clicked, this, &SourcePane::copy);
    row->addWidget(m_copy);

    m_hide = new QToolButton(header);
    m_hide->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_hide->setAutoRaise(true);
    m_hide->setToolTip(QStringLiteral("Hide code pane"));
    m_hide->setAccessibleName(QStringLiteral("Hide code pane"));
    // m_close is tested at click time, as it may be set after construction or not at all, and
    // calling an empty std::function throws.
    connect(m_hide, &QToolButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    row->addWidget(m_hide);
    return header;
}

// The pane works on what is assigned here, so a later change to the caller's site or page shows
// only after another call.
void SourcePane::setContent(const Website& site, const Page& page)
{
    m_site = site;
    m_page = page;
    refresh();
}

void SourcePane::setLanguage(SourceLanguage language)
{
    if (language == m_language)
        return;
    // Set before the button is checked, because setChecked() emits toggled, which calls
    // setLanguage() again. With CSS requested from code, that inner call finds m_language already
    // CSS and returns, leaving one refresh. After a click the button is already checked and
    // setChecked() does nothing.
    m_language = language;
    (language == SourceLanguage::HTML ? m_htmlButton : m_cssButton)->setChecked(true);
    refresh();
}

// Renders anew on each call and keeps no cached text, so refresh() and copy() each pay for a full
// rendering.
QString SourcePane::generatedSource() const
{
    if (m_language == SourceLanguage::HTML)
        return HTMLRenderer::html(m_site, m_page, false);
    return HTMLRenderer::stylesheet(m_site);
}

void SourcePane::copy() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Takes the generated string rather than the view's text, so neither the selection nor the
    // view's line break handling affects it.
    clipboard->setText(generatedSource());
}

// The page's file name is worked out from page and site together, while the stylesheet has one
// fixed name.
QString SourcePane::fileLabel() const
{
    const QString file = m_language == SourceLanguage::HTML ? HTMLRenderer::filename(m_page, m_site)
                                                            : QStringLiteral("styles.css");
    return QStringLiteral("Read-only · ") + file;
}

QString SourcePane::copyToolTip() const
{
    return QStringLiteral("Copy the complete generated ") + languageName(m_language);
}

QAbstractButton* SourcePane::htmlButton() const
{
    return m_htmlButton;
}

QAbstractButton* SourcePane::cssButton() const
{
    return m_cssButton;
}

// Runs after m_site, m_page or m_language has been updated. setSource() returns early when text
// and language are unchanged, so a refresh without effect leaves the code view alone.
void SourcePane::refresh()
{
    m_label->setText(fileLabel());
    m_copy->setToolTip(copyToolTip());
    m_source->setSource(generatedSource(), m_language);
}

} // namespace tovalen
