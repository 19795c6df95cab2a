// The peer of viewer_bench's whole-process figures: a QApplication with one
// QWebEngineView and nothing else, loading the page file it is given. The view has the
// size of the main window's page view at its design size.
//
//   viewer_bench_bare PAGE_FILE
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int one = 1;
    QApplication app(one, argv);
    QWebEngineView view;
    view.resize(579, 306);
    view.show();
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    return app.exec();
}
