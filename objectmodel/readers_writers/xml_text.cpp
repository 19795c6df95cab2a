/*
 * Shared XML text helpers: encoding names, the Windows-1250 / ISO-8859-2 byte translation,
 * escaping in both directions, and the dialects' position attribute. Zamiennik alone decides what
 * each character becomes. Koduj applies it in two passes over a whole string. TablicaEscape caches
 * its answers for ASCII in four tables, one per mode, for the two append functions the writer
 * calls in loops. DekodujTekstXML does the reverse for named and numeric references. The
 * translation tables and escape tables are function statics, built on first use and never changed
 * afterwards.
 */
#include "objectmodel/readers_writers/xml_text.h"

#include "objectmodel/core/library_exceptions.h"
#include "platform/os/codepages.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by TTypKodowaniaXML. Position 0 repeats position 1, so a zero value and any value past
// the end yield the windows-1250 name.
const char* const NazwyKodowan[] = {"windows-1250", "windows-1250", "utf-8", "ISO-8859-2", "windows-1251",
                                    "ISO-8859-1"};

// --- ISO-8859-2 -----------------------------------------------------------------

struct TTabliceISO88592 {
    std::array<uint8_t, 256> NaISO;
    std::array<uint8_t, 256> NaWin1250;
};

// Built from the Polish letters in both code pages: the bytes that differ are the
// whole translation.
const TTabliceISO88592& TabliceISO88592()
{
    // Built once on first call. Every byte first maps to itself, and only bytes where the two code
    // pages differ are overwritten afterwards.
    static const TTabliceISO88592 tablice = [] {
        TTabliceISO88592 t{};
        for (int i = 0; i < 256; ++i)
            t.NaISO[size_t(i)] = t.NaWin1250[size_t(i)] = uint8_t(i);
        const QString litery = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        const QByteArray win = UnicodeToCodePage(litery, CP_WINDOWS1250, '?');
        const QByteArray iso = UnicodeToCodePage(litery, CP_ISO8859_2, '?');
        // The two encodings are compared letter by letter up to the shorter result; a letter that
        // encodes to the same byte in both pages leaves its entry as the identity.
        for (qsizetype i = 0; i < win.size() && i < iso.size(); ++i) {
            const uint8_t w = uint8_t(win[i]);
            const uint8_t s = uint8_t(iso[i]);
            if (w != s) {
                t.NaISO[w] = s;
                t.NaWin1250[s] = w;
            }
        }
        return t;
    }();
    return tablice;
}

// The output has exactly the input's length, translated byte for byte through p_Tablica.
QByteArray Tlumacz(const QByteArray& p_Tekst, const std::array<uint8_t, 256>& p_Tablica)
{
    QByteArray wynik = p_Tekst;
    for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
        const uint8_t b = uint8_t(p_Tekst[i]);
        if (p_Tablica[b] != b)
            wynik[i] = char(p_Tablica[b]);  // detaches only when something changes
    }
    return wynik;
}

// --- escaping -------------------------------------------------------------------

uint32_t Kod(char c) { return uint8_t(c); }
uint32_t Kod(QChar c) { return c.unicode(); }
void Dopisz(QByteArray& p_Wynik, const char* p_Z) { p_Wynik.append(p_Z); }
void Dopisz(QString& p_Wynik, const char* p_Z) { p_Wynik.append(QLatin1StringView(p_Z)); }

// What a character becomes: nullptr for itself, "" when dropped, else the entity
// (written to p_Ref for character references).
const char* Zamiennik(uint32_t c, bool p_Znormalizowany, bool p_UsunSterujace, char (&p_Ref)[8])
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    case '>': return p_Znormalizowany ? nullptr : "&gt;";
    case '\'': return p_Znormalizowany ? nullptr : "&apos;";
    default: break;
    }
    // Every character from 32 up is kept, which includes bytes from 0x80 in the 8-bit form and
    // every non-ASCII QChar.
    if (c >= 32)
        return nullptr;
    // TAB and LF are never dropped, so they always reach the character-reference branch below.
    if (p_UsunSterujace && c != 9 && c != 10)
        return "";
    // For example CR (13) gives "&#13;", or "&#xD;" when normalized. The longest result, "&#x1F;",
    // needs seven bytes with its terminator, so eight is enough.
    std::snprintf(p_Ref, sizeof p_Ref, p_Znormalizowany ? "&#x%X;" : "&#%u;", unsigned(c));
    return p_Ref;
}

