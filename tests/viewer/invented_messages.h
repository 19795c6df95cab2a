/*
 * Builds made-up ECS messages as UTF-8 XML text by joining strings: InventedMessage writes the
 * root with its namespace, then the summary element, parties, transport and place elements, one
 * Towar element per item through Item, and the closing tags. A Dice seeded from the message number
 * and the item count decides every optional part. Because std::mt19937 gives a fixed sequence for
 * a seed, the same arguments always give the same bytes. Item and InventedMessage draw from one
 * Dice in turn, so adding, removing or reordering any draw changes every pick after it. Attr
 * inserts values without escaping, so table texts must not hold quotes, ampersands or less-than
 * signs.
 */
#pragma once
// ECS messages of any size made up for the print tests: invented companies, people,
// offices and numbers, with a summary whose optional parts come and go from one
// message to the next and goods items of differing length (documents, packages,
// fees, parties, discrepancies found at the office of exit). The same number always
// gives the same message.
//
// Every goods item carries two marks of its own, its lot at the end of its
// description (the item's first line) and its container (the item's last line), so
// that a printed page can tell where an item begins and ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace ecstest {

// The lot that ends the description of item `item` of invented message `message`.
inline QString InventedLot(int message, int item)
{
    // The widths are minimums: message 7, item 42 gives "L07042", and message 123 keeps all three
    // digits.
    return QStringLiteral("L%1%2").arg(message, 2, 10, QChar(u'0')).arg(item, 3, 10, QChar(u'0'));
}

// The MRN of invented message `message` with `items` goods items.
inline QString InventedMrn(int message, int items)
{
    // The suffix is message*1000+items padded to seven digits, so message 7 with 999 items gives
    // "...E0007999". Messages stay apart only while items stays below 1000.
    return QStringLiteral("24PL591010E%1").arg(message * 1000 + items, 7, 10, QChar(u'0'));
}

// The container on the last line of that item.
inline QString InventedContainer(int message, int item)
{
    // The number is built the same way as the MRN suffix: message 7, item 42 gives "TCNU0007042".
    // For the last item it carries the same digits as the MRN.
    return QStringLiteral("TCNU%1").arg(message * 1000 + item, 7, 10, QChar(u'0'));
}

