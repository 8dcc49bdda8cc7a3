#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace tovalen {

// Asks for one name: renaming the website or adding a page. The confirming button
// and Return in the field hand over the name without surrounding white space, and
// only when something is left; Cancel, Esc and the close button cancel.
class NameEntrySheet : public QDialog
{
    Q_OBJECT
public:
    NameEntrySheet(const QString& title, const QString& initialName, const QString& actionTitle,
                   std::function<void(const QString& name)> save, std::function<void()> cancel,
                   QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QPushButton* actionButton() const { return m_action; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString trimmedName() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();

    std::function<void(const QString&)> m_save;
    std::function<void()> m_cancelCallback;
    QLineEdit* m_field = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tovalen
