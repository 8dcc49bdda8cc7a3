/*
 * Runs the steps that must precede the QApplication object, then sets up identity, signal handling
 * and clean-up, and finally opens the documents and enters the event loop.
 */
#include "desktop/ApplicationInfo.h"
#include "model/MediaAsset.h"
#include "shell/ApplicationStart.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "shell/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    tovalen::prepareBeforeApplicationObject();
    QApplication application(argc, argv);
    tovalen::configureApplicationIdentity();
    const tovalen::TerminationSignals stopOnSignals;
    tovalen::MediaAsset::removeFoldersOfEndedProcesses();

    // Declared after application, so it is destroyed before it.
    tovalen::DocumentController documents(std::make_unique<tovalen::StandardDocumentDialogs>());
    documents.openAtLaunch(application.arguments().mid(1));
    return application.exec();
}
