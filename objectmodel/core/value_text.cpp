/*
 * Converts between values and text. It formats numbers and Booleans by masks, turns elements of
 * constant arrays (TVarRec) into text or Variants, and copies and releases those elements along
 * with any object reference they hold. It also parses dates, floats and Booleans, trims text, and
 * provides class-name and inheritance tests and a bit-set setter. The Boolean word tables supply
 * both the full words and, by their first character, the one-letter forms. FunBlednaData and
 * FunInterfejsWJadrze are optional callbacks installed elsewhere. Parsing uses
 * KernelFormatSettings, while mask formatting uses the caller's settings or the global ones.
 */
#include "objectmodel/core/value_text.h"

#include "foundation/text_conversion.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/library_exceptions.h"
#include "platform/os/process_info.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/object.h"

// Index 0 is false and index 1 is true. BooleanLetter, BooleanNaTekstAnsi and TekstNaBoolean take
// the first character, so changing a word also changes its one-letter form.
std::array<QByteArray, 2> TekstBooleanAnsi = {QByteArrayLiteral("Nie"), QByteArrayLiteral("Tak")};
std::array<QString, 2> TekstBoolean = {QStringLiteral("Nie"), QStringLiteral("Tak")};
// The array position gives the month number (index + 1) in TekstNaDate, which compares it with the
// upper-cased three letters of the text.
const std::array<QString, 12> SkrotyMiesiecy = {
    QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
    QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
    QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC"),
};
// Both stay nil until installed. Without FunBlednaData an unreadable date raises EConvertError;
// without FunInterfejsWJadrze an interface element prints as "?".
TFunBlednaData FunBlednaData = nullptr;
TFunInterfejsWJadrze FunInterfejsWJadrze = nullptr;

namespace {

const TFormatSettings& SettingsOrDefault(const TFormatSettings* p_FS)
{
    return p_FS ? *p_FS : FormatSettings();
}

// "N" / "T": the first letters of the Boolean words.
QString BooleanLetter(bool value)
{
    return QString(QLatin1Char(TekstBooleanAnsi[value ? 1 : 0].at(0)));
}

// A counted parameter object: an object element holds one reference on it.
IInterface* CountedParameterObject(const TVarRec& V)
{
    // Only a non-nil object element is counted, and only when its class or an ancestor is named
    // TQVParamBazowy and the object also implements IInterface.
    if (V.Kind() != vtObject || V.VObject() == nullptr)
        return nullptr;
    TObject* object = V.VObject();
    if (!KlasaDziedziczyWgNazwy(object->ClassType(), QStringLiteral("TQVParamBazowy")))
        return nullptr;
    return dynamic_cast<IInterface*>(object);
}

} // namespace

// --- value as text by a mask ------------------------------------------------

QString WartWgMaskiBoolean(bool value, const QString& p_Maska, const TFormatSettings*)
{
    // An empty mask gives the one-letter form.
    if (p_Maska.isEmpty())
        return BooleanLetter(value);
    // With mask "Tak;Nie", true gives "Tak" and false gives "Nie". A mask without ';' gives the
    // mask for true and empty text for false.
    const qsizetype semicolon = p_Maska.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        return value ? p_Maska.left(semicolon) : p_Maska.mid(semicolon + 1);
    return value ? p_Maska : QString();
}

QString WartWgMaskiInteger(int32_t value, const QString& p_Maska, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty())
        return IntToStr(value);
    // A '?' mask picks an item by the value: "?a;b;c" with 1 gives "b".
    if (p_Maska.at(0) == QLatin1Char('?'))
        return PozycjaWgMaski(p_Maska, value);
    return FormatFloat(p_Maska, Extended(value), SettingsOrDefault(p_FS));
}

QString WartWgMaskiCardinal(uint32_t value, const QString& p_Maska, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty())
        return UIntToStr(value);
    return FormatFloat(p_Maska, Extended(value), SettingsOrDefault(p_FS));
}

QString WartWgMaskiInt64(int64_t value, const QString& p_Maska, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty())
        return IntToStr(value);
    return FormatFloat(p_Maska, Extended(value), SettingsOrDefault(p_FS));
}

