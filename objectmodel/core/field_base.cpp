/*
 * Supplies the shared behaviour of TPole: the 8-bit view as the text view converted to and from
 * Windows-1250, copy recording, a neutral comparison, matching a value against a search criterion,
 * and editing. Every edit form ends in EdytujDaneWgKlasy, which asks the FunSzukajFunEdycji hook
 * for the routine of the field's own class and otherwise falls back to DomyslnaFunEdycji.
 * TReferencjaParametru holds a parameter object for the call. A thread-local marks the object that
 * the array form already holds, so the routine sees one reference.
 */
#include "objectmodel/core/field_base.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"

#include <utility>

// Each hook starts null and is checked before use, so an unset hook only means no routine, no
// lookup or no parameter object.
TFunEdycji DomyslnaFunEdycji = nullptr;
TFunSzukajFunEdycji FunSzukajFunEdycji = nullptr;
TFunTworzParamEdycji FunTworzParamEdycji = nullptr;

namespace {

// The parameter object that EdytujDane(array of const) already holds for the call on
// this thread: the edit below takes no second reference on it, so the routine sees the
// count a parameter object handed straight to EdytujDane would have.
thread_local TObiektBazowy* ParamTrzymanyDlaWywolania = nullptr;

// One reference held on a parameter object for a scope; counted parameter objects are
// freed when the last reference goes, others answer -1 and stay.
class TReferencjaParametru {
public:
    // The object the array form already holds gets no second _AddRef. The mark is cleared instead,
    // so a nested edit with that object takes its own reference.
    explicit TReferencjaParametru(TObiektBazowy* p_Param)
        : FParam(p_Param && p_Param == ParamTrzymanyDlaWywolania ? nullptr : p_Param)
    {
        if (FParam)
            FParam->_AddRef();
        else if (p_Param)
            ParamTrzymanyDlaWywolania = nullptr;   // nested edits with it count again
    }
    ~TReferencjaParametru()
    {
        if (FParam)
            FParam->_Release();
    }
    TReferencjaParametru(const TReferencjaParametru&) = delete;
    TReferencjaParametru& operator=(const TReferencjaParametru&) = delete;

private:
    TObiektBazowy* FParam;
};

// Variant ordering of V against a criterion value: equal 0, V greater -1, else 1.
int16_t PorownajWartoscZLiczba(const Variant& V, const Variant& liczba)
{
    // The answer is the criterion against V. With V = 5 and criterion 3, 5 > 3 gives -1: the
    // criterion orders before V.
    if (V == liczba)
        return 0;
    return V > liczba ? -1 : 1;
}

} // namespace

TAVRIX_DEFINE_CLASS(TPole, "TypyPolBazowe")

TPole::~TPole() = default;

int32_t TPole::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf<TPole>(this, IID, Obj);
}

void TPole::ZerujRefDo(TObiektBazowy*) {}

QByteArray TPole::PobierzJakoAnsi()
{
    return StringNaWin1250(PobierzJakoString());
}

void TPole::UstawJakoAnsi(const QByteArray& Wartosc)
{
    UstawJakoString(Win1250NaString(Wartosc));
}

QString TPole::WartWgMaski(const QString&, const TFormatSettings*)
{
    return PobierzJakoString();
}

// Records (Pole, this) so that a deep copy can later find this copy of Pole.
void TPole::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    if (Kopier)
        Kopier->KopiowanoDane(Pole, this);
}

int16_t TPole::Porownaj(TPole*, TPorownywaczDanych*)
{
    // Base fields carry no value to compare, so any two of them are equal.
    return 0;
}

int16_t TPole::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    return PorownajWariantZCecha(PobierzJakoVariant(), p_Cecha, p_RozmLiter, p_LocaleID);
}

bool TPole::EdytujDane(TObiektBazowy* ParamEdycji, bool Podglad)
{
    return EdytujDaneWgKlasy(ParamEdycji, Podglad, nullptr);
}

bool TPole::EdytujDane(bool Podglad)
{
    return EdytujDane(static_cast<TObiektBazowy*>(nullptr), Podglad);
}

bool TPole::EdytujDane(const TVarRecArray& ParamEdycji, bool Podglad)
{
    // Without the factory, param is null and the edit runs without a parameter object.
    TObiektBazowy* param = FunTworzParamEdycji ? FunTworzParamEdycji(ParamEdycji) : nullptr;
    // Held for the call, so the object goes at the end unless the routine kept it; the
    // edit takes no second reference, so the routine sees a count of 1.
    TReferencjaParametru referencja(param);
    // The previous mark is restored by TPrzywroc's destructor, also when the edit throws. Declared
    // after referencja, it is destroyed first, so the mark is back before the release.
    TObiektBazowy* poprzedni = std::exchange(ParamTrzymanyDlaWywolania, param);
    struct TPrzywroc {
        TObiektBazowy* Poprzedni;
        ~TPrzywroc() { ParamTrzymanyDlaWywolania = Poprzedni; }
    } przywroc{poprzedni};
    // The factory gives P with no reference taken. referencja raises the count to 1, and the inner
    // guard sees P marked and adds none, so the routine sees 1. The outer release then frees P
    // unless the routine took a reference of its own.
    return EdytujDane(param, Podglad);
}

