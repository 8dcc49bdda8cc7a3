/*
 * Lets the user pick a colour from a grid of swatches or type one, and reaches the colour's owner
 * only through the functions in the binding. Swatch clicks, Apply and Return call apply(), then
 * refresh() reads the value back and updates the grid, the buttons and the current swatch. Saving
 * adds the typed colour to the saved list without applying it. The last value shown is remembered,
 * so refresh() can tell an outside change from a draft still being typed.
 */
#include "inspector/InlineColorEditor.h"

#include "inspector/ColorChoices.h"
#include "inspector/ColorSwatchDelegate.h"
#include "inspector/ColorSwatchModel.h"
#include "inspector/InspectorLook.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int swatchColumns = 6;
constexpr int swatchRowPitch = 34;
// Whole rows of swatchRowPitch, 2 × 34 = 68 and 3 × 34 = 102, so these must change along with the
// pitch.
constexpr int twoRowGrid = 68;
constexpr int threeRowGrid = 102;

// The swatch of the colour now in effect, beside the field.
class CurrentColorSwatch : public QWidget
{
public:
    CurrentColorSwatch() { setFixedSize(24, 24); }
    void setColor(const QString& hex)
    {
        if (hex == m_hex)
            return;
        m_hex = hex;
        setAccessibleName(QStringLiteral("Current color ") + hex);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        InspectorLook::paintSwatch(painter, QRectF(rect()), InspectorLook::displayColor(m_hex),
                                   InspectorLook::swatchOutline());
    }

private:
    QString m_hex;
};

} // namespace

InlineColorEditor::InlineColorEditor(Binding binding, QWidget* parent)
    : QWidget(parent), m_binding(std::move(binding))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new QLabel(m_binding.title);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);

    m_model = new ColorSwatchModel(m_binding.title, this);
    m_swatches = new QListView;
    m_swatches->setAccessibleName(m_binding.title);
    m_swatches->setModel(m_model);
    m_swatches->setItemDelegate(new ColorSwatchDelegate(m_swatches));
    m_swatches->setViewMode(QListView::IconMode);
    m_swatches->setFlow(QListView::LeftToRight);
    m_swatches->setWrapping(true);
    m_swatches->setMovement(QListView::Static);
    m_swatches->setResizeMode(QListView::Adjust);
    m_swatches->setUniformItemSizes(true);
    m_swatches->setSpacing(0);
    // The view keeps no selection of its own; refresh() passes the colour in effect to the model
    // instead.
    m_swatches->setSelectionMode(QAbstractItemView::NoSelection);
    m_swatches->setFrameShape(QFrame::NoFrame);
    m_swatches->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport, and so the columns, from changing width when
    // the colours outgrow the visible rows.
    m_swatches->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_swatches->viewport()->setAutoFillBackground(false);
    m_swatches->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The viewport's own size is what the six columns share.
    m_swatches->viewport()->installEventFilter(this);
    // A click serves the mouse and activation the keyboard. One gesture can raise both signals, so
    // chooseSwatch() must bear running twice for the same colour.
    connect(m_swatches, &QListView::clicked, this, &InlineColorEditor::chooseSwatch);
    connect(m_swatches, &QListView::activated, this, &InlineColorEditor::chooseSwatch);
    layout->addWidget(m_swatches);

    auto* entry = new QHBoxLayout;
    auto* current = new CurrentColorSwatch;
    m_currentSwatch = current;
    entry->addWidget(current);
    m_hexField = new QLineEdit;
    m_hexField->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_hexField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_hexField->setAccessibleName(m_binding.title + QStringLiteral(" hex color"));
    // Every change of text clears the message, including one made by setDraft(), so an error has
    // to be shown after the draft is set.
    connect(m_hexField, &QLineEdit::textChanged, this, [this] { showMessage(std::nullopt); });
    connect(m_hexField, &QLineEdit::returnPressed, this, &InlineColorEditor::applyDraft);
    entry->addWidget(m_hexField, 1);
    m_applyButton = new QPushButton(QStringLiteral("Apply"));
    connect(m_applyButton, &QPushButton::clicked, this, &InlineColorEditor::applyDraft);
    entry->addWidget(m_applyButton);
    layout->addLayout(entry);

    m_message = new QLabel;
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(InspectorLook::captionFont(*m_message));
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(Qt::red));
    m_message->setPalette(red);
    m_message->hide();
    layout->addWidget(m_message);

    m_saveButton = new QPushButton(QStringLiteral("Save Color to Site"));
    m_saveButton->setToolTip(QStringLiteral("Save this HEX color for reuse throughout the site"));
    connect(m_saveButton, &QPushButton::clicked, this, &InlineColorEditor::saveDraft);
    layout->addWidget(m_saveButton, 0, Qt::AlignLeft);

    layout->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Apply changes the current color. Save Color to Site adds it to the site's palette.")));

    // Comes last because it touches the widgets made above. It also calls value, canApply and
    // savedColors, so the binding must have them set before construction.
    restart();
}

