#include "viewer/transform_reports.h"

#include "foundation/error_log.h"

#include <atomic>

namespace {

std::atomic<TFunRaportXML> Raport{nullptr};

} // namespace

void UstawRaportXML(TFunRaportXML p_Fun)
{
    Raport = p_Fun;
}

bool RaportXML(TRodzajRaportuXML p_Rodzaj, const QString& p_Tekst)
{
    if (const TFunRaportXML fun = Raport.load())
        return fun(p_Rodzaj, p_Tekst);
    // No one to ask: nothing is opened on the user's behalf, and the report is kept.
    WriteErrorLog(QString(p_Tekst).replace(u'\r', u' '));
    return false;
}
