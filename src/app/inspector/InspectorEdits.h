#pragma once

#include "editor/InspectorGroupFlags.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

class EditorView;
struct Page;

// The inspector's writes, apart from its widgets. A control keeps the identifier of
// what it shows and hands it over with every write; when that page is gone by the
// time of the write, nothing is written and no undo step appears.
class InspectorEdits
{
public:
    using Flag = InspectorGroupFlags::Flag;

    explicit InspectorEdits(EditorView& view) : m_view(view) {}

    // ---- Group expansion ----
    // Open while keep-open is on, else as remembered.
    bool isGroupExpanded(Flag group) const;
    // Dropped while keep-open is on, so the remembered choice survives.
    void setGroupExpanded(Flag group, bool expanded);
    // Closes the open undo group, then turns every flag off, keep-open first.
    void collapseAllGroups();

    // ---- The page group ----
    // Undo keys, also the fields' focus keys.
    static QString pageTitleKey(const QUuid& page);
    static QString pageAddressKey(const QUuid& page);
    static QString browserTitleKey(const QUuid& page);
    static QString pageDescriptionKey(const QUuid& page);

    void setShowInNavigation(const QUuid& page, bool show);
    void setPageTitle(const QUuid& page, const QString& title);
    // Empty text stores none; anything else is stored exactly as typed.
    void setPageAddress(const QUuid& page, const QString& address);
    void setBrowserTitle(const QUuid& page, const QString& title);
    void setPageDescription(const QUuid& page, const QString& description);

    // ---- Saved colours ----
    // Appends a colour to the site's palette: no undo key, the open group stays open.
    void saveColor(const QString& hex);

private:
    // Changes the page on a copy of the website and writes it under `key` (none: unkeyed).
    template <typename Change>
    void editPage(const QUuid& page, const std::optional<QString>& key, Change change);

    EditorView& m_view;
};

} // namespace tovalen
