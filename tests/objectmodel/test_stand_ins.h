#pragma once
// Hand-made stand-ins that the object-model tests share, for the tests of the forms and
// of the value fields, where a record would hide what is tested:
//   TFormObiekt       a persistent object with a has-value set and a one-line text record
//   TFormPoleWsk, TFormListaWsk   a pointer field and a pointer list that take their
//                     targets from the reader's fix-up; TFormPoleProste takes none
//   TFormStrumienZapisow, TFormStrumienBezRozmiaru   streams that record or refuse writes,
//                     and one that cannot tell its size
//   TWezelTestowy     a name, a reference field and an optional child object, compared
//                     field by field (the pointer and reference field tests)
//   TTestXMLDokument  a record without fields that reads its element itself through the
//                     XML reader: the attribute ID names it, Wsk is a pointer (identifier),
//                     any other attribute is kept as text; the content is kept as XML text
// The records and lists themselves: test_records.h.
#include "objectmodel/core/object_base.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <ostream>
#include <set>
#include <vector>

// ---- Forms ----

class TFormObiekt : public TObiektBazowy {
    TAVRIX_CLASS(TFormObiekt, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;

    std::set<int16_t> Wartosci;   // field numbers that have a value
    QByteArray LiniaRekordu;      // written by the text record, when not empty

    bool PoleMaWartosc(int16_t p_NrPola) override
    {
        return p_NrPola < 0 ? !Wartosci.empty() : Wartosci.count(p_NrPola) > 0;
    }
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override
    {
        if (Ma)
            Wartosci.insert(p_NrPola);
        else
            Wartosci.erase(p_NrPola);
    }
    void ZerujDane() override { Wartosci.clear(); }
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override
    {
        if (LiniaRekordu.isEmpty())
            return;
        Zapisywacz->ZwiekszAkapit();
        Zapisywacz->ZapiszLinie(LiniaRekordu);
        Zapisywacz->ZmniejszAkapit();
    }
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};

// A pointer field: one target.
class TFormPoleWsk : public TPole, public TOdbiorcaReferencji {
    TAVRIX_CLASS(TFormPoleWsk, TPole)
public:
    TObiektBazowy* Cel = nullptr;
    int UstawienCelu = 0;

    bool JestListaReferencji() const override { return false; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override
    {
        Cel = p_Cele.at(0);
        ++UstawienCelu;
    }
    void ZerujCeleReferencji() override { Cel = nullptr; }
    TObiektBazowy* CelReferencji() const override { return Cel; }

    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override { Cel = nullptr; }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A pointer list: targets in order.
class TFormListaWsk : public TPole, public TOdbiorcaReferencji {
    TAVRIX_CLASS(TFormListaWsk, TPole)
public:
    std::vector<TObiektBazowy*> Cele{reinterpret_cast<TObiektBazowy*>(0x10)};  // stale content

    bool JestListaReferencji() const override { return true; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override { Cele = p_Cele; }
    void ZerujCeleReferencji() override { Cele.clear(); }
    TObiektBazowy* CelReferencji() const override { return nullptr; }

    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override { Cele.clear(); }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A plain field that takes no references.
class TFormPoleProste : public TPole {
    TAVRIX_CLASS(TFormPoleProste, TPole)
public:
    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override {}
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// Records every write it is given; takes at most Limit bytes of each (-1: all).
class TFormStrumienZapisow : public TMemoryStream {
public:
    std::vector<int32_t> Zapisy;
    int32_t Limit = -1;

    int32_t Write(const void* buffer, int32_t count) override
    {
        Zapisy.push_back(count);
        const int32_t ile = Limit < 0 ? count : std::min(count, Limit);
        return TMemoryStream::Write(buffer, ile);
    }
};

// Gives bytes but cannot tell its size or move.
class TFormStrumienBezRozmiaru : public TStream {
public:
    explicit TFormStrumienBezRozmiaru(QByteArray bajty) : FBajty(std::move(bajty)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        const int32_t ile = static_cast<int32_t>(std::min<qsizetype>(count, FBajty.size() - FPoz));
        memcpy(buffer, FBajty.constData() + FPoz, static_cast<size_t>(std::max(ile, 0)));
        FPoz += std::max(ile, 0);
        return std::max(ile, 0);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(QStringLiteral("no seek")); }

private:
    QByteArray FBajty;
    qsizetype FPoz = 0;
};

// ---- Value fields ----

class TWezelTestowy : public TObiektBazowy {
public:
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        // 0 "Nazwa", 1 "Ref", 2 "Dziecko".
        QString NazwaPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TWezelTestowy, TObiektBazowy)
public:
    TWezelTestowy() = default;
    explicit TWezelTestowy(TObiektBazowy* p_Rodzic) : TObiektBazowy(p_Rodzic) {}
    ~TWezelTestowy() override;

    TPoleString Nazwa;
    TPoleRefObiektu Ref;
    // Owned; made by DodajDziecko.
    TWezelTestowy* Dziecko = nullptr;

    TWezelTestowy* DodajDziecko(const QString& p_Nazwa);

    bool PoleMaWartosc(int16_t) override { return true; }
    void UstawMaWartoscPola(int16_t, bool) override {}
    void ZerujDane() override;
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
    int16_t NrTegoPola(TPole* p_Pole) override;
};

// A new root with a name (free it with Free()).
TWezelTestowy* NowyWezel(const QString& p_Nazwa);

// ---- The XML reader ----

class TTestXMLDokument : public TObiekt {
    TAVRIX_CLASS(TTestXMLDokument, TObiekt)
public:
    using TObiekt::TObiekt;

    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;

    QByteArray Nazwa;                      // the element name it was given
    QMap<QByteArray, QString> Atrybuty;    // other attributes, decoded
    QString Tresc;                         // the content; empty for "/>"
    TFormPoleWsk Wsk;                      // the pointer named by the attribute Wsk
};

// ---- Helpers ----

// Test cases of a table print as their name.
template <class T>
    requires requires(const T& c) { c.name; }
void PrintTo(const T& c, std::ostream* os)
{
    *os << c.name;
}

inline QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}
