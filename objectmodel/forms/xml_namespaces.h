#pragma once
// The namespaces of an XML document as the writer collects them: an owning list of
// records, one per namespace name, kept sorted by the name (ASCII letter case ignored,
// in the Windows-1250 order), each with the prefix the document declares for it and
// whether anything in it is written qualified.
#include "objectmodel/records/record.h"
#include "objectmodel/lists/owning_lists.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// One namespace: 0 Przestrzen (its name, a URI), 1 Prefiks (8-bit; empty for the default
// namespace), 2 Qualified (some element or attribute in it is written qualified).
#define TPRZESTRZNAZWXML_POLA(P)  \
    P(0, Przestrzen, String)      \
    P(1, Prefiks, RawByteString)  \
    P(2, Qualified, Boolean)
class TPrzestrzNazwXML : public TObiekt {
    TAVRIX_CLASS(TPrzestrzNazwXML, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TPRZESTRZNAZWXML_POLA)
};

class TEnumListaPrzestrzNazwXML : public TEnumListaObiektow {
    TAVRIX_CLASS(TEnumListaPrzestrzNazwXML, TEnumListaObiektow)
public:
    using TEnumListaObiektow::TEnumListaObiektow;
    TPrzestrzNazwXML* GetCurrent() const { return static_cast<TPrzestrzNazwXML*>(TEnumListaObiektow::GetCurrent()); }
};

class TListaPrzestrzNazwXML : public TListaObiektow {
    TAVRIX_LISTA(TListaPrzestrzNazwXML, TListaObiektow)

    // nil outside 0..count-1.
    TPrzestrzNazwXML* GetPrzestrzNazwXML(int32_t p_Nr) const { return static_cast<TPrzestrzNazwXML*>(GetObiekty(p_Nr)); }

    // The class's fields are written as attributes and/or elements: its namespace is
    // entered (p_Klasa is a record class; others are ignored).
    void DodajPrzestrzen(TClass p_Klasa, bool p_ZapisAttr, bool p_ZapisElem);
    // The item of that namespace (by bisection); nil for an empty name or when absent.
    TPrzestrzNazwXML* DajPrzestrzen(const QString& p_Przestrzen) const;
    // That item's prefix; empty when there is none.
    QByteArray DajPrefiksPrzestrzNazw(const QString& p_Przestrzen) const;
    // Inserts NowyElem at Gdzie (clamped to the list); nil: a new item of the list's class.
    TPrzestrzNazwXML* DodajPrzestrzNazwXML(TPrzestrzNazwXML* NowyElem, int32_t Gdzie);

    std::unique_ptr<TEnumListaPrzestrzNazwXML> GetEnumerator();
    TZakresListy<TEnumListaPrzestrzNazwXML, TPrzestrzNazwXML*>::TIterator begin()
    {
        return TZakresListy<TEnumListaPrzestrzNazwXML, TPrzestrzNazwXML*>::TIterator(this);
    }
    TZakresListy<TEnumListaPrzestrzNazwXML, TPrzestrzNazwXML*>::TKoniec end() { return {}; }

private:
    // Bisection in the list's order: found, or the insertion point in p_Gdzie.
    bool Szukaj(const QString& p_Przestrzen, int32_t& p_Gdzie) const;
};
