/*
 * Holds one window's shared state as plain values, each with a getter, a setter and a tag in
 * Field. A setter hands its member and tag to assign(), which stores a differing value and then
 * emits changed(); the signal names the field, and listeners read the value back through the
 * getter. Setters act on their own field alone, so a caller that must change several related
 * values makes several calls, and listeners run between them.
 */
#pragma once

#include "editor/EditorColorTarget.h"
#include "editor/EditorDevice.h"
#include "editor/EditorNameAction.h"
#include "model/MediaAsset.h"
#include "model/Section.h"
#include "model/TextRange.h"
#include "render/SiteIssue.h"

#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

// The per-window state that the page list, the toolbar, the sheets, the canvas and
// the inspector share. Every setter compares first and emits `changed` only for a
// value that really differs, so reactions connected to it run once per change and
// never for the values a window starts with. Main thread only.
class EditorState : public QObject
{
    Q_OBJECT
public:
    // One tag for each value that can change. A new value needs a tag here, a member, a getter and
    // a setter that passes both to assign(). The drag scope has no tag because it has no setter.
    enum class Field
    {
        OpeningBrowser,
        FitCanvas,
        EditingField,
        ColorTarget,
        CopiedContent,
        CopiedIsSection,
        CopiedAssets,
        AdjustingCropID,
        ImageDisplaySizes,
        ShowIssueBorders,
        PendingIssue,
        IssueScrollToken,
        ShowSiteCheck,
        ShowAssets,
        ShowPublishing,
        ShowPublishReview,
        SelectedTextCell,
        SelectedTextID,
        SelectedTextRange,
        SelectionHasMixedStyle,
        SelectionSize,
        SelectionNewTab,
        SelectionUnderline,
        SelectionLink,
        SelectionLinkPage,
        SelectionColor,
        ShowCode,
        PageID,
        SectionID,
        ComponentID,
        Device,
        TableRow,
        TableColumn,
        PhoneMenuOpen,
        Preview,
        Message,
        Naming
    };
    // Registers the names with Qt's meta-object system, so that a tag can be turned into its name
    // at run time.
    Q_ENUM(Field)

    using OptionalID = std::optional<QUuid>;
    using ImageSizes = QMap<QUuid, QSizeF>;
    using Assets = QMap<QString, MediaAsset>;

    explicit EditorState(QObject* parent = nullptr);

    bool openingBrowser() const { return m_openingBrowser; }
    void setOpeningBrowser(bool value) { assign(m_openingBrowser, value, Field::OpeningBrowser); }
    bool fitCanvas() const { return m_fitCanvas; }
    void setFitCanvas(bool value) { assign(m_fitCanvas, value, Field::FitCanvas); }
    // The focus key of the focused text field; canvas text is "canvas-" + component id.
    const std::optional<QString>& editingField() const { return m_editingField; }
    // None and an empty key are different values here: going from one to the other emits changed.
    void setEditingField(std::optional<QString> value)
    {
        assign(m_editingField, std::move(value), Field::EditingField);
    }
    std::optional<EditorColorTarget> colorTarget() const { return m_colorTarget; }
    void setColorTarget(std::optional<EditorColorTarget> value)
    {
        assign(m_colorTarget, value, Field::ColorTarget);
    }

    // The in-editor clipboard: a copied section, or a section carrying the copied component.
    const std::optional<Section>& copiedContent() const { return m_copiedContent; }
    // Sets the content alone. The flag and the pictures that belong to the copy have their own
    // setters and signals, so a listener to CopiedContent may still see those of the previous copy
    // if they are set afterwards.
    void setCopiedContent(std::optional<Section> value)
    {
        assign(m_copiedContent, std::move(value), Field::CopiedContent);
    }
    bool copiedIsSection() const { return m_copiedIsSection; }
    void setCopiedIsSection(bool value) { assign(m_copiedIsSection, value, Field::CopiedIsSection); }
    // Like the other getters that return a reference, this one refers to the live member: a later
    // setter call changes what it shows. Copy the value to keep it across such a call.
    const Assets& copiedAssets() const { return m_copiedAssets; }
    void setCopiedAssets(Assets value) { assign(m_copiedAssets, std::move(value), Field::CopiedAssets); }

    const OptionalID& adjustingCropID() const { return m_adjustingCropID; }
    void setAdjustingCropID(OptionalID value) { assign(m_adjustingCropID, value, Field::AdjustingCropID); }
    const ImageSizes& imageDisplaySizes() const { return m_imageDisplaySizes; }
    // QSizeF compares its numbers approximately, so a map whose sizes differ only by rounding
    // counts as equal: the old map stays and nothing is emitted.
    void setImageDisplaySizes(ImageSizes value)
    {
        assign(m_imageDisplaySizes, std::move(value), Field::ImageDisplaySizes);
    }

