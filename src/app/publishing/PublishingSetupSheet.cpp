/*
 * Builds the setup dialog and keeps its widgets and a PublishingSetupModel in step. Edits and
 * clicks go straight to the model's methods. The model answers with its changed signal, and
 * updateFromModel then rewrites the widgets from the model's state, so the widgets hold no state
 * of their own that has to be merged back. A trustQuestion from the model opens an alert whose
 * outcome is passed back through answerTrust. The sheet does not hide itself on Close or Esc but
 * calls the close callback; cleanup hangs on hideEvent and the destructor, which both call the
 * model's leave().
 */
#include "publishing/PublishingSetupSheet.h"

#include "publish/ConnectionTestRun.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/PublishingSheetWidgets.h"
#include "sheets/KeyboardReturn.h"
#include "widgets/EditorTextStyles.h"
#include "widgets/LiteralText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

// The width includes the padding on both sides: 540 - 2 * 24 leaves 492 for the title, and that
// minimum is what holds the sheet at its width.
constexpr int setupSheetWidth = 540;
constexpr int setupSheetPadding = 24;
constexpr int setupSheetSpacing = 14;
// Turned into a maximum height by statusLabel, as line spacing times 12; longer text is cut off
// there.
constexpr int setupStatusLines = 12;

} // namespace

// The model has to exist before any make function runs, because those connect buttons to it. The
// first updateFromModel comes last, as it touches every widget made here.
PublishingSetupSheet::PublishingSetupSheet(const PublishingConnection& connection,
                                           std::function<void(const PublishingConnection&)> save,
                                           std::function<void()> close, const PublishingTools& tools,
                                           QWidget* parent)
    : QDialog(parent), m_closeCallback(std::move(close))
{
    // The sheet is the model's QObject parent and so deletes it. The lambda copies tools, since
    // the reference passed in may be gone by the time a test starts.
    m_model = new PublishingSetupModel(
        connection, std::move(save), tools.keyring,
        [tools](const PublishingConnection& tested, const QString& password) {
            // Calling an empty std::function would throw, so the supplied test is used only when
            // there is one.
            if (tools.connectionTest)
                return tools.connectionTest(tested, password);
            return ConnectionTestRun::forConnection(tested, password, tools.curl, tools.sftp);
        },
        this);
    setWindowTitle(QStringLiteral("Publishing Setup"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(setupSheetPadding, setupSheetPadding, setupSheetPadding, setupSheetPadding);
    layout->setSpacing(setupSheetSpacing);
    // The sheet follows its layout's size hint and cannot be resized by hand, so it grows and
    // shrinks as the progress row and the status line appear and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(QStringLiteral("Publishing Setup"));
    title->setFont(EditorTextStyles::title2(*title));
    // The layout fixes the sheet's size to its content: this sets the width.
    title->setMinimumWidth(setupSheetWidth - 2 * setupSheetPadding);
    layout->addWidget(title);
    auto* content = new QWidget;
    // From here on outer is the sheet's own layout and layout is the one inside the scrolled
    // content. The title and the button row are added to outer, which keeps them out of the
    // scrolling part.
    auto* outer = layout;
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(setupSheetSpacing);
    layout->addWidget(PublishingSheetWidgets::secondaryLabel(
        QStringLiteral("Test login and access to your website folder. No files will be uploaded.")));
    layout->addWidget(makeForm());
    layout->addWidget(makeKeychainRow());
    m_caption = PublishingSheetWidgets::secondaryLabel(QString());
    m_caption->setFont(EditorTextStyles::caption(*m_caption));
    layout->addWidget(m_caption);
    layout->addWidget(makeProgressRow());
    m_status = PublishingSheetWidgets::statusLabel(setupStatusLines);
    layout->addWidget(m_status);
    layout->addStretch(1);
    m_scroll = PublishingSheetWidgets::scrollingContent(content);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(makeButtonRow());

    connectFields();
    connect(m_model, &PublishingSetupModel::changed, this, &PublishingSetupSheet::updateFromModel);
    connect(m_model, &PublishingSetupModel::trustQuestion, this, &PublishingSetupSheet::askTrust);
    updateFromModel();
}

// The model is a child object, deleted only later by the QObject base destructor, so it is still
// valid here. When the sheet was hidden before, this is a further call of leave() after the one in
// hideEvent.
PublishingSetupSheet::~PublishingSetupSheet()
{
    m_model->leave();
}

QWidget* PublishingSetupSheet::makeForm()
{
    // Kept as a member so that updateFromModel can disable all the fields at once through their
    // container.
    m_form = new QWidget;
    auto* form = new QFormLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    m_protocol = new QComboBox;
    // The tag travels as item data: chooseProtocol receives it and updateFromModel looks it up
    // with findData, so nothing depends on the order or the titles of the choices.
    for (const PublishingSetupModel::ProtocolChoice& choice : PublishingSetupModel::protocolChoices())
        m_protocol->addItem(choice.title, choice.tag);
    m_host = new QLineEdit;
    m_host->setToolTip(QStringLiteral("For example: ftp.example.com"));
    m_port = new QLineEdit;
    m_username = new QLineEdit;
    m_remoteFolder = new QLineEdit;
    m_remoteFolder->setToolTip(QStringLiteral("For example: /public_html. A dot uses the login folder."));
    m_publicAddress = new QLineEdit;
    m_publicAddress->setToolTip(
        QStringLiteral("The browser address, for example https://www.example.com/site/. "
                       "This is separate from the FTP remote folder."));
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(QStringLiteral("Remember password in system keyring"));
    form->addRow(QStringLiteral("Connection"), m_protocol);
    form->addRow(QStringLiteral("Server"), m_host);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Username"), m_username);
    form->addRow(QStringLiteral("Remote folder"), m_remoteFolder);
    form->addRow(QStringLiteral("Public Website URL (optional)"), m_publicAddress);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QString(), m_remember);
    return m_form;
}

QWidget* PublishingSetupSheet::makeKeychainRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_load = PublishingSheetWidgets::button(QStringLiteral("Load Saved Password"));
    m_forget = PublishingSheetWidgets::button(QStringLiteral("Forget Saved Password"));
    layout->addWidget(m_load);
    layout->addWidget(m_forget);
    layout->addStretch(1);
    connect(m_load, &QPushButton::clicked, m_model, &PublishingSetupModel::loadSavedPassword);
    connect(m_forget, &QPushButton::clicked, m_model, &PublishingSetupModel::forgetSavedPassword);
    return row;
}

