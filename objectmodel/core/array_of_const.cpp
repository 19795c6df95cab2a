/*
 * Keeps a growable list of TVarRec elements in FParametry and serves it as a field value. Typed
 * getters read an element and convert it to the asked type. Setters grow the list on demand and
 * release the old element before writing. The search methods scan from the end, and the
 * comparison, copy and description methods walk the list in order. Elements are copied in with
 * KopiujVarRec and released with ZwolnijVarRec or ZwolnijTabliceVarRec. _AddRef and _Release keep
 * a reference count, and Free() is called when it drops to zero.
 */
#include "objectmodel/core/array_of_const.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

#include <cmath>
#include <limits>

// A hook that is null by default. OpisElementu calls it on a non-null object element, and when it
// returns an array, that array's own description is used in place of the class name.
TFunParametryObiektu FunParametryObiektu = nullptr;

TAVRIX_DEFINE_CLASS(TArrayOfConst, "TypyPolBazowe")

namespace {

// Only these kinds count as text; the getters parse them through ElementText before their numeric
// switch. vtChar is left out, so GetParamInteger returns a character's code, while vtWideChar is
// parsed as text.
bool IsTextKind(TVarRecKind kind)
{
    switch (kind) {
    case vtString:
    case vtPChar:
    case vtWideChar:
    case vtPWideChar:
    case vtAnsiString:
    case vtWideString:
    case vtUnicodeString:
        return true;
    default:
        return false;
    }
}

// The characters of a text kind or a character (one character), 8-bit kinds
// decoded from Windows-1250.
QString ElementText(const TVarRec& V)
{
    switch (V.Kind()) {
    case vtChar:
        return Win1250NaString(QByteArray(1, char(V.VChar())));
    case vtString:
        return Win1250NaString(V.VString());
    case vtPChar:
        return Win1250NaString(V.VPChar());
    case vtWideChar:
        return QString(QChar(V.VWideChar()));
    case vtPWideChar:
        return V.VPWideChar();
    case vtAnsiString:
        return Win1250NaString(V.VAnsiString());
    case vtWideString:
        return V.VWideString();
    case vtUnicodeString:
        return V.VUnicodeString();
    default:
        return QString();
    }
}

// A floating value without a fraction inside [lo, hi].
bool WholeInRange(Extended v, Extended lo, Extended hi)
{
    // 3.0 passes, 3.5 fails the trunc test, and NaN or an infinity fails isfinite before any
    // comparison.
    return std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi;
}

// Uses only operator<, so a type needs nothing else, and the result is -1, 0 or 1. Two values
// where neither is less, NaN included, give 0.
template <class T>
int16_t Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares the addresses as signed numbers, so an address with its top bit set orders before lower
// addresses.
int16_t AddressOrder(uintptr_t a, uintptr_t b)
{
    return Order(intptr_t(a), intptr_t(b));
}

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Rejects only negative positions; a position past the end is allowed because Element grows the
// list.
void CheckPosition(int32_t p_NrParam)
{
    if (p_NrParam < 0)
        throw ERangeError(QStringLiteral("Range check error"));
}

} // namespace

TArrayOfConst::TArrayOfConst() = default;

TArrayOfConst::TArrayOfConst(TObiektBazowy* p_RodzicRzekomy) : TObiektBazowy(p_RodzicRzekomy) {}

TArrayOfConst::~TArrayOfConst()
{
    // Free() has cleared the list already; a plain delete still releases the elements.
    ZwolnijTabliceVarRec(FParametry);
}

// The count starts from whatever FRefCount was given at construction; each call adds one and
// returns the new count.
int32_t TArrayOfConst::_AddRef()
{
    return ++FRefCount;
}

// When the count reaches 0 the object is handed to Free(), and 0 is still returned to the caller.
int32_t TArrayOfConst::_Release()
{
    const int32_t count = --FRefCount;
    if (count == 0)
        Free();
    return count;
}

// --- elements ---------------------------------------------------------------

const TVarRec& TArrayOfConst::GetParametry(int32_t NrParam)
{
    // Unlike the GetParam* readers, which return an empty or zero value, an out-of-range position
    // here raises ERangeError.
    if (NrParam < 0 || NrParam >= GetIleParam())
        throw ERangeError(QStringLiteral("Range check error"));
    return FParametry[size_t(NrParam)];
}

