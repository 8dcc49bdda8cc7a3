#pragma once

#include "editor/EditorNameAction.h"

#include <QWidget>
#include <functional>

class QDialog;
class QSplitter;

namespace tovalen {

class CanvasColumn;
class EditorAlert;
class EditorSheetHost;
class EditorView;
class InspectorColumn;
class SharedSiteCheck;
class SiteNavigator;

// The content of a document window: the page navigator, the canvas column and the
// inspector column side by side, with the window's alert and sheets. Every column
// is made once and kept for the window's life.
class EditorContent : public QWidget
{
    Q_OBJECT
public:
    using MakeCanvas = std::function<CanvasColumn*(EditorView& view)>;

    // Without `makeCanvas` the column is the page canvas.
    explicit EditorContent(EditorView& view, MakeCanvas makeCanvas = {}, QWidget* parent = nullptr);
    ~EditorContent() override;

    EditorView& view() const { return m_view; }
    QSplitter* splitter() const { return m_splitter; }
    SiteNavigator* navigator() const { return m_navigator; }
    CanvasColumn* canvas() const { return m_canvas; }
    InspectorColumn* inspector() const { return m_inspector; }
    EditorAlert* alert() const { return m_alert; }
    EditorSheetHost* sheets() const { return m_sheets; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addOwnSheets();
    static QDialog* makeNameSheet(EditorView& view, EditorNameAction action, QWidget* window);
    static QDialog* makePublishSheet(EditorView& view, const SharedSiteCheck& check, QWidget* window);
    void updateIssueBorders();

    EditorView& m_view;
    QSplitter* m_splitter = nullptr;
    SiteNavigator* m_navigator = nullptr;
    CanvasColumn* m_canvas = nullptr;
    InspectorColumn* m_inspector = nullptr;
    EditorAlert* m_alert = nullptr;
    EditorSheetHost* m_sheets = nullptr;
    SharedSiteCheck* m_siteCheck = nullptr;
};

} // namespace tovalen
