#pragma once
// The ECS message types the viewer shows: the root element's name, read from the
// file, selects the stylesheet resource.
#include <QString>

struct TTypKomunikatuECS {
    const char* NazwaKorzenia;   // root element name, exactly as written
    const char* NazwaZasobu;     // stylesheet resource requested for it
};

constexpr int LiczbaTypowKomunikatowECS = 2;
extern const TTypKomunikatuECS TypyKomunikatowECS[LiczbaTypowKomunikatowECS];

// The stylesheet resource for a root element name, or empty text when the program
// does not handle that message. The comparison is exact and case-sensitive, so a
// name with a namespace prefix matches nothing.
QString NazwaZasobuSzablonu(const QString& NazwaKorzenia);

// The root element's name of the XML file exactly as written (a namespace prefix stays
// part of it), or empty text when the object model's reader takes the document as a
// plain object. Read through the object model's XML reader, which stops at the root
// element. Only a regular file is read: a FIFO, device or folder raises EFCreateError
// "Błąd otwarcia pliku %s:\r%s" before it is opened. Other failures of the reader pass on.
QString OdczytajTypDokumentu(const QString& NazwaPliku);