// Grows the list with default elements to reach the position. For example, position 5 on a list of
// 2 resizes it to 6, leaving positions 2 to 4 default.
TVarRec& TArrayOfConst::Element(int32_t p_NrParam)
{
    CheckPosition(p_NrParam);
    if (size_t(p_NrParam) >= FParametry.size())
        FParametry.resize(size_t(p_NrParam) + 1);
    return FParametry[size_t(p_NrParam)];
}

QString TArrayOfConst::GetParamString(int32_t p_NrParam)
{
    // Out of range gives an empty string. A vtUnicodeString is returned as it is, and every other
    // kind goes through VarRecNaTekst.
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return QString();
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    if (V.Kind() == vtUnicodeString)
        return V.VUnicodeString();
    return VarRecNaTekst(V);
}

QString TArrayOfConst::GetParamWideString(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return QString();
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    // The wide kinds are returned directly; any other kind, including vtUnicodeString, is
    // converted by VarRecNaTekst.
    switch (V.Kind()) {
    case vtWideString:
        return V.VWideString();
    case vtWideChar:
        return QString(QChar(V.VWideChar()));
    case vtPWideChar:
        return V.VPWideChar();
    default:
        return VarRecNaTekst(V);
    }
}

Variant TArrayOfConst::GetParamVariant(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return Variant();
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    // A stored Variant is returned as it is, and other kinds are converted by VarRecNaWariant.
    if (V.Kind() == vtVariant)
        return V.VVariant();
    return VarRecNaWariant(V);
}

int32_t TArrayOfConst::GetParamInteger(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return 0;
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    if (IsTextKind(V.Kind()))
        return StrToInt(ElementText(V));
    switch (V.Kind()) {
    case vtInteger:
        return V.VInteger();
    case vtBoolean:
        return V.VBoolean() ? 1 : 0;
    case vtChar:
        return V.VChar();
    // Only a whole value inside the int32 range is taken: 7.0 gives 7, while 7.5 or 3e9 fall
    // through.
    case vtExtended:
        if (WholeInRange(V.VExtended(), -2147483648.0L, 2147483647.0L))
            return int32_t(V.VExtended());
        break;
    case vtPointer:
        // Keeps the low 32 bits of the pointer value.
        return int32_t(uint32_t(V.VPointer()));
    case vtCurrency: {
        // Accepted only with no fraction and when the units lie within the int32 limits multiplied
        // by 10000. Anything else falls through.
        const int64_t units = V.VCurrency().Units();
        if (units % Currency::Scale == 0 && units >= -21474836480000LL && units <= 21474836470000LL)
            return int32_t(units / Currency::Scale);
        break;
    }
    case vtVariant:
        return V.VVariant().ToInteger();
    case vtInt64:
        if (V.VInt64() >= std::numeric_limits<int32_t>::min() && V.VInt64() <= std::numeric_limits<int32_t>::max())
            return int32_t(V.VInt64());
        break;
    default:
        break;
    }
    // Other kinds, and values that did not fit, all end here with the element's kind.
    PodniesBlednyTypParametru(V.Kind());
}

int64_t TArrayOfConst::GetParamInt64(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return 0;
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    if (IsTextKind(V.Kind()))
        return StrToInt64(ElementText(V));
    switch (V.Kind()) {
    case vtInteger:
        return V.VInteger();
    case vtBoolean:
        return V.VBoolean() ? 1 : 0;
    case vtChar:
        return V.VChar();
    case vtExtended:
        // Only values that a 64-bit integer holds: 2^63 itself is out.
        if (WholeInRange(V.VExtended(), -9223372036854775808.0L, 9223372036854775807.0L) &&
            V.VExtended() < 9223372036854775808.0L)
            return int64_t(V.VExtended());
        break;
    case vtPointer:
        return int64_t(V.VPointer());
    case vtCurrency: {
        const int64_t units = V.VCurrency().Units();
        // Dividing an int64 by the scale always fits, so only a fraction in the value is refused.
        if (units % Currency::Scale == 0)
            return units / Currency::Scale;
        break;
    }
    case vtVariant:
        return V.VVariant().ToInt64();
    case vtInt64:
        return V.VInt64();
    default:
        break;
    }
    PodniesBlednyTypParametru(V.Kind());
}

