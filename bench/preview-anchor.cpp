// preview-anchor WIDTH HEIGHT PREVIEW_WIDTH PREVIEW_HEIGHT: the web engine used the plain
// way, as the yardstick the first preview of the application is measured against by
// preview-side-by-side-frames. A main window of WIDTH x HEIGHT with a "Preview" toolbar
// action; the action makes an off-the-record profile, a page on it with scripts off and
// a view of PREVIEW_WIDTH x PREVIEW_HEIGHT (the size of the application's preview) and
// gives the page a one-line document with setHtml. The engine's libraries are linked,
// so loaded at start. Once its window shows, it prints where the action's button and
// the view's place are, in window coordinates ("button X Y W H", "page X Y W H"), and
// "ready". It sets nothing else: no software composition, no deferred contexts.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>

namespace {

void printPlace(const char* name, const QWidget& widget, const QWidget& window)
{
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    std::printf("%s %d %d %d %d\n", name, origin.x(), origin.y(), widget.width(), widget.height());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: preview-anchor WIDTH HEIGHT PREVIEW_WIDTH PREVIEW_HEIGHT\n");
        return 2;
    }
    const QSize windowSize(arguments[1].toInt(), arguments[2].toInt());
    const QSize previewSize(arguments[3].toInt(), arguments[4].toInt());

    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    QAction* preview = toolbar->addAction(QStringLiteral("Preview"));
    auto* place = new QWidget;
    window.setCentralWidget(place);
    window.resize(windowSize);

    QObject::connect(preview, &QAction::triggered, &window, [&window, place, previewSize] {
        if (place->findChild<QWebEngineView*>())
            return;
        auto* profile = new QWebEngineProfile(&window); // no name: off the record
        auto* page = new QWebEnginePage(profile, &window);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        auto* view = new QWebEngineView(place);
        view->setPage(page);
        view->setGeometry(QRect(QPoint(0, 0), previewSize));
        view->show();
        page->setHtml(QStringLiteral("<p>The preview of a page of one line.</p>"));
    });

    window.show();
    // Where the parts are, once the window is on the screen.
    QTimer placesOnceShown;
    placesOnceShown.setInterval(20);
    QObject::connect(&placesOnceShown, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        placesOnceShown.stop();
        printPlace("button", *toolbar->widgetForAction(preview), window);
        const QPoint origin = place->mapTo(&window, QPoint(0, 0));
        std::printf("page %d %d %d %d\nready\n", origin.x(), origin.y(), previewSize.width(), previewSize.height());
        std::fflush(stdout);
    });
    placesOnceShown.start();
    return application.exec();
}
