#pragma once
// Values and text: value-by-mask formatting, elements of an array of constants as text
// or as a Variant (and their owned copies), tolerant readers of dates, numbers and
// Boolean words, trimming, the Windows-1250 wrappers, the has-value bit setter and the
// class tests that the object model shares.
#include "platform/rtl/datetime.h"
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TFormatSettings;
class IInterface;
struct TGUID;

// "Nie" / "Tak" indexed by Boolean, 8-bit and UTF-16; filled at start-up.
extern std::array<QByteArray, 2> TekstBooleanAnsi;
extern std::array<QString, 2> TekstBoolean;
// "JAN" ... "DEC", January first.
extern const std::array<QString, 12> SkrotyMiesiecy;
// Called by TekstNaDate for a text it cannot read, when installed.
using TFunBlednaData = TDateTime (*)(const QString& text);
extern TFunBlednaData FunBlednaData;

// --- value as text by a mask ------------------------------------------------
// A null p_FS stands for the process's default format settings.

// No mask: "N" / "T". "a;b": a for True, b for False. A mask without ';': the mask for
// True, empty text for False.
QString WartWgMaskiBoolean(bool value, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
// No mask: decimal. "?a;b;c": item `value` of the list. Otherwise a float pattern.
QString WartWgMaskiInteger(int32_t value, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString WartWgMaskiCardinal(uint32_t value, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString WartWgMaskiInt64(int64_t value, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
// No mask: the shortest float text with the default settings (p_FS not used).
QString WartWgMaskiDouble(double value, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
// Item n (0-based) of the ';'-separated list after the '?' of "?a;b;c"; empty text for
// a negative n or one beyond the last item.
QString PozycjaWgMaski(const QString& p_Maska, int32_t n);

// --- elements of an array of constants --------------------------------------

// The element as text (the process's default format settings). Raises QVException
// "błędny typ parametru: %d" for a kind it does not know.
QString VarRecNaTekst(const TVarRec& V);
// The element as a Variant; pointers, objects, classes and interfaces raise
// "błędny typ parametru: %d".
Variant VarRecNaWariant(const TVarRec& V);
// An owned copy of an element: the element's own values and texts, a counted interface
// reference, and one reference on a counted parameter object, which the copy holds
// itself (TVarRec::HoldObjectReference) so that its release needs no look at the object.
TVarRec KopiujVarRec(const TVarRec& V);
// Releases what an owned copy holds (a counted parameter object loses its reference;
// any other object is not touched) and leaves the element vtInteger 0.
void ZwolnijVarRec(TVarRec& V);
// Releases every element, then empties the array.
void ZwolnijTabliceVarRec(TVarRecArray& V);

// The class kernel's knowledge of an interface, for the text of an interface element:
// the GUID it knows the interface under (False: unknown, shown as "?") and the
// implementing object when it knows it (else nil). Installed by the class kernel;
// while none is installed, every interface is unknown.
using TFunInterfejsWJadrze = bool (*)(IInterface* intf, TGUID& iid, TObject*& implementor);
extern TFunInterfejsWJadrze FunInterfejsWJadrze;

// --- text readers and trimming ----------------------------------------------
// The readers use the class kernel's format settings.

// Date by the settings, then with '-', '.', '/' made the date separator, then
// DD-MON-YYYY; otherwise FunBlednaData or EConvertError "'%s' nie jest poprawną datą".
TDateTime TekstNaDate(const QString& text);
// Float by the settings; else the other decimal separator taken for the settings' one
// and blanks removed. False when the text is no number.
bool TekstNaDouble(const QString& text, double& value);
// TekstNaDouble, raising EConvertError "'%s' nie jest poprawną liczbą
// zmiennoprzecinkową" when it answers False.
double TekstNaDoubleWymagany(const QString& text);
// "T"/"1" True, "N"/"0" False; true/yes/tak and false/no/nie in any ASCII case; else
// the text as an integer (EConvertError for other text), not 0 being True.
bool TekstNaBoolean(const QString& text);
// "N" or "T".
QByteArray BooleanNaTekstAnsi(bool value);
// Drops characters below 33 at the start, keeps at most `max` characters of the rest
// (0: no limit), then drops such characters at the end. An unchanged text is returned
// as the same (shared) string.
QString PrzytnijTekst(const QString& text, int32_t max);
QString PrzytnijTekstWide(const QString& text, int32_t max);
// Characters of the decimal text of n, the '-' included (1 to 11).
int32_t DlugoscTekstuLiczby(int32_t n);

// --- wrappers and small services --------------------------------------------

QByteArray NazwaKlasyObiektu(const TObject* object);
QByteArray NazwaKlasyObiektu(TClass cls);
QString Win1250NaString(const QByteArray& bytes);
QByteArray StringNaWin1250(const QString& text);
QString WideStringNaString(const QString& text);

// The has-value bits: field n is bit (n and 7) of byte (n shr 3). A negative n does
// nothing; setting a bit beyond the array first enlarges it with zero bytes.
void UstawBitMaWartosci(std::vector<uint8_t>& bits, int16_t n, bool value);

// Inheritance test; in a dynamic library by class name, so that classes of two modules
// with the same names count as the same.
bool KlasaDziedziczy(TClass cls, TClass base);
// True when the class or one of its ancestors has exactly that name; False for nil.
bool KlasaDziedziczyWgNazwy(TClass cls, const QString& name);