Extended TArrayOfConst::GetParamExtended(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return 0;
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    if (IsTextKind(V.Kind()))
        return TekstNaDoubleWymagany(ElementText(V));
    switch (V.Kind()) {
    case vtInteger:
        return V.VInteger();
    // Unlike the integer getters, a character is parsed as text: '5' gives 5.0 here but 53 from
    // GetParamInteger. vtBoolean and vtPointer are not accepted here.
    case vtChar:
        return TekstNaDoubleWymagany(Win1250NaString(QByteArray(1, char(V.VChar()))));
    case vtExtended:
        return V.VExtended();
    case vtCurrency:
        return V.VCurrency().ToExtended();
    case vtVariant:
        return V.VVariant().ToDouble();
    case vtInt64:
        return Extended(V.VInt64());
    default:
        break;
    }
    PodniesBlednyTypParametru(V.Kind());
}

bool TArrayOfConst::GetParamBoolean(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam())
        return false;
    const TVarRec& V = FParametry[size_t(p_NrParam)];
    if (IsTextKind(V.Kind()))
        return TekstNaBoolean(ElementText(V));
    switch (V.Kind()) {
    case vtInteger:
        // Integer-like kinds are true only when their low byte is non-zero: 256 gives false and
        // 257 gives true.
        return (uint32_t(V.VInteger()) & 0xFF) != 0;
    case vtBoolean:
        return V.VBoolean();
    case vtChar:
        return V.VChar() != 0;
    case vtPointer:
        return (V.VPointer() & 0xFF) != 0;
    case vtVariant:
        return V.VVariant().ToBoolean();
    case vtInt64:
        return (uint64_t(V.VInt64()) & 0xFF) != 0;
    default:
        break;
    }
    PodniesBlednyTypParametru(V.Kind());
}

void TArrayOfConst::SetParamString(int32_t p_NrParam, const QString& p_Wartosc)
{
    // The old element is released before the new value is written, so any data it owned is freed
    // first. A slot Element just added is default and is released the same way.
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec(p_Wartosc);
}

void TArrayOfConst::SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec::WideString(p_Wartosc);
}

void TArrayOfConst::SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec(p_Wartosc);
}

void TArrayOfConst::SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    // The cast picks TVarRec's long long constructor.
    V = TVarRec(static_cast<long long>(p_Wartosc));
}

void TArrayOfConst::SetParamBoolean(int32_t p_NrParam, bool p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec(p_Wartosc);
}

void TArrayOfConst::SetParamExtended(int32_t p_NrParam, Extended p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec(p_Wartosc);
}

void TArrayOfConst::SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc)
{
    TVarRec& V = Element(p_NrParam);
    ZwolnijVarRec(V);
    V = TVarRec(p_Wartosc);
}

// --- search and equality ----------------------------------------------------

bool TArrayOfConst::RowneVarRec(const TVarRec& A, const TVarRec& B) const
{
    // Kinds beyond vtLastKind raise with the class name before any comparison.
    if (A.Kind() > vtLastKind || B.Kind() > vtLastKind)
        PodniesWyjatekFmt(QStringLiteral("%s: wrong param"), {ClassName()});
    // Different kinds are never equal, so vtInteger 1 does not match vtInt64 1.
    if (A.Kind() != B.Kind())
        return false;
    switch (A.Kind()) {
    case vtInteger:
        return A.VInteger() == B.VInteger();
    case vtPointer:
        return A.VPointer() == B.VPointer();
    case vtObject:
        return A.VObject() == B.VObject();
    case vtClass:
        return A.VClass() == B.VClass();
    case vtInterface:
        return A.VInterface() == B.VInterface();
    case vtBoolean:
        return A.VBoolean() == B.VBoolean();
    case vtChar:
        return A.VChar() == B.VChar();
    case vtWideChar:
        return A.VWideChar() == B.VWideChar();
    case vtExtended:
        return A.VExtended() == B.VExtended();
    case vtCurrency:
        return A.VCurrency() == B.VCurrency();
    case vtInt64:
        return A.VInt64() == B.VInt64();
    case vtString:
        return A.VString() == B.VString();
    case vtAnsiString:
        return A.VAnsiString() == B.VAnsiString();
    case vtPChar:
        return A.VPChar() == B.VPChar();
    case vtPWideChar:
        return A.VPWideChar() == B.VPWideChar();
    case vtWideString:
        return A.VWideString() == B.VWideString();
    case vtUnicodeString:
        return A.VUnicodeString() == B.VUnicodeString();
    case vtVariant:
        return A.VVariant() == B.VVariant();
    }
    return false;
}