void InlineColorEditor::refresh()
{
    const QString value = m_binding.value();
    const QStringList& colors = availableColors();
    // Only the model gets the upper-case form; the draft and the current swatch keep the value's
    // own spelling.
    m_model->setColors(colors, value.toUpper());
    // Twelve colours fill two rows of six and a thirteenth needs the third row. Beyond eighteen
    // the grid stays at 102 px and scrolls.
    const int gridHeight = colors.size() <= 12 ? twoRowGrid : threeRowGrid;
    if (m_swatches->height() != gridHeight)
        m_swatches->setFixedHeight(gridHeight);
    // The Save button is left out, since saving a colour does not depend on being able to apply
    // it.
    const bool canApply = m_binding.canApply();
    m_swatches->setEnabled(canApply);
    m_applyButton->setEnabled(canApply);
    static_cast<CurrentColorSwatch*>(m_currentSwatch)->setColor(value);
    // A draft survives as long as the value stands still: with "#112233" in effect and "#44"
    // typed, a refresh leaves "#44" alone.
    if (value != m_shownValue) {
        m_shownValue = value;
        setDraft(value);
        showMessage(std::nullopt);
    }
}

void InlineColorEditor::restart()
{
    // Recorded before refresh() runs, so that call finds no change and does not set the draft a
    // second time.
    m_shownValue = m_binding.value();
    setDraft(m_shownValue);
    showMessage(std::nullopt);
    refresh();
}

bool InlineColorEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_swatches->viewport() && event->type() == QEvent::Resize)
        layOutSwatchGrid();
    // The resize is only observed; the event still goes on to the viewport.
    return QWidget::eventFilter(watched, event);
}

const QStringList& InlineColorEditor::availableColors()
{
    // Comparing lists that share their data costs nothing, and every copy of the
    // website shares its saved colours until they change.
    const QStringList saved = m_binding.savedColors();
    // The flag is needed for the first call: an empty saved list equals the initial m_savedSeen,
    // and without the flag the palette would not be offered.
    if (!m_availableKnown || saved != m_savedSeen) {
        m_savedSeen = saved;
        m_available = ColorChoices::availableColors(saved, m_binding.palette);
        m_availableKnown = true;
    }
    return m_available;
}

void InlineColorEditor::layOutSwatchGrid()
{
    // One pixel short of an even share, or the last column wraps.
    const int columnWidth = qMax(10, (m_swatches->viewport()->width() - 1) / swatchColumns);
    const QSize grid(columnWidth, swatchRowPitch);
    if (m_swatches->gridSize() != grid)
        m_swatches->setGridSize(grid);
}

void InlineColorEditor::applyDraft()
{
    // Return in the field gets here even when the Apply button is disabled, so the check is
    // repeated.
    if (!m_binding.canApply())
        return;
    const std::optional<QString> color = validatedDraft();
    if (!color)
        return;
    // Applied before refresh(), which reads the value back from the binding.
    m_binding.apply(*color);
    setDraft(*color);
    showMessage(std::nullopt);
    refresh();
}

void InlineColorEditor::saveDraft()
{
    const std::optional<QString> color = validatedDraft();
    if (!color)
        return;
    // A colour already among the swatches is not appended again. The comparison is exact, so it
    // uses the validated text, not the typed one.
    if (!availableColors().contains(*color))
        m_binding.appendSavedColor(*color);
    setDraft(*color);
    // The saved list may have grown, so the grid is rebuilt; the value has not been applied, so
    // the draft stays.
    refresh();
}

void InlineColorEditor::chooseSwatch(const QModelIndex& index)
{
    if (!index.isValid() || !m_binding.canApply())
        return;
    const QString color = index.data(ColorSwatchModel::ColorTextRole).toString();
    // Swatch colours come from the model and skip the check that typed text goes through.
    m_binding.apply(color);
    setDraft(color);
    showMessage(std::nullopt);
    refresh();
}

std::optional<QString> InlineColorEditor::validatedDraft()
{
    const std::optional<QString> color = ColorChoices::validatedColor(m_hexField->text());
    showMessage(color ? std::nullopt : std::optional(ColorChoices::invalidColorMessage()));
    return color;
}

void InlineColorEditor::setDraft(const QString& text)
{
    // Setting a line edit's text moves the cursor to the end and drops its undo history, so equal
    // text is left alone.
    if (m_hexField->text() != text)
        m_hexField->setText(text);
}

void InlineColorEditor::showMessage(const std::optional<QString>& text)
{
    m_message->setVisible(text.has_value());
    if (text && m_message->text() != *text)
        m_message->setText(*text);
}

} // namespace tovalen
