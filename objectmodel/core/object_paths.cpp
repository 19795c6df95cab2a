/*
 * Resolves a text path such as "Adres.Miasto", "Pozycje[3].Nazwa" or "^Nazwa" from an object to a
 * Variant. WartoscWgSciezki consumes the path one member at a time. It handles a '^' parent step,
 * then the object's own ObiektIPole lookup of the whole remaining path, then a record field found
 * by name through the hooks in KrokiSciezki(), with an optional list step "[...]", and finally a
 * published property of the class. The hook table is one process-wide instance filled by other
 * units; a missing hook makes its step count as not found.
 */
#include "objectmodel/core/object_paths.h"

#include "objectmodel/core/object_base.h"

TKrokiSciezki& KrokiSciezki()
{
    // A function-local static is built on the first call, so units may install hooks without
    // depending on the order of static initialisation across units.
    static TKrokiSciezki hooks;
    return hooks;
}

bool KrokDoRodzica(TObiektBazowy& p_Obiekt, const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz,
                   TObiektBazowy*& p_Cel)
{
    // Not a parent step: returns false and leaves p_Cel and p_IDPola untouched.
    if (!p_Sciezka.startsWith(QLatin1Char('^')))
        return false;
    TObiektBazowy* rodzic = p_Obiekt.Rodzic();
    if (!rodzic) {
        // Without a parent the step is still consumed (true), but it leads nowhere; p_IDPola is
        // left as it was.
        p_Cel = nullptr;
    } else if (p_Sciezka.size() == 1) {
        p_IDPola = -1;
        p_Cel = rodzic;
    } else {
        // For "^^Pozycje[2]", the parent receives "^Pozycje[2]", so any further '^' is left for
        // the parent's own lookup.
        p_Cel = rodzic->ObiektIPole(p_Sciezka.mid(1), p_IDPola, p_Tworz);
    }
    return true;
}

void OdetnijCzlonSciezki(QString& path, QString& rest)
{
    qsizetype i = 0;
    // "Adres.Miasto" gives path "Adres" and rest "Miasto". "Pozycje[3].Nazwa" gives "Pozycje" and
    // "[3].Nazwa"; the '[' stays in rest so a list step can recognise it.
    while (i < path.size() && path.at(i) != QLatin1Char('.') && path.at(i) != QLatin1Char('['))
        ++i;
    if (i == path.size()) {
        rest.clear();
        return;
    }
    rest = path.at(i) == QLatin1Char('.') ? path.mid(i + 1) : path.mid(i);
    path.truncate(i);
}

