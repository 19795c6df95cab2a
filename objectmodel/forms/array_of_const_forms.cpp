// TArrayOfConst in the binary and text forms.
//
// The format keeps 4 bytes for pointer, interface and plain-object values, which can
// hold no 64-bit address and must never be trusted from a file. They are written as
// tokens (0 for nil) handed out by a registry of the values this process wrote; a token
// read back counts only when this process handed it out and, for an object, while that
// object lives and its class name matches. Anything else reads as nil, and an interface
// always does (nothing would hold its count across the file).
#include "objectmodel/core/array_of_const.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/extended.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/object_destroy_hook.h"

#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// ---- tokens for values that are meaningful in this process only ----

struct TWpisZetonu {
    // The kind the token was handed out for; Wartosc refuses a token asked for as another kind, so
    // a pointer's token can never come back as an object or an interface.
    TVarRecKind Rodzaj = vtPointer;
    uintptr_t Wartosc = 0;
    // The class name given when the token was last handed out; a read of a vtObject token must
    // name the same class, compared case-insensitively.
    QString NazwaKlasy;   // vtObject
};

// Two maps kept in step: FPoWartosci leads from (kind, value) to the token, FPoZetonie from the
// token back to its entry. Every change to either happens under FMutex, so several threads may
// write and read at once.
class TRejestrZetonow {
public:
    static TRejestrZetonow& Instancja()
    {
        // Made on first use and never deleted; the destroy hook is installed in the same step, so
        // objects get their entries removed from the moment any token can exist.
        static TRejestrZetonow* rejestr = [] {
            auto* r = new TRejestrZetonow;  // lives to the end: objects die after statics
            UstawFunZniszczeniaObiektu(&TRejestrZetonow::ObiektZniszczony);
            return r;
        }();
        return *rejestr;
    }

    // The same value of the same kind always gets the same token; a new value gets the next
    // number. For example, pointers A, B, A get 1, 2, 1. Only a nil value gives 0, because
    // numbering starts at 1.
    uint32_t Zeton(TVarRecKind p_Rodzaj, uintptr_t p_Wartosc, const QString& p_NazwaKlasy = QString())
    {
        if (p_Wartosc == 0)
            return 0;
        std::lock_guard<std::mutex> blokada(FMutex);
        const auto klucz = std::make_pair(p_Rodzaj, p_Wartosc);
        auto it = FPoWartosci.find(klucz);
        if (it != FPoWartosci.end()) {
            // A repeated object takes the class name given now, so a later read is checked against
            // the name from the latest write.
            FPoZetonie[it->second].NazwaKlasy = p_NazwaKlasy;
            return it->second;
        }
        // Tokens stay positive 32-bit numbers (the text form writes them signed).
        if (FNastepny > 0x7FFFFFFFu)
            PodniesWyjatek(QStringLiteral("przekroczono pojemność formatu: wskaźniki"));
        // FNastepny only grows and entries erased for dead objects never give their numbers back,
        // so no token is handed out twice.
        const uint32_t zeton = FNastepny++;
        FPoWartosci.emplace(klucz, zeton);
        FPoZetonie.emplace(zeton, TWpisZetonu{p_Rodzaj, p_Wartosc, p_NazwaKlasy});
        return zeton;
    }

    // The value behind a token this process handed out for this kind; 0 otherwise.
    uintptr_t Wartosc(TVarRecKind p_Rodzaj, uint32_t p_Zeton, const QString& p_NazwaKlasy = QString())
    {
        std::lock_guard<std::mutex> blokada(FMutex);
        auto it = FPoZetonie.find(p_Zeton);
        // An unknown token or one asked for as another kind gives 0, which each caller turns into
        // nil.
        if (it == FPoZetonie.end() || it->second.Rodzaj != p_Rodzaj)
            return 0;
        if (p_Rodzaj == vtObject && it->second.NazwaKlasy.compare(p_NazwaKlasy, Qt::CaseInsensitive) != 0)
            return 0;
        return it->second.Wartosc;
    }

private:
    // Runs from the run-time's object destroy hook. Erasing the entry makes a later read of its
    // token give nil rather than a dead address. Only vtObject entries are removed; pointer and
    // interface tokens stay.
    static void ObiektZniszczony(TObject* p_Obiekt)
    {
        TRejestrZetonow& r = Instancja();
        std::lock_guard<std::mutex> blokada(r.FMutex);
        auto it = r.FPoWartosci.find(std::make_pair(vtObject, reinterpret_cast<uintptr_t>(p_Obiekt)));
        if (it == r.FPoWartosci.end())
            return;
        r.FPoZetonie.erase(it->second);
        r.FPoWartosci.erase(it);
    }