namespace {

// The last element that the test accepts: its position in Gdzie (-1 when none).
template <class Test>
bool SzukajOdKonca(const TVarRecArray& Elementy, int32_t& Gdzie, Test Pasuje)
{
    // Walks from the last element back, so with duplicates the highest position is reported.
    for (int32_t i = int32_t(Elementy.size()) - 1; i >= 0; --i)
        if (Pasuje(Elementy[size_t(i)])) {
            Gdzie = i;
            return true;
        }
    Gdzie = -1;
    return false;
}

} // namespace

bool TArrayOfConst::JestTakiParam(const TVarRec& Param, int32_t& Gdzie)
{
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& V) { return RowneVarRec(V, Param); });
}

// A one-character string matches a vtChar or vtWideChar. vtWideString is not matched here, though
// JestTakiParamWide matches it and skips vtString and vtAnsiString instead.
bool TArrayOfConst::JestTakiParam(const QString& Param, int32_t& Gdzie)
{
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& V) {
        switch (V.Kind()) {
        case vtChar:
        case vtWideChar:
        case vtString:
        case vtAnsiString:
        case vtUnicodeString:
            return ElementText(V) == Param;
        case vtPChar:
            // An empty PChar matches only an empty Param; a non-empty one needs a non-empty Param
            // with the same decoded text.
            return V.VPChar().isEmpty() ? Param.isEmpty() : (!Param.isEmpty() && ElementText(V) == Param);
        case vtPWideChar:
            // A non-empty wide pointer is compared with PorownajPWideChar, where 0 means equal;
            // JestTakiParamWide uses plain equality.
            return V.VPWideChar().isEmpty() ? Param.isEmpty() : PorownajPWideChar(V.VPWideChar(), Param) == 0;
        default:
            return false;
        }
    });
}

bool TArrayOfConst::JestTakiParamWide(const QString& Param, int32_t& Gdzie)
{
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& V) {
        switch (V.Kind()) {
        case vtChar:
        case vtWideChar:
        case vtWideString:
        case vtUnicodeString:
            return ElementText(V) == Param;
        case vtPChar:
            return V.VPChar().isEmpty() ? Param.isEmpty() : (!Param.isEmpty() && ElementText(V) == Param);
        case vtPWideChar:
            return V.VPWideChar().isEmpty() ? Param.isEmpty() : V.VPWideChar() == Param;
        default:
            return false;
        }
    });
}

// Only vtInteger elements match, so a vtInt64 holding the same number is not found.
bool TArrayOfConst::JestTakiParam(int32_t Param, int32_t& Gdzie)
{
    return SzukajOdKonca(FParametry, Gdzie,
                         [&](const TVarRec& V) { return V.Kind() == vtInteger && V.VInteger() == Param; });
}

// --- filling and emptying ---------------------------------------------------

void TArrayOfConst::UsunParamNr(int32_t NrParam)
{
    // An out-of-range position is ignored. The element is released before it is erased, and the
    // later elements shift down by one.
    if (NrParam < 0 || NrParam >= GetIleParam())
        return;
    ZwolnijVarRec(FParametry[size_t(NrParam)]);
    FParametry.erase(FParametry.begin() + NrParam);
}

// Appends a copy of each element unless an equal one (RowneVarRec) is already in the list. The
// check sees elements added earlier in the same loop, so adding [1, 1, 2] to an empty list gives
// [1, 2].
void TArrayOfConst::DodajGdyBrak(const TVarRecArray& Params)
{
    int32_t gdzie = -1;
    for (const TVarRec& V : Params)
        if (!JestTakiParam(V, gdzie))
            FParametry.push_back(KopiujVarRec(V));
}

void TArrayOfConst::Inicjuj(const TVarRecArray& Params)
{
    ZerujDane();
    DolaczParam(Params);
}

// Both forms clear the list first, then append copies, so the old elements are released before the
// new ones arrive.
void TArrayOfConst::Inicjuj(const TArrayOfVariant& Params)
{
    ZerujDane();
    DolaczParam(Params);
}

void TArrayOfConst::DolaczParam(const TVarRecArray& Params)
{
    // Reserves once for the whole batch before copying each element in.
    FParametry.reserve(FParametry.size() + Params.size());
    for (const TVarRec& V : Params)
        FParametry.push_back(KopiujVarRec(V));
}

