/*
 * Save formats are object-model records of description, masks and identifier. A filter string
 * "desc|masks|..." is split into lines and read two at a time into new formats. OpisTekstowy
 * writes the list back in the same shape, and Uporzadkuj can move a "*.*" entry last.
 * WyznaczFilterIndex finds the dialog's 1-based filter index, by identifier first and then by
 * extension.
 */
#include "ui/save_formats.h"

#include "platform/rtl/string_list.h"

TAVRIX_DEFINE_RECORD(TFormatZapisu, "TypyOpenSaveDlg", TFORMATZAPISU_POLA)
TAVRIX_DEFINE_LISTA(TListaFormatowZapisu, "TypyOpenSaveDlg", TFormatZapisu)

void LinieFiltra(const QString& p_Filter, TStringList& p_Linie)
{
    QString tekst = p_Filter;
    // The copy is needed because replace changes the string in place; each "|" becomes a line
    // break for SetText to split on.
    p_Linie.SetText(tekst.replace(QLatin1Char('|'), QLatin1String("\r\n")));
}

bool TFormatZapisu::ZawieraMaske(const QString& p_Maska)
{
    // "*.XML;*.Txt" lowers to ["*.xml", "*.txt"], so "*.Xml" matches.
    const QStringList maski = MaskaPliku().toLower().split(QLatin1Char(';'));
    return maski.contains(p_Maska, Qt::CaseInsensitive);
}

TFormatZapisu* TListaFormatowZapisu::DodajFormat(TFormatZapisu* NowyElem, int32_t Gdzie)
{
    return static_cast<TFormatZapisu*>(DodajObiekt(NowyElem, Gdzie));
}

void TListaFormatowZapisu::DodajTypyPlikow(const QString& TypyPlikow)
{
    TStringList linie;
    LinieFiltra(TypyPlikow, linie);
    for (int32_t i = 0; i + 1 < linie.Count(); i += 2) {
        TFormatZapisu* format = DodajFormat();
        format->SetOpisFormatu(linie[i]);
        format->SetIDFormatu(linie[i]);
        format->SetMaskaPliku(linie[i + 1]);
    }
}

QString TListaFormatowZapisu::OpisTekstowy()
{
    QString wynik;
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        TFormatZapisu* format = GetFormatyZapisu(i);
        wynik += format->OpisFormatu() + QLatin1Char('|') + format->MaskaPliku() + QLatin1Char('|');
    }
    // Drops the final "|"; an empty list stays an empty string.
    wynik.chop(1);
    return wynik;
}

void TListaFormatowZapisu::Uporzadkuj()
{
    // The search starts one before the last, so a "*.*" already at the end stays put.
    for (int32_t i = IleObiektow() - 2; i >= 0; --i)
        if (GetFormatyZapisu(i)->MaskaPliku() == QLatin1String("*.*")) {
            PrzeniesObiekt(i, IleObiektow() - 1);
            return;
        }
}

bool TListaFormatowZapisu::WyznaczFilterIndex(int32_t& p_FilterIndex, const QString& p_DefaultExt,
                                              const QString& p_DefIDFormatu)
{
    if (!p_DefIDFormatu.isEmpty()) {
        for (int32_t i = IleObiektow() - 1; i >= 0; --i)
            if (GetFormatyZapisu(i)->IDFormatu() == p_DefIDFormatu) {
                // Dialog filter indices count from 1.
                p_FilterIndex = i + 1;
                return true;
            }
    }
    if (!p_DefaultExt.isEmpty()) {
        QString maska = p_DefaultExt;
        if (!maska.startsWith(QLatin1Char('*')))
            maska = (maska.startsWith(QLatin1Char('.')) ? QStringLiteral("*") : QStringLiteral("*.")) + maska;
        for (int32_t i = IleObiektow() - 1; i >= 0; --i)
            if (GetFormatyZapisu(i)->ZawieraMaske(maska)) {
                p_FilterIndex = i + 1;
                return true;
            }
    }
    return false;
}
