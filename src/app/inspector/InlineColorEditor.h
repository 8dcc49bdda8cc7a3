#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace tovalen {

class ColorSwatchModel;

// A colour picker that knows nothing of what the colour belongs to: swatches of the
// saved colours and a palette, a field for "#RRGGBB", Apply, and saving the typed
// colour into the saved colours. The field is checked only on Apply or Return.
class InlineColorEditor : public QWidget
{
    Q_OBJECT
public:
    struct Binding
    {
        QString title;
        std::function<QString()> value;
        // Applies a colour that passed the check.
        std::function<void(const QString&)> apply;
        std::function<bool()> canApply;
        std::function<QStringList()> savedColors;
        std::function<void(const QString&)> appendSavedColor;
        QStringList palette;
    };

    explicit InlineColorEditor(Binding binding, QWidget* parent = nullptr);

    // Follows the value and the saved colours; a changed value replaces the draft.
    void refresh();
    // Starts over as if newly shown: the draft is the value, no message.
    void restart();

    QLineEdit* hexField() const { return m_hexField; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QListView* swatches() const { return m_swatches; }
    QLabel* message() const { return m_message; }
    QWidget* currentSwatch() const { return m_currentSwatch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyDraft();
    void saveDraft();
    void chooseSwatch(const QModelIndex& index);
    std::optional<QString> validatedDraft();
    void setDraft(const QString& text);
    void showMessage(const std::optional<QString>& text);
    void layOutSwatchGrid();
    // The swatches' colours, worked out again only when the saved colours change.
    const QStringList& availableColors();

    Binding m_binding;
    QString m_shownValue;
    QStringList m_savedSeen;
    QStringList m_available;
    bool m_availableKnown = false;
    ColorSwatchModel* m_model = nullptr;
    QListView* m_swatches = nullptr;
    QWidget* m_currentSwatch = nullptr;
    QLineEdit* m_hexField = nullptr;
    QPushButton* m_applyButton = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace tovalen
