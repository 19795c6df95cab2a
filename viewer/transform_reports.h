#pragma once
// How the page's road (documents, transform) tells the user what went wrong. The road
// itself needs no window: a program with a window installs its message boxes here at
// start-up (the viewer's window does); without a hook a report goes to the error log
// and a question is answered No.
#include <QString>
#include <cstdint>

enum TRodzajRaportuXML : uint8_t {
    rxInformacja,   // information, one OK button
    rxWlasny,       // no icon, one OK button
    rxPytanie,      // information with Yes and No
};

// True for Yes; reports that ask nothing answer what they like.
using TFunRaportXML = bool (*)(TRodzajRaportuXML p_Rodzaj, const QString& p_Tekst);

// nullptr: back to the error log.
void UstawRaportXML(TFunRaportXML p_Fun);
bool RaportXML(TRodzajRaportuXML p_Rodzaj, const QString& p_Tekst);
