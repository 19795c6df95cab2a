#pragma once
// Files opened by the whole-tree entry points themselves (XML documents and the file
// container): opening for reading, and the whole-file write that goes to a temporary
// file beside the target and is renamed over it only when every byte got there.
#include <QByteArray>
#include <QString>
#include <memory>

class TFileStream;

// Opened read-only, others may read but not write. A failure raises EFCreateError
// "Błąd otwarcia pliku %s:\r%s" (the full file name, the system's text).
std::unique_ptr<TFileStream> OtworzPlikDoOdczytu(const QString& p_NazwaPliku);

// The bytes as the whole new content of the file; the old file stays as it was on any
// failure. The file cannot be made: EFCreateError "Błąd utworzenia pliku %s:\r%s" (with
// p_NazwaWBledzie and the system's text); any later step: EWriteError "Błąd zapisu
// pliku %s:\r%s".
void ZapiszPlikWCalosci(const QString& p_NazwaPliku, const QByteArray& p_Bajty, const QString& p_NazwaWBledzie);
