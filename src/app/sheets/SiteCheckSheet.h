#pragma once

#include "render/SiteIssue.h"

#include <QDialog>
#include <QList>

namespace tovalen {

class EditorView;
class SharedSiteCheck;
class SiteCheckView;

// The editor's "Check Website" sheet: the site check of the window's current
// website, whose rows open their finding in the editor. Esc is "Done". Made with the
// findings of the current website, checked beforehand on a worker; it shows those of
// each later check of `check` as they come.
class SiteCheckSheet : public QDialog
{
    Q_OBJECT
public:
    SiteCheckSheet(EditorView& view, const SharedSiteCheck& check, QList<SiteIssue> findings, QWidget* parent);

    SiteCheckView* checkView() const { return m_checkView; }
    void reject() override;

private:
    EditorView& m_view;
    SiteCheckView* m_checkView = nullptr;
};

} // namespace tovalen
