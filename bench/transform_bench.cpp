// Speed of the IE529 page: the 999-item release for export transformed with the
// built-in stylesheet through libxslt in this process, beside xsltproc on the same
// files in the same run. Each measurement is the best of five runs.
//
//   transform_bench [SOURCE_DIR]   (default: the current folder, the repository root)
#include "tests/viewer/ecs_messages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <libxml/xmlsave.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace ecstest;

namespace {

double BestSeconds(const std::function<bool()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* what, double seconds)
{
    std::printf("%-58s %8.1f ms\n", what, seconds * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    const QDir source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString stylesheet = source.filePath(QStringLiteral("viewer/stylesheets/IE529.xsl"));
    const QString sample = source.filePath(QStringLiteral("examples/IE529.xml"));

    QTemporaryDir scratch;
    const QString data = scratch.filePath(QStringLiteral("IE529_999.xml"));
    {
        DocPtr large = MakeLargeMessage(sample, 999);
        if (!large || xmlSaveFormatFileEnc(data.toUtf8().constData(), large.get(), "UTF-8", 0) < 0) {
            std::fprintf(stderr, "cannot make the 999-item message from %s\n", qPrintable(sample));
            return 1;
        }
    }
    std::printf("IE529 with 999 goods items: %lld bytes\n", static_cast<long long>(QFileInfo(data).size()));

    QByteArray page;
    // What the viewer does for one file: read both documents, transform, take the bytes.
    const double whole = BestSeconds([&] {
        StylesheetPtr style = LoadStylesheet(stylesheet);
        DocPtr doc = ReadXml(data);
        if (!style || !doc)
            return false;
        page = Transform(style.get(), doc.get());
        return !page.isEmpty();
    });
    if (whole < 0) {
        std::fprintf(stderr, "the transform failed\n");
        return 1;
    }
    std::printf("page: %lld bytes\n\n", static_cast<long long>(page.size()));
    Report("libxslt in process: read stylesheet and data, transform", whole);

    StylesheetPtr style = LoadStylesheet(stylesheet);
    DocPtr doc = ReadXml(data);
    const double transformOnly = BestSeconds([&] { return !Transform(style.get(), doc.get()).isEmpty(); });
    Report("libxslt in process: transform and serialise only", transformOnly);

    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    if (xsltproc.isEmpty()) {
        std::printf("xsltproc not found: no comparison\n");
        return 0;
    }
    const QString output = scratch.filePath(QStringLiteral("xsltproc.html"));
    const double external = BestSeconds([&] {
        QProcess process;
        process.start(xsltproc, {QStringLiteral("--nonet"), QStringLiteral("-o"), output, stylesheet, data});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    });
    if (external < 0) {
        std::fprintf(stderr, "xsltproc failed\n");
        return 1;
    }
    Report("xsltproc (process start included)", external);
    std::printf("\nin process / xsltproc: %.2f\n", whole / external);
    QFile written(output);
    if (written.open(QIODevice::ReadOnly))
        std::printf("same page bytes as xsltproc: %s\n", written.readAll() == page ? "yes" : "no");
    return 0;
}