    std::mutex FMutex;
    std::map<std::pair<TVarRecKind, uintptr_t>, uint32_t> FPoWartosci;
    std::unordered_map<uint32_t, TWpisZetonu> FPoZetonie;
    uint32_t FNastepny = 1;
};

// A nil object gives 0 without touching the registry. Otherwise the class name is recorded
// alongside, for ObiektZetonu to check.
uint32_t ZetonObiektu(TObject* p_Obiekt)
{
    return p_Obiekt ? TRejestrZetonow::Instancja().Zeton(vtObject, reinterpret_cast<uintptr_t>(p_Obiekt),
                                                           p_Obiekt->ClassName())
                    : 0;
}

TObject* ObiektZetonu(uint32_t p_Zeton, const QString& p_NazwaKlasy)
{
    return reinterpret_cast<TObject*>(TRejestrZetonow::Instancja().Wartosc(vtObject, p_Zeton, p_NazwaKlasy));
}

// A token not handed out for a pointer gives a nil pointer.
TVarRec WskaznikZetonu(uint32_t p_Zeton)
{
    return TVarRec::PointerValue(TRejestrZetonow::Instancja().Wartosc(vtPointer, p_Zeton));
}

// ---- little-endian values ----

void Zapisz32(TStream* s, uint32_t v)
{
    // Lowest byte first: 0x12345678 is written as 78 56 34 12.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    s->WriteBuffer(b, 4);
}

void Zapisz64(TStream* s, uint64_t v)
{
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(v >> (8 * i));
    s->WriteBuffer(b, 8);
}

