// The floor for start-up figures: a bare Qt Widgets window, nothing else.
// Built a second time linked against Qt WebEngine (bench_bare_window_webengine).
// "--share-gl" sets Qt::AA_ShareOpenGLContexts first, to show what it costs;
// "--label" adds one line of text, so the fonts are set up.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

#ifdef BARE_WITH_WEBENGINE
#include <QWebEngineProfile>
#endif

int main(int argc, char** argv)
{
    bool label = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--share-gl") == 0)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        label = label || std::strcmp(argv[i], "--label") == 0;
    }
    QApplication app(argc, argv);
#ifdef BARE_WITH_WEBENGINE
    // Only linked, never used: what merely loading the web engine costs.
    if (argc > 99)
        QWebEngineProfile::defaultProfile();
#endif
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(480, 320);
    if (label)  // some text: what the font set-up alone costs
        (new QLabel(QStringLiteral("Practice Test"), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