namespace invented {

// Country is compared with "PL" in Party to decide whether an EORI is written.
struct Company {
    const char* Name;
    const char* Street;
    const char* Postcode;
    const char* Town;
    const char* Country;
    const char* Tin;
};

// The message's consignor is entry message % 6, and items that carry their own parties draw from
// here as well.
inline const Company kCompanies[] = {
    {"Zakłady Mięsne Olszynka Sp. z o.o.", "ul. Rzeźnicza 12", "11-040", "Dobre Miasto", "PL", "PL7390011223"},
    {"Przetwórnia Owoców Sadowiec S.A.", "ul. Jabłoniowa 4", "05-600", "Grójec", "PL", "PL7970022334"},
    {"Meblarnia Dębowy Kąt Sp. j.", "ul. Tartaczna 31", "64-300", "Nowy Tomyśl", "PL", "PL7880033445"},
    {"Huta Szkła Kryształ Sp. z o.o.", "ul. Szklarska 9", "58-500", "Jelenia Góra", "PL", "PL6110044556"},
    {"Odlewnia Żeliwa Kuźnica Sp. k.", "ul. Hutnicza 77", "42-200", "Częstochowa", "PL", "PL5730055667"},
    {"Wytwórnia Opakowań Kartonex S.A.", "ul. Papiernicza 2a", "95-100", "Zgierz", "PL", "PL7320066778"},
};

// The consignee's Country also becomes the message's destination country.
inline const Company kConsignees[] = {
    {"Nordlys Handel AS", "Strandgata 44", "9008", "Tromsø", "NO", "NO914455667MVA"},
    {"Alpenhof Lebensmittel GmbH", "Hauptstrasse 120", "8400", "Winterthur", "CH", "CHE112233445"},
    {"TOW Karpatskyi Dvir", "wul. Sahaidachnoho 18", "79008", "Lwów", "UA", "UA31122334"},
    {"Oakridge Trading Ltd", "42 Harbour Road", "BT3 9DT", "Belfast", "GB", "GB556677889"},
};

// The declaring representative is entry message % 2.
inline const Company kAgents[] = {
    {"Agencja Celna Przystań Sp. z o.o.", "ul. Portowa 15/3", "81-341", "Gdynia", "PL", "PL5860077889"},
    {"Biuro Celne Graniczne Janina Wróbel", "ul. Kolejowa 8", "22-100", "Chełm", "PL", "PL5630088990"},
};

struct Goods {
    const char* Description;
    const char* Cn;
};

// Descriptions range from one word to several lines, so printed items differ in height. Each Cn
// has eight digits, and Item keeps its first six for a changed code.
inline const Goods kGoods[] = {
    {"Kiełbasa podsuszana wieprzowa, pakowana próżniowo po 400 g", "16010099"},
    {"Koncentrat soku jabłkowego, Brix 70, w beczkach stalowych 220 l z wkładem aseptycznym", "20097999"},
    {"Krzesła drewniane z siedziskiem tapicerowanym, bukowe", "94016100"},
    {"Szklanki kryształowe szlifowane ręcznie, komplety po 6 sztuk w pudełkach prezentowych", "70132210"},
    {"Odlewy z żeliwa szarego: obudowy przekładni, surowe, nieobrobione mechanicznie", "73251000"},
    {"Pudła z tektury falistej pięciowarstwowej, składane, nadruk jednokolorowy", "48191000"},
    {"Stoły", "94033011"},
    {"Dżem truskawkowy niskosłodzony w słoikach 280 g, etykiety w języku norweskim i angielskim, "
     "termin przydatności 18 miesięcy od daty produkcji", "20079910"},
    {"Pokrywy studzienek kanalizacyjnych klasy D400 z wkładką betonową", "73259910"},
    {"Palety drewniane EUR, nowe", "44152020"},
};

// Item draws origin only from the first four entries. The route indexes with % 10, so this table
// must keep exactly ten entries.
inline const char* const kCountries[] = {"PL", "DE", "CZ", "SK", "AT", "DK", "SE", "NO", "UA", "LT"};
// Item draws with Below(8), Below(6) and Below(4) on these tables, and the exit comments index
// kFindings directly, so each size must match those bounds.
inline const char* const kDocuments[] = {"N380", "N325", "N935", "C644", "N271", "Y923", "N954", "3001"};
inline const char* const kPackages[] = {"PX", "CT", "BG", "CI", "BX", "NE"};
inline const char* const kFindings[] = {
    "Stwierdzono uszkodzenie dwóch opakowań zbiorczych",
    "Towar zgodny z opisem, różnica masy w granicach tolerancji",
    "Pobrano próbki do badań laboratoryjnych",
    "Brak oznaczeń na części opakowań",
};

// Pseudo-random picks from a fixed seed.
class Dice {
public:
    // Every instance built from the same seed yields the same picks.
    explicit Dice(uint32_t seed) : FEngine(seed) {}
    // Returns 0 to n-1. n must be positive, because zero would divide by zero.
    int Below(int n) { return int(FEngine() % uint32_t(n)); }
    // True for `percent` of the 100 possible draws, so Chance(30) holds when the draw is 0 to 29.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::mt19937 FEngine;
};

// Gives a leading space, then name="value", ready to append inside a start tag.
inline QString Attr(const char* name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
}

// Splits hundredths into units and a two-digit fraction: 12345 gives "123.45" and 7 gives "0.07".
inline QString Amount(int64_t hundredths)
{
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
}

// Writes a self-closing party element with the company's address attributes.
inline QString Party(const char* element, const Company& c, bool withRegon)
{
    QString xml = QStringLiteral("<%1").arg(QLatin1String(element)) + Attr("TIN", QString::fromUtf8(c.Tin)) +
                  Attr("Nazwa", QString::fromUtf8(c.Name)) + Attr("UlicaNumer", QString::fromUtf8(c.Street)) +
                  Attr("KodPocztowy", QString::fromUtf8(c.Postcode)) + Attr("Miejscowosc", QString::fromUtf8(c.Town)) +
                  Attr("Kraj", QString::fromUtf8(c.Country));
    // Regon is "3", then the last eight characters of the TIN, then "00017": PL7390011223 gives
    // "39001122300017".
    if (withRegon)
        xml += Attr("Regon", QStringLiteral("3%1").arg(QString::fromUtf8(c.Tin).right(8) + QStringLiteral("00017")));
    // Only Polish parties get an EORI, which is the TIN followed by "00000".
    if (QString::fromUtf8(c.Country) == u"PL")
        xml += Attr("EORI", QString::fromUtf8(c.Tin) + QStringLiteral("00000"));
    return xml + QStringLiteral("/>\n");
}

// Builds one Towar element for item `nr`. The lot goes into OpisTowaru and the container into
// Kontener, and draws come from the shared Dice in a fixed order.
inline QString Item(Dice& dice, bool exit, int message, int nr)
{
    const Goods& goods = kGoods[dice.Below(int(std::size(kGoods)))];
    // The lot is appended last, so it always ends the description text.
    const QString description = QString::fromUtf8(goods.Description) + QStringLiteral(", partia ") + InventedLot(message, nr);
    // A mass of 1000 gives gross "1000.40" (mass*100+40), net "950.00" (mass*95) and value
    // "13750.00" (mass*1375).
    const int64_t mass = 1000 + dice.Below(900000);
    QString xml = QStringLiteral("<Towar") + Attr("Nr", QString::number(nr));
    if (dice.Chance(60))
        xml += Attr("CRN", QStringLiteral("PL7390011223-FV-%1-%2").arg(message).arg(nr));
    // Found at the office of exit: a changed description, code or mass, or an item
    // nobody declared.
    const bool newItem = exit && nr > 1 && dice.Chance(5);
    // A discrepancy and a new item never occur together.
    const bool discrepancy = exit && !newItem && dice.Chance(20);
    // A new item has no declared description, code, mass or procedure, only the values found at
    // the office, marked with Gr.
    if (!newItem)
        xml += Attr("OpisTowaru", description);
    if (discrepancy && dice.Chance(50))
        xml += Attr("OpisTowaruGr", description + QStringLiteral(" oraz próbki handlowe"));
    if (newItem)
        xml += Attr("OpisTowaruGr", description);
    if (!newItem)
        xml += Attr("KodTowarowy", QString::fromLatin1(goods.Cn)) + Attr("KodTaric", QStringLiteral("00"));
    // The found code keeps six digits and adds "9900": 16010099 gives "1601009900", and half the
    // time "Y920" follows.
    if (newItem || (discrepancy && dice.Chance(50)))
        xml += Attr("KodTowarowyGr", QString::fromLatin1(goods.Cn).left(6) + QStringLiteral("9900") +
                                         (dice.Chance(50) ? QStringLiteral("Y920") : QString()));
    xml += Attr("KrajPochodzenia", QString::fromLatin1(kCountries[dice.Below(4)]));
    if (!newItem)
        xml += Attr("MasaBrutto", Amount(mass * 100 + 40));
    // A mass of 1000 gives "1010.07" (mass*101+7), so the found mass always differs from the
    // declared one.
    if (newItem || (discrepancy && dice.Chance(60)))
        xml += Attr("MasaBruttoGr", Amount(mass * 101 + 7));
    if (!newItem) {
        xml += Attr("ProceduraWnioskowana", QStringLiteral("10")) + Attr("ProceduraPoprzednia", QStringLiteral("00"));
        xml += Attr("MasaNetto", Amount(mass * 95));
    }
    if (dice.Chance(30))
        xml += Attr("SumaOplat", QStringLiteral("120.00"));
    // StanGr is "N" for a new item and "R" for a changed one.
    if (newItem)
        xml += Attr("StanGr", QStringLiteral("N"));
    else if (discrepancy)
        xml += Attr("StanGr", QStringLiteral("R"));
    // The start tag ends here, and child elements follow.
    xml += QStringLiteral(">\n");

    // In 12% of items the item carries its own consignor and consignee.
    if (dice.Chance(12)) {
        xml += Party("Nadawca", kCompanies[dice.Below(int(std::size(kCompanies)))], true);
        xml += Party("Odbiorca", kConsignees[dice.Below(int(std::size(kConsignees)))], false);
    }
    if (dice.Chance(50))
        xml += QStringLiteral("<IloscTowaru Jm=\"KGM\" Ilosc=\"%1\"/>\n").arg(Amount(mass * 95));
    // Writes one to three packages, with marks such as "OL/7/42-1" for message 7, item 42, package
    // 1.
    const int packages = 1 + dice.Below(3);
    for (int p = 1; p <= packages; ++p)
        xml += QStringLiteral("<Opakowanie") + Attr("Rodzaj", QString::fromLatin1(kPackages[dice.Below(6)])) +
               Attr("Znaki", QStringLiteral("OL/%1/%2-%3").arg(message).arg(nr).arg(p)) +
               Attr("LiczbaOpakowan", QString::number(1 + dice.Below(60))) +
               (exit && dice.Chance(8) ? Attr("StanGr", QStringLiteral("N")) : QString()) + QStringLiteral("/>\n");
    // Every item gets a container, new items included.
    xml += QStringLiteral("<Kontener") + Attr("Nr", InventedContainer(message, nr)) + QStringLiteral("/>\n");
    if (!newItem && dice.Chance(25))
        xml += QStringLiteral("<KodDodatkowyUE Kod=\"Y920\"/>\n");
    if (!newItem && dice.Chance(15))
        xml += QStringLiteral("<KodDodatkowyPL Kod=\"U001\"/>\n");
    // A new item gets no extra codes, documents, value or fee.
    if (!newItem) {
        if (dice.Chance(30))
            xml += QStringLiteral("<DokumentPoprzedni Kod=\"X-337\" Nr=\"ZW/2024/%1\"/>\n").arg(400 + nr);
        // Writes zero to five required documents.
        const int required = dice.Below(6);
        for (int d = 1; d <= required; ++d) {
            xml += QStringLiteral("<DokumentWymagany") + Attr("Kod", QString::fromLatin1(kDocuments[dice.Below(8)])) +
                   Attr("Nr", QStringLiteral("DOK/%1/%2/%3").arg(message).arg(nr).arg(d));
            if (exit && dice.Chance(10))
                xml += Attr("StanGr", dice.Chance(50) ? QStringLiteral("B") : QStringLiteral("N")) +
                       Attr("GrK", QStringLiteral("Dokument sprawdzony w urzędzie wyprowadzenia"));
            xml += QStringLiteral("/>\n");
        }
        if (dice.Chance(20))
            xml += QStringLiteral("<InformacjaDodatkowa Kod=\"30600\" Tekst=\"Towar pochodzenia preferencyjnego\"/>\n");
        xml += QStringLiteral("<WartoscTowaru Waluta=\"PLN\" WartoscStatystyczna=\"%1\"/>\n").arg(Amount(mass * 1375));
        if (dice.Chance(30))
            xml += QStringLiteral("<Oplata Typ=\"B00\" Podstawa=\"2400.00\" Stawka=\"5.00\" Kwota=\"120.00\" MP=\"A\"/>\n");
    }
    // The finding appears only on items found changed or new at exit.
    if (exit && (discrepancy || newItem))
        xml += QStringLiteral("<GrK") + Attr("Tekst", QString::fromUtf8(kFindings[dice.Below(4)])) + QStringLiteral("/>\n");
    return xml + QStringLiteral("</Towar>\n");
}

} // namespace invented