uint32_t Wczytaj32(TStream* s)
{
    uint8_t b[4];
    s->ReadBuffer(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t Wczytaj64(TStream* s)
{
    uint8_t b[8];
    s->ReadBuffer(b, 8);
    uint64_t v = 0;
    // Going from the last byte down, each shift moves the earlier bytes up, so b[0] ends as the
    // lowest byte.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

uint8_t Wczytaj8(TStream* s)
{
    uint8_t b = 0;
    s->ReadBuffer(&b, 1);
    return b;
}

// A length code followed by that many bytes, as ZapiszRawByteString writes them.
QByteArray WczytajAnsi(TStream* s)
{
    QByteArray b;
    WczytajRawByteString(b, s);
    return b;
}

QString WczytajUTF8(TStream* s)
{
    return QString::fromUtf8(WczytajAnsi(s));
}

// ---- classes ----

bool JestObiektemBazowym(TClass p_Klasa)
{
    return p_Klasa && p_Klasa->InheritsFrom(TObiektBazowy::Class());
}

// Makes the class of an element known by name, so that a reader can resolve it.
void RejestrujKlaseElementu(TClass p_Klasa)
{
    // A nil class is skipped. Classes that are neither base objects nor persistent are not
    // registered anywhere.
    if (!p_Klasa)
        return;
    // Base objects go to the kernel's registration hook when one is installed. Other persistent
    // classes go into the run-time library's registry only when no class of that name is there
    // yet, so an existing entry is not replaced.
    if (JestObiektemBazowym(p_Klasa)) {
        if (FunRejestrujKlase)
            FunRejestrujKlase(p_Klasa);
    } else if (p_Klasa->InheritsFrom(TPersistent::Class()) && !GetClass(p_Klasa->ClassName())) {
        RegisterClass(p_Klasa);
    }
}

TClass KlasaZJadra(const QString& p_Nazwa)
{
    return FunJestKlasaONazwie ? FunJestKlasaONazwie(p_Nazwa) : nullptr;
}

// vtClass: the run-time library's registry, then the kernel's.
TClass KlasaElementu(const QString& p_Nazwa, const QString& p_Kto)
{
    if (TClass klasa = GetClass(p_Nazwa))
        return klasa;
    if (TClass klasa = KlasaZJadra(p_Nazwa))
        return klasa;
    // Known to neither registry: an error naming the caller (kto) and the class.
    PodniesWyjatekFmt(QStringLiteral("%s: nieznana klasa %s"), {p_Kto, p_Nazwa});
}

// vtObject: the reading list's own class chain, then the kernel's registry.
TClass KlasaObiektu(TClass p_Wlasna, const QString& p_Nazwa)
{
    // A name on the reading list's own class chain resolves without any registry, so a list
    // subclass can always read elements of its own class.
    for (TClass c = p_Wlasna; c; c = c->ClassParent())
        if (c->ClassNameIs(p_Nazwa))
            return c;
    TClass klasa = KlasaZJadra(p_Nazwa);
    // Plain persistent classes are written by token; the run-time library's registry
    // knowing one does not make it a persistent element.
    if (klasa && !JestObiektemBazowym(klasa) && GetClass(p_Nazwa) == klasa)
        return nullptr;
    return klasa;
}

// A new persistent object of a resolved class, as an element; counted objects (the
// parameter objects and nested lists) are held by the element and go with it. A class
// that cannot be made (an abstract one: the input may name any ancestor or registered
// class) is refused like one that is not persistent.
TObiektBazowy* NowyObiekt(TClass p_Klasa, const QString& p_Kto, const QString& p_Nazwa, const QString& p_Metoda)
{
    // Refuses classes that are not base objects or cannot be made, so a file cannot create an
    // instance of an arbitrary registered class.
    if (!JestObiektemBazowym(p_Klasa) || !p_Klasa->CanCreate())
        PodniesWyjatekFmt(QStringLiteral("%s.%s: błędna klasa %s"), {p_Kto, p_Metoda, p_Nazwa});
    return dynamic_cast<TObiektBazowy*>(p_Klasa->CreateInstance());
}

TVarRec ElementObiektu(TObiektBazowy* p_Obiekt)
{
    // When the copied element took no reference and the object is a nested TArrayOfConst, the
    // element holds it through IArrayOfConst. The nested list then lives as long as the element
    // does.
    TVarRec e = KopiujVarRec(TVarRec(static_cast<TObject*>(p_Obiekt)));
    if (!e.ObjectReference())
        if (auto* lista = dynamic_cast<TArrayOfConst*>(p_Obiekt))
            e.HoldObjectReference(static_cast<IArrayOfConst*>(lista));
    return e;
}

// ---- numbers in the text form ----

const TFormatSettings& FS()
{
    // Both writing and reading of the text form use these settings, so the decimal separator
    // agrees in both directions.
    return KernelFormatSettings();
}

[[noreturn]] void BladLiczby(const QString& p_Tekst)
{
    throw EConvertError(Format(QStringLiteral("'%s' nie jest poprawną liczbą zmiennoprzecinkową"), {p_Tekst}));
}

// The tolerant conversion, times 10000, rounded half to even; outside Currency's range
// it is a conversion error, not a wrapped value.
Currency TekstNaCurrency(const QString& p_Tekst)
{
    // The exact Currency conversion is tried first; the double route below is taken only for text
    // it refuses.
    Currency dokladna;
    if (TryStrToCurr(p_Tekst, dokladna, FS()))
        return dokladna;
    // For example, "1.23456" gives 12345.6 units, which rounds to 12346.
    const long double jednostki = std::nearbyint((long double)TekstNaDoubleWymagany(p_Tekst) * 10000.0L);
    // Units beyond ±(2^63−1), infinity or NaN cannot fit in int64_t and raise instead.
    if (!std::isfinite(jednostki) || jednostki < -9223372036854775807.0L || jednostki > 9223372036854775807.0L)
        BladLiczby(p_Tekst);
    return Currency::FromUnits(int64_t(jednostki));
}

// The 15-digit text where it reads back to the same value, else the shortest that does.
QString TekstExtended(Extended v)
{
    // Infinity and NaN text is returned as FloatToStr gives it, without the round-trip check.
    QString t = FloatToStr(v, FS());
    if (!std::isfinite(double(v)))
        return t;
    // Before each widening the current text is read back and compared with v as a double; the
    // widening goes to 16, 17 and then 18 digits. The 18-digit text is returned without a check.
    for (int cyfry = 16; cyfry <= 18; ++cyfry) {
        double z = 0;
        if (TekstNaDouble(t, z) && z == double(v))
            break;
        t = FloatToStrF(v, ffGeneral, cyfry, 0, FS());
    }
    return t;
}

QString TekstCurrency(Currency c)
{
    // Units over 10000, so 12345 units give "1.2345". This short text is kept only when reading it
    // back gives the same units; otherwise CurrToStr is used.
    const QString t = FloatToStr(Extended(c.Units()) / 10000.0L, FS());
    try {
        if (TekstNaCurrency(t).Units() == c.Units())
            return t;
    } catch (const Exception&) {
    }
    return CurrToStr(c, FS());
}

} // namespace

// ---- binary form ----

void TArrayOfConst::WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    ZapiszLicznik(GetIleParam(), Strumien);   // raises beyond 32767 elements
    for (const TVarRec& v : FParametry) {
        uint8_t rodzaj = v.Kind();
        // For the D2007 option a Unicode string is written with the AnsiString kind byte and
        // Windows-1250 bytes, so a reader makes it an AnsiString.
        if (rodzaj == vtUnicodeString && Zapisywacz && Zapisywacz->DaneDlaD2007)
            rodzaj = vtAnsiString;
        Strumien->WriteBuffer(&rodzaj, 1);
        // The switch goes by the element's real kind; rodzaj only changes the byte written and the
        // encoding for vtUnicodeString.
        switch (v.Kind()) {
        case vtInteger: Zapisz32(Strumien, uint32_t(v.VInteger())); break;
        case vtBoolean: {
            const uint8_t b = v.VBoolean() ? 1 : 0;
            Strumien->WriteBuffer(&b, 1);
            break;
        }
        case vtChar: {
            const uint8_t c = v.VChar();
            Strumien->WriteBuffer(&c, 1);
            break;
        }
        case vtExtended: Strumien->WriteBuffer(ExtendedToBytes(v.VExtended()).data(), ExtendedSize); break;
        case vtString: ZapiszRawByteString(v.VString(), Strumien); break;
        case vtPointer: Zapisz32(Strumien, TRejestrZetonow::Instancja().Zeton(vtPointer, v.VPointer())); break;
        case vtPChar: ZapiszRawByteString(v.VPChar(), Strumien); break;
        // The class name is followed either by the object's own binary form (for TObiektBazowy) or
        // by a 4-byte token. The reader tells which by whether KlasaObiektu resolves the name.
        case vtObject: {
            // nil: an empty class name and nothing more.
            TObject* o = v.VObject();
            ZapiszRawByteString(o ? StringNaWin1250(o->ClassName()) : QByteArray(), Strumien);
            if (!o)
                break;
            // Registered before it is written, so a reader in this process can resolve the name.
            RejestrujKlaseElementu(o->ClassType());
            if (auto* ob = dynamic_cast<TObiektBazowy*>(o))
                ob->ZapiszWStrumieniu(Strumien, Zapisywacz);
            else
                Zapisz32(Strumien, ZetonObiektu(o));
            break;
        }
        case vtClass:
            RejestrujKlaseElementu(v.VClass());
            ZapiszRawByteString(v.VClass() ? StringNaWin1250(v.VClass()->ClassName()) : QByteArray(), Strumien);
            break;
        case vtWideChar: {
            const uint8_t w[2] = {uint8_t(v.VWideChar()), uint8_t(v.VWideChar() >> 8)};
            Strumien->WriteBuffer(w, 2);
            break;
        }
        // Wide texts are written as UTF-8 bytes behind a length code; the reader decodes them
        // back.
        case vtPWideChar: ZapiszRawByteString(v.VPWideChar().toUtf8(), Strumien); break;
        case vtAnsiString: ZapiszRawByteString(v.VAnsiString(), Strumien); break;
        // Currency as its raw 64-bit count of units (ten-thousandths), little-endian.
        case vtCurrency: Zapisz64(Strumien, uint64_t(v.VCurrency().Units())); break;
        case vtVariant: ZapiszVariantWStrumieniu(v.VVariant(), Strumien); break;
        // Only the token is written. The reader always discards it and gives nil.
        case vtInterface:
            Zapisz32(Strumien,
                     TRejestrZetonow::Instancja().Zeton(vtInterface, reinterpret_cast<uintptr_t>(v.VInterface())));
            break;
        case vtWideString: ZapiszRawByteString(v.VWideString().toUtf8(), Strumien); break;
        case vtInt64: Zapisz64(Strumien, uint64_t(v.VInt64())); break;
        case vtUnicodeString:
            if (rodzaj == vtAnsiString)
                ZapiszRawByteString(StringNaWin1250(v.VUnicodeString()), Strumien);
            else
                ZapiszRawByteString(v.VUnicodeString().toUtf8(), Strumien);
            break;
        }
    }
}

void TArrayOfConst::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    // Existing elements are dropped first, so a read replaces the list rather than adding to it.
    ZerujDane();
    const int32_t ile = WczytajLicznik(Strumien);
    // Each element takes at least its kind byte: a Variant has nothing more, and reading
    // one must reach its own refusal.
    SprawdzMiejsceWStrumieniu(Strumien, ile, 1);
    const QString kto = Strumien->ClassName() + QStringLiteral(".WykonajOdczyt");
    for (int32_t i = 0; i < ile; ++i) {
        // An unknown kind byte raises "wrong param"; the elements read before it stay in
        // FParametry.
        const uint8_t rodzaj = Wczytaj8(Strumien);
        TVarRec e;
        switch (rodzaj) {
        case vtInteger: e = TVarRec(int32_t(Wczytaj32(Strumien))); break;
        case vtBoolean: e = TVarRec(Wczytaj8(Strumien) != 0); break;
        case vtChar: e = TVarRec(char(Wczytaj8(Strumien))); break;
        case vtExtended: {
            uint8_t b[ExtendedSize];
            Strumien->ReadBuffer(b, ExtendedSize);
            e = TVarRec(BytesToExtended(b));
            break;
        }
        case vtString: e = TVarRec::ShortString(WczytajAnsi(Strumien)); break;
        case vtPointer: e = WskaznikZetonu(Wczytaj32(Strumien)); break;
        case vtPChar: e = TVarRec::PChar(WczytajAnsi(Strumien)); break;
        case vtObject: {
            const QString nazwa = Win1250NaString(WczytajAnsi(Strumien));
            if (nazwa.isEmpty()) {
                e = TVarRec(static_cast<TObject*>(nullptr));
                break;
            }
            // A class that resolves is read back as a new object from its own binary form.
            // Otherwise a 4-byte token follows, and it names a live object only in this process.
            if (TClass klasa = KlasaObiektu(ClassType(), nazwa)) {
                TObiektBazowy* o = NowyObiekt(klasa, Strumien->ClassName(), nazwa, QStringLiteral("WykonajOdczyt"));
                e = ElementObiektu(o);
                // When the element holds no counted reference, a failed read frees the object
                // here. A counted one is released through e.Clear().
                TObiektBazowy* bezLicznika = e.ObjectReference() ? nullptr : o;
                try {
                    // The guard raises once nesting reaches MaksZaglebienie, which stops a deeply
                    // nested file before the stack runs out. It lowers the depth again when it
                    // leaves scope, also on an exception.
                    TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
                    o->WykonajOdczyt(Strumien, Odczytywacz);
                } catch (...) {
                    e.Clear();
                    FreeObject(bezLicznika);
                    throw;
                }
            } else {
                // Nil unless the token belongs to a live object of this process whose class name
                // matches.
                e = TVarRec(ObiektZetonu(Wczytaj32(Strumien), nazwa));
            }
            break;
        }
        case vtClass: {
            const QString nazwa = Win1250NaString(WczytajAnsi(Strumien));
            // An empty name is a nil class. An unknown name raises.
            e = TVarRec(nazwa.isEmpty() ? TClass(nullptr) : KlasaElementu(nazwa, kto));
            break;
        }
        case vtWideChar: {
            uint8_t w[2];
            Strumien->ReadBuffer(w, 2);
            // One UTF-16 unit, low byte first.
            e = TVarRec(char16_t(w[0] | w[1] << 8));
            break;
        }
        case vtPWideChar: e = TVarRec::PWideChar(WczytajUTF8(Strumien)); break;
        case vtAnsiString: e = TVarRec(WczytajAnsi(Strumien)); break;
        case vtCurrency: e = TVarRec(Currency::FromUnits(int64_t(Wczytaj64(Strumien)))); break;
        case vtVariant: {
            Variant v;
            WczytajVariantZeStrumienia(v, Strumien);
            e = TVarRec(v);
            break;
        }
        case vtInterface:
            // The 4 bytes are read to keep the stream in step, then discarded.
            Wczytaj32(Strumien);
            e = TVarRec::Interface(nullptr);
            break;
        case vtWideString: e = TVarRec::WideString(WczytajUTF8(Strumien)); break;
        case vtInt64: e = TVarRec(int64_t(Wczytaj64(Strumien))); break;
        case vtUnicodeString: e = TVarRec(WczytajUTF8(Strumien)); break;
        default:
            PodniesWyjatekFmt(QStringLiteral("%s: wrong param"), {kto});
        }
        // Added only once complete, so an element that fails to read never enters the list.
        FParametry.push_back(std::move(e));
    }
}

