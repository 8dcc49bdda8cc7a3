#pragma once

#include <QDialog>

namespace tovalen {

class EditorView;
class SiteCheckView;

// The editor's "Check Website" sheet: the site check of the window's current
// website, whose rows open their finding in the editor. Esc is "Done".
class SiteCheckSheet : public QDialog
{
    Q_OBJECT
public:
    SiteCheckSheet(EditorView& view, QWidget* parent);

    SiteCheckView* checkView() const { return m_checkView; }
    void reject() override;

private:
    EditorView& m_view;
    SiteCheckView* m_checkView = nullptr;
};

} // namespace tovalen
