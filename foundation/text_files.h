#pragma once
// Whole text files in Windows-1250: one byte per character, no byte-order mark, no
// line-end conversion. They report failure only by their result, but for memory running
// out while a file is read (std::bad_alloc), which fails the caller's work as a whole.
#include <QString>

// Reads the existing file (opened for reading with no sharing) into text. False when
// anything else fails; text is then left as it was.
bool WczytajTekstZPliku(QString& text, const QString& fileName);

// Writes the file with the text's Windows-1250 bytes; characters without a Windows-1250
// form become '?'. An existing file is replaced only by the complete new one and not
// while another holds it without sharing. False when anything fails, the encoding
// included; the old file is then as it was.
bool ZapiszTekstDoPliku(const QString& text, const QString& fileName);

// The same for a scratch file of this process (a page or stylesheet it shows and removes
// again): replaced only by a complete new file, but not flushed to the disk, which costs
// a wait on every load and brings nothing to a file that does not outlive the process.
// On failure powod (when given) says why, as the user reads it ("brak miejsca na dysku").
bool ZapiszTekstDoPlikuRoboczego(const QString& text, const QString& fileName, QString* powod = nullptr);