    bool showIssueBorders() const { return m_showIssueBorders; }
    void setShowIssueBorders(bool value) { assign(m_showIssueBorders, value, Field::ShowIssueBorders); }
    const std::optional<SiteIssue>& pendingIssue() const { return m_pendingIssue; }
    // Setting an issue equal to the pending one is silent; a listener is told again only after the
    // value has been cleared or replaced.
    void setPendingIssue(std::optional<SiteIssue> value)
    {
        assign(m_pendingIssue, std::move(value), Field::PendingIssue);
    }
    const QUuid& issueScrollToken() const { return m_issueScrollToken; }
    // A newly made UUID differs from the one held, so setting one emits changed even when the
    // pending issue stays the same.
    void setIssueScrollToken(QUuid value) { assign(m_issueScrollToken, value, Field::IssueScrollToken); }

    bool showSiteCheck() const { return m_showSiteCheck; }
    // The flags for the sheets are independent: raising one does not lower another, which is left
    // to the caller.
    void setShowSiteCheck(bool value) { assign(m_showSiteCheck, value, Field::ShowSiteCheck); }
    bool showAssets() const { return m_showAssets; }
    void setShowAssets(bool value) { assign(m_showAssets, value, Field::ShowAssets); }
    bool showPublishing() const { return m_showPublishing; }
    void setShowPublishing(bool value) { assign(m_showPublishing, value, Field::ShowPublishing); }
    bool showPublishReview() const { return m_showPublishReview; }
    void setShowPublishReview(bool value) { assign(m_showPublishReview, value, Field::ShowPublishReview); }

    // The tracked canvas text selection and the values shown for it.
    const std::optional<QString>& selectedTextCell() const { return m_selectedTextCell; }
    void setSelectedTextCell(std::optional<QString> value)
    {
        assign(m_selectedTextCell, std::move(value), Field::SelectedTextCell);
    }
    const OptionalID& selectedTextID() const { return m_selectedTextID; }
    void setSelectedTextID(OptionalID value) { assign(m_selectedTextID, value, Field::SelectedTextID); }
    TextRange selectedTextRange() const { return m_selectedTextRange; }
    // The range is stored as given, without a check against the text of the selected component.
    void setSelectedTextRange(TextRange value)
    {
        assign(m_selectedTextRange, value, Field::SelectedTextRange);
    }
    bool selectionHasMixedStyle() const { return m_selectionHasMixedStyle; }
    void setSelectionHasMixedStyle(bool value)
    {
        assign(m_selectionHasMixedStyle, value, Field::SelectionHasMixedStyle);
    }
    double selectionSize() const { return m_selectionSize; }
    // Compared exactly: 18 after 18 is silent, while 18.5 after 18 emits changed.
    void setSelectionSize(double value) { assign(m_selectionSize, value, Field::SelectionSize); }
    bool selectionNewTab() const { return m_selectionNewTab; }
    void setSelectionNewTab(bool value) { assign(m_selectionNewTab, value, Field::SelectionNewTab); }
    bool selectionUnderline() const { return m_selectionUnderline; }
    void setSelectionUnderline(bool value) { assign(m_selectionUnderline, value, Field::SelectionUnderline); }
    const QString& selectionLink() const { return m_selectionLink; }
    void setSelectionLink(QString value) { assign(m_selectionLink, std::move(value), Field::SelectionLink); }
    const OptionalID& selectionLinkPage() const { return m_selectionLinkPage; }
    void setSelectionLinkPage(OptionalID value)
    {
        assign(m_selectionLinkPage, value, Field::SelectionLinkPage);
    }
    const QString& selectionColor() const { return m_selectionColor; }
    // Compared as text, letter case included, so "#ABCDEF" after "#abcdef" counts as a change
    // although the colour is the same.
    void setSelectionColor(QString value)
    {
        assign(m_selectionColor, std::move(value), Field::SelectionColor);
    }

    // This window's scope in drag tokens: made once, never changed.
    const QString& dragScope() const { return m_dragScope; }

    bool showCode() const { return m_showCode; }
    void setShowCode(bool value) { assign(m_showCode, value, Field::ShowCode); }

