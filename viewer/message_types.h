#pragma once
// The ECS message types the viewer shows: the root element's name selects the
// stylesheet resource.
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