QWidget* PublishingSetupSheet::makeProgressRow()
{
    m_progress = new QWidget;
    auto* layout = new QHBoxLayout(m_progress);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar;
    // An empty range makes Qt show a busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(120);
    layout->addWidget(bar);
    layout->addWidget(new QLabel(QStringLiteral("Testing connection…")));
    layout->addStretch(1);
    return m_progress;
}

QWidget* PublishingSetupSheet::makeButtonRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cancelTest = PublishingSheetWidgets::button(QStringLiteral("Cancel Test"));
    m_close = PublishingSheetWidgets::button(QStringLiteral("Close"));
    m_save = PublishingSheetWidgets::button(QStringLiteral("Save Settings"));
    m_test = PublishingSheetWidgets::button(QStringLiteral("Test Connection"));
    layout->addWidget(m_cancelTest);
    layout->addStretch(1);
    layout->addWidget(m_close);
    layout->addWidget(m_save);
    layout->addWidget(m_test);
    connect(m_cancelTest, &QPushButton::clicked, m_model, &PublishingSetupModel::cancelTest);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_closeCallback)
            m_closeCallback();
    });
    connect(m_save, &QPushButton::clicked, m_model, &PublishingSetupModel::persist);
    connect(m_test, &QPushButton::clicked, m_model, &PublishingSetupModel::test);
    return row;
}

void PublishingSetupSheet::connectFields()
{
    // Unlike currentIndexChanged, activated fires only when the user picks an entry, so setting
    // the index from the model does not come back as a choice.
    connect(m_protocol, &QComboBox::activated, this,
            [this](int index) { m_model->chooseProtocol(m_protocol->itemData(index).toString()); });
    // The line edits use textEdited, which setText does not emit; filling a field from the model
    // therefore never counts as typing.
    connect(m_host, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setHost);
    connect(m_port, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setPortText);
    // Text that is no number is dropped when the field is left.
    connect(m_port, &QLineEdit::editingFinished, this, [this] {
        PublishingSheetWidgets::showText(*m_port, QString::number(m_model->connection().port));
    });
    connect(m_username, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setUsername);
    connect(m_remoteFolder, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setRemoteFolder);
    connect(m_publicAddress, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setPublicAddress);
    connect(m_password, &QLineEdit::textEdited, m_model, &PublishingSetupModel::setPassword);
    // Unlike textEdited, toggled also fires when code changes the box, which is why
    // updateFromModel blocks signals around setChecked.
    connect(m_remember, &QCheckBox::toggled, m_model, &PublishingSetupModel::setRememberPassword);
}