QString WartWgMaskiDouble(double value, const QString& p_Maska, const TFormatSettings* p_FS)
{
    // An empty mask formats with the global settings even when p_FS is given.
    if (p_Maska.isEmpty())
        return FloatToStr(Extended(value), FormatSettings());
    return FormatFloat(p_Maska, Extended(value), SettingsOrDefault(p_FS));
}

QString PozycjaWgMaski(const QString& p_Maska, int32_t n)
{
    // A negative index gives empty text.
    if (n < 0)
        return QString();
    const QString items = p_Maska.startsWith(QLatin1Char('?')) ? p_Maska.mid(1) : p_Maska;
    qsizetype start = 0;
    // Skips n semicolons. For "?a;b;c", n = 2 starts at "c"; n = 3 finds too few semicolons and
    // gives empty text.
    for (int32_t i = 0; i < n; ++i) {
        const qsizetype semicolon = items.indexOf(QLatin1Char(';'), start);
        if (semicolon < 0)
            return QString();
        start = semicolon + 1;
    }
    const qsizetype end = items.indexOf(QLatin1Char(';'), start);
    // The last item has no closing ';' and runs to the end of the text.
    return end < 0 ? items.mid(start) : items.mid(start, end - start);
}

// --- elements of an array of constants --------------------------------------

QString VarRecNaTekst(const TVarRec& V)
{
    // Booleans come out as "True"/"False", not the Polish words. 8-bit texts and characters are
    // decoded as Win1250.
    switch (V.Kind()) {
    case vtInteger:
        return IntToStr(V.VInteger());
    case vtBoolean:
        return V.VBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case vtChar:
        return Win1250NaString(QByteArray(1, char(V.VChar())));
    case vtExtended:
        return FloatToStr(V.VExtended(), FormatSettings());
    case vtString:
        return Win1250NaString(V.VString());
    case vtPointer:
        return V.VPointer() == 0 ? QStringLiteral("nil") : IntToHex(int64_t(V.VPointer()), 8);
    case vtPChar:
        return Win1250NaString(V.VPChar());
    case vtObject: {
        TObject* object = V.VObject();
        if (object == nullptr)
            return QStringLiteral("nil");
        // A field object gives its own text value; any other object gives "(ClassName)".
        if (auto* pole = dynamic_cast<TPole*>(object))
            return pole->PobierzJakoString();
        return QLatin1Char('(') + object->ClassName() + QLatin1Char(')');
    }
    case vtClass:
        return V.VClass() == nullptr ? QStringLiteral("nil") : V.VClass()->ClassName();
    case vtWideChar:
        return QString(QChar(V.VWideChar()));
    case vtPWideChar:
        return V.VPWideChar();
    case vtAnsiString:
        return Win1250NaString(V.VAnsiString());
    case vtCurrency:
        return FloatToStr(V.VCurrency().ToExtended(), FormatSettings());
    case vtVariant:
        return VarToStr(V.VVariant());
    case vtInterface: {
        IInterface* intf = V.VInterface();
        TGUID iid;
        TObject* implementor = nullptr;
        QString text = QStringLiteral("?");
        // The text stays "?" unless the callback is installed and succeeds. The implementor's
        // class name is appended whenever the callback set an implementor.
        if (intf && FunInterfejsWJadrze && FunInterfejsWJadrze(intf, iid, implementor))
            text = iid.ToString();
        if (implementor)
            text += QStringLiteral(" (") + implementor->ClassName() + QLatin1Char(')');
        return text;
    }
    case vtWideString:
        return V.VWideString();
    case vtInt64:
        return IntToStr(V.VInt64());
    case vtUnicodeString:
        return V.VUnicodeString();
    }
    // Reached only by a kind the switch does not return for; it raises the wrong-parameter-type
    // error.
    PodniesBlednyTypParametru(V.Kind());
}