template <class TTekst>
TTekst Koduj(const TTekst& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    // Measured first, and by what changes: a text whose escaped form happens to have
    // the same length still needs escaping.
    char ref[8];
    int64_t dlugosc = 0;
    bool zmiana = false;
    for (const auto c : p_Tekst) {
        const char* z = Zamiennik(Kod(c), p_Znormalizowany, p_UsunSterujace, ref);
        if (!z) {
            ++dlugosc;
        } else {
            zmiana = true;
            dlugosc += int64_t(std::strlen(z));
        }
    }
    // When nothing needs escaping, the caller's own string is returned without a copy.
    if (!zmiana)
        return p_Tekst;
    TTekst wynik;
    // The first pass gave the exact final length, so appending never reallocates: "a<b" measures
    // 1+4+1 = 6 and becomes "a&lt;b".
    wynik.reserve(qsizetype(dlugosc));
    for (const auto c : p_Tekst) {
        if (const char* z = Zamiennik(Kod(c), p_Znormalizowany, p_UsunSterujace, ref))
            Dopisz(wynik, z);
        else
            wynik.append(c);
    }
    return wynik;
}

// What each ASCII character becomes in each escaping mode: 0 for itself, 1 dropped,
// else the length of its entity in Entity.
struct TTablicaEscape {
    // A length of 1 can mark a dropped character because the shortest entity, "&lt;", is four
    // bytes long.
    uint8_t Dlugosc[128];
    char Encja[128][8];
};

const TTablicaEscape& TablicaEscape(bool p_Znormalizowany, bool p_UsunSterujace)
{
    static const auto zbuduj = [](bool znorm, bool usun) {
        TTablicaEscape t{};
        for (uint32_t c = 0; c < 128; ++c) {
            char ref[8];
            const char* z = Zamiennik(c, znorm, usun, ref);
            if (!z)
                continue;
            const size_t n = std::strlen(z);
            t.Dlugosc[c] = n == 0 ? 1 : uint8_t(n);
            std::memcpy(t.Encja[c], z, n);
        }
        return t;
    };
    // All four modes are built on the first call; the index adds 2 for normalized and 1 for
    // removing, so normalized without removal uses table 2.
    static const TTablicaEscape tablice[4] = {zbuduj(false, false), zbuduj(false, true), zbuduj(true, false),
                                              zbuduj(true, true)};
    return tablice[(p_Znormalizowany ? 2 : 0) + (p_UsunSterujace ? 1 : 0)];
}

// A dropped character has Dlugosc 1 and appends nothing here.
inline void DopiszEscape(const TTablicaEscape& t, uint8_t c, QByteArray& p_Wynik)
{
    if (t.Dlugosc[c] > 1)
        p_Wynik.append(t.Encja[c], t.Dlugosc[c]);
}

[[noreturn]] void BladStalej()
{
    PodniesWyjatek(QStringLiteral("Nieprawidłowa stała tekstowa"));
}

