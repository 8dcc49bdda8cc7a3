#pragma once

#include "render/SiteIssue.h"

#include <QDialog>
#include <QList>

namespace tovalen {

class EditorView;
class SiteCheckView;

// The editor's "Check Website" sheet: the site check of the window's current
// website, whose rows open their finding in the editor. Esc is "Done". Made with the
// findings of the current website, checked beforehand on a worker.
class SiteCheckSheet : public QDialog
{
    Q_OBJECT
public:
    SiteCheckSheet(EditorView& view, QList<SiteIssue> findings, QWidget* parent);

    SiteCheckView* checkView() const { return m_checkView; }
    void reject() override;

private:
    EditorView& m_view;
    SiteCheckView* m_checkView = nullptr;
};

} // namespace tovalen
