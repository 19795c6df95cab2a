/*
 * Passes a finished print job to CUPS: the dialog's option pairs first, then the job's own copies,
 * collation and sides, and the file printed under the job's title. A process-wide sink can stand
 * in for CUPS. SendToPrinter copies the sink under its mutex and calls the copy after releasing
 * the lock, so a sink may run while another thread replaces it.
 */
#include "platform/web/print_queue.h"

#include <QFile>

#include <cups/cups.h>

#include <mutex>

namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

// Starts empty, so jobs go to CUPS until SetPrintQueueSink gives a sink.
TPrintQueueSink& Sink()
{
    static TPrintQueueSink sink;
    return sink;
}

bool SendToCups(const TPrintJob& job, QString& error)
{
    cups_option_t* options = nullptr;
    int count = 0;
    // The dialog's own options first: the ones below, which the job states itself, win.
    for (qsizetype i = 0; i + 1 < job.Options.size(); i += 2)
        count = cupsAddOption(job.Options[i].toUtf8().constData(), job.Options[i + 1].toUtf8().constData(), count,
                              &options);
    // Copies of 0 or less are sent as 1.
    count = cupsAddOption("copies", QByteArray::number(qMax(1, job.Copies)).constData(), count, &options);
    count = cupsAddOption("collate", job.Collate ? "true" : "false", count, &options);
    const char* sides = job.Sides == TPrintJob::LongEdge    ? "two-sided-long-edge"
                        : job.Sides == TPrintJob::ShortEdge ? "two-sided-short-edge"
                                                            : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    const int id = cupsPrintFile(job.Printer.toUtf8().constData(), QFile::encodeName(job.File).constData(),
                                 job.Title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // A job id of 0 means CUPS refused the job.
    if (id > 0)
        return true;
    error = QString::fromUtf8(cupsLastErrorString());
    return false;
}

} // namespace

void SetPrintQueueSink(TPrintQueueSink sink)
{
    std::lock_guard guard(SinkLock());
    Sink() = std::move(sink);
}

bool SendToPrinter(const TPrintJob& job, QString& error)
{
    TPrintQueueSink sink;
    {
        std::lock_guard guard(SinkLock());
        sink = Sink();
    }
    return sink ? sink(job, error) : SendToCups(job, error);
}