bool TPole::EdytujDaneWgKlasy(TObiektBazowy* ParamEdycji, bool Podglad, TClass KlasaGraniczna)
{
    TReferencjaParametru referencja(ParamEdycji);
    // The default bound is the field's own class. Its parent does not inherit from it, so the walk
    // tries that class alone.
    if (!KlasaGraniczna)
        KlasaGraniczna = ClassType();
    if (FunSzukajFunEdycji) {
        for (TClass klasa = ClassType(); klasa && klasa->InheritsFrom(KlasaGraniczna); klasa = klasa->ClassParent()) {
            // The routine's answer is returned as it is, even False, and the default routine is
            // then not tried.
            if (TFunEdycji fun = FunSzukajFunEdycji(klasa))
                return fun(this, Podglad, ParamEdycji);
        }
    }
    // Reached only when no class routine was found or no lookup is installed.
    if (DomyslnaFunEdycji)
        return DomyslnaFunEdycji(this, Podglad, ParamEdycji);
    return false;
}

TKlasaPola JakoKlasaPola(TClass p_Klasa)
{
    // A null class and any class outside TPole's line both give nullptr.
    if (p_Klasa && p_Klasa->InheritsFrom(TPole::Class()))
        return static_cast<TKlasaPola>(p_Klasa);
    return nullptr;
}

int16_t PorownajWariantZCecha(const Variant& V, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                              uint32_t p_LocaleID)
{
    const int kind = p_Cecha.Kind();
    // Works on a copy, so the caller's Variant is unchanged when a Null is replaced.
    Variant wartosc = V;
    // Only Null is replaced, not Unassigned. A Null against an integer criterion becomes 0:
    // criterion 0 then matches, and criterion 7 gives 1. Kinds not listed, vtVariant among them,
    // keep the Null.
    if (VarIsNull(wartosc)) {
        switch (kind) {
        case vtInteger:
        case vtInt64:
        case vtObject:
            wartosc = Variant(int32_t(0));
            break;
        case vtBoolean:
            wartosc = Variant(false);
            break;
        case vtExtended:
            wartosc = Variant(0.0);
            break;
        case vtChar:
        case vtString:
        case vtPChar:
        case vtAnsiString:
        case vtUnicodeString:
        case vtWideChar:
        case vtPWideChar:
        case vtWideString:
            wartosc = Variant(QString());
            break;
        default:
            break;
        }
    }

    // In every case the criterion is the first operand, so the sign reads criterion against value.
    switch (kind) {
    case vtInteger:
        return PorownajWartoscZLiczba(wartosc, Variant(p_Cecha.VInteger()));
    case vtInt64:
        return PorownajWartoscZLiczba(wartosc, Variant(static_cast<long long>(p_Cecha.VInt64())));
    case vtExtended:
        return PorownajWartoscZLiczba(wartosc, Variant(static_cast<double>(p_Cecha.VExtended())));
    case vtBoolean: {
        const bool b = wartosc.ToBoolean();
        if (b == p_Cecha.VBoolean())
            return 0;
        // A True value against a False criterion gives -1, because False orders first.
        return b ? -1 : 1;
    }
    case vtObject: {
        // The whole address: two objects never compare equal by a cut identity.
        const auto adres = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p_Cecha.VObject()));
        return PorownajWartoscZLiczba(wartosc, Variant(adres));
    }
    case vtChar:
        // The 8-bit criterion kinds are decoded from Windows-1250 and use the text order; the wide
        // kinds below use the wide order.
        return int16_t(PorownajTekstyWgLocale(Win1250NaString(QByteArray(1, char(p_Cecha.VChar()))),
                                              wartosc.ToString(), p_RozmLiter, p_LocaleID));
    case vtString:
        return int16_t(PorownajTekstyWgLocale(Win1250NaString(p_Cecha.VString()), wartosc.ToString(), p_RozmLiter,
                                              p_LocaleID));
    case vtPChar:
        return int16_t(PorownajTekstyWgLocale(Win1250NaString(p_Cecha.VPChar()), wartosc.ToString(), p_RozmLiter,
                                              p_LocaleID));
    case vtAnsiString:
        return int16_t(PorownajTekstyWgLocale(Win1250NaString(p_Cecha.VAnsiString()), wartosc.ToString(),
                                              p_RozmLiter, p_LocaleID));
    case vtUnicodeString:
        return int16_t(
            PorownajTekstyWgLocale(p_Cecha.VUnicodeString(), wartosc.ToString(), p_RozmLiter, p_LocaleID));
    case vtWideChar:
        return int16_t(PorownajTekstyWideWgLocale(QString(QChar(p_Cecha.VWideChar())), wartosc.ToWideString(),
                                                  p_RozmLiter, p_LocaleID));
    case vtPWideChar:
        return int16_t(
            PorownajTekstyWideWgLocale(p_Cecha.VPWideChar(), wartosc.ToWideString(), p_RozmLiter, p_LocaleID));
    case vtWideString:
        return int16_t(
            PorownajTekstyWideWgLocale(p_Cecha.VWideString(), wartosc.ToWideString(), p_RozmLiter, p_LocaleID));
    case vtVariant:
        // The criterion comes first here too, so an empty criterion against a non-empty value
        // gives -1.
        return int16_t(PorownajWarianty(p_Cecha.VVariant(), wartosc, p_RozmLiter, p_LocaleID));
    default:
        // Each kind not handled above, such as pointer or currency, ends here.
        PodniesBlednyTypParametru(kind);
    }
}
