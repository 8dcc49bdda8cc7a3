#pragma once

namespace tovalen {

class EditorSheetHost;
class EditorView;

// Registers the window's "Site Images" and "Check Website" sheets and makes their
// commands available.
void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets);

} // namespace tovalen