Variant VarRecNaWariant(const TVarRec& V)
{
    switch (V.Kind()) {
    case vtInteger:
        return Variant(V.VInteger());
    case vtBoolean:
        return Variant(V.VBoolean());
    case vtChar:
        return Variant(Win1250NaString(QByteArray(1, char(V.VChar()))));
    case vtExtended:
        return Variant(double(V.VExtended()));
    case vtString:
        return Variant(Win1250NaString(V.VString()));
    case vtPChar:
        return Variant(Win1250NaString(V.VPChar()));
    case vtWideChar:
        return Variant(QString(QChar(V.VWideChar())));
    case vtPWideChar:
        return Variant(V.VPWideChar());
    case vtAnsiString:
        return Variant(V.VAnsiString());
    case vtCurrency:
        return Variant(V.VCurrency());
    case vtVariant:
        return V.VVariant();
    case vtWideString:
        return Variant::FromOleStr(V.VWideString());
    case vtInt64:
        return Variant(static_cast<long long>(V.VInt64()));
    case vtUnicodeString:
        return Variant(V.VUnicodeString());
    // Pointer, object, class and interface elements have no Variant form and fall through to the
    // error below.
    case vtPointer:
    case vtObject:
    case vtClass:
    case vtInterface:
        break;
    }
    PodniesBlednyTypParametru(V.Kind());
}

TVarRec KopiujVarRec(const TVarRec& V)
{
    TVarRec copy(V);
    // Whether the element counts its object is decided here, while the object is
    // alive, and kept in the element; an element that holds a reference already passes
    // it on with the copy.
    if (!copy.ObjectReference())
        if (IInterface* counted = CountedParameterObject(copy))
            copy.HoldObjectReference(counted);
    return copy;
}

void ZwolnijVarRec(TVarRec& V)
{
    // Only a reference the element holds is given back; an object it merely refers
    // to is never looked at (it may be gone already).
    V.Clear();
}

void ZwolnijTabliceVarRec(TVarRecArray& V)
{
    // Each element gives back its held reference, then the array is emptied so no element can be
    // released twice.
    for (TVarRec& element : V)
        ZwolnijVarRec(element);
    V.clear();
}

// --- text readers and trimming ----------------------------------------------

TDateTime TekstNaDate(const QString& text)
{
    // Always the kernel settings, never a caller's.
    const TFormatSettings& fs = KernelFormatSettings();
    TDateTime value = 0;
    if (TryStrToDate(text, value, fs))
        return value;

    // Second try with every '-', '.' and '/' made the date separator. "05-03-2024" with separator
    // '.' becomes "05.03.2024".
    QString copy = text;
    for (QChar& c : copy)
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/'))
            c = fs.DateSeparator;
    if (TryStrToDate(copy, value, fs))
        return value;

    // DD-MON-YYYY, any of the separators above.
    if (copy.size() >= 9 && copy.at(2) == fs.DateSeparator && copy.at(6) == fs.DateSeparator) {
        // "05-MAR-24": day 5 and year 24, which becomes 2024; "MAR" matches index 2, giving month
        // 3.
        const int32_t day = StrToInt(copy.left(2));
        int32_t year = StrToInt(copy.mid(7, 4));
        if (day >= 1 && day <= 31 && year >= 0) {
            if (year < 100)
                year += 2000;
            const QString month = copy.mid(3, 3).toUpper();
            for (int m = 0; m < 12; ++m)
                if (SkrotyMiesiecy[m] == month)
                    return EncodeDate(uint16_t(year), uint16_t(m + 1), uint16_t(day));
        }
    }

    if (FunBlednaData)
        return FunBlednaData(text);
    throw EConvertError(Format(QStringLiteral("'%s' nie jest poprawną datą"), {text}));
}

bool TekstNaDouble(const QString& text, double& value)
{
    const TFormatSettings& fs = KernelFormatSettings();
    if (TryStrToFloat(text, value, fs))
        return true;
    const QChar s = fs.DecimalSeparator;
    // o is the other decimal mark, ',' when the separator is '.' and '.' otherwise.
    const QChar o = s == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // A retry only makes sense when the text has the other mark or a space.
    if (!text.contains(o) && !text.contains(QLatin1Char(' ')))
        return false;
    QString copy = text;
    const qsizetype first = copy.indexOf(o);
    // Only the first other mark is replaced, and all spaces are removed. With separator '.', "1
    // 234,5" becomes "1234.5", while "1,234,5" becomes "1.234,5" and still fails.
    if (first >= 0)
        copy[first] = s;
    copy.remove(QLatin1Char(' '));
    return TryStrToFloat(copy, value, fs);
}