    const OptionalID& pageID() const { return m_pageID; }
    // Does not touch the section and component IDs, which may belong to the page left behind; the
    // caller sets or clears them.
    void setPageID(OptionalID value) { assign(m_pageID, value, Field::PageID); }
    const OptionalID& sectionID() const { return m_sectionID; }
    void setSectionID(OptionalID value) { assign(m_sectionID, value, Field::SectionID); }
    const OptionalID& componentID() const { return m_componentID; }
    void setComponentID(OptionalID value) { assign(m_componentID, value, Field::ComponentID); }

    EditorDevice device() const { return m_device; }
    void setDevice(EditorDevice value) { assign(m_device, value, Field::Device); }
    qint64 tableRow() const { return m_tableRow; }
    // Neither the row nor the column is checked against a table, and choosing another component
    // does not reset them, so a reader must expect a position outside the table at hand.
    void setTableRow(qint64 value) { assign(m_tableRow, value, Field::TableRow); }
    qint64 tableColumn() const { return m_tableColumn; }
    void setTableColumn(qint64 value) { assign(m_tableColumn, value, Field::TableColumn); }
    bool phoneMenuOpen() const { return m_phoneMenuOpen; }
    void setPhoneMenuOpen(bool value) { assign(m_phoneMenuOpen, value, Field::PhoneMenuOpen); }
    bool preview() const { return m_preview; }
    void setPreview(bool value) { assign(m_preview, value, Field::Preview); }

    // The alert's text; the alert shows while it is set.
    const std::optional<QString>& message() const { return m_message; }
    // The same text set twice emits changed once; to announce it again, set none in between.
    void setMessage(std::optional<QString> value) { assign(m_message, std::move(value), Field::Message); }
    std::optional<EditorNameAction> naming() const { return m_naming; }
    void setNaming(std::optional<EditorNameAction> value) { assign(m_naming, value, Field::Naming); }

Q_SIGNALS:
    // Carries no value, only the tag. The type is written with its namespace because moc records
    // parameter types as text, and lookups by signature must find the full name. Values a window
    // starts with are not announced, so a listener reads them itself when it connects.
    void changed(tovalen::EditorState::Field field);

private:
    // Both the member and the value deduce T, so their types must be the same; a setter's
    // parameter does any conversion first, such as none into an optional. Nothing ties the tag to
    // the member: a wrong pairing compiles and sends listeners to the wrong value.
    template <typename T> void assign(T& member, T value, Field field)
    {
        // Stops loops as well as needless work: a listener that writes back the value it has just
        // read ends here. With the row at 0, setting 0 is silent, setting 2 emits once, and
        // setting 2 again is silent.
        if (member == value)
            return;
        // Stored before the signal, since directly connected listeners run within the emit and
        // read the getter.
        member = std::move(value);
        // Comes last, so a listener may call setters itself. If it changes this same field, the
        // inner signal goes out first, and listeners still waiting for the outer one then read the
        // newer value.
        Q_EMIT changed(field);
    }

    bool m_openingBrowser = false;
    bool m_fitCanvas = true;
    std::optional<QString> m_editingField;
    std::optional<EditorColorTarget> m_colorTarget;
    std::optional<Section> m_copiedContent;
    bool m_copiedIsSection = false;
    Assets m_copiedAssets;
    OptionalID m_adjustingCropID;
    ImageSizes m_imageDisplaySizes;
    bool m_showIssueBorders = false;
    std::optional<SiteIssue> m_pendingIssue;
    // Starts as a random UUID rather than a null one, so setting a null token would count as a
    // change too.
    QUuid m_issueScrollToken = QUuid::createUuid();
    bool m_showSiteCheck = false;
    bool m_showAssets = false;
    bool m_showPublishing = false;
    bool m_showPublishReview = false;
    std::optional<QString> m_selectedTextCell;
    OptionalID m_selectedTextID;
    TextRange m_selectedTextRange;
    bool m_selectionHasMixedStyle = false;
    // This and the other selection defaults are what the getters give before any selection has
    // been tracked.
    double m_selectionSize = 18;
    bool m_selectionNewTab = false;
    bool m_selectionUnderline = true;
    QString m_selectionLink;
    OptionalID m_selectionLinkPage;
    QString m_selectionColor = QStringLiteral("#243042");
    // Filled by the constructor, the only place that writes it.
    QString m_dragScope;
    bool m_showCode = false;
    OptionalID m_pageID;
    OptionalID m_sectionID;
    OptionalID m_componentID;
    EditorDevice m_device = EditorDevice::Desktop;
    qint64 m_tableRow = 0;
    qint64 m_tableColumn = 0;
    bool m_phoneMenuOpen = false;
    bool m_preview = false;
    // None, not an empty text, means that there is no alert.
    std::optional<QString> m_message;
    std::optional<EditorNameAction> m_naming;
};

} // namespace tovalen