namespace {


// The inner text of a list step at the start of rest ("[...]"); rest becomes the text
// after it, one '.' after the ']' dropped. False when rest does not start with a step.
bool OdetnijKrokListy(QString& rest, QString& selektor)
{
    if (!rest.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype end = rest.indexOf(QLatin1Char(']'));
    if (end < 0)
        return false;
    // The selector ends at the first ']', so it cannot contain one. "[3].Nazwa" yields selektor
    // "3" and rest "Nazwa". Without a ']', rest is left unchanged.
    selektor = rest.mid(1, end - 1);
    qsizetype after = end + 1;
    if (after < rest.size() && rest.at(after) == QLatin1Char('.'))
        ++after;
    rest = rest.mid(after);
    return true;
}

} // namespace

void WartoscWgSciezki(TObject* object, const QString& path, bool p_PreferujTekst, Variant& result,
                      bool p_SprawdzSciezke)
{
    const Variant pusty = p_PreferujTekst ? Variant(QString()) : Null();
    // Example: p_PreferujTekst true and p_SprawdzSciezke false make both results empty text. With
    // checking, a failure is Unassigned, while a path that exists but holds no value is still
    // empty.
    const Variant porazka = p_SprawdzSciezke ? Unassigned() : pusty;
    const TKrokiSciezki& hooks = KrokiSciezki();

    TObject* cur = object;
    QString sciezka = path;
    for (;;) {
        if (cur == nullptr) {
            result = porazka;
            return;
        }
        auto* obiekt = dynamic_cast<TObiektBazowy*>(cur);
        if (obiekt) {
            if (sciezka.startsWith(QLatin1Char('^'))) {
                cur = obiekt->Rodzic();
                sciezka.remove(0, 1);
                continue;
            }
            int16_t nrPola = -1;
            // The whole remaining path is tried first; when it resolves, nrPola -1 means X itself
            // is the value, otherwise nrPola is a field of X.
            if (TObiektBazowy* X = obiekt->ObiektIPole(sciezka, nrPola, false)) {
                // The record-field hook is preferred; when it is missing or declines, X's own
                // Variant is used.
                if (nrPola != -1 && hooks.WartoscPolaRekordu && hooks.WartoscPolaRekordu(X, nrPola, result))
                    return;
                result = X->JakoVariant();
                return;
            }
        }

        QString rest;
        OdetnijCzlonSciezki(sciezka, rest);

        // A cur that is not a TObiektBazowy gets -1 here, so only its published properties are
        // searched.
        const int16_t n = obiekt ? obiekt->Klasa()->NrPolaONazwie(sciezka) : int16_t(-1);
        if (n >= 0) {
            TPole* pole = hooks.IstniejacePole ? hooks.IstniejacePole(obiekt, n) : nullptr;
            if (pole == nullptr) {
                // A field not yet created. Without checking, failure and the empty result are the
                // same value.
                if (!p_SprawdzSciezke) {
                    result = porazka;
                    return;
                }
                // With checking, an uncreated field still counts as existing (empty result) when
                // its class is known and, for a longer path, that class is an object class that
                // accepts the rest of the path.
                const TClass klasa = hooks.TypPolaNr ? hooks.TypPolaNr(obiekt, n) : nullptr;
                bool istnieje = klasa != nullptr;
                if (istnieje && !rest.isEmpty()) {
                    istnieje = klasa->InheritsFrom(TObiektBazowy::Class()) &&
                               static_cast<TKlasaObiektu>(klasa)->SciezkaIstnieje(rest);
                }
                result = istnieje ? pusty : porazka;
                return;
            }
            // Without a CelPola hook the field object itself is the next step. A pointer field
            // with no target becomes nil and fails just below.
            cur = hooks.CelPola ? hooks.CelPola(pole) : pole;
            auto* nastepny = dynamic_cast<TObiektBazowy*>(cur);
            if (nastepny == nullptr) {
                result = porazka;
                return;
            }
            if (!rest.isEmpty() && hooks.JestLista && hooks.JestLista(nastepny)) {
                // Kept because OdetnijKrokListy rewrites rest, and the existence check needs the
                // full "[...]" text.
                const QString calaReszta = rest;
                QString selektor;
                if (!OdetnijKrokListy(rest, selektor)) {
                    result = porazka;
                    return;
                }
                TObiektBazowy* element = hooks.ElementListy ? hooks.ElementListy(nastepny, selektor) : nullptr;
                if (element == nullptr) {
                    if (p_SprawdzSciezke && nastepny->Klasa()->SciezkaIstnieje(calaReszta))
                        result = pusty;
                    else
                        result = porazka;
                    return;
                }
                cur = element;
            }
            sciezka = rest;
            continue;
        }

        // A published property of cur's class.
        const TPublishedProp* prop = cur->ClassType()->FindProperty(sciezka);
        // A property with neither getter cannot be read and counts as not found.
        if (prop == nullptr || (prop->ObjectGetter == nullptr && prop->Getter == nullptr)) {
            result = porazka;
            return;
        }
        if (prop->ObjectGetter) {
            // An object-valued property moves the walk on; a nil object fails on the next pass.
            cur = prop->ObjectGetter(*cur);
            sciezka = rest;
            continue;
        }
        // A scalar property ends the path, so any members after it fail.
        if (!rest.isEmpty()) {
            result = porazka;
            return;
        }
        const Variant value = prop->Getter(*cur);
        result = p_PreferujTekst ? Variant(VarToStr(value)) : value;
        return;
    }
}