// ---- text form ----

void TArrayOfConst::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZwiekszAkapit();
    for (const TVarRec& v : FParametry) {
        Zapisywacz->NowaLinia();
        // A base object is written as "object ClassName", then its own text form, then "end".
        // Every other element is written as "object", an indented "Kind=value" line, then "end".
        if (v.Kind() == vtObject)
            if (auto* ob = dynamic_cast<TObiektBazowy*>(v.VObject())) {
                RejestrujKlaseElementu(ob->ClassType());
                Zapisywacz->ZapiszTxt("object " + StringNaWin1250(ob->ClassName()));
                ob->WykonajZapisTekstowy(Zapisywacz);
                Zapisywacz->NowaLinia();
                Zapisywacz->ZapiszTxt(QByteArrayLiteral("end"));
                continue;
            }
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("object"));
        Zapisywacz->ZwiekszAkapit();
        Zapisywacz->NowaLinia();
        const bool doAnsi = v.Kind() == vtUnicodeString && Zapisywacz->DaneDlaD2007;
        Zapisywacz->ZapiszTxt(StringNaWin1250(VarRecKindName(doAnsi ? vtAnsiString : v.Kind())) + '=');
        switch (v.Kind()) {
        case vtInteger: Zapisywacz->ZapiszTxt(QByteArray::number(v.VInteger())); break;
        case vtInt64: Zapisywacz->ZapiszTxt(QByteArray::number(qlonglong(v.VInt64()))); break;
        // Only the first character of the boolean text is written; the reader takes exactly "T" as
        // true and anything else as false.
        case vtBoolean: Zapisywacz->ZapiszTxt(TekstBooleanAnsi[v.VBoolean() ? 1 : 0].left(1)); break;
        case vtChar: Zapisywacz->ZapiszTekst(QByteArray(1, char(v.VChar()))); break;
        case vtExtended: Zapisywacz->ZapiszTxt(TekstExtended(v.VExtended()).toLatin1()); break;
        case vtString: Zapisywacz->ZapiszTekst(v.VString()); break;
        case vtPChar: Zapisywacz->ZapiszTekst(v.VPChar()); break;
        case vtAnsiString: Zapisywacz->ZapiszTekst(v.VAnsiString()); break;
        case vtPointer:
            // Tokens stay at or below 0x7FFFFFFF, so the signed number written is positive.
            Zapisywacz->ZapiszTxt(QByteArray::number(int32_t(TRejestrZetonow::Instancja().Zeton(vtPointer, v.VPointer()))));
            break;
        case vtInterface:
            Zapisywacz->ZapiszTxt(QByteArray::number(int32_t(TRejestrZetonow::Instancja().Zeton(
                vtInterface, reinterpret_cast<uintptr_t>(v.VInterface())))));
            break;
        case vtObject:
            if (TObject* o = v.VObject()) {
                RejestrujKlaseElementu(o->ClassType());
                // For a non-base object: the class name and its token in hexadecimal, e.g. token
                // 26 as "TKlasa($1A)". The reader parses the parenthesised integer.
                Zapisywacz->ZapiszTxt(StringNaWin1250(o->ClassName()) + "($" +
                                      QByteArray::number(ZetonObiektu(o), 16).toUpper() + ')');
            } else {
                Zapisywacz->ZapiszTxt(QByteArrayLiteral("nil"));
            }
            break;
        case vtClass:
            if (v.VClass()) {
                RejestrujKlaseElementu(v.VClass());
                Zapisywacz->ZapiszTekst(StringNaWin1250(v.VClass()->ClassName()));
            } else {
                Zapisywacz->ZapiszTxt(QByteArrayLiteral("nil"));
            }
            break;
        case vtWideChar: Zapisywacz->ZapiszTekst(QString(QChar(v.VWideChar()))); break;
        case vtPWideChar: Zapisywacz->ZapiszTekst(v.VPWideChar()); break;
        case vtWideString: Zapisywacz->ZapiszTekst(v.VWideString()); break;
        case vtUnicodeString:
            if (doAnsi)
                Zapisywacz->ZapiszTekst(StringNaWin1250(v.VUnicodeString()));
            else
                Zapisywacz->ZapiszTekst(v.VUnicodeString());
            break;
        case vtCurrency: Zapisywacz->ZapiszTxt(TekstCurrency(v.VCurrency()).toLatin1()); break;
        // Only the Variant's text is written; it reads back as a Variant holding that string.
        case vtVariant: Zapisywacz->ZapiszTekst(VarToStr(v.VVariant())); break;
        }
        Zapisywacz->ZmniejszAkapit();
        Zapisywacz->NowaLinia();
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("end"));
    }
    Zapisywacz->ZmniejszAkapit();
}

