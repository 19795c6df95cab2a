/*
 * Installs two translators into the application: a fixed table of Polish texts and Qt's qtbase
 * catalogue loaded for Polish from Qt's translations path. Both live in function-local static
 * unique_ptrs. The supplement's presence guards against a second installation,
 * TlumaczeniaQtWczytane reports whether the catalogue loaded, and ZakonczTlumaczeniaQt uninstalls
 * and frees both. Because Qt asks the translators in reverse order of installation, the table
 * answers only texts for which the catalogue returns nothing.
 */
#include "ui/qt_translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace {

// One entry: the Qt translation context (a class name), the English source text exactly as Qt
// passes it, and its Polish replacement in UTF-8.
struct TUzupelnienie {
    const char* Kontekst;
    const char* Tekst;
    const char* Polski;
};

// Texts of the print dialog and its properties that Qt's Polish catalogue (6.4) leaves
// untranslated.
constexpr TUzupelnienie Uzupelnienia[] = {
    {"QPrintSettingsOutput", "Double Sided Printing", "Druk dwustronny"},
    {"QPrintSettingsOutput", "Off", "Wyłączony"},
    {"QPrintSettingsOutput", "Long side binding", "Wzdłuż dłuższej krawędzi"},
    {"QPrintSettingsOutput", "Short side binding", "Wzdłuż krótszej krawędzi"},
    {"QPrintSettingsOutput", "Pages", "Strony"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Podaj strony lub zakresy stron oddzielone przecinkami. Zakres to dwie liczby połączone łącznikiem. "
     "Np. 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
    {"QPrintPropertiesWidget", "Advanced", "Zaawansowane"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Niektóre opcje wykluczają się. Popraw je."},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "Sprzeczne ustawienia strony"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     "Niektóre ustawienia strony wykluczają się. Czy chcesz je poprawić?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Sprzeczne opcje zaawansowane"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "Niektóre opcje zaawansowane wykluczają się. Czy chcesz je poprawić?"},
    {"QPrintDialog", "Invalid Pages Definition", "Błędnie podane strony"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "\"%1\" ma niepoprawną postać. Strony i zakresy oddziel przecinkami (,), zakresy określ łącznikiem (-) "
     "i zadbaj, by zakresy na siebie nie zachodziły."},
    {"QPrintDialog", "Duplex Settings Conflicts", "Sprzeczne ustawienia druku dwustronnego"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "Ustawienia druku dwustronnego wykluczają się. Czy chcesz je poprawić?"},
    {"QAbstractFileIconProvider", "Drive", "Napęd"},
};

class TUzupelnienieTlumaczen : public QTranslator {
public:
    // Matches the context and source text byte for byte and ignores the disambiguation and plural
    // count; an empty result lets Qt fall through to the next translator or to the source text.
    QString translate(const char* p_Kontekst, const char* p_Tekst, const char*, int) const override
    {
        if (!p_Kontekst || !p_Tekst)
            return QString();
        for (const TUzupelnienie& u : Uzupelnienia)
            if (std::strcmp(u.Kontekst, p_Kontekst) == 0 && std::strcmp(u.Tekst, p_Tekst) == 0)
                return QString::fromUtf8(u.Polski);
        return QString();
    }
    // Reports content because this translator loads no file, and the base QTranslator would
    // otherwise count as empty.
    bool isEmpty() const override { return false; }
};

// These static holders keep the translators alive while they are installed, since
// installTranslator does not take ownership.
std::unique_ptr<QTranslator>& KatalogQt()
{
    static std::unique_ptr<QTranslator> katalog;
    return katalog;
}

std::unique_ptr<QTranslator>& Uzupelnienie()
{
    static std::unique_ptr<QTranslator> uzupelnienie;
    return uzupelnienie;
}

} // namespace

void InicjujTlumaczeniaQt()
{
    // Does nothing when there is only a QCoreApplication or no application object, and nothing on
    // a second call.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || Uzupelnienie())
        return;
    // The translator installed last is asked first: Qt's catalogue, then the supplement.
    Uzupelnienie() = std::make_unique<TUzupelnienieTlumaczen>();
    QCoreApplication::installTranslator(Uzupelnienie().get());
    auto katalog = std::make_unique<QTranslator>();
    // If loading fails, the local unique_ptr frees the translator, KatalogQt stays null and only
    // the supplement serves.
    if (katalog->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(katalog.get());
        KatalogQt() = std::move(katalog);
    }
}

bool TlumaczeniaQtWczytane()
{
    return KatalogQt() != nullptr;
}

void ZakonczTlumaczeniaQt()
{
    for (std::unique_ptr<QTranslator>* t : {&KatalogQt(), &Uzupelnienie()}) {
        // Removal needs a live application object; once it is gone, only the memory is freed.
        if (*t && QCoreApplication::instance())
            QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
}