// Returns -1 for anything that is not a digit of the base; DekodujTekstXML raises on that value.
int WartoscCyfry(char16_t c, bool p_Hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (p_Hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (p_Hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie)
{
    const size_t i = size_t(p_Kodowanie);
    return QByteArray(i < std::size(NazwyKodowan) ? NazwyKodowan[i] : NazwyKodowan[0]);
}

TTypKodowaniaXML KodowanieXMLONazwie(const QByteArray& p_Nazwa)
{
    // Only positions tkxWin1250 to tkxISO88591 are searched, so the duplicate at position 0 is
    // never returned.
    for (int i = tkxWin1250; i <= tkxISO88591; ++i)
        if (p_Nazwa.compare(QByteArray(NazwyKodowan[i]), Qt::CaseInsensitive) == 0)
            return TTypKodowaniaXML(i);
    return tkxDomyslny;
}

QByteArray AtrybutPozycjiXML(TTypZapisuXML p_Dialekt)
{
    switch (p_Dialekt) {
    case tzxCelina: return QByteArrayLiteral("PozId");
    case tzxOSOZ: return QByteArrayLiteral("ItemId");
    default: return QByteArray();
    }
}

QByteArray Win1250NaISO88592(const QByteArray& p_Tekst)
{
    return Tlumacz(p_Tekst, TabliceISO88592().NaISO);
}

QByteArray ISO88592NaWin1250(const QByteArray& p_Tekst)
{
    return Tlumacz(p_Tekst, TabliceISO88592().NaWin1250);
}

QByteArray KodujTekstXML(const QByteArray& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    return Koduj(p_Tekst, p_Znormalizowany, p_UsunSterujace);
}

QString KodujTekstXMLWide(const QString& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace)
{
    return Koduj(p_Tekst, p_Znormalizowany, p_UsunSterujace);
}

void DopiszTekstXML(const char* p_Tekst, qsizetype p_Ile, bool p_Znormalizowany, bool p_UsunSterujace,
                    QByteArray& p_Wynik)
{
    const TTablicaEscape& t = TablicaEscape(p_Znormalizowany, p_UsunSterujace);
    qsizetype i = 0;
    // Each round copies a run of unchanged bytes (from 0x80 up, or with Dlugosc 0) in one append,
    // then escapes the byte that stopped the run. "a&b" becomes "a", "&amp;", "b". Setting i = j +
    // 1 also ends the loop when the run reached the end.
    while (i < p_Ile) {
        qsizetype j = i;
        while (j < p_Ile && (uint8_t(p_Tekst[j]) >= 128 || t.Dlugosc[uint8_t(p_Tekst[j])] == 0))
            ++j;
        p_Wynik.append(p_Tekst + i, j - i);
        if (j < p_Ile)
            DopiszEscape(t, uint8_t(p_Tekst[j]), p_Wynik);
        i = j + 1;
    }
}

void DopiszTekstXMLUtf8(QStringView p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace, QByteArray& p_Wynik)
{
    const TTablicaEscape& t = TablicaEscape(p_Znormalizowany, p_UsunSterujace);
    const qsizetype n = p_Tekst.size();
    const char16_t* s = p_Tekst.utf16();
    // At most three bytes per UTF-16 unit and at most six bytes of entity per ASCII one.
    const qsizetype start = p_Wynik.size();
    p_Wynik.resize(start + n * 6);
    char* d = p_Wynik.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // ASCII goes through the escape table; Dlugosc 1 (dropped) writes nothing.
        if (c < 0x80) {
            if (t.Dlugosc[c] == 0) {
                *d++ = char(c);
            } else if (t.Dlugosc[c] > 1) {
                std::memcpy(d, t.Encja[c], t.Dlugosc[c]);
                d += t.Dlugosc[c];
            }
        } else if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            // A valid pair consumes both units and gives four bytes, within the twelve reserved
            // for two units.
            const char32_t u = QChar::surrogateToUcs4(c, s[++i]);
            *d++ = char(0xF0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3F));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            *d++ = '?';
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    // Shrinks the buffer to the bytes actually written, dropping the unused reserve.
    p_Wynik.resize(d - p_Wynik.constData());
}

QString DekodujTekstXML(const QString& p_Tekst)
{
    // Without any '&' there is nothing to decode, and the input string itself is returned.
    qsizetype amp = p_Tekst.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return p_Tekst;
    static const struct {
        QLatin1StringView Nazwa;
        char16_t Znak;
    } nazwane[] = {{QLatin1StringView("&amp;"), '&'},
                   {QLatin1StringView("&apos;"), '\''},
                   {QLatin1StringView("&gt;"), '>'},
                   {QLatin1StringView("&lt;"), '<'},
                   {QLatin1StringView("&quot;"), '"'}};
    const qsizetype n = p_Tekst.size();
    const char16_t* t = reinterpret_cast<const char16_t*>(p_Tekst.constData());
    QString wynik;
    wynik.reserve(n);
    // Copies the prefix before the first '&' unchanged.
    wynik.append(p_Tekst.constData(), amp);
    qsizetype i = amp;
    while (i < n) {
        if (t[i] != '&') {
            const qsizetype nast = p_Tekst.indexOf(QLatin1Char('&'), i);
            const qsizetype koniec = nast < 0 ? n : nast;
            wynik.append(p_Tekst.constData() + i, koniec - i);
            i = koniec;
            continue;
        }
        if (i + 1 < n && t[i + 1] == '#') {
            qsizetype j = i + 2;
            // Only a lowercase 'x' marks hexadecimal; in "&#X41;" the 'X' is not a digit, so it
            // raises.
            const bool hex = j < n && t[j] == 'x';
            if (hex)
                ++j;
            const qsizetype cyfryOd = j;
            uint32_t kod = 0;
            for (; j < n && t[j] != ';'; ++j) {
                const int d = WartoscCyfry(t[j], hex);
                if (d < 0)
                    BladStalej();
                kod = kod * (hex ? 16 : 10) + uint32_t(d);
                // Checked after every digit, so kod never exceeds 0x10FFFF before the next
                // multiplication and cannot wrap around 32 bits.
                if (kod > 0x10FFFF)
                    BladStalej();  // also stops a digit run before it overflows
            }
            // Raises when there are no digits, as in "&#;", or when the text ends before a ';'.
            if (j == cyfryOd || j >= n)
                BladStalej();
            // Codes above U+FFFF need two UTF-16 units; "&#x10000;" appends a surrogate pair.
            if (kod > 0xFFFF) {
                const char32_t znak = kod;
                wynik.append(QString::fromUcs4(&znak, 1));
            } else {
                wynik.append(QChar(char16_t(kod)));
            }
            i = j + 1;
            continue;
        }
        bool znany = false;
        for (const auto& e : nazwane) {
            // Prefix comparison at i, so "&amp;x" matches "&amp;" and continues at 'x'.
            if (QStringView(p_Tekst).mid(i, e.Nazwa.size()) == e.Nazwa) {
                wynik.append(QChar(e.Znak));
                i += e.Nazwa.size();
                znany = true;
                break;
            }
        }
        if (znany)
            continue;
        // Another entity stays as written, up to and including its ';'.
        const qsizetype sr = p_Tekst.indexOf(QLatin1Char(';'), i);
        // When no ';' follows, the whole rest of the text, including any later entities, is copied
        // unchanged.
        const qsizetype koniec = sr < 0 ? n : sr + 1;
        wynik.append(p_Tekst.constData() + i, koniec - i);
        i = koniec;
    }
    return wynik;
}