void TArrayOfConst::DolaczParam(const TArrayOfVariant& Params)
{
    FParametry.reserve(FParametry.size() + Params.size());
    for (const Variant& V : Params)
        FParametry.push_back(TVarRec(V));
}

// Builds into a local list and moves it at the end, so p_Params is replaced only after every
// element has converted.
void TArrayOfConst::WypakujDo(TArrayOfVariant& p_Params)
{
    TArrayOfVariant result;
    result.reserve(FParametry.size());
    for (const TVarRec& V : FParametry)
        result.push_back(V.Kind() == vtVariant ? V.VVariant() : VarRecNaWariant(V));
    p_Params = std::move(result);
}

void TArrayOfConst::ZerujDane()
{
    ZwolnijTabliceVarRec(FParametry);
}

// Ignores the field number; the field has a value when the list holds at least one element.
bool TArrayOfConst::PoleMaWartosc(int16_t)
{
    return !FParametry.empty();
}

void TArrayOfConst::UstawMaWartoscPola(int16_t, bool Ma)
{
    // Passing true changes nothing, and false clears the list.
    if (!Ma)
        ZerujDane();
}

// --- description ------------------------------------------------------------

QString TArrayOfConst::OpisTekstowy()
{
    // An empty separator gives the multi-line form with no extra prefix.
    return OpisTablicy(QString());
}

// Separator ";" gives one line, "Name (a;b)". Any other separator puts "\r" + separator + two
// spaces before each element and "\r" + separator before ")". An empty list always gives "Name
// ()".
QString TArrayOfConst::OpisTablicy(const QString& p_Separator)
{
    const bool jednaLinia = p_Separator == QLatin1String(";");
    QString text = ClassName() + QStringLiteral(" (");
    if (!FParametry.empty()) {
        const QString separator = jednaLinia ? QStringLiteral(";") : QLatin1Char('\r') + p_Separator + QStringLiteral("  ");
        for (size_t i = 0; i < FParametry.size(); ++i) {
            if (!(jednaLinia && i == 0))
                text += separator;
            text += OpisElementu(FParametry[i], separator);
        }
        if (!jednaLinia)
            text += QLatin1Char('\r') + p_Separator;
    }
    text += QLatin1Char(')');
    return text;
}

QString TArrayOfConst::OpisElementu(const TVarRec& V, const QString& p_Separator)
{
    QString text;
    switch (V.Kind()) {
    case vtChar:
        // A character is shown quoted with its code, for example "A" (65).
        text = QLatin1Char('"') + ElementText(V) + QStringLiteral("\" (") + IntToStr(V.VChar()) + QLatin1Char(')');
        break;
    case vtWideChar:
        text = QLatin1Char('"') + ElementText(V) + QStringLiteral("\" (") + IntToStr(V.VWideChar()) +
               QLatin1Char(')');
        break;
    case vtString:
    case vtPChar:
    case vtPWideChar:
    case vtAnsiString:
    case vtWideString:
    case vtUnicodeString:
        text = QLatin1Char('"') + ElementText(V) + QLatin1Char('"');
        break;
    // Null shows as nil. A nested array gets the current element separator, so in one-line mode it
    // stays on one line and otherwise its elements indent further. Another object shows its class
    // name, plus OpisTekstowy for a TObiektBazowy.
    case vtObject: {
        TObject* object = V.VObject();
        if (object == nullptr) {
            text = QStringLiteral("nil");
        } else if (TArrayOfConst* parametry = FunParametryObiektu ? FunParametryObiektu(object) : nullptr) {
            text = parametry->OpisTablicy(p_Separator);
        } else {
            text = object->ClassName();
            if (auto* obiekt = dynamic_cast<TObiektBazowy*>(object))
                text += QStringLiteral(" (") + obiekt->OpisTekstowy() + QLatin1Char(')');
        }
        break;
    }
    default:
        text = VarRecNaTekst(V);
        break;
    }
    // Every element ends with ": " and its kind's name with the first two characters dropped.
    return text + QStringLiteral(": ") + VarRecKindName(V.Kind()).mid(2);
}

// --- comparison and copying -------------------------------------------------

