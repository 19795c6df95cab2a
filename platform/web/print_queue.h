#pragma once
// Hands a finished PDF to a printer queue of the print system (CUPS, whose native input
// is PDF). Tests put a sink in its place.
#include <QString>
#include <QStringList>
#include <functional>

struct TPrintJob {
    QString Printer;     // the queue's name as the print dialog gives it
    QString File;        // the PDF
    QString Title;
    int Copies = 1;
    bool Collate = true;
    enum { OneSided, LongEdge, ShortEdge } Sides = OneSided;
    // Further job options of the print dialog: name, value, name, value, ...
    QStringList Options;
};

// True once the queue has taken the job; else false with the print system's reason.
bool SendToPrinter(const TPrintJob& job, QString& error);

// A sink answers in place of the print system; an empty one restores it.
using TPrintQueueSink = std::function<bool(const TPrintJob& job, QString& error)>;
void SetPrintQueueSink(TPrintQueueSink sink);