// Invented message `message` (any small number) of `type` "IE529" or "IE599" with
// `items` goods items (1 to 999), as the bytes of its XML file.
inline QByteArray InventedMessage(const QString& type, int message, int items)
{
    using namespace invented;
    // Unsigned arithmetic wraps instead of overflowing. While items stays below 7919, each
    // (message, items) pair gets its own seed.
    Dice dice(uint32_t(message) * 7919u + uint32_t(items));
    // Only the exact text "IE599" builds an exit confirmation, and any other type builds a
    // release.
    const bool exit = type == u"IE599";
    const QString mrn = InventedMrn(message, items);
    // These parties come from the message number alone and consume no draw.
    const Company& consignor = kCompanies[message % int(std::size(kCompanies))];
    const Company& consignee = kConsignees[message % int(std::size(kConsignees))];
    const Company& agent = kAgents[message % int(std::size(kAgents))];

    QString body = exit ? QStringLiteral("<PotwierdzenieWywozu") : QStringLiteral("<Zwolnienie");
    body += Attr("NrWlasny", QStringLiteral("WYW/2024/%1").arg(message)) + Attr("MRN", mrn) +
            Attr("UCWywozu", QStringLiteral("PL591010")) + Attr("UCWyprowadzenia", QStringLiteral("PL592020"));
    // As in Item, an exit-only condition draws only on exit messages.
    if (exit && dice.Chance(40))
        body += Attr("UCWyprowadzeniaZmienionyNa", QStringLiteral("PL592030"));
    body += Attr("P1a", QStringLiteral("EX")) + Attr("P1b", QStringLiteral("A")) + Attr("LiczbaPozycji", QString::number(items));
    if (exit && dice.Chance(30))
        body += Attr("LiczbaPozycjiGr", QString::number(items)) +
                Attr("LiczbaPozycjiGrK", QStringLiteral("Liczba pozycji potwierdzona po kontroli"));
    // The found package count is items*12+5, two more than declared, which matches the comment
    // text.
    body += Attr("LiczbaOpakowan", QString::number(items * 12 + 3));
    if (exit && dice.Chance(40))
        body += Attr("LiczbaOpakowanGr", QString::number(items * 12 + 5)) +
                Attr("LiczbaOpakowanGrK", QStringLiteral("Stwierdzono 2 opakowania więcej niż w zgłoszeniu"));
    if (dice.Chance(50))
        body += Attr("CRN", QStringLiteral("PL7390011223-FV-2024-%1").arg(message));
    body += Attr("KrajWysylki", QStringLiteral("PL")) + Attr("KrajPrzeznaczenia", QString::fromUtf8(consignee.Country)) +
            Attr("Kontenery", QStringLiteral("1")) + Attr("MasaBrutto", Amount(int64_t(items) * 123456 + 50));
    if (dice.Chance(40))
        body += Attr("SumaOplat", QStringLiteral("480.00"));
    if (dice.Chance(50))
        body += Attr("SpecyficzneOkolicznosci", QStringLiteral("A"));
    body += Attr("Skladowanie", dice.Chance(30) ? QStringLiteral("1") : QStringLiteral("0")) +
            Attr("DataPrzyjecia", QStringLiteral("2024-05-%1T08:%2:00+02:00").arg(10 + message % 18).arg(10 + message, 2, 10, QChar(u'0'))) +
            Attr("DataZwolnienia", QStringLiteral("2024-05-%1T11:05:00+02:00").arg(10 + message % 18));
    if (exit)
        body += Attr("DataWyprowadzenia", QStringLiteral("2024-05-%1").arg(12 + message % 18));
    body += QStringLiteral(">\n");

    // In 85% of messages both consignor and consignee are written.
    if (dice.Chance(85)) {
        body += Party("Nadawca", consignor, true);
        body += Party("Odbiorca", consignee, false);
    }
    body += QStringLiteral("<ZglaszajacyPrzedstawiciel") + Attr("TIN", QString::fromUtf8(agent.Tin)) +
            Attr("Nazwa", QString::fromUtf8(agent.Name)) + Attr("UlicaNumer", QString::fromUtf8(agent.Street)) +
            Attr("KodPocztowy", QString::fromUtf8(agent.Postcode)) + Attr("Miejscowosc", QString::fromUtf8(agent.Town)) +
            Attr("Kraj", QStringLiteral("PL")) + Attr("Przedstawicielstwo", QStringLiteral("2")) +
            (dice.Chance(60) ? Attr("NrWpisu", QStringLiteral("AC/%1/2012").arg(1000 + message)) + Attr("DataWpisu", QStringLiteral("2012-02-14"))
                             : QString()) +
            Attr("EORI", QString::fromUtf8(agent.Tin) + QStringLiteral("00000")) + QStringLiteral("/>\n");
    if (dice.Chance(70)) {
        body += QStringLiteral("<TransportWewnetrzny Rodzaj=\"30\" Znaki=\"WE %1K%2\"").arg(100 + message).arg(items % 10);
        if (exit && dice.Chance(30))
            body += QStringLiteral(" ZnakiGr=\"WE %1K%2\" ZnakiGrK=\"Zmiana pojazdu\"").arg(200 + message).arg(items % 10);
        body += QStringLiteral("/>\n");
    }
    body += QStringLiteral("<TransportNaGranicy Rodzaj=\"30\" Znaki=\"WE %1K%2\" Kraj=\"PL\"/>\n").arg(100 + message).arg(items % 10);
    body += QStringLiteral("<Lokalizacja UC=\"PL591010\" Miejsce=\"PL591010MS0012\"") +
            (dice.Chance(50) ? Attr("Opis", QStringLiteral("Plac magazynowy nadawcy, brama nr 2")) : QString()) + QStringLiteral("/>\n");
    if (dice.Chance(40))
        body += QStringLiteral("<MiejsceSkladowania Miejsce=\"PL592020MS0004\" Opis=\"Terminal kontenerowy, nabrzeże 3\"/>\n");
    // Writes zero to five route countries, taken in a row from entry message % 10.
    const int route = dice.Below(6);
    for (int r = 0; r < route; ++r)
        body += QStringLiteral("<Trasa Kraj=\"%1\"/>\n").arg(QString::fromLatin1(kCountries[(message + r) % 10]));
    if (dice.Chance(70))
        body += QStringLiteral("<WarunkiDostawy Kod=\"FCA\" Miejsce=\"Gdynia\" MiejsceKod=\"1\"/>\n");
    if (dice.Chance(70))
        body += QStringLiteral("<Transakcja Waluta=\"EUR\" Wartosc=\"%1\" Kurs=\"4.3125\" Rodzaj=\"11\"/>\n").arg(Amount(int64_t(items) * 1234567));
    // Items are appended in order, and each one consumes its draws before the next.
    for (int nr = 1; nr <= items; ++nr)
        body += Item(dice, exit, message, nr);
    if (dice.Chance(30))
        body += QStringLiteral("<UCKontrolny UC=\"PL593030\" Nazwa=\"Oddział Celny w Porcie\" UlicaNumer=\"ul. Celna 3\" "
                               "KodPocztowy=\"81-337\" Miejscowosc=\"Gdynia\" Kraj=\"PL\"/>\n");
    // Writes zero to nine deferred payments.
    const int deferred = dice.Below(10);
    for (int d = 1; d <= deferred; ++d)
        body += QStringLiteral("<PlatnoscOdroczona Nr=\"PL/591010/PO/%1\"/>\n").arg(message * 10 + d, 4, 10, QChar(u'0'));
    if (dice.Chance(30))
        body += QStringLiteral("<SkladCelny Typ=\"R\" Miejsce=\"PL591010SC0011\" Kraj=\"PL\"/>\n");
    // On exit the element is always written without a draw for that condition, but the draw for
    // its code is always made.
    if (exit || dice.Chance(80))
        body += QStringLiteral("<WynikKontroli Kod=\"%1\" Termin=\"2024-05-30\"/>\n").arg(dice.Chance(50) ? QStringLiteral("A1") : QStringLiteral("A2"));
    // Draws zero to 39 seals, and zero leaves out the whole seal element.
    const int seals = dice.Below(40);
    if (seals) {
        body += QStringLiteral("<ZamknieciaCelne Liczba=\"%1\">\n").arg(seals);
        for (int s = 1; s <= seals; ++s)
            body += QStringLiteral("<Zamkniecie Nr=\"PL591-%1\"/>\n").arg(message * 100 + s, 7, 10, QChar(u'0'));
        body += QStringLiteral("</ZamknieciaCelne>\n");
    }
    body += QStringLiteral("<MiejsceData Miejsce=\"Gdynia\" Data=\"2024-05-09\" NazwiskoImie=\"Halina Cieślak\" "
                           "Stanowisko=\"Agent celny\" Telefon=\"+48585551%1\"/>\n").arg(100 + message);
    if (exit) {
        body += QStringLiteral("<WynikKontroliGr Kod=\"%1\" StanZamkniec=\"1\"/>\n").arg(dice.Chance(50) ? QStringLiteral("A1") : QStringLiteral("A4"));
        // Adds zero to four comments, always the first entries of kFindings in order.
        const int comments = dice.Below(5);
        for (int c = 0; c < comments; ++c)
            body += QStringLiteral("<GrK") + Attr("Tekst", QString::fromUtf8(kFindings[c])) + QStringLiteral("/>\n");
    }
    body += exit ? QStringLiteral("</PotwierdzenieWywozu>\n") : QStringLiteral("</Zwolnienie>\n");

    // The root and its namespace are named after `type`. NrWlasny ends with the type's last three
    // characters and message*1000+items padded to six digits: IE529, message 7 with 999 items
    // gives "PL591010-529-007999".
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 xmlns=\"http://www.mf.gov.pl/xsd/ECS/%1_v1-0.xsd\"")
                            .arg(type) +
                        Attr("NrWlasny", QStringLiteral("PL591010-%1-%2").arg(type.right(3)).arg(message * 1000 + items, 6, 10, QChar(u'0'))) +
                        QStringLiteral(">\n") + body + QStringLiteral("</%1>\n").arg(type);
    // The text is converted once, at the end, to the UTF-8 bytes that the declaration promises.
    return xml.toUtf8();
}

} // namespace ecstest
