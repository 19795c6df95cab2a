#pragma once
// The CSV form of lists: one row per item, one column per chosen field, an optional
// header row of column names. TListaBazowa::ZapiszWPlikuCSV writes any list of records,
// TListaObiektow::WczytajZPlikuCSV rebuilds a typed list from such text (both declared
// with the lists, written in list_csv_write.cpp and list_csv_read.cpp); this header
// declares the quoting of one field and the checks and seams of both.
//
// Rows end with CR LF. A field is written bare unless its bytes hold the separator, CR,
// LF or '"'; then it is quoted, each '"' doubled, a CR without LF written as CR LF.
#include "objectmodel/core/form_vocabulary.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TStream;

// One field with the quoting rules; an empty text writes nothing.
void ZapiszPoleCSV(const QString& p_Tekst, TStream* p_Strumien, char p_Separator, TTypKodowaniaCSV p_TypKodowania);
// The same bytes appended to a buffer (the rows are built in one before they are written).
void DopiszPoleCSV(const QString& p_Tekst, QByteArray& p_Wynik, char p_Separator, TTypKodowaniaCSV p_TypKodowania);

// A separator that cannot come back from the text ('"', CR, LF): QVException
// "Błędne wywołanie %s.%s" with the class and operation names, before anything is
// written or read.
void SprawdzSeparatorCSV(char p_Separator, const QString& p_Klasa, const char* p_Operacja);

// Seam: the size of the pieces in which the reader takes its input (0: the usual size).
void UstawKawalekOdczytuCSV(int32_t p_Bajty);