int16_t TArrayOfConst::PorownajElementy(const TVarRec& A, const TVarRec& B, TPorownywaczDanych* p_Porownywacz) const
{
    // Elements of different kinds order by their kind value; the same kind is ordered by value.
    if (A.Kind() != B.Kind())
        return A.Kind() > B.Kind() ? 1 : -1;
    switch (A.Kind()) {
    case vtInteger:
        return Order(A.VInteger(), B.VInteger());
    case vtInt64:
        return Order(A.VInt64(), B.VInt64());
    case vtBoolean:
        return Order(A.VBoolean(), B.VBoolean());
    case vtChar:
        return Order(A.VChar(), B.VChar());
    case vtExtended:
        return Order(A.VExtended(), B.VExtended());
    case vtCurrency:
        return Order(A.VCurrency(), B.VCurrency());
    case vtString:
        return int16_t(PorownajAnsiStr(A.VString(), B.VString()));
    case vtAnsiString:
        return int16_t(PorownajAnsiStr(A.VAnsiString(), B.VAnsiString()));
    case vtPChar:
        return int16_t(PorownajStr(Win1250NaString(A.VPChar()), Win1250NaString(B.VPChar())));
    // Equal classes give 0; otherwise the class names are compared.
    case vtClass:
        if (A.VClass() == B.VClass())
            return 0;
        return int16_t(PorownajAnsiStr(NazwaKlasyObiektu(A.VClass()), NazwaKlasyObiektu(B.VClass())));
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString:
        return int16_t(PorownajPWideChar(ElementText(A), ElementText(B)));
    case vtObject: {
        // The same object gives 0, and two TPole fields defer to their own Porownaj. Any other
        // pair is ordered by address.
        if (A.VObject() == B.VObject())
            return 0;
        auto* poleA = dynamic_cast<TPole*>(A.VObject());
        auto* poleB = dynamic_cast<TPole*>(B.VObject());
        if (poleA && poleB)
            return poleA->Porownaj(poleB, p_Porownywacz);
        return AddressOrder(Address(A.VObject()), Address(B.VObject()));
    }
    case vtPointer:
        return AddressOrder(A.VPointer(), B.VPointer());
    case vtInterface:
        return AddressOrder(Address(A.VInterface()), Address(B.VInterface()));
    case vtVariant: {
        // Without a comparer, variants compare with letter case ignored and the LocaleWin1250Alt
        // locale.
        const TRozmiarLiter rozm = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
        const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LocaleWin1250Alt;
        return int16_t(PorownajWarianty(A.VVariant(), B.VVariant(), rozm, locale));
    }
    }
    // Kinds not listed above compare as equal.
    return 0;
}

int16_t TArrayOfConst::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // Only another TArrayOfConst can be compared; any other field raises EInvalidCast.
    auto* other = dynamic_cast<TArrayOfConst*>(p_Pole);
    if (other == nullptr)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    if (other == this)
        return 0;
    // The longer list is always greater whatever its content, so [9] orders before [1, 1]. Equal
    // lengths are decided by the first differing element.
    if (FParametry.size() != other->FParametry.size())
        return FParametry.size() > other->FParametry.size() ? 1 : -1;
    for (size_t i = 0; i < FParametry.size(); ++i) {
        const int16_t result = PorownajElementy(FParametry[i], other->FParametry[i], p_Porownywacz);
        if (result != 0)
            return result;
    }
    return 0;
}

void TArrayOfConst::WykonajKopiowanie(TPole* Pole, TKopierDanych*)
{
    auto* source = dynamic_cast<TArrayOfConst*>(Pole);
    if (source == nullptr)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    // The self-copy check must come first: ZerujDane would otherwise empty the source before
    // DolaczParam reads it.
    if (source == this)
        return;
    ZerujDane();
    DolaczParam(source->FParametry);
}

// --- persistence ------------------------------------------------------------

// The binary and text forms are in objectmodel/forms/array_of_const_forms.cpp.

void TArrayOfConst::WykonajZapisXML(TZapisywaczXML*, const QByteArray&)
{
    // XML saving and reading are not done by this class; both raise with the class and method
    // name.
    PodniesWyjatekFmt(QStringLiteral("%s.WykonajZapisXML"), {ClassName()});
}

void TArrayOfConst::WykonajOdczytXML(TOdczytywaczXML*, const QByteArray&)
{
    PodniesWyjatekFmt(QStringLiteral("%s.WykonajOdczytXML"), {ClassName()});
}