void TArrayOfConst::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    TQVParser* parser = Odczytywacz->Parser;
    // Without a leading "object" token there are no elements, and nothing is read.
    if (!parser->TokenSymbolIs(QByteArrayLiteral("object")))
        return;
    const QString kto = parser->ClassName() + QStringLiteral(".WykonajOdczytTekstowy");
    do {
        parser->CheckTokenSymbol(QByteArrayLiteral("object"));
        parser->NextToken();
        parser->CheckToken(toSymbol);
        // After "object" comes either a kind name (a value element, followed by '=') or a class
        // name (a nested base object).
        const QString nazwa = QString::fromLatin1(parser->TokenString());
        parser->NextToken();
        if (parser->Token() == '=') {
            parser->NextToken();
            QByteArray tekst;
            // Quoted strings go through WczytajTekstAnsi. Any other single token (a number, "nil",
            // "T", a class name) is taken as its token text.
            if (parser->Token() == toString || parser->Token() == toWString) {
                tekst = Odczytywacz->WczytajTekstAnsi();
            } else {
                tekst = parser->TokenString();
                parser->NextToken();
            }
            int rodzaj = -1;
            // Kind names match case-insensitively; a name matching no kind leaves -1.
            for (int k = 0; k <= vtLastKind; ++k)
                if (nazwa.compare(VarRecKindName(k), Qt::CaseInsensitive) == 0)
                    rodzaj = k;
            const QString tekstU = QString::fromUtf8(tekst);
            TVarRec e;
            switch (rodzaj) {
            case vtInteger: e = TVarRec(StrToInt(QString::fromLatin1(tekst))); break;
            case vtPointer: e = WskaznikZetonu(uint32_t(StrToInt(QString::fromLatin1(tekst)))); break;
            case vtInterface:
                // The number is still parsed, so malformed text raises; the value is then
                // discarded and the interface is nil.
                StrToInt(QString::fromLatin1(tekst));
                e = TVarRec::Interface(nullptr);
                break;
            case vtInt64: e = TVarRec(int64_t(StrToInt64(QString::fromLatin1(tekst)))); break;
            case vtBoolean: e = TVarRec(tekst == "T"); break;
            // An empty text gives #0.
            case vtChar: e = TVarRec(tekst.isEmpty() ? char(0) : tekst.at(0)); break;
            case vtExtended: e = TVarRec(double(TekstNaDoubleWymagany(QString::fromLatin1(tekst)))); break;
            case vtCurrency: e = TVarRec(TekstNaCurrency(QString::fromLatin1(tekst))); break;
            case vtString: e = TVarRec::ShortString(tekst); break;
            case vtPChar: e = TVarRec::PChar(tekst); break;
            case vtAnsiString: e = TVarRec(tekst); break;
            // Only the first UTF-16 unit is kept; an empty text gives 0.
            case vtWideChar: e = TVarRec(tekstU.isEmpty() ? char16_t(0) : char16_t(tekstU.at(0).unicode())); break;
            case vtPWideChar: e = TVarRec::PWideChar(tekstU); break;
            case vtWideString: e = TVarRec::WideString(tekstU); break;
            case vtUnicodeString: e = TVarRec(tekstU); break;
            case vtVariant: e = TVarRec(Variant(tekstU)); break;
            case vtClass: {
                const QString klasa = Win1250NaString(tekst);
                e = TVarRec(klasa == QLatin1String("nil") ? TClass(nullptr) : KlasaElementu(klasa, kto));
                break;
            }
            case vtObject: {
                if (tekst == "nil") {
                    e = TVarRec(static_cast<TObject*>(nullptr));
                    break;
                }
                // For a non-nil object, the text after '=' was the class name; a parenthesised
                // token must follow it.
                parser->CheckToken('(');
                parser->NextToken();
                parser->CheckToken(toInteger);
                const int64_t zeton = parser->TokenInt();
                parser->NextToken();
                parser->CheckToken(')');
                parser->NextToken();
                // Tokens outside 1..0xFFFFFFFF give nil without any lookup in the registry.
                TObject* o = zeton > 0 && zeton <= 0xFFFFFFFF ? ObiektZetonu(uint32_t(zeton), Win1250NaString(tekst))
                                                            : nullptr;
                e = TVarRec(o);
                break;
            }
            default:
                rodzaj = -1;   // an unknown kind name: the element is skipped
            }
            if (rodzaj >= 0)
                FParametry.push_back(std::move(e));
        } else {
            // With no '=' the name must be the class of a nested base object, which reads its own
            // text form. An unresolvable name raises.
            TClass klasa = KlasaObiektu(ClassType(), nazwa);
            if (!klasa)
                PodniesWyjatekFmt(QStringLiteral("%s: nieznana klasa %s"), {kto, nazwa});
            TObiektBazowy* o = NowyObiekt(klasa, parser->ClassName(), nazwa, QStringLiteral("WykonajOdczytTekstowy"));
            TVarRec e = ElementObiektu(o);
            TObiektBazowy* bezLicznika = e.ObjectReference() ? nullptr : o;
            try {
                TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
                o->WykonajOdczytTekstowy(Odczytywacz);
            } catch (...) {
                e.Clear();
                FreeObject(bezLicznika);
                throw;
            }
            FParametry.push_back(std::move(e));
        }
        // Each element must close with "end". The loop stops when the next token is another "end",
        // the enclosing one, which it leaves unread for the caller.
        parser->CheckTokenSymbol(QByteArrayLiteral("end"));
        parser->NextToken();
    } while (!parser->TokenSymbolIs(QByteArrayLiteral("end")));
}
