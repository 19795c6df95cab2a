#pragma once
// The save and import formats a file dialog offers: a description, its file masks and
// the format's identifier, as records of the object model, and their list.
#include "objectmodel/lists/owning_lists.h"

#include <QString>

class TStringList;

// A filter text's lines: "|" separates them as a line break would.
void LinieFiltra(const QString& p_Filter, TStringList& p_Linie);

#define TFORMATZAPISU_POLA(P)  \
    P(0, OpisFormatu, String) \
    P(1, MaskaPliku, String)  \
    P(2, IDFormatu, String)
class TFormatZapisu : public TObiekt {
    TAVRIX_CLASS(TFormatZapisu, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TFORMATZAPISU_POLA)

    // MaskaPliku split at ";" (spaces do not separate) holds p_Maska, in any letter case.
    bool ZawieraMaske(const QString& p_Maska);
};

class TListaFormatowZapisu : public TListaObiektow {
    TAVRIX_LISTA(TListaFormatowZapisu, TListaObiektow)

    TFormatZapisu* GetFormatyZapisu(int32_t NrElem) const { return static_cast<TFormatZapisu*>(Obiekty(NrElem)); }
    // nil: a new format.
    TFormatZapisu* DodajFormat(TFormatZapisu* NowyElem = nullptr, int32_t Gdzie = MaxInt);
    // "desc|masks|desc|masks...": one format per pair, appended; a last line without a
    // partner is ignored. The description is the identifier too.
    void DodajTypyPlikow(const QString& TypyPlikow);
    // The formats back as "desc|masks|desc|masks".
    QString OpisTekstowy() override;
    // The last "*.*" format before the end moves to the end (only that one).
    void Uporzadkuj();
    // 1-based index of the last format named p_DefIDFormatu; when there is none, of the
    // last format whose masks hold the default extension ("xml", ".xml" or "*.xml").
    bool WyznaczFilterIndex(int32_t& p_FilterIndex, const QString& p_DefaultExt, const QString& p_DefIDFormatu);
};
