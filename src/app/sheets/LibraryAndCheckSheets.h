#pragma once

namespace tovalen {

class EditorSheetHost;
class EditorView;
class SharedSiteCheck;

// Registers the window's "Site Images" and "Check Website" sheets and makes their
// commands available. The "Check Website" sheet shows the findings of `check`.
void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets, SharedSiteCheck& check);

} // namespace tovalen