// Runs on every change of the model, including those caused by typing, so it must leave a field
// alone when its text already matches; showText does that.
void PublishingSetupSheet::updateFromModel()
{
    const PublishingSetupModel& model = *m_model;
    const PublishingConnection& connection = model.connection();
    {
        const QSignalBlocker blocker(m_protocol);
        // A tag that is not in the list gives index -1, which leaves the picker without a
        // selection.
        m_protocol->setCurrentIndex(m_protocol->findData(model.protocolTag()));
    }
    PublishingSheetWidgets::showText(*m_host, connection.host);
    bool portParses = false;
    // Compares numbers, not text, so a different spelling of the same port stays while it is
    // typed: with port 22, "022" is kept but "2x" becomes "22". The conversion must stand first,
    // as it sets portParses; text that fails to parse yields 0, which the second test tells apart
    // from a real 0.
    if (m_port->text().toLongLong(&portParses, 10) != connection.port || !portParses)
        PublishingSheetWidgets::showText(*m_port, QString::number(connection.port));
    PublishingSheetWidgets::showText(*m_username, connection.username);
    PublishingSheetWidgets::showText(*m_remoteFolder, connection.remoteFolder);
    PublishingSheetWidgets::showText(*m_publicAddress, connection.publicWebsiteURL.value_or(QString()));
    PublishingSheetWidgets::showText(*m_password, model.password());
    {
        const QSignalBlocker blocker(m_remember);
        m_remember->setChecked(model.rememberPassword());
    }
    const bool running = model.isRunning();
    m_form->setEnabled(!running);
    m_load->setEnabled(model.keychainButtonsEnabled());
    m_forget->setEnabled(model.keychainButtonsEnabled());
    m_caption->setText(model.caption());
    m_progress->setVisible(running);
    m_status->setText(model.status());
    // A hidden label takes no room in the layout, so an empty status leaves no gap.
    m_status->setVisible(!model.status().isEmpty());
    m_cancelTest->setEnabled(running);
    m_close->setEnabled(!running);
    m_save->setEnabled(!running);
    m_test->setEnabled(!running);
    // A question still open when the test has ended is closed; its finished signal then reports a
    // refusal.
    if (!running && m_trustAlert)
        m_trustAlert->close();
}

// Each question gets an answer through answerTrust: at once if the model has left, otherwise when
// the alert finishes.
void PublishingSetupSheet::askTrust(const QString& question)
{
    if (m_model->hasLeft()) {
        m_model->answerTrust(false);
        return;
    }
    auto* alert = new QMessageBox(this);
    // The alert deletes itself once closed, and m_trustAlert, a QPointer, then turns null, so
    // later checks of it stay valid.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Publishing Setup"));
    alert->setIcon(QMessageBox::Question);
    // The question is the server's text: never markup.
    LiteralText::keepMessageBoxPlain(*alert);
    alert->setText(QStringLiteral("Trust this SFTP server?"));
    alert->setInformativeText(
        question +
        QStringLiteral("\n\nCompare this fingerprint with your hosting provider before trusting it."));
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* trust = alert->addButton(QStringLiteral("Trust Server"), QMessageBox::AcceptRole);
    alert->setDefaultButton(cancel);
    // Closing the alert by Esc or by close() counts as clicking this button, so those ways never
    // read as trust.
    alert->setEscapeButton(cancel);
    // The model is the connection's context object, so an alert that finishes after the model is
    // destroyed calls nothing. Any outcome but a click on the trust button gives false.
    connect(alert, &QMessageBox::finished, m_model,
            [model = m_model, alert, trust] { model->answerTrust(alert->clickedButton() == trust); });
    m_trustAlert = alert;
    KeyboardReturn::watch(*alert, *this);
    // open() returns at once and blocks only the parent window, so the answer arrives through
    // finished and not as a return value.
    alert->open();
}

QMessageBox* PublishingSetupSheet::trustAlert() const
{
    return m_trustAlert;
}

// QDialog::reject is not called, so the sheet stays visible unless the callback hides it. A model
// that has left no longer holds the sheet open, even if it still reports a running test.
void PublishingSetupSheet::reject()
{
    // Esc and the title-bar close act like "Close", except while a test runs.
    if (m_model->isRunning() && !m_model->hasLeft())
        return;
    if (m_closeCallback)
        m_closeCallback();
}

void PublishingSetupSheet::showEvent(QShowEvent* event)
{
    // Comes before the base call so that the height limit is set by the time the dialog is shown,
    // and is worked out again at each show because the screen may differ.
    PublishingSheetWidgets::fitToScreen(*this, *m_scroll);
    QDialog::showEvent(event);
}

void PublishingSetupSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising; the sheet is
    // still in use then, so the test and the password are kept.
    if (event->spontaneous())
        return;
    m_model->leave();
    if (m_trustAlert)
        m_trustAlert->close();
    // The field holds its own copy of the password, so it is emptied here besides the model's
    // leave(). The blocker keeps clear() from emitting textChanged.
    const QSignalBlocker blocker(m_password);
    m_password->clear();
}

} // namespace tovalen