double TekstNaDoubleWymagany(const QString& text)
{
    double value = 0;
    if (!TekstNaDouble(text, value))
        throw EConvertError(Format(QStringLiteral("'%s' nie jest poprawną liczbą zmiennoprzecinkową"), {text}));
    return value;
}

bool TekstNaBoolean(const QString& text)
{
    // One character: the first letter of the true or false word, or '1'/'0'.
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c == QLatin1Char(TekstBooleanAnsi[1].at(0)) || c == QLatin1Char('1'))
            return true;
        if (c == QLatin1Char(TekstBooleanAnsi[0].at(0)) || c == QLatin1Char('0'))
            return false;
    }
    static const char* const trueWords[] = {"true", "yes", "tak"};
    static const char* const falseWords[] = {"false", "no", "nie"};
    for (const char* word : trueWords)
        if (PorownajText(text, QLatin1String(word)) == 0)
            return true;
    for (const char* word : falseWords)
        if (PorownajText(text, QLatin1String(word)) == 0)
            return false;
    // Any other text is true when StrToInt reads a non-zero number.
    return StrToInt(text) != 0;
}

QByteArray BooleanNaTekstAnsi(bool value)
{
    return TekstBooleanAnsi[value ? 1 : 0].left(1);
}

QString PrzytnijTekst(const QString& text, int32_t max)
{
    QString result;
    TrimBlanksMax(text, max, result);
    return result;
}

QString PrzytnijTekstWide(const QString& text, int32_t max)
{
    return PrzytnijTekst(text, max);
}

int32_t DlugoscTekstuLiczby(int32_t n)
{
    // Widened to 64 bits so negating INT32_MIN does not overflow. Example: -123 gives 1 + 1 for
    // the sign + 2 more digits = 4.
    int64_t v = n;
    int32_t length = 1;
    if (v < 0) {
        ++length;
        v = -v;
    }
    while (v >= 10) {
        v /= 10;
        ++length;
    }
    return length;
}

// --- wrappers and small services --------------------------------------------

QByteArray NazwaKlasyObiektu(const TObject* object)
{
    return object ? NazwaKlasyObiektu(object->ClassType()) : QByteArray();
}

QByteArray NazwaKlasyObiektu(TClass cls)
{
    return cls ? QByteArray(cls->ClassNameChars()) : QByteArray();
}

QString Win1250NaString(const QByteArray& bytes)
{
    return PolskiAnsiToUnicode(bytes);
}

QByteArray StringNaWin1250(const QString& text)
{
    return PolskiAnsi(text);
}

QString WideStringNaString(const QString& text)
{
    return text;
}

void UstawBitMaWartosci(std::vector<uint8_t>& bits, int16_t n, bool value)
{
    if (n < 0)
        return;
    // Bit n lives in byte n/8 at bit n%8; n = 10 gives byte 1 and mask 0x04.
    const size_t index = size_t(n) >> 3;
    const uint8_t mask = uint8_t(1u << (n & 7));
    if (index >= bits.size()) {
        // Clearing a bit past the end changes nothing, since missing bytes count as zero. Setting
        // one grows the array with zero bytes.
        if (!value)
            return;
        bits.resize(index + 1, 0);
    }
    if (value)
        bits[index] |= mask;
    else
        bits[index] &= uint8_t(~mask);
}

bool KlasaDziedziczy(TClass cls, TClass base)
{
    // In a library module, classes are matched by name along the parent chain instead of by
    // identity.
    if (ModuleIsLibrary)
        return base != nullptr && KlasaDziedziczyWgNazwy(cls, base->ClassName());
    return cls != nullptr && cls->InheritsFrom(base);
}

bool KlasaDziedziczyWgNazwy(TClass cls, const QString& name)
{
    // Walks cls and its ancestors, comparing exact names; a nil cls gives false.
    for (TClass c = cls; c != nullptr; c = c->ClassParent())
        if (c->ClassName() == name)
            return true;
    return false;
}
